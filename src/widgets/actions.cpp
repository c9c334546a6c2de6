// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/actions.h"

#include "settings/languagetexts.h"
#include "widgets/compiledicons.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using lang::Hint;
using lang::Menu;

// The caption of a tab row command that is its tool button's hint.
constexpr std::optional<Menu> CaptionFromHint = std::nullopt;

struct Row
{
    QAction *Actions::*member;
    const char *name;
    std::optional<Menu> caption;
    Hint hint; // "tip|status text" for tool buttons
    const char *shortcut;
    const char *icon; // freedesktop icon name, or one of our own (quillmark-...)
};

// clang-format off
const Row rows[] = {
    {&Actions::LoadTabFromFile1, "LoadTabFromFile1", Menu::Open, Hint::None, "Ctrl+O", "document-open"},
    {&Actions::OpenasLink1, "OpenasLink1", Menu::OpenAsLink, Hint::None, "", ""},
    {&Actions::Save1, "Save1", Menu::Save, Hint::SaveTheCurrentNote, "Ctrl+S", "document-save"},
    {&Actions::SaveTabtoFile1, "SaveTabtoFile1", Menu::SaveAs, Hint::None, "Shift+Ctrl+S", "document-save-as"},
    {&Actions::Print1, "Print1", Menu::PrintCurTab, Hint::None, "Ctrl+P", "document-print"},
    {&Actions::PrintTabs1, "PrintTabs1", Menu::PrintTabs, Hint::None, "", ""},
    {&Actions::PrinterSetup1, "PrinterSetup1", Menu::PrinterSetup, Hint::None, "", ""},
    {&Actions::PrintPreview1, "PrintPreview1", Menu::PrintPreview, Hint::None, "", "document-print-preview"},
    {&Actions::PrintTabsPreview1, "PrintTabsPreview1", Menu::PrintTabsPreview, Hint::None, "", ""},
    {&Actions::Changeworkingfolder1, "Changeworkingfolder1", Menu::ChangeWorkingFolder, Hint::None, "", "folder-open"},
    {&Actions::Exit2, "Exit2", Menu::Exit, Hint::Exit, "Ctrl+Q", "application-exit"},

    {&Actions::Undo1, "Undo1", Menu::Undo, Hint::Undo, "Ctrl+Z", "edit-undo"},
    {&Actions::Redo1, "Redo1", Menu::Redo, Hint::None, "Shift+Ctrl+Z", "edit-redo"},
    {&Actions::cut1, "cut1", Menu::Cut, Hint::Cut, "Ctrl+X", "edit-cut"},
    {&Actions::Copy1, "Copy1", Menu::Copy, Hint::Copy, "Ctrl+C", "edit-copy"},
    {&Actions::Paste1, "Paste1", Menu::Paste, Hint::Paste, "Ctrl+V", "edit-paste"},
    {&Actions::SelectAll1, "SelectAll1", Menu::SelectAll, Hint::None, "Ctrl+A", "edit-select-all"},

    {&Actions::Search2, "Search2", Menu::SearchAllCat, Hint::Search, "Ctrl+F", "edit-find"},
    {&Actions::SearchthisCategory1, "SearchthisCategory1", Menu::SearchThisCat, Hint::None, "", ""},
    {&Actions::Searchthisnote1, "Searchthisnote1", Menu::SearchThisNote, Hint::None, "", ""},
    {&Actions::SearchNext1, "SearchNext1", Menu::SearchNext, Hint::SearchNext, "F3", "quillmark-find-next"},

    {&Actions::Fonts2, "Fonts2", Menu::Fonts, Hint::None, "", "preferences-desktop-font"},
    {&Actions::Increase2, "Increase2", Menu::IncreaseF, Hint::None, "Ctrl++", "zoom-in"},
    {&Actions::Decrease2, "Decrease2", Menu::DecreaseF, Hint::None, "Ctrl+-", "zoom-out"},
    {&Actions::NotepadFonts1, "NotepadFonts1", Menu::FixedSizeFonts, Hint::None, "", ""},
    {&Actions::MSfonts1, "MSfonts1", Menu::MSSansSerif, Hint::None, "", ""},
    {&Actions::StayonTop2, "StayonTop2", Menu::StayOnTop, Hint::None, "", ""},
    {&Actions::LockTabsPosition1, "LockTabsPosition1", Menu::LockTabsPosition, Hint::None, "", ""},
    {&Actions::LockText1, "LockText1", Menu::LockText, Hint::None, "", ""},
    {&Actions::BuildinEnglish1, "BuildinEnglish1", Menu::BuildInEnglish, Hint::None, "", ""},
    {&Actions::Loadfromfile1, "Loadfromfile1", Menu::LoadFromFile, Hint::None, "", ""},
    {&Actions::Options2, "Options2", Menu::Options, Hint::Options, "", "preferences-system"},
    {&Actions::Refresh1, "Refresh1", Menu::Refresh, Hint::None, "F5", "view-refresh"},
    {&Actions::NextPane1, "NextPane1", Menu::NextPane, Hint::None, "F8", ""},
    {&Actions::PrevPane1, "PrevPane1", Menu::PreviousPane, Hint::None, "Shift+F6", ""},

    {&Actions::MoveLeft2, "MoveLeft2", Menu::MoveLeft, Hint::MoveLeft, "Ctrl+L", "quillmark-tab-move-left"},
    {&Actions::MoveRight2, "MoveRight2", Menu::MoveRight, Hint::MoveRight, "Ctrl+R", "quillmark-tab-move-right"},
    {&Actions::AddNewTab2, "AddNewTab2", Menu::NewTab, Hint::NewTab, "Ctrl+N", "list-add"},
    {&Actions::RenameTab2, "RenameTab2", Menu::RenameTab, Hint::RenameTab, "Ctrl+M", "edit-rename"},
    {&Actions::DeleteTab2, "DeleteTab2", Menu::DeleteTab, Hint::DeleteTab, "Ctrl+D", "edit-delete"},
    {&Actions::DuplicateNote1, "DuplicateNote1", Menu::DuplicateNote, Hint::None, "", ""},
    {&Actions::MoveToCategorie1, "MoveToCategorie1", Menu::MoveToCategory, Hint::None, "", ""},
    {&Actions::NextTab1, "NextTab1", Menu::NextTab, Hint::None, "Alt+Right", ""},
    {&Actions::PrevTab1, "PrevTab1", Menu::PrevTab, Hint::None, "Alt+Left", ""},
    {&Actions::TabsSizeInThisCategory1, "TabsSizeInThisCategory1", Menu::TabsSize, Hint::None, "", ""},
    {&Actions::CreateSubTab1, "CreateSubTab1", Menu::CreateSubTab, Hint::None, "F4", ""},
    {&Actions::LockNote1, "LockNote1", Menu::LockNote, Hint::None, "", "changes-prevent"},
    {&Actions::UnlockNote1, "UnlockNote1", Menu::UnlockNote, Hint::None, "", "changes-allow"},
    {&Actions::NoteHistory1, "NoteHistory1", Menu::NoteHistory, Hint::None, "", "document-open-recent"},
    {&Actions::RestoreFromTrash1, "RestoreFromTrash1", Menu::RestoreFromTrash, Hint::None, "", "user-trash"},

    {&Actions::Edit1, "Edit1", Menu::EditCat, Hint::None, "", ""},
    {&Actions::NextCategory1, "NextCategory1", Menu::NextCategory, Hint::None, "Alt+Down", ""},
    {&Actions::DownCategory1, "DownCategory1", Menu::PrevCategory, Hint::None, "Alt+Up", ""},

    {&Actions::AddaTable1, "AddaTable1", Menu::AddATableNote, Hint::None, "", ""},
    {&Actions::ShowInTableForm1, "ShowInTableForm1", Menu::ShowNoteAsTable, Hint::ShowTable, "Ctrl+T", "x-office-spreadsheet"},
    {&Actions::HelponTables1, "HelponTables1", Menu::HelpOnTables, Hint::None, "", ""},
    {&Actions::AddBlankColumn1, "AddBlankColumn1", Menu::AddBlankColumn, Hint::None, "", ""},
    {&Actions::AddBlankRow1, "AddBlankRow1", Menu::AddBlankRow, Hint::None, "", ""},
    {&Actions::InsertBlankColumn1, "InsertBlankColumn1", Menu::InsertBlankColumn, Hint::None, "", ""},
    {&Actions::InsertBlankRow1, "InsertBlankRow1", Menu::InsertBlankRow, Hint::None, "", ""},
    {&Actions::CutColumn2, "CutColumn2", Menu::CutColumn, Hint::None, "", ""},
    {&Actions::CopyColumn2, "CopyColumn2", Menu::CopyColumn, Hint::None, "", ""},
    {&Actions::PasteColumn2, "PasteColumn2", Menu::PasteColumn, Hint::None, "", ""},
    {&Actions::CutRow2, "CutRow2", Menu::CutRow, Hint::None, "", ""},
    {&Actions::CopyRow2, "CopyRow2", Menu::CopyRow, Hint::None, "", ""},
    {&Actions::PasteRow2, "PasteRow2", Menu::PasteRow, Hint::None, "", ""},

    {&Actions::DateStamp1, "DateStamp1", Menu::DateStamp, Hint::DateStamp, "Ctrl+F4", "quillmark-date-stamp"},
    {&Actions::DateStampcompact1, "DateStampcompact1", Menu::DateStampCompact, Hint::DateStampCompact, "Ctrl+F5", "quillmark-date-stamp-compact"},
    {&Actions::TimeStamp1, "TimeStamp1", Menu::TimeStamp, Hint::TimeStamp, "Ctrl+F6", "quillmark-time-stamp"},
    {&Actions::TimeAndDateStamp1, "TimeAndDateStamp1", Menu::TimeAndDate, Hint::None, "F6", ""},
    {&Actions::AddaTableasMonthCalendar1, "AddaTableasMonthCalendar1", Menu::AddMonthlyCalendar1, Hint::None, "", ""},
    {&Actions::AddaMonthlyCalendarindex2nd1, "AddaMonthlyCalendarindex2nd1", Menu::AddMonthlyCalendar2, Hint::None, "", ""},
    {&Actions::MakethenoteHTMLpage1, "MakethenoteHTMLpage1", Menu::MakeHTMLPage, Hint::None, "", ""},
    {&Actions::testHTMLpages1, "testHTMLpages1", Menu::TestHTMLPage, Hint::None, "", ""},
    {&Actions::ClipBook1, "ClipBook1", Menu::LoadSubnotesOnClipbook, Hint::PasteOnClipBook, "Ctrl+B", "quillmark-clipbook"},

    {&Actions::Help3, "Help3", Menu::Help, Hint::Help, "F1", "help-contents"},
    {&Actions::about2, "about2", Menu::About, Hint::None, "", "help-about"},

    {&Actions::EditCategories1, "EditCategories1", CaptionFromHint, Hint::EditCategories, "", "quillmark-edit-categories"},
    {&Actions::InsertPageBreak1, "InsertPageBreak1", CaptionFromHint, Hint::CreateSubtab, "", "quillmark-insert-subtab"},

    {&Actions::HTMLview, "HTMLview", Menu::HTMLView, Hint::HTMLView, "", "text-html"},
    {&Actions::PrevWorkNote, "PrevWorkNote", Menu::PrevWorkNote, Hint::PrevWorkNote, "", "go-previous"},
    {&Actions::NextWorkNote, "NextWorkNote", Menu::NextWorkNote, Hint::NextWorkNote, "", "go-next"},
    {&Actions::SendMail, "SendMail", Menu::SendMail, Hint::SendMail, "", "mail-send"},
    {&Actions::OpenHTMLpage, "OpenHTMLpage", Menu::OpenHTMLpage, Hint::OpenHTMLpage, "", "internet-web-browser"},
    {&Actions::CallPhone1, "CallPhone1", Menu::CallPhone, Hint::CallPhone, "", "call-start"},
    {&Actions::PasteSpecial, "PasteSpecial", Menu::PasteAsSubTabAtEnd, Hint::PasteSpecialDn, "", "quillmark-paste-subtab-end"},
    {&Actions::PasteSpecialUp, "PasteSpecialUp", Menu::PasteAsSubTabAtTop, Hint::PasteSpecialUp, "", "quillmark-paste-subtab-top"},

    {&Actions::SelectSubTab, "SelectSubTab", Menu::SelectSubTab, Hint::None, "", ""},
    {&Actions::CutSubTab, "CutSubTab", Menu::CutSubTab, Hint::None, "", ""},
    {&Actions::CopySubTab, "CopySubTab", Menu::CopySubTab, Hint::None, "", ""},
    {&Actions::PasteBeforeSubTab, "PasteBeforeSubTab", Menu::PasteBeforeSubTab, Hint::None, "", ""},

    {&Actions::Showmenu1, "Showmenu1", Menu::ShowMenuBar, Hint::None, "", ""},
    {&Actions::Leaveonlythiswindow1, "Leaveonlythiswindow1", Menu::MinView, Hint::None, "", ""},
    {&Actions::Restore1, "Restore1", Menu::Restore, Hint::None, "", "view-restore"},
    {&Actions::Exit3, "Exit3", Menu::ExitFromTray, Hint::None, "", "application-exit"},
};
// clang-format on

// The desktop's icon for a command, or where its theme has none our own drawing of the same
// name, compiled in. Names beginning "quillmark-" are commands without a standard name.
QIcon iconFor(const char *name)
{
    if (!*name)
        return {};
    const QString themeName = QString::fromLatin1(name);
    const QIcon own = compiledIcon(u"actions/"_s + themeName);
    if (own.isNull())
        return QIcon::fromTheme(themeName);
    return QIcon::fromTheme(themeName, own);
}

} // namespace

void Actions::create(QObject *owner)
{
    loadIconResources();
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    for (const Row &row : rows) {
        auto *action = new QAction(owner);
        action->setObjectName(QString::fromLatin1(row.name));
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        action->setIcon(iconFor(row.icon));
        this->*row.member = action;
    }
    retranslate(english);
    // Shift+Insert pastes on Linux desktops as well.
    Paste1->setShortcuts({Paste1->shortcut(), QKeySequence(u"Shift+Insert"_s)});
    // The second keys of the desktop's habits; the menus show the first. "+" on most layouts is
    // the "=" key with Shift.
    Redo1->setShortcuts({Redo1->shortcut(), QKeySequence(u"Ctrl+Y"_s)});
    Increase2->setShortcuts({Increase2->shortcut(), QKeySequence(u"Ctrl+="_s)});
    NextTab1->setShortcuts({NextTab1->shortcut(), QKeySequence(u"Ctrl+Tab"_s), QKeySequence(u"Ctrl+PgDown"_s)});
    // Qt matches the Backtab that Shift+Tab arrives as to Shift+Tab.
    PrevTab1->setShortcuts({PrevTab1->shortcut(), QKeySequence(u"Ctrl+Shift+Tab"_s), QKeySequence(u"Ctrl+PgUp"_s)});
    PrevPane1->setShortcuts({PrevPane1->shortcut(), QKeySequence(u"Shift+F8"_s)});
    for (QAction *checkable :
         {StayonTop2, LockTabsPosition1, LockText1, ShowInTableForm1, HTMLview, Showmenu1, Leaveonlythiswindow1})
        checkable->setCheckable(true);
    for (int k = 1; k <= 9; ++k) {
        auto *folder = new QAction(owner);
        folder->setObjectName(u"folder"_s + QString::number(k));
        folder->setVisible(false);
        folders << folder;
    }
    for (int k = 1; k <= 5; ++k) {
        for (auto [list, name] : {std::pair{&prevNotes, "prev"}, std::pair{&nextNotes, "next"}}) {
            auto *command = new QAction(QString::fromLatin1(name) + QString::number(k), owner);
            command->setObjectName(QString::fromLatin1(name) + QString::number(k) + u'1');
            command->setVisible(false);
            *list << command;
        }
    }
}

void Actions::retranslate(const lang::LanguageTexts &texts)
{
    for (const Row &row : rows) {
        QAction *action = this->*row.member;
        const QString hint = texts.text(row.hint);
        action->setText(row.caption ? texts.text(*row.caption) : hint);
        // A hint with a bar: the tool tip before it, the status text after it. Without a hint
        // the tool tip follows the caption.
        const qsizetype bar = hint.indexOf(u'|');
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
}

void retranslateMenus(const QWidget &root, const lang::LanguageTexts &texts)
{
    static const std::pair<const char *, Menu> titles[] = {
        {"File1", Menu::File},
        {"Edit3", Menu::EditMenu},
        {"Search1", Menu::SearchMenu},
        {"Options1", Menu::ViewMenu},
        {"Fontsize2", Menu::FontSize},
        {"fontsize1", Menu::FontSize},
        {"Language1", Menu::LanguageMenu},
        {"Tabs1", Menu::TabsMenu},
        {"Categories1", Menu::CategoriesMenu},
        {"Table1", Menu::TableMenu},
        {"Goodies1", Menu::GoodiesMenu},
        {"Help2", Menu::HelpMenu},
    };
    for (QMenu *menu : root.findChildren<QMenu *>()) {
        for (const auto &[name, key] : titles) {
            if (menu->objectName() == QLatin1StringView(name))
                menu->setTitle(texts.text(key));
        }
    }
}

QList<QAction *> Actions::tableCommands() const
{
    return {AddBlankColumn1, AddBlankRow1, InsertBlankColumn1, InsertBlankRow1, CutColumn2, CopyColumn2,
            PasteColumn2,    CutRow2,      CopyRow2,           PasteRow2};
}

QList<QAction *> Actions::changeText() const
{
    return {Paste1,
            CreateSubTab1,
            InsertPageBreak1,
            CutSubTab,
            PasteBeforeSubTab,
            PasteSpecial,
            PasteSpecialUp,
            ShowInTableForm1,
            DateStamp1,
            DateStampcompact1,
            TimeStamp1,
            TimeAndDateStamp1,
            AddaTableasMonthCalendar1,
            AddaMonthlyCalendarindex2nd1,
            LoadTabFromFile1,
            OpenasLink1};
}

QList<QAction *> Actions::notBuiltYet() const
{
    QList<QAction *> list{HelponTables1};
    return list;
}

void buildMainMenu(QMenuBar *bar, const Actions &actions, QList<QMenu *> *topMenus, QMenu **fileMenu,
                   const std::function<void(QMenu *)> &filled)
{
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    const Actions *const actionsPtr = &actions;
    // A menu is filled when it is first opened, so that a start places none of the actions; the
    // window carries them all, so their keys work before.
    auto top = [&](Menu caption, const char *name, void (*fill)(QMenu *, const Actions &)) {
        QMenu *menu = bar->addMenu(english.text(caption));
        menu->setObjectName(QString::fromLatin1(name));
        topMenus->append(menu);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill, actionsPtr, filled] {
            if (!menu->isEmpty())
                return;
            fill(menu, *actionsPtr);
            if (filled)
                filled(menu);
        });
        return menu;
    };

    *fileMenu = top(Menu::File, "File1", [](QMenu *file, const Actions &a) {
        file->addActions({a.LoadTabFromFile1, a.OpenasLink1, a.Save1, a.SaveTabtoFile1});
        file->addSeparator();
        file->addActions({a.Print1, a.PrintTabs1, a.PrintPreview1, a.PrintTabsPreview1, a.PrinterSetup1});
        file->addSeparator();
        file->addAction(a.Changeworkingfolder1);
        file->addActions(a.folders);
        file->addSeparator();
        file->addAction(a.Exit2);
    });

    top(Menu::EditMenu, "Edit3", [](QMenu *edit, const Actions &a) {
        edit->addActions({a.Undo1, a.Redo1, a.cut1, a.Copy1, a.Paste1, a.SelectAll1});
    });

    top(Menu::SearchMenu, "Search1", [](QMenu *search, const Actions &a) {
        search->addActions({a.Search2, a.SearchthisCategory1, a.Searchthisnote1, a.SearchNext1});
    });

    top(Menu::ViewMenu, "Options1", [](QMenu *view, const Actions &a) {
        const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
        view->addAction(a.Fonts2);
        QMenu *size = view->addMenu(english.text(Menu::FontSize));
        size->setObjectName(u"Fontsize2"_s);
        size->addActions({a.Increase2, a.Decrease2});
        view->addActions({a.NotepadFonts1, a.MSfonts1});
        view->addSeparator();
        view->addActions({a.StayonTop2, a.LockTabsPosition1, a.LockText1});
        view->addSeparator();
        QMenu *language = view->addMenu(english.text(Menu::LanguageMenu));
        language->setObjectName(u"Language1"_s);
        language->addActions({a.BuildinEnglish1, a.Loadfromfile1});
        view->addAction(a.Options2);
        view->addAction(a.Refresh1);
        view->addSeparator();
        view->addActions({a.NextPane1, a.PrevPane1});
    });

    top(Menu::TabsMenu, "Tabs1", [](QMenu *tabs, const Actions &a) {
        tabs->addActions({a.MoveLeft2, a.MoveRight2, a.AddNewTab2, a.RenameTab2, a.DeleteTab2, a.DuplicateNote1,
                          a.MoveToCategorie1});
        tabs->addSeparator();
        tabs->addActions({a.NoteHistory1, a.RestoreFromTrash1});
        tabs->addSeparator();
        tabs->addActions({a.NextTab1, a.PrevTab1, a.TabsSizeInThisCategory1});
        tabs->addSeparator();
        tabs->addAction(a.CreateSubTab1);
        tabs->addSeparator();
        tabs->addActions({a.LockNote1, a.UnlockNote1});
    });

    top(Menu::CategoriesMenu, "Categories1", [](QMenu *categories, const Actions &a) {
        categories->addAction(a.Edit1);
        categories->addAction(a.RestoreFromTrash1);
        categories->addSeparator();
        categories->addActions({a.NextCategory1, a.DownCategory1});
    });

    top(Menu::TableMenu, "Table1", [](QMenu *table, const Actions &a) {
        table->addActions({a.AddaTable1, a.ShowInTableForm1, a.HelponTables1});
        table->addSeparator();
        table->addActions(a.tableCommands());
    });

    top(Menu::GoodiesMenu, "Goodies1", [](QMenu *goodies, const Actions &a) {
        goodies->addActions({a.DateStamp1, a.DateStampcompact1, a.TimeStamp1, a.TimeAndDateStamp1});
        goodies->addSeparator();
        goodies->addActions({a.AddaTableasMonthCalendar1, a.AddaMonthlyCalendarindex2nd1});
        goodies->addSeparator();
        goodies->addActions({a.MakethenoteHTMLpage1, a.testHTMLpages1});
        goodies->addSeparator();
        goodies->addAction(a.ClipBook1);
    });

    top(Menu::HelpMenu, "Help2", [](QMenu *help, const Actions &a) { help->addActions({a.Help3, a.about2}); });
}

QMenu *buildTabRowMenu(QWidget *parent, const Actions &a)
{
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"PopupMenu1"_s);
    menu->addActions({a.MoveLeft2, a.MoveRight2, a.AddNewTab2, a.RenameTab2, a.DeleteTab2});
    menu->addSeparator();
    menu->addActions({a.LockNote1, a.UnlockNote1});
    menu->addSeparator();
    menu->addActions({a.EditCategories1, a.InsertPageBreak1, a.Options2, a.StayonTop2, a.Fonts2});
    QMenu *size = menu->addMenu(english.text(Menu::FontSize));
    size->setObjectName(u"fontsize1"_s);
    size->addActions({a.Increase2, a.Decrease2});
    menu->addSeparator();
    menu->addActions({a.Save1, a.Help3, a.about2, a.Exit2});
    return menu;
}
