// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/notesearch.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using search::Mode;
using search::Result;

// The data tables below have columns of these two types, which QTest stores through the meta type
// system. The macro has to stand outside any namespace and before the first use of the types in
// addColumn or QFETCH.
Q_DECLARE_METATYPE(search::Mode)
Q_DECLARE_METATYPE(search::Result::Outcome)

namespace {

// Default-built texts, passed wherever the search needs wording for an error or an end message.
// The endMessages test relies on them being the English ones.
const lang::LanguageTexts English;

// A working folder on disk, filled note by note.
class Notebook
{
public:
    // The slash at the end is part of the contract: file names are appended to this path directly,
    // here and in the tests.
    QString path() const { return m_dir.path() + u'/'; }

    // Bytes go to disk unchanged, so a test decides on encoding and line breaks itself. WriteOnly
    // truncates, so a second put under the same name replaces the file. A failed check leaves put,
    // not the calling test, which runs on but is marked as failed.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    void note(int category, int tab, const QByteArray &bytes) const { put(store::NoteFileName(category, tab), bytes); }
    void tabs(int category, const QStringList &names) const
    {
        // Each name ends in CR LF, the last one too: {a, b} becomes "a\r\nb\r\n". An empty list
        // would give a lone "\r\n", which reads back as one empty name, not as no tabs. Names must
        // fit Latin-1.
        put(store::TabListFileName(category), (names.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    }
    bool has(const QString &name) const { return QFileInfo::exists(path() + name); }

private:
    // The folder is deleted with the Notebook, so tests share no files. Anything that needs the
    // files must run while the Notebook is alive.
    QTemporaryDir m_dir;
};

// The fourth member of the options, the regular expression switch, is left at its default. Tests
// that need it build the options themselves.
search::Options options(const QString &text, bool matchCase = false, bool wholeWord = false)
{
    return {text, matchCase, wholeWord};
}

// The position is that of the last match, and the search goes on one character after it. So -1
// means from the beginning of the note, and 0 passes over a match at 0.
search::Start at(int category, int tab, qsizetype position)
{
    return {category, tab, position};
}

} // namespace

// These tests work on strings and bytes in memory, without a notebook. Fixed tables pin down the
// edge cases, and random rounds compare the quick paths with a slower search whose answer counts
// as right.
class SearchFindTest : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void storedBytesPrefilter_data();
    void storedBytesPrefilter();
    void storedBytesPrefilterNeverMissesAMatch();
    void spanLimit_data();
    void spanLimit();
    void caseBlindFindAgreesWithQt();
};

// "from" is the first index where a match may begin, unlike the position given to runStep, which
// is passed over. "found" is the expected index, or -1 for no match.
void SearchFindTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("found");

    QTest::newRow("plain") << u"one two three"_s << u"two"_s << 0 << false << false << 4;
    QTest::newRow("from the match itself") << u"one two"_s << u"two"_s << 4 << false << false << 4;
    QTest::newRow("from past the match") << u"one two"_s << u"two"_s << 5 << false << false << -1;
    // A start below zero is taken as zero, so a caller may pass -1 without a check of its own.
    QTest::newRow("negative from is the start") << u"two"_s << u"two"_s << -1 << false << false << 0;
    QTest::newRow("from past the end") << u"two"_s << u"two"_s << 7 << false << false << -1;
    // An empty search text matches nothing. QString::indexOf would report a match at 0 here, so
    // find has to treat this case itself.
    QTest::newRow("empty search text") << u"two"_s << QString() << 0 << false << false << -1;
    // Starting inside the first match is allowed: "aa" is at 0 and also at 1, and the second is
    // found from 1.
    QTest::newRow("overlapping, second") << u"aaa"_s << u"aa"_s << 1 << false << false << 1;

    QTest::newRow("any case") << u"Say HELLO"_s << u"hello"_s << 0 << false << false << 4;
    // The capitals at 4 are passed over, and the match is the lower case word at 11.
    QTest::newRow("match case passes other case") << u"Say HELLO, hello"_s << u"hello"_s << 0 << true << false << 11;
    QTest::newRow("match case, none") << u"Say HELLO"_s << u"hello"_s << 0 << true << false << -1;
    QTest::newRow("any case beyond ASCII") << u"l'\u00c9T\u00c9"_s << u"\u00e9t\u00e9"_s << 0 << false << false << 2;
    QTest::newRow("match case beyond ASCII") << u"\u00c9T\u00c9"_s << u"\u00e9t\u00e9"_s << 0 << true << false << -1;

    // The match at 3 has a letter before it and is refused, but the search goes on and takes the
    // one at 7. A refused candidate must not end the search.
    QTest::newRow("word: inside a word passed") << u"concat cat"_s << u"cat"_s << 0 << false << true << 7;
    QTest::newRow("word: letter after") << u"cats"_s << u"cat"_s << 0 << false << true << -1;
    // An underscore counts as part of a word, as letters and digits do, so the match at 0 is
    // refused and the one at 6 is taken.
    QTest::newRow("word: underscore after") << u"cat_x cat"_s << u"cat"_s << 0 << false << true << 6;
    QTest::newRow("word: digit before") << u"1cat cat"_s << u"cat"_s << 0 << false << true << 5;
    QTest::newRow("word: accented letter before") << u"\u00e9cat cat"_s << u"cat"_s << 0 << false << true << 5;
    QTest::newRow("word: punctuation around") << u"(cat)."_s << u"cat"_s << 0 << false << true << 1;
    QTest::newRow("word: line breaks around") << u"a\ncat\nb"_s << u"cat"_s << 0 << false << true << 2;
    QTest::newRow("word: whole text") << u"cat"_s << u"cat"_s << 0 << false << true << 0;
    // The character before a match is looked up in the whole text, not just from the start
    // position. The match at 1 follows the x at 0 and is refused, which leaves the one at 5.
    QTest::newRow("word: letter before the start position counts")
        << u"xcat cat"_s << u"cat"_s << 1 << false << true << 5;
    QTest::newRow("word and case") << u"Cat cat"_s << u"cat"_s << 0 << true << true << 4;
    // Both rules apply together: "Cat" at 0 fits in any case but has an s after it, so the answer
    // is 5.
    QTest::newRow("word, any case") << u"Cats CAT"_s << u"cat"_s << 0 << false << true << 5;
}

void SearchFindTest::find()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(int, from);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, found);
    // The table holds plain ints, and QCOMPARE wants the same type on both sides, hence the
    // conversion to qsizetype.
    QCOMPARE(search::find(text, from, options(needle, matchCase, wholeWord)), qsizetype(found));
}

// A match must lie wholly inside the span past the start.
void SearchFindTest::spanLimit_data()
{
    QTest::addColumn<int>("matchAt");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    // The span is 100000 characters. A four-letter match at 99996 ends exactly at 100000 and still
    // counts; one place further it would end at 100001 and does not.
    QTest::newRow("ends at the limit") << 100000 - 4 << 0 << 100000 - 4;
    QTest::newRow("crosses the limit") << 100000 - 3 << 0 << -1;
    QTest::newRow("beyond the limit") << 150000 << 0 << -1;
    // With a start of 60000 the span reaches to 160000, so the match at 150000 that was out of
    // reach from 0 is now inside.
    QTest::newRow("limit counts from the start") << 150000 << 60000 << 150000;
}

void SearchFindTest::spanLimit()
{
    QFETCH(int, matchAt);
    QFETCH(int, from);
    QFETCH(int, found);
    QString text(200000, u'.');
    // Four characters replace four, so the text keeps its length and the word sits exactly at
    // matchAt.
    text.replace(matchAt, 4, u"find"_s);
    QCOMPARE(search::find(text, from, options(u"find"_s)), qsizetype(found));
}

void SearchFindTest::caseBlindFindAgreesWithQt()
{
    // Texts drawn from letters in both cases and characters that fold to ASCII letters (the
    // Kelvin sign, the long s), must give every match Qt's own case-blind search gives.
    const QString alphabet = u"aAbBkKsS \u212A\u017F\u00DF\u0436\u0416x."_s;
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    for (int round = 0; round < 400; ++round) {
        QString text;
        // The upper bound is exclusive: texts have 1 to 59 characters and needles 1 to 3. With so
        // few letters to draw from, short needles match often enough to test more than the "not
        // found" case.
        for (int i = 0, n = random.bounded(1, 60); i < n; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        QString needle;
        for (int i = 0, n = random.bounded(1, 4); i < n; ++i)
            needle += alphabet[random.bounded(int(alphabet.size()))];
        const search::Options options{needle, false, false};
        qsizetype expected = QStringView(text).indexOf(needle, 0, Qt::CaseInsensitive);
        qsizetype from = 0;
        // Both searches walk through the text in step. When both give -1 the round is over, so a
        // match missed at the end is noticed as well as a wrong position.
        while (true) {
            const qsizetype found = search::find(text, from, options);
            QVERIFY2(found == expected, qPrintable(u"%1 in %2"_s.arg(needle, text)));
            if (found < 0)
                break;
            // One past the start of the match, not past its end, so overlapping matches are
            // compared too. It also makes the loop advance each time.
            from = found + 1;
            expected = QStringView(text).indexOf(needle, from, Qt::CaseInsensitive);
        }
    }
}

// The test on stored bytes may say "maybe" too often, never "no" for a note that holds a match:
// each case is checked against the search on the decoded text.
void SearchFindTest::storedBytesPrefilter_data()
{
    // "maybe" is the exact answer expected from the prefilter. False means that the note can be
    // skipped without being decoded.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("maybe");
    QTest::newRow("case kept, present") << "one\r\nTwo three"_ba << u"Two"_s << true << false << true;
    // With case kept, the bytes of "two" are simply not there, so the note can be ruled out.
    QTest::newRow("case kept, other case") << "one\r\nTwo three"_ba << u"two"_s << true << false << false;
    QTest::newRow("case blind, other case") << "one\r\nTWO three"_ba << u"two"_s << false << false << true;
    QTest::newRow("case blind, absent") << "one\r\nTwo three"_ba << u"four"_s << false << false << false;
    QTest::newRow("case blind, at the end") << "one three"_ba << u"THREE"_s << false << false << true;
    // The Kelvin sign folds to "k" and the long s to "s": a note with their UTF-8 bytes is decoded
    // when the text has that letter. No other character folds to an ASCII letter.
    QTest::newRow("Kelvin sign, UTF-8") << "\xe2\x84\xaa"
                                           "ey"_ba
                                        << u"key"_s << false << false << true;
    // The search text has no k, so the Kelvin sign alone is no reason to decode the note. The
    // literal is split because a hex escape takes in every hex digit that follows, and "\xaa"
    // would swallow the e.
    QTest::newRow("Kelvin sign, no k in the text") << "\xe2\x84\xaa"
                                                      "ey"_ba
                                                   << u"ey!"_s << false << false << false;
    QTest::newRow("long s, UTF-8") << "\xc5\xbfun"_ba << u"SUN"_s << false << false << true;
    // This single byte is not the two-byte UTF-8 form of the long s, and the search text has no s
    // either, so the note is ruled out.
    QTest::newRow("long s, Windows-1252 bytes") << "ca\xdf"_ba << u"zz"_s << false << false << false;
    QTest::newRow("UTF-8 note, case blind, present") << "Gr\xc3\xbc\xc3\x9f"
                                                        "e Zebra"_ba
                                                     << u"zEBRA"_s << false << false << true;
    QTest::newRow("UTF-8 note, case blind, absent") << "Gr\xc3\xbc\xc3\x9f"
                                                       "e Zebra"_ba
                                                    << u"okapi"_s << false << false << false;
    // An accented e does not fold to a plain one, so "caf" followed by the accented letter is no
    // match for "cafe".
    QTest::newRow("Windows-1252 note, case blind, absent") << "caf\xe9 \x80"_ba << u"cafe"_s << false << false << false;
    // A line break is "\n" in the text and CR LF or a lone CR in the bytes.
    QTest::newRow("across CR LF") << "one\r\ntwo"_ba << u"e\ntw"_s << true << false << true;
    // The line feed in the search text has to fit a lone CR in the bytes, here together with a
    // case-blind comparison.
    QTest::newRow("across a lone CR") << "one\rtwo"_ba << u"E\nTW"_s << false << false << true;
    QTest::newRow("non-ASCII pattern") << "caf\xc3\xa9"_ba << u"café"_s << true << false << true;
    // Plain bytes say nothing certain about a regular expression, so the expected answer is
    // "maybe" and the decoded text has to decide.
    QTest::newRow("regular expression") << "abc"_ba << u"x|b"_s << true << true << true;
    QTest::newRow("pattern longer than the note") << "ab"_ba << u"abc"_s << false << false << false;
}

void SearchFindTest::storedBytesPrefilter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(bool, regex);
    QFETCH(bool, maybe);
    const search::Options options{pattern, matchCase, false, regex};
    QCOMPARE(search::storedBytesMayMatch(bytes, options), maybe);
    const QString text = store::decodeEditorText(bytes).text;
    // By now the prefilter's answer equals "maybe", so this checks the row itself: a row that
    // expects "no" for a note with a real match fails here.
    if (search::Matcher(options).find(text, 0).found())
        QVERIFY(maybe);
}

// Random notes in both encodings, with the characters that fold to ASCII letters, line breaks and
// letters of both cases: whenever the decoded text holds a match, the bytes may match.
void SearchFindTest::storedBytesPrefilterNeverMissesAMatch()
{
    // Whole UTF-8 sequences are mixed with single high bytes, so the joined bytes are sometimes
    // valid UTF-8 and sometimes not, and both ways of decoding are reached.
    const QList<QByteArray> pieces = {"a",        "A",        "k",    "K",    "s",   "S",
                                      "x",        " ",        "\r\n", "\r",   "\n",  "\xe2\x84\xaa",
                                      "\xc5\xbf", "\xc3\xa9", "\xe9", "\x80", "\xdf"};
    // The line feed lets a pattern run across a line break, which may be stored as CR LF, CR or
    // LF.
    const QString letters = u"aAkKsSx \n"_s;
    QRandomGenerator random(20261223);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Up to 39 pieces, and possibly none, so the empty note is covered too. The pattern below
        // has at least one character.
        for (int i = 0, n = random.bounded(0, 40); i < n; ++i)
            bytes += pieces[random.bounded(int(pieces.size()))];
        QString pattern;
        for (int i = 0, n = random.bounded(1, 4); i < n; ++i)
            pattern += letters[random.bounded(int(letters.size()))];
        for (const bool matchCase : {false, true}) {
            const search::Options options{pattern, matchCase, false};
            const QString text = store::decodeEditorText(bytes).text;
            // The check goes one way. A "maybe" without a match costs a needless decoding and is
            // allowed, while a "no" for a note with a match would lose a result.
            if (search::Matcher(options).find(text, 0).found())
                QVERIFY2(search::storedBytesMayMatch(bytes, options),
                         qPrintable(u"\"%1\" in %2"_s.arg(pattern, QString::fromLatin1(bytes.toHex(' ')))));
        }
    }
}

QUILLMARK_TEST(SearchFindTest)

class StoredNotesTest : public QObject
{
    Q_OBJECT

private slots:
    void storedText_data();
    void storedText();
    void linkToAbsolutePath();
    void unreadableNote();
    void tabNames_data();
    void tabNames();
};

void StoredNotesTest::storedText_data()
{
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("text");
    // A null QByteArray stands for no file at all, and a missing note is an empty text, not an
    // error.
    QTest::newRow("missing file") << QByteArray() << QString();
    QTest::newRow("CR LF become line feeds") << QByteArray("one\r\ntwo\r\n") << u"one\ntwo\n"_s;
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << u"a\nb\nc"_s;
    QTest::newRow("Windows-1252") << QByteArray("\x80 5") << u"\u20ac 5"_s;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << u"caf\u00e9"_s;
    // The first line decides. Once it is a link, the rest of the note is dropped and the target's
    // text takes its place, with line breaks converted as usual.
    QTest::newRow("link to a relative path")
        << QByteArray("#FILELINK=target.txt\r\nignored") << u"target line\ntarget end"_s;
    // A link that leads nowhere gives an empty text without an error, so a search passes on to the
    // next note.
    QTest::newRow("link to a missing file") << QByteArray("#FILELINK=absent.txt") << QString();
    QTest::newRow("link without a path") << QByteArray("#FILELINK=\r\nrest") << QString();
    // The path is what remains after the first 10 characters, the length of the marker, wherever
    // the marker stands on the line. "see#FILELINK=x.txt" loses "see#FILELI" and leaves
    // "NK=x.txt", the odd file name that the test creates.
    QTest::newRow("marker later on the line: first 10 characters go")
        << QByteArray("see#FILELINK=x.txt") << u"odd target"_s;
    QTest::newRow("marker on the second line is text")
        << QByteArray("plain\r\n#FILELINK=target.txt") << u"plain\n#FILELINK=target.txt"_s;
}

void StoredNotesTest::storedText()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, text);
    Notebook book;
    book.put(u"target.txt"_s, "target line\r\ntarget end");
    book.put(u"NK=x.txt"_s, "odd target");
    // isNull, not isEmpty: an empty but non-null array would still create a file.
    if (!note.isNull())
        book.note(1, 2, note);
    QString error;
    QCOMPARE(search::storedNoteText(book.path(), 1, 2, English, &error), text);
    // Checked for each row, because missing notes and missing link targets must give an empty text
    // without filling in the error.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void StoredNotesTest::linkToAbsolutePath()
{
    Notebook book;
    // A second temporary folder puts the target outside the notebook, so it is found only if the
    // absolute path is used as it stands and not appended to the working folder.
    QTemporaryDir elsewhere;
    QFile target(elsewhere.filePath(u"far.txt"_s));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("far away\r\n");
    // Closing writes out the buffered bytes. Without it the search could read an empty file.
    target.close();
    book.note(0, 0, "#FILELINK=" + target.fileName().toUtf8());
    QCOMPARE(search::storedNoteText(book.path(), 0, 0, English), u"far away\n"_s);
}

void StoredNotesTest::unreadableNote()
{
    Notebook book;
    // Running as root, no permission bits keep a file from being read; a folder can't be read as one.
    QVERIFY(QDir(book.path()).mkdir(store::NoteFileName(0, 1)));
    QString error;
    QCOMPARE(search::storedNoteText(book.path(), 0, 1, English, &error), QString());
    // The text is empty as for a missing note, so the error is what tells the two apart. It has to
    // name the file.
    QVERIFY2(error.contains(store::NoteFileName(0, 1)), qPrintable(error));
}

void StoredNotesTest::tabNames_data()
{
    QTest::addColumn<QByteArray>("list"); // null: no file
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no tab list") << QByteArray() << store::defaultTabNames();
    // A tab list of zero bytes counts like a missing one and gives the default names.
    QTest::newRow("empty tab list") << QByteArray("") << store::defaultTabNames();
    QTest::newRow("tab list") << QByteArray("Work\r\nPrices#\r\n") << QStringList{u"Work"_s, u"Prices#"_s};
    // A lone line break is one tab with an empty name. It must not fall back to the defaults as
    // the empty file does.
    QTest::newRow("one empty name") << QByteArray("\r\n") << QStringList{QString()};
}

void StoredNotesTest::tabNames()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, names);
    Notebook book;
    // QByteArray("") is empty but not null, so that row does write a file and differs from the row
    // without one.
    if (!list.isNull())
        book.put(u"tab4.tbs"_s, list);
    QCOMPARE(search::tabNamesOf(book.path(), 4), names);
    // Searching never writes the defaults.
    QCOMPARE(book.has(u"tab4.tbs"_s), !list.isNull());
}

QUILLMARK_TEST(StoredNotesTest)

class SearchStepTest : public QObject
{
    Q_OBJECT

private slots:
    void traversal_data();
    void traversal();
    void overlappingMatches();
    void matchAtTheCaret_data();
    void matchAtTheCaret();
    void shownNoteReachedLater();
    void lastTabOfCategory();
    void unreadableNoteStopsTheSearch();
    void unreadableTabListStopsTheSearchWhereItIs();
    void emptySearchText_data();
    void emptySearchText();
    void endMessages_data();
    void endMessages();
    void largeNotebook();
};

// Three categories, the shown note (0,0) edited in the window but not saved:
//   0: tabs a, b, c    0-0 shown "zebra one zebra" (stored "nothing stored"), 0-1 missing, 0-2 "second zebra"
//   1: no tab list     1-0 missing, 1-1 "nothing", 1-2 "line\r\nzebra"
//   2: tabs x, y       2-0 linked to "linked.txt" ("first\r\nzebra here"), 2-1 "zebra" locked
void SearchStepTest::traversal_data()
{
    // category, tab and position say where the last match was, and the found columns say where the
    // step ends. When nothing is found, they name the last note searched, with the position -1.
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<Result::Outcome>("outcome");
    QTest::addColumn<int>("foundCategory");
    QTest::addColumn<int>("foundTab");
    QTest::addColumn<int>("foundPosition");

    const Mode all = Mode::AllCategories;
    const QString zebra = u"zebra"_s;
    QTest::newRow("shown note, unsaved text") << all << 0 << 0 << -1 << zebra << false << Result::Found << 0 << 0 << 0;
    // The step begins at 1, one past the match at 0, and finds the second word at 10.
    QTest::newRow("shown note, next match") << all << 0 << 0 << 0 << zebra << false << Result::Found << 0 << 0 << 10;
    QTest::newRow("stored text of the shown note is not searched")
        << Mode::ThisNote << 0 << 0 << -1 << u"stored"_s << false << Result::EndOfNote << 0 << 0 << -1;
    // The shown note has no match after 10 and the missing note 0-1 counts as empty. In the next
    // note the search begins at 0 again, not at 11, and so finds the word at 7.
    QTest::newRow("later tab, from its beginning")
        << all << 0 << 0 << 10 << zebra << false << Result::Found << 0 << 2 << 7;
    QTest::newRow("this note ends") << Mode::ThisNote << 0 << 0 << 10 << zebra << false << Result::EndOfNote << 0 << 0
                                    << -1;
    QTest::newRow("this category ends") << Mode::ThisCategory << 0 << 2 << 7 << zebra << false << Result::EndOfCategory
                                        << 0 << 2 << -1;
    // Positions count characters of the decoded text: CR LF is one line feed, so "line" and the
    // break take up 0 to 4 and the word is at 5.
    QTest::newRow("category without tab list has three tabs")
        << all << 0 << 2 << 7 << zebra << false << Result::Found << 1 << 2 << 5;
    QTest::newRow("linked note searched in its target")
        << all << 1 << 2 << 5 << zebra << false << Result::Found << 2 << 0 << 6;
    QTest::newRow("link line itself is not searched")
        << all << 1 << 2 << 5 << u"linked.txt"_s << false << Result::EndOfNotebook << 2 << 1 << -1;
    QTest::newRow("locked note: not its plain text")
        << all << 2 << 0 << 6 << zebra << false << Result::EndOfNotebook << 2 << 1 << -1;
    // A locked note is searched as it is stored. That form begins with the marker, hence a match
    // at 0.
    QTest::newRow("locked note: its stored form")
        << all << 2 << 0 << 6 << u"#locked"_s << false << Result::Found << 2 << 1 << 0;
    // The word is in the shown note, but that lies before the start. The search runs to the end of
    // the notebook and does not begin again at the top.
    QTest::newRow("earlier notes are not searched")
        << all << 1 << 1 << -1 << u"one"_s << false << Result::EndOfNotebook << 2 << 1 << -1;
    QTest::newRow("match case") << all << 0 << 0 << -1 << u"Zebra"_s << true << Result::EndOfNotebook << 2 << 1 << -1;
    QTest::newRow("any case") << Mode::ThisCategory << 0 << 0 << -1 << u"SECOND"_s << false << Result::Found << 0 << 2
                              << 0;
}

void SearchStepTest::traversal()
{
    QFETCH(Mode, mode);
    QFETCH(int, category);
    QFETCH(int, tab);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(Result::Outcome, outcome);
    QFETCH(int, foundCategory);
    QFETCH(int, foundTab);
    QFETCH(int, foundPosition);

    Notebook book;
    book.tabs(0, {u"a"_s, u"b"_s, u"c"_s});
    // Differs from the text handed to runStep for the same note, so a row can tell which of the
    // two was searched.
    book.note(0, 0, "nothing stored");
    book.note(0, 2, "second zebra");
    book.note(1, 1, "nothing");
    book.note(1, 2, "line\r\nzebra");
    book.tabs(2, {u"x"_s, u"y"_s});
    book.note(2, 0, "#FILELINK=linked.txt\r\n");
    book.put(u"linked.txt"_s, "first\r\nzebra here");
    book.note(2, 1, cipher::lock("zebra", cipher::makeKey("key", {})));

    // Three categories. The two zeros name the note shown in the window, whose text comes from the
    // argument after them and not from its file.
    const Result result = search::runStep(book.path(), 3, mode, at(category, tab, position), options(text, matchCase),
                                          0, 0, u"zebra one zebra", English);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.category, foundCategory);
    QCOMPARE(result.tab, foundTab);
    QCOMPARE(result.position, qsizetype(foundPosition));
    QVERIFY(result.error.isEmpty());
    // The second category has no tab list and is searched with the default tabs, but a search must
    // not leave a list behind on disk.
    QVERIFY(!book.has(u"tab1.tbs"_s));
}

// Search Next starts one past the last match, so overlapping matches are all found.
void SearchStepTest::overlappingMatches()
{
    Notebook book;
    QList<qsizetype> found;
    qsizetype position = -1;
    // With "aa" in "aaa" the steps begin at 0, 1 and 2: the first two find a match there, the
    // third ends the note. Each match raises the position, so the loop comes to an end.
    for (;;) {
        const Result result = search::runStep(book.path(), 1, Mode::ThisNote, at(0, 0, position), options(u"aa"_s), 0,
                                              0, u"aaa", English);
        if (result.outcome != Result::Found) {
            QCOMPARE(result.outcome, Result::EndOfNote);
            break;
        }
        found.append(result.position);
        position = result.position;
    }
    QCOMPARE(found, (QList<qsizetype>{0, 1}));
}

// A new search starts at caret - 1 and finds a match at the caret; Search Next starts at the caret
// and passes over it.
void SearchStepTest::matchAtTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("found");
    // The caret is at 4, where the second word begins. A position of 3 makes the search begin at 4
    // and find it.
    QTest::newRow("search command") << u"abc abc"_s << 4 - 1 << 4;
    // The position is the caret itself, so the search begins at 5, past the start of the word, and
    // nothing is left.
    QTest::newRow("search next") << u"abc abc"_s << 4 << -1;
    QTest::newRow("search next, later match") << u"abc abc abc"_s << 4 << 8;
    // With the caret at 0 the position becomes -1, the same value as for a search from the
    // beginning.
    QTest::newRow("search command at the start") << u"abc abc"_s << -1 << 0;
}

void SearchStepTest::matchAtTheCaret()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, found);
    Notebook book;
    const Result result =
        search::runStep(book.path(), 1, Mode::ThisNote, at(0, 0, position), options(u"abc"_s), 0, 0, text, English);
    QCOMPARE(result.outcome, found < 0 ? Result::EndOfNote : Result::Found);
    QCOMPARE(result.position, qsizetype(found));
}

// When the search reaches the shown note from an earlier one, it still sees the editor's text.
void SearchStepTest::shownNoteReachedLater()
{
    Notebook book;
    book.note(0, 0, "start");
    // The stored text lacks the word, so a match in this note can only come from the editor's
    // text.
    book.note(0, 1, "old words");
    const Result result = search::runStep(book.path(), 1, Mode::ThisCategory, at(0, 0, -1), options(u"new"_s), 0, 1,
                                          u"new words", English);
    QCOMPARE(result.outcome, Result::Found);
    QCOMPARE(result.tab, 1);
    QCOMPARE(result.position, qsizetype(0));
}

void SearchStepTest::lastTabOfCategory()
{
    Notebook book;
    book.tabs(0, {u"one"_s, u"two"_s});
    book.note(0, 0, "word");
    // The next category does hold the word. Finding it would mean that the search had left its
    // category.
    book.note(1, 0, "word");
    const Result result = search::runStep(book.path(), 2, Mode::ThisCategory, at(0, 1, -1), options(u"word"_s), 0, 1,
                                          u"no match", English);
    QCOMPARE(result.outcome, Result::EndOfCategory);
    QCOMPARE(result.category, 0);
    QCOMPARE(result.tab, 1);
}

void SearchStepTest::unreadableNoteStopsTheSearch()
{
    Notebook book;
    QVERIFY(QDir(book.path()).mkdir(store::NoteFileName(0, 1)));
    // A match lies behind the unreadable note. Ending at tab 1 shows that the search stops there
    // and does not pass over the note in silence.
    book.note(0, 2, "word");
    const Result result =
        search::runStep(book.path(), 1, Mode::AllCategories, at(0, 0, -1), options(u"word"_s), 0, 0, u"", English);
    QCOMPARE(result.outcome, Result::Failed);
    QCOMPARE(result.tab, 1);
    QVERIFY2(result.error.contains(store::NoteFileName(0, 1)), qPrintable(result.error));
    // A failed search has no end message. What the user is told comes from the result's error
    // instead.
    QVERIFY(search::endMessage(English, result.outcome, u"word"_s).isEmpty());
}

// The tab lists are read ahead with the notes; one that cannot be read stops the search only when
// the search reaches its category, and a match before it is still the one found.
void SearchStepTest::unreadableTabListStopsTheSearchWhereItIs()
{
    Notebook book;
    book.tabs(0, {u"a"_s, u"b"_s});
    QVERIFY(QDir(book.path()).mkdir(store::TabListFileName(1)));
    // This match is behind the unreadable list and must not be reported, since the notes in
    // between could not be searched.
    book.note(2, 0, "word");
    Result result =
        search::runStep(book.path(), 3, Mode::AllCategories, at(0, 0, -1), options(u"word"_s), 0, 0, u"", English);
    QCOMPARE(result.outcome, Result::Failed);
    // The failure is placed at the first tab of the category whose list cannot be read, although
    // its tabs are not known.
    QCOMPARE(result.category, 1);
    QCOMPARE(result.tab, 0);
    QVERIFY2(result.error.contains(store::TabListFileName(1)), qPrintable(result.error));

    // Now there is a match before the bad list, at position 2 of the second tab. The same search
    // has to return it, without an error from further ahead.
    book.note(0, 1, "a word");
    result = search::runStep(book.path(), 3, Mode::AllCategories, at(0, 0, -1), options(u"word"_s), 0, 0, u"", English);
    QCOMPARE(result.outcome, Result::Found);
    QCOMPARE(result.tab, 1);
    QCOMPARE(result.position, qsizetype(2));
}

void SearchStepTest::emptySearchText_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Result::Outcome>("outcome");
    // An empty search text is no failure: the result is the usual end for the chosen mode, as for
    // a word that is not there.
    QTest::newRow("all") << Mode::AllCategories << Result::EndOfNotebook;
    QTest::newRow("category") << Mode::ThisCategory << Result::EndOfCategory;
    QTest::newRow("note") << Mode::ThisNote << Result::EndOfNote;
}

void SearchStepTest::emptySearchText()
{
    QFETCH(Mode, mode);
    QFETCH(Result::Outcome, outcome);
    Notebook book;
    const Result result =
        search::runStep(book.path(), 1, mode, at(0, 0, -1), options(QString()), 0, 0, u"text", English);
    QCOMPARE(result.outcome, outcome);
}

void SearchStepTest::endMessages_data()
{
    QTest::addColumn<Result::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("note") << Result::EndOfNote << u"End of search for \"big cat\"\nin this Note"_s;
    // The space before the line break belongs to this message and is missing from the one for a
    // note. The texts are compared exactly.
    QTest::newRow("category") << Result::EndOfCategory << u"End of search for \"big cat\" \nin this category"_s;
    QTest::newRow("notebook") << Result::EndOfNotebook << u"End of search for \"big cat\""_s;
    // A match has no end message, so a caller can pass any outcome and show the text only if there
    // is one.
    QTest::newRow("found") << Result::Found << QString();
}

void SearchStepTest::endMessages()
{
    QFETCH(Result::Outcome, outcome);
    QFETCH(QString, message);
    QCOMPARE(search::endMessage(English, outcome, u"big cat"_s), message);
}

// Every note of a large notebook is read in turn; the word is only in the very last one.
void SearchStepTest::largeNotebook()
{
    Notebook book;
    // 100 categories of 100 tabs make 10000 notes, enough to reach any step that handles notes in
    // groups or reads ahead.
    const int categories = 100;
    const int tabsPerCategory = 100;
    QStringList names;
    for (int t = 0; t < tabsPerCategory; ++t)
        names.append(u"tab %1"_s.arg(t));
    for (int c = 0; c < categories; ++c) {
        book.tabs(c, names);
        for (int t = 0; t < tabsPerCategory; ++t)
            book.note(c, t, QByteArray("note ") + QByteArray::number(c * tabsPerCategory + t) + "\r\nsome text\r\n");
    }
    // Replaces the last note written by the loop, so the word is in 99-99 and nowhere else.
    book.note(categories - 1, tabsPerCategory - 1, "the needle\r\n");

    Result result = search::runStep(book.path(), categories, Mode::AllCategories, at(0, 0, -1), options(u"absent"_s), 0,
                                    0, u"shown", English);
    QCOMPARE(result.outcome, Result::EndOfNotebook);
    // The reported place is the last note of the last category, which shows that the search got
    // through to the end and did not give up on the way.
    QCOMPARE(result.category, categories - 1);
    QCOMPARE(result.tab, tabsPerCategory - 1);

    result = search::runStep(book.path(), categories, Mode::AllCategories, at(0, 0, -1), options(u"needle"_s), 0, 0,
                             u"shown", English);
    QCOMPARE(result.outcome, Result::Found);
    QCOMPARE(result.category, categories - 1);
    QCOMPARE(result.tab, tabsPerCategory - 1);
    // "the " takes up 0 to 3, so the word begins at 4.
    QCOMPARE(result.position, qsizetype(4));
}

QUILLMARK_TEST(SearchStepTest)

#include "tst_notesearch.moc"
