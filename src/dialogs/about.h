// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;

namespace lang {
class LanguageTexts;
}

// The About box: a borderless, rounded, pale yellow window with the program's name, its icon,
// version line and the licence it is given under. It is not modal and closes on any click on it
// or when it loses the focus.
class TAboutBox : public QWidget
{
    Q_OBJECT
public:
    explicit TAboutBox(const lang::LanguageTexts &texts, QWidget *parent = nullptr);
    void showOver(QWidget *window);
    // The version line, the description and the licence in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_version = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_licence = nullptr;
};
