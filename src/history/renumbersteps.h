// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/renumberstep.h"

#include <QString>

#include <functional>

namespace history {
class HistoryStore;
}
class NotebookSession;
class Prompts;

// Runs the notebook's renumbering steps so that a program stopped at any instant loses no note
// and leaves none under another tab's number: the plan is recorded in the notebook's state folder
// before the first file moves, the history store follows the step as a whole, and only then does
// the record go. A record found when a notebook is opened, or before the next step, is finished
// and the user is told. A scratch file of an interrupted move without a record is never deleted:
// its note goes into the trash as a tab of its own.
class RenumberSteps
{
public:
    // `store` gives the history store of the notebook shown, when there is one.
    RenumberSteps(NotebookSession &session, Prompts &prompts, std::function<history::HistoryStore *()> store);

    // The record of the notebook in `workingFolder`.
    static QString recordPath(const QString &workingFolder);

    // Before a notebook's notes are read, and before each step: an interrupted step is finished
    // and a leftover scratch file rescued, each said in a message. False when one of them is
    // still in the way of a renumbering.
    bool finishInterrupted();
    // Before a note is written: a step whose files stand half moved is finished first, as the
    // window already shows its tabs where the step puts them. False when it could not be.
    bool finishHalfDone();
    // Records the step, runs it and lets the history follow. On failure (reported by the caller,
    // from `error`) the renames are undone when nothing was deleted yet; otherwise the record
    // stays (`pending`), and the step is finished before the next one or at the next start.
    bool run(const store::RenumberStep &step, QString *error, bool *pending);

private:
    // The store of the working folder: the one shown, else one made for the call.
    void withStore(const std::function<void(history::HistoryStore &)> &use);
    void follow(history::HistoryStore &store, const store::RenumberStep &step);
    bool rescueLeftover(const QString &scratch);
    QString described(const store::RenumberStep &step) const;

    NotebookSession &m_session;
    Prompts &m_prompts;
    std::function<history::HistoryStore *()> m_store;
};
