// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// Where a SubTab's separator line begins in the text it was found in.
qsizetype separatorStart(QStringView text, const SubTab &subTab, QChar lineBreak);
// The separator line starts of every SubTab of a text, in order.
QList<qsizetype> separatorStarts(QStringView text, QChar lineBreak);

// The first n characters of a line: the entry a SubTab command gives the SubTab it makes,
// whatever the entry rule (the next rebuild applies the rule).
inline QString commandEntry(QStringView title, int n)
{
    return title.first(qBound(qsizetype(0), qsizetype(n), title.size())).toString();
}

// An edit of a text: `removed` characters at `start` were replaced by `inserted` ones.
struct TextEdit
{
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

// The SubTab list after an edit, for the text `after` the edit. `separatorsBefore` are the
// separator starts before it and `entries` the list as it was ("[TOP]" ... "[BOTTOM]"). A SubTab
// the edit did not touch keeps its entry; one whose separator line the edit wrote gets
// commandEntry() of its title. When the list did not match the text before, or the edit changed
// a SubTab it did not write (it split or joined a separator line), the list is built anew by the
// entry rule, as a rebuild would give it.
QStringList entriesAfterEdit(const QList<qsizetype> &separatorsBefore, const QStringList &entries, QStringView after,
                             QChar lineBreak, const TextEdit &edit, int mode, int n);

} // namespace subtabs
