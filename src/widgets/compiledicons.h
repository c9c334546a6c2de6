// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

// The program's own drawings compiled in: as pixels rendered at build time at the sizes the window
// paints (16, 24, 32 and 48 pixels), or as the SVGs where the build had no SVG module. A size is
// made a pixmap only when it is first painted, straight from its pixels, so building the actions
// costs no image work and a start needs neither an image reader nor the SVG module.
//
// `stem` is the file name without its extension under `:/icons/` (`actions/edit-cut`); a null
// icon when there is no such drawing.
QIcon compiledIcon(const QString &stem);

// Registers the icons compiled into the program (the program's own and the tool bars'); safe to
// call more than once.
void loadIconResources();
