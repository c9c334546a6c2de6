// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/finddialog.h"

#include "settings/languagetexts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Captions stay empty while the widgets are built; retranslate at the end fills them in and needs
// all of them to exist.
FindDialog::FindDialog(const lang::LanguageTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(u"FindDialog1"_s);
    // Without modality the main window stays usable while the dialog is open.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_label = new QLabel(this);
    m_label->setObjectName(u"FindLabel"_s);
    TextEdit = new QLineEdit(this);
    TextEdit->setObjectName(u"FindText"_s);
    // The label's shortcut key, if its text has one, moves the focus to the field.
    m_label->setBuddy(TextEdit);
    row->addWidget(m_label);
    row->addWidget(TextEdit, 1);
    layout->addLayout(row);
    MatchCase = new QCheckBox(this);
    MatchCase->setObjectName(u"MatchCase"_s);
    WholeWord = new QCheckBox(this);
    WholeWord->setObjectName(u"WholeWord"_s);
    RegularExpression = new QCheckBox(this);
    RegularExpression->setObjectName(u"RegularExpression"_s);
    layout->addWidget(WholeWord);
    layout->addWidget(MatchCase);
    layout->addWidget(RegularExpression);
    PatternError = new QLabel(this);
    PatternError->setObjectName(u"PatternError"_s);
    PatternError->setWordWrap(true);
    PatternError->hide();
    layout->addWidget(PatternError);
    auto *buttons = new QDialogButtonBox(this);
    // The accept role only places the button. The box's accepted signal is not connected, so a
    // click cannot close the dialog before the pattern is checked.
    FindButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    FindButton->setObjectName(u"FindButton"_s);
    FindButton->setDefault(true);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(u"CancelButton"_s);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Checking on each change shows or clears the fault while the user types.
    connect(TextEdit, &QLineEdit::textChanged, this, &FindDialog::checkPattern);
    connect(RegularExpression, &QCheckBox::toggled, this, &FindDialog::checkPattern);
    connect(MatchCase, &QCheckBox::toggled, this, &FindDialog::checkPattern);
    connect(FindButton, &QPushButton::clicked, this, [this] {
        if (!checkPattern())
            return; // the dialog stays open with the fault shown
        // Hiding comes first, so a receiver of find() that shows the dialog again is not undone.
        // The receiver can still read options() from the hidden dialog.
        hide();
        emit find();
    });
    retranslate(texts);
}

void FindDialog::retranslate(const lang::LanguageTexts &texts)
{
    setWindowTitle(texts.text(lang::Message::FindCaption));
    m_label->setText(texts.text(lang::Message::FindWhat));
    MatchCase->setText(texts.text(lang::Message::MatchCase));
    WholeWord->setText(texts.text(lang::Message::MatchWholeWord));
    RegularExpression->setText(texts.text(lang::Message::MatchRegularExpression));
    FindButton->setText(texts.text(lang::Message::FindNext));
    CancelButton->setText(texts.text(lang::Message::Cancel));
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
bool FindDialog::regularExpression() const
{
    return RegularExpression->isChecked();
}

// The values are matched by position. Three of them are bool, so swapping two would compile and
// silently change the search.
search::Options FindDialog::options() const
{
    return {findText(), matchCase(), wholeWord(), regularExpression()};
}

// Builds a matcher only to test the input. With regular expressions on, "(a" is invalid: the
// matcher's error is put into the message and the result is false. Empty text passes whatever the
// matcher says, so an untouched dialog shows no fault and find() can be emitted with nothing to
// look for.
bool FindDialog::checkPattern()
{
    const search::Matcher matcher(options());
    if (matcher.isValid() || findText().isEmpty()) {
        PatternError->clear();
        PatternError->hide();
        return true;
    }
    PatternError->setText(m_texts.text(lang::Message::BadRegularExpression).arg(matcher.error()));
    PatternError->show();
    return false;
}
