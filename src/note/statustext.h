#pragma once

#include "note/notestate.h"

#include <QString>

// The texts of the status bar panels.
namespace status {

QString cursorPanel(int line, int column);                   // " %4d  : %3d"
QString sizePanel(int lines, int characters);                // "Lines: %3d   Chars: %3d"
QString tableSizePanel(int rows, int columns);               // "Lines: %3d   Cols: %3d"
QString insertPanel(bool insertMode);                        // "Ins" / "Ovr"
QString kindPanel(NoteKind kind);                            // "SIMPLE NOTE" / "TABLE NOTE" / "LINKED NOTE"
QString modifiedPanel(bool modified, bool readOnly = false); // "Modified" / "Read-only" / ""
// The note's file, and why it cannot be edited when it cannot: "0-1.txt  (read-only: <reason>)".
QString filePanel(const QString &file, const QString &readOnlyReason);
inline const QString Hint = QStringLiteral("Cursor position, Number of total Lines and Characters, Text status, "
                                           "Insert key Status, Kind of the note, Filename of the note");

} // namespace status
