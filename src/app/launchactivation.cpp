// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/launchactivation.h"

#include <QGuiApplication>
#include <QWidget>

#include "widgets/x11connection.h"

#ifdef QUILLMARK_X11_CONNECTION
#define QUILLMARK_X11_LAUNCH 1

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

using namespace Qt::StringLiterals;

#ifdef QUILLMARK_X11_LAUNCH
namespace {

using x11::atom;
using x11::connection;
using x11::rootWindow;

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
        if (const uint32_t time = launchTime(startupId); time != 0 && x11::managerSupports(c, "_NET_ACTIVE_WINDOW")) {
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
