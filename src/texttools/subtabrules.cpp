// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/subtabrules.h"

namespace subtabs {

namespace {

constexpr QStringView Separator = u"__________";

} // namespace

bool isSeparatorLine(QStringView line)
{
    // The first occurrence can only begin at the first or second character when one begins
    // there, so two prefix checks answer it without scanning a long line.
    return line.startsWith(Separator) || (line.size() > 1 && line.sliced(1).startsWith(Separator));
}

bool entryForTitle(QStringView title, int mode, int n, QString *entry)
{
    QStringView text;
    switch (mode) {
    case int(EntryMode::FixedSize):
        text = title.first(qBound(qsizetype(0), qsizetype(n), title.size()));
        break;
    case int(EntryMode::FirstWord): {
        const qsizetype space = title.indexOf(u' ');
        text = space < 0 ? title : title.first(space + 1);
        break;
    }
    case int(EntryMode::WholeLine):
        text = title;
        break;
    default:
        return false;
    }
    if (entry)
        *entry = text.toString();
    return true;
}

QList<SubTab> find(QStringView text, QChar lineBreak)
{
    QList<SubTab> found;
    qsizetype start = 0;
    int line = 0;
    // Lines are views into the text: none is copied.
    while (start < text.size()) {
        qsizetype end = text.indexOf(lineBreak, start);
        if (end < 0)
            end = text.size();
        const qsizetype next = end + 1;
        // The following line must exist: a break at the very end opens none.
        if (next < text.size() && isSeparatorLine(text.sliced(start, end - start))) {
            qsizetype titleEnd = text.indexOf(lineBreak, next);
            if (titleEnd < 0)
                titleEnd = text.size();
            found.append(SubTab{line, next, titleEnd - next});
        }
        start = next;
        ++line;
    }
    return found;
}

QStringList entries(QStringView text, const QList<SubTab> &subTabs, int mode, int n)
{
    QStringList list;
    list.reserve(subTabs.size() + 2);
    list.append(TopEntry);
    QString entry;
    for (const SubTab &subTab : subTabs) {
        if (entryForTitle(text.sliced(subTab.titleStart, subTab.titleLength), mode, n, &entry))
            list.append(entry);
    }
    list.append(BottomEntry);
    return list;
}

qsizetype separatorStart(QStringView text, const SubTab &subTab, QChar lineBreak)
{
    // The separator is the line before the title: it begins after the break before that one.
    if (subTab.titleStart < 2)
        return 0;
    return text.lastIndexOf(lineBreak, subTab.titleStart - 2) + 1;
}

QList<qsizetype> separatorStarts(QStringView text, QChar lineBreak)
{
    const QList<SubTab> found = find(text, lineBreak);
    QList<qsizetype> starts;
    starts.reserve(found.size());
    for (const SubTab &subTab : found)
        starts.append(separatorStart(text, subTab, lineBreak));
    return starts;
}

QStringList entriesAfterEdit(const QList<qsizetype> &separatorsBefore, const QStringList &entries, QStringView after,
                             QChar lineBreak, const TextEdit &edit, int mode, int n)
{
    const QList<SubTab> found = find(after, lineBreak);
    const bool knownMode = mode >= int(EntryMode::FixedSize) && mode <= int(EntryMode::WholeLine);
    if (!knownMode || entries.size() != separatorsBefore.size() + 2)
        return subtabs::entries(after, found, mode, n);

    // Where the SubTabs the edit did not touch stand now, with their entries.
    QList<qsizetype> keptStarts;
    QStringList keptEntries;
    for (qsizetype i = 0; i < separatorsBefore.size(); ++i) {
        const qsizetype start = separatorsBefore[i];
        if (start >= edit.start && start < edit.start + edit.removed)
            continue; // removed by the edit
        keptStarts.append(start < edit.start ? start : start - edit.removed + edit.inserted);
        keptEntries.append(entries[i + 1]);
    }

    QStringList list;
    list.reserve(found.size() + 2);
    list.append(TopEntry);
    qsizetype kept = 0;
    for (const SubTab &subTab : found) {
        const qsizetype start = separatorStart(after, subTab, lineBreak);
        if (start >= edit.start && start < edit.start + edit.inserted) {
            list.append(commandEntry(after.sliced(subTab.titleStart, subTab.titleLength), n));
            continue;
        }
        if (kept >= keptStarts.size() || keptStarts[kept] != start)
            return subtabs::entries(after, found, mode, n);
        list.append(keptEntries[kept++]);
    }
    if (kept != keptStarts.size())
        return subtabs::entries(after, found, mode, n);
    list.append(BottomEntry);
    return list;
}

} // namespace subtabs
