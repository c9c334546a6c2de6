// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class NoteEditor;
class PictureView;
class TabRow;
class TableGrid;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTextBrowser;
class QToolBar;
class QTreeWidget;
class QWidget;

// The widgets of the main window, named as the rest of the program knows them. The window
// places them; the parts are handed the ones they work on.
struct MainWidgets
{
    QWidget *CoolBar1 = nullptr; // the two tool bars
    QToolBar *ToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QComboBox *Categories = nullptr; // the category drop-down list
    QFrame *PanelTips = nullptr;
    QLabel *LabelTips = nullptr;
    QSplitter *Splitter1 = nullptr; // tree | note area
    QTreeWidget *TreeView1 = nullptr;
    QSplitter *Splitter2 = nullptr; // note | SubTab list
    QListWidget *ListBoxSubTabs = nullptr;
    QToolBar *VerticalBar = nullptr; // in CoolBarVertical
    QWidget *CoolBarVertical = nullptr;
    QWidget *TabControl1 = nullptr; // the tab row with the viewing panel below it
    TabRow *tabRow = nullptr;
    QStackedWidget *viewingPanel = nullptr; // one of memo1, the grid, Panel1, PanelHTML
    NoteEditor *memo1 = nullptr;            // the note editor
    TableGrid *TableStringGrid1 = nullptr;  // the grid of a table note
    PictureView *Panel1 = nullptr;          // the picture view of image SubTabs
    QPlainTextEdit *memo3 = nullptr;        // a hidden editor for text on its way elsewhere
    QWidget *PanelHTML = nullptr;
    QTextBrowser *PreviewHTML1 = nullptr;
    QSplitter *Splitter4 = nullptr; // note area | temporary window
    QWidget *PanelTemp = nullptr;
    QPlainTextEdit *MemoTemporary = nullptr; // the temporary window
    QPushButton *PasteToTemp1 = nullptr;
    QPushButton *PasteFromTemp = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *panels[6] = {};
    QMenu *PopupMenu1 = nullptr;    // the tab row's menu
    QMenu *PopupMenuEdit = nullptr; // the editor's menu
    QMenu *fileMenu = nullptr;
    QList<QMenu *> topMenus; // File, Edit, Search, View, Tabs, Categories, Table, Goodies, Help
};
