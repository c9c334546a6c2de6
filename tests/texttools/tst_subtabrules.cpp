// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "texttools/subtabrules.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks how separator lines divide a text into SubTabs and how the list of their entries is made
// and kept up to date. A separator line opens a SubTab whose title is the line after it, and the
// title is shortened to a list entry by one of three modes. The lists compared here begin with a
// top entry and end with a bottom entry, with one entry per SubTab between them. The last test
// covers edits: entries of untouched SubTabs are carried over, and the list is built anew when it
// cannot be matched to the text.
class SubTabRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void separatorLine_data();
    void separatorLine();
    void entry_data();
    void entry();
    void unknownModeListsNothing_data();
    void unknownModeListsNothing();
    void titleMark_data();
    void titleMark();
    void findInText_data();
    void findInText();
    void separatorStarts_data();
    void separatorStarts();
    void entriesAfterEdit_data();
    void entriesAfterEdit();
};

// A line is a separator when its first run of ten underscores begins at the first or second
// character. What follows the run does not matter.
void SubTabRulesTest::separatorLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("separator");

    const QString ten(10, u'_');
    QTest::newRow("ten underscores") << ten << true;
    QTest::newRow("thirteen underscores") << QString(13, u'_') << true;
    QTest::newRow("nine underscores") << QString(9, u'_') << false;
    QTest::newRow("one space before, text after") << u" __________ old notes"_s << true;
    QTest::newRow("other character before") << u"#__________"_s << true;
    QTest::newRow("tab before") << u"\t__________"_s << true;
    // The run begins at index 2 here, one too far; the single blank, hash and tab above leave it
    // at index 1.
    QTest::newRow("two spaces before") << u"  __________"_s << false;
    QTest::newRow("two letters before") << u"ab__________"_s << false;
    QTest::newRow("text after") << u"__________Notes"_s << true;
    // Nine underscores, a break, then ten: the first run of ten begins far into the line.
    QTest::newRow("nine then ten later") << u"_________ __________"_s << false;
    QTest::newRow("nine at second character") << u"x_________"_s << false;
    QTest::newRow("dashes") << QString(10, u'-') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("single underscore") << u"_"_s << false;
}

void SubTabRulesTest::separatorLine()
{
    QFETCH(QString, line);
    QFETCH(bool, separator);
    QCOMPARE(subtabs::isSeparatorLine(line), separator);
}

// Mode 1 cuts the title to the given size, mode 2 takes it up to and including the first space,
// and mode 3 takes it whole. The size has no effect in modes 2 and 3.
void SubTabRulesTest::entry_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fixed size") << u"Shopping list"_s << 1 << 8 << u"Shopping"_s;
    QTest::newRow("first word keeps its space") << u"Shopping list"_s << 2 << 8 << u"Shopping "_s;
    QTest::newRow("whole line") << u"Shopping list"_s << 3 << 8 << u"Shopping list"_s;
    QTest::newRow("fixed size, shorter title") << u"Milk"_s << 1 << 8 << u"Milk"_s;
    QTest::newRow("fixed size, exact length") << u"Shopping"_s << 1 << 8 << u"Shopping"_s;
    // "A title of " has 11 characters, so nine more reach the size of 20 and the cut falls inside
    // a word.
    QTest::newRow("fixed size, largest") << u"A title of twenty-five ch"_s << 1 << 20 << u"A title of twenty-fi"_s;
    QTest::newRow("first word, no space") << u"Milk"_s << 2 << 8 << u"Milk"_s;
    QTest::newRow("first word, longer than size") << u"Extraordinary things"_s << 2 << 8 << u"Extraordinary "_s;
    // The first space is the very first character, so the entry is that space alone.
    QTest::newRow("first word, leading space") << u" indented"_s << 2 << 8 << u" "_s;
    QTest::newRow("first word, a tab is no space") << u"a\tb c"_s << 2 << 8 << u"a\tb "_s;
    QTest::newRow("whole line, longer than size")
        << u"A rather long title line"_s << 3 << 2 << u"A rather long title line"_s;
    QTest::newRow("empty title, fixed size") << QString() << 1 << 8 << QString();
    QTest::newRow("empty title, first word") << QString() << 2 << 8 << QString();
    QTest::newRow("underscores as title") << QString(10, u'_') << 1 << 8 << QString(8, u'_');
}

void SubTabRulesTest::entry()
{
    QFETCH(QString, title);
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(QString, expected);

    // The old content must be replaced, also in the rows that expect an empty entry.
    QString entry = u"stale"_s;
    QVERIFY(subtabs::entryForTitle(title, mode, size, &entry));
    QCOMPARE(entry, expected);
}

void SubTabRulesTest::unknownModeListsNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("7") << 7;
    QTest::newRow("-1") << -1;
}

void SubTabRulesTest::unknownModeListsNothing()
{
    QFETCH(int, mode);
    // When the mode is unknown the function returns false and must leave the caller's string as it
    // was.
    QString entry = u"untouched"_s;
    QVERIFY(!subtabs::entryForTitle(u"Shopping list"_s, mode, 8, &entry));
    QCOMPARE(entry, u"untouched"_s);
}

// The length is the smaller of title length and size: 13 against 8 gives 8, and 5 against 8 gives
// 5.
void SubTabRulesTest::titleMark_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("length");

    QTest::newRow("long title is cut") << u"Shopping list"_s << 8 << 8;
    QTest::newRow("short title whole") << u"Milk!"_s << 8 << 5;
    QTest::newRow("empty title") << QString() << 8 << 0;
}

void SubTabRulesTest::titleMark()
{
    QFETCH(QString, title);
    QFETCH(int, size);
    QFETCH(int, length);
    QCOMPARE(subtabs::titleMarkLength(title, size), length);
}

void SubTabRulesTest::findInText_data()
{
    QTest::addColumn<QString>("text"); // "|" stands for the line break
    QTest::addColumn<QList<int>>("separatorLines");
    QTest::addColumn<QStringList>("entries"); // whole title lines
    const QString sep = u"__________"_s;
    QTest::newRow("empty") << QString() << QList<int>{} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    QTest::newRow("two SubTabs") << (u"intro|"_s + sep + u"|First one|text|"_s + sep + u"|Second") << QList<int>{1, 4}
                                 << QStringList{u"[TOP]"_s, u"First one"_s, u"Second"_s, u"[BOTTOM]"_s};
    QTest::newRow("separator on the last line opens none")
        << (u"a|"_s + sep) << QList<int>{} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    // split() in the test yields an empty last piece here, but find() must not take it for a title
    // line.
    QTest::newRow("a break at the very end adds no line")
        << (u"a|"_s + sep + u"|"_s) << QList<int>{} << QStringList{u"[TOP]"_s, u"[BOTTOM]"_s};
    // Here the empty line is followed by another one, so it is a real line and gives an empty
    // entry.
    QTest::newRow("an empty title line counts")
        << (sep + u"||x"_s) << QList<int>{0} << QStringList{u"[TOP]"_s, QString(), u"[BOTTOM]"_s};
    // The second separator is the title of the first and opens a SubTab of its own as well.
    QTest::newRow("separators in a row") << (sep + u"|"_s + sep + u"|T"_s) << QList<int>{0, 1}
                                         << QStringList{u"[TOP]"_s, sep, u"T"_s, u"[BOTTOM]"_s};
}

void SubTabRulesTest::findInText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, separatorLines);
    QFETCH(QStringList, entries);
    // The lines are split off before the bars are replaced. One character replaces another, so
    // positions in the text do not shift.
    const QStringList lines = text.split(u'|');
    text.replace(u'|', QChar::ParagraphSeparator);
    const QList<subtabs::SubTab> found = subtabs::find(text, QChar::ParagraphSeparator);
    QList<int> separators;
    for (const subtabs::SubTab &subTab : found) {
        separators << subTab.separatorLine;
        // The position and length that find() reports must cut out exactly the line after the
        // separator. That line exists, since a separator on the last line opens no SubTab.
        QCOMPARE(QStringView(text).sliced(subTab.titleStart, subTab.titleLength), lines.at(subTab.separatorLine + 1));
    }
    QCOMPARE(separators, separatorLines);
    QCOMPARE(subtabs::entries(text, found, int(subtabs::EntryMode::WholeLine), 8), entries);
}

QUILLMARK_TEST(SubTabRulesTest)


void SubTabRulesTest::separatorStarts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::newRow("none") << u"a\nb"_s << QList<qsizetype>{};
    QTest::newRow("at the start") << u"__________\nT"_s << QList<qsizetype>{0};
    // The start is that of the line, index 3, and not that of the underscores behind the space.
    QTest::newRow("after a line, with a space first") << u"ab\n __________\nT\n"_s << QList<qsizetype>{3};
    // Ten underscores and a line break put the second line at index 11.
    QTest::newRow("two in a row") << u"__________\n__________\nT"_s << QList<qsizetype>{0, 11};
    QTest::newRow("the last line opens none") << u"x\n__________\nT\n__________"_s << QList<qsizetype>{2};
}

void SubTabRulesTest::separatorStarts()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(subtabs::separatorStarts(text, u'\n'), starts);
}

// The edits run with whole-line mode and size 8. A carried-over entry therefore reads "First ", an
// entry for a new SubTab is cut to eight characters, and a list built anew shows "First title".
// The expected text thus tells which of the three ways was taken.
void SubTabRulesTest::entriesAfterEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("entries"); // the list before the edit
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QStringList>("expected");

    const QString sep = u"__________"_s;
    const QString t = subtabs::TopEntry;
    const QString b = subtabs::BottomEntry;
    // Two SubTabs whose list entries differ from their titles, as entries of another rule do.
    const QString two = u"intro\n"_s + sep + u"\nFirst title\none\n"_s + sep + u"\nSecond title\ntwo"_s;
    const QStringList twoEntries{t, u"First "_s, u"Second "_s, b};
    // "intro" and its break put this at 6, and the second separator follows at 33. The casts are
    // needed because the table columns are int.
    const int first = int(two.indexOf(sep));              // where the first separator line begins
    const int second = int(two.indexOf(sep, first + 1)); // and the second

    // Inserting at index 2 splits "intro", so "tro" becomes the title line below the new
    // separator.
    QTest::newRow("a new SubTab in a line takes the first n characters of its title")
        << two << twoEntries << 2 << 0 << u"\n_____________\n"_s
        << QStringList{t, u"tro"_s, u"First "_s, u"Second "_s, b};
    QTest::newRow("a pasted SubTab before the first")
        << two << twoEntries << first << 0 << sep + u"\nGroceries list\nmilk\n"_s
        << QStringList{t, u"Grocerie"_s, u"First "_s, u"Second "_s, b};
    QTest::newRow("plain text before a SubTab leaves the list") << two << twoEntries << first << 0 << u"hello\n"_s
                                                                << twoEntries;
    // 27 characters go, from index 6 up to 33, which takes the first separator together with its
    // title and text.
    QTest::newRow("cutting the first SubTab's text drops its entry")
        << two << twoEntries << first << second - first << QString() << QStringList{t, u"Second "_s, b};
    QTest::newRow("cutting the last SubTab's text") << two << twoEntries << second << int(two.size()) - second
                                                    << QString() << QStringList{t, u"First "_s, b};
    QTest::newRow("pasted text holding a SubTab further down")
        << two << twoEntries << int(two.size()) << 0 << u"\nmore\n"_s + sep + u"\nLast one\n"_s
        << QStringList{t, u"First "_s, u"Second "_s, u"Last one"_s, b};
    // The cut leaves five underscores on each side. The old separator is gone, and the second half
    // becomes the title of the inserted one, so the stored entries no longer fit and the second
    // title appears in full.
    QTest::newRow("splitting a separator line builds the list anew")
        << two << twoEntries << first + 5 << 0 << u"\n_____________\n"_s
        << QStringList{t, u"_____"_s, u"Second title"_s, b};
    // One entry between top and bottom cannot belong to two separators, so the old list is not
    // used.
    QTest::newRow("a list out of step with the text is built anew")
        << two << QStringList{t, u"stale"_s, b} << 0 << 0 << u"x"_s
        << QStringList{t, u"First title"_s, u"Second title"_s, b};
    // Index 13 is the T. Without it the text ends in a line break, which adds no line, so the
    // separator is the last line.
    QTest::newRow("a separator that becomes the last line opens no SubTab")
        << u"a\n"_s + sep + u"\nT"_s << QStringList{t, u"T"_s, b} << 13 << 1 << QString() << QStringList{t, b};
}

void SubTabRulesTest::entriesAfterEdit()
{
    QFETCH(QString, before);
    QFETCH(QStringList, entries);
    QFETCH(int, start);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QStringList, expected);
    const QString after = before.left(start) + inserted + before.mid(start + removed);
    // The starts and the entries describe the text before the edit, while the function is given
    // the text after it. The edit's start and its two lengths connect them, so they must describe
    // exactly the change made above.
    const QList<qsizetype> starts = subtabs::separatorStarts(before, u'\n');
    const subtabs::TextEdit edit{start, removed, inserted.size()};
    QCOMPARE(subtabs::entriesAfterEdit(starts, entries, after, u'\n', edit, int(subtabs::EntryMode::WholeLine), 8),
             expected);
}
#include "tst_subtabrules.moc"
