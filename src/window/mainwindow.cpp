// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/mainwindow.h"

#include "app/installpaths.h"
#include "app/launchactivation.h"
#include "app/notebooklock.h"
#include "core/afterfirstpaint.h"
#include "core/commandstates.h"
#include "core/cursorpositions.h"
#include "core/custompalette.h"
#include "core/lockednotes.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "core/settingsbinding.h"
#include "core/statusbar.h"
#include "dialing/phonedial.h"
#include "dialogs/about.h"
#include "dialogs/categoriesdialog.h"
#include "dialogs/movetocategorydialog.h"
#include "history/noteversions.h"
#include "history/trashcommands.h"
#include "note/categoryediting.h"
#include "note/notehistory.h"
#include "note/outsidechanges.h"
#include "note/recovery.h"
#include "note/statustext.h"
#include "note/tabediting.h"
#include "output/htmlview.h"
#include "output/printing/printcommands.h"
#include "output/searchcommands.h"
#include "settings/languagecommands.h"
#include "settings/languagetexts.h"
#include "settings/optionsdialog.h"
#include "settings/tipsbar.h"
#include "settings/trayicon.h"
#include "settings/viewcommands.h"
#include "settings/workingfolderrules.h"
#include "settings/workingfolders.h"
#include "special/externalfiles.h"
#include "special/locking/encodedtext.h"
#include "special/locking/notelocking.h"
#include "special/pictures/imagenotes.h"
#include "sync/syncrequests.h"
#include "table/tablecommands.h"
#include "texttools/clipbook/clipbook.h"
#include "texttools/editcommands.h"
#include "texttools/linkcommands.h"
#include "texttools/stampcommands.h"
#include "texttools/subtabediting.h"
#include "texttools/subtablist.h"
#include "widgets/contrast.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/panefocus.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(Prompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_prompts(prompts)
{
    setObjectName(u"Form1"_s);
    // The fonts of the stored settings name faces of another desktop; map them onto ours.
    QFont::insertSubstitution(ViewCommands::ProportionalFace,
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QFont::insertSubstitution(ViewCommands::FixedFace, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    m_actions.create(this);
    buildWidgets();
    buildToolBars();
    // The window itself carries every command, so its keys work while the menu bar is hidden.
    addActions(findChildren<QAction *>(Qt::FindDirectChildrenOnly));
    setAcceptDrops(true); // a dropped file opens as with Open

    readSettings();
    setUpFolders();
    buildParts();
    wireParts();
    retranslateParts();
    m_settingsBinding->applyView();
    m_tips->applyView();
    m_settingsBinding->applyGeometry();
    m_language->applyAtStart();
    m_tips->LoadTips();
    m_print->setFont(m_ui.memo1->font());
    m_commands->updateTabCommands();
}

MainWindow::~MainWindow()
{
    FormDestroy(false);
}

void MainWindow::setUpFolders()
{
    Folders &folders = m_session.folders;
    folders.temporary = store::withTrailingSlash(m_temporary.path());
    folders.dataFolder = store::withTrailingSlash(
        QDir(QCoreApplication::applicationDirPath() + u'/' + QLatin1StringView(InstalledDataFolder)).absolutePath());
    // Started from the home folder with no notebook there (as a desktop menu starts it), the
    // notebook goes to the user's data folder, made when the start claims it (WorkingFolders).
    folders.start = store::withTrailingSlash(QDir::currentPath());
    if (folders::startsInUserDataFolder(folders.start, m_settings.values().WorkingDir))
        folders.start = folders::userDataFolder();
    folders.helpFile = findProgramFile(u"quillmark-help.html"_s);
    folders.lastDialog = folders.start + u"notes1/"_s;
    folders.working = folders.start;
}

void MainWindow::readSettings()
{
    settings::Settings values;
    QString error;
    if (!settings::readSettingsFile(settings::settingsFilePath(), &values, &error))
        m_prompts.error(error);
    m_settings.replace(values);
}

TFormOptions &MainWindow::optionsDialog()
{
    // Built when first opened or when a command works through its boxes: a start does not
    // build its five pages.
    if (!m_options) {
        m_options = new TFormOptions(m_settings, m_prompts, *m_navigation, this);
        m_options->retranslate(m_session.texts);
        m_tips->watchOptions(*m_options);
        m_tray->watchOption(*m_options->MinimizeonTray1);
    }
    return *m_options;
}

TEditForm &MainWindow::editForm()
{
    // The two dialogs of the category and tab commands are built when first used.
    if (!m_editForm) {
        m_editForm = new TEditForm(m_prompts, m_session.texts, this);
        m_categoryEditing->attach(*m_editForm);
    }
    return *m_editForm;
}

TFormCategories &MainWindow::moveToCategoryDialog()
{
    if (!m_moveDialog)
        m_moveDialog = new TFormCategories(m_prompts, m_session.texts, this);
    return *m_moveDialog;
}

TAboutBox &MainWindow::aboutBox()
{
    // Nothing of it is on screen until asked for, so a start does not build it.
    if (!m_aboutBox)
        m_aboutBox = new TAboutBox(m_session.texts, this);
    return *m_aboutBox;
}

void MainWindow::buildParts()
{
    // The per-tab palette starts from the program's own colours in every run.
    custompalette::startRun();
    MainWidgets &ui = m_ui;
    NotebookSession &session = m_session;

    // Each part connects to what it listens to in its constructor, and a signal's listeners run
    // in the order they were connected: this order is also the order in which the parts hear.
    m_cursorPositions = std::make_unique<CursorPositions>(session, m_settings, *ui.memo1, m_prompts);
    m_lockedNotes = std::make_unique<LockedNotes>(m_prompts, m_settings, session.texts);
    m_lifecycle = std::make_unique<NoteLifecycle>(session, m_settings, *ui.memo1, *ui.TableStringGrid1,
                                                  *ui.viewingPanel, *m_lockedNotes, *m_cursorPositions, m_prompts);
    m_navigation =
        std::make_unique<Navigation>(session, m_settings, Navigation::Widgets{ui.Categories, ui.tabRow, ui.TreeView1},
                                     *m_lifecycle, *m_cursorPositions, m_prompts);
    m_noteLocking =
        std::make_unique<NoteLocking>(session, *m_lifecycle, *m_navigation, *ui.memo1, *m_lockedNotes, m_settings,
                                      m_prompts, NoteLocking::Commands{m_actions.lockNote, m_actions.unlockNote});
    m_versions =
        std::make_unique<NoteVersions>(session, *m_lifecycle, *m_navigation, *m_lockedNotes, *m_noteLocking, m_prompts);
    // The recovery copy hears an edit and a save before the commands and the panels do.
    m_recovery = std::make_unique<Recovery>(session, *m_lifecycle, *m_navigation, m_prompts);
    m_commands = std::make_unique<CommandStates>(m_actions, session, m_settings, *m_lifecycle);
    m_status =
        std::make_unique<StatusPanels>(ui.panels, *ui.memo1, *ui.TableStringGrid1, session, m_settings, *m_lifecycle);
    m_tabEditing = std::make_unique<TabEditing>(
        session, *m_navigation, *m_lifecycle, *m_cursorPositions, m_prompts,
        [this]() -> TFormCategories & { return moveToCategoryDialog(); }, *m_versions);
    m_categoryEditing = std::make_unique<CategoryEditing>(
        session, *m_navigation, *m_cursorPositions, m_prompts, [this]() -> TEditForm & { return editForm(); },
        *m_versions);
    m_trash = std::make_unique<TrashCommands>(session, *m_navigation, *m_tabEditing, *m_versions, m_prompts);
    // A note loaded hides the picture before its SubTab list takes the focus.
    m_images = std::make_unique<ImageNotes>(session, *m_lifecycle, *ui.memo1, *ui.TableStringGrid1, *ui.viewingPanel,
                                            *ui.Panel1, m_prompts);
    m_subTabs = std::make_unique<SubTabList>(session, m_settings, *m_lifecycle, *ui.memo1, *ui.ListBoxSubTabs,
                                             *ui.TableStringGrid1, m_actions, *m_commands, *m_status);
    m_paneFocus = new PaneFocus(ui, *m_subTabs, this);
    m_links = std::make_unique<LinkCommands>(session, m_settings, *ui.memo1, *ui.TableStringGrid1, m_prompts);
    m_tables = std::make_unique<TableCommands>(session, *ui.TableStringGrid1, m_actions.tableCommands(), *m_lifecycle,
                                               *m_tabEditing, *m_status);
    m_encodedText = std::make_unique<EncodedText>(*ui.memo1, *m_lifecycle, m_prompts, session.texts);
    m_search = std::make_unique<SearchCommands>(session, *ui.memo1, *m_navigation, *m_lifecycle, m_prompts, this);
    m_editCommands =
        std::make_unique<EditCommands>(session, *ui.memo1, *ui.MemoTemporary, *ui.memo3, *ui.TableStringGrid1,
                                       *m_tables, *m_commands, *ui.PasteToTemp1, *ui.PasteFromTemp);
    m_subTabEditing = std::make_unique<SubTabEditing>(session, m_settings, *m_lifecycle, *ui.memo1, *m_subTabs,
                                                      *m_editCommands, *m_tables, *ui.TableStringGrid1);
    m_externalFiles =
        std::make_unique<ExternalFiles>(session, m_settings, *m_navigation, *m_tabEditing, *m_lifecycle, *ui.memo1,
                                        *m_tables, *m_subTabs, *m_images, *m_encodedText, m_prompts);
    m_print = std::make_unique<PrintCommands>(session, *m_lifecycle, m_prompts, this);
    m_stamps = std::make_unique<StampCommands>(session, *ui.memo1, *m_lifecycle, *m_tables, *m_images, *m_navigation,
                                               *m_tabEditing, m_prompts);
    m_phone = std::make_unique<PhoneDial>(session, *ui.memo1, *m_tables, m_prompts);
    m_clipBook = std::make_unique<ClipBook>(m_prompts.foregroundWindows(), this);
    m_language = std::make_unique<LanguageCommands>(session, m_settings, m_prompts, programFolders());
    m_notebookLock = std::make_unique<NotebookLock>();
    m_workingFolders = std::make_unique<WorkingFolders>(session, m_settings, *m_navigation, *m_cursorPositions,
                                                        m_prompts, *m_notebookLock, m_actions.folders, *ui.memo1);
    m_workingFolders->beforeOpening = [this] { m_versions->finishInterruptedSteps(); };
    m_workingFolders->programFolders = programFolders();
    // A note shown: the HTML view, the history, the file watched and the tab's colour follow it,
    // in this order.
    m_htmlView =
        std::make_unique<HtmlView>(session, m_settings, *m_navigation, *m_lifecycle, *ui.memo1, *ui.viewingPanel,
                                   *ui.PanelHTML, *ui.PreviewHTML1, *ui.tabRow, *m_actions.htmlView, m_prompts);
    m_history =
        std::make_unique<NoteHistory>(session, *m_lifecycle, *m_navigation, *m_commands, m_actions, *ui.VerticalBar);
    m_outsideChanges =
        std::make_unique<OutsideChanges>(session, *m_lifecycle, *m_navigation, *m_tabEditing, *ui.memo1, m_prompts);
    m_settingsBinding = std::make_unique<SettingsBinding>(*this, ui, m_actions, m_settings, session, *m_lifecycle);
    m_tips = std::make_unique<TipsBar>(
        TipsBar::Widgets{ui.PanelTips, ui.LabelTips, ui.CoolBar1}, m_settings, session.texts, m_prompts,
        [this]() -> QCheckBox & { return *optionsDialog().TipsBar1; }, findProgramFile(tips::TipsFileName));
    m_view = std::make_unique<ViewCommands>(
        ViewCommands::Widgets{this, ui.memo1, ui.CoolBar1, ui.CoolBarVertical}, m_actions, m_settings,
        *m_settingsBinding, *m_navigation, m_prompts, [this]() -> TFormOptions & { return optionsDialog(); },
        findProgramFile(u"toolbar.bmp"_s));
    m_tray = std::make_unique<TrayIcon>(*this, m_settings, m_prompts, *m_actions.restore, *m_actions.exitFromTray);
    m_syncRequests = std::make_unique<SyncRequests>(session, *m_navigation, *m_lifecycle, *m_versions,
                                                    *m_outsideChanges, *m_notebookLock, *ui.StatusBar1, m_prompts);
    // What the first sight of the note need not wait for.
    m_notebookLock->holdServer(true);
    m_outsideChanges->holdFolderWatch(true);
    m_afterFirstPaint = new AfterFirstPaint(
        *ui.memo1, *ui.memo1->viewport(),
        [this] {
            m_outsideChanges->holdFolderWatch(false);
            m_notebookLock->holdServer(false);
        },
        this);
}

void MainWindow::wireParts()
{
    const Actions &a = m_actions;
    NoteLifecycle &note = *m_lifecycle;
    Navigation &nav = *m_navigation;
    NoteHistory &history = *m_history;
    TabEditing &tabs = *m_tabEditing;
    TableCommands &table = *m_tables;
    SearchCommands &search = *m_search;
    LinkCommands &links = *m_links;
    CommandStates &commands = *m_commands;
    StatusPanels &status = *m_status;
    SubTabList &subTabs = *m_subTabs;
    EditCommands &edit = *m_editCommands;
    SubTabEditing &subTabEditing = *m_subTabEditing;
    SettingsModel &settings = m_settings;
    NoteEditor &editor = *m_ui.memo1;

    // Each command and what runs it.
    const std::pair<QAction *, std::function<void()>> handlers[] = {
        {a.save, [this] { m_versions->saveByCommand(); }},
        {a.exit, [this] { exitProgram(); }},
        {a.help, [this] { showHelp(); }},
        {a.about, [this] { aboutBox().showOver(this); }},
        {a.options, [this] { optionsDialog().showOptions(); }},
        {a.fonts, [this] { m_view->ChooseEditorFont(); }},
        {a.increaseFont, [this] { m_view->IncreaseFontSize(); }},
        {a.decreaseFont, [this] { m_view->DecreaseFontSize(); }},
        {a.fixedSizeFonts, [this] { m_view->SetFontFace(ViewCommands::FixedFace); }},
        {a.msSansSerif, [this] { m_view->SetFontFace(ViewCommands::ProportionalFace); }},
        {a.stayOnTop, [this] { m_view->ToggleStayOnTop(); }},
        {a.refresh, [this] { m_view->refresh(); }},
        {a.showMenuBar, [this] { m_view->toggleMenuBar(); }},
        {a.minView, [this] { m_view->ToggleMinView(); }},
        {a.restore, [this] { m_tray->RestoreFromTray(); }},
        // A window hidden in the tray is no last window whose closing ends the program.
        {a.exitFromTray,
         [this] {
             exitProgram();
             if (m_destroyed)
                 QCoreApplication::quit();
         }},
        {a.undo, [&edit] { edit.undo(); }},
        {a.redo, [&edit] { edit.redo(); }},
        {a.nextPane, [this] { m_paneFocus->nextPane(); }},
        {a.previousPane, [this] { m_paneFocus->previousPane(); }},
        {a.cut, [&edit] { edit.cut(); }},
        {a.copy, [&edit] { edit.copy(); }},
        {a.paste, [&edit] { edit.paste(); }},
        {a.selectAll, [&edit] { edit.selectAll(); }},
        {a.createSubTab, [&subTabEditing] { subTabEditing.CreateSubTab(); }},
        {a.tabRowCreateSubTab, [&subTabEditing] { subTabEditing.CreateSubTab(); }},
        {a.selectSubTab, [&subTabEditing] { subTabEditing.selectSubTab(); }},
        {a.cutSubTab, [&subTabEditing] { subTabEditing.cutSubTab(); }},
        {a.copySubTab, [&subTabEditing] { subTabEditing.copySubTab(); }},
        {a.pasteBeforeSubTab, [&subTabEditing] { subTabEditing.pasteBeforeSubTab(); }},
        {a.pasteAsSubTabAtEnd, [&subTabEditing] { subTabEditing.pasteAsSubTabAtEnd(); }},
        {a.pasteAsSubTabAtTop, [&subTabEditing] { subTabEditing.pasteAsSubTabAtTop(); }},
        {a.searchAllCategories, [&search] { search.searchAll(); }},
        {a.searchThisCategory, [&search] { search.searchThisCategory(); }},
        {a.searchThisNote, [&search] { search.searchThisNote(); }},
        {a.searchNext, [&search] { search.searchNext(); }},
        {a.nextTab, [&nav] { nav.goToNextTab(); }},
        {a.prevTab, [&nav] { nav.goToPrevTab(); }},
        {a.nextCategory, [&nav] { nav.goToNextCategory(); }},
        {a.prevCategory, [&nav] { nav.goToPrevCategory(); }},
        {a.tabsSize, [&nav] { nav.askTabsSize(); }},
        {a.newTab, [&tabs] { tabs.addNewTab(); }},
        {a.renameTab, [&tabs] { tabs.renameCurrentTab(); }},
        {a.deleteTab, [&tabs] { tabs.askDeleteCurrentTab(); }},
        {a.duplicateNote, [&tabs] { tabs.duplicateNote(); }},
        {a.moveLeft, [&tabs] { tabs.moveTabLeft(); }},
        {a.moveRight, [&tabs] { tabs.moveTabRight(); }},
        {a.moveToCategory, [&tabs] { tabs.askMoveToCategory(); }},
        {a.lockNote, [this] { m_noteLocking->lockNote(); }},
        {a.unlockNote, [this] { m_noteLocking->unlockNote(); }},
        {a.noteHistory, [this] { m_versions->showNoteHistory(); }},
        {a.restoreFromTrash, [this] { m_trash->restoreFromTrash(); }},
        {a.editCategories, [this] { m_categoryEditing->editCategories(); }},
        {a.tabRowEditCategories, [this] { m_categoryEditing->editCategories(); }},
        {a.addTableNote, [&table] { table.AddTableNote(); }},
        {a.showNoteAsTable, [&table, &a] { table.ToggleTableView(a.showNoteAsTable->isChecked()); }},
        {a.addBlankColumn, [&table] { table.addBlankColumn(); }},
        {a.addBlankRow, [&table] { table.addBlankRow(); }},
        {a.insertBlankColumn, [&table] { table.insertBlankColumn(); }},
        {a.insertBlankRow, [&table] { table.insertBlankRow(); }},
        {a.cutColumn, [&table] { table.cutColumn(); }},
        {a.copyColumn, [&table] { table.copyColumn(); }},
        {a.pasteColumn, [&table] { table.pasteColumn(); }},
        {a.cutRow, [&table] { table.cutRow(); }},
        {a.copyRow, [&table] { table.copyRow(); }},
        {a.pasteRow, [&table] { table.pasteRow(); }},
        {a.open, [this] { m_externalFiles->askOpenFile(); }},
        {a.openAsLink, [this] { m_externalFiles->askOpenAsLink(); }},
        {a.saveAs, [this] { m_externalFiles->saveAs(); }},
        {a.makeHtmlPage, [this] { m_htmlView->makeHtmlPage(); }},
        {a.testHtmlPage, [this] { m_htmlView->testHtmlPage(); }},
        {a.htmlView, [this] { m_htmlView->toggleHtmlView(); }},
        {a.printCurrentTab, [this] { m_print->printCurrentTab(); }},
        {a.printTabs, [this] { m_print->printChosenTabs(); }},
        {a.printPreview, [this] { m_print->previewCurrentTab(); }},
        {a.printTabsPreview, [this] { m_print->previewChosenTabs(); }},
        {a.printerSetup, [this] { m_print->setUpPrinter(); }},
        {a.dateStamp, [this] { m_stamps->stampDate(); }},
        {a.dateStampCompact, [this] { m_stamps->stampCompactDate(); }},
        {a.timeStamp, [this] { m_stamps->stampTime(); }},
        {a.timeAndDate, [this] { m_stamps->stampTimeAndDate(); }},
        {a.addMonthlyCalendar, [this] { m_stamps->MakeMonthCalendar(StampCommands::Layout::ByDays); }},
        {a.addMonthlyCalendarIndex, [this] { m_stamps->MakeMonthCalendar(StampCommands::Layout::ByWeeks); }},
        {a.callPhone, [this] { m_phone->callPhone(); }},
        {a.buildInEnglish, [this] { m_language->useBuiltInEnglish(); }},
        {a.loadFromFile, [this] { m_language->loadLanguageFile(); }},
        {a.changeWorkingFolder, [this] { m_workingFolders->changeWorkingFolder(); }},
        // The ClipBook takes a copy of the note as it is shown, the grid's text in table view.
        {a.clipBook,
         [this, &note, &settings] {
             m_clipBook->load(note.shownText(), settings.values().charactersOnSubtabs, m_session.currentTabName(),
                              m_session.currentCategoryEntry());
         }},
        {a.sendMail, [&links] { links.sendMail(); }},
        {a.prevWorkNote, [&history] { history.GoBack(1); }},
        {a.nextWorkNote, [&history] { history.GoForward(1); }},
        {a.openHtmlPage, [&links] { links.openHtmlPage(); }},
        // Commands that change a setting change the model; what shows the setting follows it.
        {a.lockText, [&settings, &a] { settings.change([&](auto &s) { s.LockText = a.lockText->isChecked(); }); }},
        {a.lockTabsPosition,
         [&settings, &a] { settings.change([&](auto &s) { s.LockTabs = a.lockTabsPosition->isChecked(); }); }},
    };
    for (const auto &[action, run] : handlers)
        connect(action, &QAction::triggered, this, run);
    for (int k = 0; k < int(a.folders.size()); ++k) // folder1 .. folder9, one handler
        connect(a.folders.at(k), &QAction::triggered, this, [this, k] { m_workingFolders->openRecentFolder(k); });
    // The history's menus jump several notes at once; at most four of each are ever shown.
    for (int i = 0; i < 4; ++i) {
        connect(a.prevNotes[i], &QAction::triggered, this, [&history, i] { history.GoBack(i + 1); });
        connect(a.nextNotes[i], &QAction::triggered, this, [&history, i] { history.GoForward(i + 1); });
    }

    // The settings changed: everything that shows one follows.
    connect(&settings, &SettingsModel::changed, this, [this, &note, &nav, &commands] {
        m_settingsBinding->applyView();
        m_tips->applyView();                  // after the tool strip, which it is stacked with
        m_print->setFont(m_ui.memo1->font()); // the note prints in the editor's font
        note.applyEditable();
        commands.updateTabCommands();
        nav.updateTitle();
    });
    // "X" of the ClipBook takes the window off the top, and so the setting, which would put it back.
    connect(m_clipBook.get(), &ClipBook::closed, this,
            [&settings] { settings.change([](settings::Settings &s) { s.StayonTop = false; }); });
    // A second start on this notebook brings this window to the front.
    // While a sync writes the notebook the window takes no input, its commands' keys included.
    // The keyboard focus comes back where it was, as disabling the window took it away.
    connect(m_syncRequests.get(), &SyncRequests::busyChanged, this, [this](bool busy) {
        if (busy)
            m_focusBeforeSync = focusWidget();
        setEnabled(!busy);
        if (!busy && m_focusBeforeSync)
            m_focusBeforeSync->setFocus();
    });
    connect(m_notebookLock.get(), &NotebookLock::raiseRequested, this, [this](const NotebookLock::Launch &launch) {
        if (isMinimized())
            showNormal();
        raise();
        activateForLaunch(*this, launch.activationToken, launch.startupId);
    });
    note.setWriteCheck([this] {
        // Written into a file that a half-done renumbering has yet to move, an edit would replace
        // another tab's note; once the step is done, the outside-change check meets the file there.
        if (!m_versions->finishHalfDoneStep())
            return NoteLifecycle::BeforeWrite::Stop;
        return m_outsideChanges->beforeWrite();
    });
    connect(&editor, &QPlainTextEdit::textChanged, &note, &NoteLifecycle::followEdit);

    // Connected here, not by their parts, where that would change the order in which a signal's
    // listeners run; each says why.
    // ImageNotes is built before the list, so that a loaded note hides its picture first.
    connect(&subTabs, &SubTabList::subTabPicked, m_images.get(), &ImageNotes::showImageOfSubTab);
    // Recovery is built before the commands and panels, to hear edits and saves first.
    connect(m_outsideChanges.get(), &OutsideChanges::editsDropped, m_recovery.get(), &Recovery::discardShownNote);
    // The commands and panels of a note shown, or of a large note once complete (after its list),
    // come after every part's own listener: those parts are built on them.
    const auto followShownNote = [&commands, &status, &editor] {
        commands.noteShown();
        commands.selectionChanged(editor.textCursor().hasSelection());
        status.UpdateKindPanels();
    };
    connect(&note, &NoteLifecycle::noteShown, this, followShownNote);
    connect(&note, &NoteLifecycle::noteCompleted, this, followShownNote);
    // After the cursor panels, which are built after the commands.
    connect(&editor, &QPlainTextEdit::selectionChanged, this,
            [&commands, &editor] { commands.selectionChanged(editor.textCursor().hasSelection()); });
    // After the watch on the note's file, which is built after the commands.
    connect(&nav, &Navigation::positionChanged, &commands, &CommandStates::updateTabCommands);
    // Last, so that the note is fully shown when an old locked form is offered the strong one.
    connect(&note, &NoteLifecycle::noteShown, m_noteLocking.get(), &NoteLocking::noteShown);

    // The window's own: its menus, its title, its texts.
    connect(&editor, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { m_ui.PopupMenuEdit->popup(m_ui.memo1->viewport()->mapToGlobal(pos)); });
    connect(&edit, &EditCommands::pasteKeyPressed, m_actions.paste, &QAction::trigger);
    connect(m_ui.tabRow, &TabRow::rightClicked, this, [this](QPoint posInRow) {
        // The menu opens just right of the pointer.
        m_ui.PopupMenu1->popup(m_ui.tabRow->mapToGlobal(posInRow) + QPoint(10, 0));
    });
    connect(&nav, &Navigation::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_language.get(), &LanguageCommands::languageChanged, this, &MainWindow::applyLanguage);
}

QStringList MainWindow::programFolders() const
{
    // Program-wide files: the start folder first, then the installed data folder, then the
    // source tree's data folder for a program run from its build folder.
    return {m_session.folders.start, m_session.folders.dataFolder,
            QCoreApplication::applicationDirPath() + u"/../data/"_s,
            QCoreApplication::applicationDirPath() + u"/data/"_s};
}

QString MainWindow::findProgramFile(const QString &name) const
{
    for (const QString &folder : programFolders()) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return m_session.folders.start + name;
}

void MainWindow::buildWidgets()
{
    buildMainMenu(menuBar(), m_actions, &m_ui.topMenus, &m_ui.fileMenu,
                  [this](QMenu *menu) { retranslateMenus(*menu, m_session.texts); });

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
    coolLayout->addWidget(m_ui.ToolBar1, 1);
    centralLayout->addWidget(m_ui.CoolBar1);

    m_ui.PanelTips = new QFrame(central);
    m_ui.PanelTips->setObjectName(u"PanelTips"_s);
    auto *tipsLayout = new QHBoxLayout(m_ui.PanelTips);
    tipsLayout->setContentsMargins(4, 1, 4, 1);
    m_ui.LabelTips = new QLabel(m_ui.PanelTips);
    m_ui.LabelTips->setObjectName(u"LabelTips"_s);
    tipsLayout->addWidget(m_ui.LabelTips);
    centralLayout->addWidget(m_ui.PanelTips);

    m_ui.Splitter1 = new QSplitter(Qt::Horizontal, central);
    m_ui.Splitter1->setObjectName(u"Splitter1"_s);
    m_ui.Splitter1->setChildrenCollapsible(false);
    centralLayout->addWidget(m_ui.Splitter1, 1);

    m_ui.TreeView1 = new QTreeWidget(m_ui.Splitter1);
    m_ui.TreeView1->setObjectName(u"TreeView1"_s);
    m_ui.TreeView1->setHeaderHidden(true);
    m_ui.TreeView1->setColumnCount(1);
    m_ui.TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_ui.TreeView1->hide();

    // Everything right of the tree: the vertical bar, the tabs with the note, the SubTab list,
    // and below them the temporary window.
    m_ui.Splitter4 = new QSplitter(Qt::Vertical, m_ui.Splitter1);
    m_ui.Splitter4->setObjectName(u"Splitter4"_s);
    m_ui.Splitter4->setChildrenCollapsible(false);
    auto *noteArea = new QWidget(m_ui.Splitter4);
    auto *noteAreaLayout = new QBoxLayout(QBoxLayout::LeftToRight, noteArea);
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
    noteAreaLayout->addWidget(m_ui.Splitter2, 1);

    m_ui.TabControl1 = new QWidget(m_ui.Splitter2);
    m_ui.TabControl1->setObjectName(u"TabControl1"_s);
    auto *tabLayout = new QVBoxLayout(m_ui.TabControl1);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    m_ui.tabRow = new TabRow(m_ui.TabControl1);
    m_ui.tabRow->setObjectName(u"tabRow"_s);
    tabLayout->addWidget(m_ui.tabRow);
    m_ui.viewingPanel = new QStackedWidget(m_ui.TabControl1);
    m_ui.viewingPanel->setObjectName(u"viewingPanel"_s);
    tabLayout->addWidget(m_ui.viewingPanel, 1);

    m_ui.memo1 = new NoteEditor(m_ui.viewingPanel);
    m_ui.memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui.viewingPanel->addWidget(m_ui.memo1);
    m_ui.TableStringGrid1 = new TableGrid(m_ui.viewingPanel);
    m_ui.viewingPanel->addWidget(m_ui.TableStringGrid1);
    m_ui.Panel1 = new PictureView(m_ui.viewingPanel);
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

    m_ui.memo3 = new QPlainTextEdit(this);
    m_ui.memo3->setObjectName(u"memo3"_s);
    m_ui.memo3->hide();

    m_ui.ListBoxSubTabs = new QListWidget(m_ui.Splitter2);
    m_ui.ListBoxSubTabs->setObjectName(u"ListBoxSubTabs"_s);
    m_ui.Splitter2->setStretchFactor(0, 1);
    m_ui.Splitter2->setStretchFactor(1, 0);

    m_ui.PanelTemp = new QWidget(m_ui.Splitter4);
    m_ui.PanelTemp->setObjectName(u"PanelTemp"_s);
    auto *tempLayout = new QHBoxLayout(m_ui.PanelTemp);
    tempLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.MemoTemporary = new QPlainTextEdit(m_ui.PanelTemp);
    m_ui.MemoTemporary->setObjectName(u"MemoTemporary"_s);
    m_ui.MemoTemporary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    leaveFileDropsToWindow(*m_ui.MemoTemporary);
    tempLayout->addWidget(m_ui.MemoTemporary, 1);
    auto *tempButtons = new QVBoxLayout;
    m_ui.PasteToTemp1 = new QPushButton(u"v"_s, m_ui.PanelTemp);
    m_ui.PasteToTemp1->setObjectName(u"PasteToTemp1"_s);
    m_ui.PasteFromTemp = new QPushButton(u"^"_s, m_ui.PanelTemp);
    m_ui.PasteFromTemp->setObjectName(u"PasteFromTemp"_s);
    tempButtons->addWidget(m_ui.PasteToTemp1);
    tempButtons->addWidget(m_ui.PasteFromTemp);
    tempLayout->addLayout(tempButtons);
    m_ui.PanelTemp->hide();
    m_ui.Splitter4->setStretchFactor(0, 1);
    m_ui.Splitter4->setStretchFactor(1, 0);

    m_ui.Splitter1->setStretchFactor(0, 0);
    m_ui.Splitter1->setStretchFactor(1, 1);
    setCentralWidget(central);

    m_ui.StatusBar1 = statusBar();
    m_ui.StatusBar1->setObjectName(u"StatusBar1"_s);
    const int widths[6] = {70, 130, 50, 30, 90, 100};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(m_ui.StatusBar1);
        panel->setObjectName(u"panel"_s + QString::number(i));
        panel->setMinimumWidth(widths[i]);
        if (i != 0 && i != 4)
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_ui.panels[i] = panel;
        m_ui.StatusBar1->addWidget(panel, i == 5 ? 1 : 0);
    }

    m_ui.PopupMenu1 = buildTabRowMenu(this, m_actions);
    m_ui.PopupMenuEdit = new QMenu(m_ui.memo1);
    m_ui.PopupMenuEdit->setObjectName(u"PopupMenuEdit"_s);
    m_ui.PopupMenuEdit->addActions({m_actions.undo, m_actions.redo, m_actions.cut, m_actions.copy, m_actions.paste});
    m_ui.PopupMenuEdit->addSeparator();
    m_ui.PopupMenuEdit->addAction(m_actions.selectAll);
    m_ui.PopupMenuEdit->addSeparator();
    m_ui.PopupMenuEdit->addActions({m_actions.showMenuBar, m_actions.minView});
}

void MainWindow::buildToolBars()
{
    const Actions &a = m_actions;
    m_ui.ToolBar->addActions({a.save, a.moveLeft, a.moveRight, a.newTab, a.renameTab, a.deleteTab});
    m_ui.ToolBar->addSeparator();
    m_ui.ToolBar->addActions({a.undo, a.cut, a.copy, a.paste});

    m_ui.ToolBar1->addActions(
        {a.htmlView, a.searchAllCategories, a.searchNext, a.tabRowCreateSubTab, a.tabRowEditCategories});
    m_ui.Categories = new QComboBox(m_ui.ToolBar1);
    m_ui.Categories->setObjectName(u"Categories"_s);
    m_ui.Categories->setEditable(false);
    m_ui.Categories->setMaxVisibleItems(22);
    m_ui.Categories->setMinimumContentsLength(10);
    m_ui.Categories->setMaximumWidth(150);
    m_ui.Categories->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    contrast::setBackground(*m_ui.Categories, {QPalette::Base, QPalette::Button}, QColor(255, 255, 246));
    m_ui.ToolBar1->addWidget(m_ui.Categories);
    m_ui.ToolBar1->addActions({a.options, a.help, a.exit});

    m_ui.VerticalBar->addActions({a.prevWorkNote, a.nextWorkNote});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.sendMail, a.openHtmlPage, a.callPhone});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.dateStamp, a.dateStampCompact, a.timeStamp});
    m_ui.VerticalBar->addSeparator();
    m_ui.VerticalBar->addActions({a.showNoteAsTable, a.pasteAsSubTabAtEnd, a.pasteAsSubTabAtTop, a.clipBook});
    m_ui.VerticalBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Small buttons, so both bars and the category list fit the default window width.
    for (QToolBar *bar : {m_ui.ToolBar, m_ui.ToolBar1, m_ui.VerticalBar}) {
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->updateGeometry();
    }
}

bool MainWindow::ClaimWorkingFolder()
{
    return m_workingFolders->ClaimWorkingFolder();
}

void MainWindow::setStartFolder(const QString &folder)
{
    m_workingFolders->setRequestedFolder(folder);
}

bool MainWindow::OpenWorkingFolder()
{
    m_opened = true;
    // A window that gave its notebook up to another one has nothing to save at its end.
    if (!m_workingFolders->OpenWorkingFolder()) {
        m_opened = false;
        return m_opened;
    }
    // Copies of notes edited in a run that ended without saving them.
    m_recovery->offerRecoveries();
    return m_opened;
}

void MainWindow::applyLanguage()
{
    const lang::LanguageTexts &texts = m_session.texts;
    m_actions.retranslate(texts);
    retranslateMenus(*this, texts);
    retranslateParts();
}

void MainWindow::setLanguageTexts(const lang::LanguageTexts &texts)
{
    m_session.texts = texts;
    applyLanguage();
}

void MainWindow::showHelp()
{
    const QString &help = m_session.folders.helpFile;
    if (!QFileInfo::exists(help)) {
        m_prompts.information(m_session.texts.text(lang::Message::HelpFileMissing).arg(QDir::toNativeSeparators(help)));
        return;
    }
    m_prompts.openWithDesktop(QUrl::fromLocalFile(help));
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A sync writing the notebook ends first, and the notebook it leaves is the one shown.
    m_syncRequests->finish();
    // Any request to close ends the program, through the orderly end. A note that cannot be
    // written is not given up without the user's word.
    if (m_opened && !m_destroyed && !m_navigation->leave()) {
        if (!m_prompts.askYesNo(m_session.texts.text(lang::Message::CloseUnsaved))) {
            event->ignore();
            return;
        }
        m_recovery->discardShownNote(); // given up on purpose
    }
    FormDestroy(true);
    event->accept();
}

void MainWindow::FormDestroy(bool noteSaved)
{
    // A window that never opened its notebook has nothing to save, and must not write its
    // start folder over the stored one.
    if (m_destroyed || !m_opened)
        return;
    m_destroyed = true;
    m_syncRequests->finish();
    if (!noteSaved)
        m_navigation->leave();
    m_cursorPositions->SaveLastCategory();
    m_cursorPositions->SaveLastTab();
    {
        // The window is closing: nothing need follow the collected values.
        const QSignalBlocker blocker(m_settings);
        m_settings.replace(m_workingFolders->valuesToStore(m_settingsBinding->collect(m_session)));
    }
    // The key word and keys are wiped once the last note is written.
    m_lockedNotes->forget();
    QString error;
    if (!settings::writeSettingsFile(settings::settingsFilePath(), m_settings.values(), &error))
        m_prompts.error(error);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    m_externalFiles->filesDropped(event->mimeData()->urls(), event->modifiers());
}
