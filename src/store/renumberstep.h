// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/notebookfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace store {

class PositionFile;

// One renumbering of the notebook's files (a tab deleted, two tabs exchanged, a category deleted,
// a tab moved to another category), planned in full before the first file moves. Its plan is
// written as a record outside the notebook first, so that a program stopped at any instant leaves
// enough for the next start to finish it. Every file step names the file it moves by its inode,
// so running a plan again skips what was done and never moves another file.
struct RenumberStep
{
    // Rearrange: any number of notes moved, replaced, added and removed at once (a sync writing
    // a merged notebook), every note's new place listed in `places`.
    enum class Kind { RemoveTab, SwapTabs, DeleteCategory, MoveTab, Rearrange };
    using Place = std::pair<int, int>;
    struct Op
    {
        bool remove = false; // else a rename from `from` to `to`
        quint64 inode = 0;
        QString from; // file names in the notebook folder
        QString to;
    };
    struct List
    {
        QString file;
        ListFile list;
    };

    Kind kind = Kind::RemoveTab;
    QByteArray id;     // random: the history store follows a step once
    int category = 0;  // the tab's category, or the category deleted
    int tab = 0;       // the tab removed or moved, or the first of the two exchanged
    int count = 0;     // tabs of the category (categories for DeleteCategory) before the step
    int otherTab = 0;  // the second tab exchanged, or the moved tab's number in its new category
    int target = 0;    // the category a tab moves to
    QString name;      // the tab or the category as listed, for the message after a crash
    QList<Op> ops;     // in order
    QList<List> lists; // written after the ops
    // Rearrange: where each note that stays goes (a note not listed leaves), and the ids of the
    // notes at their new places, which the history store takes with the step.
    QList<std::pair<Place, Place>> places;
    QList<std::pair<Place, QByteArray>> identities;
    // The position values' moves, for the caller to make once the notes moved (not recorded:
    // after a crash a few cursors may stand where they stood).
    std::function<void(PositionFile &)> movePositions = [](PositionFile &) {};
};

// The plans. Each reads what the algorithm reads (a deleted category's tab lists) and gives the
// steps on the files; nothing moves yet. `lists` and `name` are left to the caller.
RenumberStep planRemoveTab(const QString &folder, int category, int tab, int tabCount);
RenumberStep planSwapTabs(const QString &folder, int category, int a, int b);
// A tab list that cannot be read stops the plan.
bool planDeleteCategory(const QString &folder, int category, int categoryCount, RenumberStep *step, QString *error);
// The tab's note waits under the move's scratch name while its tab leaves the category (unless it
// is the category's only tab, which stays), then takes the number `targetTab` in `target`.
RenumberStep planMoveTab(const QString &folder, int category, int tab, int tabCount, int target, int targetTab);

// Runs the plan's file steps, then writes its lists. A step already done is skipped, so a plan
// run before, in part or whole, is finished. False at the first step the system refuses;
// `filesDone` then tells whether it was the writing of a list.
bool runStep(const QString &folder, const RenumberStep &step, QString *error, bool *filesDone = nullptr);
// Whether every file the plan moves stands where the plan puts it (what runStep checks before it
// writes the lists): false for a notebook changed, or put back from a copy, since the record.
bool stepIsInPlace(const QString &folder, const RenumberStep &step);
// After a failed runStep in this run: its renames are undone in reverse order. False when a file
// was already deleted or a rename back is refused; the step is then to be finished instead.
bool undoStep(const QString &folder, const RenumberStep &step);

// Where a note stands after the step, or nothing when the step deleted it.
std::optional<std::pair<int, int>> placeAfter(const RenumberStep &step, int category, int tab);

// The record of a step in progress: written whole and synced before the first file moves (its
// folder made private to the user), removed once the step is complete.
bool writeStepRecord(const QString &path, const RenumberStep &step, QString *error);
// Nothing when there is no record; false with a message when there is one that cannot be read.
bool readStepRecord(const QString &path, std::optional<RenumberStep> *step, QString *error);
// The notebook's renames reach the disk first, then the record goes.
bool removeStepRecord(const QString &folder, const QString &path, QString *error);

// Tests stop a step between its files (a process killing itself): called after each file step
// done with their number so far; false stops the step there as a crash would.
void setStepHook(std::function<bool(int done)> hook);

} // namespace store
