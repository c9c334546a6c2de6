#include "note/tabediting.h"

#include "dialogs/FormCat.h"
#include "note/cursorpositions.h"
#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "note/prompts.h"
#include "note/tabrow.h"
#include "note/tform1.h"
#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

TabEditing::TabEditing(TForm1 &form)
    : m_form(form)
{}

bool TabEditing::writeTabList()
{
    QString error;
    const QString path = m_form.folders().working + store::TabListFileName(m_form.position().currentCategory);
    if (!store::writeListFile(path, m_form.tabList(), &error)) {
        m_form.reportError(error);
        return false;
    }
    m_form.tabList().fromFile = true;
    return true;
}

bool TabEditing::readyToRenumber(store::PositionFile &positions)
{
    QString error;
    if (!store::checkNotebookWritable(m_form.folders().working, positions, &error)) {
        m_form.reportError(error);
        return false;
    }
    return true;
}

bool TabEditing::savePositions(store::PositionFile &)
{
    return m_form.cursorPositions().save();
}

bool TabEditing::AskTabName()
{
    if (defaultName.isEmpty())
        defaultName = u"tab"_s + QString::number(m_form.tabList().entries.size() + 1);
    const std::optional<QString> answer = m_form.prompts().inputBox(m_form.texts().text(u"AddNewTab"_s),
                                                                    m_form.texts().text(u"NameOfTab"_s), defaultName);
    if (!answer)
        return false;
    defaultName = *answer;
    return true;
}

void TabEditing::AppendTab(const QString &name)
{
    TForm1 &f = m_form;
    // The shown note is saved under its own number before the new tab becomes current.
    if (!f.lifecycle().SaveCurrentNote())
        return;
    f.tabList().entries << name;
    if (!writeTabList()) {
        f.tabList().entries.removeLast();
        return;
    }
    f.ui().tabRow->addTab(name);
    f.position().currentTab = int(f.tabList().entries.size()) - 1;
    f.navigation().appendTabNode(name);
    f.lifecycle().ShowCurrentNote();
}

void TabEditing::AddNewTabClick()
{
    if (!m_form.lifecycle().SaveCurrentNote())
        return;
    defaultName.clear();
    if (AskTabName())
        AppendTab(defaultName);
}

void TabEditing::setCurrentTabName(const QString &name)
{
    TForm1 &f = m_form;
    const int tab = f.position().currentTab;
    if (tab < 0 || tab >= f.tabList().entries.size())
        return;
    const QString before = f.tabList().entries[tab];
    f.tabList().entries[tab] = name;
    if (!writeTabList()) {
        f.tabList().entries[tab] = before;
        return;
    }
    f.ui().tabRow->setTabText(tab, name);
    if (QTreeWidgetItem *categoryNode = f.navigation().currentCategoryNode())
        if (QTreeWidgetItem *node = categoryNode->child(tab)) {
            const QSignalBlocker blocker(f.ui().TreeView1);
            node->setText(0, name);
        }
}

void TabEditing::RenameTheCurrentTabClick()
{
    const std::optional<QString> answer = m_form.prompts().inputBox(
        m_form.texts().text(u"RenTab"_s), m_form.texts().text(u"NewName"_s), m_form.navigation().currentTabName());
    if (answer)
        setCurrentTabName(*answer);
}

void TabEditing::TreeView1Edited(QTreeWidgetItem *node, int)
{
    // Only tab labels can be edited; a finished edit renames the tab the node stands for.
    TForm1 &f = m_form;
    QTreeWidgetItem *categoryNode = f.navigation().currentCategoryNode();
    if (!node || node->parent() != categoryNode || !categoryNode)
        return;
    const int tab = categoryNode->indexOfChild(node);
    if (tab != f.position().currentTab || node->text(0) == f.navigation().currentTabName())
        return;
    setCurrentTabName(node->text(0));
}

void TabEditing::DeleteTheCurrentTabClick()
{
    const lang::LanguageTexts &t = m_form.texts();
    const QString question = t.text(u"DelTab"_s) + u" <"_s + m_form.navigation().currentTabName() + u">"_s + u"\n"_s +
                             u" "_s + t.text(u"DelMes"_s);
    if (m_form.prompts().askYesCancel(question))
        DeleteCurrentTab();
}

bool TabEditing::DeleteCurrentTab()
{
    TForm1 &f = m_form;
    if (f.tabList().entries.size() == 1) {
        // A category keeps at least one tab: this one stays, empty, under a name the user gives.
        f.ui().memo1->setNoteText({});
        const std::optional<QString> answer =
            f.prompts().inputBox(u"Enter the name of the first Tab "_s,
                                 u"(You must have at least one Tab in every category)"_s, f.tabList().entries[0]);
        if (answer)
            setCurrentTabName(*answer);
        return true;
    }
    f.flags().listsReady = false;
    const bool removed = RemoveCurrentTab();
    f.flags().listsReady = true;
    if (!removed)
        return false;
    writeTabList();
    NotebookPosition &pos = f.position();
    if (pos.currentTab >= f.tabList().entries.size())
        pos.currentTab = int(f.tabList().entries.size()) - 1;
    f.lifecycle().ShowCurrentNote();
    return true;
}

bool TabEditing::RemoveCurrentTab()
{
    TForm1 &f = m_form;
    const int c = f.position().currentCategory;
    const int d = f.position().currentTab;
    const int n = int(f.tabList().entries.size());
    store::PositionFile &positions = f.cursorPositions().file();
    if (!readyToRenumber(positions))
        return false;
    QString error;
    const bool moved = store::removeTabFiles(f.folders().working, c, d, n, positions, &error);
    savePositions(positions);
    if (!moved)
        f.reportError(error);
    // Even a half-done renumbering has removed the tab's note: the lists must follow.
    f.tabList().entries.removeAt(d);
    f.ui().tabRow->removeTab(d);
    if (QTreeWidgetItem *categoryNode = f.navigation().currentCategoryNode()) {
        const QSignalBlocker blocker(f.ui().TreeView1);
        delete categoryNode->takeChild(d);
    }
    f.navigation().UpdateMoveCommands();
    return true;
}

void TabEditing::SwapTabs(int a, int b)
{
    TForm1 &f = m_form;
    QStringList &tabs = f.tabList().entries;
    const int c = f.position().currentCategory;
    if (a < 0 || b < 0 || a >= tabs.size() || b >= tabs.size())
        return;
    store::PositionFile &positions = f.cursorPositions().file();
    if (!readyToRenumber(positions))
        return;
    QString error;
    if (!store::swapTabFiles(f.folders().working, c, a, b, positions, &error)) {
        f.reportError(error);
        savePositions(positions);
        return;
    }
    tabs.swapItemsAt(a, b);
    f.ui().tabRow->setTabText(a, tabs[a]);
    f.ui().tabRow->setTabText(b, tabs[b]);
    f.ui().tabRow->setCurrentIndex(b);
    f.position().currentTab = b;
    writeTabList();
    if (QTreeWidgetItem *categoryNode = f.navigation().currentCategoryNode()) {
        const QSignalBlocker blocker(f.ui().TreeView1);
        if (QTreeWidgetItem *node = categoryNode->child(a))
            node->setText(0, tabs[a]);
        if (QTreeWidgetItem *node = categoryNode->child(b)) {
            node->setText(0, tabs[b]);
            f.ui().TreeView1->setCurrentItem(node);
        }
    }
    f.navigation().UpdateMoveCommands();
    savePositions(positions);
}

void TabEditing::Moveleft1Click()
{
    const int tab = m_form.position().currentTab;
    if (tab <= 0)
        return;
    m_form.flags().listsReady = false;
    SwapTabs(tab, tab - 1);
    m_form.flags().listsReady = true;
}

void TabEditing::Moveright1Click()
{
    const int tab = m_form.position().currentTab;
    if (tab + 1 >= m_form.tabList().entries.size())
        return;
    m_form.flags().listsReady = false;
    SwapTabs(tab, tab + 1);
    m_form.flags().listsReady = true;
}

void TabEditing::DuplicateNote1Click()
{
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote())
        return;
    const QString source =
        f.folders().working + store::NoteFileName(f.position().currentCategory, f.position().currentTab);
    defaultName = f.navigation().currentTabName();
    if (!AskTabName())
        return;
    AppendTab(defaultName);
    const QString copy =
        f.folders().working + store::NoteFileName(f.position().currentCategory, f.position().currentTab);
    QString error;
    if (QFileInfo::exists(source) && !store::copyReplacing(source, copy, &error))
        f.reportError(error);
    f.lifecycle().ShowCurrentNote();
}

void TabEditing::MoveToCategorie1Click()
{
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote())
        return;
    TFormCategories &dialog = f.moveToCategoryDialog();
    dialog.setWindowTitle(f.texts().text(u"MoveToCategory"_s));
    dialog.setCategories(f.categoryList().entries);
    if (f.prompts().execDialog(dialog) == QDialog::Accepted && dialog.chosenRow() >= 0)
        MoveTabToCategory(dialog.chosenRow());
}

void TabEditing::MoveTabToCategory(int target)
{
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote())
        return;
    const QString folder = f.folders().working;
    store::PositionFile &positions = f.cursorPositions().file();
    if (!readyToRenumber(positions))
        return;
    QString error;
    const int fromCategory = f.position().currentCategory;
    const int fromTab = f.position().currentTab;
    if (!store::setNoteAside(folder, fromCategory, fromTab, &error)) {
        f.reportError(error);
        return;
    }
    const QString name = f.navigation().currentTabName();
    if (!DeleteCurrentTab()) {
        // Nothing was renumbered: the note goes back where it was.
        store::takeNoteBack(folder, fromCategory, fromTab, &error);
        return;
    }
    if (target != f.position().currentCategory) {
        {
            const QSignalBlocker blocker(f.ui().Categories);
            f.ui().Categories->setCurrentIndex(target);
        }
        f.navigation().CategoriesChange(target);
    }
    if (target != f.position().currentCategory) {
        // The note could not be left; keep the moved note as a new last tab here rather than lose it.
        target = f.position().currentCategory;
    }
    f.tabList().entries << name;
    writeTabList();
    f.ui().tabRow->addTab(name);
    f.position().currentTab = int(f.tabList().entries.size()) - 1;
    if (!store::takeNoteBack(folder, f.position().currentCategory, f.position().currentTab, &error))
        f.reportError(error);
    f.navigation().appendTabNode(name);
    f.lifecycle().ShowCurrentNote();
}
