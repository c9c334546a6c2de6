// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/noteversions.h"

#include "core/lockednotes.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "history/versionsdialog.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "special/locking/notelocking.h"
#include "special/locking/strongcipher.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"

#include <QDir>

using namespace Qt::StringLiterals;

NoteVersions::NoteVersions(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation,
                           LockedNotes &lockedNotes, const NoteLocking &locking, Prompts &prompts, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_lifecycle(lifecycle)
    , m_navigation(navigation)
    , m_lockedNotes(lockedNotes)
    , m_prompts(prompts)
    , m_steps(session, prompts, [this] { return m_store.get(); })
{
    connect(&navigation, &Navigation::categoryListLoaded, this, &NoteVersions::notebookOpened);
    // The save's own kind: a large note's Save command ends after the click that began it.
    connect(&lifecycle, &NoteLifecycle::noteWritten, this,
            [this](const QByteArray &bytes, const QByteArray &hashBefore, NoteLifecycle::SaveKind kind) {
                noteWritten(bytes, hashBefore, kind == NoteLifecycle::SaveKind::Command);
            });
    // A note shown anew begins no version that a later save could replace.
    connect(&lifecycle, &NoteLifecycle::noteShown, this, [this] { m_slot.reset(); });
    connect(&locking, &NoteLocking::noteLocked, this, &NoteVersions::noteLocked);
    connect(this, &NoteVersions::storeFailed, this, &NoteVersions::reportFailure, Qt::QueuedConnection);
}

// The store finishes the versions in flight before the window goes.
NoteVersions::~NoteVersions() = default;

void NoteVersions::notebookOpened()
{
    const QString folder = m_session.folders.working;
    if (m_store && m_store->workingFolder() == folder)
        return;
    // Opening the store reads nothing yet: the first version or command does.
    m_store = std::make_unique<history::HistoryStore>(folder);
    const QString storeFolder = m_store->storeFolder();
    m_store->setFailureHandler([this, storeFolder](const QString &reason) { emit storeFailed(storeFolder, reason); });
}

void NoteVersions::reportFailure(const QString &folder, const QString &reason)
{
    if (m_reported)
        return;
    m_reported = true;
    m_prompts.error(
        m_session.texts.text(lang::Message::HistoryNotWritten).arg(QDir::toNativeSeparators(folder), reason));
}

void NoteVersions::saveByCommand()
{
    m_lifecycle.saveByCommand();
}

void NoteVersions::noteWritten(const QByteArray &bytes, const QByteArray &hashBefore, bool saveCommand)
{
    if (!m_store)
        return;
    const NotebookPosition &pos = m_session.position();
    const QDateTime now = clock();
    bool replace = false;
    if (saveCommand) {
        replace = m_slot && m_slot->category == pos.currentCategory && m_slot->tab == pos.currentTab &&
                  m_slot->began.msecsTo(now) < TypingSlotMs;
        if (!replace)
            m_slot = Slot{pos.currentCategory, pos.currentTab, now};
    } else {
        m_slot.reset();
    }
    m_store->record(pos.currentCategory, pos.currentTab, bytes, hashBefore, m_session.note.readStamp().hash,
                    saveCommand ? history::Moment::Typing : history::Moment::Left, replace);
}

std::optional<QString> NoteVersions::textOf(const QByteArray &bytes, QString *why)
{
    QByteArray plain = bytes;
    // Either locked form opens only with the key word; a version that does not open is not shown.
    if ((cipher::isLockedNote(bytes) || strong::isStrongLocked(bytes)) &&
        m_lockedNotes.unlockNote(bytes, &plain) != notes::Unlocked::Open) {
        *why = m_session.texts.text(lang::Message::NoteHistoryLocked);
        return std::nullopt;
    }
    return store::decodeEditorText(plain).text;
}

void NoteVersions::showNoteHistory()
{
    if (!m_store)
        return;
    // A save in flight ends first: its version is the newest.
    m_lifecycle.waitForSave();
    const NotebookPosition pos = m_session.position();
    // The versions of the note whose file is shown: they end in what the file held when read.
    const notes::FileStamp &stamp = m_session.note.readStamp();
    bool damaged = false;
    const QList<history::Version> versions =
        stamp.exists ? m_store->versions(pos.currentCategory, pos.currentTab, stamp.hash, &damaged)
                     : QList<history::Version>{};
    const lang::LanguageTexts &texts = m_session.texts;
    const QString storeFolder = QDir::toNativeSeparators(m_store->storeFolder());
    if (versions.isEmpty() && damaged) {
        m_prompts.error(texts.text(lang::Message::NoteHistoryDamaged).arg(storeFolder));
        return;
    }
    if (versions.isEmpty()) {
        m_prompts.information(texts.text(lang::Message::NoteHistoryNone),
                              texts.text(lang::Message::NoteHistoryCaption));
        return;
    }
    TFormVersions dialog(texts);
    if (damaged)
        dialog.showDamage(m_store->storeFolder());
    history::HistoryStore *store = m_store.get();
    dialog.setVersions(versions, m_lifecycle.shownText(), store->sizeOnDisk(),
                       [this, store](const QString &id, QString *why) -> std::optional<QString> {
                           const std::optional<QByteArray> bytes = store->versionBytes(id);
                           if (!bytes) {
                               *why = m_session.texts.text(lang::Message::NoteHistoryUnreadable);
                               return std::nullopt;
                           }
                           return textOf(*bytes, why);
                       });
    if (m_prompts.execDialog(dialog) != QDialog::Accepted || !dialog.chosenText())
        return;
    const NotebookPosition now = m_session.position();
    if (now.currentCategory != pos.currentCategory || now.currentTab != pos.currentTab)
        return;
    // A normal edit: the note is modified and saved when it is left. The grid shows a table
    // note's text as it is put into the editor.
    const bool table = m_lifecycle.tableViewOn();
    if (table)
        m_lifecycle.setViewMode(ViewMode::Text);
    m_lifecycle.replaceText(*dialog.chosenText());
    if (table)
        m_lifecycle.setViewMode(ViewMode::Table);
}

void NoteVersions::noteLocked(int category, int tab)
{
    // Queued after the version of the locked note itself, which its save has just recorded.
    if (m_store)
        m_store->dropEarlierVersions(category, tab);
}

history::TrashNote NoteVersions::noteOf(int category, int tab, const QString &tabName)
{
    history::TrashNote note;
    note.tabName = tabName;
    note.tab = tab;
    bool exists = false;
    store::readFileIfPresent(m_session.folders.working + store::NoteFileName(category, tab), &note.bytes, &exists,
                             nullptr);
    note.hasFile = exists;
    return note;
}

void NoteVersions::tabDeleting(int category, int tab)
{
    if (!m_store || tab < 0 || tab >= m_session.tabCount())
        return;
    history::TrashEntry entry;
    entry.kind = history::TrashEntry::Kind::Tab;
    entry.categoryEntry = m_session.currentCategoryEntry();
    entry.categoryNumber = category;
    entry.time = clock();
    // The only tab of a category stays, emptied: its line of versions stays with it.
    entry.keepsLines = m_session.tabCount() > 1;
    entry.notes = {noteOf(category, tab, m_session.tabList.entries[tab])};
    m_store->putInTrash(entry);
}

void NoteVersions::categoryDeleting(int category)
{
    if (!m_store || category < 0 || category >= m_session.categoryCount())
        return;
    store::ListFile tabs;
    const QString list = m_session.folders.working + store::TabListFileName(category);
    if (!store::nameIsTaken(list) || !store::readListFile(list, &tabs, nullptr))
        return; // a category never opened has no notes
    history::TrashEntry entry;
    entry.kind = history::TrashEntry::Kind::Category;
    entry.categoryEntry = m_session.categoryList.entries.value(category);
    entry.categoryNumber = category;
    entry.time = clock();
    for (int t = 0; t < tabs.entries.size(); ++t)
        entry.notes << noteOf(category, t, tabs.entries[t]);
    m_store->putInTrash(entry);
}

bool NoteVersions::readyToRenumber()
{
    return m_steps.finishInterrupted();
}

bool NoteVersions::renumber(const store::RenumberStep &step, QString *error, bool *pending)
{
    return m_steps.run(step, error, pending);
}
