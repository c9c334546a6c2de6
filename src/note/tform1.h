#pragma once

#include "LoadVal/languagetexts.h"
#include "LoadVal/settings.h"
#include "note/actions.h"
#include "note/notestate.h"
#include "store/notebookfiles.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

class Prompts;
class NoteEditor;
class TabRow;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTableView;
class TableGrid;
class TableCommands;
class LockedNotes;
class SearchCommands;
class QTextBrowser;
class QToolBar;
class QTreeWidget;
class QWidget;
class QFrame;
class QPushButton;

class NoteLifecycle;
class Navigation;
class TabEditing;
class CursorPositions;
class TEditForm;
class SubTabList;
class LinkCommands;
class TFormCategories;
class TAboutBox;
class StatusPanels;
class SettingsBinding;

// The folders the program works with; all end in "/".
struct Folders
{
    QString start;      // the current folder at start: program-wide files are looked up here first
    QString working;    // the open notebook
    QString temporary;  // private to this run, removed at exit
    QString lastDialog; // where the next Open or Save As dialog opens
    QString helpFile;
    QString dataFolder; // the installed program-wide files
};

// The main window. It owns the widgets and the state of the running notebook; the behaviour lives
// in its parts: showing and saving the note, navigation, the status bar and the settings.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Creating the window runs the whole start-up: settings, then the notebook and its note.
    explicit TForm1(Prompts &prompts, QWidget *parent = nullptr);
    ~TForm1() override;

    // The widgets, named as the rest of the program knows them.
    struct Widgets
    {
        QWidget *CoolBar1 = nullptr;
        QToolBar *ToolBar = nullptr;
        QToolBar *ToolBar1 = nullptr;
        QComboBox *Categories = nullptr;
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
        QStackedWidget *viewingPanel = nullptr;
        NoteEditor *memo1 = nullptr;
        TableGrid *TableStringGrid1 = nullptr;
        QWidget *Panel1 = nullptr;
        QPlainTextEdit *memo3 = nullptr;
        QWidget *PanelHTML = nullptr;
        QTextBrowser *PreviewHTML1 = nullptr;
        QSplitter *Splitter4 = nullptr; // note area | temporary window
        QWidget *PanelTemp = nullptr;
        QPlainTextEdit *MemoTemporary = nullptr;
        QPushButton *PasteToTemp1 = nullptr;
        QPushButton *PasteFromTemp = nullptr;
        QStatusBar *StatusBar1 = nullptr;
        QLabel *panels[6] = {};
        QMenu *PopupMenu1 = nullptr;
        QMenu *fileMenu = nullptr;
        QList<QMenu *> topMenus; // File, Edit, Search, View, Tabs, Categories, Table, Goodies, Help
    };

    Widgets &ui() { return m_ui; }
    const Widgets &ui() const { return m_ui; }
    Actions &actions() { return m_actions; }
    Prompts &prompts() { return m_prompts; }

    settings::Settings &held() { return m_settings; }
    NotebookPosition &position() { return m_position; }
    ShownNote &note() { return m_note; }
    ListFlags &flags() { return m_flags; }
    Folders &folders() { return m_folders; }
    lang::LanguageTexts &texts() { return m_texts; }
    store::ListFile &categoryList() { return m_categoryList; }
    store::ListFile &tabList() { return m_tabList; }

    NoteLifecycle &lifecycle() { return *m_lifecycle; }
    Navigation &navigation() { return *m_navigation; }
    StatusPanels &status() { return *m_status; }
    TabEditing &tabEditing() { return *m_tabEditing; }
    CursorPositions &cursorPositions() { return *m_cursorPositions; }
    TEditForm &editForm() { return *m_editForm; }
    SubTabList &subTabs() { return *m_subTabs; }
    LinkCommands &linkCommands() { return *m_links; }
    TableCommands &tables() { return *m_tables; }
    LockedNotes &lockedNotes() { return *m_lockedNotes; }
    SearchCommands &searches() { return *m_search; }
    TFormCategories &moveToCategoryDialog() { return *m_moveDialog; }
    TAboutBox &aboutBox() { return *m_aboutBox; }

    // A command that is not built yet stays disabled whatever else asks.
    void setCommandEnabled(QAction *action, bool enabled);
    void markNotBuilt(QAction *action);
    // Reports a file error in the application's error box.
    void reportError(const QString &message);

    // Ends the program in order: saves the note, the positions and the settings.
    void FormDestroy(bool noteSaved = false);
    void OpenWorkingFolder();
    void Help1Click();
    void EditCategories1Click();
    void Exit1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void InitializeMainWindow();
    void buildWidgets();
    void buildToolBars();
    void connectActions();
    enum class EditCommand { Undo, Cut, Copy, Paste, SelectAll };
    void editCommand(EditCommand command);
    QString findProgramFile(const QString &name) const;

    Prompts &m_prompts;
    Widgets m_ui;
    Actions m_actions;
    settings::Settings m_settings;
    NotebookPosition m_position;
    ShownNote m_note;
    ListFlags m_flags;
    Folders m_folders;
    lang::LanguageTexts m_texts;
    store::ListFile m_categoryList;
    store::ListFile m_tabList;
    QTemporaryDir m_temporary;
    QList<QAction *> m_notBuilt;
    bool m_destroyed = false;

    std::unique_ptr<StatusPanels> m_status;
    std::unique_ptr<NoteLifecycle> m_lifecycle;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<SettingsBinding> m_settingsBinding;
    std::unique_ptr<TabEditing> m_tabEditing;
    std::unique_ptr<CursorPositions> m_cursorPositions;
    std::unique_ptr<SubTabList> m_subTabs;
    std::unique_ptr<LinkCommands> m_links;
    std::unique_ptr<TableCommands> m_tables;
    std::unique_ptr<LockedNotes> m_lockedNotes;
    std::unique_ptr<SearchCommands> m_search;
    TEditForm *m_editForm = nullptr;
    TFormCategories *m_moveDialog = nullptr;
    TAboutBox *m_aboutBox = nullptr;
};
