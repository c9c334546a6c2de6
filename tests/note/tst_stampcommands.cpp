// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stamps, calendar notes and phone dialing through the main window, with a pinned clock and locale.

#include "dialing/phonedial.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "texttools/stampcommands.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The group name has a single backslash; the doubled one is the C++ escape.
const QString Plain = u"[Pennard\\Options]\nRememberCurs=0\n"_s;
// A Thursday. The seconds are there to show that the time stamps leave them out.
const QDateTime Moment(QDate(2001, 3, 1), QTime(14, 5, 33));

void pin(MainWindow &form)
{
    // The clock belongs to the window's stamps, so this must run after start() and before the
    // action under test is triggered.
    form.stamps().setClock([] { return Moment; });
}

QByteArray crlf(const QStringList &lines)
{
    // The separator goes between the lines and not after the last one. A caller that expects a
    // further line has to add the final CR LF itself.
    return lines.join(u"\r\n"_s).toUtf8();
}
} // namespace

// The tests start the window on prepared files and trigger an action by hand. Answers to its
// questions are queued in fx.prompts beforehand, and the same object records what was asked and
// which addresses were opened. Tests whose result depends on the date call pin() first. A
// selection in the editor or the current cell of the grid decides what an action works on.
class StampCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // This runs before the data functions, which already format dates with the default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // The default locale holds for the whole process, so it is given back for whatever runs next.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void stampsIntoTheNote_data();
    void stampsIntoTheNote();
    void stampReplacesTheFocusedCell();
    void calendarByDays();
    void calendarByWeeks();
    void calendarAnswers();
    void dialHandsTheNumberToTheDesktop_data();
    void dialHandsTheNumberToTheDesktop();
    void dialTakesTheFocusedCellInTableView();
    void dialRefusesWhatIsNoNumber_data();
    void dialRefusesWhatIsNoNumber();
};

void StampCommandsTest::stampsIntoTheNote_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("inserted");
    // Taken from the locale instead of being spelled out, because the short format is part of Qt's
    // locale data.
    const QString shortDate = QLocale().toString(QDate(2001, 3, 1), QLocale::ShortFormat);
    QTest::newRow("date") << u"DateStamp1"_s << u"Thu, 1 Mar 2001 "_s;
    QTest::newRow("compact date") << u"DateStampcompact1"_s << shortDate + u' ';
    QTest::newRow("time") << u"TimeStamp1"_s << u"14:05 "_s;
    QTest::newRow("time and date") << u"TimeAndDateStamp1"_s << u"14:05 "_s + shortDate + u' ';
}

void StampCommandsTest::stampsIntoTheNote()
{
    QFETCH(QString, action);
    QFETCH(QString, inserted);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"0-0.txt"_s, "before REPLACED after");
    MainWindow &form = fx.start();
    pin(form);
    QTextCursor cursor = form.ui().memo1->textCursor();
    // "before " is 7 characters long and "REPLACED" 8, so the selection runs from 7 to 15.
    cursor.setPosition(7);
    cursor.setPosition(15, QTextCursor::KeepAnchor); // "REPLACED"
    form.ui().memo1->setTextCursor(cursor);
    form.findChild<QAction *>(action)->trigger();
    // Two blanks follow the stamp: its own last character and the one that stood before "after".
    QCOMPARE(form.ui().memo1->noteText(), u"before "_s + inserted + u" after"_s);
    QVERIFY(form.note().modified());
}

void StampCommandsTest::stampReplacesTheFocusedCell()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "Log#\r\n");
    // A table file lists the header cells one per line, then each row after a line of underscores.
    // This one has a single column and a single row.
    fx.writeFile(u"0-0.txt"_s, "When\r\n__________\r\nold text");
    MainWindow &form = fx.start();
    pin(form);
    TableGrid *grid = form.ui().TableStringGrid1;
    grid->setCurrentIndex(grid->model()->index(0, 0));
    form.actions().timeStamp->trigger();
    // The model counts rows without the header, while the grid has the header as row 0 and takes
    // the column first. Model index (0, 0) is therefore cell(0, 1). The old text of the cell is
    // replaced, not added to.
    QCOMPARE(grid->tableModel()->grid().cell(0, 1), u"14:05 "_s);
    QVERIFY(form.note().modified());
}

void StampCommandsTest::calendarByDays()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "notes\r\n");
    fx.writeFile(u"0-0.txt"_s, "mine");
    MainWindow &form = fx.start();
    pin(form);
    typeAtEnd(form, u" edited"_s);
    // Two questions follow each other, so the answers are queued in that order: the month first,
    // then the name of the tab.
    fx.prompts.answerText(u"2/2000"_s);
    fx.prompts.answerText(u"Feb 2000 "_s);
    form.actions().addMonthlyCalendar->trigger();
    const auto inputs = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(inputs[0].caption, u"Calendar"_s);
    QCOMPARE(inputs[0].text, u"Enter the month/year"_s);
    // The suggested month comes from the pinned clock.
    QCOMPARE(inputs[0].value, u"3/2001"_s);
    // This suggestion comes from the first answer, not from the clock: "2/2000" turns into "Feb
    // 2000 ".
    QCOMPARE(inputs[1].value, u"Feb 2000 "_s);
    // The note left keeps its edit.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("mine edited"));
    // The command adds the "#" to the given name itself, which makes the new note a table.
    QCOMPARE(form.tabList().entries, (QStringList{u"notes"_s, u"Feb 2000 #"_s}));
    QCOMPARE(form.note().view(), ViewMode::Table);
    const table::Grid &grid = form.ui().TableStringGrid1->tableModel()->grid();
    QCOMPARE(grid.rowCount(), 30); // the header and 29 days: a leap February
    QCOMPARE(grid.cell(0, 0), u"day "_s);
    QCOMPARE(grid.cell(1, 0), u"Notes for month February  2000"_s);
    QCOMPARE(grid.cell(0, 29), u"Tue,29 Feb 2000 "_s);
    form.actions().save->trigger();
    QStringList lines{u"day "_s, u"Notes for month February  2000"_s};
    // The list starts with Tuesday because 1 February 2000 was one. Day 29 gives (29 - 1) % 7 = 0
    // and so is a Tuesday again.
    const char *days[] = {"Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon"};
    // Each row is written as its date alone: the empty notes cell at its end gets no line.
    for (int d = 1; d <= 29; ++d)
        lines << u"__________"_s << u"%1,%2 Feb 2000 "_s.arg(QLatin1StringView(days[(d - 1) % 7])).arg(d);
    // Saved through the grid, the rows are written with the table's own separator.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), crlf(lines));
}

void StampCommandsTest::calendarByWeeks()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    MainWindow &form = fx.start();
    pin(form);
    fx.prompts.answerText(u"4/2001"_s);
    fx.prompts.answerText(u"April"_s);
    form.actions().addMonthlyCalendarIndex->trigger();
    const table::Grid &grid = form.ui().TableStringGrid1->tableModel()->grid();
    QCOMPARE(grid.cell(0, 0), u"April ,2001 "_s);
    QCOMPARE(grid.cell(1, 0), u"Sun"_s);
    QCOMPARE(grid.cell(7, 0), u"Sat"_s);
    // 1 April 2001 is a Sunday: the first week row starts with the day under "Sun".
    QCOMPARE(grid.cell(0, 1), u" "_s);
    QCOMPARE(grid.cell(1, 1), u"1  "_s);
    QCOMPARE(grid.cell(7, 1), u"7  "_s);
    QCOMPARE(grid.cell(0, 2), QString()); // the empty row between weeks
    // Weeks stand on every second row, since an empty row follows each. The week from 8 April is
    // the second one and so lies on row 3.
    QCOMPARE(grid.cell(1, 3), u"8  "_s);
    QVERIFY(form.note().modified());
    form.actions().save->trigger();
    // The tab number is read from the window, so the test does not depend on how many tabs there
    // were before.
    const QByteArray saved = fx.readFile(u"0-%1.txt"_s.arg(form.position().currentTab));
    // Eight header cells come first, then the first week with its leading blank cell. The empty
    // row between two weeks is saved as one empty line between two separators.
    const QStringList firstWeeks{
        u"April ,2001 "_s, u"Sun"_s,        u"Mon"_s,  u"Tue"_s,        u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s,
        u"__________"_s,   u" "_s,          u"1  "_s,  u"2  "_s,        u"3  "_s, u"4  "_s, u"5  "_s, u"6  "_s,
        u"7  "_s,          u"__________"_s, QString(), u"__________"_s, u" "_s,   u"8  "_s};
    QVERIFY2(saved.startsWith(QByteArray(crlf(firstWeeks) + "\r\n")), saved.left(200).constData());
    // The month ends on a Monday: its last row holds the column space, 29 and 30.
    QVERIFY2(saved.endsWith(crlf({u"__________"_s, u" "_s, u"29  "_s, u"30  "_s})), saved.right(80).constData());
    QCOMPARE(form.tabList().entries.last(), u"April#"_s);
}

void StampCommandsTest::calendarAnswers()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    MainWindow &form = fx.start();
    pin(form);
    const QStringList tabsBefore = form.tabList().entries;
    // No "/": asked again. A month that is none: said, and nothing made.
    fx.prompts.answerText(u"3-2001"_s);
    fx.prompts.answerText(u"13/2001"_s);
    form.actions().addMonthlyCalendar->trigger();
    // Both questions were about the month. The second answer has the right form but ends the
    // command, so the tab name is not asked for.
    QCOMPARE(fx.prompts.askedOfKind(u"input"_s).size(), 2);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.tabList().entries, tabsBefore);
    // Cancel at the tab name makes nothing either.
    fx.prompts.answerText(u"3/"_s);
    fx.prompts.cancelText();
    form.actions().addMonthlyCalendar->trigger();
    // With nothing after the slash the year becomes 1998, although the clock says 2001. The
    // suggested name is where this shows.
    QCOMPARE(fx.prompts.askedOfKind(u"input"_s).last().value, u"Mar 1998 "_s);
    QCOMPARE(form.tabList().entries, tabsBefore);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void StampCommandsTest::dialHandsTheNumberToTheDesktop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("address");

    // Blanks are dropped from the address, while the plus, the brackets and the hyphen stay.
    QTest::newRow("blanks, brackets and a hyphen") << u"+44 (20) 7946-0000"_s << QByteArray("tel:+44(20)7946-0000");
    QTest::newRow("dots") << u"030.1234.5678"_s << QByteArray("tel:030.1234.5678");
    // A slash is dropped like a blank, unlike the dots in the row above.
    QTest::newRow("slash and blanks") << u"030 / 123 456"_s << QByteArray("tel:030123456");
    // A bare "#" would begin the fragment of a URL and cut the number short, so it has to be
    // encoded as %23.
    QTest::newRow("star and hash") << u"*31#0123"_s << QByteArray("tel:*31%230123");
    QTest::newRow("blanks around") << u"  0123 "_s << QByteArray("tel:0123");
    // The greatest length accepted; one more digit is refused in dialRefusesWhatIsNoNumber().
    QTest::newRow("sixty-four digits") << QString(64, u'7') << QByteArray("tel:") + QByteArray(64, '7');
}

void StampCommandsTest::dialHandsTheNumberToTheDesktop()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, address);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"0-0.txt"_s, "call " + text.toUtf8() + " now");
    MainWindow &form = fx.start();
    // Other entries of the file stay.
    {
        // This object lives in its own block, so it is gone before the dialing writes to the same
        // file. The result is read later through a new one.
        ini::IniFile file(PhoneDial::dialerFile());
        file.setValue(u"Other"_s, u"Kept"_s, u"yes"_s);
        QVERIFY(file.save());
    }
    QTextCursor cursor = form.ui().memo1->textCursor();
    // "call " takes 5 characters, so the selection covers the number with any blanks around it.
    cursor.setPosition(5);
    cursor.setPosition(5 + int(text.size()), QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);
    form.actions().callPhone->trigger();
    QCOMPARE(fx.prompts.openedTargets().size(), 1);
    QCOMPARE(fx.prompts.openedTargets()[0].toEncoded(), address);
    QVERIFY(fx.prompts.openedTargets()[0].isValid());
    QVERIFY(fx.prompts.askedOfKind(u"information"_s).isEmpty());
    ini::IniFile file(PhoneDial::dialerFile());
    QVERIFY(file.load());
    QCOMPARE(file.value(u"Speed Dial Settings"_s, u"Name8"_s), u"QUILLMARK"_s);
    // The speed-dial entry keeps the number as it was written.
    QCOMPARE(file.value(u"Speed Dial Settings"_s, u"Number8"_s), text.trimmed());
    QCOMPARE(file.value(u"Other"_s, u"Kept"_s), u"yes"_s);
    QVERIFY(!form.note().modified());
}

void StampCommandsTest::dialTakesTheFocusedCellInTableView()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "Numbers#\r\n");
    fx.writeFile(u"0-0.txt"_s, "Who\r\nNumber\r\n__________\r\nvoicemail\r\n*31#0123");
    MainWindow &form = fx.start();
    form.ui().memo1->selectAll(); // the text behind the grid does not count
    TableGrid *grid = form.ui().TableStringGrid1;
    // The first row below the header and the second column, which is the number and not
    // "voicemail".
    grid->setCurrentIndex(grid->model()->index(0, 1));
    form.actions().callPhone->trigger();
    QCOMPARE(fx.prompts.openedTargets().size(), 1);
    QCOMPARE(fx.prompts.openedTargets()[0].toEncoded(), QByteArray("tel:*31%230123"));
    ini::IniFile file(PhoneDial::dialerFile());
    QVERIFY(file.load());
    QCOMPARE(file.value(u"Speed Dial Settings"_s, u"Number8"_s), u"*31#0123"_s);
}

void StampCommandsTest::dialRefusesWhatIsNoNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The refused text is quoted in the message. A line break in it appears as a blank, as the row
    // with several lines shows.
    const auto noNumber = [](const QString &shown) {
        return u"\"%1\" is no phone number: select one line of digits, with + - ( ) . / # * or blanks."_s.arg(shown);
    };
    QTest::newRow("nothing selected") << QString() << u"Select the phone number to call first."_s;
    QTest::newRow("words") << u"call me"_s << noNumber(u"call me"_s);
    QTest::newRow("letters") << u"1-800-FLOWERS"_s << noNumber(u"1-800-FLOWERS"_s);
    QTest::newRow("several lines") << u"0123\n4567"_s << noNumber(u"0123 4567"_s);
    // A plus is accepted at the front alone.
    QTest::newRow("plus inside") << u"0123+45"_s << noNumber(u"0123+45"_s);
    // "#" is fine in "*31#0123" and a leading plus is fine too, but the two together are refused.
    QTest::newRow("plus with a hash") << u"+44 20#1"_s << noNumber(u"+44 20#1"_s);
    // Each character is a permitted one, yet without a digit there is nothing to dial.
    QTest::newRow("no digit") << u"(-)"_s << noNumber(u"(-)"_s);
    QTest::newRow("sixty-five digits")
        << QString(65, u'5')
        << u"This selection is too long for a phone number: it has 65 characters, a number at most 64."_s;
    // The message for long text names its length and does not quote it, so even a huge selection
    // gives a short message.
    QTest::newRow("ten thousand digits")
        << QString(10000, u'5')
        << u"This selection is too long for a phone number: it has 10000 characters, a number at most 64."_s;
}

void StampCommandsTest::dialRefusesWhatIsNoNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"0-0.txt"_s, text.toUtf8());
    MainWindow &form = fx.start();
    // The row without text stays without a selection, which has a message of its own.
    if (!text.isEmpty())
        form.ui().memo1->selectAll();
    form.actions().callPhone->trigger();
    const auto asked = fx.prompts.askedOfKind(u"information"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, message);
    QVERIFY(fx.prompts.openedTargets().isEmpty());
    // A refusal has to come before anything is done: no address is opened and the speed-dial file
    // is not even created.
    QVERIFY(!QFileInfo::exists(PhoneDial::dialerFile()));
}

QUILLMARK_TEST(StampCommandsTest)
#include "tst_stampcommands.moc"
