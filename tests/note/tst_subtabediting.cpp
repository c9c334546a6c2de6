// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SubTabs edited as units, through the main window: the text each command leaves, and the SubTab
// list, which must always be what a rebuild from the saved note would give.

#include "core/notelifecycle.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "texttools/subtabrules.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Entries by the first eight characters of their titles: what the commands make is then also
// what a rebuild makes.
const QString FixedEntries = u"[Pennard\\Sizes]\nSubtabsSelectedOption=1\ncharactersOnSubtabs=8\n"
                             u"[Pennard\\Options]\nRememberCurs=0\n"_s;
// Ten underscores, the length the paste commands write. Create SubTab writes thirteen, and both
// are recognised as separators.
const QString Sep = u"__________"_s;

// The list for it has [TOP] in row 0, Alpha, Beta and Gamma in rows 1 to 3 and [BOTTOM] in row 4.
// "intro" and its break take six characters, so the first separator starts at position 6. The text
// ends without a line break, which makes the last SubTab the one that runs up to the end.
const QString ThreeSubTabs =
    u"intro\n"_s + Sep + u"\nAlpha section\na1\n"_s + Sep + u"\nBeta section\nb1\n"_s + Sep + u"\nGamma section\ng1"_s;

// Turns a text written with plain line feeds into the bytes of a note file. The text must not hold
// "\r\n" already, or its breaks would get a second "\r". It is taken by value, so the replacement
// leaves the caller's string alone.
QByteArray crlf(QString text)
{
    return text.replace(u"\n"_s, u"\r\n"_s).toUtf8();
}

// The list's texts from top to bottom, with the fixed [TOP] and [BOTTOM] entries.
QStringList entries(const MainWindow &form)
{
    QStringList list;
    for (int i = 0; i < form.ui().ListBoxSubTabs->count(); ++i)
        list << form.ui().ListBoxSubTabs->item(i)->text();
    return list;
}

// Clicks a row as the user would; row 0 is [TOP]. The click goes to the viewport, where an item
// view takes its mouse events and to which visualItemRect refers. The row is scrolled into view
// first, since the rectangle of a hidden row lies outside the viewport.
void clickEntry(MainWindow &form, int row)
{
    QListWidget *list = form.ui().ListBoxSubTabs;
    QVERIFY(row < list->count());
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Saves the note and compares the list with the one the saved file gives.
void verifyListMatchesTheSavedNote(FormFixture &fx, MainWindow &form)
{
    // Saving clears the modified mark, so a test that looks at modified() has to do it before
    // calling this.
    form.actions().save->trigger();
    // A large note is written away from the window.
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    QString text = QString::fromUtf8(fx.readFile(u"0-0.txt"_s));
    text.replace(u"\r\n"_s, u"\n"_s);
    // The file has "\r\n" and the search is told to expect a bare line feed, so the breaks are
    // converted first. The same converted text then goes to entries() along with what was found in
    // it.
    const QList<subtabs::SubTab> found = subtabs::find(text, u'\n');
    // 1 and 8 repeat the two values in FixedEntries, so the comparison holds only for a window
    // started with those settings.
    QCOMPARE(entries(form), subtabs::entries(text, found, 1, 8));
}

QString noteText(const MainWindow &form)
{
    return form.ui().memo1->noteText();
}

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}
} // namespace

// Most tests follow one path: write FixedEntries and a note, start the window, choose a list entry
// or fill the clipboard, and trigger a command. They then compare the text and the list, and
// verifyListMatchesTheSavedNote() saves the note and works the list out afresh from the file. That
// last step catches a list that was updated by other rules than a rebuild uses.
class SubTabEditingTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init() before every test and every data row. The clipboard is shared by the
    // whole program, so without this a row could find the text of the one before.
    void init() { clipboard()->clear(); }
    void createSubTab_data();
    void createSubTab();
    void selectCutAndCopy_data();
    void selectCutAndCopy();
    void pasteBeforeTheFirstSubTab_data();
    void pasteBeforeTheFirstSubTab();
    void pasteAsSubTabAtTheEnd_data();
    void pasteAsSubTabAtTheEnd();
    void pasteAsSubTabAtTheTop_data();
    void pasteAsSubTabAtTheTop();
    void listCommandsFollowTheClickedEntry();
    void commandOnAnEntryTheTextNoLongerHas();
    void tableViewPasteOnBottom();
    void severalMegabytesPasteAsOneSubTab();
};

void SubTabEditingTest::createSubTab_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("list");
    const QString thirteen(13, u'_');
    // The caret splits "abcdef" after the "c", and the rest, "def", becomes the title of the new
    // SubTab.
    QTest::newRow("inside a line") << u"abcdef"_s << 3 << u"abc\n"_s + thirteen + u"\ndef"_s
                                   << QStringList{u"[TOP]"_s, u"def"_s, u"[BOTTOM]"_s};
    // The caret stands between "b" and "1", so "1" becomes a title and Beta keeps only "b". The
    // new entry belongs between Beta and Gamma, not at the end.
    QTest::newRow("inside a SubTab") << ThreeSubTabs << int(ThreeSubTabs.indexOf(u"b1"_s)) + 1
                                     << QString(ThreeSubTabs).replace(u"b1"_s, u"b\n"_s + thirteen + u"\n1"_s)
                                     << QStringList{u"[TOP]"_s, u"Alpha se"_s, u"Beta sec"_s,
                                                    u"1"_s,     u"Gamma se"_s, u"[BOTTOM]"_s};
    QTest::newRow("at the very end: the separator opens no SubTab")
        << u"abc"_s << 3 << u"abc\n"_s + thirteen + u"\n"_s << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
}

void SubTabEditingTest::createSubTab()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(QStringList, list);
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(text));
    MainWindow &form = fx.start();
    activate(form);
    QTextCursor cursor = form.ui().memo1->textCursor();
    // The position was counted in text with one character per line break. The editor counts a
    // break as one as well, so the number fits although the file has "\r\n".
    cursor.setPosition(caret);
    form.ui().memo1->setTextCursor(cursor);
    QTest::keyClick(form.ui().memo1, Qt::Key_F4);
    QCOMPARE(noteText(form), expected);
    QVERIFY(form.note().modified());
    QCOMPARE(entries(form), list);
    verifyListMatchesTheSavedNote(fx, form);
    // The saved file must have "\r\n" around the inserted separator too, not just in the lines
    // that were there before.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf(expected));
}

void SubTabEditingTest::selectCutAndCopy_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("subTabText");
    // The number is the row in the list, so 2 is Beta. Its text starts with its own separator line
    // and stops before Gamma's.
    QTest::newRow("a middle SubTab: up to the next separator line") << 2 << Sep + u"\nBeta section\nb1\n"_s;
    QTest::newRow("the last SubTab: up to the end") << 3 << Sep + u"\nGamma section\ng1"_s;
}

void SubTabEditingTest::selectCutAndCopy()
{
    QFETCH(int, entry);
    QFETCH(QString, subTabText);
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(ThreeSubTabs));
    MainWindow &form = fx.start();
    const Actions &a = form.actions();
    const QStringList before = entries(form);

    clickEntry(form, entry);
    QVERIFY(a.selectSubTab->isEnabled() && a.cutSubTab->isEnabled() && a.copySubTab->isEnabled());
    a.selectSubTab->trigger();
    // QTextCursor gives line breaks as paragraph separators (U+2029), so the expected text is
    // converted to match.
    QCOMPARE(form.ui().memo1->textCursor().selectedText(),
             QString(subTabText).replace(u'\n', QChar::ParagraphSeparator));
    QVERIFY(!form.note().modified());

    // Drops the selection made by the previous command. Copy and Cut must then take their range
    // from the clicked entry.
    form.ui().memo1->moveCursor(QTextCursor::Start);
    a.copySubTab->trigger();
    QCOMPARE(clipboard()->text(), subTabText);
    QCOMPARE(entries(form), before);
    QVERIFY(!form.note().modified());

    // Copy left the same text there, so without clearing it the next check would pass even if Cut
    // put nothing on the clipboard.
    clipboard()->clear();
    a.cutSubTab->trigger();
    QCOMPARE(clipboard()->text(), subTabText);
    QCOMPARE(noteText(form), QString(ThreeSubTabs).remove(subTabText));
    QVERIFY(form.note().modified());
    QStringList after = before;
    // The row of an entry is also its index in the list of texts; the others keep their order.
    after.removeAt(entry);
    QCOMPARE(entries(form), after);
    verifyListMatchesTheSavedNote(fx, form);
}

void SubTabEditingTest::pasteBeforeTheFirstSubTab_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("list");
    const QString beta = Sep + u"\nBeta section\nb1\n"_s;
    // The pasted text ends with a line break, so none is added. A second "Beta sec" entry appears,
    // since equal titles are allowed.
    QTest::newRow("a SubTab's text: an entry, no extra line break")
        << beta << QString(ThreeSubTabs).insert(6, beta)
        << QStringList{u"[TOP]"_s, u"Beta sec"_s, u"Alpha se"_s, u"Beta sec"_s, u"Gamma se"_s, u"[BOTTOM]"_s};
    // "hello" gets a line break so that the separator after it still starts a line. It has no
    // separator of its own and so only lengthens the intro.
    QTest::newRow("plain text: a line break, the list stays")
        << u"hello"_s << QString(ThreeSubTabs).insert(6, u"hello\n"_s)
        << QStringList{u"[TOP]"_s, u"Alpha se"_s, u"Beta sec"_s, u"Gamma se"_s, u"[BOTTOM]"_s};
}

void SubTabEditingTest::pasteBeforeTheFirstSubTab()
{
    QFETCH(QString, clip);
    QFETCH(QString, expected);
    QFETCH(QStringList, list);
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(ThreeSubTabs));
    MainWindow &form = fx.start();
    clipboard()->setText(clip);
    clickEntry(form, 1);
    QVERIFY(form.actions().pasteBeforeSubTab->isEnabled());
    form.actions().pasteBeforeSubTab->trigger();
    QCOMPARE(noteText(form), expected);
    QCOMPARE(entries(form), list);
    QVERIFY(form.note().modified());
    // The note is saved before the undo below, so the undo history has to survive a save.
    verifyListMatchesTheSavedNote(fx, form);
    // One Undo takes the whole paste back.
    form.actions().undo->trigger();
    QCOMPARE(noteText(form), ThreeSubTabs);
}

void SubTabEditingTest::pasteAsSubTabAtTheEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");
    // The note's last line is closed before the separator is written, and the pasted text is
    // followed by two line breaks.
    QTest::newRow("after a last line") << u"notes"_s << u"Groceries\nmilk"_s
                                       << u"notes\n"_s + Sep + u"\nGroceries\nmilk\n\n"_s;
    // Breaks that are already there are used: nothing is added before the separator, and the
    // clipboard text gets one more break in place of two. The result is the same as in the row
    // above.
    QTest::newRow("after a line break") << u"notes\n"_s << u"Groceries\nmilk\n"_s
                                        << u"notes\n"_s + Sep + u"\nGroceries\nmilk\n\n"_s;
    // An empty note has no line to close, so the separator is its very first line.
    QTest::newRow("into an empty note") << QString() << u"Groceries\nmilk"_s << Sep + u"\nGroceries\nmilk\n\n"_s;
}

void SubTabEditingTest::pasteAsSubTabAtTheEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, clip);
    QFETCH(QString, expected);
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(text));
    MainWindow &form = fx.start();
    clipboard()->setText(clip);
    form.actions().pasteAsSubTabAtEnd->trigger();
    QCOMPARE(noteText(form), expected);
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"Grocerie"_s, u"[BOTTOM]"_s}));
    verifyListMatchesTheSavedNote(fx, form);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), crlf(expected));
}

void SubTabEditingTest::pasteAsSubTabAtTheTop_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");
    // In both rows a space and a line break follow the pasted text. Here they come straight after
    // "milk", giving "milk " as the last line.
    QTest::newRow("text without a final line break: the space ends its last line")
        << u"Groceries\nmilk"_s << Sep + u"\nGroceries\nmilk \nintro\n"_s + Sep + u"\nOld"_s;
    QTest::newRow("text with a final line break: the space on a line of its own")
        << u"Groceries\nmilk\n"_s << Sep + u"\nGroceries\nmilk\n \nintro\n"_s + Sep + u"\nOld"_s;
}

void SubTabEditingTest::pasteAsSubTabAtTheTop()
{
    QFETCH(QString, clip);
    QFETCH(QString, expected);
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(u"intro\n"_s + Sep + u"\nOld"_s));
    MainWindow &form = fx.start();
    clipboard()->setText(clip);
    form.actions().pasteAsSubTabAtTop->trigger();
    QCOMPARE(noteText(form), expected);
    // "Old" is shorter than eight characters and is shown whole.
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"Grocerie"_s, u"Old"_s, u"[BOTTOM]"_s}));
    verifyListMatchesTheSavedNote(fx, form);
}

void SubTabEditingTest::listCommandsFollowTheClickedEntry()
{
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(ThreeSubTabs));
    MainWindow &form = fx.start();
    const Actions &a = form.actions();
    // Reads the four states anew at each call, in the order select, cut, copy, paste before.
    const auto enabled = [&] {
        return QList<bool>{a.selectSubTab->isEnabled(), a.cutSubTab->isEnabled(), a.copySubTab->isEnabled(),
                           a.pasteBeforeSubTab->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false})); // nothing clicked yet
    clickEntry(form, 0);
    // [TOP] stands for no SubTab, and there is nothing before it to paste to.
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false}));
    clickEntry(form, 2);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    clickEntry(form, 4);
    // [BOTTOM] has no text to select, cut or copy, but pasting before it is possible and adds at
    // the end.
    QCOMPARE(enabled(), (QList<bool>{false, false, false, true}));
    // A right click chooses the entry under the pointer.
    QListWidget *list = form.ui().ListBoxSubTabs;
    // The signal is emitted directly with a point inside row 1. The last click was on [BOTTOM], so
    // the states can only change if the right click itself chooses a row.
    emit list->customContextMenuRequested(list->visualItemRect(list->item(1)).center());
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    // The context menu may be open now; as a popup it would hold on to the mouse and keyboard
    // input.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    a.copySubTab->trigger();
    // The text is Alpha's, from row 1, which shows that the commands act on the entry under the
    // pointer.
    QCOMPARE(clipboard()->text(), Sep + u"\nAlpha section\na1\n"_s);
}

void SubTabEditingTest::commandOnAnEntryTheTextNoLongerHas()
{
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, crlf(ThreeSubTabs));
    MainWindow &form = fx.start();
    // The user removes the last separator line; the list still offers its SubTab.
    const QString edited = QString(ThreeSubTabs).remove(u"b1\n"_s + Sep + u"\n"_s);
    form.ui().memo1->setPlainText(edited);
    // Still five rows: changing the text in this way does not rebuild the list, so row 3 is an
    // entry without a separator in the text.
    QCOMPARE(form.ui().ListBoxSubTabs->count(), 5);
    clickEntry(form, 3);
    form.actions().cutSubTab->trigger();
    form.actions().selectSubTab->trigger();
    QCOMPARE(noteText(form), edited);
    // With text on the clipboard there is something to paste, so an unchanged note shows that the
    // missing SubTab stopped the command.
    clipboard()->setText(u"new"_s);
    form.actions().pasteBeforeSubTab->trigger();
    QCOMPARE(noteText(form), edited);
    // A command that does change the text puts the list in step with it.
    clickEntry(form, 2);
    // Beta now runs to the end of the note and includes Gamma's old lines. Pasting it before Alpha
    // makes the list Beta, Alpha, Beta, and the stale Gamma entry goes.
    form.actions().copySubTab->trigger();
    clickEntry(form, 1);
    form.actions().pasteBeforeSubTab->trigger();
    verifyListMatchesTheSavedNote(fx, form);
}

void SubTabEditingTest::tableViewPasteOnBottom()
{
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    // In a table note the part before the first separator gives the column names and each SubTab
    // gives one row, with one cell per line.
    fx.writeFile(u"0-0.txt"_s,
                 crlf(u"Name\nPrice\n"_s + Sep + u"\napple\n1\n"_s + Sep + u"\npear\n2\n"_s + Sep + u"\nplum\n3"_s));
    MainWindow &form = fx.start();
    // A reference to the model's own grid, so the later checks see the changes without fetching it
    // again.
    const table::Grid &grid = form.ui().TableStringGrid1->tableModel()->grid();
    // The heading row counts as row 0, so three SubTabs make four rows and entry n of the list
    // belongs to row n.
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"apple"_s, u"pear"_s, u"plum"_s, u"[BOTTOM]"_s}));
    // The commands that write SubTabs into the text have no table form.
    for (QAction *command : {form.actions().createSubTab, form.actions().tabRowCreateSubTab,
                             form.actions().pasteAsSubTabAtEnd, form.actions().pasteAsSubTabAtTop})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    clickEntry(form, 2);
    form.actions().copySubTab->trigger();
    clickEntry(form, 4);
    form.actions().pasteBeforeSubTab->trigger();
    // The paste adds two rows: the copy of pear in row 4 and an empty row 5. cell() takes the
    // column first and then the row.
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.cell(0, 4), u"pear"_s);
    QCOMPARE(grid.cell(1, 4), u"2"_s);
    QCOMPARE(grid.cell(0, 5), QString());
    // The empty row gets no entry, so the list grows by one although the grid grew by two.
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"apple"_s, u"pear"_s, u"plum"_s, u"pear"_s, u"[BOTTOM]"_s}));
    QVERIFY(form.note().modified());
    verifyListMatchesTheSavedNote(fx, form);

    // Cut on an entry takes its row, and its entry.
    clickEntry(form, 1);
    form.actions().cutSubTab->trigger();
    // With apple's row gone, pear moves up from row 2 to row 1.
    QCOMPARE(grid.cell(0, 1), u"pear"_s);
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"pear"_s, u"plum"_s, u"pear"_s, u"[BOTTOM]"_s}));
    verifyListMatchesTheSavedNote(fx, form);
}

void SubTabEditingTest::severalMegabytesPasteAsOneSubTab()
{
    FormFixture fx;
    fx.writeSettings(FixedEntries);
    fx.writeFile(u"0-0.txt"_s, "start");
    MainWindow &form = fx.start();
    QString big = u"Big title\n"_s;
    const QString line = QString(79, u'x') + u'\n';
    // Lines of 80 characters are added until the text reaches 3 MiB, so it ends with a line break
    // and is at most 79 characters over.
    while (big.size() < 3 * 1024 * 1024)
        big += line;
    clipboard()->setText(big);
    form.actions().pasteAsSubTabAtEnd->trigger();
    // "start" and the break that closes it make 6, then come the separator and its break. The big
    // text already ends with a break, so just one more follows it.
    QCOMPARE(noteText(form).size(), 6 + Sep.size() + 1 + big.size() + 1);
    QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"Big titl"_s, u"[BOTTOM]"_s}));
    // A note of this size is written in the background, which is the case the wait in this helper
    // is there for.
    verifyListMatchesTheSavedNote(fx, form);
}

QUILLMARK_TEST(SubTabEditingTest)
#include "tst_subtabediting.moc"
