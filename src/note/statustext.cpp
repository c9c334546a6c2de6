#include "note/statustext.h"

using namespace Qt::StringLiterals;

namespace status {
namespace {
// printf's %Nd: right-aligned in at least N places, never cut.
QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}
} // namespace

QString cursorPanel(int line, int column)
{
    return u" "_s + padded(line, 4) + u"  : "_s + padded(column, 3);
}

QString sizePanel(int lines, int characters)
{
    return u"Lines: "_s + padded(lines, 3) + u"   Chars: "_s + padded(characters, 3);
}

QString tableSizePanel(int rows, int columns)
{
    return u"Lines: "_s + padded(rows, 3) + u"   Cols: "_s + padded(columns, 3);
}

QString insertPanel(bool insertMode)
{
    return insertMode ? u"Ins"_s : u"Ovr"_s;
}

QString kindPanel(NoteKind kind)
{
    switch (kind) {
    case NoteKind::Table:
        return u"TABLE NOTE"_s;
    case NoteKind::Linked:
        return u"LINKED NOTE"_s;
    case NoteKind::Simple:
        break;
    }
    return u"SIMPLE NOTE"_s;
}

QString modifiedPanel(bool modified, bool readOnly)
{
    if (modified)
        return u"Modified"_s;
    return readOnly ? u"Read-only"_s : QString();
}

QString filePanel(const QString &file, const QString &readOnlyReason)
{
    return readOnlyReason.isEmpty() ? file : file + u"  (read-only: "_s + readOnlyReason + u')';
}

} // namespace status
