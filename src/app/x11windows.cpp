// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/x11windows.h"

#include <QGuiApplication>
#include <QList>

#include "widgets/x11connection.h"

#ifdef QUILLMARK_X11_CONNECTION
// Reads the active window and a window's minimized state from X properties, and asks the window
// manager to activate a window by sending it a message. Reads go through property and then items,
// which turn a missing or mistyped property into an empty list, so the callers answer 0 or false
// instead of failing. Without the X11 connection at build time, the second set of definitions
// gives those same answers and activates nothing.
#define QUILLMARK_X11_TRACKING 1

#include <cstdlib>
#include <memory>
#endif

using namespace Qt::StringLiterals;

#ifdef QUILLMARK_X11_TRACKING
namespace {

using x11::atom;
using x11::connection;
using x11::rootWindow;

// xcb allocates its replies with malloc and leaves them to the caller, so they need free and not
// delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

PropertyReply property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t length)
{
    // `length` counts 32-bit units, not bytes: 1 asks for a single window id.
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, name, type, 0, length);
    PropertyReply reply(xcb_get_property_reply(c, cookie, nullptr));
    // An absent property still brings a reply, with type None and format 0, which is dropped here.
    // The format check is also what lets items read the data as 32-bit values.
    if (reply && (reply->type != type || reply->format != 32))
        reply.reset();
    return reply;
}

// The 32-bit items of a property (atoms, windows), or none when it is missing.
QList<quint32> items(const PropertyReply &reply)
{
    QList<quint32> values;
    if (!reply)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // xcb gives the length in bytes, so 8 bytes make 2 items.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(quint32));
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

} // namespace

bool X11ForegroundWindows::available() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // A window manager that keeps _NET_ACTIVE_WINDOW lists it among the hints it supports.
    return x11::managerSupports(c, "_NET_ACTIVE_WINDOW");
}

quintptr X11ForegroundWindows::activeWindow()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const QList<quint32> active = items(property(c, rootWindow(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1));
    // A window manager may also store 0 when no window is active, so 0 means "none" either way.
    return active.isEmpty() ? 0 : quintptr(active.first());
}

bool X11ForegroundWindows::isMinimized(quintptr window)
{
    xcb_connection_t *c = connection();
    if (!c || window == 0)
        return false;
    const QList<quint32> state = items(property(c, xcb_window_t(window), atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 64));
    // The state is a list of atoms in no fixed order, so the whole list is searched.
    return state.contains(atom(c, "_NET_WM_STATE_HIDDEN"));
}

void X11ForegroundWindows::activate(quintptr window)
{
    xcb_connection_t *c = connection();
    if (!c || window == 0)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // Names the window to activate, although the event itself is sent to the root window.
    message.window = xcb_window_t(window);
    message.type = atom(c, "_NET_ACTIVE_WINDOW");
    // Source 2 (a pager): the user asked for it, so the window manager does not refuse it
    // as a request from a program in the background.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The window manager listens on the root window with these masks; sent to the target window
    // instead, the request would not reach it.
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // xcb buffers its requests and no reply is awaited here, so without the flush the message
    // could sit unsent.
    xcb_flush(c);
}

#else

bool X11ForegroundWindows::available() const
{
    return false;
}

quintptr X11ForegroundWindows::activeWindow()
{
    return 0;
}

bool X11ForegroundWindows::isMinimized(quintptr)
{
    return false;
}

void X11ForegroundWindows::activate(quintptr) {}

#endif
