// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace stayontop {

// Puts a window above all others or takes it out of that state; the window's flags say which.
// On X11 with a window manager that keeps windows above, the window manager is asked directly:
// Qt would make the X window anew the next time the window is shown (after the ClipBook, or the
// tray), which puts it somewhere else and leaves its dialogs transient for a window that is gone.
// Elsewhere Qt's window flag does it, and a shown window comes back at its place.
void setStaysOnTop(QWidget &window, bool on);

} // namespace stayontop
