// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/movetocategorydialog.h"

#include "core/prompts.h"
#include "settings/languagetexts.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The later texts given to retranslate() do not replace `m_texts`: the message in
// acceptChosenCategory() is read from the object given here, which must outlive the dialog, as
// must `prompts`.
TFormCategories::TFormCategories(Prompts &prompts, const lang::LanguageTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_texts(texts)
{
    setObjectName(u"FormCategories"_s);
    auto *layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    layout->addWidget(ListBox1);
    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton(this);
    OKButton->setObjectName(u"OK"_s);
    // Enter in the dialog presses OK.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(u"Cancel"_s);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TFormCategories::acceptChosenCategory);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as OK, with the same check for a chosen row.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFormCategories::acceptChosenCategory);
    retranslate(texts);
}

void TFormCategories::retranslate(const lang::LanguageTexts &texts)
{
    setWindowTitle(texts.text(lang::Dialog::MoveToCategory));
    ListBox1->setAccessibleName(windowTitle());
    OKButton->setText(texts.text(lang::Message::OK));
    CancelButton->setText(texts.text(lang::Message::Cancel));
}

void TFormCategories::setCategories(const QStringList &entries)
{
    ListBox1->clear();
    ListBox1->addItems(entries);
    // No row is chosen in advance, so an OK pressed at once brings the message and not a move to
    // the first category.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
}

int TFormCategories::chosenRow() const
{
    // Gives a position in the list passed to setCategories(), or -1 when nothing is selected.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TFormCategories::acceptChosenCategory()
{
    // Without a choice the dialog stays open after the message. Both OK and a double click pass
    // here, so after either has closed the dialog chosenRow() is 0 or more.
    if (chosenRow() < 0) {
        m_prompts.information(m_texts.text(lang::Dialog::SelCatFirstMes));
        return;
    }
    accept();
}
