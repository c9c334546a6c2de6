// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The SubTab list and its marks, through the real main window.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "texttools/subtablist.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// Reads the texts in row order, including the fixed [TOP] and [BOTTOM] rows, so a comparison with
// an expected list also checks the order and the number of entries.
QStringList entries(const MainWindow &form)
{
    QStringList list;
    for (int i = 0; i < form.ui().ListBoxSubTabs->count(); ++i)
        list << form.ui().ListBoxSubTabs->item(i)->text();
    return list;
}

// visualItemRect answers in viewport coordinates, so the click goes to viewport() and not to the
// list itself. Nothing scrolls the row into view first, and the row must exist.
void clickEntry(MainWindow &form, int row)
{
    QListWidget *list = form.ui().ListBoxSubTabs;
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The character format at a position of the note.
QTextCharFormat formatAt(const MainWindow &form, int position)
{
    QTextCursor cursor(form.ui().memo1->document());
    // QTextCursor::charFormat describes the character before the cursor, hence the + 1: for
    // position 0 the cursor stands at 1 and the format is that of the first character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Line ends come only between lines: {"a", "b"} gives "a\r\nb" and an empty list gives no bytes. A
// test that needs a final line end adds it itself.
QByteArray crlf(const QStringList &lines)
{
    return lines.join(u"\r\n"_s).toUtf8();
}
} // namespace

// The slots share no state: each one writes its settings and note files into a new FormFixture,
// and only then calls start(), because the window reads them from there. The checks then compare
// list rows, character formats or the bytes on disk. A slot ending in _data supplies the rows for
// the slot of the same name.
class SubTabsTest : public QObject
{
    Q_OBJECT
private slots:
    void entriesFollowTheSizeMode_data();
    void entriesFollowTheSizeMode();
    void separatorRule_data();
    void separatorRule();
    void titleMarksColourOnlyTheTitleWord();
    void marksNeverReachTheFileOrTheUndoHistory();
    void clickingEntriesMovesTheView();
    void hiddenListKeepsItsEntries();
    void largeNoteBuildsEveryEntry();
};

void SubTabsTest::entriesFollowTheSizeMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("fixed size") << 1 << QStringList{u"[TOP]"_s, u"Shopping"_s, u"[BOTTOM]"_s};
    QTest::newRow("first word") << 2 << QStringList{u"[TOP]"_s, u"Shopping "_s, u"[BOTTOM]"_s};
    QTest::newRow("whole line") << 3 << QStringList{u"[TOP]"_s, u"Shopping list"_s, u"[BOTTOM]"_s};
    // A mode outside 1 to 3 yields no title entries, yet the two fixed rows stay.
    QTest::newRow("unknown mode") << 7 << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
}

void SubTabsTest::entriesFollowTheSizeMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    FormFixture fx;
    // The limit of 8 is the length of "Shopping", so mode 1 cuts the title just before the blank,
    // while mode 2 takes the first word with that blank.
    fx.writeSettings(u"[Pennard\\Sizes]\nSubtabsSelectedOption=%1\ncharactersOnSubtabs=8\n"_s.arg(mode));
    fx.writeFile(u"0-0.txt"_s, crlf({u"A"_s, u"__________"_s, u"Shopping list"_s, u"milk"_s}));
    MainWindow &form = fx.start();
    QCOMPARE(entries(form), expected);
    QVERIFY(form.ui().ListBoxSubTabs->isVisible());
    // Filling the list must not select a row; -1 is Qt's value for no current row.
    QCOMPARE(form.ui().ListBoxSubTabs->currentRow(), -1);
}

void SubTabsTest::separatorRule_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    const QString sep = u"__________"_s;
    QTest::newRow("empty note") << QStringList{} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    QTest::newRow("one separator line") << QStringList{sep} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    // The test adds a final line end, so an empty line follows this separator, and still no entry
    // is expected.
    QTest::newRow("separator last") << QStringList{u"a"_s, sep} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    // One blank may precede the ten underscores and text may follow them; the title is taken from
    // the next line.
    QTest::newRow("one blank first") << QStringList{u" __________ old"_s, u"t"_s}
                                     << QStringList{u"[TOP]"_s, u"t"_s, u"[BOTTOM]"_s};
    QTest::newRow("two blanks first") << QStringList{u"  __________"_s, u"t"_s}
                                      << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    QTest::newRow("nine underscores") << QStringList{u"_________"_s, u"t"_s} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    // The second separator plays two parts: it is the title of the first one and also opens a
    // SubTab of its own, titled "t".
    QTest::newRow("two in a row") << QStringList{sep, sep, u"t"_s}
                                  << QStringList{u"[TOP]"_s, sep, u"t"_s, u"[BOTTOM]"_s};
}

void SubTabsTest::separatorRule()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    FormFixture fx;
    // An empty list must stay a file without bytes, so the final line end is left out for it.
    fx.writeFile(u"0-0.txt"_s, crlf(lines) + (lines.isEmpty() ? "" : "\r\n"));
    MainWindow &form = fx.start();
    QCOMPARE(entries(form), expected);
}

void SubTabsTest::titleMarksColourOnlyTheTitleWord()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Text]\nColorSubTabs=1\nBoldWordsOnSubTabs=1\n"_s);
    fx.writeFile(u"0-0.txt"_s, crlf({u"__________"_s, u"A long title line"_s, u"__________"_s, u"short"_s, u"x"_s}));
    MainWindow &form = fx.start();
    const int title = form.ui().memo1->document()->findBlockByNumber(1).position();
    QCOMPARE(formatAt(form, title).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatAt(form, title).fontWeight(), int(QFont::Bold));
    // Offset 7 is the "t" of "title" and offset 8 the "i" after it, so the mark ends inside a
    // word, after eight characters.
    QCOMPARE(formatAt(form, title + 7).foreground().color(), QColor(255, 0, 0)); // the eighth character
    QVERIFY(formatAt(form, title + 8).foreground().color() != QColor(255, 0, 0));
    const int shortTitle = form.ui().memo1->document()->findBlockByNumber(3).position();
    QCOMPARE(formatAt(form, shortTitle + 4).foreground().color(), QColor(255, 0, 0));
    // "short" fills offsets 0 to 4 and the paragraph break is offset 5, so offset 6 is the "x"
    // below. A mark of eight characters must not run on into it.
    QVERIFY(formatAt(form, shortTitle + 6).fontWeight() != int(QFont::Bold)); // the next line
    QCOMPARE(form.ui().memo1->textCursor().position(), 0);
}

void SubTabsTest::marksNeverReachTheFileOrTheUndoHistory()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Text]\nColorSubTabs=1\nUnderlURLs=1\nUnderlMails=1\n"_s);
    const QByteArray text = crlf({u"__________"_s, u"Title http://example.com/x more"_s, u"mail ann@example.com"_s});
    fx.writeFile(u"0-0.txt"_s, text);
    MainWindow &form = fx.start();
    QVERIFY(!form.note().modified());
    QVERIFY(!form.ui().memo1->document()->isUndoAvailable());
    // Had the marks been recorded as edits, this undo would take the colour off the title.
    form.actions().undo->trigger();
    const int title = form.ui().memo1->document()->findBlockByNumber(1).position();
    QCOMPARE(formatAt(form, title).foreground().color(), QColor(255, 0, 0));
    QVERIFY(!form.note().modified());
    // Leaving the note and coming back gives it a chance to be saved and marked again before the
    // bytes are compared.
    form.actions().nextTab->trigger();
    form.actions().prevTab->trigger();
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), text);
}

void SubTabsTest::clickingEntriesMovesTheView()
{
    FormFixture fx;
    QStringList lines;
    for (int s = 0; s < 20; ++s) {
        // A section is 22 lines: separator, title and 20 texts. SubTab s therefore starts at line
        // s * 22.
        lines << u"__________"_s << u"Part %1"_s.arg(s);
        for (int i = 0; i < 20; ++i)
            lines << u"text %1.%2"_s.arg(s).arg(i);
    }
    fx.writeFile(u"0-0.txt"_s, crlf(lines));
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().ListBoxSubTabs->count(), 22);
    NoteEditor *editor = form.ui().memo1;

    clickEntry(form, 21); // [BOTTOM]
    QVERIFY(editor->textCursor().atEnd());
    clickEntry(form, 5);
    QCOMPARE(editor->textCursor().blockNumber(), 4 * 22);
    QCOMPARE(editor->topLineNumber(), 4 * 22); // the separator line comes in at the top
    QVERIFY(!form.note().modified());
    clickEntry(form, 0); // [TOP]
    QCOMPARE(editor->textCursor().position(), 0);
    QCOMPARE(editor->verticalScrollBar()->value(), 0);
    // An entry whose SubTab no longer exists leaves the caret where it is.
    editor->selectAll();
    typeText(editor, u"gone"_s);
    editor->moveCursor(QTextCursor::End);
    clickEntry(form, 3);
    QVERIFY(editor->textCursor().atEnd());
}

void SubTabsTest::hiddenListKeepsItsEntries()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nShowSubtabsOnNote=0\n"_s);
    fx.writeFile(u"0-0.txt"_s, crlf({u"__________"_s, u"t"_s}));
    MainWindow &form = fx.start();
    QVERIFY(!form.ui().ListBoxSubTabs->isVisible());
    // With the list switched off nothing is filled in, not even [TOP] and [BOTTOM], although the
    // note has a SubTab.
    QCOMPARE(form.ui().ListBoxSubTabs->count(), 0);
}

void SubTabsTest::largeNoteBuildsEveryEntry()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Text]\nColorSubTabs=1\nUnderlURLs=1\nUnderlMails=1\n"_s);
    QByteArray text;
    for (int s = 0; s < 10000; ++s)
        text += "__________\r\nTitle " + QByteArray::number(s) + " http://example.com/" + QByteArray::number(s) +
                "\r\nwrite to x" + QByteArray::number(s) + "@example.com today\r\n";
    fx.writeFile(u"0-0.txt"_s, text);
    MainWindow &form = fx.start();
    QVERIFY(waitForNote(form));
    QCOMPARE(form.ui().ListBoxSubTabs->count(), 10002);
    // Row 0 is [TOP], so the title numbered 9999 sits in row 10000.
    QCOMPARE(form.ui().ListBoxSubTabs->item(10000)->text(), u"Title 9999 http://example.com/9999"_s);
    const QTextBlock last = form.ui().memo1->document()->findBlockByNumber(3 * 9999 + 2);
    // Block 3 * 9999 + 2 is the last "write to" line; "write to " takes offsets 0 to 8, so offset
    // 9 is the first character of the mail address.
    QCOMPARE(formatAt(form, last.position() + 9).foreground().color(), QColor(0, 128, 0));
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), text);
}

QUILLMARK_TEST(SubTabsTest)
#include "tst_subtabs.moc"
