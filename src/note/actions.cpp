/*
 * Turns a constant table into the program's QAction objects and arranges those objects into the
 * menu bar and a context menu. Actions::create has to run first: it makes one action per table row
 * and stores it in the Actions field that the row points to, and the menu builders then only read
 * those fields. Because the menus share the same action objects, a check mark, an enabled state or
 * a caption changed on an action shows wherever that action appears. Pictures come from the icon
 * theme, and a second pass in create draws a substitute for listed actions that are left without
 * one.
 */
#include "note/actions.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// One command of the table below. The strings must not be null: an empty string stands for "none",
// and create reads the first character of shortcut and iconFor that of icon without a null test.
// They are decoded as Latin-1, so a character outside that set needs another decoding first.
struct Row
{
    // Says which field of Actions receives the new action, so a new command needs both a field in
    // the class and a row here.
    QAction *Actions::*member;
    // Becomes the action's objectName, by which it can be looked up at run time.
    const char *name;
    // An ampersand marks the following character as the menu mnemonic, as in "Save &As...", where
    // A is underlined.
    const char *caption;
    // Parsed by QKeySequence, for example "Ctrl+S"; empty leaves the action without a key. Two
    // enabled actions with the same key in one window would be ambiguous to Qt, and neither would
    // fire.
    const char *shortcut;
    // Without a bar the whole text serves as both tool tip and status text.
    const char *hint; // "tip|status text" for tool buttons
    // An empty name skips the theme lookup, so such an action has a picture only if the glyph list
    // in create gives it one.
    const char *icon; // freedesktop icon name
};

// clang-format off
const Row rows[] = {
    {&Actions::LoadTabFromFile1, "LoadTabFromFile1", "&Open...", "", "", "document-open"},
    {&Actions::OpenasLink1, "OpenasLink1", "Open as &Link...", "", "", ""},
    {&Actions::Save1, "Save1", "&Save", "Ctrl+S", "Save the current Note", "document-save"},
    {&Actions::SaveTabtoFile1, "SaveTabtoFile1", "Save &As...", "", "", "document-save-as"},
    {&Actions::Print1, "Print1", "&Print current Tab...", "Ctrl+P", "", "document-print"},
    {&Actions::PrintTabs1, "PrintTabs1", "P&rint Tabs...", "", "", ""},
    {&Actions::PrinterSetup1, "PrinterSetup1", "Printer Set&up...", "", "", ""},
    {&Actions::PrintPreview1, "PrintPreview1", "Print Pre&view...", "", "", "document-print-preview"},
    {&Actions::PrintTabsPreview1, "PrintTabsPreview1", "Pre&view Tabs...", "", "", ""},
    {&Actions::Changeworkingfolder1, "Changeworkingfolder1", "Change &Working folder...", "", "", "folder-open"},
    {&Actions::Exit2, "Exit2", "&Exit", "", "Exit", "application-exit"},

    {&Actions::Undo1, "Undo1", "&Undo", "Ctrl+Z", "Undo|Undo the last action", "edit-undo"},
    {&Actions::cut1, "cut1", "Cu&t", "Ctrl+X", "Cut|Delete selected item", "edit-cut"},
    {&Actions::Copy1, "Copy1", "&Copy", "Ctrl+C", "Copy|Copy selected item to clipboard", "edit-copy"},
    {&Actions::Paste1, "Paste1", "&Paste", "Ctrl+V", "Paste|Paste contents of clipboard", "edit-paste"},
    {&Actions::SelectAll1, "SelectAll1", "Select &All", "Ctrl+A", "", "edit-select-all"},

    {&Actions::Search2, "Search2", "&Search All Categories...", "Ctrl+F", "Search...", "edit-find"},
    {&Actions::SearchthisCategory1, "SearchthisCategory1", "Search this &Category...", "", "", ""},
    {&Actions::Searchthisnote1, "Searchthisnote1", "Search this &note...", "", "", ""},
    {&Actions::SearchNext1, "SearchNext1", "Search &Next", "F3", "Search Next", "go-down-search"},

    {&Actions::Fonts2, "Fonts2", "F&onts...", "", "", "preferences-desktop-font"},
    {&Actions::Increase2, "Increase2", "&Increase", "", "", "zoom-in"},
    {&Actions::Decrease2, "Decrease2", "&Decrease", "", "", "zoom-out"},
    {&Actions::NotepadFonts1, "NotepadFonts1", "Fi&xed Size Fonts", "", "", ""},
    {&Actions::MSfonts1, "MSfonts1", "&MS Sans Serif Fonts", "", "", ""},
    {&Actions::StayonTop2, "StayonTop2", "&Stay on Top", "", "", ""},
    {&Actions::LockTabsPosition1, "LockTabsPosition1", "Lock Tabs Position", "", "", ""},
    {&Actions::LockText1, "LockText1", "Lock Text", "", "", ""},
    {&Actions::BuildinEnglish1, "BuildinEnglish1", "&Build in English", "", "", ""},
    {&Actions::Loadfromfile1, "Loadfromfile1", "Load from &File...", "", "", ""},
    {&Actions::Options2, "Options2", "&Options...", "", "Options...", "preferences-system"},
    {&Actions::Refresh1, "Refresh1", "&Refresh", "F5", "", "view-refresh"},

    {&Actions::MoveLeft2, "MoveLeft2", "&<- Move Left ", "Ctrl+L", "Move the Tab Left", "go-previous"},
    {&Actions::MoveRight2, "MoveRight2", "Move Right -&>", "Ctrl+R", "Move the Tab Right", "go-next"},
    {&Actions::AddNewTab2, "AddNewTab2", "&New Tab...", "Ctrl+N", "New Tab...", "tab-new"},
    {&Actions::RenameTab2, "RenameTab2", "&Rename Tab...", "Ctrl+M", "Rename the Current Tab...", "edit-rename"},
    {&Actions::DeleteTab2, "DeleteTab2", "&Delete Tab...", "Ctrl+D", "Delete the current Tab...", "edit-delete"},
    {&Actions::DuplicateNote1, "DuplicateNote1", "D&uplicate Note...", "", "", ""},
    {&Actions::MoveToCategorie1, "MoveToCategorie1", "&Move To Category...", "", "", ""},
    {&Actions::NextTab1, "NextTab1", "Next Tab", "Alt+Right", "", ""},
    {&Actions::PrevTab1, "PrevTab1", "Prev Tab", "Alt+Left", "", ""},
    {&Actions::TabsSizeInThisCategory1, "TabsSizeInThisCategory1", "Tabs &Size...", "", "", ""},
    {&Actions::CreateSubTab1, "CreateSubTab1", "&Create SubTab", "F4", "", ""},

    {&Actions::Edit1, "Edit1", "&Edit...", "", "", ""},
    {&Actions::NextCategory1, "NextCategory1", "Next Category", "Alt+Down", "", ""},
    {&Actions::DownCategory1, "DownCategory1", "Prev Category", "Alt+Up", "", ""},

    {&Actions::AddaTable1, "AddaTable1", "&Add a Table note", "", "", ""},
    {&Actions::ShowInTableForm1, "ShowInTableForm1", "&Show The  Note as a Table", "Ctrl+T",
     "Show the Note as a Table!", "x-office-spreadsheet"},
    {&Actions::HelponTables1, "HelponTables1", "&Help on Tables", "", "", ""},
    {&Actions::AddBlankColumn1, "AddBlankColumn1", "Add Blank &Column", "", "", ""},
    {&Actions::AddBlankRow1, "AddBlankRow1", "Add Blank &Row", "", "", ""},
    {&Actions::InsertBlankColumn1, "InsertBlankColumn1", "Insert Blank Column", "", "", ""},
    {&Actions::InsertBlankRow1, "InsertBlankRow1", "Insert Blank Row", "", "", ""},
    {&Actions::CutColumn2, "CutColumn2", "Cut Column", "", "", ""},
    {&Actions::CopyColumn2, "CopyColumn2", "Copy Column", "", "", ""},
    {&Actions::PasteColumn2, "PasteColumn2", "Paste Column", "", "", ""},
    {&Actions::CutRow2, "CutRow2", "Cut Row", "", "", ""},
    {&Actions::CopyRow2, "CopyRow2", "Copy Row", "", "", ""},
    {&Actions::PasteRow2, "PasteRow2", "Paste Row", "", "", ""},

    {&Actions::DateStamp1, "DateStamp1", "&Date Stamp", "Ctrl+F4", "Date Stamp", ""},
    {&Actions::DateStampcompact1, "DateStampcompact1", "Date Stamp compac&t", "Ctrl+F5", "Date Stamp compact", ""},
    {&Actions::TimeStamp1, "TimeStamp1", "&Time Stamp", "Ctrl+F6", "Time Stamp", ""},
    {&Actions::TimeAndDateStamp1, "TimeAndDateStamp1", "Time a&nd Date Stamp", "F6", "", ""},
    {&Actions::AddaTableasMonthCalendar1, "AddaTableasMonthCalendar1", "Add a Monthly Calendar index &1st...", "", "", ""},
    {&Actions::AddaMonthlyCalendarindex2nd1, "AddaMonthlyCalendarindex2nd1", "Add a Monthly Calendar index &2nd...", "", "", ""},
    {&Actions::MakethenoteHTMLpage1, "MakethenoteHTMLpage1", "Make the notes &HTML page", "", "", ""},
    {&Actions::testHTMLpages1, "testHTMLpages1", "test HTML pages", "", "", ""},
    {&Actions::ClipBook1, "ClipBook1", "Load Subnotes on Clip&Book", "Ctrl+B", "Load Subnotes on ClipBook", ""},

    {&Actions::Help3, "Help3", "&Help", "", "Help", "help-contents"},
    {&Actions::about2, "about2", "&About...", "", "", "help-about"},

    {&Actions::EditCategories1, "EditCategories1", "Edit Categories...", "", "Edit Categories...", "document-properties"},
    {&Actions::InsertPageBreak1, "InsertPageBreak1", "Create Subtab", "", "Create Subtab", "insert-horizontal-rule"},

    {&Actions::HTMLview, "HTMLview", "HTML view", "", "HTML view", "text-html"},
    {&Actions::PrevWorkNote, "PrevWorkNote", "Previous Working Note", "", "Previous Working Note", "go-previous"},
    {&Actions::NextWorkNote, "NextWorkNote", "Next Working Note", "", "Next Working Note", "go-next"},
    {&Actions::SendMail, "SendMail", "Send Mail", "", "Send Mail", "mail-send"},
    {&Actions::OpenHTMLpage, "OpenHTMLpage", "OpenHTMLpage", "", "OpenHTMLpage", "internet-web-browser"},
    {&Actions::CallPhone1, "CallPhone1", "Call Phone", "", "Call Phone Number", "call-start"},
    {&Actions::PasteSpecial, "PasteSpecial", "Paste as SubTab at the end", "",
     "Paste text at the end of the note as new SubTab", ""},
    {&Actions::PasteSpecialUp, "PasteSpecialUp", "Paste as SubTab at the top", "",
     "Paste text at the top of the note as new SubTab", ""},

    {&Actions::SelectSubTab, "SelectSubTab", "Select the SubTab text", "", "", ""},
    {&Actions::CutSubTab, "CutSubTab", "Cut SubTab text", "", "", ""},
    {&Actions::CopySubTab, "CopySubTab", "Copy SubTab text", "", "", ""},
    {&Actions::PasteBeforeSubTab, "PasteBeforeSubTab", "Paste Text before Subtab", "", "", ""},
};
// clang-format on

QIcon iconFor(const char *name)
{
    // An empty name yields a null icon, the same result as a theme that lacks the picture, so
    // create needs only one test for both cases.
    if (!*name)
        return {};
    // The lookup depends on the desktop's current icon theme and gives a null icon when the name
    // is not found there.
    return QIcon::fromTheme(QString::fromLatin1(name));
}

// A small drawn icon for desktops whose icon theme lacks one: a glyph on a soft tile.
QIcon glyphIcon(const QString &glyph, const QColor &ink)
{
    // The icon gathers one pixmap per size, and Qt picks the best match for the size a widget asks
    // for.
    QIcon icon;
    // Each size is drawn anew instead of being scaled from one picture, which keeps small glyphs
    // sharp. Drawing on a QPixmap needs a running GUI application, so this cannot be called before
    // it exists.
    for (const int size : {16, 22, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content; without this fill the corners outside the rounded
        // tile could show garbage.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The tile takes the ink's colour at alpha 40 of 255, about 16 percent, so the glyph in
        // full ink stands out on it.
        painter.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 40));
        // The half-pixel inset keeps the smoothed edge inside the pixmap: at size 22 the tile runs
        // from 0.5 to 21.5, with a corner radius of 4.4.
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = QApplication::font();
        font.setBold(true);
        // Longer texts get a smaller font so that they fit the tile. At size 22 one character is
        // 14 pixels high and "Ab" is 9; at size 16 integer division gives 10 and 6. The length
        // counts UTF-16 units, so a character beyond the basic plane would count as two and be
        // drawn small.
        font.setPixelSize(glyph.size() > 1 ? size * 9 / 22 : size * 14 / 22);
        painter.setFont(font);
        // The pen was switched off for the tile's outline and has to be set again, or the text
        // would not be drawn.
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        // Painting must be finished before the pixmap is handed to the icon, since the painter
        // still holds it until then.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A substitute picture for one action, used by create when the action's icon is null.
struct Glyph
{
    QAction *Actions::*member;
    // Decoded as UTF-8, unlike the strings of Row, because many of these glyphs lie outside
    // Latin-1.
    const char *text;
    // Colour of the glyph; glyphIcon also derives the pale tile behind it from this value.
    QRgb ink;
};

} // namespace

// Fills the action fields in three steps: the table's actions, the folder entries, then the
// substitute pictures. The order matters, because the later steps read fields that the first one
// sets. The owner becomes the QObject parent of the actions and deletes them with itself, so the
// pointers kept here are valid no longer than the owner. It is meant to run once per object: a
// second run would replace the pointers and append nine more folder entries.
void Actions::create(QObject *owner)
{
    for (const Row &row : rows) {
        auto *action = new QAction(QString::fromLatin1(row.caption), owner);
        action->setObjectName(QString::fromLatin1(row.name));
        // Tests the first character, so an empty string sets no shortcut at all.
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        const QString hint = QString::fromLatin1(row.hint);
        // With no hint the tool tip is left unset, and Qt then falls back to one made from the
        // caption.
        if (!hint.isEmpty()) {
            // A hint with a bar: the tool tip before it, the status text after it.
            const qsizetype bar = hint.indexOf(u'|');
            // "Undo|Undo the last action" gives the tip "Undo" and the status text "Undo the last
            // action"; "Save the current Note" has no bar and is used for both.
            action->setToolTip(bar < 0 ? hint : hint.left(bar));
            action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        }
        // May set a null icon; the glyph pass at the end looks for exactly that.
        action->setIcon(iconFor(row.icon));
        // Writes through the member pointer. A field without a row in the table is not set by this
        // loop, so an action used by the menus needs its row.
        this->*row.member = action;
    }
    // Has to follow the loop above, which sets these fields. A checkable action flips its state
    // when triggered, so a handler should read the state and not toggle it again.
    for (QAction *checkable : {StayonTop2, LockTabsPosition1, LockText1, ShowInTableForm1, HTMLview})
        checkable->setCheckable(true);
    // Nine placeholders named folder1 to folder9, so list index 0 holds folder1. They start
    // without a caption and hidden; being in the menu from the beginning, they need only a text
    // and visibility to appear.
    for (int k = 1; k <= 9; ++k) {
        auto *folder = new QAction(owner);
        folder->setObjectName(u"folder"_s + QString::number(k));
        folder->setVisible(false);
        folders << folder;
    }
    // Tool buttons need a picture on every desktop; draw one where the theme has none.
    const QRgb blue = qRgb(0x20, 0x4a, 0x87), green = qRgb(0x2e, 0x7d, 0x32), red = qRgb(0xa4, 0x00, 0x00),
               brown = qRgb(0x6d, 0x4c, 0x41);
    // Actions whose table row names no icon, such as DateStamp1 or ClipBook1, get their picture
    // from here on every desktop; the others only where the theme lacks theirs. An action in
    // neither place stays without a picture.
    const Glyph glyphs[] = {
        {&Actions::Save1, "S", blue},
        {&Actions::MoveLeft2, "\u25C0", blue},
        {&Actions::MoveRight2, "\u25B6", blue},
        {&Actions::AddNewTab2, "+", green},
        {&Actions::RenameTab2, "Ab", blue},
        {&Actions::DeleteTab2, "\u2715", red},
        {&Actions::Undo1, "\u21B6", brown},
        {&Actions::cut1, "\u2702", brown},
        {&Actions::Copy1, "\u2750", brown},
        {&Actions::Paste1, "\u2398", brown},
        {&Actions::HTMLview, "</>", blue},
        {&Actions::Search2, "?", blue},
        {&Actions::SearchNext1, "?\u2193", blue},
        {&Actions::InsertPageBreak1, "\u2014", green},
        {&Actions::EditCategories1, "\u2630", green},
        {&Actions::Options2, "\u2699", brown},
        {&Actions::Help3, "i", blue},
        {&Actions::Exit2, "\u23FB", red},
        {&Actions::PrevWorkNote, "\u2039", blue},
        {&Actions::NextWorkNote, "\u203A", blue},
        {&Actions::SendMail, "@", green},
        {&Actions::OpenHTMLpage, "www", green},
        {&Actions::CallPhone1, "\u260E", green},
        {&Actions::DateStamp1, "D", brown},
        {&Actions::DateStampcompact1, "d", brown},
        {&Actions::TimeStamp1, "t", brown},
        {&Actions::ShowInTableForm1, "\u25A6", blue},
        {&Actions::PasteSpecial, "\u2193", green},
        {&Actions::PasteSpecialUp, "\u2191", green},
        {&Actions::ClipBook1, "CB", blue},
    };
    for (const Glyph &g : glyphs) {
        QAction *action = this->*g.member;
        // The theme is asked once, during create, so a theme picture wins over the drawn one and a
        // later change of theme does not repeat this choice.
        if (action->icon().isNull())
            action->setIcon(glyphIcon(QString::fromUtf8(g.text), QColor(g.ink)));
    }
}

// The order of this list is the order in which buildMainMenu shows the commands in the Table menu.
// The pointers are meaningful only after create.
QList<QAction *> Actions::tableCommands() const
{
    return {AddBlankColumn1, AddBlankRow1, InsertBlankColumn1, InsertBlankRow1, CutColumn2, CopyColumn2,
            PasteColumn2,    CutRow2,      CopyRow2,           PasteRow2};
}

// Only collects the actions; it neither disables nor hides them, and most of them are still placed
// in the menus below.
QList<QAction *> Actions::notBuiltYet() const
{
    QList<QAction *> list{Changeworkingfolder1, Fonts2,          Increase2,     Decrease2, NotepadFonts1, MSfonts1,
                          StayonTop2,           BuildinEnglish1, Loadfromfile1, Options2,  Refresh1,      HelponTables1,
                          PrevWorkNote,         NextWorkNote};
    return list;
}

// Needs actions already made by create, and non-null topMenus and fileMenu. The top-level menus
// are appended to topMenus in bar order, without clearing it first, and fileMenu receives the File
// menu. The menus belong to the bar, while the actions stay with the owner given to create.
void buildMainMenu(QMenuBar *bar, const Actions &a, QList<QMenu *> *topMenus, QMenu **fileMenu)
{
    // Makes a top-level menu and records it in topMenus. Submenus are made with addMenu on their
    // parent menu instead, so they do not appear in that list.
    auto top = [&](const QString &caption, const char *name) {
        QMenu *menu = bar->addMenu(caption);
        // The object name can differ from the caption: the View menu is called "Options1", so a
        // lookup has to use the name given here.
        menu->setObjectName(QString::fromLatin1(name));
        topMenus->append(menu);
        return menu;
    };

    QMenu *file = top(u"&File"_s, "File1");
    file->addActions({a.LoadTabFromFile1, a.OpenasLink1, a.Save1, a.SaveTabtoFile1});
    file->addSeparator();
    file->addActions({a.Print1, a.PrintTabs1, a.PrintPreview1, a.PrintTabsPreview1, a.PrinterSetup1});
    file->addSeparator();
    file->addAction(a.Changeworkingfolder1);
    // Copies the pointers as they are now: an entry appended to folders later would not reach this
    // menu. While the entries are hidden they take up no room.
    file->addActions(a.folders);
    file->addSeparator();
    file->addAction(a.Exit2);
    *fileMenu = file;

    QMenu *edit = top(u"&Edit"_s, "Edit3");
    edit->addActions({a.Undo1, a.cut1, a.Copy1, a.Paste1, a.SelectAll1});

    QMenu *search = top(u"&Search"_s, "Search1");
    search->addActions({a.Search2, a.SearchthisCategory1, a.Searchthisnote1, a.SearchNext1});

    QMenu *view = top(u"&View"_s, "Options1");
    view->addAction(a.Fonts2);
    QMenu *size = view->addMenu(u"&Font size"_s);
    // The popup menu has its own font size submenu under another object name, which keeps the two
    // apart in a lookup.
    size->setObjectName(u"Fontsize2"_s);
    size->addActions({a.Increase2, a.Decrease2});
    view->addActions({a.NotepadFonts1, a.MSfonts1});
    view->addSeparator();
    // These three are checkable, so the menu shows their state as a tick.
    view->addActions({a.StayonTop2, a.LockTabsPosition1, a.LockText1});
    view->addSeparator();
    QMenu *language = view->addMenu(u"&Language"_s);
    language->setObjectName(u"Language1"_s);
    language->addActions({a.BuildinEnglish1, a.Loadfromfile1});
    view->addAction(a.Options2);
    view->addAction(a.Refresh1);

    QMenu *tabs = top(u"&Tabs"_s, "Tabs1");
    tabs->addActions(
        {a.MoveLeft2, a.MoveRight2, a.AddNewTab2, a.RenameTab2, a.DeleteTab2, a.DuplicateNote1, a.MoveToCategorie1});
    tabs->addSeparator();
    tabs->addActions({a.NextTab1, a.PrevTab1, a.TabsSizeInThisCategory1});
    tabs->addSeparator();
    tabs->addAction(a.CreateSubTab1);

    QMenu *categories = top(u"&Categories"_s, "Categories1");
    categories->addAction(a.Edit1);
    categories->addSeparator();
    categories->addActions({a.NextCategory1, a.DownCategory1});

    QMenu *table = top(u"Ta&ble"_s, "Table1");
    table->addActions({a.AddaTable1, a.ShowInTableForm1, a.HelponTables1});
    table->addSeparator();
    // Taken from tableCommands so that the menu and other users of that list agree on which
    // commands it holds.
    table->addActions(a.tableCommands());

    QMenu *goodies = top(u"&Goodies"_s, "Goodies1");
    goodies->addActions({a.DateStamp1, a.DateStampcompact1, a.TimeStamp1, a.TimeAndDateStamp1});
    goodies->addSeparator();
    goodies->addActions({a.AddaTableasMonthCalendar1, a.AddaMonthlyCalendarindex2nd1});
    goodies->addSeparator();
    goodies->addActions({a.MakethenoteHTMLpage1, a.testHTMLpages1});
    goodies->addSeparator();
    goodies->addAction(a.ClipBook1);

    QMenu *help = top(u"&Help"_s, "Help2");
    help->addActions({a.Help3, a.about2});
}

// Builds the popup but does not show it; the caller does that. The parent owns the menu, and the
// actions are the ones from the menu bar where both offer a command.
QMenu *buildTabRowMenu(QWidget *parent, const Actions &a)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"PopupMenu1"_s);
    menu->addActions({a.MoveLeft2, a.MoveRight2, a.AddNewTab2, a.RenameTab2, a.DeleteTab2});
    menu->addSeparator();
    // EditCategories1 and InsertPageBreak1 are offered here and not in the menu bar, which has
    // Edit1 and CreateSubTab1.
    menu->addActions({a.EditCategories1, a.InsertPageBreak1, a.Options2, a.StayonTop2, a.Fonts2});
    QMenu *size = menu->addMenu(u"&Font size"_s);
    size->setObjectName(u"fontsize1"_s);
    // The same two actions as in the View menu's submenu, so disabling one of them affects both
    // places.
    size->addActions({a.Increase2, a.Decrease2});
    menu->addSeparator();
    menu->addActions({a.Save1, a.Help3, a.about2, a.Exit2});
    return menu;
}
