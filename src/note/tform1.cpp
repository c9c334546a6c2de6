/*
 * Builds the main window and runs a notebook session from start-up to exit. The constructor first
 * makes the parts that hold the behaviour, then builds actions, widgets and tool bars, connects
 * their signals to those parts, loads the settings and opens the notebook. After that, control
 * mostly passes from a triggered action straight to a part, while the parts reach the shared
 * widgets, position, folders and settings through this window. Closing goes through closeEvent and
 * FormDestroy, which saves the note, the position and the settings once, however the window ends.
 */
#include "note/tform1.h"

#include "LoadVal/settingsbinding.h"
#include "dialogs/FormCat.h"
#include "dialogs/about.h"
#include "dialogs/edittab1.h"
#include "note/cursorpositions.h"
#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "note/prompts.h"
#include "note/statusbar.h"
#include "note/statustext.h"
#include "note/tabediting.h"
#include "note/tabrow.h"
#include "output/searchcommands.h"
#include "special/cryptFile/lockednotes.h"
#include "table/tablecommands.h"
#include "table/tablegrid.h"
#include "texttools/linkcommands.h"
#include "texttools/subtablist.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

using namespace Qt::StringLiterals;

// The parts made here receive the window while the pointers in m_ui are still null, so their
// constructors may keep the reference but must not use a widget. The caller's Prompts is held by
// reference and has to outlive the window, as the destructor can still save the note.
TForm1::TForm1(Prompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_prompts(prompts)
{
    setObjectName(u"Form1"_s);
    m_status = std::make_unique<StatusPanels>(*this);
    m_lifecycle = std::make_unique<NoteLifecycle>(*this);
    m_navigation = std::make_unique<Navigation>(*this);
    m_settingsBinding = std::make_unique<SettingsBinding>(*this);
    m_tabEditing = std::make_unique<TabEditing>(*this);
    m_cursorPositions = std::make_unique<CursorPositions>(*this);
    m_lockedNotes = std::make_unique<LockedNotes>(*this);
    // FormCreate uses the parts made above: it connects signals to them, loads the settings and
    // shows the first note. Moving one of them below this call would leave a null pointer to
    // dereference.
    FormCreate();
    // The dialogs come after the main window's start-up, which never touches them.
    m_aboutBox = new TAboutBox(this);
    // The window is the parent of the three dialogs and deletes them. Their accessors, such as
    // editForm(), dereference a null pointer until these lines have run.
    m_editForm = new TEditForm(*this, this);
    m_moveDialog = new TFormCategories(m_prompts, this);
}

TForm1::~TForm1()
{
    // Covers a window that is destroyed without a close event. After a normal close m_destroyed is
    // already set and the call returns at once. In the destructor's body the parts and the child
    // widgets still exist, so the note can still be saved.
    FormDestroy(false);
}

// The steps depend on each other: menus and tool bars need the actions, the tool bars need the
// bars made by buildWidgets, the connections need both the widgets and the parts, and the notebook
// can open only when InitializeMainWindow has set the working folder.
void TForm1::FormCreate()
{
    // The fonts of the stored settings name faces of another desktop; map them onto ours.
    QFont::insertSubstitution(u"MS Sans Serif"_s, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Qt consults a substitution only when the named face is not installed, so a desktop that does
    // have these fonts still shows them.
    QFont::insertSubstitution(u"Fixedsys"_s, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    m_actions.create(this);
    // The list is kept, as disabling once is not enough: setCommandEnabled looks an action up in
    // it each time a part asks to enable one.
    m_notBuilt = m_actions.notBuiltYet();
    for (QAction *action : std::as_const(m_notBuilt))
        action->setEnabled(false);
    buildWidgets();
    buildToolBars();
    // The window itself carries every command, so its keys work while the menu bar is hidden.
    addActions(findChildren<QAction *>(Qt::FindDirectChildrenOnly));
    // These four are made later than the parts in the constructor, when the widgets already exist,
    // and before connectActions, which takes their pointers.
    m_subTabs = std::make_unique<SubTabList>(*this);
    m_links = std::make_unique<LinkCommands>(*this);
    m_tables = std::make_unique<TableCommands>(*this);
    m_search = std::make_unique<SearchCommands>(*this);
    // The signals are connected before anything is loaded, so a text or tree item set during
    // start-up already reaches the handlers.
    connectActions();
    setAcceptDrops(false); // opening dropped files is not built yet
    InitializeMainWindow();
    OpenWorkingFolder();
}

// Fills in the folders before LoadSettings runs. Nothing after that call writes to them here, so a
// folder changed by the settings stands; moving the assignments below it would overwrite that
// value.
void TForm1::InitializeMainWindow()
{
    m_flags.treeSwitch = false;
    // QTemporaryDir deletes its directory with all its content when the window is destroyed, so
    // nothing that must outlast the run belongs there.
    m_folders.temporary = store::withTrailingSlash(m_temporary.path());
    // The start folder has to be read now: OpenWorkingFolder later changes the process's current
    // folder, and currentPath() would then name the notebook instead.
    m_folders.start = store::withTrailingSlash(QDir::currentPath());
    // absolutePath() resolves the ".." step: a program in /usr/bin gets /usr/share/quillmark/
    // here.
    m_folders.dataFolder = store::withTrailingSlash(
        QDir(QCoreApplication::applicationDirPath() + u"/../share/quillmark"_s).absolutePath());
    // The search reads the start and data folders, so both must be set before it.
    m_folders.helpFile = findProgramFile(u"quillmark-help.html"_s);
    m_folders.lastDialog = m_folders.start + u"notes1/"_s;
    m_folders.working = m_folders.start;

    m_settingsBinding->LoadSettings();

    // Set after LoadSettings and before the first note is shown, so the flag is false when the
    // notebook starts to load, whatever the settings did.
    m_note.changeTracking = false;
    m_ui.memo1->setFocus();
}

// Returns the first candidate that exists, so a copy in the start folder wins over the installed
// one.
QString TForm1::findProgramFile(const QString &name) const
{
    // Program-wide files: the start folder first, then the installed data folder, then the
    // source tree's data folder for a program run from its build folder.
    const QStringList candidates{m_folders.start + name, m_folders.dataFolder + name,
                                 QCoreApplication::applicationDirPath() + u"/../data/"_s + name,
                                 QCoreApplication::applicationDirPath() + u"/data/"_s + name};
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    // With no match the result is still a full path, to a file that does not exist. Callers have
    // to test for it, as Help1Click does, and can name this path in their message.
    return m_folders.start + name;
}

// The splitters nest: Splitter1 holds the tree and Splitter4, Splitter4 holds the note area above
// the temporary window, and Splitter2 inside the note area holds the tabs and the SubTab list. A
// splitter adds a child when it is created with the splitter as its parent, so the order of
// creation is the order on screen.
void TForm1::buildWidgets()
{
    buildMainMenu(menuBar(), m_actions, &m_ui.topMenus, &m_ui.fileMenu);

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    m_ui.CoolBar1 = new QWidget(central);
    m_ui.CoolBar1->setObjectName(u"CoolBar1"_s);
    auto *coolLayout = new QHBoxLayout(m_ui.CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    coolLayout->setSpacing(0);
    m_ui.ToolBar = new QToolBar(m_ui.CoolBar1);
    m_ui.ToolBar->setObjectName(u"ToolBar"_s);
    m_ui.ToolBar1 = new QToolBar(m_ui.CoolBar1);
    m_ui.ToolBar1->setObjectName(u"ToolBar1"_s);
    coolLayout->addWidget(m_ui.ToolBar);
    // The stretch of 1 gives the second bar all the width that the first one leaves.
    coolLayout->addWidget(m_ui.ToolBar1, 1);
    centralLayout->addWidget(m_ui.CoolBar1);

    m_ui.PanelTips = new QFrame(central);
    m_ui.PanelTips->setObjectName(u"PanelTips"_s);
    auto *tipsLayout = new QHBoxLayout(m_ui.PanelTips);
    tipsLayout->setContentsMargins(4, 1, 4, 1);
    m_ui.LabelTips = new QLabel(m_ui.PanelTips);
    m_ui.LabelTips->setObjectName(u"LabelTips"_s);
    tipsLayout->addWidget(m_ui.LabelTips);
    // The tips are not part of this build; the bar stays hidden rather than empty.
    m_ui.PanelTips->hide();
    centralLayout->addWidget(m_ui.PanelTips);

    m_ui.Splitter1 = new QSplitter(Qt::Horizontal, central);
    m_ui.Splitter1->setObjectName(u"Splitter1"_s);
    // The user cannot drag a pane down to nothing; a pane disappears only when code hides it.
    m_ui.Splitter1->setChildrenCollapsible(false);
    m_ui.Splitter1->setToolTip(u"Drag to resize the tree"_s);
    centralLayout->addWidget(m_ui.Splitter1, 1);

    m_ui.TreeView1 = new QTreeWidget(m_ui.Splitter1);
    m_ui.TreeView1->setObjectName(u"TreeView1"_s);
    m_ui.TreeView1->setHeaderHidden(true);
    m_ui.TreeView1->setColumnCount(1);
    // F2, or a click on the item already selected, starts editing a name. The new text arrives
    // through itemChanged, which connectActions ties to TabEditing.
    m_ui.TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_ui.TreeView1->hide();

    // Everything right of the tree: the vertical bar, the tabs with the note, the SubTab list,
    // and below them the temporary window.
    m_ui.Splitter4 = new QSplitter(Qt::Vertical, m_ui.Splitter1);
    m_ui.Splitter4->setObjectName(u"Splitter4"_s);
    m_ui.Splitter4->setChildrenCollapsible(false);
    auto *noteArea = new QWidget(m_ui.Splitter4);
    auto *noteAreaLayout = new QBoxLayout(QBoxLayout::LeftToRight, noteArea);
    // No pointer to this layout is kept in m_ui; its object name is a way to find it later.
    noteAreaLayout->setObjectName(u"noteAreaLayout"_s);
    noteAreaLayout->setContentsMargins(0, 0, 0, 0);
    noteAreaLayout->setSpacing(0);

    m_ui.CoolBarVertical = new QWidget(noteArea);
    m_ui.CoolBarVertical->setObjectName(u"CoolBarVertical"_s);
    auto *verticalLayout = new QVBoxLayout(m_ui.CoolBarVertical);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.VerticalBar = new QToolBar(m_ui.CoolBarVertical);
    m_ui.VerticalBar->setObjectName(u"VerticalBar"_s);
    m_ui.VerticalBar->setOrientation(Qt::Vertical);
    verticalLayout->addWidget(m_ui.VerticalBar);
    noteAreaLayout->addWidget(m_ui.CoolBarVertical);

    m_ui.Splitter2 = new QSplitter(Qt::Horizontal, noteArea);
    m_ui.Splitter2->setObjectName(u"Splitter2"_s);
    m_ui.Splitter2->setChildrenCollapsible(false);
    m_ui.Splitter2->setToolTip(u"Drag to resize the SubTab list"_s);
    noteAreaLayout->addWidget(m_ui.Splitter2, 1);

    m_ui.TabControl1 = new QWidget(m_ui.Splitter2);
    m_ui.TabControl1->setObjectName(u"TabControl1"_s);
    auto *tabLayout = new QVBoxLayout(m_ui.TabControl1);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    m_ui.tabRow = new TabRow(m_ui.TabControl1);
    m_ui.tabRow->setObjectName(u"tabRow"_s);
    tabLayout->addWidget(m_ui.tabRow);
    // One stack of pages serves all the tabs. The pages are different views, such as the editor,
    // the grid and the HTML preview, not one page for each tab, so choosing a tab does not turn
    // the page by itself: tabSelected goes to Navigation.
    m_ui.viewingPanel = new QStackedWidget(m_ui.TabControl1);
    m_ui.viewingPanel->setObjectName(u"viewingPanel"_s);
    tabLayout->addWidget(m_ui.viewingPanel, 1);

    m_ui.memo1 = new NoteEditor(m_ui.viewingPanel);
    m_ui.memo1->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_ui.viewingPanel->addWidget(m_ui.memo1);
    m_ui.TableStringGrid1 = new TableGrid(m_ui.viewingPanel);
    m_ui.viewingPanel->addWidget(m_ui.TableStringGrid1);
    m_ui.Panel1 = new QWidget(m_ui.viewingPanel);
    m_ui.Panel1->setObjectName(u"Panel1"_s);
    m_ui.viewingPanel->addWidget(m_ui.Panel1);
    m_ui.PanelHTML = new QWidget(m_ui.viewingPanel);
    m_ui.PanelHTML->setObjectName(u"PanelHTML"_s);
    auto *htmlLayout = new QVBoxLayout(m_ui.PanelHTML);
    htmlLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.PreviewHTML1 = new QTextBrowser(m_ui.PanelHTML);
    m_ui.PreviewHTML1->setObjectName(u"PreviewHTML1"_s);
    htmlLayout->addWidget(m_ui.PreviewHTML1);
    m_ui.viewingPanel->addWidget(m_ui.PanelHTML);
    m_ui.viewingPanel->setCurrentWidget(m_ui.memo1);

    // memo3 belongs to the window but sits in no layout. If it were shown, it would lie over the
    // window's top left corner.
    m_ui.memo3 = new QPlainTextEdit(this);
    m_ui.memo3->setObjectName(u"memo3"_s);
    m_ui.memo3->hide();

    m_ui.ListBoxSubTabs = new QListWidget(m_ui.Splitter2);
    m_ui.ListBoxSubTabs->setObjectName(u"ListBoxSubTabs"_s);
    // The indexes follow the order of creation: 0 is the tabs with the note, 1 the SubTab list.
    // When the window grows by 100 pixels, the note takes them and the list keeps its width.
    m_ui.Splitter2->setStretchFactor(0, 1);
    m_ui.Splitter2->setStretchFactor(1, 0);

    m_ui.PanelTemp = new QWidget(m_ui.Splitter4);
    m_ui.PanelTemp->setObjectName(u"PanelTemp"_s);
    auto *tempLayout = new QHBoxLayout(m_ui.PanelTemp);
    tempLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.MemoTemporary = new QPlainTextEdit(m_ui.PanelTemp);
    m_ui.MemoTemporary->setObjectName(u"MemoTemporary"_s);
    tempLayout->addWidget(m_ui.MemoTemporary, 1);
    auto *tempButtons = new QVBoxLayout;
    m_ui.PasteToTemp1 = new QPushButton(u"v"_s, m_ui.PanelTemp);
    m_ui.PasteToTemp1->setObjectName(u"PasteToTemp1"_s);
    m_ui.PasteToTemp1->setToolTip(u"Copy selected text from main window"_s);
    m_ui.PasteFromTemp = new QPushButton(u"^"_s, m_ui.PanelTemp);
    m_ui.PasteFromTemp->setObjectName(u"PasteFromTemp"_s);
    m_ui.PasteFromTemp->setToolTip(u"Copy selected text to Main window"_s);
    m_ui.PasteToTemp1->setEnabled(false);
    m_ui.PasteFromTemp->setEnabled(false);
    tempButtons->addWidget(m_ui.PasteToTemp1);
    tempButtons->addWidget(m_ui.PasteFromTemp);
    tempLayout->addLayout(tempButtons);
    m_ui.PanelTemp->hide();
    // Index 0 is the note area and 1 the temporary window, so extra height goes to the note.
    m_ui.Splitter4->setStretchFactor(0, 1);
    m_ui.Splitter4->setStretchFactor(1, 0);
    m_ui.Splitter4->setToolTip(u"Drag to resize the temporary window"_s);

    m_ui.Splitter1->setStretchFactor(0, 0);
    m_ui.Splitter1->setStretchFactor(1, 1);
    setCentralWidget(central);

    m_ui.StatusBar1 = statusBar();
    m_ui.StatusBar1->setObjectName(u"StatusBar1"_s);
    m_ui.StatusBar1->setToolTip(status::Hint);
    // These are minimum widths, 470 pixels together before spacing. The last panel also has a
    // stretch of 1 and takes what is left of the bar. The count must agree with the size of
    // Widgets::panels and with the loop.
    const int widths[6] = {70, 130, 50, 30, 90, 100};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(m_ui.StatusBar1);
        panel->setObjectName(u"panel"_s + QString::number(i));
        panel->setMinimumWidth(widths[i]);
        if (i != 0 && i != 4)
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_ui.panels[i] = panel;
        // Panels added with addWidget are covered while the status bar shows a temporary message;
        // addPermanentWidget would keep them visible.
        m_ui.StatusBar1->addWidget(panel, i == 5 ? 1 : 0);
    }

    m_ui.PopupMenu1 = buildTabRowMenu(this, m_actions);
}

// The bars receive the same QAction objects as the menus. Enabling or disabling one therefore
// shows in each place at once, and it needs a single connection. The order of the calls is the
// order of the buttons, which is why the category list is added between two groups.
void TForm1::buildToolBars()
{
    const Actions &a = m_actions;
    m_ui.ToolBar->addActions({a.Save1, a.MoveLeft2, a.MoveRight2, a.AddNewTab2, a.RenameTab2, a.DeleteTab2});
    m_ui.ToolBar->addSeparator();
    m_ui.ToolBar->addActions({a.Undo1, a.cut1, a.Copy1, a.Paste1});

    m_ui.ToolBar1->addActions({a.HTMLview, a.Search2, a.SearchNext1, a.InsertPageBreak1, a.EditCategories1});
    m_ui.Categories = new QComboBox(m_ui.ToolBar1);
    m_ui.Categories->setObjectName(u"Categories"_s);
    m_ui.Categories->setEditable(false);
    m_ui.Categories->setMaxVisibleItems(22);
    m_ui.Categories->setToolTip(u"Categories"_s);
    m_ui.Categories->setMinimumContentsLength(10);
    m_ui.Categories->setMaximumWidth(150);
    // The width follows the minimum length of ten characters, not the longest category name, so a
    // long name cannot push the buttons after it off the bar.
    m_ui.Categories->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Starts from the widget's own palette so that only two roles change. Which of them colours
    // the closed box depends on the style in use, so both get the same colour.
    QPalette palette = m_ui.Categories->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 246));
    palette.setColor(QPalette::Button, QColor(255, 255, 246));
    m_ui.Categories->setPalette(palette);
    m_ui.ToolBar1->addWidget(m_ui.Categories);
    m_ui.ToolBar1->addActions({a.Options2, a.Help3, a.Exit2});

    m_ui.VerticalBar->addActions({a.PrevWorkNote, a.NextWorkNote});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.SendMail, a.OpenHTMLpage, a.CallPhone1});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.DateStamp1, a.DateStampcompact1, a.TimeStamp1});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.ShowInTableForm1, a.PasteSpecial, a.PasteSpecialUp, a.ClipBook1});
    m_ui.VerticalBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Small buttons, so both bars and the category list fit the default window width.
    for (QToolBar *bar : {m_ui.ToolBar, m_ui.ToolBar1, m_ui.VerticalBar}) {
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// Each receiver is a QObject, so Qt drops its connections when it is destroyed. That matters at
// the end: the parts are members and go before the child widgets, and a late signal from a widget
// then finds no dead receiver.
void TForm1::connectActions()
{
    const Actions &a = m_actions;
    NoteLifecycle *note = m_lifecycle.get();
    Navigation *nav = m_navigation.get();
    connect(a.Save1, &QAction::triggered, note, &NoteLifecycle::SaveClick);
    connect(a.LockText1, &QAction::triggered, note, &NoteLifecycle::LockText1Click);
    connect(a.Exit2, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(a.Help3, &QAction::triggered, this, &TForm1::Help1Click);
    // The about box does not exist yet at this point. The lambda captures the window and reads the
    // pointer when the command is triggered; passing m_aboutBox itself as the receiver would pass
    // null.
    connect(a.about2, &QAction::triggered, this, [this] { m_aboutBox->showOver(this); });

    connect(a.NextTab1, &QAction::triggered, nav, &Navigation::NextTab1Click);
    connect(a.PrevTab1, &QAction::triggered, nav, &Navigation::PrevTab1Click);
    connect(a.NextCategory1, &QAction::triggered, nav, &Navigation::NextCategory1Click);
    connect(a.DownCategory1, &QAction::triggered, nav, &Navigation::DownCategory1Click);
    connect(a.TabsSizeInThisCategory1, &QAction::triggered, nav, &Navigation::TabsSizeInThisCategory1Click);
    connect(a.LockTabsPosition1, &QAction::triggered, nav, &Navigation::LockTabsPosition1Click);

    TabEditing *tabs = m_tabEditing.get();
    connect(a.AddNewTab2, &QAction::triggered, tabs, &TabEditing::AddNewTabClick);
    connect(a.RenameTab2, &QAction::triggered, tabs, &TabEditing::RenameTheCurrentTabClick);
    connect(a.DeleteTab2, &QAction::triggered, tabs, &TabEditing::DeleteTheCurrentTabClick);
    connect(a.DuplicateNote1, &QAction::triggered, tabs, &TabEditing::DuplicateNote1Click);
    connect(a.MoveLeft2, &QAction::triggered, tabs, &TabEditing::Moveleft1Click);
    connect(a.MoveRight2, &QAction::triggered, tabs, &TabEditing::Moveright1Click);
    connect(a.MoveToCategorie1, &QAction::triggered, tabs, &TabEditing::MoveToCategorie1Click);
    // itemChanged also fires when code changes an item, so the slot does not run for the user's
    // edits alone.
    connect(m_ui.TreeView1, &QTreeWidget::itemChanged, tabs, &TabEditing::TreeView1Edited);
    connect(a.Edit1, &QAction::triggered, this, &TForm1::EditCategories1Click);
    SearchCommands *search = m_search.get();
    connect(a.Search2, &QAction::triggered, search, &SearchCommands::searchstringClick);
    connect(a.SearchthisCategory1, &QAction::triggered, search, &SearchCommands::SearchthisCategory1Click);
    connect(a.Searchthisnote1, &QAction::triggered, search, &SearchCommands::Searchthisnote1Click);
    connect(a.SearchNext1, &QAction::triggered, search, &SearchCommands::SearchNext1Click);

    TableCommands *table = m_tables.get();
    connect(a.AddaTable1, &QAction::triggered, table, &TableCommands::AddTableNote);
    connect(a.ShowInTableForm1, &QAction::triggered, table, &TableCommands::ToggleTableView);
    connect(a.AddBlankColumn1, &QAction::triggered, table, &TableCommands::AddBlankColumn2Click);
    connect(a.AddBlankRow1, &QAction::triggered, table, &TableCommands::AddBlankRow2Click);
    connect(a.InsertBlankColumn1, &QAction::triggered, table, &TableCommands::InsertColumn1Click);
    connect(a.InsertBlankRow1, &QAction::triggered, table, &TableCommands::InsertRow1Click);
    connect(a.CutColumn2, &QAction::triggered, table, &TableCommands::CutColumn1Click);
    connect(a.CopyColumn2, &QAction::triggered, table, &TableCommands::CopyColumn1Click);
    connect(a.PasteColumn2, &QAction::triggered, table, &TableCommands::PasteColumn1Click);
    connect(a.CutRow2, &QAction::triggered, table, &TableCommands::CutRow1Click);
    connect(a.CopyRow2, &QAction::triggered, table, &TableCommands::CopyRow1Click);
    connect(a.PasteRow2, &QAction::triggered, table, &TableCommands::PasteRow1Click);
    connect(a.SendMail, &QAction::triggered, m_links.get(), &LinkCommands::SendMailClick);
    connect(a.OpenHTMLpage, &QAction::triggered, m_links.get(), &LinkCommands::OpenHTMLpageClick);
    connect(m_ui.memo1, &NoteEditor::pressed, m_links.get(), &LinkCommands::memo1MouseDown);
    connect(a.EditCategories1, &QAction::triggered, this, &TForm1::EditCategories1Click);

    // The five edit commands go through editCommand rather than straight to memo1, because their
    // target depends on the view and the focus at the moment they are triggered.
    connect(a.Undo1, &QAction::triggered, this, [this] { editCommand(EditCommand::Undo); });
    connect(a.cut1, &QAction::triggered, this, [this] { editCommand(EditCommand::Cut); });
    connect(a.Copy1, &QAction::triggered, this, [this] { editCommand(EditCommand::Copy); });
    connect(a.Paste1, &QAction::triggered, this, [this] { editCommand(EditCommand::Paste); });
    connect(a.SelectAll1, &QAction::triggered, this, [this] { editCommand(EditCommand::SelectAll); });

    // activated fires only for a choice made by the user, so code can set the current index
    // without starting a change of category. It also fires when the user picks the entry that is
    // already current.
    connect(m_ui.Categories, &QComboBox::activated, nav, &Navigation::CategoriesChange);
    connect(m_ui.tabRow, &TabRow::tabSelected, nav, &Navigation::TabControl1Change);
    connect(m_ui.tabRow, &TabRow::rightClicked, nav, &Navigation::TabControl1MouseDown);
    // Code that changes the current item triggers this too, and the item is null when the tree is
    // emptied; the null is passed on to TreeView1Change.
    connect(m_ui.TreeView1, &QTreeWidget::currentItemChanged, nav,
            [nav](QTreeWidgetItem *current, QTreeWidgetItem *) { nav->TreeView1Change(current); });

    // textChanged does not tell typing from text set by code, so memo1Change also runs when a note
    // is put into the editor.
    connect(m_ui.memo1, &QPlainTextEdit::textChanged, note, &NoteLifecycle::memo1Change);
    connect(m_ui.memo1, &QPlainTextEdit::cursorPositionChanged, m_status.get(), &StatusPanels::UpdateCursorPanels);
    // A selection can change while the cursor stays where it is, so the cursor signal alone would
    // leave the panels behind.
    connect(m_ui.memo1, &QPlainTextEdit::selectionChanged, m_status.get(), &StatusPanels::UpdateCursorPanels);
    connect(m_ui.memo1, &NoteEditor::keyReleased, m_status.get(), &StatusPanels::memo1KeyUp);
}

void TForm1::editCommand(EditCommand command)
{
    // In table view the commands act on the cell being edited; the editor behind the grid is
    // never changed by them, or the change would be lost when the grid is written back.
    if (m_lifecycle->tableViewOn()) {
        // While a cell is being edited, its line edit has the focus. With no cell open the cast
        // gives null and the command does nothing; the ancestor test turns away a line edit
        // outside the grid. Tool bar buttons do not take the focus when clicked, so the cell is
        // still found then.
        auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!cell || !m_ui.TableStringGrid1->isAncestorOf(cell))
            return;
        // Both switches list every value of EditCommand; a new value needs a case in each.
        switch (command) {
        case EditCommand::Undo:
            cell->undo();
            break;
        case EditCommand::Cut:
            cell->cut();
            break;
        case EditCommand::Copy:
            cell->copy();
            break;
        case EditCommand::Paste:
            cell->paste();
            break;
        case EditCommand::SelectAll:
            cell->selectAll();
            break;
        }
        return;
    }
    // The temporary window takes the commands while it has the focus; otherwise the note.
    QPlainTextEdit *target = m_ui.MemoTemporary->hasFocus() ? m_ui.MemoTemporary : m_ui.memo1;
    switch (command) {
    case EditCommand::Undo:
        target->undo();
        break;
    case EditCommand::Cut:
        target->cut();
        break;
    case EditCommand::Copy:
        target->copy();
        break;
    case EditCommand::Paste:
        target->paste();
        break;
    case EditCommand::SelectAll:
        target->selectAll();
        break;
    }
}

// Parts should enable commands through this method and not through setEnabled. For an action in
// m_notBuilt a request for true gives true && false, so it stays off; a request for false works
// for any action.
void TForm1::setCommandEnabled(QAction *action, bool enabled)
{
    action->setEnabled(enabled && !m_notBuilt.contains(action));
}

// The mark lasts for the whole run, as nothing removes an entry; marking twice does no harm. It
// must come after FormCreate has assigned m_notBuilt, which would discard an earlier mark.
void TForm1::markNotBuilt(QAction *action)
{
    m_notBuilt << action;
    action->setEnabled(false);
}

void TForm1::reportError(const QString &message)
{
    m_prompts.error(message);
}

// If the folder cannot be entered, the process stays where it was and m_folders.working is set to
// that place, so the two still name the same folder. No save is made here: a caller that switches
// notebooks has to save the shown note first.
void TForm1::OpenWorkingFolder()
{
    // The notebook's files are addressed through the working folder; it is also made the
    // process's current folder, as files the user names relative to it expect.
    if (!QDir::setCurrent(m_folders.working))
        m_folders.working = store::withTrailingSlash(QDir::currentPath());
    // Works from the outside in: the categories, then the tabs, then the note.
    m_navigation->LoadCategories();
    m_navigation->LoadTabs();
    m_lifecycle->ShowCurrentNote();
}

// The path was settled at start-up and may be the fallback of findProgramFile, so the file is
// looked for again at each click.
void TForm1::Help1Click()
{
    if (!QFileInfo::exists(m_folders.helpFile)) {
        m_prompts.information(u"The help file %1 is missing."_s.arg(QDir::toNativeSeparators(m_folders.helpFile)));
        return;
    }
    // fromLocalFile escapes characters that have a meaning in a URL. A folder name with "#" in it
    // would otherwise be cut off there as a fragment.
    m_prompts.openWithDesktop(QUrl::fromLocalFile(m_folders.helpFile));
}

// close() sends a close event, so this command takes the same path as the window's own close
// button and can be refused in the same way.
void TForm1::Exit1Click()
{
    close();
}

// The note is saved before the dialog opens, and a failed save leaves the dialog closed. The
// position is remembered while it still describes the state before any editing. One dialog object
// serves every opening, so prepare() has to run before each of them.
void TForm1::EditCategories1Click()
{
    if (!m_lifecycle->SaveCurrentNote())
        return;
    m_position.rememberedTab = m_position.currentTab;
    m_position.rememberedCategory = m_position.currentCategory;
    m_editForm->prepare();
    m_prompts.execDialog(*m_editForm);
}

// The order of the conditions matters. After the orderly end m_destroyed stops the test, so a
// second close event neither saves nor asks. Otherwise the note is saved, and the question appears
// only if that fails. Answering no ignores the event, with nothing torn down yet.
void TForm1::closeEvent(QCloseEvent *event)
{
    // Any request to close ends the program, through the orderly end. A note that cannot be
    // written is not given up without the user's word.
    if (!m_destroyed && !m_lifecycle->SaveCurrentNote() &&
        !m_prompts.askYesNo(u"The note could not be saved. Close anyway and lose the changes?"_s)) {
        event->ignore();
        return;
    }
    // True here means that no further save is to be tried. It is also passed when the save failed
    // and the user agreed to lose the changes, which keeps FormDestroy from trying again.
    FormDestroy(true);
    event->accept();
}

void TForm1::FormDestroy(bool noteSaved)
{
    if (m_destroyed)
        return;
    // Set before the work starts, so a call that arrives while the saving is still going on
    // returns at once.
    m_destroyed = true;
    if (!noteSaved)
        m_lifecycle->SaveCurrentNote();
    // The position is copied before the three saves below, so that they find the final values; the
    // settings are written last.
    m_position.rememberedTab = m_position.currentTab;
    m_position.rememberedCategory = m_position.currentCategory;
    m_cursorPositions->SaveLastCategory();
    m_cursorPositions->SaveLastTab();
    m_settingsBinding->SaveSettings();
}
