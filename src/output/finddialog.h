// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "output/notesearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QLabel;
class QPushButton;

namespace lang {
class LanguageTexts;
}

// The find dialog: the text, match case, whole word and regular expression. It is not modal; its
// Find button closes it and asks for the search step. A regular expression that does not compile
// is reported in the dialog, which stays open and asks for nothing. The search always runs
// downwards.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(const lang::LanguageTexts &texts, QWidget *parent = nullptr);
    // The caption, the labels and the buttons in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

    QString findText() const;
    bool matchCase() const;
    bool wholeWord() const;
    bool regularExpression() const;
    search::Options options() const;

    QLineEdit *TextEdit = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QCheckBox *RegularExpression = nullptr;
    QLabel *PatternError = nullptr; // the regular expression's fault, shown while there is one
    QPushButton *FindButton = nullptr;
    QPushButton *CancelButton = nullptr;

signals:
    void find();

private:
    // Shows the pattern's fault, or hides the line; true when the options can be searched.
    bool checkPattern();

    const lang::LanguageTexts &m_texts;
    QLabel *m_label = nullptr;
};
