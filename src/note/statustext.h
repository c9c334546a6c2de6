// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QString>

namespace lang {
class LanguageTexts;
}

// The texts of the status bar panels, in the language in use.
namespace status {

QString cursorPanel(int line, int column);                                       // " %4d  : %3d"
QString sizePanel(const lang::LanguageTexts &texts, int lines, int characters);  // "Lines: %3d   Chars: %3d"
QString tableSizePanel(const lang::LanguageTexts &texts, int rows, int columns); // "Lines: %3d   Cols: %3d"
QString insertPanel(const lang::LanguageTexts &texts, bool insertMode);          // "Ins" / "Ovr"
QString kindPanel(const lang::LanguageTexts &texts, NoteKind kind); // "SIMPLE NOTE" / "TABLE NOTE" / "LINKED NOTE"
// "Modified" / "Read-only" / ""
QString modifiedPanel(const lang::LanguageTexts &texts, bool modified, bool readOnly = false);
// The note's file, and why it cannot be edited when it cannot: "0-1.txt  (read-only: <reason>)".
QString filePanel(const lang::LanguageTexts &texts, const QString &file, const QString &readOnlyReason);

} // namespace status
