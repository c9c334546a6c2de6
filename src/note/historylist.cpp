// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/historylist.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void HistoryList::clear()
{
    m_entries.clear();
    m_position = 0;
}

void HistoryList::record(const Entry &entry)
{
    // Shrinking to m_position drops the entries ahead: with 5 entries at position 3, three stay
    // and the new one becomes number 4.
    m_entries.resize(m_position);
    // Checked after the shrink, so the oldest entry goes only when the current one is number 5.
    if (m_entries.size() == Capacity)
        m_entries.removeFirst();
    m_entries.append(entry);
    m_position = count();
}

std::optional<HistoryList::Entry> HistoryList::entryAt(int steps) const
{
    const int target = m_position + steps;
    // Positions count from 1, so an empty history, at position 0, has no entry even for 0 steps.
    if (target < 1 || target > count())
        return std::nullopt;
    return m_entries[target - 1];
}

bool HistoryList::move(int steps)
{
    if (!entryAt(steps))
        return false;
    m_position += steps;
    return true;
}

QStringList HistoryList::backCaptions() const
{
    QStringList captions;
    for (int i = m_position - 1; i >= 1; --i)
        captions << m_entries[i - 1].caption;
    return captions;
}

QStringList HistoryList::forwardCaptions() const
{
    QStringList captions;
    for (int i = m_position + 1; i <= count(); ++i)
        captions << m_entries[i - 1].caption;
    return captions;
}

QString historyCaption(const QString &categoryName, const QString &tabName)
{
    return categoryName + u" - "_s + tabName;
}

int nearestInList(int number, int count)
{
    // std::clamp needs an upper bound not below the lower one, so an empty list is answered first.
    // Number 7 in a list of 3 gives 2.
    return count <= 0 ? 0 : std::clamp(number, 0, count - 1);
}
