// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/inifile.h"
#include "store/positionfile.h"
#include "store/profileindex.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The names every comparison asks for: the position file's own, other cases of them, and names
// that stand in files only by mistake.
const QStringList Sections = {u"Tabs"_s, u"tabs"_s, u"Categories"_s, u"Category"_s, u""_s, u"Other"_s, u"Tab s"_s};
// Some names here come from lines that look like something else: the \v;x key appears if a
// vertical tab does not count as a blank before a comment, and [Tabs would be a key only if a
// header were misread as an entry. Category stands in two cases so that the case rule is asked
// from both sides.
const QStringList Keys = {u"0-0"_s,      u"0-1"_s, u"0-2"_s, u"1"_s,   u"3"_s,    u"Category"_s,
                          u"CATEGORY"_s, u"x"_s,   u"K"_s,   u"a b"_s, u"\v;x"_s, u"[Tabs"_s};

// Every name of the lists above reads the same through the index as through the INI module.
// Returns the first difference, or nothing.
QString firstDifference(const QByteArray &bytes, const ini::ProfileIndex &index)
{
    // The path is only a constructor argument: the content comes from loadBytes, and neither load
    // nor save is called on this object.
    ini::IniFile engine(u"unused.ini"_s);
    // A refusal is returned as a difference, so it fails the test instead of letting an empty
    // engine be compared.
    if (!engine.loadBytes(bytes))
        return u"the INI module refused the bytes"_s;
    // Seven sections times twelve keys give 84 pairs. A run without differences asks the index
    // twice for each, 168 lookups, which matters to the lookup limit set by
    // firstDifferenceEitherWay.
    for (const QString &section : Sections) {
        for (const QString &key : Keys) {
            const bool present = engine.contains(section, key);
            // The default -77 stands in none of the test files, so it marks a fallback. A default
            // of 0 could be mistaken for a stored 0.
            const int value = engine.intValue(section, key, -77);
            // Presence is compared as well as the number, because equal numbers alone do not show
            // whether both readers found the key or one of them fell back.
            if (index.contains(section, key) != present || index.intValue(section, key, -77) != value)
                return u"[%1] %2: the INI module reads %3 (%4), the index %5 (%6)"_s.arg(
                    section, key, QString::number(value), present ? u"present"_s : u"absent"_s,
                    QString::number(index.intValue(section, key, -77)),
                    index.contains(section, key) ? u"present"_s : u"absent"_s);
        }
    }
    // The empty string means no difference; callers test it with isEmpty().
    return {};
}

// Both ways of reading: lookups in the file's bytes only, and the full index at once.
QString firstDifferenceEitherWay(const QByteArray &bytes)
{
    // The largest int keeps the 168 lookups below the limit, and 0 leaves no lookup before the
    // table. Each pass starts with a fresh index, so the second cannot answer from what the first
    // one built.
    for (const int lookups : {std::numeric_limits<int>::max(), 0}) {
        ini::ProfileIndex index;
        index.setLookupsBeforeIndex(lookups);
        if (!index.parse(bytes))
            return u"the index refused the bytes"_s;
        const QString difference = firstDifference(bytes, index);
        // The prefix tells which way of reading went wrong: a non-zero limit is the pass over the
        // bytes, 0 the pass over the table.
        if (!difference.isEmpty())
            return (lookups ? u"bytes: "_s : u"index: "_s) + difference;
    }
    return {};
}

} // namespace

// The position file's fast reader against the INI module it stands in for.
class ProfileIndexTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first and then runs the slot of the same name once for each
    // row, so the two names must stay in step.
    void readsWhatTheIniModuleReads_data();
    void readsWhatTheIniModuleReads();
    void randomFilesReadTheSame();
    void positionFileReadsRefusedFilesThroughTheIniModule_data();
    void positionFileReadsRefusedFilesThroughTheIniModule();
    void valuesWrittenBackAreTheSame_data();
    void valuesWrittenBackAreTheSame();
    void manyReadsOfALargeFile();
};

// The rows hold no expected values. They only say whether the index accepts the bytes; what an
// accepted file means is decided by the INI module at run time, so a new row needs no more than
// the bytes and the flag.
void ProfileIndexTest::readsWhatTheIniModuleReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("indexed"); // false: the index leaves the file to the INI module

    QTest::newRow("as the program writes it")
        << QByteArray("[Tabs]\r\n0-0=5\r\n0-1=0x1F\r\n[Categories]\r\n1=2\r\n[Category]\r\nCategory=1\r\n") << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n\t\r\n") << true;
    QTest::newRow("LF lines") << QByteArray("[Tabs]\n0-0=5\n0-1=6\n") << true;
    QTest::newRow("lone CR lines") << QByteArray("[Tabs]\r0-0=5\r0-1=6\r") << true;
    // LF CR counts as two breaks and leaves a blank line, while CR LF is one. Swallowing both
    // characters of LF CR as a pair would give the same entries here, so the row mainly guards
    // against losing the line after it.
    QTest::newRow("mixed breaks, LF CR is two") << QByteArray("[Tabs]\n\r0-0=5\r\n\n0-1=6\r") << true;
    QTest::newRow("no final line break") << QByteArray("[Tabs]\r\n0-0=5\r\n0-1=6") << true;
    QTest::newRow("comments") << QByteArray("; head\r\n[Tabs]\r\n# note\r\n0-0=5\r\n  ;0-1=9\r\n0-1=6\r\n; tail\r\n")
                              << true;
    QTest::newRow("comment as the only content") << QByteArray(";[Tabs]\r\n;0-0=5\r\n") << true;
    QTest::newRow("a value's ; is no comment") << QByteArray("[Tabs]\r\n0-0=5;7\r\nx=;3\r\n") << true;
    QTest::newRow("spaces and tabs") << QByteArray("  [ Tabs ]  \r\n \t0-0 \t= \t 5 \t\r\n0-1=  6  \r\n") << true;
    QTest::newRow("space inside a name") << QByteArray("[Tab s]\r\na b=4\r\n") << true;
    QTest::newRow("text after a section's ]") << QByteArray("[Tabs] trailing\r\n0-0=5\r\n") << true;
    // The header's name may begin after the line break and runs to the ], so a reader that works
    // strictly line by line would miss this section.
    QTest::newRow("section name over lines") << QByteArray("[\r\n  Tabs]\r\n0-0=5\r\n") << true;
    QTest::newRow("empty section name") << QByteArray("[]\r\nx=1\r\n[Tabs]\r\n0-0=2\r\n") << true;
    QTest::newRow("entries before any section") << QByteArray("x=1\r\nK=2\r\n[Tabs]\r\n0-0=2\r\n") << true;
    // K and k are the same key, so the repeat counts as a duplicate although the bytes differ.
    QTest::newRow("duplicate keys: the first counts")
        << QByteArray("[Tabs]\r\n0-0=5\r\n0-0=6\r\nK=1\r\nk=2\r\n") << true;
    // The three sections are one, and the first entry wins across them: 0-0 is 5 and not 7, 0-1 is
    // 8 from the second section and 0-2 is 9 from the third. A lookup may not stop at the end of
    // the first [Tabs].
    QTest::newRow("duplicate sections merge")
        << QByteArray("[Tabs]\r\n0-0=5\r\n[Other]\r\nx=1\r\n[tabs]\r\n0-0=7\r\n0-1=8\r\n[TABS]\r\n0-2=9\r\n") << true;
    // The key's bytes stand in other keys, in values and in comments before its own line.
    QTest::newRow("a key's bytes inside other lines")
        << QByteArray(
               "[Tabs]\r\n10-0=1\r\n0-00=2\r\nx=0-0=3\r\n;0-0=4\r\n0-0 x=5\r\n\f0-0=6\r\n \t0-0 \t=7\r\n0-0=8\r\n")
        << true;
    // The lone [ takes the next line into its name, so 0-0=5 belongs to a section called [Tabs and
    // not to Tabs. Taking that line for a header of its own would give 5 where 6 is right.
    QTest::newRow("a header's name on the next line, starting with [")
        << QByteArray("[\r\n[Tabs]\r\n0-0=5\r\n[Tabs]\r\n0-0=6\r\n") << true;
    QTest::newRow("names without regard to case")
        << QByteArray("[CATEGORY]\r\ncategory=4\r\n[categories]\r\n1=3\r\n") << true;
    // Covers text without a number, digits followed by letters, an empty value, signs, signed hex
    // and values beyond the range of int. Whatever the INI module returns for them is the right
    // answer.
    QTest::newRow("bad numbers")
        << QByteArray("[Tabs]\r\n0-0=abc\r\n0-1=12abc\r\n0-2=\r\n1=-5\r\n3=+0x10\r\nx=0xFFFFFFFF\r\nK=99999999999\r\n")
        << true;
    QTest::newRow("quoted values") << QByteArray("[Tabs]\r\n0-0=\"7\"\r\n0-1='8'\r\n0-2=\"9\r\n1=\" 4 \"\r\n") << true;
    QTest::newRow("lines without = or without a name") << QByteArray("[Tabs]\r\n0-0\r\n=5\r\n 0-1=6\r\n=\r\n") << true;
    QTest::newRow("vertical tab and form feed") << QByteArray("[Tabs]\r\n\v0-0=5\r\n\f;x=1\r\n0-1=\v6\r\n") << true;
    // The INI module drops trailing lines that are blank or comments by Qt's rules, which count
    // a vertical tab as a blank: such a line at the end is never read, in the middle it is.
    QTest::newRow("trailing line of blanks by Qt's rules") << QByteArray("[Tabs]\r\n0-0=5\r\n\v;x=1\r\n\f\r\n") << true;
    QTest::newRow("section after trailing comments") << QByteArray("[Tabs]\r\n0-0=5\r\n;c\r\n[Other]\r\n") << true;
    QTest::newRow("a very long value") << QByteArray("[Tabs]\r\n0-0=" + QByteArray(3000, '7') + "\r\n") << true;
    // The length 24 must be passed because the array would otherwise end at the NUL. It counts 8
    // bytes for the header line, 9 for 0-0=5, the NUL, 9 and the break, and 7 for the last line;
    // change it with the text.
    QTest::newRow("a NUL byte") << QByteArray("[Tabs]\r\n0-0=5\0"
                                              "9\r\n0-1=6\r\n",
                                              24)
                                << false;
    // Unlike the lone [ above, this header has its name on its own line and no ], and the index
    // refuses the whole file for it.
    QTest::newRow("section line without ]") << QByteArray("[Tabs\r\n0-0=5\r\n[Tabs]\r\n0-1=6\r\n") << false;
    QTest::newRow("UTF-8") << QByteArray("[Tabs]\r\n0-0=5\r\n[Übrig]\r\nx=1\r\n") << false;
    // The literal is split because a hex escape takes in all hex digits that follow, and the b of
    // brig is one.
    QTest::newRow("Windows-1252") << QByteArray("[Tabs]\r\n0-0=5\r\n[\xdc"
                                                "brig]\r\nx=1\r\n")
                                  << false;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[Tabs]\r\n0-0=5\r\n") << false;
}

void ProfileIndexTest::readsWhatTheIniModuleReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, indexed);
    ini::ProfileIndex index;
    // This parse only checks the verdict. The comparison below parses the bytes again, once for
    // each way of reading.
    QCOMPARE(index.parse(bytes), indexed);
    if (indexed) {
        const QString difference = firstDifferenceEitherWay(bytes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else {
        // A refused file must leave no entries, even if the offending byte comes after good lines.
        QCOMPARE(index.size(), 0);
    }
}

void ProfileIndexTest::randomFilesReadTheSame()
{
    // Files put together from the pieces that matter to the rules, in every order.
    const QList<QByteArray> lines = {"[Tabs]",   "[ tabs ]",   "[Categories]", "[Category]", "[Other]",  "[]",
                                     "[",        "  [Tabs] x", "0-0=5",        " 0-1 = 7 ",  "0-2=0x1f", "1=\"3\"",
                                     "3='4'",    "Category=2", "CATEGORY = 9", "x=abc",      "K=12k",    "=5",
                                     "noequals", ";c",         "  # c",        "",           "  ",       "\t",
                                     "\v",       "\v;x=1",     "\f0-0=8",      "a b = 6",    "0-0=",     "0-1=-3",
                                     "[Tab s]",  "]",          "k=v=w",        "10-0=4",     "0-00=3",   "x=0-1=2",
                                     "0-0 0=1"};
    const QList<QByteArray> breaks = {"\r\n", "\n", "\r"};
    // The fixed seed yields the same files on each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    int indexed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Between 0 and 11 lines; with 0 the file is empty.
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i) {
            bytes += lines.at(random.bounded(int(lines.size())));
            // Lines in the middle need a break, or two pieces would run together. The last one
            // gets it half the time, so files without a final break are covered too.
            if (i + 1 < count || random.bounded(2))
                bytes += breaks.at(random.bounded(int(breaks.size())));
        }
        ini::ProfileIndex index;
        // Refused files are not compared, since the index makes no statement about them.
        if (!index.parse(bytes))
            continue;
        ++indexed;
        const QString difference = firstDifferenceEitherWay(bytes);
        // Percent encoding makes line breaks, tabs and vertical tabs visible in the message, so
        // the file can be rebuilt from it.
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QString::fromLatin1(bytes.toPercentEncoding()) + u": "_s + difference));
    }
    // Guards the test itself: if parse began to refuse nearly everything, the loop would skip its
    // way to a pass. More than 1000 of the 3000 files must have been compared.
    QVERIFY2(indexed > 1000, "most random files are of the plain form");
}

void ProfileIndexTest::positionFileReadsRefusedFilesThroughTheIniModule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cursor00");
    QTest::addColumn<int>("cursor01");
    // A NUL is a character of its value, where the number ends.
    QTest::newRow("NUL byte in a number") << QByteArray("[Tabs]\r\n0-0=5\0"
                                                        "9\r\n0-1=6\r\n",
                                                        24)
                                          << 5 << 6;
    // The 0 stands for not found: 0-0 belongs to the unclosed header, not to Tabs.
    QTest::newRow("section line without ]") << QByteArray("[Tabs\r\n0-0=5\r\n[Tabs]\r\n0-1=6\r\n") << 0 << 6;
    // 0-1 is in the other section, so Tabs has none and the cursor is 0.
    QTest::newRow("UTF-8 elsewhere") << QByteArray("[Tabs]\r\n0-0=5\r\n[Übrig]\r\n0-1=1\r\n") << 5 << 0;
    // The mark must not hide the first header; if it did, both values would read 0.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[Tabs]\r\n0-0=5\r\n0-1=2") << 5 << 2;
}

void ProfileIndexTest::positionFileReadsRefusedFilesThroughTheIniModule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cursor00);
    QFETCH(int, cursor01);
    QTemporaryDir dir;
    // PositionFile is given only the folder, so the file must have the name it looks for.
    writeFile(dir.filePath(u"CursPos.ini"_s), bytes);
    ini::IniFile engine(dir.filePath(u"CursPos.ini"_s));
    QVERIFY(engine.load());
    // The expected numbers are checked against the INI module first. A failure here means the row
    // is wrong or the module changed, not the position file.
    QCOMPARE(engine.intValue(u"Tabs"_s, u"0-0"_s), cursor00);
    QCOMPARE(engine.intValue(u"Tabs"_s, u"0-1"_s), cursor01);
    store::PositionFile positions(dir.path(), true);
    positions.load();
    QCOMPARE(positions.cursor(0, 0), cursor00);
    QCOMPARE(positions.cursor(0, 1), cursor01);
}

void ProfileIndexTest::valuesWrittenBackAreTheSame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("as the program writes it")
        << QByteArray("[Tabs]\r\n0-0=5\r\n0-1=6\r\n[Categories]\r\n0=1\r\n[Category]\r\nCategory=0\r\n");
    // A null array, not merely an empty one, tells the test to create no file.
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("comments, blanks, LF, no final break")
        << QByteArray("; mine\n\n[Tabs]\n  0-0 = 5 \n# kept\n0-1=6\n\n\n[Other]\nx=\"q\"\n; end");
    // 0-1 stands only in the second section of that name, so the new value has to go to the same
    // place the INI module chooses.
    QTest::newRow("duplicates") << QByteArray("[Tabs]\r\n0-0=5\r\n0-0=8\r\n[tabs]\r\n0-1=6\r\n");
    QTest::newRow("refused: NUL") << QByteArray("[Tabs]\r\n0-0=5\0"
                                                "9\r\n0-1=6\r\n",
                                                24);
    QTest::newRow("refused: UTF-8") << QByteArray("[Tabs]\r\n0-0=5\r\n[Übrig]\r\nx=1\r\n");
}

void ProfileIndexTest::valuesWrittenBackAreTheSame()
{
    // The position file changes a few values and saves; the INI module doing the same on the same
    // bytes writes the same file.
    QFETCH(QByteArray, bytes);
    QTemporaryDir ours;
    QTemporaryDir theirs;
    const QString ourPath = ours.filePath(u"CursPos.ini"_s);
    const QString theirPath = theirs.filePath(u"CursPos.ini"_s);
    // isNull and not isEmpty, so that a row with an empty but existing file would still be
    // written.
    if (!bytes.isNull()) {
        writeFile(ourPath, bytes);
        writeFile(theirPath, bytes);
    }
    store::PositionFile positions(ours.path(), true);
    positions.load();
    // The read comes before the changes, so that saving is also tested after a lookup; the INI
    // module confirms the value below.
    const int before = positions.cursor(0, 0);
    positions.setCursor(0, 1, 41);
    positions.setLastTab(2, 3);
    positions.setLastCategory(2);
    QString error;
    QVERIFY2(positions.save(&error), qPrintable(error));

    ini::IniFile engine(theirPath);
    QVERIFY(engine.load());
    QCOMPARE(engine.intValue(u"Tabs"_s, u"0-0"_s), before);
    // These three calls mirror the setters above: a cursor is category-tab in [Tabs], a last tab
    // is the category's number in [Categories], and the last category has a key of its own. The
    // order is the same too, because new entries are added as they come.
    engine.setInt(u"Tabs"_s, u"0-1"_s, 41);
    engine.setInt(u"Categories"_s, u"2"_s, 3);
    engine.setInt(u"Category"_s, u"Category"_s, 2);
    QVERIFY(engine.save(&error));
    // Compares the bytes, so comments, spacing, break style and the order of entries must match,
    // not just the values.
    QCOMPARE(readFile(ourPath), readFile(theirPath));

    // A value set to what the file holds writes nothing at all.
    store::PositionFile again(ours.path(), true);
    // The file now holds 41 from the save above, so setting 41 again must not mark it as changed.
    again.load();
    again.setCursor(0, 1, 41);
    QVERIFY(!again.hasUnsavedChanges());
}

void ProfileIndexTest::manyReadsOfALargeFile()
{
    // Past the first reads the index answers from its table: every value still reads right.
    QByteArray bytes = "[Tabs]\r\n";
    // 2000 entries, each with a value of its own because t stays below 1000: 12-7 holds 12007. A
    // lookup that lands on the wrong entry therefore shows.
    for (int c = 0; c < 50; ++c)
        for (int t = 0; t < 40; ++t)
            bytes +=
                QByteArray::number(c) + '-' + QByteArray::number(t) + '=' + QByteArray::number(c * 1000 + t) + "\r\n";
    // The late duplicate must lose: 0-0 has to stay 0, not 99, also when the answer comes from the
    // table.
    bytes += "[Tabs]\r\n0-0=99\r\n[Categories]\r\n7=3\r\n";
    ini::ProfileIndex index;
    QVERIFY(index.parse(bytes));
    // One round makes 302 reads, six tabs for each of 50 categories and two more. No limit is set
    // here, so the index changes over by its own default, and the second round repeats the same
    // questions afterwards.
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < 50; ++c)
            for (int t = 0; t < 40; t += 7)
                QCOMPARE(index.intValue(u"tabs"_s, QString(QString::number(c) + u'-' + QString::number(t)), -1),
                         c * 1000 + t);
        QCOMPARE(index.intValue(u"Categories"_s, u"7"_s, -1), 3);
        // Categories end at 49, so this key is missing and the default must come back.
        QCOMPARE(index.intValue(u"Tabs"_s, u"50-0"_s, -1), -1);
    }
    const QString difference = firstDifference(bytes, index);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QUILLMARK_TEST(ProfileIndexTest)

#include "tst_profileindex.moc"
