// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/tips.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class Prompts;
class QCheckBox;
class QFrame;
class QLabel;
class QWidget;
class SettingsModel;
class TFormOptions;

namespace lang {
class LanguageTexts;
}

// The tips bar: one numbered tip at a time across the window, in the desktop's tool-tip colours,
// with a lamp at its left and a next-tip button at its right. The tips come from the tips file,
// read once at start, or are the two built-in ones in the language in use. The number of the tip
// on screen is the setting `PreviousTip`, so the next start goes on from it.
//
// Owns the tips list and the two pictures it places in the bar; uses the bar and its label, the
// tool strip it is stacked with, the settings (shown, above or below, at random, the tip number),
// the prompts (the jump prompt) and the Options dialog's "Tips Bar" box, which the lamp's double
// click clears so that the dialog goes on showing the setting.
class TipsBar : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QFrame *PanelTips = nullptr;
        QLabel *LabelTips = nullptr;
        QWidget *CoolBar1 = nullptr; // the top tool strip
    };

    TipsBar(const Widgets &widgets, SettingsModel &settings, const lang::LanguageTexts &texts, Prompts &prompts,
            std::function<QCheckBox &()> tipsBarBox, QString tipsFile, QObject *parent = nullptr);

    // The Options dialog, once it is built: its "Menu" box switching the menu bar on shows the
    // next tip.
    void watchOptions(const TFormOptions &options);
    // At start, after the language: reads the tips and shows the next one.
    void LoadTips();
    // The next tip: in turn, or drawn at random when `RandomTips` is on.
    void ShowNextTip();
    // Asks for a tip number and shows that tip.
    void JumpToTip();
    // Shown by `TipsBar`, stacked above or below the tool strip by `PanelTipsGoUp`.
    void applyView();
    void retranslate(const lang::LanguageTexts &texts);

    // The tips in use, and whether they are the built-in ones.
    const QStringList &tips() const { return m_tips; }
    bool builtIn() const { return m_builtIn; }
    // The draw of random tips; tests give one they control.
    void setDraw(tips::Draw draw) { m_draw = std::move(draw); }

    QLabel *Image1 = nullptr;           // the lamp
    QLabel *Image1NextButton = nullptr; // the next-tip button
    QPixmap Image2NextButton;           // its picture while pressed
    QPixmap Image3NextButton;           // its picture at rest

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tip `PreviousTip` names, or nothing when the list holds no tip.
    void showCurrentTip();
    void restack();

    Widgets m_ui;
    SettingsModel &m_settings;
    const lang::LanguageTexts *m_texts;
    Prompts &m_prompts;
    std::function<QCheckBox &()> m_tipsBarBox; // the dialog's box, the dialog built when first asked
    QString m_tipsFile;
    QStringList m_tips;
    bool m_builtIn = true;
    bool m_loaded = false;
    tips::Draw m_draw = tips::drawAtRandom;
};
