// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/stayontop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "widgets/x11connection.h"

#ifdef QUILLMARK_X11_CONNECTION
#define QUILLMARK_X11_ABOVE 1

#include <cstdlib>
#endif

using namespace Qt::StringLiterals;

namespace stayontop {

namespace {

#ifdef QUILLMARK_X11_ABOVE
using x11::atom;
using x11::connection;
using x11::rootWindow;

// Whether a window manager runs that keeps windows above the others when asked.
bool managerKeepsAbove()
{
    xcb_connection_t *c = connection();
    return c && x11::managerSupports(c, "_NET_WM_STATE_ABOVE");
}

// The EWMH request to add or remove the "above" state of a mapped window.
void askManager(QWidget &window, bool on)
{
    xcb_connection_t *c = connection();
    QWindow *handle = window.windowHandle();
    if (!c || !handle || !handle->handle() || !window.isVisible())
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(handle->winId());
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    message.data.data32[1] = atom(c, "_NET_WM_STATE_ABOVE");
    message.data.data32[3] = 1; // from a normal program
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}
#else
bool managerKeepsAbove()
{
    return false;
}

void askManager(QWidget &, bool) {}
#endif

// Qt maps the window without the state it does not know of: each time the window is shown
// again, the window manager is asked once more, after the map request.
class ReapplyOnShow final : public QObject
{
public:
    explicit ReapplyOnShow(QWidget &window)
        : QObject(&window)
        , m_window(&window)
    {
        setObjectName(u"stayontop::ReapplyOnShow"_s);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show &&
            m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            QTimer::singleShot(0, this, [this] {
                if (m_window && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    askManager(*m_window, true);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void setStaysOnTop(QWidget &window, bool on)
{
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    const QWindow *handle = window.windowHandle();
    const bool qtHoldsFlag = handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
    if (!qtHoldsFlag && managerKeepsAbove()) {
        // The widget says what holds; Qt's own window never gets the flag, so it is never made anew.
        if (!window.findChild<ReapplyOnShow *>(u"stayontop::ReapplyOnShow"_s, Qt::FindDirectChildrenOnly))
            new ReapplyOnShow(window);
        window.overrideWindowFlags(flags);
        askManager(window, on);
        return;
    }
    // A new window flag hides the window; a shown one comes back at its place, size and state.
    const bool shown = window.isVisible();
    const bool placed = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const QPoint place = window.pos();
    window.setWindowFlags(flags);
    if (!shown)
        return;
    if (placed)
        window.move(place);
    window.show();
}

} // namespace stayontop
