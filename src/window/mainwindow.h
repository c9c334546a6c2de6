// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"
#include "settings/settingsmodel.h"
#include "widgets/actions.h"
#include "widgets/mainwidgets.h"

#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class AfterFirstPaint;
class CategoryEditing;
class CommandStates;
class CursorPositions;
class EditCommands;
class EncodedText;
class ExternalFiles;
class HtmlView;
class PhoneDial;
class ClipBook;
class LanguageCommands;
class StampCommands;
class PrintCommands;
class ImageNotes;
class LinkCommands;
class LockedNotes;
class Navigation;
class NotebookLock;
class NoteHistory;
class NoteLifecycle;
class NoteLocking;
class NoteVersions;
class PaneFocus;
class OutsideChanges;
class Prompts;
class Recovery;
class SearchCommands;
class SettingsBinding;
class StatusPanels;
class SubTabEditing;
class SubTabList;
class SyncRequests;
class TAboutBox;
class TEditForm;
class TFormCategories;
class TFormOptions;
class TabEditing;
class TableCommands;
class WorkingFolders;
class TipsBar;
class TrashCommands;
class TrayIcon;
class ViewCommands;

// The main window. It places the widgets, holds the running notebook's session and settings,
// builds the parts that do the work and wires them together; it runs the start and the end of
// the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Creating the window reads the settings and applies them; the caller then shows it and
    // opens the notebook, so that the note is laid out at the window's real size when its
    // cursor and scroll place are restored.
    explicit MainWindow(Prompts &prompts, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Takes the stored working folder's notebook for this window; false when the program is to
    // end (another window has it). The caller may do this before showing the window.
    bool ClaimWorkingFolder();
    // Opens the notebook of the stored working folder at the category and tab last used; false,
    // with nothing opened, when the program is to end.
    bool OpenWorkingFolder();
    // The notebook folder named on the command line (absolute, ending in "/"), opened in place of
    // the stored one; it becomes the stored working folder as a folder the user chose does.
    void setStartFolder(const QString &folder);

    MainWidgets &ui() { return m_ui; }
    const MainWidgets &ui() const { return m_ui; }
    Actions &actions() { return m_actions; }
    Prompts &prompts() { return m_prompts; }

    SettingsModel &settings() { return m_settings; }
    const settings::Settings &held() const { return m_settings.values(); }
    const NotebookSession &session() const { return m_session; }
    const NotebookPosition &position() const { return m_session.position(); }
    const ShownNote &note() const { return m_session.note; }
    const Folders &folders() const { return m_session.folders; }
    const store::ListFile &categoryList() const { return m_session.categoryList; }
    const store::ListFile &tabList() const { return m_session.tabList; }

    CommandStates &commands() { return *m_commands; }
    NoteLifecycle &lifecycle() { return *m_lifecycle; }
    Navigation &navigation() { return *m_navigation; }
    NoteHistory &history() { return *m_history; }
    StatusPanels &status() { return *m_status; }
    TabEditing &tabEditing() { return *m_tabEditing; }
    CategoryEditing &categoryEditing() { return *m_categoryEditing; }
    CursorPositions &cursorPositions() { return *m_cursorPositions; }
    SubTabList &subTabs() { return *m_subTabs; }
    SubTabEditing &subTabEditing() { return *m_subTabEditing; }
    EditCommands &editCommands() { return *m_editCommands; }
    LinkCommands &linkCommands() { return *m_links; }
    TableCommands &tables() { return *m_tables; }
    LockedNotes &lockedNotes() { return *m_lockedNotes; }
    NoteLocking &noteLocking() { return *m_noteLocking; }
    EncodedText &encodedText() { return *m_encodedText; }
    SearchCommands &searches() { return *m_search; }
    SettingsBinding &settingsBinding() { return *m_settingsBinding; }
    ImageNotes &images() { return *m_images; }
    HtmlView &htmlView() { return *m_htmlView; }
    PrintCommands &printing() { return *m_print; }
    StampCommands &stamps() { return *m_stamps; }
    PhoneDial &phone() { return *m_phone; }
    ClipBook &clipBook() { return *m_clipBook; }
    LanguageCommands &language() { return *m_language; }
    ExternalFiles &externalFiles() { return *m_externalFiles; }
    WorkingFolders &workingFolders() { return *m_workingFolders; }
    ViewCommands &viewCommands() { return *m_view; }
    TrayIcon &trayIcon() { return *m_tray; }
    TEditForm &editForm();
    TFormCategories &moveToCategoryDialog();
    TAboutBox &aboutBox(); // made when first shown
    TFormOptions &optionsDialog();
    TipsBar &tipsBar() { return *m_tips; }
    OutsideChanges &outsideChanges() { return *m_outsideChanges; }
    AfterFirstPaint &afterFirstPaint() { return *m_afterFirstPaint; }
    Recovery &recovery() { return *m_recovery; }
    NoteVersions &noteVersions() { return *m_versions; }
    TrashCommands &trash() { return *m_trash; }
    PaneFocus &paneFocus() { return *m_paneFocus; }
    SyncRequests &syncRequests() { return *m_syncRequests; }

    // Ends the program in order: saves the note, the positions and the settings.
    void FormDestroy(bool noteSaved = false);
    void showHelp();
    void exitProgram();
    // Every text of the window, its menus and its dialogs from the language in use.
    void applyLanguage();
    // Takes these texts as the language in use and shows them.
    void setLanguageTexts(const lang::LanguageTexts &texts);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildWidgets();
    void buildToolBars();
    void setUpFolders();
    void readSettings();
    void buildParts();
    void wireParts();
    QString findProgramFile(const QString &name) const;
    // Where program-wide files are looked for, in order.
    QStringList programFolders() const;
    // The parts' own texts (dialogs, labels, status texts); in mainwindowlanguage.cpp.
    void retranslateParts();

    Prompts &m_prompts;
    MainWidgets m_ui;
    Actions m_actions;
    SettingsModel m_settings;
    NotebookSession m_session;
    QTemporaryDir m_temporary;
    bool m_opened = false;
    bool m_destroyed = false;

    TEditForm *m_editForm = nullptr;
    TFormCategories *m_moveDialog = nullptr;
    TAboutBox *m_aboutBox = nullptr;
    TFormOptions *m_options = nullptr;
    std::unique_ptr<CommandStates> m_commands;
    std::unique_ptr<StatusPanels> m_status;
    std::unique_ptr<CursorPositions> m_cursorPositions;
    std::unique_ptr<LockedNotes> m_lockedNotes;
    std::unique_ptr<NoteLifecycle> m_lifecycle;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<NoteHistory> m_history;
    std::unique_ptr<TabEditing> m_tabEditing;
    std::unique_ptr<CategoryEditing> m_categoryEditing;
    std::unique_ptr<SubTabList> m_subTabs;
    std::unique_ptr<LinkCommands> m_links;
    std::unique_ptr<TableCommands> m_tables;
    std::unique_ptr<EncodedText> m_encodedText;
    std::unique_ptr<SearchCommands> m_search;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<SubTabEditing> m_subTabEditing;
    std::unique_ptr<ImageNotes> m_images;
    std::unique_ptr<HtmlView> m_htmlView;
    std::unique_ptr<PrintCommands> m_print;
    std::unique_ptr<StampCommands> m_stamps;
    std::unique_ptr<PhoneDial> m_phone;
    std::unique_ptr<ClipBook> m_clipBook;
    std::unique_ptr<LanguageCommands> m_language;
    std::unique_ptr<ExternalFiles> m_externalFiles;
    std::unique_ptr<SettingsBinding> m_settingsBinding;
    std::unique_ptr<NotebookLock> m_notebookLock;
    std::unique_ptr<WorkingFolders> m_workingFolders;
    std::unique_ptr<TipsBar> m_tips;
    std::unique_ptr<ViewCommands> m_view;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<OutsideChanges> m_outsideChanges;
    AfterFirstPaint *m_afterFirstPaint = nullptr;
    PaneFocus *m_paneFocus = nullptr;
    std::unique_ptr<Recovery> m_recovery;
    std::unique_ptr<NoteLocking> m_noteLocking;
    std::unique_ptr<NoteVersions> m_versions;
    std::unique_ptr<TrashCommands> m_trash;
    std::unique_ptr<SyncRequests> m_syncRequests;
    QPointer<QWidget> m_focusBeforeSync;
};
