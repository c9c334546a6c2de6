#pragma once

#include <QString>
#include <QStringView>

namespace subtabs {

// A line opens a SubTab when the first occurrence of ten underscores begins at its first or
// second character.
bool isSeparatorLine(QStringView line);

// How a SubTab's title line becomes its entry in the SubTab list.
enum class EntryMode { FixedSize = 1, FirstWord = 2, WholeLine = 3 };

// The entry for a title line: fixed size takes the first n characters, first word takes the
// line up to and including its first space, whole line takes it all. False for a mode outside
// 1..3, which lists no entry.
bool entryForTitle(QStringView title, int mode, int n, QString *entry);

// The span of a title line that is coloured or made bold: from its start, min(n, length) long.
inline int titleMarkLength(QStringView title, int n)
{
    return int(qBound(qsizetype(0), qsizetype(n), title.size()));
}

inline const QString TopEntry = QStringLiteral("[TOP]");
inline const QString BottomEntry = QStringLiteral("[BOTTOM]");

} // namespace subtabs
