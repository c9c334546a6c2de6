// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sync/layout.h"

#include <QDate>
#include <QStringList>

#include <optional>

// The merge of two notebooks changed apart since their last common state, by the notes' ids:
// every change of either side comes through, and where both changed the same thing this
// machine's wins and the other is kept beside it or reported. Nothing is written here.
namespace notesync {

// A three-way merge of one text, line by line, of the bytes as they are (libgit2's file merge):
// nothing when the changes overlap or the result would mix two encodings or two kinds of line
// end, which would no longer be a note of one form. Nothing, with the reason, when libgit2
// cannot be loaded.
std::optional<QByteArray> mergeText(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs,
                                    QString *error = nullptr);

struct MergeReport
{
    QStringList incoming;  // what the other side changed and came in
    QStringList conflicts; // the conflict tabs made, by name
    QStringList kept;      // what this side kept over the other: a deletion of a changed note, a name
    QStringList deletions; // the tabs and categories the other side deleted here
    int conflictCount = 0;
};

struct MergeResult
{
    Snapshot result;
    MergeReport report;
    bool failed = false; // a text could not be merged for another reason than a conflict
    QString error;
};

struct MergeContext
{
    QString otherMachine; // named in a conflict tab
    QDate date;           // likewise
};

// `base` is the last common state (empty when the two never met: the union is taken, and notes
// of equal bytes under the same category and tab name are one note), `ours` this machine's
// notebook, `theirs` the other's.
MergeResult merge(const Snapshot &base, const Snapshot &ours, const Snapshot &theirs, const MergeContext &context);

// The name of the tab that keeps the other side's text of a note both sides changed.
QString conflictTabName(const QString &tabName, const MergeContext &context);

} // namespace notesync
