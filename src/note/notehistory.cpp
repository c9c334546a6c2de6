// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/notehistory.h"

#include "core/commandstates.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "note/notestate.h"
#include "store/notebookfiles.h"
#include "widgets/actions.h"

#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A caption shows the names as they are: an "&" in a name is no mnemonic.
QString menuText(QString caption)
{
    return caption.replace(u'&', u"&&"_s);
}

// The menu is a child of `parent` and is deleted with it, while the actions are only shown here
// and stay with their owner. The order of `commands` is the order of the menu.
QMenu *historyMenu(QWidget *parent, const QString &name, const QList<QAction *> &commands)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(name);
    menu->addActions(commands);
    // The default action is drawn emphasised. An empty list has no first element to ask for, hence
    // the check.
    if (!commands.isEmpty())
        menu->setDefaultAction(commands.first());
    return menu;
}
} // namespace

NoteHistory::NoteHistory(const NotebookSession &session, const NoteLifecycle &lifecycle, Navigation &navigation,
                         CommandStates &commands, const Actions &actions, QToolBar &bar)
    : m_session(session)
    , m_navigation(navigation)
    , m_commands(commands)
    , m_actions(actions)
{
    // The menus come before connectButton, which hands their pointers to the buttons' connections.
    // The closing updateCommands runs on an empty history, so no entry starts out visible.
    m_backMenu = historyMenu(&bar, u"PopupPrev"_s, actions.prevNotes);
    m_forwardMenu = historyMenu(&bar, u"PopupNext"_s, actions.nextNotes);
    connectButton(actions.prevWorkNote, m_backMenu, bar);
    connectButton(actions.nextWorkNote, m_forwardMenu, bar);
    updateCommands();
    // Each note shown is recorded; another working folder's notes begin a history afresh.
    connect(&lifecycle, &NoteLifecycle::noteShown, this, &NoteHistory::RecordHistory);
    connect(&navigation, &Navigation::categoryListLoaded, this, &NoteHistory::ClearHistory);
}

void NoteHistory::connectButton(QAction *action, QMenu *menu, QToolBar &bar)
{
    // The bar has a widget only for an action that was added to it; without one there is nothing
    // to right-click and the menu stays unconnected.
    QWidget *button = bar.widgetForAction(action);
    if (!button)
        return;
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the context object, so the connection ends when it is destroyed. The position
    // arrives in the button's coordinates and has to be mapped to the screen. A menu whose entries
    // are all hidden is not popped up, as it would be an empty frame.
    connect(button, &QWidget::customContextMenuRequested, menu, [menu, button](QPoint pos) {
        const QList<QAction *> commands = menu->actions();
        if (std::any_of(commands.begin(), commands.end(), [](const QAction *c) { return c->isVisible(); }))
            menu->popup(button->mapToGlobal(pos));
    });
}

void NoteHistory::RecordHistory()
{
    // Recording during showEntry's own move would drop the entries ahead, and stepping forward
    // again would be impossible.
    if (m_skip)
        return;
    m_list.record({m_session.position().currentCategory, m_session.position().currentTab,
                   historyCaption(m_session.currentCategoryEntry(), m_session.currentTabName())});
    updateCommands();
}

void NoteHistory::ClearHistory()
{
    m_list.clear();
    m_skip = false;
    updateCommands();
}

bool NoteHistory::GoBack(int steps)
{
    // Back is negative: GoBack(3) asks for the entry at -3 from the one shown.
    return showEntry(-steps);
}

bool NoteHistory::GoForward(int steps)
{
    return showEntry(steps);
}

bool NoteHistory::showEntry(int steps)
{
    const std::optional<HistoryList::Entry> entry = m_list.entryAt(steps);
    if (!entry)
        return false;
    // A tab or category deleted since the entry was made: the nearest one that is there now.
    const int category = nearestInList(entry->category, m_session.categoryCount());
    // The tab is fitted to the category found above, not to the recorded one, since the two may
    // have different numbers of tabs.
    const int tab = nearestInList(entry->tab, tabCount(category));
    {
        // The inner block puts the flag back on both ways out, so a refused move does not leave
        // recording switched off.
        const QScopedValueRollback skip(m_skip, true);
        if (!m_navigation.goTo(category, tab))
            return false;
    }
    // The place in the list changes only after the note could be shown; a failed goTo leaves list
    // and buttons matching the note on screen.
    m_list.move(steps);
    updateCommands();
    return true;
}

int NoteHistory::tabCount(int category) const
{
    if (category == m_session.position().currentCategory)
        return m_session.tabCount();
    // Another category's list is read as it is on disk; the navigation reports a list that
    // cannot be read when it opens the category.
    store::ListFile list;
    store::readListFile(m_session.folders.working + store::TabListFileName(category), &list, nullptr);
    return int(list.entries.size());
}

void NoteHistory::updateCommands()
{
    // Caption i belongs to action i. With five actions and three captions the first three are set
    // and shown, the other two hidden; captions beyond the last action get no menu entry. A hidden
    // action keeps its old text, which is replaced before it is shown again.
    const auto fill = [](const QList<QAction *> &commands, const QStringList &captions) {
        for (int i = 0; i < commands.size(); ++i) {
            const bool shown = i < captions.size();
            if (shown)
                commands[i]->setText(menuText(captions[i]));
            commands[i]->setVisible(shown);
        }
    };
    fill(m_actions.prevNotes, m_list.backCaptions());
    fill(m_actions.nextNotes, m_list.forwardCaptions());
    m_commands.setEnabled(m_actions.prevWorkNote, m_list.canGoBack());
    m_commands.setEnabled(m_actions.nextWorkNote, m_list.canGoForward());
}
