// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>

#include <cstdint>

// The colour of a stored colour value (0x00BBGGRR); a value that names a system colour gives
// the system's window or text colour.
QColor colorOfSetting(std::int32_t value, const QColor &systemWindow, const QColor &systemText);

// The custom colours of the colour dialog, which the per-tab palette is made of. They live with
// the colour dialog, so that colours the user changes there change the palette at once; each run
// starts from the program's own sixteen, and none is kept past the run.
namespace custompalette {

// Puts the sixteen start colours into the colour dialog.
void startRun();
// The background of the note on tab `tab` while `SameColor` is off.
QColor tabColor(int tab);
// All sixteen, to put them back as they were.
QList<QColor> colors();
void setColors(const QList<QColor> &colors);

} // namespace custompalette
