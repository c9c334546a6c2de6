#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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

// A SubTab of a text: the number of its separator line (from 0) and its title line's place.
struct SubTab
{
    int separatorLine = 0;
    qsizetype titleStart = 0;
    qsizetype titleLength = 0;
    bool operator==(const SubTab &) const = default;
};

// Every SubTab of a text whose lines end at `lineBreak`, in one pass and in order. A separator
// line opens one when a line follows it; a break at the very end adds no line.
QList<SubTab> find(QStringView text, QChar lineBreak);
// The entries of the SubTab list: "[TOP]", one per SubTab by its title and the entry rule,
// "[BOTTOM]". A mode outside 1..3 lists only the two ends.
QStringList entries(QStringView text, const QList<SubTab> &subTabs, int mode, int n);

} // namespace subtabs
