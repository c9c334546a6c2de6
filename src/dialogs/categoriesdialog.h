// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

class Prompts;
class QListWidget;
class QPushButton;

namespace lang {
class LanguageTexts;
}

// The Edit dialog of the categories. It works on a copy of the category list: additions and
// renames take effect on Close, a deletion renumbers the notebook's files at once. Close is the
// only way out (Esc closes the same way), so what was deleted is always applied.
class TEditForm : public QDialog
{
    Q_OBJECT
public:
    TEditForm(Prompts &prompts, const lang::LanguageTexts &texts, QWidget *parent = nullptr);

    // Called for a confirmed deletion of row `row` of `rows`, before the row leaves the list.
    std::function<void(int row, int rows)> deleteCategory;
    // Called on Close with the edited list and the selected row (-1 for none).
    std::function<void(const QStringList &edited, int selectedRow)> applyEdits;

    // Fills the list and selects the current category's row.
    void prepare(const QStringList &entries, int current);

    void addCategory();
    void renameCategory();
    void deleteChosenCategory();
    void applyAndClose();

    QListWidget *ListBox1 = nullptr;
    QPushButton *AddTabName = nullptr;
    QPushButton *DeleteTabName = nullptr;
    QPushButton *EditTabName = nullptr;
    QPushButton *CloseChanges = nullptr;

    void reject() override;

private:
    int selectedRow() const;

    Prompts &m_prompts;
    const lang::LanguageTexts &m_texts;
};
