// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The View commands through the window: the editor font and its size, stay on top, refresh, the
// menu bar and MinView from the editor's menu, and the texture behind the tool strips.

#include "note/notestate.h"
#include "note/optionsscript.h"
#include "settings/viewcommands.h"
#include "support/faults.h"
#include "support/testregistry.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

// Drives the main window's View commands and checks their effect on the widgets, the note file and
// the stored settings. A test sets up its starting files and settings in a FormFixture, starts the
// window from it, and queues a prompt answer before the command that asks for it. Stored settings
// are read back after fx.close(), and a second fx.start() shows what survives a restart. Note is
// the text the note file starts with, so a file equal to Note + "typed" after a command proves a
// save, and plain Note proves there was none.
const QByteArray Note = "first line\r\nsecond line\r\n";

// The font the editor and the grid show, and the grid's row height.
struct Shown
{
    // Taken from the editor only; a test that cares about the grid's family asks the grid itself.
    QString family;
    int editorSize;
    int gridSize;
    // Expected to be twice the point size, so 13 points give rows of 26 pixels.
    int rowHeight;
};

// Reads the live widgets, not the settings, so a command that stored a font without applying it
// would be noticed. The values are a snapshot: call it again after each change.
Shown fontsOf(MainWindow &form)
{
    // The order must match the fields of Shown, as three of the four are plain ints and a swap
    // would still compile.
    return {form.ui().memo1->font().family(), form.ui().memo1->font().pointSize(),
            form.ui().TableStringGrid1->font().pointSize(),
            form.ui().TableStringGrid1->verticalHeader()->defaultSectionSize()};
}

// Points of a tool strip where no button or list lies: the strip's own background shows there.
QList<QPoint> backgroundPoints(QWidget *strip)
{
    QList<QPoint> points;
    for (int y = strip->height() - 2; y > 0 && points.size() < 16; y -= 5) {
        for (int x = strip->width() - 2; x > 0 && points.size() < 16; x -= 5) {
            // childAt() gives the deepest child at the point. A tool bar there means that no
            // button covers it, so such a point counts as background just as one without a child
            // does.
            QWidget *child = strip->childAt(x, y);
            if (!child || qobject_cast<QToolBar *>(child))
                points << QPoint(x, y);
        }
    }
    return points;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to fill the
// table for its namesake. The column names and types there must agree with the QFETCH lines of the
// test.
class ViewCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void fontSizeSteps_data();
    void fontSizeSteps();
    void fontDialogGivesTheWholeFont();
    void cancelledFontDialogChangesNothing();
    void fontFaces_data();
    void fontFaces();
    void stayOnTopSetsAndClearsTheWindowFlag();
    void stayOnTopWhileMaximised();
    void refreshShowsWhatAnotherProgramWrote();
    void refreshSavesEditsFirst();
    void refreshKeepsEditsThatCannotBeSaved();
    void menuFromTheEditorsMenu();
    void minViewLeavesTabsAndNote();
    void textureBehindTheToolStrips_data();
    void textureBehindTheToolStrips();
};

// Each step is two points: "+++" from 8 goes 10, 12, 14. A decrease is refused below 9 points but
// not at 9, so 7 can be reached from 9, while 10 stops at 8.
void ViewCommandsTest::fontSizeSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("presses"); // + Increase, - Decrease
    QTest::addColumn<int>("size");
    QTest::newRow("increase three times from 8") << 8 << u"+++"_s << 14;
    QTest::newRow("decrease at 8") << 8 << u"-"_s << 8;
    QTest::newRow("decrease from 10, then at 8") << 10 << u"--"_s << 8;
    QTest::newRow("decrease from 9 to the smallest") << 9 << u"--"_s << 7;
    QTest::newRow("up and down") << 12 << u"+-+"_s << 14;
}

// Follows one row's key presses through the editor, the grid, the note file and the stored size,
// then through a restart.
void ViewCommandsTest::fontSizeSteps()
{
    QFETCH(int, start);
    QFETCH(QString, presses);
    QFETCH(int, size);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    fx.writeSettings(u"[Pennard\\Text]\nFontSize="_s + QString::number(start) + u"\n"_s);
    MainWindow &form = fx.start();
    QCOMPARE(fontsOf(form).editorSize, start);
    // The unsaved text is a probe: whether it has reached the file afterwards tells if the command
    // saved the note.
    typeAtEnd(form, u"typed"_s);
    // trigger() runs the connected slots before it returns, so the presses take effect one after
    // another in the order of the string.
    for (const QChar press : presses)
        (press == u'+' ? form.actions().increaseFont : form.actions().decreaseFont)->trigger();

    const Shown shown = fontsOf(form);
    QCOMPARE(shown.editorSize, size);
    QCOMPARE(shown.gridSize, size);
    QCOMPARE(shown.rowHeight, 2 * size);
    // A changed size must have saved the note. The only row that ends where it started is the
    // single "-" at 8, which goes to the other branch.
    if (size != start) {
        // Saved before, shown again after: laid out anew, nothing lost.
        QVERIFY(!form.note().modified());
        QCOMPARE(fx.readFile(u"0-0.txt"_s), Note + "typed");
    } else if (presses == u"-"_s) {
        // Below 9 points "Decrease" does nothing at all: the note is not even saved.
        QVERIFY(form.note().modified());
        QCOMPARE(fx.readFile(u"0-0.txt"_s), Note);
    }
    QVERIFY(form.ui().memo1->noteText().endsWith(u"typed"_s));
    fx.close();
    QCOMPARE(storedValue(fx, Text, u"FontSize"_s), QString::number(size));

    MainWindow &again = fx.start();
    QCOMPARE(fontsOf(again).editorSize, size);
}

// Takes the dialog's answer twice, first with a new family, size, boldness and slant, then with
// the slant alone changed.
void ViewCommandsTest::fontDialogGivesTheWholeFont()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    // The stored number has red in its lowest byte, so 255 must show as QColor(255, 0, 0) and not
    // as blue.
    fx.writeSettings(u"[Pennard\\Text]\nFontColor=255\n"_s);
    MainWindow &form = fx.start();
    typeAtEnd(form, u"typed"_s);
    QFont chosen(u"DejaVu Serif"_s, 13);
    chosen.setBold(true);
    chosen.setItalic(true);
    // The answer is queued before the action is triggered, because the command asks for the font
    // while trigger() runs.
    fx.prompts.answerFont(chosen);
    form.actions().fonts->trigger();

    // The dialog opened with the editor font.
    const auto asked = fx.prompts.askedOfKind(u"font"_s);
    QCOMPARE(asked.size(), 1);
    // With no FontName in the settings the editor starts with this family, and the prompt records
    // it as the font offered.
    QCOMPARE(asked[0].text, u"MS Sans Serif"_s);
    const QFont editor = form.ui().memo1->font();
    QCOMPARE(editor.family(), u"DejaVu Serif"_s);
    QVERIFY(editor.bold());
    QVERIFY(editor.italic());
    const Shown shown = fontsOf(form);
    QCOMPARE(shown.gridSize, 13);
    QCOMPARE(shown.rowHeight, 26);
    QVERIFY(form.ui().TableStringGrid1->font().italic());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note + "typed");
    QVERIFY(!form.note().modified());
    // The colour is not the dialog's.
    QCOMPARE(form.ui().memo1->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Italic alone is a change too, though the settings do not hold it.
    chosen.setItalic(false);
    // Family, size and boldness equal the current ones here, so a comparison of the stored
    // settings alone would see no change and leave the italic on.
    fx.prompts.answerFont(chosen);
    form.actions().fonts->trigger();
    QVERIFY(!form.ui().memo1->font().italic());
    QVERIFY(!form.ui().TableStringGrid1->font().italic());

    fx.close();
    QCOMPARE(storedValue(fx, Text, u"FontName"_s), u"DejaVu Serif"_s);
    QCOMPARE(storedValue(fx, Text, u"FontSize"_s), u"13"_s);
    QCOMPARE(storedValue(fx, Text, u"FontBold"_s), u"1"_s);
    QCOMPARE(storedValue(fx, Text, u"FontColor"_s), u"255"_s);
    QVERIFY(fx.prompts.failures().isEmpty());
}

// Cancelling must leave the font, the unsaved state, the file and the cursor position as they
// were.
void ViewCommandsTest::cancelledFontDialogChangesNothing()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    MainWindow &form = fx.start();
    typeAtEnd(form, u"typed"_s);
    const QTextCursor before = form.ui().memo1->textCursor();
    fx.prompts.cancelFont();
    form.actions().fonts->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"font"_s).size(), 1);
    QVERIFY(fx.prompts.failures().isEmpty());
    QCOMPARE(form.ui().memo1->font().family(), u"MS Sans Serif"_s);
    // The same size 8 that an untouched start gives, as this test writes no settings.
    QCOMPARE(form.ui().memo1->font().pointSize(), 8);
    // Neither saved nor shown again.
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note);
    QCOMPARE(form.ui().memo1->textCursor().position(), before.position());
}

// The desktop font kind travels as an int and is cast back to QFontDatabase::SystemFont in the
// test.
void ViewCommandsTest::fontFaces_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("desktopFont");
    QTest::newRow("fixed size") << u"NotepadFonts1"_s << u"Fixedsys"_s << int(QFontDatabase::FixedFont);
    QTest::newRow("MS Sans Serif") << u"MSfonts1"_s << u"MS Sans Serif"_s << int(QFontDatabase::GeneralFont);
}

void ViewCommandsTest::fontFaces()
{
    QFETCH(QString, command);
    QFETCH(QString, face);
    QFETCH(int, desktopFont);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    // Size, colour and boldness are all set explicitly, so a command that reset them along with
    // the face would fail the checks below.
    fx.writeSettings(u"[Pennard\\Text]\nFontName=DejaVu Serif\nFontSize=12\nFontColor=0x008000\nFontBold=1\n"_s);
    MainWindow &form = fx.start();
    typeAtEnd(form, u"typed"_s);
    // The commands are looked up by object name, so renaming either action makes findChild()
    // return null here.
    form.findChild<QAction *>(command)->trigger();

    // Only the face changes: size, colour and boldness stay.
    const QFont editor = form.ui().memo1->font();
    QCOMPARE(editor.family(), face);
    QCOMPARE(editor.pointSize(), 12);
    QVERIFY(editor.bold());
    // A green that reads on the white note: a colour that cannot be read gives way to black.
    QCOMPARE(form.ui().memo1->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(form.ui().TableStringGrid1->font().family(), face);
    // Twice the 12 points kept from the settings.
    QCOMPARE(fontsOf(form).rowHeight, 24);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note + "typed");
    // The stored name stands for the desktop's own family of that kind.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::SystemFont(desktopFont));
    // QFont::family() only repeats the name that was asked for. QFontInfo tells which font is
    // really used, so the comparison is between two resolved families.
    QCOMPARE(QFontInfo(editor).family(), QFontInfo(QFont(desktop.family(), 12)).family());
    fx.close();
    QCOMPARE(storedValue(fx, Text, u"FontName"_s), face);
    QCOMPARE(storedValue(fx, Text, u"FontSize"_s), u"12"_s);
}

// Switches the flag on, restarts with it on, then switches it off, checking the action's mark
// along with the flag each time.
void ViewCommandsTest::stayOnTopSetsAndClearsTheWindowFlag()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    MainWindow &form = fx.start();
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.ui().PopupMenu1->actions().contains(form.actions().stayOnTop)); // the tab menu's twin
    // Kept because QWidget::setWindowFlags() hides a visible window; a change of the flag must end
    // with the window shown again at the same place.
    const QRect place = form.geometry();
    typeAtEnd(form, u"typed"_s);

    form.actions().stayOnTop->trigger();
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.actions().stayOnTop->isChecked());
    QVERIFY(form.held().StayonTop);
    // The window stays shown where it was; the note was saved on the way.
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), place);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note + "typed");
    fx.close();
    QCOMPARE(storedValue(fx, View, u"StayonTop"_s), u"1"_s);

    MainWindow &again = fx.start();
    // The flag now comes from the stored setting, with no command triggered in this run.
    QVERIFY(again.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(again.actions().stayOnTop->isChecked());
    again.actions().stayOnTop->trigger();
    QVERIFY(!again.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!again.actions().stayOnTop->isChecked());
    QVERIFY(again.isVisible());
    fx.close();
    QCOMPARE(storedValue(fx, View, u"StayonTop"_s), u"0"_s);
}

// Changing the flag must not drop the maximised state or hide the window.
void ViewCommandsTest::stayOnTopWhileMaximised()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    form.showMaximized();
    // The window system may apply the state later, so the test waits for it before it triggers the
    // command.
    QTRY_VERIFY(form.isMaximized());
    form.actions().stayOnTop->trigger();
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.isMaximized());
    QVERIFY(form.isVisible());
    // Restored, it takes the screen less 100 by 50 pixels.
    QCOMPARE(form.normalGeometry().size(), form.screen()->size() - QSize(100, 50));
}

// Refresh must read the file again when there is nothing to save, and must not write its own older
// text over it.
void ViewCommandsTest::refreshShowsWhatAnotherProgramWrote()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    MainWindow &form = fx.start();
    QCOMPARE(form.actions().refresh->shortcut(), QKeySequence(u"F5"_s));
    QVERIFY(form.actions().refresh->isEnabled());
    // Another program writes the note's file while it is shown, unmodified.
    fx.writeFile(u"0-0.txt"_s, "written elsewhere\r\n");
    // A shortcut with the default context fires only in the active window, so the key press needs
    // this first.
    activate(form);
    QTest::keyClick(form.ui().memo1, Qt::Key_F5);
    // The editor holds plain line feeds, while the file keeps its carriage returns, as the check
    // of its bytes shows.
    QCOMPARE(form.ui().memo1->noteText(), u"written elsewhere\n"_s);
    QVERIFY(!form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("written elsewhere\r\n"));
}

// Refresh saves before it reads the file again; the other way round the typed text would be lost.
void ViewCommandsTest::refreshSavesEditsFirst()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    MainWindow &form = fx.start();
    typeAtEnd(form, u"typed"_s);
    form.actions().refresh->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note + "typed");
    QVERIFY(form.ui().memo1->noteText().endsWith(u"typed"_s));
    QVERIFY(!form.note().modified());
}

// When the save fails, refresh has to stop before it reads the file, and the failure is reported
// in one error prompt.
void ViewCommandsTest::refreshKeepsEditsThatCannotBeSaved()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    MainWindow &form = fx.start();
    // Note is 25 bytes, so with these 400 characters the file would need 425, well over the limit
    // of 100 set below.
    const QString typed(400, u'x');
    typeAtEnd(form, typed);
    {
        // Lives only in this block, so the limit covers the refresh and not the checks after it.
        faults::FileSizeLimit limit(100);
        QVERIFY(limit.isValid());
        form.actions().refresh->trigger();
    }
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    // Not shown again from the file, which would lose them.
    QVERIFY(form.note().modified());
    QVERIFY(form.ui().memo1->noteText().endsWith(typed));
    // The failed save has left the old content whole, neither cut short nor partly overwritten.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), Note);
}

// Hides the menu bar, shows it, and hides it again through the options dialog. The setting, the
// dialog's check box and the action's mark must agree at each stage.
void ViewCommandsTest::menuFromTheEditorsMenu()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QAction *menu = form.actions().showMenuBar;
    QVERIFY(form.ui().PopupMenuEdit->actions().contains(menu));
    QCOMPARE(menu->text(), u"&menu"_s);
    QVERIFY(menu->isChecked());

    // Off: the Options dialog's "Menu" runs, with its reminder question.
    fx.prompts.answerNo();
    // No does not cancel the hiding: the bar goes all the same, and the answer only turns off the
    // reminder for later.
    menu->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1);
    QVERIFY(!form.menuBar()->isVisible());
    QVERIFY(!form.optionsDialog().ShowMenu2->isChecked());
    QVERIFY(!menu->isChecked());
    QVERIFY(!form.held().ShowMenu);
    QVERIFY(!form.held().ShowMessageOnMenuHide);

    menu->trigger();
    QVERIFY(form.menuBar()->isVisible());
    QVERIFY(form.optionsDialog().ShowMenu2->isChecked());
    QVERIFY(menu->isChecked());
    // The mark follows the setting, whoever changes it.
    runOptions(fx, [](TFormOptions &d) { d.ShowMenu2->click(); });
    QVERIFY(!menu->isChecked());
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1); // answered No: not asked again
    fx.close();
    QCOMPARE(storedValue(fx, View, u"ShowMenu"_s), u"0"_s);

    MainWindow &again = fx.start();
    QVERIFY(!again.actions().showMenuBar->isChecked());
    QVERIFY(!again.menuBar()->isVisible());
}

// Switches MinView on, brings one part back by hand, switches it off and on again, and restarts.
void ViewCommandsTest::minViewLeavesTabsAndNote()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, Note);
    // The vertical tool bar hidden before: MinView off shows it all the same.
    fx.writeSettings(u"[Pennard\\View]\nShowGoodies=0\n"_s);
    MainWindow &form = fx.start();
    QAction *minView = form.actions().minView;
    QVERIFY(form.ui().PopupMenuEdit->actions().contains(minView));
    QCOMPARE(minView->text(), u"Mi&nView"_s);
    QVERIFY(!minView->isChecked());
    const MainWidgets &ui = form.ui();
    // The five parts judged by their visibility; the lambda below adds two more that are judged by
    // their settings.
    const QList<QWidget *> parts{form.menuBar(), ui.CoolBar1, ui.CoolBarVertical, ui.StatusBar1, ui.ListBoxSubTabs};
    // Collects the names of what is on now, so a failed comparison prints which part was wrong. It
    // reads the widgets and settings afresh at each call.
    auto shown = [&] {
        QStringList names;
        for (QWidget *w : parts)
            if (w->isVisible())
                names << w->objectName();
        const settings::Settings &s = form.held();
        for (const auto &[on, name] : {std::pair{s.TipsBar, "TipsBar"}, std::pair{s.ShowSubtabsOnTable, "OnTable"}})
            if (on)
                names << QString::fromLatin1(name);
        return names;
    };

    fx.prompts.answerYes(); // hiding the menu reminds how to get it back
    minView->trigger();
    QVERIFY(minView->isChecked());
    QCOMPARE(shown(), QStringList());
    QVERIFY(ui.tabRow->isVisible());
    QVERIFY(ui.memo1->isVisible());
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1);

    // A part can be switched on while MinView is on, and the others stay hidden.
    runOptions(fx, [](TFormOptions &d) { d.StatusBar2->click(); });
    QCOMPARE(shown(), QStringList{ui.StatusBar1->objectName()});
    minView->trigger();
    QVERIFY(!minView->isChecked());
    // All five widgets and both settings, seven names, including the vertical bar that was off at
    // the start.
    QCOMPARE(shown().size(), parts.size() + 2);
    QVERIFY(fx.prompts.failures().isEmpty());

    // MinView itself is not kept; the settings it changed are.
    fx.prompts.answerYes();
    minView->trigger();
    fx.close();
    // Each setting behind the hidden parts is stored as off, so the next start looks bare although
    // MinView's own mark is clear.
    for (const char *key :
         {"ShowMenu", "ShowToolbar", "ShowGoodies", "StatusBar", "TipsBar", "ShowSubtabsOnNote", "ShowSubtabsOnTable"})
        QCOMPARE(storedValue(fx, View, QString::fromLatin1(key)), u"0"_s);
    MainWindow &again = fx.start();
    QVERIFY(!again.actions().minView->isChecked());
    QVERIFY(!again.ui().CoolBar1->isVisible());
}

void ViewCommandsTest::textureBehindTheToolStrips_data()
{
    QTest::addColumn<bool>("ownPicture");
    QTest::newRow("toolbar.bmp of the start folder") << true;
    QTest::newRow("the built-in picture") << false;
}

// Compares pixels of each strip before, during and after the texture, at points where the
// background is free.
void ViewCommandsTest::textureBehindTheToolStrips()
{
    QFETCH(bool, ownPicture);
    FormFixture fx;
    const QColor own(200, 30, 160);
    if (ownPicture) {
        // One flat colour, unlike the built-in picture, shows which of the two was loaded. The
        // file is written before fx.start().
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(own);
        QVERIFY(picture.save(fx.path(u"toolbar.bmp"_s), "BMP"));
    }
    MainWindow &form = fx.start();
    const ViewCommands &view = form.viewCommands();
    QVERIFY(view.texture().isNull());
    for (QWidget *strip : {form.ui().CoolBar1, form.ui().CoolBarVertical}) {
        const QList<QPoint> points = backgroundPoints(strip);
        QVERIFY2(points.size() >= 8, qPrintable(strip->objectName()));
        // Grabbed with the texture off, as the reference for both the change and the return. Each
        // pass of the loop therefore has to end with the texture off.
        const QImage plain = strip->grab().toImage();

        runOptions(fx, [](TFormOptions &d) { d.CoolbarTexture1->click(); });
        QVERIFY(!view.texture().isNull());
        const QImage texture = view.texture().toImage();
        if (ownPicture)
            QCOMPARE(QColor(texture.pixel(0, 0)), own);
        // The picture is tiled from the strip's corner and shows between the buttons.
        QImage drawn = strip->grab().toImage();
        int differing = 0;
        for (const QPoint at : points) {
            // The remainder maps a strip point to its place in the tile: with the 8 by 8 picture,
            // point (13, 9) is compared with tile pixel (5, 1).
            QCOMPARE(QColor(drawn.pixel(at)),
                     QColor(texture.pixel(at.x() % texture.width(), at.y() % texture.height())));
            differing += drawn.pixel(at) != plain.pixel(at);
        }
        // At least one point must differ from the plain strip; a texture that matched the plain
        // background everywhere would prove nothing.
        QVERIFY(differing > 0);

        // Off: the strips have no background picture again.
        runOptions(fx, [](TFormOptions &d) { d.CoolbarTexture1->click(); });
        QVERIFY(view.texture().isNull());
        drawn = strip->grab().toImage();
        for (const QPoint at : points)
            QCOMPARE(QColor(drawn.pixel(at)), QColor(plain.pixel(at)));
    }
    // The loop has left the option off, so this one click stores it as on for the restart.
    runOptions(fx, [](TFormOptions &d) { d.CoolbarTexture1->click(); });
    fx.close();
    QCOMPARE(storedValue(fx, View, u"CoolTexture"_s), u"1"_s);
    MainWindow &again = fx.start();
    QVERIFY(!again.viewCommands().texture().isNull());
}

// The class with Q_OBJECT is declared in this source file, so the include of the moc output has to
// stay at the end, after the class.
QUILLMARK_TEST(ViewCommandsTest)
#include "tst_viewcommands.moc"
