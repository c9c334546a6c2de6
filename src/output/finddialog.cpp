#include "output/finddialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FindDialog1"_s);
    setWindowTitle(u"Find"_s);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(u"Fi&nd what:"_s, this);
    TextEdit = new QLineEdit(this);
    TextEdit->setObjectName(u"FindText"_s);
    label->setBuddy(TextEdit);
    row->addWidget(label);
    row->addWidget(TextEdit, 1);
    layout->addLayout(row);
    MatchCase = new QCheckBox(u"Match &case"_s, this);
    MatchCase->setObjectName(u"MatchCase"_s);
    WholeWord = new QCheckBox(u"Match &whole word only"_s, this);
    WholeWord->setObjectName(u"WholeWord"_s);
    layout->addWidget(WholeWord);
    layout->addWidget(MatchCase);
    auto *buttons = new QDialogButtonBox(this);
    FindButton = buttons->addButton(u"&Find Next"_s, QDialogButtonBox::AcceptRole);
    FindButton->setObjectName(u"FindButton"_s);
    FindButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FindButton, &QPushButton::clicked, this, [this] {
        hide();
        emit find();
    });
}

QString FindDialog::findText() const
{
    return TextEdit->text();
}
bool FindDialog::matchCase() const
{
    return MatchCase->isChecked();
}
bool FindDialog::wholeWord() const
{
    return WholeWord->isChecked();
}
