// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The foreground window as the ClipBook reads it on a real X server (Xvfb). Xvfb runs no window
// manager, so the test plays one: it sets the root window's EWMH properties and takes the
// requests a window manager would get.

#include "app/x11windows.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// A window manager in miniature, on a connection of its own.
class PlayedWindowManager
{
public:
    PlayedWindowManager()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // The window the user was working in: another program's, never mapped here.
        m_other = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_other, m_root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_c);
    }
    ~PlayedWindowManager()
    {
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            return;
        }
        for (const char *name : {"_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK"})
            xcb_delete_property(m_c, m_root, atom(name));
        xcb_destroy_window(m_c, m_other);
        xcb_flush(m_c);
        xcb_disconnect(m_c);
    }

    bool connected() const { return !xcb_connection_has_error(m_c); }
    quintptr otherWindow() const { return m_other; }

    xcb_atom_t atom(const char *name)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_c, 0, uint16_t(qstrlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(m_c, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The hints the window manager says it keeps, and its check window, which says it runs.
    void support(std::initializer_list<const char *> hints)
    {
        QList<xcb_atom_t> atoms;
        for (const char *hint : hints)
            atoms << atom(hint);
        setAtoms(m_root, "_NET_SUPPORTED", atoms);
        const xcb_window_t check = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, check, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const xcb_window_t on : {m_root, check})
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, on, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32,
                                1, &check);
        xcb_flush(m_c);
    }
    void setActive(quintptr window)
    {
        const auto id = xcb_window_t(window);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                            &id);
        sync();
    }
    void setMinimized(quintptr window, bool minimized)
    {
        QList<xcb_atom_t> state;
        if (minimized)
            state << atom("_NET_WM_STATE_HIDDEN");
        setAtoms(xcb_window_t(window), "_NET_WM_STATE", state);
    }

    // Listens as a window manager does for what clients ask of it.
    bool redirect()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        std::unique_ptr<xcb_generic_error_t, FreeReply> error(xcb_request_check(m_c, cookie));
        return !error;
    }
    // The window a client asked to bring to the front, with the source it gave.
    std::optional<std::pair<quintptr, quint32>> nextActivation()
    {
        std::optional<std::pair<quintptr, quint32>> asked;
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                while (std::unique_ptr<xcb_generic_event_t, FreeReply> event{xcb_poll_for_event(m_c)}) {
                    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                        continue;
                    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
                    if (message->type == atom("_NET_ACTIVE_WINDOW")) {
                        asked = std::pair{quintptr(message->window), message->data.data32[0]};
                        return true;
                    }
                }
                return false;
            },
            10000);
        return asked;
    }

private:
    void setAtoms(xcb_window_t window, const char *name, const QList<xcb_atom_t> &atoms)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.constData());
        sync();
    }
    // The properties are on the server before the program reads them on its own connection.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    xcb_window_t m_other = 0;
};

} // namespace

class X11WindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutAWindowManagerNothingIsFollowed();
    void readsTheActiveWindowAndItsState();
    void clipBookBringsTheTargetToTheFront();
};

void X11WindowsTest::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        QSKIP("no X server: this test runs under Xvfb");
}

void X11WindowsTest::withoutAWindowManagerNothingIsFollowed()
{
    PlayedWindowManager wm;
    QVERIFY(wm.connected());
    X11ForegroundWindows windows;
    QVERIFY(!windows.available());
    // A manager that keeps other hints but not the active window is no better.
    wm.support({"_NET_WM_STATE"});
    QVERIFY(!windows.available());

    QWidget main;
    ClipBook clipBook(windows, &main);
    main.show();
    clipBook.load(u"top\n__________\nOne\none"_s, 8, u"Tab"_s, u"Cat"_s);
    QVERIFY(clipBook.window()->findChild<QLabel *>(u"ClipboardOnlyNote"_s)->isVisible());
    clipBook.window()->followActiveWindow();
    QCOMPARE(clipBook.window()->targetWindow(), quintptr(0));
    clipBook.window()->findChild<QToolButton *>(u"SpeedButton1"_s)->click();
}

void X11WindowsTest::readsTheActiveWindowAndItsState()
{
    PlayedWindowManager wm;
    QVERIFY(wm.connected());
    wm.support({"_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE"});
    X11ForegroundWindows windows;
    QVERIFY(windows.available());

    wm.setActive(wm.otherWindow());
    QCOMPARE(windows.activeWindow(), wm.otherWindow());
    QVERIFY(!windows.isMinimized(wm.otherWindow()));
    wm.setMinimized(wm.otherWindow(), true);
    QVERIFY(windows.isMinimized(wm.otherWindow()));
    wm.setMinimized(wm.otherWindow(), false);
    QVERIFY(!windows.isMinimized(wm.otherWindow()));
    // None in front.
    wm.setActive(0);
    QCOMPARE(windows.activeWindow(), quintptr(0));
}

void X11WindowsTest::clipBookBringsTheTargetToTheFront()
{
    PlayedWindowManager wm;
    QVERIFY(wm.connected());
    wm.support({"_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE"});
    QVERIFY(wm.redirect());
    X11ForegroundWindows windows;
    QWidget main;
    main.show();
    ClipBook clipBook(windows, &main);
    clipBook.load(u"top\n__________\nOne\none"_s, 8, u"Tab"_s, u"Cat"_s);
    TFormClipBook *form = clipBook.window();
    QVERIFY(form->findChild<QLabel *>(u"ClipboardOnlyNote"_s)->isHidden());

    // The ClipBook itself in front is never the target; the other program's window is.
    wm.setActive(form->winId());
    form->followActiveWindow();
    QCOMPARE(form->targetWindow(), quintptr(0));
    wm.setActive(wm.otherWindow());
    form->followActiveWindow();
    QCOMPARE(form->targetWindow(), wm.otherWindow());

    form->findChild<QToolButton *>(u"down2"_s)->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"one"_s);
    const auto asked = wm.nextActivation();
    QVERIFY(asked);
    QCOMPARE(asked->first, wm.otherWindow());
    QCOMPARE(asked->second, 2u); // as a pager asks: on the user's behalf
    form->findChild<QToolButton *>(u"SpeedButton1"_s)->click();
}

QUILLMARK_TEST(X11WindowsTest)

#include "tst_x11windows.moc"
