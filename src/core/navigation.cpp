// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/navigation.h"

#include "core/cursorpositions.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "settings/settingsmodel.h"
#include "store/filewrite.h"
#include "widgets/tabrow.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// Moves the user between notes and keeps the drop-down list, the tab row and the tree on the same
// position. A move first calls leave(), which saves the note and can refuse; then enterCategory()
// loads the new category's tab list if the category changes, and show() displays the note and
// selects its tab. The session holds the position and both lists, and the widgets are filled from
// them: a node's index in the tree is its category or tab number. List and tree are changed behind
// signal blockers, so that such updates do not come back as moves of the user.
QTreeWidgetItem *makeTabNode(const QString &name, const QIcon &icon)
{
    auto *child = new QTreeWidgetItem(QStringList{name});
    child->setIcon(0, icon);
    child->setFlags(child->flags() | Qt::ItemIsEditable); // a tab is renamed by editing its label
    return child;
}
} // namespace

Navigation::Navigation(NotebookSession &session, const SettingsModel &settings, Widgets widgets, NoteLifecycle &note,
                       CursorPositions &cursorPositions, Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_ui(widgets)
    , m_note(note)
    , m_cursorPositions(cursorPositions)
    , m_prompts(prompts)
{
    // The user's moves through the drop-down list, the tab row and the tree.
    connect(m_ui.categories, &QComboBox::activated, this, &Navigation::showChosenCategory);
    connect(m_ui.tabRow, &TabRow::tabSelected, this, &Navigation::showChosenTab);
    // Unlike the list's activated signal, this one is also sent when code changes the current
    // item, hence the blockers around the tree's updates.
    connect(m_ui.tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { showChosenTreeItem(current); });
    // Sent for every change to an item's data, not just for a finished edit; renameFromTree()
    // sorts out the rest.
    connect(m_ui.tree, &QTreeWidget::itemChanged, this, &Navigation::renameFromTree);
}

// An index out of range becomes the first tab, not the nearest one: with 5 tabs, both -1 and 7
// give 0.
int Navigation::clampedTab(int tab) const
{
    return tab >= 0 && tab < m_session.tabCount() ? tab : 0;
}

void Navigation::selectComboEntry(int index)
{
    const QSignalBlocker blocker(m_ui.categories);
    m_ui.categories->setCurrentIndex(index);
}

// Null when the tree has no node for the current category; callers must check.
QTreeWidgetItem *Navigation::currentCategoryNode() const
{
    return m_ui.tree->topLevelItem(m_session.position().currentCategory);
}

// Rebuilds both widgets from the session's list. The new category nodes have no children, so
// enterCategory() has to follow, whose syncTabNodes() lists the current category's tabs.
void Navigation::fillCategoryWidgets()
{
    {
        const QSignalBlocker blocker(m_ui.categories);
        m_ui.categories->clear();
        m_ui.categories->addItems(m_session.categoryList.entries);
    }
    QTreeWidget *tree = m_ui.tree;
    // Held to the end of the method: clearing the tree changes its current item, which would
    // otherwise arrive in showChosenTreeItem() while the nodes are being replaced.
    const QSignalBlocker blocker(tree);
    tree->clear();
    const QIcon icon = tree->style()->standardIcon(QStyle::SP_DirIcon);
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(m_session.categoryCount());
    for (const QString &entry : std::as_const(m_session.categoryList.entries)) {
        auto *node = new QTreeWidgetItem(QStringList{entry});
        node->setIcon(0, icon);
        nodes << node;
    }
    tree->addTopLevelItems(nodes);
}

void Navigation::loadCategories()
{
    QString error;
    // A failure is reported, and the widgets are then filled with whatever the list holds.
    if (!store::loadCategoryList(m_session.folders.working, &m_session.categoryList, &error))
        m_prompts.error(error);
    fillCategoryWidgets();
    emit categoryListLoaded();
}

void Navigation::openNotebook()
{
    loadCategories();
    const settings::Settings &s = m_settings.values();
    int category = 0;
    // A remembered category counts only when the list was read from a file; otherwise the first
    // one opens.
    if (m_session.categoryList.fromFile) {
        // The position file takes precedence over the setting while it is enabled. Its -1 for
        // nothing remembered fails the range check and becomes 0.
        category = m_cursorPositions.enabled() ? m_cursorPositions.lastCategory() : s.LastUsedCategory;
        if (category < 0 || category >= m_session.categoryCount())
            category = 0;
    }
    // LastUsedTab is only a fallback: enterCategory() keeps it when the tab list came from a file
    // and cursor positions are off.
    enterCategory(category, s.LastUsedTab, true);
    show();
}

// Makes `category` current and brings the widgets in line, but neither saves the old note nor
// shows the new one: callers save beforehand where that is needed and call show() afterwards. With
// `remembered` set, `tab` gives way to the recorded last tab, or to 0 when the tab list is not
// from a file; without it, `tab` is used as passed.
void Navigation::enterCategory(int category, int tab, bool remembered)
{
    // A save in flight ends while its note is still the current one.
    m_note.waitForSave();
    NotebookPosition &pos = m_session.m_position;
    // Set before updateTitle() and CategoryTabWidth(), which both read the current category from
    // the session.
    pos.currentCategory = category;
    updateTitle();
    QString error;
    if (!store::loadTabList(m_session.folders.working, category, &m_session.tabList, &error))
        m_prompts.error(error);
    if (remembered) {
        if (!m_session.tabList.fromFile)
            tab = 0;
        else if (m_cursorPositions.enabled())
            tab = m_cursorPositions.lastTab(category);
    }
    // Clamped only now, because the limit is the length of the list just loaded, not that of the
    // category being left.
    pos.currentTab = clampedTab(tab);
    m_ui.tabRow->setTabs(m_session.tabList.entries);
    m_ui.tabRow->setCurrentIndex(pos.currentTab);
    selectComboEntry(category);
    m_ui.tabRow->setFixedTabWidth(CategoryTabWidth());
    syncTabNodes();
}

void Navigation::syncTabNodes()
{
    // The current category's node lists its tabs. Its nodes are renamed, added and removed in
    // place: the node the user just clicked may be one of them.
    QTreeWidgetItem *categoryNode = currentCategoryNode();
    if (!categoryNode)
        return;
    QTreeWidget *tree = m_ui.tree;
    const QSignalBlocker blocker(tree);
    const QStringList &names = m_session.tabList.entries;
    const int count = int(names.size());
    // A current item outside this category is moved to the category's node; one inside stays, so
    // that the clicked tab keeps its selection.
    if (const QTreeWidgetItem *current = tree->currentItem();
        !current || (current != categoryNode && current->parent() != categoryNode))
        tree->setCurrentItem(categoryNode);
    // Renames the nodes that have a counterpart in the list. With 5 nodes and 3 names, nodes 0 to
    // 2 are renamed here and 4 and 3 deleted below; with 2 nodes and 3 names, one node is added.
    for (int i = 0; i < qMin(count, categoryNode->childCount()); ++i)
        if (categoryNode->child(i)->text(0) != names[i])
            categoryNode->child(i)->setText(0, names[i]);
    if (categoryNode->childCount() > count) {
        // A current node that is about to be deleted hands the selection to its category first, so
        // that the tree does not choose a successor itself.
        if (QTreeWidgetItem *current = tree->currentItem();
            current && current->parent() == categoryNode && categoryNode->indexOfChild(current) >= count)
            tree->setCurrentItem(categoryNode);
        // takeChild() passes ownership to the caller, so the node has to be deleted here. Going
        // from the end keeps the other indexes valid.
        while (categoryNode->childCount() > count)
            delete categoryNode->takeChild(categoryNode->childCount() - 1);
    }
    if (categoryNode->childCount() < count) {
        const QIcon icon = tree->style()->standardIcon(QStyle::SP_FileIcon);
        QList<QTreeWidgetItem *> children;
        children.reserve(count - categoryNode->childCount());
        for (int i = categoryNode->childCount(); i < count; ++i)
            children << makeTabNode(names[i], icon);
        categoryNode->addChildren(children);
    }
    categoryNode->setExpanded(true);
}

void Navigation::show()
{
    m_note.ShowCurrentNote();
    // The position is read after ShowCurrentNote(), so the row and the tree follow whatever it is
    // by then.
    m_ui.tabRow->setCurrentIndex(m_session.position().currentTab);
    selectCurrentTabNode();
}

// False means that the note was not saved and must stay: the caller leaves the position alone and
// sets back the widgets the user moved.
bool Navigation::leave()
{
    return m_note.SaveCurrentNote();
}

bool Navigation::goTo(int category, int tab)
{
    // A copy taken before the save, so that a refused move has a fixed place to return to.
    const NotebookPosition before = m_session.position();
    if (!leave()) {
        // The widgets the user touched go back to the note that stays.
        selectComboEntry(before.currentCategory);
        m_ui.tabRow->setCurrentIndex(before.currentTab);
        selectCurrentTabNode();
        return false;
    }
    // The tab is taken as given here, whereas goToCategory() opens the remembered one.
    showWithoutSaving(category, tab);
    return true;
}

bool Navigation::goToTab(int tab)
{
    return goTo(m_session.position().currentCategory, tab);
}

bool Navigation::goToCategory(int category)
{
    if (!leave()) {
        selectComboEntry(m_session.position().currentCategory);
        selectCurrentTabNode();
        return false;
    }
    // The 0 stands only when cursor positions are off; otherwise the category's last tab replaces
    // it.
    enterCategory(category, 0, true);
    show();
    return true;
}

// Shows the current note again without saving the editor's contents first and without rereading
// the lists.
void Navigation::reload()
{
    show();
}

void Navigation::showWithoutSaving(int category, int tab)
{
    // Needed for the branch within the same category, which changes the position without passing
    // through enterCategory().
    m_note.waitForSave();
    // A tab list is loaded only for another category; within the same one the list in memory is
    // kept and just the index moves.
    if (category != m_session.position().currentCategory)
        enterCategory(category, tab, false);
    else
        m_session.m_position.currentTab = clampedTab(tab);
    show();
}

// For a note that is already on display: position, tab row and tree are brought to `tab` without
// calling ShowCurrentNote().
void Navigation::followShownNote(int tab)
{
    m_note.waitForSave();
    m_session.m_position.currentTab = clampedTab(tab);
    m_ui.tabRow->setCurrentIndex(m_session.position().currentTab);
    selectCurrentTabNode();
    emit positionChanged();
}

void Navigation::notebookRewritten(int category, int tab)
{
    m_note.waitForSave();
    QString error;
    if (!store::loadCategoryList(m_session.folders.working, &m_session.categoryList, &error))
        m_prompts.error(error);
    fillCategoryWidgets();
    // Checked against the list just read, which may be shorter than before: category 4 of a
    // notebook that now has 3 becomes 0.
    if (category < 0 || category >= m_session.categoryCount())
        category = 0;
    enterCategory(category, tab, false);
    show();
}

// Works from the list already in the session and does not read it again; `category` must be a
// valid index into it. The current tab is kept only where no remembered one applies.
void Navigation::categoriesReloaded(int category)
{
    fillCategoryWidgets();
    enterCategory(category, m_session.position().currentTab, true);
    show();
}

// The new name must already be the last entry of the session's tab list; only the widgets are
// extended here.
void Navigation::tabAppended()
{
    m_ui.tabRow->addTab(m_session.tabList.entries.last());
    if (QTreeWidgetItem *categoryNode = currentCategoryNode()) {
        const QSignalBlocker blocker(m_ui.tree);
        categoryNode->addChild(
            makeTabNode(m_session.tabList.entries.last(), m_ui.tree->style()->standardIcon(QStyle::SP_FileIcon)));
    }
    emit positionChanged();
}

void Navigation::tabRemoved(int tab)
{
    m_ui.tabRow->removeTab(tab);
    if (QTreeWidgetItem *categoryNode = currentCategoryNode()) {
        // Taking out the current node makes the tree choose another, which would look like the
        // user moving to that tab.
        const QSignalBlocker blocker(m_ui.tree);
        // takeChild() detaches the node without freeing it, hence the delete.
        delete categoryNode->takeChild(tab);
    }
    emit positionChanged();
}

void Navigation::tabRenamed(int tab)
{
    const QString &name = m_session.tabList.entries[tab];
    m_ui.tabRow->setTabText(tab, name);
    if (QTreeWidgetItem *categoryNode = currentCategoryNode())
        if (QTreeWidgetItem *node = categoryNode->child(tab)) {
            // Setting the text sends itemChanged, the same signal as an edit by the user.
            const QSignalBlocker blocker(m_ui.tree);
            node->setText(0, name);
        }
}

// Takes only the tree's node away, together with its tab nodes; the drop-down list is not touched
// here.
void Navigation::categoryRemoved(int category)
{
    const QSignalBlocker blocker(m_ui.tree);
    delete m_ui.tree->takeTopLevelItem(category);
}

void Navigation::updateTitle()
{
    // Until the notebook is open the window names none: the window is shown before that, and
    // the folder it started in may not be the notebook it opens.
    if (m_session.categoryList.entries.isEmpty()) {
        emit titleChanged(u"Quillmark"_s);
        return;
    }
    QString title = u"Quillmark  ["_s + m_session.currentCategoryEntry() + u"]  "_s;
    if (m_settings.values().ShowPathInCaption)
        title += m_session.folders.working;
    emit titleChanged(title);
}

void Navigation::selectCurrentTabNode()
{
    QTreeWidgetItem *categoryNode = currentCategoryNode();
    if (!categoryNode)
        return;
    const QSignalBlocker blocker(m_ui.tree);
    // A tab without a node leaves the selection where it was.
    if (QTreeWidgetItem *node = categoryNode->child(m_session.position().currentTab))
        m_ui.tree->setCurrentItem(node);
}

void Navigation::showChosenCategory(int selected)
{
    // The list also reports a choice of the entry already shown; that must not save and reload the
    // note.
    if (selected == m_session.position().currentCategory || selected < 0)
        return;
    if (!leave()) {
        selectComboEntry(m_session.position().currentCategory);
        return;
    }
    // Has to stand between leave() and enterCategory(): it records the session's current tab,
    // which is still the old category's only until the next line.
    m_cursorPositions.SaveLastTab();
    enterCategory(selected, 0, true);
    show();
}

void Navigation::showChosenTab(int selected)
{
    if (selected >= 0)
        goToTab(selected);
}

void Navigation::showChosenTreeItem(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidget *tree = m_ui.tree;
    if (QTreeWidgetItem *parent = node->parent()) {
        // Both indexes are worked out before goTo() runs, since the move may delete `node`, which
        // is not used after it.
        goTo(tree->indexOfTopLevelItem(parent), parent->indexOfChild(node));
    } else {
        const int category = tree->indexOfTopLevelItem(node);
        // A click on the current category's own node moves nowhere; the selection just returns to
        // the current tab's node.
        if (category != m_session.position().currentCategory)
            goToCategory(category);
        selectCurrentTabNode();
    }
    // A click selects the clicked row after this handler has run, and the clicked node may be
    // gone (its tab no longer on disk): the current tab's node is selected once the click has
    // been handled.
    QMetaObject::invokeMethod(this, &Navigation::selectCurrentTabNode, Qt::QueuedConnection);
}

void Navigation::renameFromTree(QTreeWidgetItem *node, int)
{
    // Only tab labels can be edited; a finished edit renames the tab the node stands for.
    QTreeWidgetItem *categoryNode = currentCategoryNode();
    if (!node || !categoryNode || node->parent() != categoryNode)
        return;
    const int tab = categoryNode->indexOfChild(node);
    // Edits count only for the current tab. Equal text means that something other than the name
    // changed, or that the edit left it as it was.
    if (tab != m_session.position().currentTab || node->text(0) == m_session.currentTabName())
        return;
    // Nothing is renamed here: the receiver does that, and tabRenamed() then brings the widgets in
    // line.
    emit tabLabelEdited(tab, node->text(0));
}

void Navigation::goToNextTab()
{
    const int next = m_session.position().currentTab + 1;
    // The last tab is the end, with no step round to the first: from tab 4 of 5, next is 5 and
    // nothing happens.
    if (next < m_session.tabCount())
        goToTab(next);
}

void Navigation::goToPrevTab()
{
    const int previous = m_session.position().currentTab - 1;
    if (previous >= 0)
        goToTab(previous);
}

void Navigation::goToNextCategory()
{
    const int next = m_session.position().currentCategory + 1;
    if (next < m_session.categoryCount())
        goToCategory(next);
}

void Navigation::goToPrevCategory()
{
    const int previous = m_session.position().currentCategory - 1;
    if (previous >= 0)
        goToCategory(previous);
}

// The width is stored inside the category's list entry, so it is read from that text rather than
// from the settings.
int Navigation::CategoryTabWidth() const
{
    return store::tabWidthOfEntry(m_session.currentCategoryEntry());
}

void Navigation::SetCategoryTabWidth(int width)
{
    const int c = m_session.position().currentCategory;
    store::ListFile &list = m_session.categoryList;
    if (c < 0 || c >= list.entries.size())
        return;
    // Kept for the way back: if the file cannot be written, the list in memory must again match
    // the one on disk.
    const QString before = list.entries[c];
    list.entries[c] = store::entryWithTabWidth(before, width);
    QString error;
    if (!store::writeListFile(m_session.folders.working + store::CategoryListFile, list, &error)) {
        list.entries[c] = before;
        m_prompts.error(error);
        return;
    }
    // The list now exists as a file, which openNotebook() requires before it trusts a remembered
    // category.
    list.fromFile = true;
    {
        const QSignalBlocker blocker(m_ui.categories);
        m_ui.categories->setItemText(c, list.entries[c]);
        m_ui.categories->setCurrentIndex(c);
    }
    m_ui.tabRow->setFixedTabWidth(width > 0 ? width : 0);
}

void Navigation::askTabsSize()
{
    const std::optional<QString> answer =
        m_prompts.inputBox(m_session.texts.text(lang::Dialog::SizeOfTabs), m_session.texts.text(lang::Dialog::SizeMes),
                           QString::number(CategoryTabWidth()));
    if (!answer)
        return;
    bool ok = false;
    int width = answer->trimmed().toInt(&ok);
    // Text that is no whole number, an empty entry included, counts as 0, which ends the fixed
    // width.
    if (!ok)
        width = 0;
    // Numbers outside 0 to 200 are dropped without a message: " 80 " sets 80, while 250 and -5
    // change nothing.
    if (width >= 0 && width <= 200)
        SetCategoryTabWidth(width);
}
