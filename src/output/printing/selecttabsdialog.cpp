// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/printing/selecttabsdialog.h"

#include "core/prompts.h"
#include "settings/languagetexts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Lets the user edit the header of a print and pick tabs by row. The constructor builds the
// widgets and connects the buttons; fill then supplies the header and the rows before the dialog
// is shown. The choice lives in the widgets alone, so header and chosenTabs can still be read
// after the dialog closes, as long as the object exists.
TSelectTabsForPrint::TSelectTabsForPrint(const lang::LanguageTexts &texts, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
    , m_prompts(prompts)
{
    setObjectName(u"SelectTabsForPrint"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(texts.text(lang::Dialog::PrTabs));

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(texts.text(lang::Dialog::HeaderText), this);
    Label1->setObjectName(u"Label1"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(texts.text(lang::Dialog::SelTabsForPr), this);
    Label2->setObjectName(u"Label2"_s);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    // Button3 depends on this mode too: selectAll does nothing in a single-selection list.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label2->setBuddy(ListBox1);
    // A list says its name itself: the label's link to it is not read as one.
    ListBox1->setAccessibleName(Label2->text());
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addWidget(ListBox1, 1);

    auto *selection = new QHBoxLayout;
    Button3 = new QPushButton(texts.text(lang::Dialog::SelectAll), this);
    Button3->setObjectName(u"Button3"_s);
    Button4 = new QPushButton(texts.text(lang::Dialog::DeselectAll), this);
    Button4->setObjectName(u"Button4"_s);
    selection->addWidget(Button3);
    selection->addWidget(Button4);
    selection->addStretch();
    layout->addLayout(selection);

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(texts.text(lang::Message::OK), this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    Button2 = new QPushButton(texts.text(lang::Message::Cancel), this);
    Button2->setObjectName(u"Button2"_s);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // Connected to the check rather than to accept, so OK cannot close the dialog without a chosen
    // tab.
    connect(Button1, &QPushButton::clicked, this, &TSelectTabsForPrint::acceptChosenTabs);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, ListBox1, &QListWidget::selectAll);
    connect(Button4, &QPushButton::clicked, ListBox1, &QListWidget::clearSelection);
}

void TSelectTabsForPrint::fill(const QString &header, const QStringList &tabNames)
{
    Edit1->setText(header);
    ListBox1->clear();
    ListBox1->addItems(tabNames);
    // The current row and the selection are separate states of the list. The selection is cleared
    // last, since a change of current row can alter it.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
}

QString TSelectTabsForPrint::header() const
{
    // May be empty: printTabsLines then leaves out the header line, and printTabs names the print
    // with the PrTabs text.
    return Edit1->text();
}

QList<int> TSelectTabsForPrint::chosenTabs() const
{
    QList<int> rows;
    for (const QListWidgetItem *item : ListBox1->selectedItems())
        rows << ListBox1->row(item);
    // selectedItems promises no row order; rows clicked as 4, 1, 3 come back as 1, 3, 4. Each row
    // serves printTabs as tab number and as index into the names, so the list must keep the order
    // given to fill.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSelectTabsForPrint::acceptChosenTabs()
{
    if (chosenTabs().isEmpty()) {
        m_prompts.information(m_texts.text(lang::Dialog::PrErrorMes));
        return;
    }
    accept();
}
