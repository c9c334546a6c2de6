// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace store {
struct RenumberStep;
}

// What the tab and category commands do to the notes, told to the store of earlier versions so
// that a note's versions follow it across renumbering and a deleted one can come back.
class NoteMoves
{
public:
    virtual ~NoteMoves() = default;

    // Before the files go: the tab's note, or every note of the category, into the trash.
    virtual void tabDeleting(int category, int tab) = 0;
    virtual void categoryDeleting(int category) = 0;

    // Before a renumbering: a step left unfinished is finished first and a leftover scratch file
    // rescued; false, said to the user, when one is still in the way.
    virtual bool readyToRenumber() = 0;
    // Runs a renumbering step under its record, the history following it (RenumberSteps).
    // `pending`: it failed after changing files, and is finished before the next one.
    virtual bool renumber(const store::RenumberStep &step, QString *error, bool *pending) = 0;
};
