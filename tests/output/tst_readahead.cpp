// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The read-ahead of stored notes: every note of the search's order comes once, in that order,
// whatever the window, the threads and the sizes of the notes; the workers are joined when it
// ends early. The byte scans agree with plain loops, at every length around their blocks.

#include "output/readahead.h"
#include "output/textscan.h"
#include "store/notebookfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using search::ReadAhead;
using Read = search::ReadAhead::Note::Read;

namespace {

int threadCount()
{
    return int(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a walk is expected to give for one note.
struct Expected
{
    int category;
    int tab;
    Read read;
    bool mayMatch = false;
    bool locked = false;
};

// Category 0: 40 tabs, the word in some, one large note, one locked, some missing. Category 1:
// no tab list (three tabs), only its second note there. Category 2: 25 tabs.
class WalkBook
{
public:
    WalkBook()
    {
        QStringList tabs0;
        for (int t = 0; t < 40; ++t)
            tabs0 << u"a%1"_s.arg(t);
        put(m_dir.filePath(u"tab0.tbs"_s), (tabs0.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        QStringList tabs2;
        for (int t = 0; t < 25; ++t)
            tabs2 << u"c%1"_s.arg(t);
        put(m_dir.filePath(u"tab2.tbs"_s), (tabs2.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        for (int t = 0; t < 40; ++t) {
            if (t % 7 == 6)
                continue; // missing
            QByteArray bytes = "note " + QByteArray::number(t) + "\r\n";
            if (t == 2)
                bytes = QByteArray("large\r\n").repeated(300000) + "word at the end";
            else if (t == 9)
                bytes = "#locked\r\x01\x02";
            else if (t == 11)
                bytes = "#FILELINK=elsewhere.txt\r\n";
            else if (t % 5 == 0)
                bytes += "the Word";
            note(0, t, bytes);
        }
        note(1, 1, "word");
        for (int t = 0; t < 25; ++t)
            note(2, t, t == 24 ? "last word" : "plain");
    }
    QString path() const { return m_dir.path() + u'/'; }
    void note(int category, int tab, const QByteArray &bytes) const
    {
        put(m_dir.filePath(store::NoteFileName(category, tab)), bytes);
    }

    // The walk from (category, tab) to the end, mode all categories, without the skipped note.
    QList<Expected> expected(int fromCategory, int fromTab, int skipCategory, int skipTab) const
    {
        QList<Expected> list;
        const int counts[] = {40, 3, 25};
        for (int c = fromCategory; c < 3; ++c) {
            for (int t = c == fromCategory ? fromTab : 0; t < counts[c]; ++t) {
                Expected e{c, t, Read::Bytes};
                if (c == skipCategory && t == skipTab)
                    e.read = Read::Skipped;
                else if ((c == 0 && t % 7 == 6) || (c == 1 && t != 1))
                    e.read = Read::Missing;
                else if (c == 0)
                    e.mayMatch = t == 2 || t == 11 || t % 5 == 0, e.locked = t == 9;
                else
                    e.mayMatch = c == 1 || t == 24;
                list << e;
            }
        }
        return list;
    }

private:
    QTemporaryDir m_dir;
};

ReadAhead::Plan planFor(const WalkBook &book, int category, int tab)
{
    ReadAhead::Plan plan;
    plan.folder = book.path();
    plan.categoryCount = 3;
    plan.category = category;
    plan.tab = tab;
    plan.options = {u"word"_s, false, false};
    plan.maxBytes = qint64(64) << 20;
    return plan;
}

} // namespace

class ReadAheadTest : public QObject
{
    Q_OBJECT
private slots:
    void everyNoteInOrder_data();
    void everyNoteInOrder();
    void thisCategoryEndsWithIt();
    void leftToTheCaller();
    void stoppingEarlyJoinsTheWorkers();
};

void ReadAheadTest::everyNoteInOrder_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<qsizetype>("windowBytes");
    QTest::addColumn<int>("threads");

    QTest::newRow("defaults") << 64 << qsizetype(8 << 20) << 0;
    QTest::newRow("window of one note") << 1 << qsizetype(8 << 20) << 4;
    QTest::newRow("window smaller than a batch") << 3 << qsizetype(8 << 20) << 4;
    QTest::newRow("one byte held at most") << 64 << qsizetype(1) << 3;
    QTest::newRow("one worker") << 16 << qsizetype(8 << 20) << 1;
    QTest::newRow("many workers") << 64 << qsizetype(8 << 20) << 12;
}

void ReadAheadTest::everyNoteInOrder()
{
    QFETCH(int, window);
    QFETCH(qsizetype, windowBytes);
    QFETCH(int, threads);
    const WalkBook book;
    ReadAhead::Plan plan = planFor(book, 0, 1);
    plan.window = window;
    plan.windowBytes = windowBytes;
    plan.threads = threads;
    plan.skipCategory = 2;
    plan.skipTab = 3;
    const QList<Expected> expected = book.expected(0, 1, 2, 3);
    ReadAhead ahead(plan);
    ReadAhead::Note note;
    int previousCategory = -1;
    for (const Expected &e : expected) {
        QVERIFY2(ahead.next(&note), qPrintable(u"note %1-%2"_s.arg(e.category).arg(e.tab)));
        const QString where = u"%1-%2"_s.arg(note.category).arg(note.tab);
        QCOMPARE(note.category, e.category);
        QCOMPARE(note.tab, e.tab);
        QVERIFY2(note.read == e.read, qPrintable(where));
        QCOMPARE(note.firstOfCategory, note.category != previousCategory);
        QCOMPARE(note.tabs.size(), note.category == 0 ? 40 : note.category == 1 ? 3 : 25);
        QVERIFY(note.tabsError.isEmpty());
        previousCategory = note.category;
        if (e.read != Read::Bytes)
            continue;
        QVERIFY2(note.mayMatch == e.mayMatch, qPrintable(where));
        QVERIFY2(note.lockedForm == e.locked, qPrintable(where));
        // The bytes are kept exactly when they may match or are a locked note's.
        QFile file(book.path() + store::NoteFileName(note.category, note.tab));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(note.bytes, e.mayMatch || e.locked ? file.readAll() : QByteArray());
    }
    QVERIFY(!ahead.next(&note));
    QVERIFY(!ahead.next(&note));
}

void ReadAheadTest::thisCategoryEndsWithIt()
{
    const WalkBook book;
    ReadAhead::Plan plan = planFor(book, 2, 20);
    plan.mode = search::Mode::ThisCategory;
    ReadAhead ahead(plan);
    ReadAhead::Note note;
    for (int t = 20; t < 25; ++t) {
        QVERIFY(ahead.next(&note));
        QCOMPARE(note.category, 2);
        QCOMPARE(note.tab, t);
    }
    QVERIFY(!ahead.next(&note));

    // Search this note: the one note alone.
    plan.mode = search::Mode::ThisNote;
    ReadAhead one(plan);
    QVERIFY(one.next(&note));
    QCOMPARE(note.tab, 20);
    QVERIFY(note.firstOfCategory);
    QVERIFY(!one.next(&note));
}

// What the workers do not read themselves comes to the caller as such: a folder under a note's
// name, a note larger than the limit; a tab list that cannot be read ends its category.
void ReadAheadTest::leftToTheCaller()
{
    const WalkBook book;
    for (const QString &name : {store::NoteFileName(0, 1), store::TabListFileName(2)}) {
        QVERIFY(QFile::remove(book.path() + name));
        QVERIFY(QDir().mkpath(book.path() + name));
    }
    ReadAhead::Plan plan = planFor(book, 0, 0);
    plan.maxBytes = 1 << 20; // the large note 0-2 is over it
    ReadAhead ahead(plan);
    ReadAhead::Note note;
    QList<std::pair<int, int>> order;
    while (ahead.next(&note)) {
        order << std::pair(note.category, note.tab);
        if (note.category == 0 && (note.tab == 1 || note.tab == 2))
            QVERIFY2(note.read == Read::Caller, qPrintable(QString::number(note.tab)));
        if (note.category == 2) {
            QVERIFY(note.firstOfCategory);
            QVERIFY(!note.tabsError.isEmpty());
        }
    }
    // Category 2 gives its first note only, with the tab list's message.
    QCOMPARE(order.size(), 40 + 3 + 1);
    QCOMPARE(order.last(), std::pair(2, 0));
}

void ReadAheadTest::stoppingEarlyJoinsTheWorkers()
{
    QTemporaryDir dir;
    QStringList names;
    for (int t = 0; t < 2000; ++t)
        names << u"t%1"_s.arg(t);
    put(dir.filePath(u"tab0.tbs"_s), (names.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    for (int t = 0; t < 2000; ++t)
        put(dir.filePath(store::NoteFileName(0, t)), QByteArray("some text ").repeated(50));
    ReadAhead::Plan plan;
    plan.folder = dir.path();
    plan.categoryCount = 1;
    plan.options = {u"absent"_s, true, false};
    plan.maxBytes = 1 << 20;
    plan.threads = 4;
    plan.window = 16;

    const int before = threadCount();
    for (int taken : {0, 1, 20}) {
        {
            ReadAhead ahead(plan);
            QCOMPARE(threadCount(), before + 4);
            ReadAhead::Note note;
            for (int k = 0; k < taken; ++k) {
                QVERIFY(ahead.next(&note));
                QCOMPARE(note.tab, k);
            }
        }
        QCOMPARE(threadCount(), before);
    }
}

class ScanTest : public QObject
{
    Q_OBJECT
private slots:
    void agreesWithPlainLoops();
};

// Random texts of every length up to a few blocks, the needle put at random places, its letters
// in random case; each scan against the loop it stands for.
void ScanTest::agreesWithPlainLoops()
{
    QRandomGenerator random(20261222);
    const QByteArray alphabet = "abcABC xyz.\r\n";
    const auto lowerAll = [](QByteArray b) { return b.toLower(); };
    for (int round = 0; round < 4000; ++round) {
        const qsizetype size = random.bounded(70);
        QByteArray text(size, Qt::Uninitialized);
        for (char &c : text)
            c = alphabet[random.bounded(int(alphabet.size()))];
        QByteArray needle(1 + random.bounded(6), Qt::Uninitialized);
        for (char &c : needle)
            c = alphabet[random.bounded(6)];
        if (size >= needle.size() && random.bounded(2)) {
            QByteArray placed = needle;
            for (char &c : placed)
                if (random.bounded(2))
                    c = c >= 'a' ? char(c - 32) : char(c + 32);
            text.replace(random.bounded(size - needle.size() + 1), needle.size(), placed);
        }
        if (random.bounded(8) == 0 && size > 0)
            text[random.bounded(size)] = char(0xC3);
        const QString where =
            u"round %1: \"%2\" in \"%3\""_s.arg(round).arg(QString::fromLatin1(needle), QString::fromLatin1(text));

        QCOMPARE(search::scan::findBytes(text.constData(), size, needle.constData(), needle.size()),
                 QByteArrayView(text).indexOf(needle));

        const QByteArray lowerNeedle = lowerAll(needle);
        QVERIFY2(search::scan::findCaseBlind(text.constData(), size, lowerNeedle.constData(), lowerNeedle.size()) ==
                     lowerAll(text).indexOf(lowerNeedle),
                 qPrintable(where));

        // The same text as characters, with some above 0x7F.
        QString chars = QString::fromLatin1(text);
        for (QChar &c : chars)
            if (random.bounded(12) == 0)
                c = QChar(0x100 + random.bounded(0x2000));
        const qsizetype from = size > 0 ? random.bounded(size) : 0;
        const char16_t lower = char16_t(lowerNeedle[0]);
        const char16_t upper = char16_t(QChar::toUpper(lower));
        qsizetype loop = from;
        while (loop < size && chars[loop] != lower && chars[loop] != upper && chars[loop].unicode() < 0x80)
            ++loop;
        QCOMPARE(search::scan::nextCaseBlindStart(reinterpret_cast<const char16_t *>(chars.utf16()), from, size, lower,
                                                  upper),
                 loop);
    }
}

QUILLMARK_TEST(ReadAheadTest)
QUILLMARK_TEST(ScanTest)

#include "tst_readahead.moc"
