// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace lang {
class LanguageTexts;
}

// Every command of the menus and tool bars, created in one place. A command that the tool bar,
// the main menu and the tab row's menu share (one handler) is one action; menus and tool bars
// only place them.
struct Actions
{
    // File
    QAction *LoadTabFromFile1 = nullptr;
    QAction *OpenasLink1 = nullptr;
    QAction *Save1 = nullptr; // also the tool button Save and the tab menu's Save2
    QAction *SaveTabtoFile1 = nullptr;
    QAction *Print1 = nullptr;
    QAction *PrintTabs1 = nullptr;
    QAction *PrinterSetup1 = nullptr;
    QAction *PrintPreview1 = nullptr;     // a preview of Print current Tab
    QAction *PrintTabsPreview1 = nullptr; // a preview of Print Tabs
    QAction *Changeworkingfolder1 = nullptr;
    QList<QAction *> folders; // folder1 .. folder9
    QAction *Exit2 = nullptr; // also Exit1 and the tool button exit4

    // Edit
    QAction *Undo1 = nullptr;
    QAction *Redo1 = nullptr;
    QAction *cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *SelectAll1 = nullptr;

    // Search
    QAction *Search2 = nullptr;
    QAction *SearchthisCategory1 = nullptr;
    QAction *Searchthisnote1 = nullptr;
    QAction *SearchNext1 = nullptr;

    // View
    QAction *Fonts2 = nullptr;
    QAction *Increase2 = nullptr;
    QAction *Decrease2 = nullptr;
    QAction *NotepadFonts1 = nullptr;
    QAction *MSfonts1 = nullptr;
    QAction *StayonTop2 = nullptr;
    QAction *LockTabsPosition1 = nullptr;
    QAction *LockText1 = nullptr;
    QAction *BuildinEnglish1 = nullptr;
    QAction *Loadfromfile1 = nullptr;
    QAction *Options2 = nullptr;
    QAction *Refresh1 = nullptr;
    QAction *NextPane1 = nullptr; // the keyboard focus to the next pane of the window
    QAction *PrevPane1 = nullptr;

    // Tabs
    QAction *MoveLeft2 = nullptr;
    QAction *MoveRight2 = nullptr;
    QAction *AddNewTab2 = nullptr;
    QAction *RenameTab2 = nullptr;
    QAction *DeleteTab2 = nullptr;
    QAction *DuplicateNote1 = nullptr;
    QAction *MoveToCategorie1 = nullptr;
    QAction *NextTab1 = nullptr;
    QAction *PrevTab1 = nullptr;
    QAction *TabsSizeInThisCategory1 = nullptr;
    QAction *CreateSubTab1 = nullptr;
    QAction *LockNote1 = nullptr; // also in the tab row's menu
    QAction *UnlockNote1 = nullptr;
    QAction *NoteHistory1 = nullptr;
    QAction *RestoreFromTrash1 = nullptr; // also in the Categories menu

    // Categories
    QAction *Edit1 = nullptr;
    QAction *NextCategory1 = nullptr;
    QAction *DownCategory1 = nullptr;

    // Table
    QAction *AddaTable1 = nullptr;
    QAction *ShowInTableForm1 = nullptr; // also the vertical bar's TableButton
    QAction *HelponTables1 = nullptr;
    QAction *AddBlankColumn1 = nullptr;
    QAction *AddBlankRow1 = nullptr;
    QAction *InsertBlankColumn1 = nullptr;
    QAction *InsertBlankRow1 = nullptr;
    QAction *CutColumn2 = nullptr;
    QAction *CopyColumn2 = nullptr;
    QAction *PasteColumn2 = nullptr;
    QAction *CutRow2 = nullptr;
    QAction *CopyRow2 = nullptr;
    QAction *PasteRow2 = nullptr;

    // Goodies
    QAction *DateStamp1 = nullptr;        // also DateButton1
    QAction *DateStampcompact1 = nullptr; // also DateButtoncompact
    QAction *TimeStamp1 = nullptr;        // also TimeButton
    QAction *TimeAndDateStamp1 = nullptr;
    QAction *AddaTableasMonthCalendar1 = nullptr;
    QAction *AddaMonthlyCalendarindex2nd1 = nullptr;
    QAction *MakethenoteHTMLpage1 = nullptr;
    QAction *testHTMLpages1 = nullptr;
    QAction *ClipBook1 = nullptr; // also clipbook2

    // Help
    QAction *Help3 = nullptr; // also Help1 and HelpB
    QAction *about2 = nullptr;

    // Tab row menu commands with captions of their own
    QAction *EditCategories1 = nullptr;  // also the tool button categorBt
    QAction *InsertPageBreak1 = nullptr; // also the tool button line

    // Tool buttons without a menu twin
    QAction *HTMLview = nullptr;
    QAction *PrevWorkNote = nullptr;
    QAction *NextWorkNote = nullptr;
    QAction *SendMail = nullptr;
    QAction *OpenHTMLpage = nullptr;
    QAction *CallPhone1 = nullptr;
    QAction *PasteSpecial = nullptr;
    QAction *PasteSpecialUp = nullptr;

    // The right-click menus of PrevWorkNote and NextWorkNote: prev11 .. prev51, next11 .. next51.
    // Hidden until the history gives them a note to name.
    QList<QAction *> prevNotes;
    QList<QAction *> nextNotes;

    // The SubTab list's menu
    QAction *SelectSubTab = nullptr;
    QAction *CutSubTab = nullptr;
    QAction *CopySubTab = nullptr;
    QAction *PasteBeforeSubTab = nullptr;

    // The editor's menu: the menu bar and the reduced layout
    QAction *Showmenu1 = nullptr;
    QAction *Leaveonlythiswindow1 = nullptr; // "MinView"

    // The tray icon's menu
    QAction *Restore1 = nullptr;
    QAction *Exit3 = nullptr;

    // The row and column commands, in Table menu order.
    QList<QAction *> tableCommands() const;
    // The commands whose handlers are not part of this build; they are shown disabled.
    QList<QAction *> notBuiltYet() const;
    // The commands that change the shown note's text.
    QList<QAction *> changeText() const;

    void create(QObject *owner);
    // Captions, tool tips and status texts from the texts of the language in use.
    void retranslate(const lang::LanguageTexts &texts);
};

// The titles of the menus under the window (main menu, submenus, the tab row's menu).
void retranslateMenus(const QWidget &root, const lang::LanguageTexts &texts);

// Menus place actions; they hold no logic. The top menus are filled when first opened
// (`aboutToShow`); `filled` is then called with the menu, for the titles of its submenus.
void buildMainMenu(QMenuBar *bar, const Actions &actions, QList<QMenu *> *topMenus, QMenu **fileMenu,
                   const std::function<void(QMenu *)> &filled = {});
QMenu *buildTabRowMenu(QWidget *parent, const Actions &a);
