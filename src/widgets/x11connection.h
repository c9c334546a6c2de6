// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The X connection Qt already holds and the window manager's hints read through it (EWMH), for
// the few places that talk to the window manager themselves. Only where Qt was built for X11 and
// the xcb headers were found (QUILLMARK_HAVE_XCB); elsewhere nothing here exists.
#include <QGuiApplication>

#if defined(QUILLMARK_HAVE_XCB) && QT_CONFIG(xcb)
#define QUILLMARK_X11_CONNECTION 1
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace x11 {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// Null on another platform (Wayland, offscreen).
inline xcb_connection_t *connection()
{
    using namespace Qt::StringLiterals;
    if (QGuiApplication::platformName() != "xcb"_L1)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

inline xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or none.
inline xcb_window_t checkWindowOf(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

// Whether a window manager runs that lists `hint` among the hints it supports. It runs while its
// check window lives and names itself: one that ended leaves its hints behind on the root window.
inline bool managerSupports(xcb_connection_t *c, const char *hint)
{
    const xcb_window_t check = checkWindowOf(c, rootWindow(c));
    if (check == XCB_WINDOW_NONE || checkWindowOf(c, check) != check)
        return false;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *hints = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    const xcb_atom_t wanted = atom(c, hint);
    for (int i = 0; i < count; ++i)
        if (hints[i] == wanted)
            return true;
    return false;
}

} // namespace x11

#endif
