// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tips bar in the window: which tip a start shows and the next one after it, whatever the
// tips file holds (nothing, one line, a folder in its place), the next-tip button, the jump
// prompt, random tips, the lamp that closes the bar, its place by the tool strip, and the
// language of the built-in tips.

#include "note/optionsscript.h"
#include "settings/languagetexts.h"
#include "settings/tips.h"
#include "settings/tipsbar.h"
#include "support/faults.h"
#include "support/testregistry.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStringDecoder>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

// Whole label texts as the bar shows them, the number, the dot and the blank at the end included,
// since the tests compare the label character for character.
const QString BuiltInHelp = u"0. If you have any trouble then take a look to the help file (toubleshooting). "_s;
const QString BuiltInHide = u"1. If you like to hide this tip window select from the view menu ->options ->\"tips "
                            u"bar\" , or just double click on the lamp!"_s;

// Each line's text carries its own position, so a label such as "5. tip 5" shows that the number
// and the line picked agree. The last line ends in CR LF as well, which must not count as an
// eleventh tip: the highest number stays 9.
QByteArray tenTips()
{
    QByteArray bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Reads the label whether or not the bar is visible, so it also tells which tip a closed bar
// holds.
QString shownTip(const MainWindow &form)
{
    return form.ui().LabelTips->text();
}

TipsBar &bar(MainWindow &form)
{
    return form.tipsBar();
}

// A click on the next-tip button: pressed, then released.
void clickNext(MainWindow &form, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(bar(form).Image1NextButton, button);
}

// Sends the press alone, because the jump prompt comes up on the press. The prompt is answered
// while this call runs, so the answer or the cancel has to be queued before it.
void rightClickTip(MainWindow &form)
{
    QTest::mousePress(form.ui().LabelTips, Qt::RightButton);
}

// Reads the number from the settings file, so the tests call it after fx.close(). A missing or
// unreadable entry gives -99, which can't be mistaken for -1, a number that a list with no tips
// really stores.
int storedTip(const FormFixture &fx)
{
    bool ok = false;
    const int tip = storedValue(fx, Options, u"PreviousTip"_s).toInt(&ok);
    return ok ? tip : -99;
}

// Turned into an image because QImage compares by its pixels, while QPixmap has no comparison of
// its own.
QImage pictureOf(const QLabel *label)
{
    return label->pixmap().toImage();
}

// Where the two strips stand: true when the tips bar is above the tool strip.
bool tipsAbove(MainWindow &form)
{
    // Compares the two strips' order in their common layout. That order changes as soon as a strip
    // is moved, so this can be asked while the Options dialog is still open, before anything is
    // laid out anew.
    auto *layout = qobject_cast<QBoxLayout *>(form.ui().PanelTips->parentWidget()->layout());
    return layout->indexOf(form.ui().PanelTips) < layout->indexOf(form.ui().CoolBar1);
}

// Compares where the strips really stand. Moving a widget in a layout just posts a layout request,
// so the pending requests are delivered first; without that the old places would be read.
bool tipsDrawnAbove(MainWindow &form)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return placeOf(form, form.ui().PanelTips).bottom() <= placeOf(form, form.ui().CoolBar1).top();
}

} // namespace

// Each test sets up a FormFixture, writes the tips file and the settings it needs, and then starts
// the window, as the start itself reads them and moves on to a tip. The tests act through mouse
// events and the Options dialog, and read the result from the label. What the running window holds
// comes from held(); what it leaves for the next start is read from the settings file after
// close().
class TipsBarTest : public QObject
{
    Q_OBJECT
private slots:
    void startAndNextTip_data();
    void startAndNextTip();
    void unreadableTipsFileGivesTheBuiltInTips();
    void nextButtonPressedAndReleased();
    void aTipLeavesTheNoteAlone();
    void jumpPrompt_data();
    void jumpPrompt();
    void jumpInShortLists();
    void randomTips();
    void lampDoubleClickClosesTheBar();
    void placeByTheToolStrip();
    void menuSwitchedOnShowsTheNextTip();
    void toolTipColours();
    void builtInTipsFollowTheLanguage();
    void shippedTipsFile();
};
// A start and a click step alike: one past the number held, and past the last tip back to 1, not
// 0. With ten tips and 4 stored the labels are 5, 6 and 7, and 7 is stored at exit; with 9 stored
// the step to 10 passes the last tip and gives 1. Tip 0 comes up when nothing is stored, when the
// stored number is below -1, or when it is the sole tip.
void TipsBarTest::startAndNextTip_data()
{
    QTest::addColumn<QString>("kind"); // "none", "file" or "folder"
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("stored"); // PreviousTip in the settings file; empty: none
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("afterNext");
    QTest::addColumn<QString>("afterTwoNext");
    QTest::addColumn<int>("storedAtExit");

    // The built-in list has two tips. From 0 the first click gives 1, and the second would give 2,
    // which is past the end, so it comes back to 1 and the label stays the same.
    QTest::newRow("no file, first start")
        << u"none"_s << QByteArray() << QString() << BuiltInHelp << BuiltInHide << BuiltInHide << 1;
    QTest::newRow("no file, later start")
        << u"none"_s << QByteArray() << u"1"_s << BuiltInHide << BuiltInHide << BuiltInHide << 1;
    // Something by the tips file's name exists but can't be read as a file; the results must equal
    // those of "no file".
    QTest::newRow("a folder in its place")
        << u"folder"_s << QByteArray() << QString() << BuiltInHelp << BuiltInHide << BuiltInHide << 1;
    QTest::newRow("ten tips, first start")
        << u"file"_s << tenTips() << QString() << u"0. tip 0"_s << u"1. tip 1"_s << u"2. tip 2"_s << 2;
    QTest::newRow("ten tips, goes on") << u"file"_s << tenTips() << u"4"_s << u"5. tip 5"_s << u"6. tip 6"_s
                                       << u"7. tip 7"_s << 7;
    QTest::newRow("ten tips, after the last")
        << u"file"_s << tenTips() << u"9"_s << u"1. tip 1"_s << u"2. tip 2"_s << u"3. tip 3"_s << 3;
    QTest::newRow("ten tips, the last one next")
        << u"file"_s << tenTips() << u"7"_s << u"8. tip 8"_s << u"9. tip 9"_s << u"1. tip 1"_s << 1;
    QTest::newRow("ten tips, stored past the list")
        << u"file"_s << tenTips() << u"500"_s << u"1. tip 1"_s << u"2. tip 2"_s << u"3. tip 3"_s << 3;
    // One past -7 is -6, still below the list, so the start takes tip 0 and goes on from there.
    QTest::newRow("ten tips, stored below -1")
        << u"file"_s << tenTips() << u"-7"_s << u"0. tip 0"_s << u"1. tip 1"_s << u"2. tip 2"_s << 2;
    // Going back to 1 would leave a list whose last number is 0, so a single tip stays at 0
    // however often the button is clicked.
    QTest::newRow("one tip") << u"file"_s << QByteArray("only\r\n") << QString() << u"0. only"_s << u"0. only"_s
                             << u"0. only"_s << 0;
    QTest::newRow("one tip, stored past it")
        << u"file"_s << QByteArray("only") << u"3"_s << u"0. only"_s << u"0. only"_s << u"0. only"_s << 0;
    // An empty file still counts as the tips file: the label is empty, the built-in tips don't
    // step in, and the stored number is left as it was.
    QTest::newRow("no tips") << u"file"_s << QByteArray() << u"3"_s << QString() << QString() << QString() << 3;
    // With no tip to step to, the number held at a first start is written back as it stands: -1,
    // the value from which one step leads to tip 0.
    QTest::newRow("no tips, first start")
        << u"file"_s << QByteArray() << QString() << QString() << QString() << QString() << -1;
    // Lines end in CR LF, CR or LF; UTF-8 and Windows-1252 files both read; markup is text.
    QTest::newRow("line ends and encodings")
        << u"file"_s << QByteArray("\xEF\xBB\xBFzero\r\xCE\xB1 one\n<b>two</b> & <img src=x>\r\n") << u"0"_s
        << u"1. α one"_s << u"2. <b>two</b> & <img src=x>"_s << u"1. α one"_s << 1;
    // The literal is split after \xFC because a hex escape takes in all the hex digits that follow
    // it, and the "fe" of "fen" would be read as part of it. A lone FC byte is not valid UTF-8, so
    // the file has to be read as Windows-1252, where it is ü.
    QTest::newRow("Windows-1252") << u"file"_s
                                  << QByteArray("z\r\nPr\xFC"
                                                "fen\r\n")
                                  << u"0"_s << u"1. Prüfen"_s << u"1. Prüfen"_s << u"1. Prüfen"_s << 1;
}

void TipsBarTest::startAndNextTip()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, file);
    QFETCH(QString, stored);
    QFETCH(QString, atStart);
    QFETCH(QString, afterNext);
    QFETCH(QString, afterTwoNext);
    QFETCH(int, storedAtExit);

    FormFixture fx;
    if (kind == u"file"_s)
        fx.writeFile(tips::TipsFileName, file);
    // Making a folder inside tips.ini makes tips.ini itself a folder.
    if (kind == u"folder"_s)
        QVERIFY(QDir(fx.startFolder()).mkpath(u"tips.ini/inside"_s));
    // A null string means that no settings file is written at all, which is how the first-start
    // rows differ from the others.
    if (!stored.isNull())
        fx.writeSettings(u"[Pennard\\Options]\nPreviousTip="_s + stored + u"\n"_s);
    MainWindow &form = fx.start();
    QVERIFY(form.ui().PanelTips->isVisible());
    // Which list is in use depends on whether the file could be read, not on what it holds: the
    // rows with an empty file expect false here too.
    QCOMPARE(bar(form).builtIn(), kind != u"file"_s);
    QCOMPARE(shownTip(form), atStart);
    // The label's text() gives back the markup even when it is drawn as rich text, so comparing
    // texts wouldn't notice "<b>two</b>" turning bold. The format is what keeps markup in a tip
    // literal.
    QCOMPARE(form.ui().LabelTips->textFormat(), Qt::PlainText);
    clickNext(form);
    QCOMPARE(shownTip(form), afterNext);
    clickNext(form);
    QCOMPARE(shownTip(form), afterTwoNext);
    QVERIFY(fx.prompts.failures().isEmpty());
    // The number is looked up in the settings file next, so the window has to be closed first.
    fx.close();
    QCOMPARE(storedTip(fx), storedAtExit);
}

void TipsBarTest::unreadableTipsFileGivesTheBuiltInTips()
{
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    // The file stays in its place with all permissions taken away, unlike the rows above where it
    // is missing or a folder.
    QVERIFY(QFile::setPermissions(fx.path(tips::TipsFileName), {}));
    {
        // The guard is held for the start alone, in a block of its own; the checks after it need
        // no file access.
        faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        fx.start();
    }
    QVERIFY(bar(fx.form()).builtIn());
    QCOMPARE(shownTip(fx.form()), BuiltInHelp);
    QVERIFY(fx.prompts.asked().isEmpty()); // a tips file is no cause for a message
}

void TipsBarTest::nextButtonPressedAndReleased()
{
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    TipsBar &tips = bar(form);
    QLabel *button = tips.Image1NextButton;
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button->toolTip(), u"Click for the next Tip"_s);
    QCOMPARE(form.ui().LabelTips->toolTip(), u"Right click to jump to any tip number"_s);
    QCOMPARE(tips.Image1->toolTip(), u"Double click to close this Tip Window"_s);
    // The pressed and the resting picture must differ, or the picture checks below would pass
    // without the button changing.
    QVERIFY(pictureOf(button) != tips.Image2NextButton.toImage());
    QCOMPARE(pictureOf(button), tips.Image3NextButton.toImage());
    QVERIFY(!tips.Image1->pixmap().isNull());

    // Pressed: the pressed picture and still the same tip; released: the next tip.
    for (const Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Kept for each round, since a tip changes on the release and not on the press, whichever
        // of the three mouse buttons is used.
        const QString before = shownTip(form);
        QTest::mousePress(button, mouse);
        QCOMPARE(pictureOf(button), tips.Image2NextButton.toImage());
        QCOMPARE(shownTip(form), before);
        QTest::mouseRelease(button, mouse);
        QCOMPARE(pictureOf(button), tips.Image3NextButton.toImage());
        QVERIFY(shownTip(form) != before);
    }
    // From tip 0 at the start, one step for each of the three mouse buttons.
    QCOMPARE(shownTip(form), u"3. tip 3"_s);
    // A quick second click comes as a double click: it counts as a click too.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    // The double-click event stands for the second press, so the button is still down here and the
    // tip steps on with the release below.
    QCOMPARE(pictureOf(button), tips.Image2NextButton.toImage());
    QTest::mouseRelease(button, Qt::LeftButton);
    // Two steps from tip 3: the plain click gave 4, the double click 5.
    QCOMPARE(shownTip(form), u"5. tip 5"_s);
    QCOMPARE(pictureOf(button), tips.Image3NextButton.toImage());
    QVERIFY(fx.prompts.asked().isEmpty());
}

void TipsBarTest::aTipLeavesTheNoteAlone()
{
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    // A widget has the keyboard focus only in the active window, so the focus checks here and at
    // the end need this first.
    activate(form);
    QVERIFY(form.ui().memo1->hasFocus());
    typeAtEnd(form, u"typed, not saved"_s);
    // A selection from 2 to 7 is set rather than a bare cursor, so a click that moved or dropped
    // either end would show.
    QTextCursor cursor = form.ui().memo1->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);
    clickNext(form);
    QCOMPARE(shownTip(form), u"1. tip 1"_s);
    QCOMPARE(form.ui().memo1->toPlainText(), u"typed, not saved"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 2);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 7);
    QVERIFY(form.ui().memo1->document()->isUndoAvailable());
    QVERIFY(form.ui().memo1->hasFocus());
}

// A number in the list is taken as typed. One past the last gives 1, as when stepping on: 10 in a
// list that ends at 9. Negative numbers, letters and an empty answer give 0. The largest and
// smallest int are there because adding or subtracting one at those ends would overflow. The
// random rows expect the typed number too: a jump is not a draw.
void TipsBarTest::jumpPrompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a tip") << u"5"_s << false << u"5. tip 5"_s;
    QTest::newRow("the first") << u"0"_s << false << u"0. tip 0"_s;
    QTest::newRow("the last") << u"9"_s << false << u"9. tip 9"_s;
    QTest::newRow("one past the last") << u"10"_s << false << u"1. tip 1"_s;
    QTest::newRow("far past the last") << u"999"_s << false << u"1. tip 1"_s;
    QTest::newRow("the largest number") << u"2147483647"_s << false << u"1. tip 1"_s;
    QTest::newRow("letters") << u"abc"_s << false << u"0. tip 0"_s;
    QTest::newRow("nothing") << QString() << false << u"0. tip 0"_s;
    QTest::newRow("blanks around") << u" 4 "_s << false << u"4. tip 4"_s;
    QTest::newRow("negative") << u"-3"_s << false << u"0. tip 0"_s;
    QTest::newRow("the smallest number") << u"-2147483648"_s << false << u"0. tip 0"_s;
    QTest::newRow("random tips on") << u"6"_s << true << u"6. tip 6"_s;
    QTest::newRow("random tips on, tip 0") << u"0"_s << true << u"0. tip 0"_s;
}

void TipsBarTest::jumpPrompt()
{
    QFETCH(QString, typed);
    QFETCH(bool, random);
    QFETCH(QString, shown);

    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    // Written before the start, which then goes on from the stored 2 to tip 3, or draws a tip when
    // random tips are on.
    fx.writeSettings(u"[Pennard\\Options]\nPreviousTip=2\nRandomTips="_s + (random ? u"1"_s : u"0"_s) + u"\n"_s);
    MainWindow &form = fx.start();
    // A draw that would show itself if the jump were drawn at random.
    bar(form).setDraw([](int, int highest) { return highest; });
    // At random the start made its draw before the test's own was put in, so its number can't be
    // foretold; it is just kept, to compare with what the prompt offers. The test's draw would
    // give 9, which neither random row expects.
    const int before = form.held().PreviousTip;
    if (!random)
        QCOMPARE(before, 3);

    // Queued before the right click, as the prompt is asked and answered inside it.
    fx.prompts.answerText(typed);
    rightClickTip(form);
    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"Jump to tip"_s);
    QCOMPARE(asked[0].text, u"Enter the number of the tip"_s);
    QCOMPARE(asked[0].value, QString::number(before));
    QCOMPARE(shownTip(form), shown);
    QCOMPARE(form.held().RandomTips, random);
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
    // The digits before the first dot are the tip's number: "5. tip 5" gives 5, which has to be
    // the number stored at exit.
    QCOMPARE(storedTip(fx), shown.section(u'.', 0, 0).toInt());
}

void TipsBarTest::jumpInShortLists()
{
    // One row of the table below; the last member is the number the window should hold after the
    // jump.
    struct Case
    {
        const char *what;
        QByteArray file;
        QString typed;
        QString shown;
        int tip;
    };
    // With one tip, a number past the list gives 0, since there is no tip 1 to go back to. With no
    // tips neither the start nor the jump has anywhere to go, so the stored 2 stays.
    const Case cases[] = {
        {"one tip, a number past it", "only\r\n", u"5"_s, u"0. only"_s, 0},
        {"one tip, a negative number", "only\r\n", u"-3"_s, u"0. only"_s, 0},
        {"one tip, letters", "only\r\n", u"x"_s, u"0. only"_s, 0},
        {"no tips", "", u"4"_s, QString(), 2},
        {"no tips, a negative number", "", u"-4"_s, QString(), 2},
    };
    // A new fixture for each row, so that no tip number or prompt carries over from the row
    // before.
    for (const Case &c : cases) {
        FormFixture fx;
        fx.writeFile(tips::TipsFileName, c.file);
        fx.writeSettings(u"[Pennard\\Options]\nPreviousTip=2\n"_s);
        MainWindow &form = fx.start();
        fx.prompts.answerText(c.typed);
        // The lamp takes the right click as the tip does.
        QTest::mousePress(bar(form).Image1, Qt::RightButton);
        // In these lists the label reads the same before and after the jump, so it can't show that
        // the prompt came up; the queued answer being used does.
        QVERIFY2(fx.prompts.scriptUsedUp(), c.what);
        QVERIFY2(shownTip(form) == c.shown, c.what);
        QVERIFY2(form.held().PreviousTip == c.tip, c.what);
    }

    // Cancel changes nothing.
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    fx.prompts.cancelText();
    rightClickTip(form);
    QCOMPARE(fx.prompts.askedOfKind(u"input"_s).size(), 1);
    QCOMPARE(shownTip(form), u"0. tip 0"_s);
    QCOMPARE(form.held().PreviousTip, 0);
    // A left click on the tip asks nothing.
    QTest::mouseClick(form.ui().LabelTips, Qt::LeftButton);
    // Still the one prompt, the one that was cancelled above.
    QCOMPARE(fx.prompts.asked().size(), 1);
}

// The draw runs from 1 to the last tip. The program's own draw is first tried on a list that
// leaves it one result, then a draw from the test records the range it is asked for, and last the
// program's own is run many times over ten tips.
void TipsBarTest::randomTips()
{
    {
        // Two tips: the draw can only give tip 1.
        FormFixture fx;
        fx.writeFile(tips::TipsFileName, "first\r\nsecond\r\n");
        fx.writeSettings(u"[Pennard\\Options]\nRandomTips=1\n"_s);
        MainWindow &form = fx.start();
        // The start draws as well: in turn, a first start would have shown tip 0.
        QCOMPARE(shownTip(form), u"1. second"_s);
        for (int i = 0; i < 10; ++i) {
            clickNext(form);
            QCOMPARE(shownTip(form), u"1. second"_s);
        }
    }
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    fx.writeSettings(u"[Pennard\\Options]\nRandomTips=1\n"_s);
    MainWindow &form = fx.start();
    // Drawn from 1 to the last tip, never tip 0, whatever came before.
    QList<std::pair<int, int>> ranges;
    // Put in after the start, so the start's own draw isn't recorded. The range is noted before
    // the result is worked out: the first call finds a size of 1 and gives 7, the second a size of
    // 2 and gives 7 - 2 = 5.
    bar(form).setDraw([&ranges](int lowest, int highest) {
        ranges.append({lowest, highest});
        return ranges.size() == 1 ? 7 : 7 - ranges.size();
    });
    clickNext(form);
    QCOMPARE(shownTip(form), u"7. tip 7"_s);
    clickNext(form);
    QCOMPARE(shownTip(form), u"5. tip 5"_s);
    QCOMPARE(ranges, (QList<std::pair<int, int>>{{1, 9}, {1, 9}}));
    // The program's own draw stays inside the list too.
    bar(form).setDraw(tips::drawAtRandom);
    // The results can't be foretold, so each round checks the bounds and that the label belongs to
    // the number held.
    for (int i = 0; i < 60; ++i) {
        clickNext(form);
        const int tip = form.held().PreviousTip;
        QVERIFY2(tip >= 1 && tip <= 9, qPrintable(QString::number(tip)));
        QCOMPARE(shownTip(form), QString::number(tip) + u". tip "_s + QString::number(tip));
    }
    // Switched off, the tips go on in turn from the one shown.
    runOptions(fx, [](TFormOptions &d) { d.RandomTips1->click(); });
    // Read after the dialog has closed, so the step is measured from the tip then held. That tip
    // is a drawn one, so the expected value has to allow for 9 going back to 1.
    const int shown = form.held().PreviousTip;
    clickNext(form);
    QCOMPARE(form.held().PreviousTip, shown == 9 ? 1 : shown + 1);
}

void TipsBarTest::lampDoubleClickClosesTheBar()
{
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    // The bar is on without any settings file, so the double click below has something to close.
    QVERIFY(form.held().TipsBar);
    // The Options dialog is built when first needed: here by the lamp, which works through its box.
    QVERIFY(!form.findChild<TFormOptions *>());
    QTest::mouseDClick(bar(form).Image1, Qt::LeftButton);
    QVERIFY(!form.optionsDialog().TipsBar1->isChecked());
    QVERIFY(!form.held().TipsBar);
    QVERIFY(form.ui().PanelTips->isHidden());
    // Closing the bar doesn't step on: tip 0 is still held, and the next start goes on from it.
    QCOMPARE(shownTip(form), u"0. tip 0"_s);
    fx.close();
    QCOMPARE(storedValue(fx, View, u"TipsBar"_s), u"0"_s);

    // The next start keeps it closed; the Options dialog opens it again, on the tip it had.
    MainWindow &again = fx.start();
    QVERIFY(again.ui().PanelTips->isHidden());
    // A start steps on even while the bar is closed, here from 0 to 1.
    QCOMPARE(shownTip(again), u"1. tip 1"_s);
    runOptions(fx, [&](TFormOptions &d) {
        QVERIFY(!d.TipsBar1->isChecked());
        d.TipsBar1->click();
        // Checked inside the dialog's script: the bar opens at the click, not when the dialog
        // closes.
        QVERIFY(again.ui().PanelTips->isVisible());
    });
    QCOMPARE(shownTip(again), u"1. tip 1"_s);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void TipsBarTest::placeByTheToolStrip()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // Without stored settings the tips bar stands below the tool strip, in the layout and as
    // drawn.
    QVERIFY(!tipsAbove(form));
    QVERIFY(!tipsDrawnAbove(form));

    // Within the script the layout's order is checked, as it changes at the click; the drawn
    // places are checked after the dialog is gone.
    runOptions(fx, [&](TFormOptions &d) {
        d.PanelTipsGoUp1->click();
        QVERIFY(tipsAbove(form));
    });
    QVERIFY(tipsDrawnAbove(form));
    runOptions(fx, [&](TFormOptions &d) {
        d.PanelTipsGoUp1->click();
        QVERIFY(!tipsAbove(form));
    });

    // While one strip is hidden nothing moves; once both show, the setting places them.
    runOptions(fx, [&](TFormOptions &d) {
        // The setting is off at first. Switched on while the tips bar is hidden, it takes effect
        // when the bar shows again. Then it is switched off while the tool strip is hidden: the
        // tips bar stays on top until that strip is back, and only then goes below.
        d.TipsBar1->click();
        d.PanelTipsGoUp1->click();
        QVERIFY(!tipsAbove(form));
        d.TipsBar1->click();
        QVERIFY(tipsAbove(form));
        d.ShowToolbar2->click();
        d.PanelTipsGoUp1->click();
        QVERIFY(tipsAbove(form));
        d.ShowToolbar2->click();
        QVERIFY(!tipsAbove(form));
    });
    // Both strips have to be visible for their drawn places to be worth comparing.
    QVERIFY(form.ui().PanelTips->isVisible() && form.ui().CoolBar1->isVisible());
    QVERIFY(!tipsDrawnAbove(form));

    // Stored on: the next start stacks the tips bar on top.
    runOptions(fx, [](TFormOptions &d) { d.PanelTipsGoUp1->click(); });
    fx.close();
    QCOMPARE(storedValue(fx, View, u"PanelTipsGoUp"_s), u"1"_s);
    MainWindow &again = fx.start();
    QVERIFY(tipsAbove(again));
    QVERIFY(tipsDrawnAbove(again));
}

void TipsBarTest::menuSwitchedOnShowsTheNextTip()
{
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    // The first click hides the menu and leaves the tip alone; the second shows it again and steps
    // from tip 0 to 1. Closing the dialog must not step once more.
    runOptions(fx, [&](TFormOptions &d) {
        fx.prompts.answerYes(); // the question when the menu is hidden: shown again
        d.ShowMenu2->click();
        QCOMPARE(shownTip(form), u"0. tip 0"_s);
        d.ShowMenu2->click();
        QCOMPARE(shownTip(form), u"1. tip 1"_s);
    });
    QCOMPARE(shownTip(form), u"1. tip 1"_s);
    QVERIFY(form.held().ShowMenu);
    // Cancel puts back the settings the dialog opened with, and the tip with them.
    runOptions(
        fx,
        [&](TFormOptions &d) {
            // The same two clicks step from 1 to 2, so that Cancel has a changed tip to put back.
            // Both the label and the number held have to return to 1.
            fx.prompts.answerYes();
            d.ShowMenu2->click();
            d.ShowMenu2->click();
            QCOMPARE(shownTip(form), u"2. tip 2"_s);
        },
        Close::Cancel);
    QCOMPARE(shownTip(form), u"1. tip 1"_s);
    QCOMPARE(form.held().PreviousTip, 1);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void TipsBarTest::toolTipColours()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    const QPalette system = QApplication::palette();
    // A child widget doesn't paint its own palette's background unless this is set, so the right
    // colour in the palette would not be enough for it to be seen.
    QVERIFY(form.ui().PanelTips->autoFillBackground());
    QCOMPARE(form.ui().PanelTips->palette().color(QPalette::Window), system.color(QPalette::ToolTipBase));
    QCOMPARE(form.ui().LabelTips->palette().color(QPalette::WindowText), system.color(QPalette::ToolTipText));
}

void TipsBarTest::builtInTipsFollowTheLanguage()
{
    QFile shipped(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray german = shipped.readAll();
    // The expected texts are read from the shipped language file itself, so a reworded translation
    // needs no change here. The window gets a copy of the same bytes in its start folder.
    ini::IniFile file(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
    QVERIFY(file.load());
    const QString germanHelp = file.value(u"Messages"_s, u"BuiltInTipHelp"_s);
    // An empty entry would leave nothing to compare but the number, so it fails here first.
    QVERIFY(!germanHelp.isEmpty());
    {
        FormFixture fx;
        fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
        fx.writeFile(u"Language/Ldeutsch.ini"_s, german);
        MainWindow &form = fx.start();
        // The number is put in front by the bar; the language file holds the bare text.
        QCOMPARE(shownTip(form), u"0. "_s + germanHelp);
        QCOMPARE(bar(form).Image1->toolTip(), file.value(u"Messages"_s, u"CloseTipsHint"_s));
        // Letters jump to tip 0, the tip already shown, so the prompt's caption can be checked
        // without moving on. The English comparison below relies on that.
        fx.prompts.answerText(u"x"_s);
        rightClickTip(form);
        // value(0) gives an empty entry when no prompt was asked, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(fx.prompts.askedOfKind(u"input"_s).value(0).caption, file.value(u"Messages"_s, u"JumpToTipCaption"_s));
        // Back in English, the same tip in English.
        form.actions().buildInEnglish->trigger();
        QCOMPARE(shownTip(form), BuiltInHelp);
        QCOMPARE(bar(form).Image1->toolTip(), u"Double click to close this Tip Window"_s);
        // The language change kept the number as well as the text, so one step from 0 gives tip 1.
        clickNext(form);
        QCOMPARE(shownTip(form), BuiltInHide);
    }
    // The tips file is the file's, in any language.
    FormFixture fx;
    // The same German start, now with a tips file: its lines win over the built-in texts, and
    // changing the language leaves them as they are.
    fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
    fx.writeFile(u"Language/Ldeutsch.ini"_s, german);
    fx.writeFile(tips::TipsFileName, tenTips());
    MainWindow &form = fx.start();
    QCOMPARE(shownTip(form), u"0. tip 0"_s);
    form.actions().buildInEnglish->trigger();
    QCOMPARE(shownTip(form), u"0. tip 0"_s);
}

void TipsBarTest::shippedTipsFile()
{
    QFile shipped(QStringLiteral(QUILLMARK_DATA_DIR "/tips.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    // A decoder is used because it remembers bytes that are not valid UTF-8. The reader also
    // accepts Windows-1252, so it alone wouldn't show that the shipped file is in the wrong
    // encoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    QVERIFY(!utf8.hasError());
    const std::optional<QStringList> lines = tips::readTipsFile(shipped.fileName());
    // Nothing comes back when the file can't be read, so this has to hold before the list is used
    // below.
    QVERIFY(lines);
    QVERIFY2(lines->size() >= 20, qPrintable(QString::number(lines->size())));
    for (const QString &line : *lines) {
        // A blank line would be shown as a tip with no text, and blanks at either end would show
        // in the label.
        QVERIFY2(!line.trimmed().isEmpty() && line == line.trimmed(), qPrintable(line));
        QVERIFY2(line.size() <= 200, qPrintable(line));
    }
    QVERIFY(lines->first().contains(u"help"_s, Qt::CaseInsensitive));
    // A set drops repeated lines, so equal sizes mean that no tip is in the file twice.
    QCOMPARE(QSet<QString>(lines->begin(), lines->end()).size(), lines->size());

    // Shown as it is: the start folder's copy, tip 0 first.
    FormFixture fx;
    fx.writeFile(tips::TipsFileName, bytes);
    MainWindow &form = fx.start();
    QVERIFY(!bar(form).builtIn());
    QCOMPARE(shownTip(form), u"0. "_s + lines->first());
    clickNext(form);
    // Position 1 exists, as the list was found to have at least 20 lines above.
    QCOMPARE(shownTip(form), u"1. "_s + lines->at(1));
}

QUILLMARK_TEST(TipsBarTest)

#include "tst_tipsbar.moc"
