// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The position file through the real main window: cursor, last tab, last category.

#include "core/cursorpositions.h"
#include "core/navigation.h"
#include "store/inifile.h"
#include "store/positionfile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QString positionValue(const FormFixture &fx, const QString &section, const QString &key)
{
    ini::IniFile file(fx.path(u"CursPos.ini"_s));
    file.load();
    return file.value(section, key, u"<none>"_s);
}

// Clicks the middle of the tab with a real mouse event, so the change runs through the tab row's
// own handling, including whatever the window does on leaving a note.
void goToTab(MainWindow &form, int tab)
{
    QTest::mouseClick(form.ui().tabRow, Qt::LeftButton, {}, form.ui().tabRow->tabRect(tab).center());
}

// Lines of ten characters: "line 000\r\n" counts ten with its break.
QByteArray numberedLines(int count)
{
    // The number is padded to three digits, so the ten-character length holds for counts up to
    // 1000. Cursor p then lies on line p / 10 at column p % 10, which the tests below rely on.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "line " + QByteArray::number(i).rightJustified(3, '0') + "\r\n";
    return text;
}
} // namespace

// Each test builds its own FormFixture and writes the files it needs before start(), because the
// window must find them when it opens.
class PositionsTest : public QObject
{
    Q_OBJECT
private slots:
    void cursorIsRecordedAndRestored();
    void farCursorScrollsOneLine();
    void cursorBeyondTheTextGoesToTheEnd();
    void hexadecimalValuesAreRead();
    void categoriesReopenAtTheirLastTab();
    void nextStartOpensTheLastCategoryAndTab();
    void switchedOffNeverCreatesTheFile();
    void aHundredThousandPositionsReadAndSaveWhole();
};

void PositionsTest::cursorIsRecordedAndRestored()
{
    FormFixture fx;
    fx.writeFile(u"0-2.txt"_s, numberedLines(10));
    MainWindow &form = fx.start();
    goToTab(form, 2);
    form.ui().memo1->setCrlfCursorPosition(57);
    goToTab(form, 0);
    // Leaving the tab is what put the value into the file; nothing was typed or saved.
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-2"_s), u"57"_s);
    QCOMPARE(fx.readFile(u"0-2.txt"_s), numberedLines(10)); // recorded, not written
    goToTab(form, 2);
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), 57);
    QCOMPARE(form.ui().memo1->textCursor().blockNumber(), 5);
    QCOMPARE(form.ui().memo1->textCursor().positionInBlock(), 7);
    QCOMPARE(form.ui().memo1->verticalScrollBar()->value(), 0);
}

void PositionsTest::farCursorScrollsOneLine()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, numberedLines(400));
    fx.writeFile(u"CursPos.ini"_s, "[Tabs]\r\n0-0=301\r\n");
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), 301);
    // Has to be read before the scroll bar is reset below, since the same editor then provides the
    // value to compare with.
    const int scrolled = form.ui().memo1->verticalScrollBar()->value();
    // The same place without the extra line: scroll as far as showing the cursor needs.
    form.ui().memo1->verticalScrollBar()->setValue(0);
    form.ui().memo1->ensureCursorVisible();
    // QPlainTextEdit's vertical scroll bar counts lines, so a difference of 1 is one line.
    QCOMPARE(scrolled, form.ui().memo1->verticalScrollBar()->value() + 1);
}

void PositionsTest::cursorBeyondTheTextGoesToTheEnd()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "short\r\nnote");
    fx.writeFile(u"CursPos.ini"_s, "[Tabs]\r\n0-0=9999\r\n");
    MainWindow &form = fx.start();
    // The length with the break counted as two: 5 + 2 + 4 = 11.
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), 11);
    QVERIFY(form.ui().memo1->textCursor().atEnd());
}

void PositionsTest::hexadecimalValuesAreRead()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, numberedLines(5));
    // 0x1F is 31, well inside the 50 characters of the note, so a result of 31 comes from the
    // number read and not from stopping at the end of the text.
    fx.writeFile(u"CursPos.ini"_s, "[Tabs]\r\n0-0=0x1F\r\n");
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), 31);
}

void PositionsTest::categoriesReopenAtTheirLastTab()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\n");
    MainWindow &form = fx.start();
    goToTab(form, 2);
    form.ui().Categories->setCurrentIndex(1);
    // QComboBox emits activated() only when the user picks an entry, not on setCurrentIndex(), so
    // the test emits it to act as that choice.
    emit form.ui().Categories->activated(1);
    QCOMPARE(positionValue(fx, u"Categories"_s, u"0"_s), u"2"_s);
    // Category 1 has no recorded tab yet and opens at its first.
    QCOMPARE(form.position().currentTab, 0);
    goToTab(form, 1);
    form.ui().Categories->setCurrentIndex(0);
    emit form.ui().Categories->activated(0);
    QCOMPARE(form.position().currentTab, 2);
    // Next and previous category do not record the tab of the category being left.
    form.actions().nextCategory->trigger();
    // Tab 1 was recorded for category 1 when the box switched away from it above.
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(positionValue(fx, u"Categories"_s, u"0"_s), u"2"_s);
}

void PositionsTest::nextStartOpensTheLastCategoryAndTab()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\nC\r\n");
    MainWindow &form = fx.start();
    form.ui().Categories->setCurrentIndex(2);
    emit form.ui().Categories->activated(2);
    goToTab(form, 1);
    // The values are read only after closing, so they are what the next start will find.
    fx.close();
    QCOMPARE(positionValue(fx, u"Category"_s, u"Category"_s), u"2"_s);
    QCOMPARE(positionValue(fx, u"Categories"_s, u"2"_s), u"1"_s);
    // The position file wins over the settings' last category and tab.
    fx.writeSettings(u"[Pennard\\Options]\nLastUsedCategory=0\nLastUsedTab=0\n"_s);
    MainWindow &again = fx.start();
    QCOMPARE(again.position().currentCategory, 2);
    QCOMPARE(again.position().currentTab, 1);
}

void PositionsTest::switchedOffNeverCreatesTheFile()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\n");
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n"_s);
    MainWindow &form = fx.start();
    goToTab(form, 2);
    form.ui().memo1->setCrlfCursorPosition(3);
    form.actions().nextCategory->trigger();
    form.ui().Categories->setCurrentIndex(0);
    emit form.ui().Categories->activated(0);
    QCOMPARE(form.position().currentTab, 0); // every category opens at its first tab
    // Closing first means that a file written on the way out would be noticed too.
    fx.close();
    QVERIFY(!fx.exists(u"CursPos.ini"_s));
}

void PositionsTest::aHundredThousandPositionsReadAndSaveWhole()
{
    // A start reads three values of the file; every other value must still read right, and a
    // save must keep them all, the ones never read and a section of another program included.
    constexpr int Categories = 100;
    constexpr int Tabs = 1000;
    // Gives 1 to 400, so no value is 0 or the -1 used as default below. All fit into the 600
    // characters of a 60-line note and are never cut to its end.
    auto cursorOf = [](int c, int t) { return (c * 7 + t * 13) % 400 + 1; };
    FormFixture fx;
    QByteArray categories;
    for (int c = 0; c < Categories; ++c)
        categories += "c" + QByteArray::number(c) + "\r\n";
    fx.writeFile(u"categori"_s, categories);
    QByteArray tabs;
    for (int t = 0; t < Tabs; ++t)
        tabs += "t" + QByteArray::number(t) + "\r\n";
    QByteArray positions = "[Categories]\r\n";
    for (int c = 0; c < Categories; ++c) {
        fx.writeFile(u"tab%1.tbs"_s.arg(c), tabs);
        positions += QByteArray::number(c) + '=' + QByteArray::number((c * 31) % Tabs) + "\r\n";
    }
    positions += "[Tabs]\r\n";
    for (int c = 0; c < Categories; ++c)
        for (int t = 0; t < Tabs; ++t)
            positions +=
                QByteArray::number(c) + '-' + QByteArray::number(t) + '=' + QByteArray::number(cursorOf(c, t)) + "\r\n";
    positions += "[Category]\r\nCategory=57\r\n[Other]\r\nkept=yes\r\n";
    fx.writeFile(u"CursPos.ini"_s, positions);
    // 57 * 31 = 1767, so the tab is 767, and its cursor is (399 + 9971) % 400 + 1 = 371.
    const int firstTab = (57 * 31) % Tabs;
    fx.writeFile(u"57-%1.txt"_s.arg(firstTab), numberedLines(60));
    fx.writeFile(u"12-5.txt"_s, numberedLines(60));

    MainWindow &form = fx.start();
    QCOMPARE(form.position().currentCategory, 57);
    QCOMPARE(form.position().currentTab, firstTab);
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), cursorOf(57, firstTab));
    // Another note, shown through the window, and every value as the window holds it.
    QVERIFY(form.navigation().goTo(12, 5));
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), cursorOf(12, 5));
    for (int c = 0; c < Categories; ++c) {
        QCOMPARE(form.cursorPositions().lastTab(c), (c * 31) % Tabs);
        for (int t = 0; t < Tabs; ++t)
            if (form.cursorPositions().file().cursor(c, t) != cursorOf(c, t))
                QFAIL(qPrintable(
                    u"cursor %1-%2 reads %3"_s.arg(c).arg(t).arg(form.cursorPositions().file().cursor(c, t))));
    }

    // A change saves the file: the one value changed, all others as they were.
    form.ui().memo1->setCrlfCursorPosition(77);
    QVERIFY(form.navigation().goTo(57, firstTab));
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), cursorOf(57, firstTab));
    // A separate reader on the saved file, independent of the values the window holds.
    ini::IniFile saved(fx.path(u"CursPos.ini"_s));
    QVERIFY(saved.load());
    for (int c = 0; c < Categories; ++c)
        for (int t = 0; t < Tabs; ++t) {
            const int expected = c == 12 && t == 5 ? 77 : cursorOf(c, t);
            // The default -1 makes a lost key fail like a wrong value.
            if (saved.intValue(u"Tabs"_s, u"%1-%2"_s.arg(c).arg(t), -1) != expected)
                QFAIL(qPrintable(u"saved cursor %1-%2 is %3"_s.arg(c).arg(t).arg(
                    saved.intValue(u"Tabs"_s, u"%1-%2"_s.arg(c).arg(t), -1))));
        }
    QCOMPARE(saved.intValue(u"Categories"_s, u"57"_s, -1), firstTab);
    QCOMPARE(saved.intValue(u"Category"_s, u"Category"_s, -1), 57);
    QCOMPARE(saved.value(u"Other"_s, u"kept"_s, {}), u"yes"_s);
}

QUILLMARK_TEST(PositionsTest)
#include "tst_positions.moc"
