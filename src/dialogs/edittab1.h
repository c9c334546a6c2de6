#pragma once

#include <QDialog>

class TForm1;
class QListWidget;
class QPushButton;

// The Edit dialog of the categories. It works on a copy of the category list: additions and
// renames take effect on Close, a deletion renumbers the notebook's files at once. Close is the
// only way out (Esc closes the same way), so what was deleted is always applied. Uses the lists,
// the tree and the prompts of TForm1.
class TEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEditForm(TForm1 &form, QWidget *parent = nullptr);

    // Fills the list from the category list and selects the current category's row.
    void prepare();

    void AddTabNameClick();
    void EditTabNameClick();
    void DeleteTabNameClick();
    void CloseChangesClick();
    void DeleteCategory(int d);
    void ApplyCategoryEdits();

    QListWidget *ListBox1 = nullptr;
    QPushButton *AddTabName = nullptr;
    QPushButton *DeleteTabName = nullptr;
    QPushButton *EditTabName = nullptr;
    QPushButton *CloseChanges = nullptr;

    void reject() override;

private:
    int selectedRow() const;

    TForm1 &m_form;
};
