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
    QAction *open = nullptr;
    QAction *openAsLink = nullptr;
    QAction *save = nullptr; // also the tool button Save and the tab menu's Save2
    QAction *saveAs = nullptr;
    QAction *printCurrentTab = nullptr;
    QAction *printTabs = nullptr;
    QAction *printerSetup = nullptr;
    QAction *printPreview = nullptr;     // a preview of Print current Tab
    QAction *printTabsPreview = nullptr; // a preview of Print Tabs
    QAction *changeWorkingFolder = nullptr;
    QList<QAction *> folders; // folder1 .. folder9
    QAction *exit = nullptr; // also Exit1 and the tool button exit4

    // Edit
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *selectAll = nullptr;

    // Search
    QAction *searchAllCategories = nullptr;
    QAction *searchThisCategory = nullptr;
    QAction *searchThisNote = nullptr;
    QAction *searchNext = nullptr;

    // View
    QAction *fonts = nullptr;
    QAction *increaseFont = nullptr;
    QAction *decreaseFont = nullptr;
    QAction *fixedSizeFonts = nullptr;
    QAction *msSansSerif = nullptr;
    QAction *stayOnTop = nullptr;
    QAction *lockTabsPosition = nullptr;
    QAction *lockText = nullptr;
    QAction *buildInEnglish = nullptr;
    QAction *loadFromFile = nullptr;
    QAction *options = nullptr;
    QAction *refresh = nullptr;
    QAction *nextPane = nullptr; // the keyboard focus to the next pane of the window
    QAction *previousPane = nullptr;

    // Tabs
    QAction *moveLeft = nullptr;
    QAction *moveRight = nullptr;
    QAction *newTab = nullptr;
    QAction *renameTab = nullptr;
    QAction *deleteTab = nullptr;
    QAction *duplicateNote = nullptr;
    QAction *moveToCategory = nullptr;
    QAction *nextTab = nullptr;
    QAction *prevTab = nullptr;
    QAction *tabsSize = nullptr;
    QAction *createSubTab = nullptr;
    QAction *lockNote = nullptr; // also in the tab row's menu
    QAction *unlockNote = nullptr;
    QAction *noteHistory = nullptr;
    QAction *restoreFromTrash = nullptr; // also in the Categories menu

    // Categories
    QAction *editCategories = nullptr;
    QAction *nextCategory = nullptr;
    QAction *prevCategory = nullptr;

    // Table
    QAction *addTableNote = nullptr;
    QAction *showNoteAsTable = nullptr; // also the vertical bar's TableButton
    QAction *helpOnTables = nullptr;
    QAction *addBlankColumn = nullptr;
    QAction *addBlankRow = nullptr;
    QAction *insertBlankColumn = nullptr;
    QAction *insertBlankRow = nullptr;
    QAction *cutColumn = nullptr;
    QAction *copyColumn = nullptr;
    QAction *pasteColumn = nullptr;
    QAction *cutRow = nullptr;
    QAction *copyRow = nullptr;
    QAction *pasteRow = nullptr;

    // Goodies
    QAction *dateStamp = nullptr;        // also DateButton1
    QAction *dateStampCompact = nullptr; // also DateButtoncompact
    QAction *timeStamp = nullptr;        // also TimeButton
    QAction *timeAndDate = nullptr;
    QAction *addMonthlyCalendar = nullptr;
    QAction *addMonthlyCalendarIndex = nullptr;
    QAction *makeHtmlPage = nullptr;
    QAction *testHtmlPage = nullptr;
    QAction *clipBook = nullptr; // also clipbook2

    // Help
    QAction *help = nullptr; // also Help1 and HelpB
    QAction *about = nullptr;

    // Tab row menu commands with captions of their own
    QAction *tabRowEditCategories = nullptr;  // also the tool button categorBt
    QAction *tabRowCreateSubTab = nullptr; // also the tool button line

    // Tool buttons without a menu twin
    QAction *htmlView = nullptr;
    QAction *prevWorkNote = nullptr;
    QAction *nextWorkNote = nullptr;
    QAction *sendMail = nullptr;
    QAction *openHtmlPage = nullptr;
    QAction *callPhone = nullptr;
    QAction *pasteAsSubTabAtEnd = nullptr;
    QAction *pasteAsSubTabAtTop = nullptr;

    // The right-click menus of PrevWorkNote and NextWorkNote: prev11 .. prev51, next11 .. next51.
    // Hidden until the history gives them a note to name.
    QList<QAction *> prevNotes;
    QList<QAction *> nextNotes;

    // The SubTab list's menu
    QAction *selectSubTab = nullptr;
    QAction *cutSubTab = nullptr;
    QAction *copySubTab = nullptr;
    QAction *pasteBeforeSubTab = nullptr;

    // The editor's menu: the menu bar and the reduced layout
    QAction *showMenuBar = nullptr;
    QAction *minView = nullptr; // "MinView"

    // The tray icon's menu
    QAction *restore = nullptr;
    QAction *exitFromTray = nullptr;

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
