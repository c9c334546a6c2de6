// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/renumbersteps.h"

#include "core/prompts.h"
#include "history/historystore.h"
#include "note/notestate.h"
#include "note/recovery.h"
#include "settings/languagetexts.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QDir>

using namespace Qt::StringLiterals;

RenumberSteps::RenumberSteps(NotebookSession &session, Prompts &prompts, std::function<history::HistoryStore *()> store)
    : m_session(session)
    , m_prompts(prompts)
    , m_store(std::move(store))
{}

QString RenumberSteps::recordPath(const QString &workingFolder)
{
    return recovery::renumberRecordPath(workingFolder);
}

void RenumberSteps::withStore(const std::function<void(history::HistoryStore &)> &use)
{
    const QString folder = m_session.folders.working;
    history::HistoryStore *shown = m_store ? m_store() : nullptr;
    if (shown && shown->workingFolder() == folder) {
        use(*shown);
        return;
    }
    // Before the notebook is shown its store is not made yet: this one ends with the call.
    history::HistoryStore store(folder);
    use(store);
}

void RenumberSteps::follow(history::HistoryStore &store, const store::RenumberStep &step)
{
    store.renumbered(
        step.id, [step](int category, int tab) { return store::placeAfter(step, category, tab); }, step.identities);
    // The record goes only once the store has followed, so that a crash between the two
    // replays the step for the store as well.
    store.waitIdle();
}

QString RenumberSteps::described(const store::RenumberStep &step) const
{
    const lang::LanguageTexts &texts = m_session.texts;
    switch (step.kind) {
    case store::RenumberStep::Kind::RemoveTab:
        return texts.text(lang::Message::RenumberTabDeleted).arg(step.name);
    case store::RenumberStep::Kind::SwapTabs:
        return texts.text(lang::Message::RenumberTabsSwapped).arg(step.name);
    case store::RenumberStep::Kind::MoveTab:
        return texts.text(lang::Message::RenumberTabMoved).arg(step.name);
    case store::RenumberStep::Kind::DeleteCategory:
        return texts.text(lang::Message::RenumberCategoryDeleted).arg(step.name);
    case store::RenumberStep::Kind::Rearrange:
        return step.name; // says itself what it does
    }
    return {};
}

bool RenumberSteps::finishInterrupted()
{
    const QString folder = m_session.folders.working;
    const QString record = recordPath(folder);
    const lang::LanguageTexts &texts = m_session.texts;
    std::optional<store::RenumberStep> step;
    QString error;
    if (!store::readStepRecord(record, &step, &error)) {
        // Kept for a look, but out of the way of the steps to come.
        store::removeIfExists(record + u".unreadable"_s, nullptr);
        store::renameIfExists(record, record + u".unreadable"_s, nullptr);
        m_prompts.error(error);
    }
    if (step) {
        bool done = store::runStep(folder, *step, &error);
        if (done) {
            withStore([&](history::HistoryStore &store) { follow(store, *step); });
            done = store::removeStepRecord(folder, record, &error);
        }
        // A notebook that refuses writes (read-only, say) is finished once it takes them again.
        store::PositionFile noPositions(folder, false);
        if (!done && !store::stepIsInPlace(folder, *step) &&
            store::checkNotebookWritable(folder, noPositions, nullptr)) {
            // Trying again would not help: the record is kept aside, and nothing more is moved.
            store::removeIfExists(record + u".unfinished"_s, nullptr);
            store::renameIfExists(record, record + u".unfinished"_s, nullptr);
        }
        if (!done) {
            m_prompts.error(texts.text(lang::Message::RenumberNotFinished).arg(described(*step), error));
            return false; // its scratch file, if any, belongs to the step
        }
        m_prompts.information(texts.text(lang::Message::RenumberFinished).arg(described(*step)));
    }
    const bool swapFree = rescueLeftover(store::SwapScratchFile);
    const bool moveFree = rescueLeftover(store::MoveScratchFile);
    return swapFree && moveFree;
}

bool RenumberSteps::finishHalfDone()
{
    const QString folder = m_session.folders.working;
    std::optional<store::RenumberStep> step;
    if (!store::readStepRecord(recordPath(folder), &step, nullptr) || !step || store::stepIsInPlace(folder, *step))
        return true; // nothing stands under another tab's number
    return finishInterrupted();
}

bool RenumberSteps::rescueLeftover(const QString &scratch)
{
    const QString folder = m_session.folders.working;
    const QString path = folder + scratch;
    if (!store::nameIsTaken(path))
        return true;
    const lang::LanguageTexts &texts = m_session.texts;
    history::TrashEntry entry;
    entry.kind = history::TrashEntry::Kind::Tab;
    store::ListFile categories;
    store::loadCategoryList(folder, &categories, nullptr);
    entry.categoryEntry = categories.entries.value(0);
    entry.categoryNumber = 0;
    entry.time = QDateTime::currentDateTimeUtc();
    entry.keepsLines = false; // no line of versions is known to end in it
    history::TrashNote note;
    note.tabName = texts.text(lang::Message::LeftoverTabName);
    note.hasFile = true;
    QString error;
    bool kept = store::readFileBytes(path, &note.bytes, &error);
    if (kept) {
        entry.notes = {note};
        withStore([&](history::HistoryStore &store) {
            store.putInTrash(entry);
            store.waitIdle();
            kept = !store.failed();
        });
        if (!kept)
            error = texts.text(lang::Message::LeftoverNoTrash);
    }
    // Deleted only once the trash holds its bytes.
    if (kept && !store::removeIfExists(path, &error))
        kept = false;
    if (!kept) {
        m_prompts.error(texts.text(lang::Message::LeftoverKept).arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    m_prompts.information(texts.text(lang::Message::LeftoverInTrash).arg(scratch, note.tabName));
    return true;
}

bool RenumberSteps::run(const store::RenumberStep &step, QString *error, bool *pending)
{
    *pending = false;
    const QString folder = m_session.folders.working;
    const QString record = recordPath(folder);
    if (!store::writeStepRecord(record, step, error))
        return false; // nothing has moved
    // A note going into the trash is there before its file goes (the store waits for it anyway
    // before the record is removed).
    withStore([](history::HistoryStore &store) { store.waitIdle(); });
    bool filesDone = false;
    if (!store::runStep(folder, step, error, &filesDone)) {
        // Renames alone are undone at once; a step that deleted a note, or whose files all
        // moved, is finished instead, from its record.
        if (!filesDone && store::undoStep(folder, step))
            store::removeIfExists(record, nullptr);
        else
            *pending = true;
        return false;
    }
    withStore([&](history::HistoryStore &store) { follow(store, step); });
    // A record that stays is finished again, harmlessly, at the next start.
    store::removeStepRecord(folder, record, nullptr);
    return true;
}
