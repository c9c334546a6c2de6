// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "sync/merge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using notesync::Snapshot;

namespace {

// Notebooks written short: "Work: a | b/Plan=text; Home:" is the category Work with the tabs
// a (named "a", its text "a\n") and b (named "Plan", its text "text"), then an empty category
// Home. A tab written "b-" has no file. Each letter stands for one note id.
QByteArray idOf(const QString &key)
{
    // The fixed seed 7 makes a key hash to the same id on each call, so a tab has one id in the
    // base, on both sides and in the expected notebook. The hex digits are filled up with zeros on
    // the left to 32.
    return QByteArray::number(qHash(key, 7), 16).rightJustified(32, '0').right(32);
}

// Splits from the outside in: categories at ";", the name at the first ":", tabs at "|". A text
// can therefore hold neither ";" nor "|". Each entry is trimmed before its text is cut off, so
// "a=1\n2\n" gives the text "1\n2", without the last line end; expected notebooks pass through
// here too and lose it alike.
Snapshot notebook(const QString &text)
{
    Snapshot s;
    // An empty string yields no categories at all, which is how the joining rows write a missing
    // base.
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        notesync::Category category{part.left(colon).trimmed(), {}};
        for (const QString &tab : part.mid(colon + 1).split(u'|', Qt::SkipEmptyParts)) {
            QString entry = tab.trimmed();
            if (entry.isEmpty())
                continue;
            QString bytes;
            // The text is taken off first, so that a "/" or a final "-" inside it is not read as a
            // name or as the mark for a missing file.
            const qsizetype eq = entry.indexOf(u'=');
            if (eq >= 0) {
                bytes = entry.mid(eq + 1);
                entry = entry.left(eq);
            }
            const bool noFile = entry.endsWith(u'-');
            if (noFile)
                entry.chop(1);
            // "y/b" has the id of y and the name b; a plain "b" is both key and name.
            const QString key = entry.section(u'/', 0, 0);
            const QString name = entry.contains(u'/') ? entry.section(u'/', 1) : key;
            category.tabs.append({name, idOf(key)});
            if (!noFile)
                s.notes[idOf(key)] = eq >= 0 ? bytes.toLatin1() : (key + u"\n"_s).toLatin1();
        }
        s.layout.categories.append(category);
    }
    return s;
}

// The same short form of a merged notebook; a tab of an id the test did not give is "?".
QString described(const Snapshot &s, const QStringList &keys)
{
    // A hash cannot be turned back into its key, so the ids of the given keys are computed again
    // and looked up. The "?" of an expected conflict tab is not among the keys either, so it
    // prints like the new id that the merge made up.
    QHash<QByteArray, QString> keyOf;
    for (const QString &k : keys)
        keyOf[idOf(k)] = k;
    QStringList categories;
    for (const notesync::Category &c : s.layout.categories) {
        QStringList tabs;
        for (const notesync::Tab &t : c.tabs) {
            const QString key = keyOf.value(t.id, u"?"_s);
            QString entry = key;
            if (t.name != key)
                entry += u'/' + t.name;
            // The default text, the key and a line feed, is left out; any other text is printed. A
            // note without an entry gets "-", so a lost text shows up in the comparison.
            if (!s.notes.contains(t.id))
                entry += u'-';
            else if (s.notes[t.id] != (key + u"\n"_s).toLatin1())
                entry += u'=' + QString::fromLatin1(s.notes[t.id]);
            tabs << entry;
        }
        categories << c.name + u": "_s + tabs.join(u" | "_s);
    }
    return categories.join(u"; "_s);
}

// A fixed device and day make the name of a conflict tab predictable: "a (conflict, laptop,
// 2027-01-04)".
const notesync::MergeContext Context{u"laptop"_s, QDate(2027, 1, 4)};

} // namespace

class MergeTest : public QObject
{
    Q_OBJECT
private slots:
    void notebooksMerge_data();
    void notebooksMerge();
    void textsMergeByLine_data();
    void textsMergeByLine();
};

void MergeTest::notebooksMerge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("reported"); // a word of the report, "" for none; the part it is in first

    const QString abc = u"W: a | b | c; H: d | e"_s;
    QTest::newRow("nothing changed") << abc << abc << abc << abc << u""_s;
    QTest::newRow("their edit") << abc << abc << u"W: a | b=B2 | c; H: d | e"_s << u"W: a | b=B2 | c; H: d | e"_s
                                << u"incoming:text of \"b\""_s;
    QTest::newRow("different notes edited") << abc << u"W: a=A2 | b | c; H: d | e"_s << u"W: a | b | c; H: d | e=E2"_s
                                            << u"W: a=A2 | b | c; H: d | e=E2"_s << u""_s;
    QTest::newRow("different lines of one note") << u"W: a=1\n2\n3\n"_s << u"W: a=1o\n2\n3\n"_s << u"W: a=1\n2\n3t\n"_s
                                                 << u"W: a=1o\n2\n3t\n"_s << u"incoming:merged"_s;
    // Our text keeps the tab and its id; theirs goes into a new tab directly after it, before b.
    QTest::newRow("same line: a conflict tab after the note")
        << u"W: a=1\n2\n | b"_s << u"W: a=1 here\n2\n | b"_s << u"W: a=1 there\n2\n | b"_s
        << u"W: a=1 here\n2\n | ?/a (conflict, laptop, 2027-01-04)=1 there\n2\n | b"_s
        << u"conflicts:a (conflict, laptop, 2027-01-04)"_s;
    // The two sides change different lines, yet the texts must not be mixed: each tab holds one
    // side's text whole.
    QTest::newRow("locked note changed on both: never merged")
        << u"W: a=#locked2\nX\nY\n"_s << u"W: a=#locked2\nX1\nY\n"_s << u"W: a=#locked2\nX\nY1\n"_s
        << u"W: a=#locked2\nX1\nY\n | ?/a (conflict, laptop, 2027-01-04)=#locked2\nX\nY1\n"_s << u"conflicts:a"_s;
    QTest::newRow("tabs added on both sides")
        << abc << u"W: a | x | b | c; H: d | e"_s << u"W: a | b | c | y; H: d | e"_s
        << u"W: a | x | b | c | y; H: d | e"_s << u"incoming:new tab \"y\""_s;
    QTest::newRow("their deletion of an unchanged tab")
        << abc << abc << u"W: b | c; H: d | e"_s << u"W: b | c; H: d | e"_s << u"deletions:the tab \"a\""_s;
    // An edit outweighs a deletion, whichever side made it; this row and the next differ only in
    // who deleted, and the report must say so.
    QTest::newRow("their deletion of a tab edited here")
        << abc << u"W: a=A2 | b | c; H: d | e"_s << u"W: b | c; H: d | e"_s << u"W: a=A2 | b | c; H: d | e"_s
        << u"kept:deleted there"_s;
    QTest::newRow("our deletion of a tab edited there")
        << abc << u"W: b | c; H: d | e"_s << u"W: a=A2 | b | c; H: d | e"_s << u"W: a=A2 | b | c; H: d | e"_s
        << u"kept:deleted here"_s;
    // g is at index 4 in the base and at index 3 there, so the edit has to follow the note's id
    // and not its position.
    QTest::newRow("first tab of a long category deleted there, a later one edited here")
        << u"W: a | b | c | f | g | h"_s << u"W: a | b | c | f | g=G2 | h"_s << u"W: b | c | f | g | h"_s
        << u"W: b | c | f | g=G2 | h"_s << u"deletions:\"a\""_s;
    QTest::newRow("tab moved there, its note edited here")
        << abc << u"W: a | b=B2 | c; H: d | e"_s << u"W: b | a | c; H: d | e"_s << u"W: b=B2 | a | c; H: d | e"_s
        << u""_s;
    QTest::newRow("tabs moved on both: ours")
        << abc << u"W: c | a | b; H: d | e"_s << u"W: b | a | c; H: d | e"_s << u"W: c | a | b; H: d | e"_s << u""_s;
    QTest::newRow("moved to another category there, edited here")
        << abc << u"W: a | b=B2 | c; H: d | e"_s << u"W: a | c; H: d | b | e"_s << u"W: a | c; H: d | b=B2 | e"_s
        << u"incoming:moved to \"H\""_s;
    QTest::newRow("moved here, edited there") << abc << u"W: a | c; H: b | d | e"_s << u"W: a | b=B2 | c; H: d | e"_s
                                              << u"W: a | c; H: b=B2 | d | e"_s << u""_s;
    QTest::newRow("renamed there") << abc << abc << u"W: a | b/Plan | c; H: d | e"_s << u"W: a | b/Plan | c; H: d | e"_s
                                   << u"incoming:renamed \"Plan\""_s;
    QTest::newRow("renamed on both: ours")
        << abc << u"W: a | b/Mine | c; H: d | e"_s << u"W: a | b/Theirs | c; H: d | e"_s
        << u"W: a | b/Mine | c; H: d | e"_s << u"kept:named \"Theirs\" there"_s;
    // The category is given only a name and tabs, no id, so the merge must recognise W under its
    // new name to put x into Work.
    QTest::newRow("category renamed there, a tab added here")
        << abc << u"W: a | b | c | x; H: d | e"_s << u"Work: a | b | c; H: d | e"_s
        << u"Work: a | b | c | x; H: d | e"_s << u"incoming:category \"W\" renamed \"Work\""_s;
    QTest::newRow("category renamed on both: ours")
        << abc << u"Mine: a | b | c; H: d | e"_s << u"Theirs: a | b | c; H: d | e"_s << u"Mine: a | b | c; H: d | e"_s
        << u"kept:category named \"Theirs\""_s;
    QTest::newRow("category deleted there")
        << abc << abc << u"W: a | b | c"_s << u"W: a | b | c"_s << u"deletions:the category \"H\""_s;
    // d is unchanged and goes with the category, while the edited e stays and keeps H in being.
    QTest::newRow("category deleted there, one of its notes edited here")
        << abc << u"W: a | b | c; H: d | e=E2"_s << u"W: a | b | c"_s << u"W: a | b | c; H: e=E2"_s
        << u"kept:deleted there"_s;
    QTest::newRow("category added on both under one name")
        << abc << u"W: a | b | c; H: d | e; N: x"_s << u"W: a | b | c; H: d | e; N: y"_s
        << u"W: a | b | c; H: d | e; N: x | y"_s << u""_s;
    QTest::newRow("categories added on both sides")
        << abc << u"P: x; W: a | b | c; H: d | e"_s << u"W: a | b | c; H: d | e; Q:"_s
        << u"P: x; W: a | b | c; H: d | e; Q: "_s << u"incoming:new category \"Q\""_s;
    // With no text in the base and none here, their text is the only change and is no conflict.
    QTest::newRow("a tab without a file edited there")
        << u"W: a-"_s << u"W: a-"_s << u"W: a=now\n"_s << u"W: a=now\n"_s << u""_s;
    QTest::newRow("joining: an empty remote takes the notebook") << u""_s << abc << u""_s << abc << u""_s;
    // The empty category1 disappears instead of being joined to the remote's categories.
    QTest::newRow("joining: an empty notebook takes the remote")
        << u""_s << u"category1:"_s << abc << abc << u"incoming:\"d\""_s;
    // Without a base, a and x have the same name and text in W and become one tab under our id. b
    // and y share only the name, so both stay, theirs first.
    QTest::newRow("joining: the union, equal notes one")
        << u""_s << u"W: a=A | b=mine; H: d"_s << u"W: x/a=A | y/b=theirs; Z: z"_s
        << u"W: a=A | y/b=theirs | b=mine; Z: z; H: d"_s << u""_s;
}

void MergeTest::notebooksMerge()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    QFETCH(QString, reported);
    const notesync::MergeResult merged = notesync::merge(notebook(base), notebook(ours), notebook(theirs), Context);
    QVERIFY2(!merged.failed, qPrintable(merged.error));
    const QStringList keys{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"x"_s, u"y"_s, u"z"_s};
    // Both sides are compared in the short form, since the id of a conflict tab cannot be known
    // beforehand.
    QCOMPARE(described(merged.result, keys), described(notebook(expected), keys));
    // Every id once, every note of the layout with its text.
    QSet<QByteArray> ids;
    // The id is looked up before it is inserted, so a second tab with the same id fails; the comma
    // turns the result of insert into true.
    for (const notesync::Category &c : merged.result.layout.categories)
        for (const notesync::Tab &t : c.tabs)
            QVERIFY(!ids.contains(t.id) && (ids.insert(t.id), true));
    // Catches a text left behind after its tab was dropped, which the short form would not show
    // because it walks only the tabs.
    for (auto it = merged.result.notes.cbegin(); it != merged.result.notes.cend(); ++it)
        QVERIFY(ids.contains(it.key()));
    const notesync::MergeReport &r = merged.report;
    // An empty word means the report is not looked at, not that it must be empty.
    if (reported.isEmpty())
        return;
    const QString part = reported.section(u':', 0, 0);
    // Takes all that follows the first colon, so the word may itself contain one.
    const QString word = reported.section(u':', 1);
    const QStringList lines = part == u"incoming"_s    ? r.incoming
                              : part == u"conflicts"_s ? r.conflicts
                              : part == u"kept"_s      ? r.kept
                                                       : r.deletions;
    QVERIFY2(lines.join(u'\n').contains(word), qPrintable(part + u": "_s + lines.join(u" / "_s)));
    QCOMPARE(r.conflictCount, int(r.conflicts.size()));
    // Conflicts may be counted only in rows that expect them, so a row naming another part also
    // proves that its merge went through without one.
    QCOMPARE(r.conflictCount > 0, part == u"conflicts"_s);
}

void MergeTest::textsMergeByLine_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("ours");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("expected"); // "" for a conflict
    QTest::newRow("CR LF kept") << QByteArray("1\r\n2\r\n3\r\n4\r\n") << QByteArray("1o\r\n2\r\n3\r\n4\r\n")
                                << QByteArray("1\r\n2\r\n3\r\n4t\r\n") << QByteArray("1o\r\n2\r\n3\r\n4t\r\n");
    QTest::newRow("Windows-1252 on both")
        << QByteArray("a\r\nb\r\nc\r\nd\r\n") << QByteArray("caf\xe9\r\nb\r\nc\r\nd\r\n")
        << QByteArray("a\r\nb\r\nc\r\nna\xefve\r\n") << QByteArray("caf\xe9\r\nb\r\nc\r\nna\xefve\r\n");
    QTest::newRow("UTF-8 on both") << QByteArray("a\nb\nc\nd\n") << QByteArray("caf\xc3\xa9\nb\nc\nd\n")
                                   << QByteArray("a\nb\nc\n\xe2\x82\xac\n")
                                   << QByteArray("caf\xc3\xa9\nb\nc\n\xe2\x82\xac\n");
    QTest::newRow("Windows-1252 here, UTF-8 there") << QByteArray("a\nb\nc\nd\n") << QByteArray("caf\xe9\nb\nc\nd\n")
                                                    << QByteArray("a\nb\nc\ncaf\xc3\xa9\n") << QByteArray();
    QTest::newRow("CR LF here, LF there") << QByteArray("a\r\nb\r\nc\r\nd\r\n") << QByteArray("a1\r\nb\r\nc\r\nd\r\n")
                                          << QByteArray("a\nb\nc\nd1\n") << QByteArray();
    QTest::newRow("overlap") << QByteArray("a\nb\n") << QByteArray("a1\nb\n") << QByteArray("a2\nb\n") << QByteArray();
    // The last line has to come out as "d1" with no line feed added.
    QTest::newRow("no line end at the end") << QByteArray("a\nb\nc\nd") << QByteArray("a1\nb\nc\nd")
                                            << QByteArray("a\nb\nc\nd1") << QByteArray("a1\nb\nc\nd1");
}

void MergeTest::textsMergeByLine()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, ours);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, expected);
    QString error;
    const std::optional<QByteArray> merged = notesync::mergeText(base, ours, theirs, &error);
    // A conflict is an empty optional with no error text; an error is for a merge that could not
    // be run.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // No row expects an empty merged text, which leaves the empty value free to stand for a
    // conflict.
    QCOMPARE(merged.value_or(QByteArray()), expected);
    // Conflict markers must never reach a note, so a merged text may not contain them.
    QVERIFY(!merged || !merged->contains("<<<<<<<"));
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
QUILLMARK_TEST(MergeTest)
#include "tst_merge.moc"
