// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/tabediting.h"

#include "core/cursorpositions.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/notemoves.h"
#include "core/prompts.h"
#include "dialogs/movetocategorydialog.h"
#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"
#include "store/renumberstep.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// The references are kept, so the objects behind them have to outlive this one. moveDialog is only
// stored here; askMoveToCategory calls it.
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
{
    // A tab's label edited in the tree renames the tab.
    connect(&navigation, &Navigation::tabLabelEdited, this, &TabEditing::renameTab);
}

void TabEditing::reportIfFailed(bool done, const QString &error)
{
    if (!done)
        m_prompts.error(error);
}

// Writes the list as it stands in memory, so callers change the entries first and, where they can
// back out, undo the change on false. The error has already been shown by then.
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

// Runs before a step is planned, as planning and renaming work on the files on the disk. The
// checks stop at the first failure, and m_moves is asked only once the notebook and the positions
// file have passed.
bool TabEditing::readyToRenumber()
{
    // A save in flight would put the note back under its old number.
    if (!m_note.waitForSave())
        return false;
    QString error;
    const bool ready = store::checkNotebookWritable(m_session.folders.working, m_cursorPositions.file(), &error);
    reportIfFailed(ready, error);
    return ready && m_moves.readyToRenumber();
}

std::optional<QString> TabEditing::askTabName(const QString &proposed)
{
    // With three tabs the proposal is "tab4". Names are not compared with the existing ones, since
    // a tab is known by its number.
    const QString name = proposed.isEmpty() ? u"tab"_s + QString::number(m_session.tabCount() + 1) : proposed;
    return m_prompts.inputBox(m_session.texts.text(lang::Dialog::AddNewTab),
                              m_session.texts.text(lang::Dialog::NameOfTab), name);
}

int TabEditing::addTabToList(const QString &name)
{
    m_session.tabList.entries << name;
    if (!writeTabList()) {
        // Memory goes back to what the file holds, and the navigation has not yet heard of the
        // tab.
        m_session.tabList.entries.removeLast();
        return -1;
    }
    m_navigation.tabAppended();
    // The new tab is the last one: when three tabs have become four, its number is 3.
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
    // Leaving comes before the question, so a refusal to leave ends the command before a name is
    // asked for.
    if (!m_navigation.leave())
        return;
    if (const std::optional<QString> name = askTabName())
        appendTab(*name + suffix);
}

void TabEditing::renameTab(int tab, const QString &name)
{
    // The number may come from a label edited in the tree as well as from a command here, so it is
    // checked against the list.
    if (tab < 0 || tab >= m_session.tabCount())
        return;
    // The result is not needed: a rename changes the tab list, not the name of the note's file.
    m_note.waitForSave();
    QString &entry = m_session.tabList.entries[tab];
    const QString before = entry;
    entry = name;
    if (!writeTabList()) {
        // The entry is indexed again because a reference into the list does not survive the list
        // detaching or reallocating.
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

void TabEditing::renameCurrentTab()
{
    const std::optional<QString> answer =
        m_prompts.inputBox(m_session.texts.text(lang::Dialog::RenTab), m_session.texts.text(lang::Dialog::NewName),
                           m_session.currentTabName());
    if (answer)
        setCurrentTabName(*answer);
}

void TabEditing::askDeleteCurrentTab()
{
    const lang::LanguageTexts &t = m_session.texts;
    const QString question = t.text(lang::Dialog::DelTab) + u" <"_s + m_session.currentTabName() + u">"_s + u"\n"_s +
                             u" "_s + t.text(lang::Dialog::DelMes);
    if (m_prompts.askYesCancel(question))
        DeleteCurrentTab(true);
}

bool TabEditing::DeleteCurrentTab(bool toTrash)
{
    // The trash takes the note's file as it is on the disk.
    if (!m_note.waitForSave())
        return false;
    if (m_session.tabCount() == 1) {
        // Has to come before replaceText() empties the note, while there is still something to put
        // into the trash. The only tab is number 0.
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
        // Cancelling the name question still counts as deleted: the note is emptied and the tab
        // keeps its old name.
        return true;
    }
    // Read before the removal, because the same number afterwards means the tab that moved into
    // the gap. Of four tabs, deleting tab 1 shows the former tab 2, and deleting tab 3 shows tab
    // 2, the new last one.
    const int tab = m_session.position().currentTab;
    if (!removeCurrentTab(toTrash))
        return false;
    // The deleted note is gone from disk: its neighbour is shown without saving anything.
    m_navigation.showWithoutSaving(m_session.position().currentCategory, qMin(tab, m_session.tabCount() - 1));
    return true;
}

// Removes the tab from the files, the saved positions, the list and the navigation, in that order,
// and leaves it to the caller to show another tab. False means that the list and the numbers are
// as before.
bool TabEditing::removeCurrentTab(bool toTrash)
{
    const int c = m_session.position().currentCategory;
    const int d = m_session.position().currentTab;
    const int n = m_session.tabCount();
    if (!readyToRenumber())
        return false;
    if (toTrash)
        m_moves.tabDeleting(c, d);
    // n is the count before the removal. With four tabs and d = 1, the former tabs 2 and 3 become
    // 1 and 2.
    store::RenumberStep step = store::planRemoveTab(m_session.folders.working, c, d, n);
    step.name = m_session.tabList.entries[d];
    // The change is made on a copy, so the session's list stays valid if the step fails.
    store::ListFile list = m_session.tabList;
    list.entries.removeAt(d);
    step.lists = {{store::TabListFileName(c), list}};
    QString error;
    bool pending = false;
    const bool moved = m_moves.renumber(step, &error, &pending);
    reportIfFailed(moved, error);
    // A failed step has two outcomes: undone, where the old numbers still hold, or pending, where
    // the new ones count already.
    if (!moved && !pending)
        return false; // nothing changed
    step.movePositions(m_cursorPositions.file());
    m_cursorPositions.save();
    // Even a half-done renumbering has removed the tab's note: the lists must follow.
    m_session.tabList.entries.removeAt(d);
    // The finished step carried the new list in step.lists, so only the flag is left to set. After
    // a pending step the list is written here.
    if (moved)
        m_session.tabList.fromFile = true;
    else
        writeTabList();
    m_navigation.tabRemoved(d);
    return true;
}

// Tab a has to be the shown one, because the navigation follows the shown note to b at the end.
// Both move commands pass the current tab as a.
void TabEditing::SwapTabs(int a, int b)
{
    QStringList &tabs = m_session.tabList.entries;
    if (a < 0 || b < 0 || a >= tabs.size() || b >= tabs.size())
        return;
    if (!readyToRenumber())
        return;
    const int category = m_session.position().currentCategory;
    store::RenumberStep step = store::planSwapTabs(m_session.folders.working, category, a, b);
    step.name = tabs[a];
    // As in removeCurrentTab, the swap is tried on a copy, and the session's own list changes only
    // after the step has run or is pending.
    store::ListFile list = m_session.tabList;
    list.entries.swapItemsAt(a, b);
    step.lists = {{store::TabListFileName(category), list}};
    QString error;
    bool pending = false;
    if (!m_moves.renumber(step, &error, &pending)) {
        m_prompts.error(error);
        // Renames alone are undone at once; a step left pending is finished before the next one,
        // so the tabs follow it as if it were done.
        if (!pending)
            return;
    }
    // The saved cursor positions are kept by tab number, so they have to change places along with
    // the files.
    step.movePositions(m_cursorPositions.file());
    tabs.swapItemsAt(a, b);
    m_session.tabList.fromFile = true;
    m_navigation.tabRenamed(a);
    m_navigation.tabRenamed(b);
    // The shown note's file now has tab b's number; the editor keeps its text.
    m_navigation.followShownNote(b);
    m_cursorPositions.save();
}

void TabEditing::moveTabLeft()
{
    const int tab = m_session.position().currentTab;
    if (tab > 0)
        SwapTabs(tab, tab - 1);
}

void TabEditing::moveTabRight()
{
    // The last tab has no right neighbour: with four tabs, tab 3 stays where it is.
    const int tab = m_session.position().currentTab;
    if (tab + 1 < m_session.tabCount())
        SwapTabs(tab, tab + 1);
}

void TabEditing::duplicateNote()
{
    // The duplicate is made from the file on the disk and not from the editor's text, so the shown
    // note is left first.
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
    // A note without a file gives an empty duplicate. If the copy fails, the error is shown and
    // the new tab stays in the list.
    if (QFileInfo::exists(source))
        reportIfFailed(
            store::copyReplacing(source, m_session.folders.working + store::NoteFileName(category, tab), &error),
            error);
    m_navigation.showWithoutSaving(category, tab);
}

void TabEditing::askMoveToCategory()
{
    if (!m_navigation.leave())
        return;
    TFormCategories &dialog = m_moveDialog();
    dialog.setCategories(m_session.categoryList.entries);
    // The chosen row is used as the category number, so the dialog has to keep the order of the
    // list it was given. Accepting without a row chosen does nothing.
    if (m_prompts.execDialog(dialog) == QDialog::Accepted && dialog.chosenRow() >= 0)
        MoveTabToCategory(dialog.chosenRow());
}

void TabEditing::MoveTabToCategory(int target)
{
    // Repeated after askMoveToCategory because this method can also be called directly.
    if (!m_navigation.leave())
        return;
    const QString folder = m_session.folders.working;
    if (target < 0 || target >= m_session.categoryCount() || !readyToRenumber())
        return;
    // These values describe the state before the move and are used to the end, after the session's
    // list has changed.
    const int fromCategory = m_session.position().currentCategory;
    const int fromTab = m_session.position().currentTab;
    const int count = m_session.tabCount();
    const QString name = m_session.currentTabName();
    // The lists after the move: the tab leaves its category, unless it is the only one there,
    // which stays (emptied, and named anew below), and is added at the end of the target's.
    store::ListFile source = m_session.tabList;
    // Only the copy is shortened here; the session's list follows once the step has run.
    if (count > 1)
        source.entries.removeAt(fromTab);
    // Starting from the shortened source makes a move within one category a move to its end:
    // moving A in A, B, C gives B, C, A. For another category the list is replaced by the one
    // loaded below.
    store::ListFile destination = source;
    QString error;
    if (target != fromCategory && !store::loadTabList(folder, target, &destination, &error)) {
        m_prompts.error(error);
        return;
    }
    destination.entries << name;
    // The tab lands behind the target's existing ones: in a category that had five tabs it becomes
    // number 5.
    const int tab = int(destination.entries.size()) - 1;
    store::RenumberStep step = store::planMoveTab(folder, fromCategory, fromTab, count, target, tab);
    step.name = name;
    // The source list is written only if it lost an entry. Within one category the target's list
    // below is the same file and already holds the whole result.
    if (target != fromCategory && count > 1)
        step.lists << store::RenumberStep::List{store::TabListFileName(fromCategory), source};
    step.lists << store::RenumberStep::List{store::TabListFileName(target), destination};
    bool pending = false;
    const bool moved = m_moves.renumber(step, &error, &pending);
    reportIfFailed(moved, error);
    if (!moved && !pending)
        return; // nothing changed: the note stays where it was
    step.movePositions(m_cursorPositions.file());

    // The session still holds the source category, so its list and the navigation get the same
    // change that was planned on the copies.
    if (count > 1) {
        m_session.tabList.entries.removeAt(fromTab);
        m_navigation.tabRemoved(fromTab);
    }
    if (target == fromCategory) {
        m_session.tabList.entries << name;
        m_navigation.tabAppended();
    }
    m_session.tabList.fromFile = true;
    if (count == 1) {
        // A category keeps at least one tab: this one stays, its note gone with the move.
        const lang::LanguageTexts &texts = m_session.texts;
        // This has to come before the target is shown, since renameTab() works on the current
        // category, which is still the source. On Cancel the tab keeps the name of the moved one.
        const std::optional<QString> answer =
            m_prompts.inputBox(texts.text(lang::Message::FirstTabCaption), texts.text(lang::Message::FirstTabPrompt),
                               m_session.tabList.entries[0]);
        if (answer)
            renameTab(0, *answer);
    } else if (target != fromCategory && m_cursorPositions.enabled()) {
        // Back in this category, the tab beside the moved one is current.
        m_cursorPositions.file().setLastTab(fromCategory, qMin(fromTab, m_session.tabCount() - 1));
    }
    // Saved after setLastTab(), so that one write holds both the moved positions and the
    // remembered tab.
    m_cursorPositions.save();
    m_navigation.showWithoutSaving(target, tab);
}
