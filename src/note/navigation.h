#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>

class TForm1;
class QTreeWidgetItem;

// Moves through the notebook: loads the category list and the current category's tab list and
// keeps the drop-down list, the tab row and the tree in step. Owns the tree's current category
// node; uses the lists, the position numbers and the note lifecycle of TForm1.
class Navigation : public QObject
{
    Q_OBJECT
public:
    explicit Navigation(TForm1 &form);

    void LoadCategories();
    void LoadTabs();
    void CategoriesChange(int selected);
    void TabControl1Change(int selected);
    void TreeView1Change(QTreeWidgetItem *node);
    void NextTab1Click();
    void PrevTab1Click();
    void NextCategory1Click();
    void DownCategory1Click();
    void TabControl1MouseDown(QPoint posInRow);
    int CategoryTabWidth() const;
    void SetCategoryTabWidth(int width);
    void TabsSizeInThisCategory1Click();
    void LockTabsPosition1Click();
    void UpdateMoveCommands();
    void ApplyTabLock();

    // The tree selects the current tab's node under the current category's node.
    void selectCurrentTabNode();
    void updateTitle();
    QString currentTabName() const;
    QString currentCategoryEntry() const;
    QTreeWidgetItem *currentCategoryNode() const { return m_categoryNode; }

    // The tree gets one top-level node per category entry; no category node is current.
    void rebuildTree();
    void forgetCategoryNode() { m_categoryNode = nullptr; }
    // Adds a tab's node at the end of the current category's node (without selecting it).
    void appendTabNode(const QString &name);
    static QTreeWidgetItem *makeTabNode(const QString &name, const QIcon &icon);

private:
    void selectComboEntry(int index);
    bool moveToCategory(int category);
    bool moveToTab(int tab);

    TForm1 &m_form;
    QTreeWidgetItem *m_categoryNode = nullptr;
};
