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

// One command as data. Actions::create makes a QAction from each row and stores it through
// `member`; Actions::retranslate walks the same rows again to set the texts. A new command in the
// table therefore needs a pointer in Actions and a row here, and no code in either loop.
struct Row
{
    // A pointer to member, so that one loop can fill and read the named fields of whichever
    // Actions object it runs on.
    QAction *Actions::*member;
    // Becomes the action's object name, by which it can be found with findChild.
    const char *name;
    // Without a value the caption is taken from the hint's text.
    std::optional<Menu> caption;
    Hint hint; // "tip|status text" for tool buttons
    // The empty string means no key. It must not be null, as its first character is read without a
    // check; the same holds for `icon`.
    const char *shortcut;
    const char *icon; // freedesktop icon name, or one of our own (quillmark-...)
};

// clang-format off
const Row rows[] = {
    {&Actions::open, "LoadTabFromFile1", Menu::Open, Hint::None, "Ctrl+O", "document-open"},
    {&Actions::openAsLink, "OpenasLink1", Menu::OpenAsLink, Hint::None, "", ""},
    {&Actions::save, "Save1", Menu::Save, Hint::SaveTheCurrentNote, "Ctrl+S", "document-save"},
    {&Actions::saveAs, "SaveTabtoFile1", Menu::SaveAs, Hint::None, "Shift+Ctrl+S", "document-save-as"},
    {&Actions::printCurrentTab, "Print1", Menu::PrintCurTab, Hint::None, "Ctrl+P", "document-print"},
    {&Actions::printTabs, "PrintTabs1", Menu::PrintTabs, Hint::None, "", ""},
    {&Actions::printerSetup, "PrinterSetup1", Menu::PrinterSetup, Hint::None, "", ""},
    {&Actions::printPreview, "PrintPreview1", Menu::PrintPreview, Hint::None, "", "document-print-preview"},
    {&Actions::printTabsPreview, "PrintTabsPreview1", Menu::PrintTabsPreview, Hint::None, "", ""},
    {&Actions::changeWorkingFolder, "Changeworkingfolder1", Menu::ChangeWorkingFolder, Hint::None, "", "folder-open"},
    {&Actions::exit, "Exit2", Menu::Exit, Hint::Exit, "Ctrl+Q", "application-exit"},

    {&Actions::undo, "Undo1", Menu::Undo, Hint::Undo, "Ctrl+Z", "edit-undo"},
    {&Actions::redo, "Redo1", Menu::Redo, Hint::None, "Shift+Ctrl+Z", "edit-redo"},
    {&Actions::cut, "cut1", Menu::Cut, Hint::Cut, "Ctrl+X", "edit-cut"},
    {&Actions::copy, "Copy1", Menu::Copy, Hint::Copy, "Ctrl+C", "edit-copy"},
    {&Actions::paste, "Paste1", Menu::Paste, Hint::Paste, "Ctrl+V", "edit-paste"},
    {&Actions::selectAll, "SelectAll1", Menu::SelectAll, Hint::None, "Ctrl+A", "edit-select-all"},

    {&Actions::searchAllCategories, "Search2", Menu::SearchAllCat, Hint::Search, "Ctrl+F", "edit-find"},
    {&Actions::searchThisCategory, "SearchthisCategory1", Menu::SearchThisCat, Hint::None, "", ""},
    {&Actions::searchThisNote, "Searchthisnote1", Menu::SearchThisNote, Hint::None, "", ""},
    {&Actions::searchNext, "SearchNext1", Menu::SearchNext, Hint::SearchNext, "F3", "quillmark-find-next"},

    {&Actions::fonts, "Fonts2", Menu::Fonts, Hint::None, "", "preferences-desktop-font"},
    {&Actions::increaseFont, "Increase2", Menu::IncreaseF, Hint::None, "Ctrl++", "zoom-in"},
    {&Actions::decreaseFont, "Decrease2", Menu::DecreaseF, Hint::None, "Ctrl+-", "zoom-out"},
    {&Actions::fixedSizeFonts, "NotepadFonts1", Menu::FixedSizeFonts, Hint::None, "", ""},
    {&Actions::msSansSerif, "MSfonts1", Menu::MSSansSerif, Hint::None, "", ""},
    {&Actions::stayOnTop, "StayonTop2", Menu::StayOnTop, Hint::None, "", ""},
    {&Actions::lockTabsPosition, "LockTabsPosition1", Menu::LockTabsPosition, Hint::None, "", ""},
    {&Actions::lockText, "LockText1", Menu::LockText, Hint::None, "", ""},
    {&Actions::buildInEnglish, "BuildinEnglish1", Menu::BuildInEnglish, Hint::None, "", ""},
    {&Actions::loadFromFile, "Loadfromfile1", Menu::LoadFromFile, Hint::None, "", ""},
    {&Actions::options, "Options2", Menu::Options, Hint::Options, "", "preferences-system"},
    {&Actions::refresh, "Refresh1", Menu::Refresh, Hint::None, "F5", "view-refresh"},
    {&Actions::nextPane, "NextPane1", Menu::NextPane, Hint::None, "F8", ""},
    {&Actions::previousPane, "PrevPane1", Menu::PreviousPane, Hint::None, "Shift+F6", ""},

    {&Actions::moveLeft, "MoveLeft2", Menu::MoveLeft, Hint::MoveLeft, "Ctrl+L", "quillmark-tab-move-left"},
    {&Actions::moveRight, "MoveRight2", Menu::MoveRight, Hint::MoveRight, "Ctrl+R", "quillmark-tab-move-right"},
    {&Actions::newTab, "AddNewTab2", Menu::NewTab, Hint::NewTab, "Ctrl+N", "list-add"},
    {&Actions::renameTab, "RenameTab2", Menu::RenameTab, Hint::RenameTab, "Ctrl+M", "edit-rename"},
    {&Actions::deleteTab, "DeleteTab2", Menu::DeleteTab, Hint::DeleteTab, "Ctrl+D", "edit-delete"},
    {&Actions::duplicateNote, "DuplicateNote1", Menu::DuplicateNote, Hint::None, "", ""},
    {&Actions::moveToCategory, "MoveToCategorie1", Menu::MoveToCategory, Hint::None, "", ""},
    {&Actions::nextTab, "NextTab1", Menu::NextTab, Hint::None, "Alt+Right", ""},
    {&Actions::prevTab, "PrevTab1", Menu::PrevTab, Hint::None, "Alt+Left", ""},
    {&Actions::tabsSize, "TabsSizeInThisCategory1", Menu::TabsSize, Hint::None, "", ""},
    {&Actions::createSubTab, "CreateSubTab1", Menu::CreateSubTab, Hint::None, "F4", ""},
    {&Actions::lockNote, "LockNote1", Menu::LockNote, Hint::None, "", "changes-prevent"},
    {&Actions::unlockNote, "UnlockNote1", Menu::UnlockNote, Hint::None, "", "changes-allow"},
    {&Actions::noteHistory, "NoteHistory1", Menu::NoteHistory, Hint::None, "", "document-open-recent"},
    {&Actions::restoreFromTrash, "RestoreFromTrash1", Menu::RestoreFromTrash, Hint::None, "", "user-trash"},

    {&Actions::editCategories, "Edit1", Menu::EditCat, Hint::None, "", ""},
    {&Actions::nextCategory, "NextCategory1", Menu::NextCategory, Hint::None, "Alt+Down", ""},
    {&Actions::prevCategory, "DownCategory1", Menu::PrevCategory, Hint::None, "Alt+Up", ""},

    {&Actions::addTableNote, "AddaTable1", Menu::AddATableNote, Hint::None, "", ""},
    {&Actions::showNoteAsTable, "ShowInTableForm1", Menu::ShowNoteAsTable, Hint::ShowTable, "Ctrl+T", "x-office-spreadsheet"},
    {&Actions::helpOnTables, "HelponTables1", Menu::HelpOnTables, Hint::None, "", ""},
    {&Actions::addBlankColumn, "AddBlankColumn1", Menu::AddBlankColumn, Hint::None, "", ""},
    {&Actions::addBlankRow, "AddBlankRow1", Menu::AddBlankRow, Hint::None, "", ""},
    {&Actions::insertBlankColumn, "InsertBlankColumn1", Menu::InsertBlankColumn, Hint::None, "", ""},
    {&Actions::insertBlankRow, "InsertBlankRow1", Menu::InsertBlankRow, Hint::None, "", ""},
    {&Actions::cutColumn, "CutColumn2", Menu::CutColumn, Hint::None, "", ""},
    {&Actions::copyColumn, "CopyColumn2", Menu::CopyColumn, Hint::None, "", ""},
    {&Actions::pasteColumn, "PasteColumn2", Menu::PasteColumn, Hint::None, "", ""},
    {&Actions::cutRow, "CutRow2", Menu::CutRow, Hint::None, "", ""},
    {&Actions::copyRow, "CopyRow2", Menu::CopyRow, Hint::None, "", ""},
    {&Actions::pasteRow, "PasteRow2", Menu::PasteRow, Hint::None, "", ""},

    {&Actions::dateStamp, "DateStamp1", Menu::DateStamp, Hint::DateStamp, "Ctrl+F4", "quillmark-date-stamp"},
    {&Actions::dateStampCompact, "DateStampcompact1", Menu::DateStampCompact, Hint::DateStampCompact, "Ctrl+F5", "quillmark-date-stamp-compact"},
    {&Actions::timeStamp, "TimeStamp1", Menu::TimeStamp, Hint::TimeStamp, "Ctrl+F6", "quillmark-time-stamp"},
    {&Actions::timeAndDate, "TimeAndDateStamp1", Menu::TimeAndDate, Hint::None, "F6", ""},
    {&Actions::addMonthlyCalendar, "AddaTableasMonthCalendar1", Menu::AddMonthlyCalendar1, Hint::None, "", ""},
    {&Actions::addMonthlyCalendarIndex, "AddaMonthlyCalendarindex2nd1", Menu::AddMonthlyCalendar2, Hint::None, "", ""},
    {&Actions::makeHtmlPage, "MakethenoteHTMLpage1", Menu::MakeHTMLPage, Hint::None, "", ""},
    {&Actions::testHtmlPage, "testHTMLpages1", Menu::TestHTMLPage, Hint::None, "", ""},
    {&Actions::clipBook, "ClipBook1", Menu::LoadSubnotesOnClipbook, Hint::PasteOnClipBook, "Ctrl+B", "quillmark-clipbook"},

    {&Actions::help, "Help3", Menu::Help, Hint::Help, "F1", "help-contents"},
    {&Actions::about, "about2", Menu::About, Hint::None, "", "help-about"},

    {&Actions::tabRowEditCategories, "EditCategories1", CaptionFromHint, Hint::EditCategories, "", "quillmark-edit-categories"},
    {&Actions::tabRowCreateSubTab, "InsertPageBreak1", CaptionFromHint, Hint::CreateSubtab, "", "quillmark-insert-subtab"},

    {&Actions::htmlView, "HTMLview", Menu::HTMLView, Hint::HTMLView, "", "text-html"},
    {&Actions::prevWorkNote, "PrevWorkNote", Menu::PrevWorkNote, Hint::PrevWorkNote, "", "go-previous"},
    {&Actions::nextWorkNote, "NextWorkNote", Menu::NextWorkNote, Hint::NextWorkNote, "", "go-next"},
    {&Actions::sendMail, "SendMail", Menu::SendMail, Hint::SendMail, "", "mail-send"},
    {&Actions::openHtmlPage, "OpenHTMLpage", Menu::OpenHTMLpage, Hint::OpenHTMLpage, "", "internet-web-browser"},
    {&Actions::callPhone, "CallPhone1", Menu::CallPhone, Hint::CallPhone, "", "call-start"},
    {&Actions::pasteAsSubTabAtEnd, "PasteSpecial", Menu::PasteAsSubTabAtEnd, Hint::PasteSpecialDn, "", "quillmark-paste-subtab-end"},
    {&Actions::pasteAsSubTabAtTop, "PasteSpecialUp", Menu::PasteAsSubTabAtTop, Hint::PasteSpecialUp, "", "quillmark-paste-subtab-top"},

    {&Actions::selectSubTab, "SelectSubTab", Menu::SelectSubTab, Hint::None, "", ""},
    {&Actions::cutSubTab, "CutSubTab", Menu::CutSubTab, Hint::None, "", ""},
    {&Actions::copySubTab, "CopySubTab", Menu::CopySubTab, Hint::None, "", ""},
    {&Actions::pasteBeforeSubTab, "PasteBeforeSubTab", Menu::PasteBeforeSubTab, Hint::None, "", ""},

    {&Actions::showMenuBar, "Showmenu1", Menu::ShowMenuBar, Hint::None, "", ""},
    {&Actions::minView, "Leaveonlythiswindow1", Menu::MinView, Hint::None, "", ""},
    {&Actions::restore, "Restore1", Menu::Restore, Hint::None, "", "view-restore"},
    {&Actions::exitFromTray, "Exit3", Menu::ExitFromTray, Hint::None, "", "application-exit"},
};
// clang-format on

// The desktop's icon for a command, or where its theme has none our own drawing of the same
// name, compiled in. Names beginning "quillmark-" are commands without a standard name.
QIcon iconFor(const char *name)
{
    // A command without an icon name gets a null icon, which menus show as text alone.
    if (!*name)
        return {};
    const QString themeName = QString::fromLatin1(name);
    // Our own drawings are kept under "actions/" with the theme's name for the icon, so
    // "edit-undo" is looked up as "actions/edit-undo".
    const QIcon own = compiledIcon(u"actions/"_s + themeName);
    if (own.isNull())
        return QIcon::fromTheme(themeName);
    // The drawing is only the fallback here: an icon of that name in the desktop's theme wins.
    return QIcon::fromTheme(themeName, own);
}

} // namespace

// Must run before any other function here that reads the members, as they are null until then. It
// is meant for one call per object: the folder and history lists are appended to, not replaced.
// The owner is the parent of each action and deletes it.
void Actions::create(QObject *owner)
{
    // Comes before the loop, because iconFor looks up the compiled drawings for each row.
    loadIconResources();
    // The built-in English texts serve until retranslate is called with another language.
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    for (const Row &row : rows) {
        auto *action = new QAction(owner);
        action->setObjectName(QString::fromLatin1(row.name));
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // Runs for each row; one with an empty icon name simply sets a null icon.
        action->setIcon(iconFor(row.icon));
        this->*row.member = action;
    }
    // Has to follow the loop, as it dereferences the action of every row. The shortcuts below are
    // not touched by it, so a later change of language keeps them.
    retranslate(english);
    // Shift+Insert pastes on Linux desktops as well.
    paste->setShortcuts({paste->shortcut(), QKeySequence(u"Shift+Insert"_s)});
    // The second keys of the desktop's habits; the menus show the first. "+" on most layouts is
    // the "=" key with Shift.
    redo->setShortcuts({redo->shortcut(), QKeySequence(u"Ctrl+Y"_s)});
    // setShortcuts replaces the whole list, so the key from the table is read back and put first.
    // Here the result is Ctrl++ and then Ctrl+=; with Ctrl+= first, the menu would show that one.
    increaseFont->setShortcuts({increaseFont->shortcut(), QKeySequence(u"Ctrl+="_s)});
    // Three keys: Alt+Right from the table, which the menu shows, then the two usual for tabs.
    // prevTab below mirrors them with Alt+Left, Ctrl+Shift+Tab and Ctrl+PgUp.
    nextTab->setShortcuts({nextTab->shortcut(), QKeySequence(u"Ctrl+Tab"_s), QKeySequence(u"Ctrl+PgDown"_s)});
    // Qt matches the Backtab that Shift+Tab arrives as to Shift+Tab.
    prevTab->setShortcuts({prevTab->shortcut(), QKeySequence(u"Ctrl+Shift+Tab"_s), QKeySequence(u"Ctrl+PgUp"_s)});
    // Shift+F6 from the table stays the key shown; Shift+F8 is added as the reverse of nextPane's
    // F8.
    previousPane->setShortcuts({previousPane->shortcut(), QKeySequence(u"Shift+F8"_s)});
    // The table has no column for this, so a command that is switched on and off must be added to
    // this list to carry a check mark.
    for (QAction *checkable :
         {stayOnTop, lockTabsPosition, lockText, showNoteAsTable, htmlView, showMenuBar, minView})
        checkable->setCheckable(true);
    // The folder entries are not in the table: they have no fixed caption, and retranslate leaves
    // them alone. They start hidden and without text, so the File menu can place all nine at once
    // and show no gap.
    for (int k = 1; k <= 9; ++k) {
        auto *folder = new QAction(owner);
        // The names count from 1 and the list from 0: folders[0] is "folder1" and folders[8] is
        // "folder9".
        folder->setObjectName(u"folder"_s + QString::number(k));
        folder->setVisible(false);
        folders << folder;
    }
    for (int k = 1; k <= 5; ++k) {
        // Each round appends one action to both lists, so the same index in prevNotes and
        // nextNotes means the same number of steps: index 0 is prev1 and next1, index 4 is prev5
        // and next5.
        for (auto [list, name] : {std::pair{&prevNotes, "prev"}, std::pair{&nextNotes, "next"}}) {
            auto *command = new QAction(QString::fromLatin1(name) + QString::number(k), owner);
            // The object name is the first text with a further "1": for k = 3 the text is "prev3"
            // and the name "prev31".
            command->setObjectName(QString::fromLatin1(name) + QString::number(k) + u'1');
            command->setVisible(false);
            *list << command;
        }
    }
}

// Can be called again for each change of language. It covers the commands of the table only; the
// folder and history entries keep whatever text they have. create must have run, or the member
// pointers are null.
void Actions::retranslate(const lang::LanguageTexts &texts)
{
    for (const Row &row : rows) {
        QAction *action = this->*row.member;
        const QString hint = texts.text(row.hint);
        // Only a row marked CaptionFromHint has no caption of its own.
        action->setText(row.caption ? texts.text(*row.caption) : hint);
        // A hint with a bar: the tool tip before it, the status text after it. Without a hint
        // the tool tip follows the caption.
        const qsizetype bar = hint.indexOf(u'|');
        // With "Save|Save the note" the bar is at 4: left(4) gives the tip "Save" and mid(5) the
        // status text "Save the note". Without a bar both get the whole hint. An empty tool tip
        // makes QAction derive one from its text.
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
}

// Menus are recognised by object name, so a menu whose name is missing from the list below keeps
// its title. The search covers the menus beneath root and not root itself.
void retranslateMenus(const QWidget &root, const lang::LanguageTexts &texts)
{
    // The comparison is case-sensitive: "Fontsize2" is the submenu of the View menu and
    // "fontsize1" that of the tab row's menu, and both share one text. A menu given a new name in
    // the building functions needs a matching entry here.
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
    // findChildren goes down through all levels, but submenus of a top menu that has not been
    // opened do not exist yet. They are reached only by a call made after the menu was filled.
    for (QMenu *menu : root.findChildren<QMenu *>()) {
        for (const auto &[name, key] : titles) {
            if (menu->objectName() == QLatin1StringView(name))
                menu->setTitle(texts.text(key));
        }
    }
}

// buildMainMenu puts this list into the Table menu as it stands, so a change of order here also
// reorders the menu.
QList<QAction *> Actions::tableCommands() const
{
    return {addBlankColumn, addBlankRow, insertBlankColumn, insertBlankRow, cutColumn, copyColumn,
            pasteColumn,    cutRow,      copyRow,           pasteRow};
}

// The list is kept by hand, as nothing in the table of rows marks these commands. It mixes several
// menus: the SubTab commands, the table view, the stamps and calendars, and the two that open a
// file.
QList<QAction *> Actions::changeText() const
{
    return {paste,
            createSubTab,
            tabRowCreateSubTab,
            cutSubTab,
            pasteBeforeSubTab,
            pasteAsSubTabAtEnd,
            pasteAsSubTabAtTop,
            showNoteAsTable,
            dateStamp,
            dateStampCompact,
            timeStamp,
            timeAndDate,
            addMonthlyCalendar,
            addMonthlyCalendarIndex,
            open,
            openAsLink};
}

QList<QAction *> Actions::notBuiltYet() const
{
    QList<QAction *> list{helpOnTables};
    return list;
}

// Appends the menus to topMenus in the order in which they stand on the bar, and hands back the
// File menu on its own. Both pointers are written to without a check, so they must not be null.
// The Actions object must stay at its address for as long as the menus can be opened, since they
// are filled from it later.
void buildMainMenu(QMenuBar *bar, const Actions &actions, QList<QMenu *> *topMenus, QMenu **fileMenu,
                   const std::function<void(QMenu *)> &filled)
{
    // The titles start in English; retranslateMenus puts in those of the language in use.
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    // The handlers run after this function has returned, so they copy this pointer and do not
    // capture the local names by reference.
    const Actions *const actionsPtr = &actions;
    // A menu is filled when it is first opened, so that a start places none of the actions; the
    // window carries them all, so their keys work before.
    auto top = [&](Menu caption, const char *name, void (*fill)(QMenu *, const Actions &)) {
        QMenu *menu = bar->addMenu(english.text(caption));
        // The key by which retranslateMenus finds the title; the two must agree letter for letter.
        menu->setObjectName(QString::fromLatin1(name));
        topMenus->append(menu);
        // The menu is also the context object, so the connection ends with it. `fill` and `filled`
        // are captured by value, as the parameters are gone when the signal comes.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill, actionsPtr, filled] {
            // Keeps a second opening from adding everything again. isEmpty counts visible commands
            // and ignores separators, so a menu has to have at least one visible command to pass
            // as filled.
            if (!menu->isEmpty())
                return;
            // The submenus come into being in `fill`, so `filled` has to be called after it to
            // find them. The default `filled` is an empty function, and calling that would throw;
            // hence the test.
            fill(menu, *actionsPtr);
            if (filled)
                filled(menu);
        });
        return menu;
    };

    *fileMenu = top(Menu::File, "File1", [](QMenu *file, const Actions &a) {
        // Like the other fillers this lambda captures nothing, or it would not convert to the
        // plain function pointer that `top` takes. What it needs has to come through its two
        // parameters.
        file->addActions({a.open, a.openAsLink, a.save, a.saveAs});
        file->addSeparator();
        file->addActions({a.printCurrentTab, a.printTabs, a.printPreview, a.printTabsPreview, a.printerSetup});
        file->addSeparator();
        file->addAction(a.changeWorkingFolder);
        // Places all nine entries after the command for changing the folder. Those still hidden
        // take no room and appear here once they are made visible.
        file->addActions(a.folders);
        file->addSeparator();
        file->addAction(a.exit);
    });

    top(Menu::EditMenu, "Edit3", [](QMenu *edit, const Actions &a) {
        edit->addActions({a.undo, a.redo, a.cut, a.copy, a.paste, a.selectAll});
    });

    top(Menu::SearchMenu, "Search1", [](QMenu *search, const Actions &a) {
        search->addActions({a.searchAllCategories, a.searchThisCategory, a.searchThisNote, a.searchNext});
    });

    top(Menu::ViewMenu, "Options1", [](QMenu *view, const Actions &a) {
        // Fetched anew because a filler cannot capture the variable of the same name outside.
        const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
        view->addAction(a.fonts);
        QMenu *size = view->addMenu(english.text(Menu::FontSize));
        // Without this name the submenu would stay English, as it is created after the top menus
        // and is translated by name only.
        size->setObjectName(u"Fontsize2"_s);
        size->addActions({a.increaseFont, a.decreaseFont});
        view->addActions({a.fixedSizeFonts, a.msSansSerif});
        view->addSeparator();
        view->addActions({a.stayOnTop, a.lockTabsPosition, a.lockText});
        view->addSeparator();
        QMenu *language = view->addMenu(english.text(Menu::LanguageMenu));
        // Translated by name in the same way, once the View menu has been filled.
        language->setObjectName(u"Language1"_s);
        language->addActions({a.buildInEnglish, a.loadFromFile});
        view->addAction(a.options);
        view->addAction(a.refresh);
        view->addSeparator();
        view->addActions({a.nextPane, a.previousPane});
    });

    top(Menu::TabsMenu, "Tabs1", [](QMenu *tabs, const Actions &a) {
        tabs->addActions({a.moveLeft, a.moveRight, a.newTab, a.renameTab, a.deleteTab, a.duplicateNote,
                          a.moveToCategory});
        tabs->addSeparator();
        // The same restoreFromTrash action is placed in the Categories menu too, so disabling or
        // hiding it acts on both.
        tabs->addActions({a.noteHistory, a.restoreFromTrash});
        tabs->addSeparator();
        tabs->addActions({a.nextTab, a.prevTab, a.tabsSize});
        tabs->addSeparator();
        tabs->addAction(a.createSubTab);
        tabs->addSeparator();
        tabs->addActions({a.lockNote, a.unlockNote});
    });

    top(Menu::CategoriesMenu, "Categories1", [](QMenu *categories, const Actions &a) {
        categories->addAction(a.editCategories);
        categories->addAction(a.restoreFromTrash);
        categories->addSeparator();
        categories->addActions({a.nextCategory, a.prevCategory});
    });

    top(Menu::TableMenu, "Table1", [](QMenu *table, const Actions &a) {
        table->addActions({a.addTableNote, a.showNoteAsTable, a.helpOnTables});
        table->addSeparator();
        // Taken from tableCommands, so that the menu and any other user of that list cover the
        // same commands.
        table->addActions(a.tableCommands());
    });

    top(Menu::GoodiesMenu, "Goodies1", [](QMenu *goodies, const Actions &a) {
        goodies->addActions({a.dateStamp, a.dateStampCompact, a.timeStamp, a.timeAndDate});
        goodies->addSeparator();
        goodies->addActions({a.addMonthlyCalendar, a.addMonthlyCalendarIndex});
        goodies->addSeparator();
        goodies->addActions({a.makeHtmlPage, a.testHtmlPage});
        goodies->addSeparator();
        goodies->addAction(a.clipBook);
    });

    top(Menu::HelpMenu, "Help2", [](QMenu *help, const Actions &a) { help->addActions({a.help, a.about}); });
}

// Unlike the top menus this one is filled at once, so its font size submenu is there for
// retranslateMenus from the start. The menu belongs to the parent; with a null parent the caller
// has to delete it.
QMenu *buildTabRowMenu(QWidget *parent, const Actions &a)
{
    const lang::LanguageTexts &english = lang::LanguageTexts::builtIn();
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"PopupMenu1"_s);
    menu->addActions({a.moveLeft, a.moveRight, a.newTab, a.renameTab, a.deleteTab});
    menu->addSeparator();
    menu->addActions({a.lockNote, a.unlockNote});
    menu->addSeparator();
    // The first two are actions of their own, because their captions differ from editCategories
    // and createSubTab in the main menu. The rest are shared, so a check mark on stayOnTop shows
    // in both places.
    menu->addActions({a.tabRowEditCategories, a.tabRowCreateSubTab, a.options, a.stayOnTop, a.fonts});
    QMenu *size = menu->addMenu(english.text(Menu::FontSize));
    // Differs from the View menu's "Fontsize2", so each submenu can be found by itself, though
    // both hold the same two actions.
    size->setObjectName(u"fontsize1"_s);
    size->addActions({a.increaseFont, a.decreaseFont});
    menu->addSeparator();
    menu->addActions({a.save, a.help, a.about, a.exit});
    return menu;
}
