// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/printing/printlines.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "store/notebookfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using printing::TabToPrint;

namespace {
// A default-constructed LanguageTexts holds the built-in English, so no language file is needed to
// run these tests.
const lang::LanguageTexts English;
}

// A data table moves its values through Qt's metatype system, so a column of this list type needs
// the type known there. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<printing::TabToPrint>)

class PrintLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultHeaderHasNameTwoBlanksAndBracketedTime();
    // Qt Test pairs slots by name: the _data slot fills the table, and the slot without the suffix
    // then runs once for each row.
    void printTabsLines_data();
    void printTabsLines();
    void tabIsReadAsStored_data();
    void tabIsReadAsStored();
    void unreadableNoteFileIsAnError();
};

void PrintLinesTest::defaultHeaderHasNameTwoBlanksAndBracketedTime()
{
    // The numbers are picked so that the searches below cannot hit the wrong part: 31, 47 and 29
    // each occur in one place, the year, the minutes and the seconds. The hour is left unchecked
    // because a 12-hour locale writes 1 for 13.
    const QDateTime when(QDate(2031, 11, 27), QTime(13, 47, 29));
    const QString header = printing::defaultHeader(u"Shopping"_s, when);
    QVERIFY2(header.startsWith(u"Shopping  ["_s), qPrintable(header));
    QVERIFY2(header.endsWith(u']'), qPrintable(header));
    // Short date and long time: the year and the seconds are there whatever the locale.
    QVERIFY2(header.contains(u"31"_s) && header.contains(u"47"_s) && header.contains(u"29"_s), qPrintable(header));
    // An empty name is not an error and drops nothing else: the two blanks and the bracket still
    // follow.
    QVERIFY(printing::defaultHeader(QString(), when).startsWith(u"  ["_s));
}

void PrintLinesTest::printTabsLines_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QList<TabToPrint>>("tabs");
    QTest::addColumn<QStringList>("lines");

    // The header gets five hyphens on each side and a tab name four equals signs. A note's text is
    // split at its line breaks, so "one\ntwo" gives two entries.
    QTest::newRow("header and two tabs")
        << u"Work  [1/2/30 10:00:00]"_s << QList<TabToPrint>{{u"a"_s, u"one\ntwo"_s, true}, {u"b"_s, u"three"_s, true}}
        << QStringList{
               u"-----Work  [1/2/30 10:00:00]-----"_s, u"====a===="_s, u"one"_s, u"two"_s, u"====b===="_s, u"three"_s};
    QTest::newRow("empty header: no hyphen line")
        << QString() << QList<TabToPrint>{{u"a"_s, u"x"_s, true}} << QStringList{u"====a===="_s, u"x"_s};
    // With exists false the tab still leaves its name line, and the tabs after it are printed as
    // usual.
    QTest::newRow("missing file: only its name line")
        << u"H"_s << QList<TabToPrint>{{u"gone"_s, {}, false}, {u"b"_s, u"y"_s, true}}
        << QStringList{u"-----H-----"_s, u"====gone===="_s, u"====b===="_s, u"y"_s};
    // An empty text gives no line at all, unlike a text that is one line break, which gives one
    // empty line further down.
    QTest::newRow("empty file: only its name line")
        << QString() << QList<TabToPrint>{{u"e"_s, {}, true}} << QStringList{u"====e===="_s};
    QTest::newRow("empty tab name: eight equals signs")
        << QString() << QList<TabToPrint>{{QString(), u"x"_s, true}} << QStringList{u"========"_s, u"x"_s};
    QTest::newRow("order kept, names repeated")
        << QString() << QList<TabToPrint>{{u"z"_s, u"1"_s, true}, {u"a"_s, u"2"_s, true}, {u"z"_s, u"3"_s, true}}
        << QStringList{u"====z===="_s, u"1"_s, u"====a===="_s, u"2"_s, u"====z===="_s, u"3"_s};
    // A line break ends a line and does not start another: "one\ntwo\n" gives two lines, not
    // three, and "\n" alone gives one empty line.
    QTest::newRow("break at the very end adds no line")
        << QString() << QList<TabToPrint>{{u"a"_s, u"one\ntwo\n"_s, true}, {u"b"_s, u"\n"_s, true}}
        << QStringList{u"====a===="_s, u"one"_s, u"two"_s, u"====b===="_s, QString()};
    QTest::newRow("empty and blank lines kept as they are")
        << QString() << QList<TabToPrint>{{u"a"_s, u"one\n\n  \ntwo"_s, true}}
        << QStringList{u"====a===="_s, u"one"_s, QString(), u"  "_s, u"two"_s};
    // Nothing is escaped or recognised. A header of five hyphens becomes 5 + 5 + 5 = 15, a tab
    // named with four equals signs becomes 4 + 4 + 4 = 12, and the note line that looks like a
    // name line passes through unchanged.
    QTest::newRow("separators inside a note are plain lines")
        << u"-----"_s << QList<TabToPrint>{{u"===="_s, u"====x===="_s, true}}
        << QStringList{u"---------------"_s, u"============"_s, u"====x===="_s};
    QTest::newRow("no tabs, no header: nothing") << QString() << QList<TabToPrint>{} << QStringList{};
}

void PrintLinesTest::printTabsLines()
{
    QFETCH(QString, header);
    QFETCH(QList<TabToPrint>, tabs);
    QFETCH(QStringList, lines);
    QCOMPARE(printing::printTabsLines(header, tabs), lines);
}

void PrintLinesTest::tabIsReadAsStored_data()
{
    // The locked bytes are made here rather than written out, because the last row needs them
    // twice: as the note file and, decoded, as the expected text.
    const QByteArray locked =
        cipher::lock("secret words", cipher::makeKey(cipher::codesOf(u"key"_s), cipher::CipherConstants{}));

    QTest::addColumn<QByteArray>("note");   // the bytes of note file 0-1.txt; null: no file
    QTest::addColumn<QByteArray>("target"); // the bytes of target.txt; null: no file
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain, CR LF") << QByteArray("one\r\ntwo\r\n") << QByteArray() << true << u"one\ntwo\n"_s;
    // The lone byte E9 at the end is not valid UTF-8, so the text has to be read as Windows-1252,
    // where that byte is é.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9") << QByteArray() << true << u"caf\u00e9"_s;
    QTest::newRow("missing") << QByteArray() << QByteArray() << false << QString();
    // QByteArray("") is empty but not null, so the file is created with no bytes. The row above
    // passes a null array and gets no file; only exists tells the two results apart.
    QTest::newRow("empty") << QByteArray("") << QByteArray() << true << QString();
    // The target exists and has a different text, so following the link would show up as a wrong
    // result.
    QTest::newRow("linked: the link line, not the target")
        << QByteArray("#FILELINK=target.txt\r\nafter") << QByteArray("far away") << true
        << u"#FILELINK=target.txt\nafter"_s;
    QTest::newRow("linked to a missing target")
        << QByteArray("#FILELINK=target.txt") << QByteArray() << true << u"#FILELINK=target.txt"_s;
    QTest::newRow("locked: its stored form") << locked << QByteArray() << true << store::decodeEditorText(locked).text;
}

void PrintLinesTest::tabIsReadAsStored()
{
    QFETCH(QByteArray, note);
    QFETCH(QByteArray, target);
    QFETCH(bool, exists);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto put = [&dir](const QString &name, const QByteArray &bytes) {
        // isNull, not isEmpty: an empty array must still create its file.
        if (bytes.isNull())
            return;
        // The file is closed when f leaves the lambda, so its bytes are written out before
        // readTabToPrint opens it.
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    put(store::NoteFileName(0, 1), note);
    put(u"target.txt"_s, target);

    TabToPrint tab;
    QString error;
    // The call must succeed in every row, the missing file included: absence is reported through
    // tab.exists, not as an error.
    QVERIFY2(printing::readTabToPrint(dir.path(), 0, 1, u"name"_s, English, &tab, &error), qPrintable(error));
    QCOMPARE(tab.name, u"name"_s);
    QCOMPARE(tab.exists, exists);
    QCOMPARE(tab.storedText, text);
    // The expected text of the locked row comes from the same decoder as the code under test may
    // use, so this separately checks that the plain words do not appear.
    if (text.startsWith(u"#locked"_s))
        QVERIFY(!tab.storedText.contains(u"secret"_s));
}

void PrintLinesTest::unreadableNoteFileIsAnError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder under the note's name is there but cannot be read as a file. That must fail with a
    // message naming it, unlike a missing file, which succeeds with exists false.
    QVERIFY(QDir(dir.path()).mkdir(store::NoteFileName(0, 2)));
    TabToPrint tab;
    QString error;
    QVERIFY(!printing::readTabToPrint(dir.path(), 0, 2, u"name"_s, English, &tab, &error));
    QVERIFY2(error.contains(store::NoteFileName(0, 2)), qPrintable(error));

    // A note file that links to a folder is still printed: what is printed is the note file.
    QFile link(dir.filePath(store::NoteFileName(0, 3)));
    QVERIFY(link.open(QIODevice::WriteOnly));
    link.write("#FILELINK=" + store::NoteFileName(0, 2).toLatin1());
    // Closing writes out the buffered bytes; the read below would otherwise find an empty file.
    link.close();
    // The first call left its message here, and it would be shown as the reason if the next call
    // failed without setting one.
    error.clear();
    QVERIFY2(printing::readTabToPrint(dir.path(), 0, 3, u"name"_s, English, &tab, &error), qPrintable(error));
    QCOMPARE(tab.storedText, u"#FILELINK="_s + store::NoteFileName(0, 2));
}

QUILLMARK_TEST(PrintLinesTest)
#include "tst_printlines.moc"
