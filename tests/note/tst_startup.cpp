// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up and the orderly end of the program, through the real main window.

#include "core/commandstates.h"
#include "dialogs/about.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <QTreeWidget>
#include <functional>

using namespace Qt::StringLiterals;

// The tests cover what a start finds or creates in its folder, what the end writes, and how menus
// and dialogs come up. Each test gets its own fixture and so a start without earlier notes or
// settings, unless it writes some first. One test starts twice on the same fixture to prove that
// the second window returns to where the first one ended. Menus are filled on their aboutToShow
// signal, so tests that look into the top menus emit it themselves.
class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartInEmptyFolder();
    void firstStartUsesNotes1WhenPresent();
    void storedFolderThatCannotBeEnteredFallsBackToStart();
    void closingSavesNoteThenSettingsAndNextStartReturns();
    void menusCarryTheirCaptionsAndShortcuts_data();
    void menusCarryTheirCaptionsAndShortcuts();
    void commandsNotBuiltAreDisabled();
    void tabRowMenuUsesTheMenuCaptions();
    void helpOpensTheHelpFileWithTheDesktop();
    void exitEndsThroughTheOrderlyEnd();
    void aboutBoxShowsTheVersionAndLicenceAndClosesOnAClick();
    void menusAreFilledWhenFirstOpened();
    void theFirstNoteKeepsTheWidthItIsLaidOutAt_data();
    void theFirstNoteKeepsTheWidthItIsLaidOutAt();
};

void StartupTest::firstStartInEmptyFolder()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().Categories->count(), 1);
    QCOMPARE(form.ui().Categories->itemText(0), u"category1"_s);
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"note1"_s, u"note2"_s, u"..."_s}));
    QVERIFY(fx.exists(u"tab0.tbs"_s));
    // The list of tabs is written at once, with a line end after the last name too.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\n"));
    // The category is shown by its default name, but no file is made for it.
    QVERIFY(!fx.exists(u"categori"_s));
    QCOMPARE(form.windowTitle(), u"Quillmark  [category1]  "_s + fx.startFolder());
    QCOMPARE(form.size(), QSize(600, 440));
    QCOMPARE(form.pos(), QPoint(10, 10));
    QVERIFY(form.isVisible());
    // Without an active window no widget has the focus, so that case is let through. What must not
    // happen is that another widget has it.
    QVERIFY(form.ui().memo1->hasFocus() || QApplication::focusWidget() == nullptr);
    QVERIFY(fx.prompts.asked().isEmpty());
}

void StartupTest::firstStartUsesNotes1WhenPresent()
{
    FormFixture fx;
    fx.writeFile(u"notes1/categori"_s, "Work\r\nHome\r\n");
    fx.writeFile(u"notes1/tab0.tbs"_s, "Plans\r\n");
    fx.writeFile(u"notes1/0-0.txt"_s, "the plan");
    MainWindow &form = fx.start();
    // startFolder() ends in a slash, so the name can be appended directly.
    QCOMPARE(form.folders().working, fx.startFolder() + u"notes1/"_s);
    QCOMPARE(form.ui().memo1->noteText(), u"the plan"_s);
    QCOMPARE(form.ui().Categories->count(), 2);
    QVERIFY(!fx.exists(u"tab0.tbs"_s)); // nothing written into the start folder itself
}

void StartupTest::storedFolderThatCannotBeEnteredFallsBackToStart()
{
    FormFixture fx;
    // The stored folder does not exist. The program has to start all the same and set up its tab
    // list in the start folder.
    fx.writeSettings(u"[Pennard\\Folders]\nWorkingDir=/no/such/folder/\n"_s);
    MainWindow &form = fx.start();
    QCOMPARE(form.folders().working, fx.startFolder());
    QVERIFY(fx.exists(u"tab0.tbs"_s));
}

void StartupTest::closingSavesNoteThenSettingsAndNextStartReturns()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\n");
    // The number in the name is the category, counted from 0, so these three tabs belong to "B".
    fx.writeFile(u"tab1.tbs"_s, "x\r\ny\r\nz\r\n");
    MainWindow &form = fx.start();
    form.ui().Categories->setCurrentIndex(1);
    // A QComboBox emits activated() when the user picks an entry, not when code sets the index, so
    // the signal is sent by hand.
    emit form.ui().Categories->activated(1);
    QCOMPARE(form.position().currentCategory, 1);
    form.actions().nextTab->trigger();
    form.actions().nextTab->trigger();
    QCOMPARE(form.position().currentTab, 2);
    typeText(form.ui().memo1, u"last words"_s);
    // The note is still unsaved here, so closing has to write it as well as the settings.
    fx.close();

    QCOMPARE(fx.readFile(u"1-2.txt"_s), QByteArray("last words"));
    // Read back from disk: the category and the tab must be stored as the position that was open
    // at the end, 1 and 2.
    ini::IniFile settings(fx.settingsFile());
    QVERIFY(settings.load());
    QCOMPARE(settings.value(u"Pennard\\Options"_s, u"LastUsedCategory"_s), u"1"_s);
    QCOMPARE(settings.value(u"Pennard\\Options"_s, u"LastUsedTab"_s), u"2"_s);
    QCOMPARE(settings.value(u"Pennard\\Folders"_s, u"WorkingDir"_s), fx.startFolder());

    // The second window uses the same folder and settings file, so its position can come only from
    // what the first one stored.
    MainWindow &again = fx.start();
    QCOMPARE(again.position().currentCategory, 1);
    QCOMPARE(again.position().currentTab, 2);
    QCOMPARE(again.ui().tabRow->currentIndex(), 2);
    QCOMPARE(again.ui().memo1->noteText(), u"last words"_s);
}

void StartupTest::menusCarryTheirCaptionsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // Each row has the object name of an action, its caption with the "&" of the access key, and
    // its shortcut. An empty shortcut means that the command must have none.
    const char *rows[][3] = {
        {"Save1", "&Save", "Ctrl+S"},
        {"Print1", "&Print current Tab...", "Ctrl+P"},
        {"Exit2", "&Exit", "Ctrl+Q"},
        {"LoadTabFromFile1", "&Open...", "Ctrl+O"},
        {"SaveTabtoFile1", "Save &As...", "Shift+Ctrl+S"},
        {"Undo1", "&Undo", "Ctrl+Z"},
        {"Redo1", "&Redo", "Shift+Ctrl+Z"},
        {"SelectAll1", "Select &All", "Ctrl+A"},
        {"Search2", "&Search All Categories...", "Ctrl+F"},
        {"SearchNext1", "Search &Next", "F3"},
        {"Refresh1", "&Refresh", "F5"},
        {"Increase2", "&Increase", "Ctrl++"},
        {"Decrease2", "&Decrease", "Ctrl+-"},
        {"NextPane1", "Next &Pane", "F8"},
        {"PrevPane1", "Previo&us Pane", "Shift+F6"},
        {"Help3", "&Help", "F1"},
        {"MoveLeft2", "&<- Move Left ", "Ctrl+L"},
        {"MoveRight2", "Move Right -&>", "Ctrl+R"},
        {"AddNewTab2", "&New Tab...", "Ctrl+N"},
        {"RenameTab2", "&Rename Tab...", "Ctrl+M"},
        {"DeleteTab2", "&Delete Tab...", "Ctrl+D"},
        {"NextTab1", "Next Tab", "Alt+Right"},
        {"PrevTab1", "Prev Tab", "Alt+Left"},
        {"CreateSubTab1", "&Create SubTab", "F4"},
        {"NextCategory1", "Next Category", "Alt+Down"},
        {"DownCategory1", "Prev Category", "Alt+Up"},
        {"ShowInTableForm1", "&Show The  Note as a Table", "Ctrl+T"},
        {"DateStamp1", "&Date Stamp", "Ctrl+F4"},
        {"TimeAndDateStamp1", "Time a&nd Date Stamp", "F6"},
        {"ClipBook1", "Load Subnotes on Clip&Book", "Ctrl+B"},
        {"TabsSizeInThisCategory1", "Tabs &Size...", ""},
        {"LockTabsPosition1", "Lock Tabs Position", ""},
        {"LockText1", "Lock Text", ""},
    };
    // The object name also serves as the name of the row, so a failure names the command.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void StartupTest::menusCarryTheirCaptionsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    FormFixture fx;
    MainWindow &form = fx.start();
    // The action can be found before any menu is opened, because it exists apart from the menus.
    auto *action = form.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // Key sequences are compared, not their text, so the order of Shift and Ctrl in the table does
    // not matter.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // Every command sits in one of the nine top menus, once they are opened.
    bool placed = false;
    for (QMenu *menu : form.ui().topMenus) {
        // Sent by hand in place of opening the menu; until then the menu is empty.
        emit menu->aboutToShow();
        // The search goes through all levels, so an action in a submenu counts as placed. The top
        // menu itself is not among its own children and is added afterwards.
        QList<QMenu *> menus = menu->findChildren<QMenu *>();
        menus << menu;
        for (QMenu *m : std::as_const(menus))
            placed = placed || m->actions().contains(action);
    }
    QVERIFY(placed);
    QCOMPARE(form.ui().topMenus.size(), 9);
}

void StartupTest::commandsNotBuiltAreDisabled()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    const QList<QAction *> notBuilt = form.actions().notBuiltYet();
    // With an empty list the loop below would pass without checking anything.
    QVERIFY(!notBuilt.isEmpty());
    for (QAction *action : notBuilt)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // Asking to enable one of them changes nothing.
    form.commands().setEnabled(notBuilt.first(), true);
    QVERIFY(!notBuilt.first()->isEnabled());
    // A command that does exist stays enabled, so the checks above cannot pass just because
    // everything is off.
    QVERIFY(form.actions().nextTab->isEnabled());
}

void StartupTest::tabRowMenuUsesTheMenuCaptions()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QStringList captions;
    // Unlike the top menus this one is read without being opened first, so it must have its
    // actions from the start.
    for (QAction *action : form.ui().PopupMenu1->actions())
        if (!action->isSeparator())
            captions << action->text();
    QCOMPARE(captions,
             (QStringList{u"&<- Move Left "_s, u"Move Right -&>"_s, u"&New Tab..."_s, u"&Rename Tab..."_s,
                          u"&Delete Tab..."_s, u"&Lock Note..."_s, u"Unl&ock Note..."_s, u"Edit Categories..."_s,
                          u"Create Subtab"_s, u"&Options..."_s, u"&Stay on Top"_s, u"F&onts..."_s, u"&Font size"_s,
                          u"&Save"_s, u"&Help"_s, u"&About..."_s, u"&Exit"_s}));
}

void StartupTest::helpOpensTheHelpFileWithTheDesktop()
{
    FormFixture fx;
    fx.writeFile(u"quillmark-help.html"_s, "<html>help</html>");
    MainWindow &form = fx.start();
    form.actions().help->trigger();
    QCOMPARE(fx.prompts.openedTargets().size(), 1);
    // The target must be a file URL with the full path, since a bare relative name would depend on
    // the current folder.
    QCOMPARE(fx.prompts.openedTargets().first(), QUrl::fromLocalFile(fx.path(u"quillmark-help.html"_s)));
}

void StartupTest::exitEndsThroughTheOrderlyEnd()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    typeText(form.ui().memo1, u"bye"_s);
    // Neither a switch of tabs nor Save came before, so leaving the program is what has to write
    // the note and the settings.
    form.actions().exit->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("bye"));
    QVERIFY(QFile::exists(fx.settingsFile()));
}

void StartupTest::aboutBoxShowsTheVersionAndLicenceAndClosesOnAClick()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QVERIFY(form.actions().about->isEnabled());
    form.actions().about->trigger();
    TAboutBox &about = form.aboutBox();
    QVERIFY(about.isVisible());
    auto *version = about.findChild<QLabel *>(u"VersionLine"_s);
    // findChild() gives a null pointer when no child has that name, so this check must come before
    // the label is used.
    QVERIFY(version);
    QCOMPARE(version->text(), u"Version 5.0"_s);
    // The licence, and where its text is to be read.
    auto *licence = about.findChild<QLabel *>(u"LicenceLine"_s);
    QVERIFY(licence);
    QVERIFY(licence->isVisible());
    QVERIFY2(licence->text().contains(u"GNU General Public License, version 3 or later"_s),
             qPrintable(licence->text()));
    QVERIFY(licence->text().contains(u"https://www.gnu.org/licenses/gpl-3.0.html"_s));
    QVERIFY(licence->text().contains(u"LICENSE file"_s));
    // The click is sent to the box itself at its middle, so no button is needed to close it.
    QTest::mouseClick(&about, Qt::LeftButton, {}, about.rect().center());
    QVERIFY(!about.isVisible());
}

QUILLMARK_TEST(StartupTest)
void StartupTest::menusAreFilledWhenFirstOpened()
{
    // What each menu held when the menus were filled at start: the same actions, in the same
    // order, once it is opened ("-" a separator, ">" a submenu with what it holds).
    const QStringList expected = {
        u"File1: LoadTabFromFile1 OpenasLink1 Save1 SaveTabtoFile1 - Print1 PrintTabs1 PrintPreview1 "
        u"PrintTabsPreview1 PrinterSetup1 - Changeworkingfolder1 folder1 folder2 folder3 folder4 folder5 folder6 "
        u"folder7 folder8 folder9 - Exit2"_s,
        u"Edit3: Undo1 Redo1 cut1 Copy1 Paste1 SelectAll1"_s,
        u"Search1: Search2 SearchthisCategory1 Searchthisnote1 SearchNext1"_s,
        u"Options1: Fonts2 >Fontsize2(Increase2 Decrease2) NotepadFonts1 MSfonts1 - StayonTop2 LockTabsPosition1 "
        u"LockText1 - >Language1(BuildinEnglish1 Loadfromfile1) Options2 Refresh1 - NextPane1 PrevPane1"_s,
        u"Tabs1: MoveLeft2 MoveRight2 AddNewTab2 RenameTab2 DeleteTab2 DuplicateNote1 MoveToCategorie1 - "
        "NoteHistory1 RestoreFromTrash1 - NextTab1 PrevTab1 TabsSizeInThisCategory1 - CreateSubTab1 - LockNote1 "
        "UnlockNote1"_s,
        u"Categories1: Edit1 RestoreFromTrash1 - NextCategory1 DownCategory1"_s,
        u"Table1: AddaTable1 ShowInTableForm1 HelponTables1 - AddBlankColumn1 AddBlankRow1 InsertBlankColumn1 "
        u"InsertBlankRow1 CutColumn2 CopyColumn2 PasteColumn2 CutRow2 CopyRow2 PasteRow2"_s,
        u"Goodies1: DateStamp1 DateStampcompact1 TimeStamp1 TimeAndDateStamp1 - AddaTableasMonthCalendar1 "
        u"AddaMonthlyCalendarindex2nd1 - MakethenoteHTMLpage1 testHTMLpages1 - ClipBook1"_s,
        u"Help2: Help3 about2"_s,
    };
    // A std::function because it calls itself for submenus, which a lambda held in an auto
    // variable cannot do by name. A submenu is written with what it holds in brackets, such as
    // ">Fontsize2(Increase2 Decrease2)".
    std::function<QString(QMenu *)> contents = [&](QMenu *menu) {
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? u"-"_s
                      : a->menu()      ? u">"_s + a->menu()->objectName() + u"("_s + contents(a->menu()) + u")"_s
                                       : a->objectName());
        return items.join(u' ');
    };

    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "first note");
    MainWindow &form = fx.start();
    // Before any menu was opened the commands' keys work: Ctrl+S saves.
    QVERIFY(form.ui().topMenus.first()->isEmpty());
    // Shortcuts work in the active window, so the window is activated and waited for before the
    // key is sent.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    typeAtEnd(form, u" typed"_s);
    QTest::keyClick(form.ui().memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first note typed"));

    QStringList shown;
    // This has to come after the key test, since opening the menus fills them and would hide a
    // shortcut that depends on a filled menu.
    for (QMenu *menu : form.ui().topMenus) {
        emit menu->aboutToShow();
        emit menu->aboutToShow(); // a second opening adds nothing
        shown << menu->objectName() + u": "_s + contents(menu);
    }
    QCOMPARE(shown, expected);
}

void StartupTest::theFirstNoteKeepsTheWidthItIsLaidOutAt_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("lines");
    // Three lines fit into the window, while 200 need a vertical scroll bar, which takes its width
    // from the text area.
    QTest::newRow("wrapped, short") << u"[Pennard\\View]\nWrapLines=1\n"_s << 3;
    QTest::newRow("wrapped, longer than the screen") << u"[Pennard\\View]\nWrapLines=1\n"_s << 200;
    // An empty string means that no settings file is written, so the defaults apply.
    QTest::newRow("not wrapped, longer than the screen") << QString() << 200;
    QTest::newRow("tool bars at the bottom") << u"[Pennard\\View]\nWrapLines=1\nPosOfGoodies=3\n"_s << 200;
}

void StartupTest::theFirstNoteKeepsTheWidthItIsLaidOutAt()
{
    // The first note is laid out once, at the width it is painted at: the window's parts have
    // their sizes when it is shown, and no scroll bar comes after the text is in.
    QFETCH(QString, settings);
    QFETCH(int, lines);
    FormFixture fx;
    if (!settings.isEmpty())
        fx.writeSettings(settings);
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text +=
            "a line of the note that is long enough to wrap in a narrow window, number " + QByteArray::number(i) + '\n';
    fx.writeFile(u"0-0.txt"_s, text);
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    // Taken as soon as start() returns, when the note is already in the editor. It is the width
    // the text was laid out for.
    const int widthAtLoad = editor->viewport()->width();
    // A width of zero would mean that the editor had no size yet, and the comparison below would
    // then prove nothing.
    QVERIFY(widthAtLoad > 0);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Two rounds, so that work put off during the first one is also done before the width is
    // compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // A scroll bar or a tool bar that took its place late would change this width, and wrapped
    // text would have to be laid out again.
    QCOMPARE(editor->viewport()->width(), widthAtLoad);
    // The vertical tool bar got the width its buttons ask for.
    auto *strip = form.findChild<QToolBar *>(u"VerticalBar"_s);
    QVERIFY(strip);
    const QSize wanted = strip->sizeHint();
    // The bar can also lie horizontally, depending on where it is placed. Its buttons then need
    // height instead of width, so the other dimension is checked.
    if (strip->orientation() == Qt::Vertical)
        QVERIFY2(strip->width() >= wanted.width(), qPrintable(u"%1 < %2"_s.arg(strip->width()).arg(wanted.width())));
    else
        QVERIFY2(strip->height() >= wanted.height(),
                 qPrintable(u"%1 < %2"_s.arg(strip->height()).arg(wanted.height())));
}

#include "tst_startup.moc"
