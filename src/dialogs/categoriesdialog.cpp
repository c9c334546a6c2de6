// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/categoriesdialog.h"

#include "core/prompts.h"
#include "settings/languagetexts.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

// `prompts` and `texts` are kept as references and must outlive the dialog. The buttons have no
// captions yet: prepare() sets them, so it has to run before the dialog is shown.
TEditForm::TEditForm(Prompts &prompts, const lang::LanguageTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_texts(texts)
{
    setObjectName(u"EditForm"_s);
    // CustomizeWindowHint with only the title hint asks for a caption without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    layout->addWidget(ListBox1, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [&](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter in the list would otherwise press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddTabName = button("AddTabName");
    DeleteTabName = button("DeleteTabName");
    EditTabName = button("EditTabName");
    buttons->addStretch();
    CloseChanges = button("CloseChanges");
    layout->addLayout(buttons);
    connect(AddTabName, &QPushButton::clicked, this, &TEditForm::addCategory);
    connect(DeleteTabName, &QPushButton::clicked, this, &TEditForm::deleteChosenCategory);
    connect(EditTabName, &QPushButton::clicked, this, &TEditForm::renameCategory);
    connect(CloseChanges, &QPushButton::clicked, this, &TEditForm::applyAndClose);
}

void TEditForm::prepare(const QStringList &entries, int current)
{
    // The dialog is captioned as the category box it edits.
    setWindowTitle(m_texts.text(lang::Hint::Categories));
    ListBox1->setAccessibleName(windowTitle());
    AddTabName->setText(m_texts.text(lang::Button::AddCat));
    DeleteTabName->setText(m_texts.text(lang::Button::DeleteCat));
    EditTabName->setText(m_texts.text(lang::Button::RenameCat));
    CloseChanges->setText(m_texts.text(lang::Button::CloseButton));
    ListBox1->clear();
    ListBox1->addItems(entries);
    // Selects the row as well as making it current. A `current` of -1 or past the end leaves no
    // row selected, and selectedRow() then gives -1.
    ListBox1->setCurrentRow(current);
}

int TEditForm::selectedRow() const
{
    // Goes by the selection and not by the current row, because a list can have a current row that
    // is not selected.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TEditForm::addCategory()
{
    const std::optional<QString> name =
        m_prompts.inputBox(m_texts.text(lang::Dialog::NewCat), m_texts.text(lang::Dialog::NewNameCatMes), QString());
    // No value means the input gave no name, and the list stays as it was. A new row goes to the
    // end, so the numbers of the rows before it hold.
    if (name)
        ListBox1->addItem(*name);
}

void TEditForm::renameCategory()
{
    const int row = selectedRow();
    if (row < 0) {
        m_prompts.information(m_texts.text(lang::Dialog::SelCatFirstMes));
        return;
    }
    const std::optional<QString> name =
        m_prompts.inputBox(m_texts.text(lang::Dialog::RenameCatMes), m_texts.text(lang::Dialog::NewNameCatMes),
                           ListBox1->item(row)->text());
    // Only the text changes; the row keeps its number, by which the category is known to the
    // callbacks.
    if (name)
        ListBox1->item(row)->setText(*name);
}

void TEditForm::deleteChosenCategory()
{
    const int row = selectedRow();
    if (row < 0) {
        m_prompts.information(m_texts.text(lang::Dialog::SelCatFirstMes));
        return;
    }
    const QString question = m_texts.text(lang::Dialog::DelCatMes) + u" "_s + ListBox1->item(row)->text() + u"\n"_s +
                             m_texts.text(lang::Dialog::DelCatMes2);
    if (!m_prompts.askYesCancel(question))
        return;
    // The count is taken while the row is still there: deleting the second of four rows passes (1,
    // 4). The test is needed because calling an empty std::function throws.
    if (deleteCategory)
        deleteCategory(row, ListBox1->count());
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete ListBox1->takeItem(row);
    // Taking a row out can move the selection to a neighbour. Clearing it means a second press of
    // Delete asks for a choice first, and Close reports -1 unless another row is picked.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
}

void TEditForm::applyAndClose()
{
    QStringList edited;
    for (int row = 0; row < ListBox1->count(); ++row)
        edited << ListBox1->item(row)->text();
    // Runs before the dialog is hidden, with the rows and the selection as the user left them.
    if (applyEdits)
        applyEdits(edited, selectedRow());
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

// Does not call QDialog::reject(), so the result is Accepted on this way out as well.
// applyAndClose() ends in done(), which does not come back here.
void TEditForm::reject()
{
    applyAndClose();
}
