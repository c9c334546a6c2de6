// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/trashcommands.h"

#include "core/navigation.h"
#include "core/prompts.h"
#include "history/noteversions.h"
#include "note/notefile.h"
#include "note/notestate.h"
#include "note/tabediting.h"
#include "settings/languagetexts.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The hash the window's file stamps take (notes::FileStamp), which the store's lines end in.
QByteArray hashOf(const history::TrashNote &note)
{
    // Whether a file existed decides, not its length: a note saved as an empty file still goes
    // through the stamp's hash, while a tab that never had a file gives an empty array.
    return note.hasFile ? notes::FileStamp::hashOf(note.bytes) : QByteArray();
}

} // namespace

// The dialog restores nothing itself: Restore, or a double click on a row, only ends it with
// Accepted, and the caller then reads chosenRow(). The texts are kept by reference and have to
// outlive the dialog.
TFormTrash::TFormTrash(const lang::LanguageTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(u"FormTrash"_s);
    setWindowTitle(texts.text(lang::Message::TrashCaption));
    resize(520, 320);
    auto *layout = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName(u"List"_s);
    List->setAccessibleName(windowTitle());
    layout->addWidget(List, 1);
    auto *buttons = new QDialogButtonBox(this);
    RestoreButton = buttons->addButton(texts.text(lang::Message::TrashRestore), QDialogButtonBox::AcceptRole);
    CloseButton = buttons->addButton(texts.text(lang::Button::CloseButton), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(List, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Rows are added in the order of the entries given, so a row number is also an index into the
// caller's list; sorting or filtering here would make the caller restore the wrong entry.
void TFormTrash::setEntries(const QList<history::TrashEntry> &entries)
{
    const QLocale locale;
    List->clear();
    for (const history::TrashEntry &e : entries) {
        const QString when = locale.toString(e.time.toLocalTime(), QLocale::ShortFormat);
        // A deleted tab carries its single note at index 0, and value(0) gives an empty name
        // rather than failing when the list is empty. The arguments go in with one arg() call, so
        // a "%1" inside a tab name is not replaced in its turn.
        if (e.kind == history::TrashEntry::Kind::Tab)
            List->addItem(
                m_texts.text(lang::Message::TrashTabEntry).arg(e.notes.value(0).tabName, e.categoryEntry, when));
        else
            List->addItem(m_texts.text(lang::Message::TrashCategoryEntry)
                              .arg(e.categoryEntry, locale.toString(e.notes.size()), when));
    }
    List->setCurrentRow(0);
}

// Gives -1 when no row is current, which callers have to check before indexing.
int TFormTrash::chosenRow() const
{
    return List->currentRow();
}

// The store is not kept here but asked from the versions for each command, since it belongs to the
// notebook shown and is null before one is opened.
TrashCommands::TrashCommands(NotebookSession &session, Navigation &navigation, TabEditing &tabEditing,
                             NoteVersions &versions, Prompts &prompts)
    : m_session(session)
    , m_navigation(navigation)
    , m_tabEditing(tabEditing)
    , m_versions(versions)
    , m_prompts(prompts)
{}

// The trash is read once, and the chosen row indexes that copy. Only the entry's id goes on to
// restore(), which reads the entry from the store again. Without a store the trash counts as
// empty.
void TrashCommands::restoreFromTrash()
{
    history::HistoryStore *store = m_versions.store();
    const lang::LanguageTexts &texts = m_session.texts;
    const QList<history::TrashEntry> entries = store ? store->trash() : QList<history::TrashEntry>{};
    if (entries.isEmpty()) {
        m_prompts.information(texts.text(lang::Message::TrashEmpty), texts.text(lang::Message::TrashCaption));
        return;
    }
    TFormTrash dialog(texts);
    dialog.setEntries(entries);
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return;
    const int row = dialog.chosenRow();
    if (row >= 0 && row < entries.size())
        restore(entries[row].id);
}

// A missing store and an entry that cannot be read end in the same message. Past that check a
// store exists, which both ways of restoring rely on when they report to it.
bool TrashCommands::restore(const QString &trashId)
{
    history::HistoryStore *store = m_versions.store();
    const std::optional<history::TrashEntry> entry = store ? store->trashEntry(trashId) : std::nullopt;
    if (!entry) {
        m_prompts.error(m_session.texts.text(lang::Message::TrashUnreadable));
        return false;
    }
    return entry->kind == history::TrashEntry::Kind::Tab ? restoreTab(*entry) : restoreCategory(*entry);
}

// Null bytes mean a tab without a file: the name is only freed, so that a stray file there does
// not turn up as the restored tab's text.
bool TrashCommands::putFile(const QString &path, const QByteArray *bytes)
{
    QString error;
    bool done = true;
    if (store::nameIsTaken(path)) {
        const QString aside = path + u"~"_s;
        // Only the latest stray file is kept, as an older one under the "~" name is removed first.
        // When either step fails nothing is written, so the file in the way is not overwritten.
        done = store::removeIfExists(aside, &error) && store::renameIfExists(path, aside, &error);
    }
    if (done && bytes)
        done = store::writeFileAtomically(path, *bytes, &error);
    if (!done)
        m_prompts.error(error);
    return done;
}

// The shown note is left first, as the category may change. The file is written before the tab is
// added, and the store is told last, so a failure on the way does not report the entry as
// restored.
bool TrashCommands::restoreTab(const history::TrashEntry &entry)
{
    if (!m_navigation.leave())
        return false;
    // Its category, when it is still there by number and name; else one of its name; else this one.
    const QStringList &categories = m_session.categoryList.entries;
    // For an entry of category 2, "Work", in a list now reading "Home", "Work", "Ideas", number 2
    // is "Ideas", so the search by name gives 1. The number is tried first because two categories
    // may share a name. A renamed category gives -1.
    int target = entry.categoryNumber < categories.size() && categories[entry.categoryNumber] == entry.categoryEntry
                     ? entry.categoryNumber
                     : int(categories.indexOf(entry.categoryEntry));
    if (target < 0)
        target = m_session.position().currentCategory;
    if (target != m_session.position().currentCategory && !m_navigation.goToCategory(target))
        return false;
    const int category = m_session.position().currentCategory;
    // Tabs count from 0, so the number of tabs is the number of the next one: with tabs 0 to 2 the
    // note is written as tab 3.
    const int tab = m_session.tabCount();
    const history::TrashNote note = entry.notes.value(0);
    const QString path = m_session.folders.working + store::NoteFileName(category, tab);
    if (!putFile(path, note.hasFile ? &note.bytes : nullptr))
        return false;
    if (!m_tabEditing.appendTab(note.tabName)) {
        store::removeIfExists(path, nullptr); // beyond the list again: nothing shows it
        return false;
    }
    // Ties the note's id, hash and identity to its new place, which may differ from the category
    // and tab it was deleted from.
    m_versions.store()->restored(entry.id, {{category, tab, note.noteId, hashOf(note), note.identity}});
    return true;
}

// Writes the note files, then the tab list, and the category list last. Until that last write
// succeeds no list names the new category, so an earlier failure leaves the notebook showing what
// it did before.
bool TrashCommands::restoreCategory(const history::TrashEntry &entry)
{
    if (!m_navigation.leave())
        return false;
    store::ListFile &list = m_session.categoryList;
    const int category = int(list.entries.size());
    const QString folder = m_session.folders.working;
    store::ListFile tabs;
    QList<history::Placement> placements;
    // Names go into the tab list in the order of the notes, but files are numbered by note.tab.
    // The two match only while the notes are in tab order, counted from 0.
    for (const history::TrashNote &note : entry.notes) {
        tabs.entries << note.tabName;
        if (!putFile(folder + store::NoteFileName(category, note.tab), note.hasFile ? &note.bytes : nullptr))
            return false;
        placements.append({category, note.tab, note.noteId, hashOf(note), note.identity});
    }
    QString error;
    const QString tabList = folder + store::TabListFileName(category);
    // Done even for a category without tabs, for which no new list is written: a stray list under
    // this number would otherwise give it tabs it never had.
    if (!putFile(tabList, nullptr))
        return false;
    if (!tabs.entries.isEmpty() && !store::writeListFile(tabList, tabs, &error)) {
        m_prompts.error(error);
        return false;
    }
    // The new entry goes into a copy, so that the session's list still matches the disk when the
    // write fails.
    store::ListFile candidate = list;
    candidate.entries << entry.categoryEntry;
    if (!store::writeListFile(folder + store::CategoryListFile, candidate, &error)) {
        m_prompts.error(error);
        return false;
    }
    list = candidate;
    list.fromFile = true;
    m_versions.store()->restored(entry.id, placements);
    m_navigation.categoriesReloaded(category);
    return true;
}
