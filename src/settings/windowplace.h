// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>

namespace settings {

// Where the main window opens: the stored place and size (FormLeft, FormTop, FormWidth,
// FormHeight) where they fit the screens, otherwise moved and shrunk so that its title bar is on
// a screen and the window fits that screen. A size below a usable minimum takes the default.
// `screens` are the screens' available areas, the primary one first; none leaves the rect as it is.
QRect placeWindow(const QRect &stored, const QList<QRect> &screens);

inline constexpr int MinimumWindowWidth = 200;
inline constexpr int MinimumWindowHeight = 150;
// How much of the title bar must lie on a screen for the user to take hold of it.
inline constexpr int TitleBarHeight = 30;
inline constexpr int TitleBarGrip = 100;

} // namespace settings
