// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stored settings as the main window shows them at start, and as it writes them back at the
// end of the program.

#include "settings/settings.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
using settings::ColorsGroup;
using settings::FoldersGroup;
using settings::OptionsGroup;
using settings::SizesGroup;
using settings::TablesGroup;
using settings::TextGroup;
using settings::ViewGroup;

// The window part's place within the main window.
QRect placeOf(MainWindow &form, const QWidget *widget)
{
    // mapTo gives the widget's own corner in the window's coordinates, so two widgets with
    // different parents can be compared directly.
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}

// The menu bar is fetched through the window itself, while the other parts are found by their
// object names. A name that matches no child gives a null pointer, which the caller has to check.
QWidget *partNamed(MainWindow &form, const QString &name)
{
    if (name == u"menuBar")
        return form.menuBar();
    return form.findChild<QWidget *>(name);
}

// Loads the file afresh on each call, so it sees what is on disk at that moment; a test calls it
// after fx.close(), when the window has written its settings. A file that does not load and a key
// that is not there both give "<missing>", which cannot be mistaken for a key stored with an empty
// value.
QString storedValue(const FormFixture &fx, const QString &group, const QString &key)
{
    ini::IniFile file(fx.settingsFile());
    if (!file.load() || !file.contains(group, key))
        return u"<missing>"_s;
    return file.value(group, key);
}

// Gives 300 times five characters, 1500 in all, without a line break. The text is a single block,
// so more than one line in its layout can come from wrapping alone.
QString longLine()
{
    QString line;
    for (int i = 0; i < 300; ++i)
        line += u"word "_s;
    return line;
}
} // namespace

// Each test makes its own FormFixture, so no settings pass from one test to the next. Files are
// written before fx.start(), because the window reads them while starting, and the stored values
// are read after fx.close(). A second fx.start() on the same fixture stands for a restart of the
// program with the files the first run left.
class SettingsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartShowsTheDefaults();
    void damagedSettingsFollowTheReadingRules();
    void subTabTitleLengthIsClamped_data();
    void subTabTitleLengthIsClamped();
    void exitWritesEveryGroupFromTheWindow();
    void windowFromBadPlacesOpensOnTheScreen_data();
    void windowFromBadPlacesOpensOnTheScreen();
    void splitterWidthsSurviveARestart();
    void lockTextAtStartTakesNoTyping();
    void commandsChangeTheSettingsAtOnce();
    void changedSettingsShowAtOnce();
    void windowThatNeverOpenedItsNotebookWritesNothing();
    void wrapLines_data();
    void wrapLines();
    void partsShownOrHidden_data();
    void partsShownOrHidden();
    void hiddenMenuKeepsItsShortcuts();
    void verticalBarPlace_data();
    void verticalBarPlace();
};

void SettingsWindowTest::firstStartShowsTheDefaults()
{
    FormFixture fx;
    // Without a settings file, the values checked below can come from nothing but the defaults.
    QVERIFY(!QFile::exists(fx.settingsFile()));
    MainWindow &form = fx.start();
    const MainWidgets &ui = form.ui();
    QCOMPARE(form.size(), QSize(600, 440));
    QCOMPARE(form.pos(), QPoint(10, 10));
    QVERIFY(form.menuBar()->isVisible());
    for (QMenu *menu : ui.topMenus)
        QVERIFY(menu->menuAction()->isVisible());
    QVERIFY(ui.CoolBar1->isVisible());
    QVERIFY(ui.CoolBarVertical->isVisible());
    // QRect::right() is the last column inside the rectangle, so a strict comparison means that
    // the bar lies wholly to the left of the tabs without sharing a column.
    QVERIFY(placeOf(form, ui.CoolBarVertical).right() < placeOf(form, ui.TabControl1).left());
    QVERIFY(ui.StatusBar1->isVisible());
    QVERIFY(!ui.TreeView1->isVisible());
    QVERIFY(!ui.PanelTemp->isVisible());

    QCOMPARE(ui.memo1->font().family(), u"MS Sans Serif"_s);
    QCOMPARE(ui.memo1->font().pointSize(), 8);
    QVERIFY(!ui.memo1->font().bold());
    QCOMPARE(ui.memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!ui.memo1->isReadOnly());
    // The system colours: the desktop's own text and background.
    const QPalette system = QApplication::palette(ui.memo1);
    QCOMPARE(ui.memo1->palette().color(QPalette::Base), system.color(QPalette::Base));
    QCOMPARE(ui.memo1->palette().color(QPalette::Text), system.color(QPalette::Text));

    QVERIFY(ui.ListBoxSubTabs->isVisible());
    QCOMPARE(ui.ListBoxSubTabs->width(), 70);
    QCOMPARE(ui.ListBoxSubTabs->palette().color(QPalette::Base), QColor(255, 255, 246));
    QVERIFY(!form.actions().lockTabsPosition->isChecked());
    QVERIFY(!form.actions().lockText->isChecked());
    // A missing settings file is a normal first start and must not bring up a question or an
    // error.
    QVERIFY(fx.prompts.asked().isEmpty());
}

void SettingsWindowTest::damagedSettingsFollowTheReadingRules()
{
    FormFixture fx;
    // No Options, Colors, Tables or Folders group at all; numbers that are not numbers.
    fx.writeSettings(u"[Pennard\\Sizes]\n"
                     "FormWidth=abc\n"
                     "FormHeight=0x1F4\n"
                     "FormLeft=0x\n"
                     "FormTop=  40  \n"
                     "charactersOnSubtabs=9999999999999\n"
                     "SubTabsWidth=0x5a\n"
                     "[Pennard\\Text]\n"
                     "FontSize=0X0C\n"
                     "FontColor=0x0000FF\n"
                     "FontBold=-1\n"
                     "[Pennard\\View]\n"
                     "StatusBar=7\n"
                     "ShowMenu=word\n"
                     "WrapLines=yes\n"
                     "TreeBar=2\n"
                     "PosOfGoodies=12\n"
                     "[Somebody Else]\n"
                     "Kept=here\n"_s);
    MainWindow &form = fx.start();
    const MainWidgets &ui = form.ui();
    QVERIFY(fx.prompts.asked().isEmpty());
    // "abc" is no number, so the width falls back to its default of 600. The height is read as
    // hexadecimal: 0x1F4 is 256 + 240 + 4 = 500.
    QCOMPARE(form.size(), QSize(600, 500));
    // "0x" without digits counts as no number and gives the default 10. The spaces around 40 are
    // ignored; as the default top is 10 too, the 40 shows that the value was really read.
    QCOMPARE(form.pos(), QPoint(10, 40));
    // Hexadecimal digits may be in lower case: 0x5a is 5 * 16 + 10 = 90.
    QCOMPARE(ui.ListBoxSubTabs->width(), 90);
    // The prefix may be in upper case as well: 0X0C is 12.
    QCOMPARE(ui.memo1->font().pointSize(), 12);
    // A switch is on for any of the non-zero numbers tried here: -1 for the bold font, 7 for the
    // status bar and 2 for the tree.
    QVERIFY(ui.memo1->font().bold());
    // Colours are stored with red in the lowest byte, so 0x0000FF is full red and not blue, as it
    // would be in the usual RRGGBB notation.
    QCOMPARE(ui.memo1->palette().color(QPalette::Text), QColor(255, 0, 0));
    QVERIFY(ui.StatusBar1->isVisible());
    // "word" and, for the wrapping below, "yes" are not numbers, so these switches keep their
    // defaults: the menu shown and the lines not wrapped.
    QVERIFY(form.menuBar()->isVisible());
    QCOMPARE(ui.memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(ui.TreeView1->isVisible());
    // 12 names none of the places 0 to 3, and the bar then goes to the left.
    QVERIFY(placeOf(form, ui.CoolBarVertical).right() < placeOf(form, ui.TabControl1).left());
    // The stored number does not fit in 32 bits. The test leaves open which value comes out of it,
    // but the result has to lie within the limits of 2 and 20.
    QVERIFY(form.held().charactersOnSubtabs >= 2 && form.held().charactersOnSubtabs <= 20);
    // The groups that were missing give their defaults.
    QVERIFY(form.held().RememberCurs);
    QVERIFY(form.held().SameColor);
    QCOMPARE(form.held().Language, u"built_in"_s);
    // The folder stands in the title because ShowPathInCaption is on by default, and the Options
    // group that would hold it is missing here.
    QCOMPARE(form.windowTitle(), u"Quillmark  [category1]  "_s + fx.startFolder());

    fx.close();
    // Writing the settings must keep groups that the program does not know, so the file cannot
    // simply be replaced by the program's own groups.
    QCOMPARE(storedValue(fx, u"Somebody Else"_s, u"Kept"_s), u"here"_s);
    // Values go back in plain decimal whatever form they were read in: 0x1F4 becomes 500 and
    // 0x0000FF becomes 255. An unreadable value is replaced by the default in use, so "word"
    // becomes 1.
    QCOMPARE(storedValue(fx, SizesGroup, u"FormHeight"_s), u"500"_s);
    QCOMPARE(storedValue(fx, TextGroup, u"FontColor"_s), u"255"_s);
    QCOMPARE(storedValue(fx, ViewGroup, u"ShowMenu"_s), u"1"_s);
}

// The column "held" is the number expected both in the running window and in the file after it
// closes. Numbers outside 2 to 20 move to the nearer limit, so 1 and -3 give 2 and 50 gives 20.
void SettingsWindowTest::subTabTitleLengthIsClamped_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("held");
    QTest::newRow("1") << u"1"_s << 2;
    QTest::newRow("-3") << u"-3"_s << 2;
    QTest::newRow("2") << u"2"_s << 2;
    QTest::newRow("20") << u"20"_s << 20;
    QTest::newRow("50") << u"50"_s << 20;
    // Text that is no number gives the default 8 and not one of the limits; a bare "0x" below does
    // the same.
    QTest::newRow("letters") << u"letters"_s << 8;
    QTest::newRow("0x10") << u"0x10"_s << 16;
    QTest::newRow("0x") << u"0x"_s << 8;
}

void SettingsWindowTest::subTabTitleLengthIsClamped()
{
    QFETCH(QString, stored);
    QFETCH(int, held);
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Sizes]\ncharactersOnSubtabs="_s + stored + u"\n"_s);
    MainWindow &form = fx.start();
    QCOMPARE(form.held().charactersOnSubtabs, held);
    fx.close();
    // The clamped number is what gets stored, so a file with 50 holds 20 after one run.
    QCOMPARE(storedValue(fx, SizesGroup, u"charactersOnSubtabs"_s), QString::number(held));
}

void SettingsWindowTest::exitWritesEveryGroupFromTheWindow()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    form.move(200, 150);
    form.resize(700, 500);
    // The window system may carry out a move or a resize later than the call. Waiting here
    // matters, since closing too early would store the old place and size.
    QTRY_COMPARE(form.pos(), QPoint(200, 150));
    QTRY_COMPARE(form.size(), QSize(700, 500));
    // Both locks are off at a first start, so one trigger each turns them on, and the stored 1
    // differs from the default.
    form.actions().lockText->trigger();
    form.actions().lockTabsPosition->trigger();
    fx.close();

    // There was no settings file before this run, so each key found must have been written at the
    // close. Apart from the place, the size, the two locks and the working folder, the values are
    // the defaults. SubTabsColor packs 255, 255, 246 with red lowest: 255 + 65280 + 16121856 =
    // 16187391.
    const struct
    {
        const QString &group;
        const char *key;
        QString value;
    } expected[] = {
        {ViewGroup, "WrapLines", u"0"_s},
        {ViewGroup, "ShowMenu", u"1"_s},
        {ViewGroup, "StatusBar", u"1"_s},
        {ViewGroup, "TreeBar", u"0"_s},
        {ViewGroup, "WindowMax", u"0"_s},
        {ViewGroup, "WindowMin", u"0"_s},
        {TextGroup, "FontName", u"MS Sans Serif"_s},
        {TextGroup, "FontSize", u"8"_s},
        {TextGroup, "FontBold", u"0"_s},
        {TextGroup, "FontColor", u"-2147483640"_s},
        {ColorsGroup, "Color", u"-2147483643"_s},
        {ColorsGroup, "SameColor", u"1"_s},
        {ColorsGroup, "SubTabsColor", QString::number(255 | 255 << 8 | 246 << 16)},
        {SizesGroup, "FormLeft", u"200"_s},
        {SizesGroup, "FormTop", u"150"_s},
        {SizesGroup, "FormWidth", u"700"_s},
        {SizesGroup, "FormHeight", u"500"_s},
        {SizesGroup, "SubTabsWidth", u"70"_s},
        {SizesGroup, "charactersOnSubtabs", u"8"_s},
        {TablesGroup, "TableHLines", u"1"_s},
        {TablesGroup, "TableVLines", u"0"_s},
        {FoldersGroup, "WorkingDir", fx.startFolder()},
        {FoldersGroup, "RecentFolders", u"0"_s},
        {OptionsGroup, "LockText", u"1"_s},
        {OptionsGroup, "LockTabs", u"1"_s},
        {OptionsGroup, "ShowPathInCaption", u"1"_s},
        {OptionsGroup, "RememberCurs", u"1"_s},
        {OptionsGroup, "Language", u"built_in"_s},
        {OptionsGroup, "LastUsedCategory", u"0"_s},
    };
    for (const auto &e : expected) {
        const QString key = QString::fromLatin1(e.key);
        // The message names the group, the key and the value found, because a failure in this loop
        // reports the same source line whichever entry caused it.
        QVERIFY2(storedValue(fx, e.group, key) == e.value,
                 qPrintable(e.group + u'/' + key + u" = "_s + storedValue(fx, e.group, key)));
    }

    // The next start takes the window and the locks from there.
    MainWindow &again = fx.start();
    QCOMPARE(again.pos(), QPoint(200, 150));
    QCOMPARE(again.size(), QSize(700, 500));
    QVERIFY(again.actions().lockText->isChecked());
    QVERIFY(again.ui().memo1->isReadOnly());
    QVERIFY(again.actions().lockTabsPosition->isChecked());
    // The tab lock must also reach the commands at start, and not just the check mark of its own
    // action.
    QVERIFY(!again.actions().newTab->isEnabled());
    QVERIFY(!again.actions().moveRight->isEnabled());
}

// Each row is a set of lines for the Sizes group; keys that a row leaves out take their defaults.
// That way a bad position is tried with a good size and the other way round, and then both
// together.
void SettingsWindowTest::windowFromBadPlacesOpensOnTheScreen_data()
{
    QTest::addColumn<QString>("sizes");
    QTest::newRow("off the screen") << u"FormLeft=-5000\nFormTop=100000"_s;
    QTest::newRow("no size") << u"FormWidth=0\nFormHeight=0"_s;
    QTest::newRow("huge") << u"FormLeft=-100\nFormTop=-100\nFormWidth=100000\nFormHeight=100000"_s;
    QTest::newRow("negative") << u"FormLeft=-1\nFormTop=-1\nFormWidth=-600\nFormHeight=-440"_s;
}

void SettingsWindowTest::windowFromBadPlacesOpensOnTheScreen()
{
    QFETCH(QString, sizes);
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Sizes]\n"_s + sizes + u"\n"_s);
    MainWindow &form = fx.start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window system may still move the window after it is shown, so the position is awaited.
    // The frame's corner is tested because the title bar lies above the window's own area.
    QTRY_VERIFY2(screen.contains(form.frameGeometry().topLeft()),
                 qPrintable(u"at %1,%2"_s.arg(form.x()).arg(form.y())));
    // Whatever the file says, the window ends up at least 200 by 150 and no larger than the usable
    // screen; a stored width of 0 or -600 must come up to 200 or more.
    QVERIFY(form.width() >= 200 && form.width() <= screen.width());
    QVERIFY(form.height() >= 150 && form.height() <= screen.height());
    // A strip of up to 100 by 30 pixels at the top left has to be on the screen, so that there is
    // always something of the window to see and to take hold of.
    QVERIFY(screen.contains(QRect(form.pos(), QSize(qMin(form.width(), 100), 30))));
    fx.close();
    // What is written back is where the window was, so the next start opens there too.
    const int left = storedValue(fx, SizesGroup, u"FormLeft"_s).toInt();
    const int top = storedValue(fx, SizesGroup, u"FormTop"_s).toInt();
    const int width = storedValue(fx, SizesGroup, u"FormWidth"_s).toInt();
    QVERIFY(screen.contains(QPoint(left, top)));
    QVERIFY(width >= 200 && width <= screen.width());
}

void SettingsWindowTest::splitterWidthsSurviveARestart()
{
    FormFixture fx;
    // The tree and the temporary window are hidden by default, and a hidden part of a splitter has
    // no size to set, so both are switched on first.
    fx.writeSettings(u"[Pennard\\View]\nTreeBar=1\nTempMemoVis=1\n"_s);
    MainWindow &form = fx.start();
    const MainWidgets &ui = form.ui();
    QVERIFY(ui.TreeView1->isVisible());
    QVERIFY(ui.PanelTemp->isVisible());
    QCOMPARE(ui.TreeView1->width(), 100);
    // The temporary window opens at least as high as its two buttons need.
    QCOMPARE(ui.PanelTemp->height(), qMax(25, ui.PanelTemp->minimumSizeHint().height()));

    // What dragging the three splitters does.
    const int across = ui.Splitter1->width() - ui.Splitter1->handleWidth();
    ui.Splitter1->setSizes({150, across - 150});
    const int note = ui.Splitter2->width() - ui.Splitter2->handleWidth();
    ui.Splitter2->setSizes({note - 120, 120});
    const int down = ui.Splitter4->height() - ui.Splitter4->handleWidth();
    ui.Splitter4->setSizes({down - 110, 110});
    QCOMPARE(ui.TreeView1->width(), 150);
    QCOMPARE(ui.ListBoxSubTabs->width(), 120);
    QCOMPARE(ui.PanelTemp->height(), 110);
    fx.close();
    QCOMPARE(storedValue(fx, SizesGroup, u"TreeBarWidth"_s), u"150"_s);
    QCOMPARE(storedValue(fx, SizesGroup, u"SubTabsWidth"_s), u"120"_s);
    QCOMPARE(storedValue(fx, SizesGroup, u"TempMemoHeight"_s), u"110"_s);

    // The fixture's files are still in place, so the second window takes its widths from what the
    // first one stored.
    MainWindow &again = fx.start();
    QCOMPARE(again.ui().TreeView1->width(), 150);
    QCOMPARE(again.ui().ListBoxSubTabs->width(), 120);
    QCOMPARE(again.ui().PanelTemp->height(), 110);
}

void SettingsWindowTest::lockTextAtStartTakesNoTyping()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nLockText=1\n"_s);
    fx.writeFile(u"0-0.txt"_s, "fixed");
    MainWindow &form = fx.start();
    QVERIFY(form.actions().lockText->isChecked());
    QVERIFY(form.ui().memo1->isReadOnly());
    // The cursor goes behind the text so that Backspace would have a letter to remove if the lock
    // did not hold.
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, u"more\n"_s);
    QTest::keyClick(form.ui().memo1, Qt::Key_Backspace);
    QCOMPARE(form.ui().memo1->noteText(), u"fixed"_s);
    QVERIFY(!form.note().modified());
    QCOMPARE(form.ui().panels[2]->text(), QString());
    // Other notes are locked too.
    form.actions().nextTab->trigger();
    typeText(form.ui().memo1, u"x"_s);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("fixed"));
    // The second tab's note has no file. Typing into it was refused, so leaving it and closing
    // must not create one.
    QVERIFY(!fx.exists(u"0-1.txt"_s));
    QCOMPARE(storedValue(fx, OptionsGroup, u"LockText"_s), u"1"_s);
}

void SettingsWindowTest::commandsChangeTheSettingsAtOnce()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "text");
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    a.lockText->trigger();
    QVERIFY(form.held().LockText);
    QVERIFY(form.ui().memo1->isReadOnly());
    a.lockTabsPosition->trigger();
    QVERIFY(form.held().LockTabs);
    // Locking the tabs covers every command in this list: adding, renaming, deleting and moving a
    // tab in either direction.
    for (QAction *command : {a.newTab, a.renameTab, a.deleteTab, a.moveLeft, a.moveRight})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    a.lockText->trigger();
    QVERIFY(!form.held().LockText);
    QVERIFY(!form.ui().memo1->isReadOnly());
    fx.close();
    // The close stores the final state: LockText was switched on and off again and gives 0, while
    // LockTabs was switched on once and gives 1.
    QCOMPARE(storedValue(fx, OptionsGroup, u"LockText"_s), u"0"_s);
    QCOMPARE(storedValue(fx, OptionsGroup, u"LockTabs"_s), u"1"_s);
}

void SettingsWindowTest::changedSettingsShowAtOnce()
{
    // Applying the settings runs again whenever they change, as the Options dialog will need.
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "text");
    MainWindow &form = fx.start();
    const MainWidgets &ui = form.ui();
    // The starting state is checked first, so that the changes below are known to have an effect.
    QVERIFY(ui.CoolBar1->isVisible() && ui.StatusBar1->isVisible() && !ui.TreeView1->isVisible());
    // The function passed in edits the settings, and the window must show the result by the time
    // change() returns: the checks that follow do not wait for events.
    form.settings().change([](settings::Settings &s) {
        s.ShowToolbar = false;
        s.StatusBar = false;
        s.WrapLines = true;
        s.TreeBar = true;
        s.TreeBarLeft = false;
        s.FontSize = 14;
        s.ShowPathInCaption = false;
    });
    QVERIFY(!ui.CoolBar1->isVisible());
    QVERIFY(!ui.StatusBar1->isVisible());
    QCOMPARE(ui.memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(ui.TreeView1->isVisible());
    // The position within the splitter decides the side: index 1 puts the tree to the right of the
    // other part, index 0 to its left.
    QCOMPARE(ui.Splitter1->indexOf(ui.TreeView1), 1);
    QCOMPARE(ui.memo1->font().pointSize(), 14);
    QVERIFY(!form.windowTitle().contains(form.folders().working));
    // A later change starts from the current settings, so the fields it does not set keep their
    // values; the font size 14 from the first change is still there to be stored at the close.
    form.settings().change([](settings::Settings &s) {
        s.ShowToolbar = true;
        s.TreeBarLeft = true;
    });
    QVERIFY(ui.CoolBar1->isVisible());
    QCOMPARE(ui.Splitter1->indexOf(ui.TreeView1), 0);
    fx.close();
    QCOMPARE(storedValue(fx, TextGroup, u"FontSize"_s), u"14"_s);
    QCOMPARE(storedValue(fx, ViewGroup, u"WrapLines"_s), u"1"_s);
}

// The window is made and destroyed directly, without fx.start(). Its destructor must not store
// settings then, or it would put defaults over the user's own file.
void SettingsWindowTest::windowThatNeverOpenedItsNotebookWritesNothing()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Folders]\nWorkingDir=/somewhere/else/\n"_s);
    QFile stored(fx.settingsFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray storedBefore = stored.readAll();
    stored.close();
    {
        MainWindow form(fx.prompts);
    }
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), storedBefore);
    QVERIFY(!fx.exists(u"CursPos.ini"_s));
    QVERIFY(fx.prompts.asked().isEmpty());
}

void SettingsWindowTest::wrapLines_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("wraps");
    // An empty string means that wrapLines() writes no settings file, so this row tests the
    // default.
    QTest::newRow("default") << QString() << false;
    QTest::newRow("1") << u"1"_s << true;
    QTest::newRow("0") << u"0"_s << false;
}

void SettingsWindowTest::wrapLines()
{
    QFETCH(QString, stored);
    QFETCH(bool, wraps);
    FormFixture fx;
    if (!stored.isEmpty())
        fx.writeSettings(u"[Pennard\\View]\nWrapLines="_s + stored + u"\n"_s);
    fx.writeFile(u"0-0.txt"_s, longLine().toLatin1());
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    QCOMPARE(editor->lineWrapMode() == QPlainTextEdit::WidgetWidth, wraps);
    const QTextLayout *layout = editor->document()->firstBlock().layout();
    QVERIFY(layout);
    // The mode alone would not prove that the text was laid out anew; the line count does, as 1500
    // characters do not fit across the window in one line.
    QCOMPARE(layout->lineCount() > 1, wraps);
    // Wrapped text never reaches past the right edge, so the horizontal scroll bar is switched off
    // with wrapping and left available without it.
    QCOMPARE(editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, wraps);
    // The status bar counts the lines as shown.
    QCOMPARE(form.ui().panels[1]->text().startsWith(u"Lines:   1 "_s), !wraps);
}

// Every row sets a switch to the opposite of its default. The test relies on this: it starts once
// without the setting and expects the part to be the other way round.
void SettingsWindowTest::partsShownOrHidden_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("visible");
    QTest::newRow("StatusBar=0") << u"StatusBar=0"_s << u"StatusBar1"_s << false;
    QTest::newRow("ShowMenu=0") << u"ShowMenu=0"_s << u"menuBar"_s << false;
    QTest::newRow("ShowToolbar=0") << u"ShowToolbar=0"_s << u"CoolBar1"_s << false;
    QTest::newRow("ShowGoodies=0") << u"ShowGoodies=0"_s << u"CoolBarVertical"_s << false;
    QTest::newRow("ShowSubtabsOnNote=0") << u"ShowSubtabsOnNote=0"_s << u"ListBoxSubTabs"_s << false;
    QTest::newRow("TreeBar=1") << u"TreeBar=1"_s << u"TreeView1"_s << true;
    QTest::newRow("TempMemoVis=1") << u"TempMemoVis=1"_s << u"PanelTemp"_s << true;
}

void SettingsWindowTest::partsShownOrHidden()
{
    QFETCH(QString, setting);
    QFETCH(QString, part);
    QFETCH(bool, visible);
    {
        // Without the setting the part is the other way round.
        FormFixture fx;
        MainWindow &form = fx.start();
        QWidget *widget = partNamed(form, part);
        QVERIFY(widget);
        QCOMPARE(widget->isVisible(), !visible);
    }
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\n"_s + setting + u"\n"_s);
    MainWindow &form = fx.start();
    QWidget *widget = partNamed(form, part);
    QCOMPARE(widget->isVisible(), visible);
    // Hiding a part at start asks nothing.
    QVERIFY(fx.prompts.asked().isEmpty());
    fx.close();
    // The setting is cut at the equals sign: "TreeBar=1" gives the key "TreeBar" and the value
    // "1", which must be stored unchanged.
    const QString key = setting.section(u'=', 0, 0);
    QCOMPARE(storedValue(fx, ViewGroup, key), setting.section(u'=', 1));
}

void SettingsWindowTest::hiddenMenuKeepsItsShortcuts()
{
    // The menu is hidden to give the note more room, not to switch the commands off.
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nShowMenu=0\n"_s);
    // Two categories are needed, so that Alt+Down has a second one to go to.
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    MainWindow &form = fx.start();
    QVERIFY(!form.menuBar()->isVisible());
    // Qt delivers shortcuts to the active window, so the test makes this one active and waits for
    // it before sending keys.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    NoteEditor *editor = form.ui().memo1;
    typeText(editor, u"kept"_s);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // The file is read while the window is still open, so the text can only have come from Ctrl+S
    // and not from the saving at the close.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("kept"));
    QTest::keyClick(editor, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(form.position().currentTab, 1);
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(form.position().currentCategory, 1);
}

// 0 to 3 stand for the four sides. The rows 7 and -1 lie outside that range on either end and are
// shown like 0.
void SettingsWindowTest::verticalBarPlace_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("edge"); // where the bar sits against the tabs and the note
    QTest::newRow("0 left") << 0 << u"left"_s;
    QTest::newRow("1 right") << 1 << u"right"_s;
    QTest::newRow("2 top") << 2 << u"top"_s;
    QTest::newRow("3 bottom") << 3 << u"bottom"_s;
    QTest::newRow("7 left") << 7 << u"left"_s;
    QTest::newRow("-1 left") << -1 << u"left"_s;
}

void SettingsWindowTest::verticalBarPlace()
{
    QFETCH(int, place);
    QFETCH(QString, edge);
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nPosOfGoodies="_s + QString::number(place) + u"\n"_s);
    MainWindow &form = fx.start();
    QTRY_VERIFY(form.ui().CoolBarVertical->isVisible());
    const QRect bar = placeOf(form, form.ui().CoolBarVertical);
    const QRect tabs = placeOf(form, form.ui().TabControl1);
    if (edge == u"left")
        QVERIFY(bar.right() < tabs.left());
    else if (edge == u"right")
        QVERIFY(bar.left() > tabs.right());
    else if (edge == u"top")
        QVERIFY(bar.bottom() < tabs.top());
    else
        QVERIFY(bar.top() > tabs.bottom());
    fx.close();
    // The number goes back as it was read, even 7 or -1, which are only displayed as left. This
    // differs from charactersOnSubtabs, where the corrected value is stored.
    QCOMPARE(storedValue(fx, ViewGroup, u"PosOfGoodies"_s), QString::number(place));
}

// The class with Q_OBJECT is defined in this source file, so the output of moc has to be included
// at the end, after the full class definition.
QUILLMARK_TEST(SettingsWindowTest)
#include "tst_settingswindow.moc"
