#pragma once

#include <QObject>
#include <QString>

class TForm1;
class QTreeWidgetItem;

namespace store {
class PositionFile;
}

// The commands that add, rename, delete, duplicate and reorder the tabs of the current category
// and move a tab to another category. The renumbering of files is store logic; this class keeps
// the tab row, the tree, the tab list file and the current tab in step with it. Owns the default
// tab name; uses the lists, the prompts and the note lifecycle of TForm1.
class TabEditing : public QObject
{
    Q_OBJECT
public:
    explicit TabEditing(TForm1 &form);

    // The name proposed by the next AskTabName; empty means "tab" + (number of tabs + 1).
    QString defaultName;

    bool AskTabName();
    void AppendTab(const QString &name);
    void AddNewTabClick();
    void RenameTheCurrentTabClick();
    void DeleteTheCurrentTabClick();
    void DuplicateNote1Click();
    void Moveleft1Click();
    void Moveright1Click();
    void MoveToCategorie1Click();
    void TreeView1Edited(QTreeWidgetItem *node, int column);

    // Renames the current tab in the tab row, the tree and its tab list file.
    void setCurrentTabName(const QString &name);

    bool DeleteCurrentTab();
    bool RemoveCurrentTab();
    void SwapTabs(int a, int b);
    void MoveTabToCategory(int target);

private:
    bool writeTabList();
    // Checks before files are renumbered; false (and reported) when the notebook cannot be written.
    bool readyToRenumber(store::PositionFile &positions);
    bool savePositions(store::PositionFile &positions);

    TForm1 &m_form;
};
