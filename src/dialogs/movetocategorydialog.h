// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class Prompts;
class QListWidget;
class QPushButton;

namespace lang {
class LanguageTexts;
}

// The Move to Category dialog: a list of the categories, OK and Cancel. OK needs a chosen row.
class TFormCategories : public QDialog
{
    Q_OBJECT
public:
    TFormCategories(Prompts &prompts, const lang::LanguageTexts &texts, QWidget *parent = nullptr);

    void setCategories(const QStringList &entries);
    int chosenRow() const;
    // The caption and the buttons in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

    QListWidget *ListBox1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void acceptChosenCategory();

    Prompts &m_prompts;
    const lang::LanguageTexts &m_texts;
};
