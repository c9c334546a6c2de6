// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Notes beyond the limits of what the window shows, through the real main window with the limits
// made small: the user is told why, the note is never written, and the window goes on working.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QLocale>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// A note of 1 MB, a line of 1,000 characters and a table of 100 cells at most.
class SmallLimits
{
public:
    // The limits hold as long as this object lives. Tests declare it before the FormFixture, so
    // the variable is set before the window starts, and it is destroyed after the fixture, so the
    // limits last through the closing as well.
    SmallLimits() { qputenv("QUILLMARK_SHOW_LIMITS", "1048576,1000,100"); }
    // This also runs when a failed check returns from a test early, so small limits cannot leak
    // into the next test.
    ~SmallLimits() { qunsetenv("QUILLMARK_SHOW_LIMITS"); }
};

// Lines of words with CR LF, `bytes` long.
QByteArray manyLines(qsizetype bytes)
{
    // Whole lines of 27 bytes are added while they fit, and the rest is filled with x to hit the
    // size exactly. For 1048576 bytes that makes 38836 lines, or 1048572 bytes, and four x.
    QByteArray text;
    text.reserve(bytes);
    const QByteArray line = "some words of a long note\r\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    text += QByteArray(bytes - text.size(), 'x');
    return text;
}

// A table text: a header of `columns` cells, then rows of one cell each.
QByteArray tableText(int columns, int rows)
{
    // The count of rows includes the header, so the second loop starts at 1. A line of underscores
    // begins each further row: with one column and two rows the lines are "head 0", the
    // underscores and "cell 1".
    QByteArray text;
    for (int c = 0; c < columns; ++c)
        text += "head " + QByteArray::number(c) + "\r\n";
    for (int r = 1; r < rows; ++r)
        text += "__________\r\ncell " + QByteArray::number(r) + "\r\n";
    return text;
}

bool gridShown(MainWindow &form)
{
    // The stack's current page tells which view is chosen, without depending on whether the window
    // is visible yet.
    return form.ui().viewingPanel->currentWidget() == form.ui().TableStringGrid1;
}

enum class Leave { OtherTab, Close, TableToggle };
} // namespace

// QTest keeps the values of a column by their meta type. The macro has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(Leave)

class ShownLimitsTest : public QObject
{
    Q_OBJECT
private slots:
    void noteOverTheLimitIsToldAndNeverWritten_data();
    void noteOverTheLimitIsToldAndNeverWritten();
    void noteAtTheLimitIsShownAndSaved();
    void overlongLineIsRefused_data();
    void overlongLineIsRefused();
    void openedFileOverTheLimitsAddsNoTab_data();
    void openedFileOverTheLimitsAddsNoTab();
    void tableTooLargeStaysText_data();
    void tableTooLargeStaysText();
    void tableToggleRefusesTooLargeTable();
};

// The rows are three ways of leaving the refused note, each a moment at which the empty editor
// could be written over the large file.
void ShownLimitsTest::noteOverTheLimitIsToldAndNeverWritten_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("other tab") << Leave::OtherTab;
    QTest::newRow("closing the program") << Leave::Close;
    QTest::newRow("table toggle") << Leave::TableToggle;
}

void ShownLimitsTest::noteOverTheLimitIsToldAndNeverWritten()
{
    QFETCH(Leave, leave);
    const SmallLimits limits;
    FormFixture fx;
    // 1048576 + 524288 bytes make the 1.5 MB that the message must name.
    const QByteArray large = manyLines((1 << 20) + (1 << 19)); // 1.5 MB
    fx.writeFile(u"tab0.tbs"_s, "small\r\nlarge\r\n");
    fx.writeFile(u"0-0.txt"_s, "the small note");
    fx.writeFile(u"0-1.txt"_s, large);
    MainWindow &form = fx.start();
    clickTab(form, 1);

    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(u"0-1.txt"_s) && errors.first().text.contains(u"1.5 MB, at most 1 MB"_s),
             qPrintable(errors.first().text));
    // The status bar repeats the reason, so it can still be read after the error box is gone.
    QVERIFY(panel(form, 5).contains(u"1.5 MB, at most 1 MB"_s));
    NoteEditor *editor = form.ui().memo1;
    QVERIFY(editor->noteText().isEmpty());
    // The editor is empty but the file is not, so typing has to be blocked: any text accepted here
    // would look like the whole note.
    QVERIFY(editor->isReadOnly());
    typeAtEnd(form, u"typed"_s);
    QVERIFY(editor->noteText().isEmpty());

    switch (leave) {
    case Leave::OtherTab:
        clickTab(form, 0);
        QCOMPARE(editor->noteText(), u"the small note"_s);
        // The block belongs to the refused note alone; the next note must be editable again in the
        // same editor.
        QVERIFY(!editor->isReadOnly());
        typeAtEnd(form, u"!"_s);
        // Going back to the large note saves the small one, which is read from the disk while the
        // window is still open.
        clickTab(form, 1);
        QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("the small note!"));
        break;
    case Leave::Close:
        break;
    case Leave::TableToggle:
        // The view is switched to the table and back while the note is refused, to show that
        // neither step takes the empty editor for the note's text.
        form.actions().showNoteAsTable->trigger();
        form.actions().showNoteAsTable->trigger();
        clickTab(form, 0);
        break;
    }
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), large);
}

void ShownLimitsTest::noteAtTheLimitIsShownAndSaved()
{
    const SmallLimits limits;
    FormFixture fx;
    // Exactly 1048576 bytes, which is still allowed: the limit itself counts as inside.
    const QByteArray note = manyLines(1 << 20);
    fx.writeFile(u"0-0.txt"_s, note);
    MainWindow &form = fx.start();
    // A note of this size is loaded in the background, so the test waits for it before it types.
    QVERIFY(waitForNote(form));
    QVERIFY(fx.prompts.asked().isEmpty());
    QVERIFY(!form.ui().memo1->isReadOnly());
    // One more byte takes the note past the limit while it is open, and the close must still save
    // all of it.
    typeAtEnd(form, u"y"_s);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), note + "y");
}

void ShownLimitsTest::overlongLineIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the limit") << 1000 << true;
    QTest::newRow("one more") << 1001 << false;
    QTest::newRow("far over") << 50000 << false;
}

void ShownLimitsTest::overlongLineIsRefused()
{
    QFETCH(int, length);
    QFETCH(bool, shown);
    const SmallLimits limits;
    FormFixture fx;
    // Tabs and non-breaking spaces in the line must come back as they were.
    QByteArray line;
    // Every seventh character is a tab, starting with the first; the others run through the
    // alphabet by position, so a lost or moved character would show in the comparison.
    for (int i = 0; line.size() < length; ++i)
        line += i % 7 == 0 ? '\t' : char('a' + i % 26);
    // The last line starts with a non-breaking space in UTF-8, the two bytes C2 A0.
    const QByteArray note = "first\r\n" + line + "\r\n\xc2\xa0last";
    fx.writeFile(u"tab0.tbs"_s, "long\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, note);
    fx.writeFile(u"0-1.txt"_s, "other note");
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    if (shown) {
        QVERIFY(errors.isEmpty());
        // Block 1 is the second line, after "first". A block's length includes its end mark, so
        // one is taken off.
        QCOMPARE(editor->document()->findBlockByNumber(1).length() - 1, length);
        editor->moveCursor(QTextCursor::Start);
        // The note has to be changed, as otherwise the file could match without having been
        // written at all.
        typeText(editor, u">"_s);
        clickTab(form, 1);
        QCOMPARE(fx.readFile(u"0-0.txt"_s), ">" + note);
        return;
    }
    QCOMPARE(errors.size(), 1);
    // The numbers are formatted by the locale, perhaps with a separator as in 1,001, so the test
    // builds them in the same way.
    QVERIFY2(errors.first().text.contains(QLocale().toString(length)) &&
                 errors.first().text.contains(QLocale().toString(1000)),
             qPrintable(errors.first().text));
    QVERIFY(editor->noteText().isEmpty());
    QVERIFY(editor->isReadOnly());
    QVERIFY(!panel(form, 5).isEmpty());
    clickTab(form, 1);
    QCOMPARE(editor->noteText(), u"other note"_s);
    // The note is refused a second time and is the current one when the program closes, which must
    // leave its file alone too.
    clickTab(form, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), note);
}

void ShownLimitsTest::openedFileOverTheLimitsAddsNoTab_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    // Two of the x are replaced by a line break, so the size stays at 1536 * 1024 bytes. The text
    // after the break is too long for a line as well, but the message has to name the size.
    QTest::newRow("too large") << QByteArray(1536 * 1024, 'x').replace(1000, 2, "\r\n") << u"1.5 MB"_s;
    QTest::newRow("line too long") << QByteArray(1001, 'y') << QLocale().toString(1001);
    // Long enough to be loaded in the background: plain ASCII is measured on its bytes, other
    // text on its characters.
    const QByteArray lines = QByteArray("a short line\r\n").repeated(20'000);
    QTest::newRow("line too long in a long plain file")
        << (lines + QByteArray(1001, 'y') + "\r\n" + lines) << QLocale().toString(1001);
    // The byte E9 is one character in windows-1252, so the line has 4 + 1001 = 1005 characters. A
    // lone CR ends it; if it did not, the following words would be counted too.
    QTest::newRow("line too long in a long windows-1252 file")
        << (lines + "caf\xE9" + QByteArray(1001, 'y') + "\r" + lines) << QLocale().toString(1005);
}

void ShownLimitsTest::openedFileOverTheLimitsAddsNoTab()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const SmallLimits limits;
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "one\r\n");
    fx.writeFile(u"outside/big.txt"_s, bytes);
    MainWindow &form = fx.start();
    // The answer is set beforehand, because the command asks for the file while trigger() is still
    // running.
    fx.prompts.answerFile(fx.path(u"outside/big.txt"_s));
    form.actions().open->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(said), qPrintable(errors.first().text));
    QCOMPARE(form.tabList().entries, QStringList{u"one"_s});
    QCOMPARE(fx.readFile(u"outside/big.txt"_s), bytes);
}

void ShownLimitsTest::tableTooLargeStaysText_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fits");
    // A header of n cells gives n + 1 columns.
    QTest::newRow("100 cells") << 19 << 5 << true;
    // The limit counts all cells of the grid: 20 columns by 5 rows are 100 and fit, 17 by 6 are
    // 102 and do not. The last two rows go over through the width alone and through the height
    // alone.
    QTest::newRow("102 cells") << 16 << 6 << false;
    QTest::newRow("a long header") << 5000 << 3 << false;
    QTest::newRow("many rows") << 1 << 200 << false;
}

void ShownLimitsTest::tableTooLargeStaysText()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, fits);
    const SmallLimits limits;
    FormFixture fx;
    const QByteArray note = tableText(columns, rows);
    // The # at the end of the tab's name makes its note open as a table, so a click on the tab is
    // enough here.
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nPrices#\r\n");
    fx.writeFile(u"0-0.txt"_s, "plain note");
    fx.writeFile(u"0-1.txt"_s, note);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(gridShown(form), fits);
    QCOMPARE(form.actions().showNoteAsTable->isChecked(), fits);
    if (!fits) {
        QCOMPARE(errors.size(), 1);
        const QString &text = errors.first().text;
        const QLocale locale;
        QVERIFY2(text.contains(locale.toString(rows)) && text.contains(locale.toString(columns + 1)) &&
                     text.contains(locale.toString(100)),
                 qPrintable(text));
        // The refused table is shown as the text it is stored as, with each CR LF turned into a
        // single line feed.
        QVERIFY(form.ui().memo1->noteText().startsWith(u"head 0\n"_s));
    } else {
        QVERIFY(errors.isEmpty());
    }
    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"plain note"_s);
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), note);
    // The mark in the tab's name stays even if the table was refused, so showing the text does not
    // turn the note into a plain one for good.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain\r\nPrices#\r\n"));
}

void ShownLimitsTest::tableToggleRefusesTooLargeTable()
{
    const SmallLimits limits;
    FormFixture fx;
    // 201 columns by 2 rows make 402 cells, well over the 100 allowed.
    const QByteArray note = tableText(200, 2);
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, note);
    fx.writeFile(u"0-1.txt"_s, "other note");
    MainWindow &form = fx.start();
    form.actions().showNoteAsTable->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QVERIFY(!gridShown(form));
    // Triggering the action would leave it checked, so the refusal has to take the check mark back
    // as well.
    QVERIFY(!form.actions().showNoteAsTable->isChecked());
    QVERIFY(form.ui().memo1->isVisible());
    // Still a text note: it can be edited and saved as text.
    typeAtEnd(form, u"more"_s);
    clickTab(form, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"other note"_s);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), note + "more");
    // The refused switch must not add the # to the tab's name, or the next start would try the
    // table again.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("plain\r\nother\r\n"));
}

QUILLMARK_TEST(ShownLimitsTest)
#include "tst_shownlimits.moc"
