// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The last notes shown, as a back-and-forward history like a web browser's: showing a note after
// going back drops the notes ahead of it, and only the newest five are kept. An entry keeps the
// numbers and the caption it was recorded with, whatever later happens to its tab or category.
class HistoryList
{
public:
    static constexpr int Capacity = 5;

    struct Entry
    {
        int category = 0;
        int tab = 0;
        QString caption; // category name + " - " + tab name, as they were
        bool operator==(const Entry &) const = default;
    };

    void clear();
    // A note was shown: it becomes the current entry, after the one shown before it.
    void record(const Entry &entry);
    // The entry `steps` places from the current one (back when negative), when there is one.
    std::optional<Entry> entryAt(int steps) const;
    // The note of entryAt(steps) is now shown; false, and nothing changes, when there is none.
    bool move(int steps);

    int count() const { return int(m_entries.size()); }
    // The current entry, from 1; 0 while the history is empty.
    int position() const { return m_position; }
    bool canGoBack() const { return m_position > 1; }
    bool canGoForward() const { return m_position < count(); }
    // The captions of the entries behind the current one, newest first, and of those ahead,
    // nearest first. Neither list is ever longer than Capacity - 1.
    QStringList backCaptions() const;
    QStringList forwardCaptions() const;
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
    int m_position = 0;
};

// The caption of a note in the history: "Work - Prices".
QString historyCaption(const QString &categoryName, const QString &tabName);
// A number recorded earlier, brought into a list of `count` entries as it is now: the nearest
// existing one (0 for an empty list).
int nearestInList(int number, int count);
