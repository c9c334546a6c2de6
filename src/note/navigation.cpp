/*
 * Moves the notebook between categories and tabs, and brings the widgets into line with the
 * position numbers held by the form. A move saves the shown note first and stops if that fails;
 * otherwise it sets the new number, reloads the tab list when the category changes, and shows the
 * note. LoadCategories has to run before LoadTabs, which looks up the current category's node in
 * the tree built there. Top-level nodes and their children stand in list order, so a node's index
 * serves as its category or tab number.
 */
#include "note/navigation.h"

#include "note/cursorpositions.h"
#include "note/notelifecycle.h"
#include "note/prompts.h"
#include "note/tabrow.h"
#include "note/tform1.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

Navigation::Navigation(TForm1 &form)
    : m_form(form)
{}

QString Navigation::currentTabName() const
{
    const QStringList &tabs = m_form.tabList().entries;
    const int t = m_form.position().currentTab;
    // The index can be out of range, for example with an empty list; the name is then an empty
    // string.
    return t >= 0 && t < tabs.size() ? tabs[t] : QString();
}

QString Navigation::currentCategoryEntry() const
{
    const QStringList &entries = m_form.categoryList().entries;
    const int c = m_form.position().currentCategory;
    return c >= 0 && c < entries.size() ? entries[c] : QString();
}

void Navigation::selectComboEntry(int index)
{
    // Blocked so that an index set by the program is not announced as a choice made by the user.
    const QSignalBlocker blocker(m_form.ui().Categories);
    m_form.ui().Categories->setCurrentIndex(index);
}

void Navigation::rebuildTree()
{
    QTreeWidget *tree = m_form.ui().TreeView1;
    const QSignalBlocker blocker(tree);
    tree->clear();
    // Clearing the tree deletes its items, so the kept pointer would otherwise point to a deleted
    // node.
    m_categoryNode = nullptr;
    const QIcon icon = tree->style()->standardIcon(QStyle::SP_DirIcon);
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(m_form.categoryList().entries.size());
    for (const QString &entry : std::as_const(m_form.categoryList().entries)) {
        auto *node = new QTreeWidgetItem(QStringList{entry});
        node->setIcon(0, icon);
        nodes << node;
    }
    // The nodes go in with the order of the entries; TreeView1Change depends on this when it turns
    // a node's index into a category number.
    tree->addTopLevelItems(nodes);
}

void Navigation::LoadCategories()
{
    TForm1 &f = m_form;
    // While this is false, TreeView1Change returns at once, so a change in a half-loaded tree
    // cannot start a move.
    f.flags().listsReady = false;
    QString error;
    if (!store::loadCategoryList(f.folders().working, &f.categoryList(), &error))
        f.reportError(error);
    NotebookPosition &pos = f.position();
    const int count = int(f.categoryList().entries.size());
    if (f.categoryList().fromFile)
        f.cursorPositions().LoadLastCategory();
    // A remembered number counts only if the list came from a file and still has that entry. With
    // 5 categories, a remembered 7 gives 0.
    if (f.categoryList().fromFile)
        pos.currentCategory =
            pos.rememberedCategory >= 0 && pos.rememberedCategory < count ? pos.rememberedCategory : 0;
    else
        pos.currentCategory = 0;
    {
        // Emptying and refilling a combo box changes its current index, which would otherwise be
        // signalled as a selection. The right entry is selected later, by LoadTabs.
        const QSignalBlocker blocker(f.ui().Categories);
        f.ui().Categories->clear();
        f.ui().Categories->addItems(f.categoryList().entries);
    }
    rebuildTree();
    f.flags().listsReady = true;
}

void Navigation::LoadTabs()
{
    TForm1 &f = m_form;
    NotebookPosition &pos = f.position();
    f.flags().listsReady = false;
    // The title needs only the category and the folder, so it can be set before the tab list is
    // loaded.
    updateTitle();
    QString error;
    if (!store::loadTabList(f.folders().working, pos.currentCategory, &f.tabList(), &error))
        f.reportError(error);
    const int count = int(f.tabList().entries.size());
    if (f.tabList().fromFile)
        f.cursorPositions().LoadLastTab();
    if (f.tabList().fromFile)
        pos.currentTab = pos.rememberedTab >= 0 && pos.rememberedTab < count ? pos.rememberedTab : 0;
    else
        pos.currentTab = 0;
    f.ui().tabRow->setTabs(f.tabList().entries);
    f.ui().tabRow->setCurrentIndex(pos.currentTab);
    selectComboEntry(pos.currentCategory);
    f.ui().tabRow->setFixedTabWidth(CategoryTabWidth());
    if (f.flags().treeSwitch)
        return;

    QTreeWidget *tree = f.ui().TreeView1;
    const QSignalBlocker blocker(tree);
    // This is null when the tree has no node for the category; the methods that use the kept node
    // check for that.
    m_categoryNode = tree->topLevelItem(pos.currentCategory);
    if (m_categoryNode) {
        tree->setCurrentItem(m_categoryNode);
        // takeChildren only detaches the nodes, so they must be deleted here. Other categories'
        // nodes keep the children they have.
        qDeleteAll(m_categoryNode->takeChildren());
        const QIcon icon = tree->style()->standardIcon(QStyle::SP_FileIcon);
        QList<QTreeWidgetItem *> children;
        children.reserve(count);
        for (const QString &name : std::as_const(f.tabList().entries))
            children << makeTabNode(name, icon);
        // Added in the order of the tab list, so that child(currentTab) finds the right node in
        // selectCurrentTabNode.
        m_categoryNode->addChildren(children);
        m_categoryNode->setExpanded(true);
    }
    f.flags().listsReady = true;
}

// The node has no parent yet: the caller owns it until it is added to a category's node.
QTreeWidgetItem *Navigation::makeTabNode(const QString &name, const QIcon &icon)
{
    auto *child = new QTreeWidgetItem(QStringList{name});
    child->setIcon(0, icon);
    child->setFlags(child->flags() | Qt::ItemIsEditable); // a tab is renamed by editing its label
    return child;
}

void Navigation::appendTabNode(const QString &name)
{
    // There is no current node after rebuildTree or forgetCategoryNode, until one is set again.
    if (!m_categoryNode)
        return;
    QTreeWidget *tree = m_form.ui().TreeView1;
    const QSignalBlocker blocker(tree);
    m_categoryNode->addChild(makeTabNode(name, tree->style()->standardIcon(QStyle::SP_FileIcon)));
}

void Navigation::updateTitle()
{
    QString title = u"Quillmark  ["_s + currentCategoryEntry() + u"]  "_s;
    if (m_form.held().ShowPathInCaption)
        title += m_form.folders().working;
    m_form.setWindowTitle(title);
}

void Navigation::selectCurrentTabNode()
{
    if (!m_categoryNode)
        return;
    QTreeWidget *tree = m_form.ui().TreeView1;
    const QSignalBlocker blocker(tree);
    // child() gives null for a number out of range, and the selection then stays as it was.
    if (QTreeWidgetItem *node = m_categoryNode->child(m_form.position().currentTab))
        tree->setCurrentItem(node);
}

bool Navigation::moveToCategory(int category)
{
    // Leaves the shown note for another category; false when the note could not be saved.
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote()) {
        // The drop-down list may already show the category the user picked, so it is set back to
        // the one still open.
        selectComboEntry(f.position().currentCategory);
        return false;
    }
    f.position().currentCategory = category;
    // Reset before LoadTabs, so that the tab number remembered for the old category does not carry
    // over to the new one.
    f.position().rememberedTab = 0;
    // Until this has run, currentTab still belongs to the old category, so the note can be shown
    // only afterwards.
    LoadTabs();
    f.lifecycle().ShowCurrentNote();
    return true;
}

bool Navigation::moveToTab(int tab)
{
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote()) {
        // The tab row may already have moved to the clicked tab; it goes back to the tab whose
        // note is still shown.
        f.ui().tabRow->setCurrentIndex(f.position().currentTab);
        return false;
    }
    f.position().currentTab = tab;
    f.lifecycle().ShowCurrentNote();
    return true;
}

void Navigation::CategoriesChange(int selected)
{
    TForm1 &f = m_form;
    // A combo box without a selection reports -1, which is no category to move to.
    if (selected == f.position().currentCategory || selected < 0)
        return;
    // Saved here, ahead of the save in moveToCategory, so that a refused move ends before
    // SaveLastTab is reached.
    if (!f.lifecycle().SaveCurrentNote()) {
        selectComboEntry(f.position().currentCategory);
        return;
    }
    // Has to run while the position still names the category and tab being left; moveToCategory
    // replaces both.
    f.cursorPositions().SaveLastTab();
    moveToCategory(selected);
}

void Navigation::TabControl1Change(int selected)
{
    if (selected < 0)
        return;
    moveToTab(selected);
}

void Navigation::TreeView1Change(QTreeWidgetItem *node)
{
    TForm1 &f = m_form;
    if (!f.flags().listsReady || !node)
        return;
    QTreeWidget *tree = f.ui().TreeView1;
    // The tree has two levels: a node with a parent is a tab, one without is a category.
    if (QTreeWidgetItem *parent = node->parent()) {
        const int category = tree->indexOfTopLevelItem(parent);
        const int tab = parent->indexOfChild(node);
        if (category != f.position().currentCategory) {
            // Load the other category's tabs without showing its remembered note, then show the
            // clicked one.
            f.flags().treeSwitch = true;
            // Set by hand, because LoadTabs returns before it looks up the node while treeSwitch
            // is on.
            m_categoryNode = parent;
            const bool moved = moveToCategory(category);
            f.flags().treeSwitch = false;
            if (!moved) {
                // The move was refused, so the old category's node becomes current again and the
                // selection leaves the clicked tab.
                m_categoryNode = tree->topLevelItem(f.position().currentCategory);
                selectCurrentTabNode();
                return;
            }
        }
        f.ui().tabRow->setCurrentIndex(tab);
        moveToTab(tab);
        return;
    }
    const int category = tree->indexOfTopLevelItem(node);
    if (category == f.position().currentCategory)
        m_categoryNode = node;
    else
        moveToCategory(category);
    // A click selects the clicked row after this handler has run: the tab's node is selected
    // once the click has been handled.
    selectCurrentTabNode();
    // The queued call reads currentTab when it runs, not now, and Qt drops it if this object has
    // been destroyed by then.
    QMetaObject::invokeMethod(this, &Navigation::selectCurrentTabNode, Qt::QueuedConnection);
}

void Navigation::NextTab1Click()
{
    const int next = m_form.position().currentTab + 1;
    // Moving stops at the last tab without wrapping round: with 3 tabs, tab 2 would lead to 3, and
    // nothing happens.
    if (next < m_form.tabList().entries.size())
        moveToTab(next);
}

void Navigation::PrevTab1Click()
{
    const int previous = m_form.position().currentTab - 1;
    if (previous >= 0)
        moveToTab(previous);
}

void Navigation::NextCategory1Click()
{
    const int next = m_form.position().currentCategory + 1;
    if (next < m_form.categoryList().entries.size())
        moveToCategory(next);
}

void Navigation::DownCategory1Click()
{
    const int previous = m_form.position().currentCategory - 1;
    if (previous >= 0)
        moveToCategory(previous);
}

void Navigation::TabControl1MouseDown(QPoint posInRow)
{
    // The menu opens just right of the pointer.
    m_form.ui().PopupMenu1->popup(m_form.ui().tabRow->mapToGlobal(posInRow) + QPoint(10, 0));
}

int Navigation::CategoryTabWidth() const
{
    return store::tabWidthOfEntry(currentCategoryEntry());
}

void Navigation::SetCategoryTabWidth(int width)
{
    TForm1 &f = m_form;
    const int c = f.position().currentCategory;
    store::ListFile &list = f.categoryList();
    if (c < 0 || c >= list.entries.size())
        return;
    // The whole list is written out, so the entry must change in memory first. The old text is
    // kept to put back if writing fails, leaving memory and widgets as they were.
    const QString before = list.entries[c];
    list.entries[c] = store::entryWithTabWidth(before, width);
    QString error;
    if (!store::writeListFile(f.folders().working + store::CategoryListFile, list, &error)) {
        list.entries[c] = before;
        f.reportError(error);
        return;
    }
    list.fromFile = true;
    {
        const QSignalBlocker blocker(f.ui().Categories);
        f.ui().Categories->setItemText(c, list.entries[c]);
        f.ui().Categories->setCurrentIndex(c);
    }
    f.ui().tabRow->setFixedTabWidth(width > 0 ? width : 0);
}

void Navigation::TabsSizeInThisCategory1Click()
{
    TForm1 &f = m_form;
    const std::optional<QString> answer = f.prompts().inputBox(
        f.texts().text(u"SizeOfTabs"_s), f.texts().text(u"SizeMes"_s), QString::number(CategoryTabWidth()));
    if (!answer)
        return;
    bool ok = false;
    int width = answer->trimmed().toInt(&ok);
    // Text that is not a whole number counts as 0. So " 80 " sets 80 and "abc" sets 0, while 250
    // or -5 changes nothing.
    if (!ok)
        width = 0;
    if (width >= 0 && width <= 200)
        SetCategoryTabWidth(width);
}

void Navigation::LockTabsPosition1Click()
{
    ApplyTabLock();
}

void Navigation::UpdateMoveCommands()
{
    TForm1 &f = m_form;
    // With the tabs locked, ApplyTabLock has switched the move commands off, and a change of tab
    // must not switch them on again.
    if (f.actions().LockTabsPosition1->isChecked())
        return;
    const int tab = f.position().currentTab;
    // With 3 tabs, tab 0 can only move right, tab 2 only left, and tab 1 both ways.
    f.setCommandEnabled(f.actions().MoveLeft2, tab > 0);
    f.setCommandEnabled(f.actions().MoveRight2, tab < f.tabList().entries.size() - 1);
}

void Navigation::ApplyTabLock()
{
    TForm1 &f = m_form;
    Actions &a = f.actions();
    const bool locked = a.LockTabsPosition1->isChecked();
    const int tab = f.position().currentTab;
    f.setCommandEnabled(a.MoveLeft2, !locked && tab > 0);
    // With an empty tab list and tab 0 the test is 0 < -1, so the command stays off.
    f.setCommandEnabled(a.MoveRight2, !locked && tab < f.tabList().entries.size() - 1);
    // These depend on the lock alone, not on the current tab, so UpdateMoveCommands has no need to
    // touch them.
    for (QAction *command : {a.AddNewTab2, a.RenameTab2, a.DeleteTab2})
        f.setCommandEnabled(command, !locked);
}
