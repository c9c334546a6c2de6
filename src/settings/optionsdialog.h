// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settings.h"

#include <QColor>
#include <QDialog>
#include <QList>

#include <cstdint>
#include <optional>

class Navigation;
class Prompts;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SettingsModel;

namespace lang {
class LanguageTexts;
}

// The Options dialog: most settings as check boxes, radio buttons, a number box and colour
// buttons on six pages. It holds no values of its own: every control changes its setting in the
// model at once, and the window follows the model, so a change shows while the dialog is still
// open. OK keeps the changes; Cancel, Esc or closing the dialog puts back the settings it opened
// with. Either way the shown note is then saved when modified and shown again, laid out with the
// settings it now has. Uses the settings, the prompts (questions and the colour dialog) and the
// navigation (saving and showing the note); owns only its controls.
class TFormOptions : public QDialog
{
    Q_OBJECT
public:
    TFormOptions(SettingsModel &settings, Prompts &prompts, Navigation &navigation, QWidget *parent = nullptr);

    // The View menu's and the tool bar's "Options...": runs the dialog.
    void showOptions();
    // Every caption from the language in use.
    void retranslate(const lang::LanguageTexts &texts);

    // The controls. Setting one by program runs its handler, as a click would: other commands
    // that change these settings may go through them.
    QTabWidget *PageControl1 = nullptr;
    QWidget *Show1 = nullptr;
    QCheckBox *ShowToolbar2 = nullptr;
    QCheckBox *ShowMenu2 = nullptr;
    QCheckBox *ShowTheGoodiesToolBar1 = nullptr;
    QCheckBox *StatusBar2 = nullptr;
    QCheckBox *TipsBar1 = nullptr;
    QCheckBox *TreeBar = nullptr;
    QCheckBox *TemporaryWin1 = nullptr;
    QCheckBox *ShowSubtabsNote1 = nullptr;
    QCheckBox *ShowSubtabsImgTables1 = nullptr;
    QCheckBox *Multilinetabs2 = nullptr;
    QCheckBox *MinimizeonTray1 = nullptr;
    QGroupBox *PositionoftheGoodiesTbar1 = nullptr;
    QRadioButton *LeftTheToolbar1 = nullptr;
    QRadioButton *RightTheToolbar1 = nullptr;
    QRadioButton *TopTheToolbar1 = nullptr;
    QRadioButton *BottomTheToolbar1 = nullptr;
    QGroupBox *Cursor1 = nullptr;
    QCheckBox *ToolbarHandPoint1 = nullptr;
    QCheckBox *UpTabs1 = nullptr;
    QCheckBox *BottomTabs1 = nullptr;
    QCheckBox *CoolbarTexture1 = nullptr;
    QCheckBox *PanelTipsGoUp1 = nullptr;

    QWidget *TextAppearTab1 = nullptr;
    QGroupBox *WordsOfSubtabs1 = nullptr;
    QCheckBox *ColoredwordsofSubtabs1 = nullptr;
    QCheckBox *BoldWordsOnSubTabs1 = nullptr;
    QCheckBox *underlineURLs1 = nullptr;
    QCheckBox *UnderlineMailAddresses1 = nullptr;
    QCheckBox *Wraplines2 = nullptr;

    QWidget *TabColors1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioColor1 = nullptr;
    QPushButton *Color1 = nullptr;
    QRadioButton *Randomcolor2 = nullptr;
    QPushButton *SubTabsColor1 = nullptr;
    QPushButton *BackgroundColor2 = nullptr;
    QPushButton *ColorOnWordsOnSubtabs1 = nullptr;
    QFrame *Shape1 = nullptr; // `Color`
    QFrame *Shape2 = nullptr; // the SubTab list's background
    QFrame *Shape3 = nullptr; // `ImageBackColor`
    QFrame *Shape4 = nullptr; // `ColorOnWordsOnSubtabs`

    QWidget *TableOptions1 = nullptr;
    QCheckBox *ShowVerticalLinesinthetable1 = nullptr;
    QCheckBox *ShowHorizontalLinesinthetable1 = nullptr;

    QWidget *Sizes = nullptr;
    QGroupBox *SubTabsSize2 = nullptr;
    QRadioButton *Sizeofthesubtabs1 = nullptr;
    QComboBox *ComboCharsOnSub1 = nullptr;
    QRadioButton *SubFirstWord1 = nullptr;
    QRadioButton *AllTheLineSubTabs1 = nullptr;

    QWidget *OtherTab1 = nullptr;
    QCheckBox *RandomTips1 = nullptr;
    QCheckBox *RememberCursorPosition1 = nullptr;
    QCheckBox *DblClickForMailOrHttp1 = nullptr;
    QCheckBox *ShowCursorPos = nullptr;
    QCheckBox *ShowPathInCaption1 = nullptr;

    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;

signals:
    // The menu bar was switched on through the "Menu" box.
    void menuShown();

private:
    void buildPages();
    void wireControls();
    // The controls from the settings, with the guard up: no handler acts on the window.
    void setControlsFromSettings(bool numberBoxToo);
    template<typename Edit> void changeSettings(Edit &&edit);
    // Settings that change how the note's text is marked: the note is saved and shown again.
    void showNoteAgain();

    void setMenuShown(bool on);
    void chooseNoteColor();
    void chooseSubTabsColor();
    void chooseBackgroundColor();
    void chooseSubTabWordsColor();
    void takeSubTabWidth(const QString &text);
    // The colour dialog preset with a colour setting; nothing when it is cancelled.
    std::optional<std::int32_t> chooseColor(std::int32_t current);
    QColor shownColor(std::int32_t value) const;

    SettingsModel &m_settings;
    Prompts &m_prompts;
    Navigation &m_navigation;
    bool m_settingControls = false; // the guard: controls are being set from the settings
    QString m_menuQuestion;
    settings::Settings m_opened;        // the settings as the dialog opened, for Cancel
    QList<QColor> m_openedCustomColors; // the colour dialog's custom colours, likewise
};
