// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/statustext.h"

#include "settings/languagetexts.h"

using namespace Qt::StringLiterals;
using lang::Message;

namespace status {
namespace {
// printf's %Nd: right-aligned in at least N places, never cut.
QString padded(int value, int width)
{
    // 7 in a width of 3 becomes two spaces and "7"; 12345 stays whole, so a panel can grow wider
    // than its pattern.
    return QString::number(value).rightJustified(width, u' ');
}
} // namespace

QString cursorPanel(int line, int column)
{
    return u" "_s + padded(line, 4) + u"  : "_s + padded(column, 3);
}

QString sizePanel(const lang::LanguageTexts &texts, int lines, int characters)
{
    return texts.text(Message::SizePanel).arg(padded(lines, 3), padded(characters, 3));
}

QString tableSizePanel(const lang::LanguageTexts &texts, int rows, int columns)
{
    return texts.text(Message::TableSizePanel).arg(padded(rows, 3), padded(columns, 3));
}

QString insertPanel(const lang::LanguageTexts &texts, bool insertMode)
{
    return texts.text(insertMode ? Message::InsertPanel : Message::OverwritePanel);
}

QString kindPanel(const lang::LanguageTexts &texts, NoteKind kind)
{
    // Simple leaves the switch for the return below, which would also serve a kind added later
    // without a case of its own.
    switch (kind) {
    case NoteKind::Table:
        return texts.text(Message::TableNotePanel);
    case NoteKind::Linked:
        return texts.text(Message::LinkedNotePanel);
    case NoteKind::Simple:
        break;
    }
    return texts.text(Message::SimpleNotePanel);
}

QString modifiedPanel(const lang::LanguageTexts &texts, bool modified, bool readOnly)
{
    // Modified wins over read-only when both are set.
    if (modified)
        return texts.text(Message::ModifiedPanel);
    return readOnly ? texts.text(Message::ReadOnlyPanel) : QString();
}

QString filePanel(const lang::LanguageTexts &texts, const QString &file, const QString &readOnlyReason)
{
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the file name would be taken for the place of the reason.
    return readOnlyReason.isEmpty() ? file : texts.text(Message::ReadOnlyFilePanel).arg(file, readOnlyReason);
}

} // namespace status
