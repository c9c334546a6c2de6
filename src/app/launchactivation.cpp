// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/launchactivation.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(QUILLMARK_HAVE_XCB) && QT_CONFIG(xcb)
#define QUILLMARK_X11_LAUNCH 1
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

using namespace Qt::StringLiterals;

#ifdef QUILLMARK_X11_LAUNCH
namespace {

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                         &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t checkWindowOf(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

// Whether a window manager runs that takes activation requests: its check window is alive (names
// itself) and it lists them among its hints. A window manager that ended leaves its hints on the
// root window behind.
bool managerActivates(xcb_connection_t *c)
{
    const xcb_window_t check = checkWindowOf(c, rootWindow(c));
    if (check == XCB_WINDOW_NONE || checkWindowOf(c, check) != check)
        return false;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto *hints = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(hints, hints + count, atom(c, "_NET_ACTIVE_WINDOW")) != hints + count;
}

// The time of the launch: the number after the id's last "_TIME", as the startup notification
// rules put it there; 0 when there is none.
uint32_t launchTime(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const uint32_t time = startupId.sliced(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

// Ends the launcher's feedback for `startupId` with the startup notification's "remove" message,
// sent to the root window in pieces of 20 bytes.
void endLaunchFeedback(xcb_connection_t *c, xcb_window_t window, const QByteArray &startupId)
{
    QByteArray quoted = startupId;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + quoted + "\"" + '\0';
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + at, size_t(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

// Asks the window manager to activate `window` as a program's own request (source 1) made at
// the launch's time.
void requestActivation(xcb_connection_t *c, xcb_window_t window, uint32_t time)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;
    event.data.data32[1] = time;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

} // namespace
#endif

void activateForLaunch(QWidget &window, const QByteArray &activationToken, const QByteArray &startupId)
{
    if (QGuiApplication::platformName().startsWith("wayland"_L1) && !activationToken.isEmpty()) {
        // Qt's Wayland plugin activates with the token in this variable; it is this request's
        // alone, and no program started from the window later inherits it.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
        window.activateWindow();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
#ifdef QUILLMARK_X11_LAUNCH
    xcb_connection_t *c = connection();
    if (c && !startupId.isEmpty()) {
        const auto native = xcb_window_t(window.winId());
        endLaunchFeedback(c, native, startupId);
        // Qt would send the time of the last event it saw, older than the user's click on the
        // launcher. Without a window manager that takes the request, Qt sets the focus itself.
        if (const uint32_t time = launchTime(startupId); time != 0 && managerActivates(c)) {
            requestActivation(c, native, time);
            xcb_flush(c);
            return;
        }
        xcb_flush(c);
    }
#else
    Q_UNUSED(startupId)
#endif
    window.activateWindow();
}
