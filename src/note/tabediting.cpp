/*
 * Carries out the tab commands on three things that must agree: the numbered note files, the tab
 * list in memory and on disk, and what the navigation shows. Commands that renumber files first go
 * through readyToRenumber, then change the files, then the list, and tell the navigation last. The
 * note moves are told of each trashing, removal, swap and move along the way. Moving a tab to a
 * category also sets its note aside first, so that the renumbering behind it cannot touch it.
 */
#include "note/tabediting.h"

#include "dialogs/FormCat.h"
#include "dialogs/prompts.h"
#include "history/notemoves.h"
#include "note/cursorpositions.h"
#include "note/navigation.h"
#include "note/notelifecycle.h"
#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TabEditing::TabEditing(NotebookSession &session, Navigation &navigation, NoteLifecycle &note,
                       CursorPositions &cursorPositions, Prompts &prompts,
                       std::function<TFormCategories &()> moveDialog, NoteMoves &moves)
    : m_session(session)
    , m_navigation(navigation)
    , m_note(note)
    , m_cursorPositions(cursorPositions)
    , m_prompts(prompts)
    , m_moveDialog(std::move(moveDialog))
    , m_moves(moves)
{}

void TabEditing::reportIfFailed(bool done, const QString &error)
{
    if (!done)
        m_prompts.error(error);
}

// Writes the whole list as it stands in memory, so callers change the entries first. A failure is
// reported here; callers that can still go back restore the entries themselves.
bool TabEditing::writeTabList()
{
    QString error;
    const QString path = m_session.folders.working + store::TabListFileName(m_session.position().currentCategory);
    if (!store::writeListFile(path, m_session.tabList, &error)) {
        m_prompts.error(error);
        return false;
    }
    m_session.tabList.fromFile = true;
    return true;
}

// Must succeed before a file gets a new number. On false the callers return with the files still
// under their old numbers.
bool TabEditing::readyToRenumber()
{
    // A save in flight would put the note back under its old number.
    if (!m_note.waitForSave())
        return false;
    QString error;
    const bool ready = store::checkNotebookWritable(m_session.folders.working, m_cursorPositions.file(), &error);
    reportIfFailed(ready, error);
    return ready;
}

std::optional<QString> TabEditing::askTabName(const QString &proposed)
{
    // With three tabs and nothing proposed, the proposal is "tab4".
    const QString name = proposed.isEmpty() ? u"tab"_s + QString::number(m_session.tabCount() + 1) : proposed;
    return m_prompts.inputBox(m_session.texts.text(lang::Dialog::AddNewTab),
                              m_session.texts.text(lang::Dialog::NameOfTab), name);
}

// The entry goes into memory first because writeTabList writes from there, and comes out again
// when the write fails, so memory and file stay alike. The navigation hears only of a tab that was
// written.
int TabEditing::addTabToList(const QString &name)
{
    m_session.tabList.entries << name;
    if (!writeTabList()) {
        m_session.tabList.entries.removeLast();
        return -1;
    }
    m_navigation.tabAppended();
    return m_session.tabCount() - 1;
}

bool TabEditing::appendTab(const QString &name)
{
    const int tab = addTabToList(name);
    if (tab < 0)
        return false;
    m_navigation.showWithoutSaving(m_session.position().currentCategory, tab);
    return true;
}

void TabEditing::addTab(const QString &suffix)
{
    // When the shown note cannot be left, the user is not even asked for a name.
    if (!m_navigation.leave())
        return;
    if (const std::optional<QString> name = askTabName())
        appendTab(*name + suffix);
}

void TabEditing::renameTab(int tab, const QString &name)
{
    if (tab < 0 || tab >= m_session.tabCount())
        return;
    // The result is not needed here: a new name changes no file's number.
    m_note.waitForSave();
    QString &entry = m_session.tabList.entries[tab];
    // `entry` is a reference into the list, so the old name has to be copied before it is
    // overwritten.
    const QString before = entry;
    entry = name;
    if (!writeTabList()) {
        m_session.tabList.entries[tab] = before;
        m_navigation.tabRenamed(tab); // a label edited in the tree goes back
        return;
    }
    m_navigation.tabRenamed(tab);
}

void TabEditing::setCurrentTabName(const QString &name)
{
    renameTab(m_session.position().currentTab, name);
}

void TabEditing::RenameTheCurrentTabClick()
{
    const std::optional<QString> answer =
        m_prompts.inputBox(m_session.texts.text(lang::Dialog::RenTab), m_session.texts.text(lang::Dialog::NewName),
                           m_session.currentTabName());
    if (answer)
        setCurrentTabName(*answer);
}

void TabEditing::DeleteTheCurrentTabClick()
{
    const lang::LanguageTexts &t = m_session.texts;
    const QString question = t.text(lang::Dialog::DelTab) + u" <"_s + m_session.currentTabName() + u">"_s + u"\n"_s +
                             u" "_s + t.text(lang::Dialog::DelMes);
    if (m_prompts.askYesCancel(question))
        DeleteCurrentTab(true);
}

// Removes the current tab, or empties it when it is the only one. False means that nothing was
// removed. Cancelling the new name of an only tab still counts as done, as its text is already
// gone by then.
bool TabEditing::DeleteCurrentTab(bool toTrash)
{
    // The trash takes the note's file as it is on the disk.
    if (!m_note.waitForSave())
        return false;
    if (m_session.tabCount() == 1) {
        // The trash has to be told before the text is replaced below.
        if (toTrash)
            m_moves.tabDeleting(m_session.position().currentCategory, 0);
        // A category keeps at least one tab: this one stays, empty, under a name the user gives.
        m_note.replaceText({});
        const lang::LanguageTexts &texts = m_session.texts;
        const std::optional<QString> answer =
            m_prompts.inputBox(texts.text(lang::Message::FirstTabCaption), texts.text(lang::Message::FirstTabPrompt),
                               m_session.tabList.entries[0]);
        if (answer)
            setCurrentTabName(*answer);
        return true;
    }
    // Kept for choosing the neighbour. Of five tabs, deleting tab 4 shows tab 3, the new last one;
    // deleting tab 1 shows tab 1 again, which was tab 2 before.
    const int tab = m_session.position().currentTab;
    if (!removeCurrentTab(toTrash))
        return false;
    // The deleted note is gone from disk: its neighbour is shown without saving anything.
    m_navigation.showWithoutSaving(m_session.position().currentCategory, qMin(tab, m_session.tabCount() - 1));
    return true;
}

// False only when the checks fail and nothing has changed. A renumbering that fails midway is
// reported but returns true, and MoveTabToCategory relies on this to know whether the old place is
// still free.
bool TabEditing::removeCurrentTab(bool toTrash)
{
    // All three are read before the list shrinks: the store needs the number of tabs as it was
    // before the removal.
    const int c = m_session.position().currentCategory;
    const int d = m_session.position().currentTab;
    const int n = m_session.tabCount();
    if (!readyToRenumber())
        return false;
    if (toTrash)
        m_moves.tabDeleting(c, d);
    QString error;
    const bool moved = store::removeTabFiles(m_session.folders.working, c, d, n, m_cursorPositions.file(), &error);
    m_moves.tabRemoved(c, d);
    // The removal was handed the position file too, so it is saved even after a failure.
    m_cursorPositions.save();
    reportIfFailed(moved, error);
    // Even a half-done renumbering has removed the tab's note: the lists must follow.
    m_session.tabList.entries.removeAt(d);
    // A failed write is reported inside but does not bring the entry back, as the note files have
    // already moved.
    writeTabList();
    m_navigation.tabRemoved(d);
    return true;
}

// `a` must be the shown tab: at the end the navigation follows the shown note to `b`. Numbers
// outside the list are ignored.
void TabEditing::SwapTabs(int a, int b)
{
    QStringList &tabs = m_session.tabList.entries;
    if (a < 0 || b < 0 || a >= tabs.size() || b >= tabs.size())
        return;
    if (!readyToRenumber())
        return;
    QString error;
    // The names are swapped only after the files. On failure the list stays as it was, and just
    // the positions are saved, since the store was given their file.
    if (!store::swapTabFiles(m_session.folders.working, m_session.position().currentCategory, a, b,
                             m_cursorPositions.file(), &error)) {
        m_prompts.error(error);
        m_cursorPositions.save();
        return;
    }
    m_moves.tabsSwapped(m_session.position().currentCategory, a, b);
    tabs.swapItemsAt(a, b);
    writeTabList();
    m_navigation.tabRenamed(a);
    m_navigation.tabRenamed(b);
    // The shown note's file now has tab b's number; the editor keeps its text.
    m_navigation.followShownNote(b);
    m_cursorPositions.save();
}

void TabEditing::Moveleft1Click()
{
    // The first tab has no left neighbour and stays where it is.
    const int tab = m_session.position().currentTab;
    if (tab > 0)
        SwapTabs(tab, tab - 1);
}

void TabEditing::Moveright1Click()
{
    const int tab = m_session.position().currentTab;
    if (tab + 1 < m_session.tabCount())
        SwapTabs(tab, tab + 1);
}

void TabEditing::DuplicateNote1Click()
{
    // The copy is made from the file on disk, not from the editor, so the note is left before
    // anything else.
    if (!m_navigation.leave())
        return;
    const int category = m_session.position().currentCategory;
    const QString source = m_session.folders.working + store::NoteFileName(category, m_session.position().currentTab);
    const std::optional<QString> name = askTabName(m_session.currentTabName());
    if (!name)
        return;
    const int tab = addTabToList(*name);
    if (tab < 0)
        return;
    QString error;
    // A note without a file gives a new tab without one. A failed copy is reported, and the new
    // tab stays and is shown.
    if (QFileInfo::exists(source))
        reportIfFailed(
            store::copyReplacing(source, m_session.folders.working + store::NoteFileName(category, tab), &error),
            error);
    m_navigation.showWithoutSaving(category, tab);
}

void TabEditing::MoveToCategorie1Click()
{
    if (!m_navigation.leave())
        return;
    TFormCategories &dialog = m_moveDialog();
    dialog.setCategories(m_session.categoryList.entries);
    // The row chosen serves as the category number, so the dialog must list the categories in
    // their own order. A negative row means none was chosen.
    if (m_prompts.execDialog(dialog) == QDialog::Accepted && dialog.chosenRow() >= 0)
        MoveTabToCategory(dialog.chosenRow());
}

// Works in four steps: the note's file is set aside, its old tab is closed up, its name joins the
// target's list, and the file takes the number of that new entry. From the moment it is set aside,
// each way out must call takeNoteBack, or the note would stay without a number.
void TabEditing::MoveTabToCategory(int target)
{
    if (!m_navigation.leave())
        return;
    const QString folder = m_session.folders.working;
    if (!readyToRenumber())
        return;
    QString error;
    const int fromCategory = m_session.position().currentCategory;
    const int fromTab = m_session.position().currentTab;
    if (!store::setNoteAside(folder, fromCategory, fromTab, &error)) {
        m_prompts.error(error);
        return;
    }
    m_moves.noteSetAside(fromCategory, fromTab);
    // Read now, because the steps below remove or rename this tab.
    const QString name = m_session.currentTabName();
    if (m_session.tabCount() == 1) {
        // The category keeps its one tab, emptied and renamed; that emptied note is saved
        // before the category is left.
        DeleteCurrentTab();
        if (target != fromCategory && !m_navigation.leave())
            target = fromCategory; // the moved note then becomes a new last tab here
    } else if (!removeCurrentTab(false)) {
        // Nothing was renumbered: the note goes back where it was.
        takeNoteBack(fromCategory, fromTab);
        return;
    } else if (target != fromCategory && m_cursorPositions.enabled()) {
        // Back in this category, the tab beside the moved one is current.
        m_cursorPositions.file().setLastTab(fromCategory, qMin(fromTab, m_session.tabCount() - 1));
        m_cursorPositions.save();
    }

    // Stays -1 until a list that names the tab has been written.
    int tab = -1;
    if (target == fromCategory) {
        tab = addTabToList(name);
    } else {
        // The session holds only the current category's list, so the target's is loaded, extended
        // and written on its own.
        store::ListFile list;
        if (!store::loadTabList(folder, target, &list, &error)) {
            m_prompts.error(error);
        } else {
            list.entries << name;
            if (store::writeListFile(folder + store::TabListFileName(target), list, &error))
                tab = int(list.entries.size()) - 1;
            else
                m_prompts.error(error);
        }
    }
    if (tab < 0) {
        // No list took the tab: the note is kept where it was numbered last, never lost.
        takeNoteBack(fromCategory, m_session.tabCount());
        m_navigation.showWithoutSaving(fromCategory, m_session.position().currentTab);
        return;
    }
    // The file must be in its place before the tab is shown.
    takeNoteBack(target, tab);
    m_navigation.showWithoutSaving(target, tab);
}

void TabEditing::takeNoteBack(int category, int tab)
{
    QString error;
    const bool done = store::takeNoteBack(m_session.folders.working, category, tab, &error);
    reportIfFailed(done, error);
    // The moves are told only when the file has really taken its number.
    if (done)
        m_moves.noteTakenBack(category, tab);
}
