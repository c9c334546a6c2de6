// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>

class Prompts;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lang {
class LanguageTexts;
}

// The Print Tabs dialog: the header of the print and the tabs of the category to print. OK needs
// at least one chosen tab; it keeps the dialog open with a message otherwise.
class TSelectTabsForPrint : public QDialog
{
    Q_OBJECT
public:
    TSelectTabsForPrint(const lang::LanguageTexts &texts, Prompts &prompts, QWidget *parent = nullptr);

    // The header field and the tab names, in tab order; no tab is chosen.
    void fill(const QString &header, const QStringList &tabNames);
    QString header() const;
    // The rows of the chosen tabs, in tab order whatever the order they were clicked in.
    QList<int> chosenTabs() const;

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

private:
    void acceptChosenTabs();

    const lang::LanguageTexts &m_texts;
    Prompts &m_prompts;
};
