// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

// Text that stays readable on the backgrounds the program sets itself (fixed colours, colours of
// the settings), whatever the desktop's palette: a dark theme's light text on a pale background
// cannot be read.
namespace contrast {

// The contrast that text needs on its background to be read easily (4.5:1).
inline constexpr double Readable = 4.5;
// The least contrast of a text colour the user chose that is still kept: pure red on white (4:1)
// is a choice, the black of a light theme on a dark one's background (1.4:1) is not.
inline constexpr double Legible = 3.0;

// The relative luminance of a colour, 0 (black) to 1 (white), as accessibility checks count it.
double luminance(const QColor &color);
// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
double ratio(const QColor &a, const QColor &b);
// `preferred` when it contrasts with `background` at least `needed`:1, else black or white,
// whichever contrasts more.
QColor readableOn(const QColor &background, const QColor &preferred, double needed = Readable);
// `color` when it contrasts with `background` at least `needed`:1, else the same colour made
// lighter or darker (towards white or black, whichever contrasts more) just enough: a blue link
// stays blue on a dark note.
QColor distinctOn(const QColor &background, const QColor &color, double needed = Readable);

// The text role painted over a background role (Window → WindowText, Base → Text, Button →
// ButtonText, Highlight → HighlightedText, ToolTipBase → ToolTipText); the role itself otherwise.
QPalette::ColorRole textRoleOf(QPalette::ColorRole background);
// Makes the text roles of the palette readable on its `background` role, in every colour group;
// disabled text stays dimmer than enabled text, yet legible.
void makeTextReadable(QPalette &palette, QPalette::ColorRole background);
// Gives the widget the background `color` in the given roles, with readable text over each.
void setBackground(QWidget &widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color);

} // namespace contrast
