// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/inifile.h"

#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The file name is fixed, so two calls with the same folder give the same path. A test that writes
// a second fixture must have loaded the first one already, as integers() does.
QString writeFixture(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"profile.ini"_s);
    writeFile(path, bytes);
    return path;
}

// Latin-1 gives each byte one character, so lines in any encoding can be split and compared. Only
// CR LF separates lines here; a lone LF or CR would stay inside an entry and make an exact
// comparison fail. Empty lines are dropped, so tests built on this say nothing about blank lines.
QStringList fileLines(const QString &path)
{
    return QString::fromLatin1(readFile(path)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

} // namespace

// Checks ini::IniFile through real files: a test writes bytes, loads them, and compares lookups,
// or sets values, saves, and reads the result with a second IniFile, so that the answer comes from
// the disk and not from the memory of the first object. Every test makes its own temporary folder,
// which is removed at the end of the call, so neither tests nor data rows share state and their
// order does not matter.
class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same
    // name once for each row. The two names must match, and the names and types in QFETCH must
    // match the columns added there.
    void readRules_data();
    void readRules();
    void integers_data();
    void integers();
    void missingAndUnreadableFiles();
    void saveKeepsTheRestOfTheFile();
    void savesCrLf();
    void repeatedWritesStayOneKey_data();
    void repeatedWritesStayOneKey();
    void valuesReadBackAsSet_data();
    void valuesReadBackAsSet();
    void keyNamesSurviveASave_data();
    void keyNamesSurviveASave();
    void encodings_data();
    void encodings();
    void nulBytesEndNothingButThemselves_data();
    void nulBytesEndNothingButThemselves();
};

void IniFileTest::readRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The same text as the default that readRules() passes to value(). A row expecting it says
    // that the key must not be found, so no fixture may store this text as a real value.
    const QString missing = u"<default>"_s;
    QTest::newRow("section in other case") << "[Tabs]\r\n2-5=57\r\n"_ba << u"TABS"_s << u"2-5"_s << u"57"_s;
    QTest::newRow("key in other case") << "[A]\r\nMyKey=v\r\n"_ba << u"a"_s << u"mykey"_s << u"v"_s;
    QTest::newRow("blanks around value") << "[A]\r\nk =  \t spaced out \t \r\n"_ba << u"A"_s << u"k"_s
                                         << u"spaced out"_s;
    QTest::newRow("double quotes keep blanks") << "[A]\r\nk=\" inside \"\r\n"_ba << u"A"_s << u"k"_s << u" inside "_s;
    QTest::newRow("single quotes") << "[A]\r\nk='x'\r\n"_ba << u"A"_s << u"k"_s << u"x"_s;
    QTest::newRow("only one pair removed") << "[A]\r\nk=\"\"x\"\"\r\n"_ba << u"A"_s << u"k"_s << u"\"x\""_s;
    QTest::newRow("unmatched quotes stay") << "[A]\r\nk=\"x'\r\n"_ba << u"A"_s << u"k"_s << u"\"x'"_s;
    QTest::newRow("a lone quote stays") << "[A]\r\nk=\"\r\n"_ba << u"A"_s << u"k"_s << u"\""_s;
    QTest::newRow("inner quotes stay") << "[A]\r\nk=a \"b\" c\r\n"_ba << u"A"_s << u"k"_s << u"a \"b\" c"_s;
    QTest::newRow("equals signs in value") << "[A]\r\nk=a=b=c\r\n"_ba << u"A"_s << u"k"_s << u"a=b=c"_s;
    QTest::newRow("semicolon and hash in value")
        << "[A]\r\nk=x ;no comment # nor this\r\n"_ba << u"A"_s << u"k"_s << u"x ;no comment # nor this"_s;
    QTest::newRow("backslash in section")
        << "[Pennard\\View]\r\nWrapLines=1\r\n"_ba << u"pennard\\view"_s << u"WrapLines"_s << u"1"_s;
    QTest::newRow("blanks inside brackets")
        << "[ Pennard\\View ]\r\nWrapLines=1\r\n"_ba << u"Pennard\\View"_s << u"WrapLines"_s << u"1"_s;
    // A key with nothing after the equals sign yields an empty string and still counts as present.
    // Were it treated as missing, the default would come back and contains() would be false.
    QTest::newRow("empty value is not missing") << "[A]\r\nk=\r\n"_ba << u"A"_s << u"k"_s << QString();
    QTest::newRow("missing key") << "[A]\r\nk=1\r\n"_ba << u"A"_s << u"j"_s << missing;
    QTest::newRow("missing section") << "[A]\r\nk=1\r\n"_ba << u"B"_s << u"k"_s << missing;
    QTest::newRow("key of another section") << "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"_ba << u"A"_s << u"j"_s << missing;
    QTest::newRow("comment line is no key") << "[A]\r\n; k=hidden\r\n"_ba << u"A"_s << u"k"_s << missing;
    QTest::newRow("first of a repeated key") << "[A]\r\nk=first\r\nK=second\r\n"_ba << u"A"_s << u"k"_s << u"first"_s;
    // The _ba suffix takes the length from the literal, so the bytes after the NUL stay in the
    // fixture. A plain conversion from a C string would end at the NUL and lose the rest of the
    // value and the line after it.
    QTest::newRow("NUL in a value stays")
        << "[A]\r\nk=a\0b\r\nj=2\r\n"_ba << u"A"_s << u"k"_s << u"a"_s + QChar(0) + u"b"_s;
    // The key is looked up in the second section, so the lone LF has to end the header and key
    // lines before it as well.
    QTest::newRow("lone LF line ends") << "[A]\nk=lf\n[B]\nk=b\n"_ba << u"B"_s << u"k"_s << u"b"_s;
    QTest::newRow("lone CR line ends") << "[A]\rk=cr\r[B]\rk=b\r"_ba << u"A"_s << u"k"_s << u"cr"_s;
    // Of 2000 characters, the first 1023 are returned. The next row holds exactly 1023 and must
    // come back whole, which fixes the limit from both sides.
    QTest::newRow("long value cut at 1023") << "[A]\r\nk=" + QByteArray(2000, 'a') + "\r\n"
                                            << u"A"_s << u"k"_s << QString(1023, u'a');
    QTest::newRow("1023 characters whole") << "[A]\r\nk=" + QByteArray(1023, 'a') + "\r\n"
                                           << u"A"_s << u"k"_s << QString(1023, u'a');
    // The stored text is 1102 characters with its quotes. Cutting first would leave the opening
    // quote and 1022 letters, and with no closing quote left the pair could not be removed.
    // Unquoting first leaves 1100 letters, of which 1023 remain.
    QTest::newRow("quotes removed before the cut") << "[A]\r\nk=\"" + QByteArray(1100, 'b') + "\"\r\n"
                                                   << u"A"_s << u"k"_s << QString(1023, u'b');
}

void IniFileTest::readRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    ini::IniFile file(writeFixture(dir, content));
    QVERIFY(file.load());
    QCOMPARE(file.value(section, key, u"<default>"_s), expected);
    // Ties contains() to value(): a key is present exactly when the row does not expect the
    // default. This also covers the row with an empty value, where the key must be present.
    QCOMPARE(file.contains(section, key), expected != u"<default>"_s);
}

void IniFileTest::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Must equal the -99 written out in integers(). No row has it as a real number, so a result of
    // -99 can only mean that no number was found.
    const int fallback = -99;
    QTest::newRow("decimal") << u"57"_s << 57;
    QTest::newRow("digits up to a letter") << u"12abc"_s << 12;
    QTest::newRow("hex prefix") << u"0x1F"_s << 31;
    QTest::newRow("upper hex prefix") << u"0X1f"_s << 31;
    QTest::newRow("hex up to a non-digit") << u"0x1Fzz"_s << 31;
    QTest::newRow("hex prefix alone is zero") << u"0x"_s << 0;
    QTest::newRow("leading zeros") << u"007"_s << 7;
    QTest::newRow("minus") << u"-7"_s << -7;
    QTest::newRow("plus") << u"+7"_s << 7;
    QTest::newRow("negative hex") << u"-0x10"_s << -16;
    // Hex digits fill all 32 bits and the result is read as signed, so 0xFFFFFFFF is -1. In the
    // next row 0x80000005 is 2147483653 unsigned, and taking away 4294967296 gives -2147483643.
    QTest::newRow("full 32 bits") << u"0xFFFFFFFF"_s << -1;
    QTest::newRow("system colour pattern") << u"0x80000005"_s << -2147483643;
    QTest::newRow("blanks before the number") << u" \t42"_s << 42;
    QTest::newRow("letters") << u"abc"_s << fallback;
    QTest::newRow("empty") << QString() << fallback;
    // A sign needs a digit directly after it, otherwise the default is returned. The prefix 0x
    // without digits differs: it gives 0.
    QTest::newRow("sign alone") << u"-"_s << fallback;
    QTest::newRow("blank after sign") << u"- 5"_s << fallback;
    QTest::newRow("x before digits") << u"x12"_s << fallback;
    // U+0663 is a digit in Unicode, but only ASCII digits may count. A reader built on a general
    // Unicode digit test would return 3 here.
    QTest::newRow("arabic-indic digit") << u"\u0663"_s << fallback;
}

void IniFileTest::integers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    // The number reader on its own and through a stored value must agree.
    QCOMPARE(ini::profileInt(text, -99), expected);

    QTemporaryDir dir;
    ini::IniFile file(writeFixture(dir, "[Tabs]\r\n2-5=" + text.toUtf8() + "\r\n"));
    QVERIFY(file.load());
    QCOMPARE(file.intValue(u"tabs", u"2-5", -99), expected);
    // A neighbouring key that is not in the file gives the default, so the match above did not
    // come from a loose comparison of key names.
    QCOMPARE(file.intValue(u"Tabs", u"2-6", -99), -99);

    // The stored value passes the text rules first: quotes go before the number is read.
    ini::IniFile quoted(writeFixture(dir, "[Tabs]\r\n2-5=\"" + text.toUtf8() + "\"\r\n"));
    QVERIFY(quoted.load());
    // In quotes, the blanks of the row " \t42" survive the text rules, so the number reader has to
    // skip them itself. The empty row becomes a pair of quotes: the key exists, but its empty text
    // still gives the default.
    QCOMPARE(quoted.intValue(u"Tabs", u"2-5", -99), expected);
}

void IniFileTest::missingAndUnreadableFiles()
{
    QTemporaryDir dir;
    QString error;

    // A missing file is an empty profile, and the first save creates it.
    const QString path = dir.filePath(u"CursPos.ini"_s);
    ini::IniFile missing(path);
    QVERIFY(missing.load(&error));
    QVERIFY(!missing.contains(u"Category", u"Category"));
    // Without a third argument the default is 0.
    QCOMPARE(missing.intValue(u"Category", u"Category"), 0);
    missing.setInt(u"Category", u"Category", 4);
    QVERIFY2(missing.save(&error), qPrintable(error));
    // The whole file is compared, so a new profile has no byte-order mark, no blank line and
    // nothing before the first header.
    QCOMPARE(readFile(path), "[Category]\r\nCategory=4\r\n"_ba);

    // A name that cannot be read (here a folder) fails with the name in the message.
    const QString folder = dir.filePath(u"folder.ini"_s);
    // A folder exists under the name but cannot be read as a file. This separates a failed read,
    // which load() reports, from a missing file, which it accepts.
    QVERIFY(QDir().mkpath(folder));
    ini::IniFile unreadable(folder);
    QVERIFY(!unreadable.load(&error));
    QVERIFY2(error.contains(folder), qPrintable(error));

    // A save the system refuses reports the file and leaves nothing behind.
    const QString nowhere = dir.filePath(u"no/such/folder/CursPos.ini"_s);
    ini::IniFile refused(nowhere);
    // Loading succeeds even though the parent folders do not exist, because that is still just a
    // missing file. The failure shows only in save().
    QVERIFY(refused.load());
    refused.setInt(u"Tabs", u"0-0", 1);
    // The variable still holds the message of the failed load. Clearing it makes sure that the
    // text checked below comes from save().
    error.clear();
    QVERIFY(!refused.save(&error));
    QVERIFY2(error.contains(nowhere), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
}

void IniFileTest::saveKeepsTheRestOfTheFile()
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "; notes of the position file\r\n"
                                           "; second line\r\n"
                                           "\r\n"
                                           "[Tabs]\r\n"
                                           "; cursor of tab 0-1\r\n"
                                           "0-1=12\r\n"
                                           "0-2=7\r\n"
                                           "[Unknown Section]\r\n"
                                           "Key=Value with ; and # and = signs\r\n"
                                           "  Spaced = \" quoted \"  \r\n"
                                           "# hash comment\r\n"
                                           "Other=1\r\n"
                                           "[Categories]\r\n"
                                           "0=3\r\n"
                                           "; a comment at the very end\r\n"
                                           "\r\n"
                                           "; and one more\r\n");
    {
        ini::IniFile file(path);
        QVERIFY(file.load());
        // The section is named in lower case, while the list below demands the header "[Tabs]" as
        // it was, so a write must not respell an existing header. The next call uses "Category",
        // which the file lacks and which must not be confused with "[Categories]".
        file.setInt(u"tabs", u"0-2", 99);
        file.setInt(u"Category", u"Category", 1);
        QString error;
        QVERIFY2(file.save(&error), qPrintable(error));
    }

    const QStringList lines = fileLines(path);
    // The "Spaced" line is left out because its exact layout after a save is not prescribed; its
    // value is checked after reloading instead.
    const QStringList kept = {
        u"; notes of the position file"_s,
        u"; second line"_s,
        u"[Tabs]"_s,
        u"; cursor of tab 0-1"_s,
        u"0-1=12"_s,
        u"0-2=99"_s,
        u"[Unknown Section]"_s,
        u"Key=Value with ; and # and = signs"_s,
        u"# hash comment"_s,
        u"Other=1"_s,
        u"[Categories]"_s,
        u"0=3"_s,
        u"; a comment at the very end"_s,
        u"; and one more"_s,
    };
    // indexOf() returns -1 for a line that is not there, so starting at -1 lets one comparison
    // catch both faults: a missing line is never greater than the previous position, and a line
    // that moved up is not either. A first line found at 0 passes.
    qsizetype previous = -1;
    for (const QString &line : kept) {
        const qsizetype at = lines.indexOf(line);
        QVERIFY2(at > previous, qPrintable(u"missing or out of order: "_s + line + u"\n"_s + lines.join(u'\n')));
        previous = at;
    }

    ini::IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.value(u"Unknown Section", u"Spaced"), u" quoted "_s);
    QCOMPARE(reread.intValue(u"Tabs", u"0-1"), 12);
    QCOMPARE(reread.intValue(u"Tabs", u"0-2"), 99);
    QCOMPARE(reread.intValue(u"Category", u"Category"), 1);
    QCOMPARE(reread.intValue(u"Categories", u"0"), 3);
}

void IniFileTest::savesCrLf()
{
    QTemporaryDir dir;
    // Mixes lone LF and lone CR in one file. Lines that the test does not touch must also come out
    // with CR LF, which means the old line ends cannot be copied through.
    const QString path = writeFixture(dir, "; comment\n\n[A]\nk=1\n; about j\nj=2\n[B]\rx=3\r");
    ini::IniFile file(path);
    QVERIFY(file.load());
    file.setValue(u"C", u"new", u"value"_s);
    QVERIFY(file.save());

    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.endsWith("\r\n"));
    // Checks both directions: each LF needs a CR before it and each CR an LF after it. The index
    // tests come first in the conditions so that at() is not called outside the array at either
    // end.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            QVERIFY2(i > 0 && bytes.at(i - 1) == '\r', "LF without CR");
        if (bytes.at(i) == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes.at(i + 1) == '\n', "CR without LF");
    }
    QVERIFY(bytes.contains("[A]\r\nk=1\r\n"));
    QVERIFY(bytes.contains("[B]\r\nx=3\r\n"));
}

void IniFileTest::repeatedWritesStayOneKey_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("new file") << QByteArray();
    QTest::newRow("key stored once") << "[Tabs]\r\n0-1=5\r\n"_ba;
    // Reading takes the first of a repeated key, so changing only the second would have no visible
    // effect, and changing only the first would leave a stale line. The test wants one line left.
    QTest::newRow("key stored twice") << "[Tabs]\r\n0-1=5\r\n0-1=6\r\n"_ba;
    // Two headers that differ only in case name one section, and after the save a single header
    // may remain.
    QTest::newRow("section stored twice") << "[Tabs]\r\n0-1=5\r\n[TABS]\r\n0-2=8\r\n"_ba;
}

void IniFileTest::repeatedWritesStayOneKey()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = writeFixture(dir, content);
    ini::IniFile file(path);
    QVERIFY(file.load());
    // Three spellings of one section must reach the same key. If case mattered on writing, up to
    // three sections would appear and the header count below would exceed 1.
    file.setInt(u"Tabs", u"0-1", 1);
    file.setInt(u"TABS", u"0-1", 2);
    file.setInt(u"tabs", u"0-1", 3);
    QCOMPARE(file.intValue(u"Tabs", u"0-1"), 3);
    QVERIFY(file.save());

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.filter(u"[tabs]"_s, Qt::CaseInsensitive).size(), 1);
    // The anchor and the equals sign restrict the match to lines that store this key, and
    // comparing the list checks the count and the last value together.
    QCOMPARE(lines.filter(QRegularExpression(u"^0-1="_s)), QStringList{u"0-1=3"_s});
    ini::IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.intValue(u"Tabs", u"0-1"), 3);
    QCOMPARE(reread.keys(u"tabs").filter(u"0-1"_s).size(), 1);
}

void IniFileTest::valuesReadBackAsSet_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // For rows where the value must return unchanged; the two rows added directly below change on
    // the way.
    const auto same = [](const char *tag, const QString &value) { QTest::newRow(tag) << value << value; };
    same("plain", u"plain"_s);
    same("empty", QString());
    same("leading blank", u" leading blank"_s);
    same("trailing tab", u"trailing tab\t"_s);
    // Reading removes one pair of matching quotes, so this text written as it stands would come
    // back without its own. The same holds for outer blanks, which reading trims unless quotes
    // protect them.
    same("double quoted", u"\"double quoted\""_s);
    same("single quoted", u"'single quoted'"_s);
    same("unmatched quotes", u"\"mixed'"_s);
    same("lone quote", u"\""_s);
    same("equals, semicolon, hash", u"a=b;c#d"_s);
    same("ampersand and blanks", u"/home/user/notes & more/"_s);
    same("backslashes", u"C:\\Notes\\"_s);
    same("Windows-1252 letter", u"ren\u00e9"_s);
    same("letter beyond Windows-1252", u"\u03a9mega"_s);
    // The longest value that can survive, since reading cuts at 1023 characters. Any quotes added
    // on writing must not count towards the limit.
    same("1023 characters", QString(1023, u'z'));
    same("byte-order mark first", QChar(0xFEFF) + u"after the mark"_s);
    same("one NUL", QString(1, QChar(0)));
    same("NULs inside", u"a"_s + QChar(0) + u"b"_s + QChar(0));
    // Each CR and each LF becomes one blank, so the CR LF pair gives two blanks and the lone LF
    // gives one.
    QTest::newRow("line breaks become blanks") << u"a\r\nb\nc"_s << u"a  b c"_s;
    QTest::newRow("no section smuggled in") << u"x\n[Evil]\nk=1"_s << u"x [Evil] k=1"_s;
}

void IniFileTest::valuesReadBackAsSet()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"values.ini"_s);
    ini::IniFile file(path);
    QVERIFY(file.load());
    file.setValue(u"S", u"k", value);
    // Checked before the save: the object must already answer with the text that a later load will
    // give, line breaks replaced included.
    QCOMPARE(file.value(u"S", u"k"), expected);
    QVERIFY(file.save());

    ini::IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.value(u"S", u"k"), expected);
    // Exactly one key may exist. In the row with "[Evil]", a line break written as it is would
    // open a second section with its own "k", which the next check looks for.
    QCOMPARE(reread.keys(u"S"), QStringList{u"k"_s});
    QVERIFY(!reread.contains(u"Evil", u"k"));
}

void IniFileTest::keyNamesSurviveASave_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Empty means that no file is written beforehand and the key goes into a new profile.
    // Otherwise the file must contain k=1 in section S, which keyNamesSurviveASave() expects to
    // find again.
    QTest::addColumn<QByteArray>("before"); // the file the key is set in
    // A byte-order mark is a character of a name like any other, also where it would start the file.
    QTest::newRow("a byte-order mark") << u"S"_s << QString(QChar(0xFEFF)) << QByteArray();
    QTest::newRow("a byte-order mark first") << u"S"_s << QChar(0xFEFF) + u"key"_s << QByteArray();
    QTest::newRow("after a file's byte-order mark")
        << u"S"_s << QString(QChar(0xFEFF)) << QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\n");
    // With an empty section name the key stands before any header, so its name can be the very
    // first character of the file. There its UTF-8 bytes EF BB BF look just like the file's own
    // byte-order mark, and a reader that dropped them would lose the name.
    QTest::newRow("a byte-order mark, before any section") << QString() << QString(QChar(0xFEFF)) << QByteArray();
    QTest::newRow("a section named by a byte-order mark") << QString(QChar(0xFEFF)) << u"k"_s << QByteArray();
    QTest::newRow("a NUL") << u"S"_s << u"a"_s + QChar(0) + u"b"_s << QByteArray();
}

void IniFileTest::keyNamesSurviveASave()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString path = before.isEmpty() ? dir.filePath(u"keys.ini"_s) : writeFixture(dir, before);
    ini::IniFile file(path);
    QVERIFY(file.load());
    file.setValue(section, key, u"set"_s);
    QVERIFY(file.save());
    // The first round reads what was saved after setValue(); the second reads what the first round
    // saved without changing anything. A name that loses or gains a character with each save fails
    // in the second round at the latest.
    for (int round = 0; round < 2; ++round) {
        ini::IniFile reread(path);
        QVERIFY(reread.load());
        QCOMPARE(reread.value(section, key, u"<missing>"_s), u"set"_s);
        QVERIFY(reread.keys(section).contains(key));
        if (!before.isEmpty())
            QCOMPARE(reread.value(u"S"_s, u"k"_s), u"1"_s);
        QVERIFY(reread.save()); // and once more as read
    }
}

void IniFileTest::encodings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("expected"); // what WorkingDir reads
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QByteArrayList>("absent");

    // The byte E9 is é in Windows-1252. Followed by "/" it is not valid UTF-8, so the content
    // alone shows which encoding the file has. The UTF-8 fixture holds the same letter as C3 A9.
    const QByteArray w1252 = "[Folders]\r\nWorkingDir=/home/ren\xe9/\r\n";
    const QByteArray utf8 = "[Folders]\r\nWorkingDir=/home/ren\xc3\xa9/\r\n";
    QTest::newRow("Windows-1252 byte kept")
        << w1252 << u"plain"_s << u"/home/ren\u00e9/"_s << QByteArrayList{"WorkingDir=/home/ren\xe9/\r\n"}
        << QByteArrayList{"\xc3"};
    // The euro sign tells Windows-1252 from Latin-1: it is the byte 80 in the first and has no
    // place in the second. The absent C3 shows that é was not turned into UTF-8.
    QTest::newRow("Windows-1252 value written")
        << w1252 << u"caf\u00e9 \u20ac"_s << u"/home/ren\u00e9/"_s
        << QByteArrayList{"WorkingDir=/home/ren\xe9/\r\n", "New=caf\xe9 \x80\r\n"} << QByteArrayList{"\xc3"};
    QTest::newRow("UTF-8 kept") << utf8 << u"plain"_s << u"/home/ren\u00e9/"_s
                                << QByteArrayList{"WorkingDir=/home/ren\xc3\xa9/\r\n"} << QByteArrayList{};
    // Omega has no byte in Windows-1252, so the whole file changes to UTF-8: the old E9 becomes C3
    // A9 and the new value is CE A9. Converting only the new line would leave two encodings in one
    // file.
    QTest::newRow("UTF-8 when a value needs it")
        << w1252 << u"\u03a9"_s << u"/home/ren\u00e9/"_s
        << QByteArrayList{"WorkingDir=/home/ren\xc3\xa9/\r\n", "New=\xce\xa9\r\n"} << QByteArrayList{};
    QTest::newRow("byte-order mark kept") << "\xef\xbb\xbf" + utf8 << u"plain"_s << u"/home/ren\u00e9/"_s
                                          << QByteArrayList{"\xef\xbb\xbf[Folders]\r\n"} << QByteArrayList{};
}

void IniFileTest::encodings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, newValue);
    QFETCH(QString, expected);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    QTemporaryDir dir;
    const QString path = writeFixture(dir, content);
    ini::IniFile file(path);
    QVERIFY(file.load());
    // Read before anything is set, so a decoding mistake shows up here and not as a wrong byte
    // after the save.
    QCOMPARE(file.value(u"Folders", u"WorkingDir"), expected);
    file.setValue(u"Folders", u"New", newValue);
    QVERIFY(file.save());

    const QByteArray bytes = readFile(path);
    for (const QByteArray &part : present)
        QVERIFY2(bytes.contains(part), bytes.constData());
    for (const QByteArray &part : absent)
        QVERIFY2(!bytes.contains(part), bytes.constData());

    ini::IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.value(u"Folders", u"WorkingDir"), expected);
    QCOMPARE(reread.value(u"Folders", u"New"), newValue);
}

void IniFileTest::nulBytesEndNothingButThemselves_data()
{
    QTest::addColumn<QByteArray>("content");
    // A NUL in a comment line, inside a value, and as a line of its own: every later line counts.
    QTest::newRow("in a comment") << "[Tabs]\r\n0-0=5\r\n;note\0d\r\n0-1=7\r\n[Categories]\r\n0=1\r\n"_ba;
    QTest::newRow("in a value") << "[Tabs]\r\n0-0=5\0\0\r\n0-1=7\r\n[Categories]\r\n0=1\r\n"_ba;
    QTest::newRow("a line of NULs") << "[Tabs]\r\n0-0=5\r\n\0\0\0\r\n0-1=7\r\n[Categories]\r\n0=1\r\n"_ba;
}

void IniFileTest::nulBytesEndNothingButThemselves()
{
    QFETCH(QByteArray, content);
    // Guards the fixture itself: if a row lost its _ba suffix, the content would end before the
    // first NUL and the test would pass without testing anything.
    QVERIFY(content.contains('\0'));
    QTemporaryDir dir;
    const QString path = writeFixture(dir, content);
    ini::IniFile file(path);
    QVERIFY(file.load());
    QCOMPARE(file.intValue(u"Tabs", u"0-0"), 5);
    // The default -1 differs from every stored number, so a key lost behind a NUL cannot look like
    // a real value.
    QCOMPARE(file.intValue(u"Tabs", u"0-1", -1), 7);
    QCOMPARE(file.intValue(u"Categories", u"0", -1), 1);
    file.setInt(u"Tabs", u"0-2", 9);
    QVERIFY(file.save());

    ini::IniFile reread(path);
    QVERIFY(reread.load());
    QCOMPARE(reread.intValue(u"Tabs", u"0-0"), 5);
    QCOMPARE(reread.intValue(u"Tabs", u"0-1", -1), 7);
    QCOMPARE(reread.intValue(u"Tabs", u"0-2", -1), 9);
    QCOMPARE(reread.intValue(u"Categories", u"0", -1), 1);
    // Only the first row has this comment. The save must keep it, at least up to the NUL.
    if (content.contains(";note"))
        QVERIFY2(readFile(path).contains(";note"), readFile(path).constData());
}

QUILLMARK_TEST(IniFileTest)

#include "tst_inifile.moc"
