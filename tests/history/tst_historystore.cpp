// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historystore.h"
#include "note/notefile.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumberstep.h"
#include "support/faults.h"
#include "support/testregistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using history::HistoryStore;
using history::Moment;

namespace {

// The hash the window's file stamps take, which the store's lines end in.
QByteArray stampHash(const QByteArray &bytes)
{
    return notes::FileStamp::hashOf(bytes);
}

// A store in a temporary folder, with the notes it was told about, so that each save hands on
// what the file held before as the window does.
class Store
{
public:
    Store()
        : store(dir.path() + u"/notebook/"_s, dir.path() + u"/store/"_s)
    {}
    // Declared ahead of the store, so the folder exists before the store is given its path and is
    // removed only after the store is gone.
    QTemporaryDir dir;
    HistoryStore store;
    // The bytes now in each note's file, by category and tab. Tests assign to it directly to play
    // a change the store was not told of.
    QMap<std::pair<int, int>, QByteArray> files;

    // With no file yet at the place, the hash handed on is empty, which is not the same as the
    // hash of an empty file.
    void save(int c, int t, const QByteArray &bytes, Moment moment = Moment::Left, bool replace = false)
    {
        const QByteArray before = files.contains({c, t}) ? stampHash(files[{c, t}]) : QByteArray();
        store.record(c, t, bytes, before, stampHash(bytes), moment, replace);
        // Only after record(), since the hash of the old bytes is taken from this map.
        files[{c, t}] = bytes;
    }
    // The texts of the note's versions, newest first.
    QList<QByteArray> texts(int c, int t)
    {
        QList<QByteArray> result;
        // A version that cannot be read becomes a marker text, so the comparison in the test fails
        // instead of the list coming out shorter.
        for (const history::Version &v : store.versions(c, t, stampHash(files.value({c, t}))))
            result << store.versionBytes(v.id).value_or("<unreadable>");
        return result;
    }
};

QStringList objectFiles(const Store &s)
{
    QStringList files;
    QDirIterator it(s.dir.path() + u"/store/objects"_s, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The file of a loose object in the store.
QString objectFile(const Store &s, const QString &hex)
{
    return s.dir.path() + u"/store/objects/"_s + hex.left(2) + u'/' + hex.mid(2);
}

// The name git gives a blob of these bytes.
QString blobName(const QByteArray &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("blob " + QByteArray::number(bytes.size()) + '\0' + bytes),
                                 QCryptographicHash::Sha1)
            .toHex());
}

// A notebook of `categories` categories "c<k>" of `tabs` tabs "c<k>-t<j>", each note naming its tab.
void writeNamedNotebook(const QString &folder, int categories, int tabs)
{
    QDir().mkpath(folder);
    store::ListFile list;
    list.encoding = store::TextEncoding::Utf8;
    for (int c = 0; c < categories; ++c) {
        list.entries << u"c%1"_s.arg(c);
        store::ListFile names;
        names.encoding = store::TextEncoding::Utf8;
        for (int t = 0; t < tabs; ++t) {
            names.entries << u"c%1-t%2"_s.arg(c).arg(t);
            store::writeFileAtomically(folder + store::NoteFileName(c, t), "note of " + names.entries.last().toUtf8(),
                                       nullptr);
        }
        store::writeListFile(folder + store::TabListFileName(c), names, nullptr);
    }
    store::writeListFile(folder + store::CategoryListFile, list, nullptr);
}

// The tab each note file names, by its place, as the notebook now stands on disk.
QMap<std::pair<int, int>, QString> notesOnDisk(const QString &folder)
{
    QMap<std::pair<int, int>, QString> notes;
    store::ListFile categories;
    store::readListFile(folder + store::CategoryListFile, &categories, nullptr);
    for (int c = 0; c < categories.entries.size(); ++c) {
        store::ListFile tabs;
        store::readListFile(folder + store::TabListFileName(c), &tabs, nullptr);
        for (int t = 0; t < tabs.entries.size(); ++t) {
            QByteArray bytes;
            store::readFileBytes(folder + store::NoteFileName(c, t), &bytes, nullptr);
            notes[{c, t}] = QString::fromUtf8(bytes).mid(8);
        }
    }
    return notes;
}

// The lists after a step, from the places it gives each note (as the tab commands write them).
void addListsAfter(store::RenumberStep &step, const QMap<std::pair<int, int>, QString> &before, int categories)
{
    QMap<int, QMap<int, QString>> tabs;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (const auto to = store::placeAfter(step, it.key().first, it.key().second))
            tabs[to->first][to->second] = *it;
    store::ListFile list;
    list.encoding = store::TextEncoding::Utf8;
    for (int c = 0; c < categories; ++c)
        list.entries << u"c%1"_s.arg(c);
    if (step.kind == store::RenumberStep::Kind::DeleteCategory) {
        list.entries.removeAt(step.category);
        --categories;
    }
    step.lists.append({store::CategoryListFile, list});
    for (int c = 0; c < categories; ++c) {
        store::ListFile names;
        names.encoding = store::TextEncoding::Utf8;
        names.entries = tabs.value(c).values();
        step.lists.append({store::TabListFileName(c), names});
    }
}

} // namespace

class HistoryStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void thinningKeeps_data();
    void thinningKeeps();
    void versionsComeBackNewestFirst();
    void typingReplacesOnlyTypingVersions();
    void largeNotesComeBackWhole();
    void thinningDropsOldVersionsAndTheirObjects_data();
    void thinningDropsOldVersionsAndTheirObjects();
    void versionsFollowRenumbering_data();
    void versionsFollowRenumbering();
    void renumberingIsFollowedOnce();
    void noteChangedElsewhereStartsAFreshLine();
    void trashKeepsNotesAndLines();
    void damagedStoreSaysSo_data();
    void damagedStoreSaysSo();
    void garbledMapTakesNoLineOfAnother();
    void unwritableStoreReportsOnce();
    void identitiesFollowTheRenumbering_data();
    void identitiesFollowTheRenumbering();
    void identitiesGoIntoTheTrashAndComeBack();
    void identitiesStayWithTheirPlaceAndTheirStore();
};

void HistoryStoreTest::thinningKeeps_data()
{
    QTest::addColumn<QList<int>>("ageHours"); // newest first
    QTest::addColumn<QList<bool>>("kept");
    QTest::newRow("all of the last day") << QList<int>{0, 1, 5, 23} << QList<bool>{true, true, true, true};
    // The flags fit a gap counted back from the last version kept, not calendar days. 25 stays; 30
    // and 47 are less than 24 hours older than it and go; 49 is exactly 24 hours older and stays;
    // 70 is only 21 hours older than 49 and goes.
    QTest::newRow("one a day for a month")
        << QList<int>{0, 25, 30, 47, 49, 70} << QList<bool>{true, true, false, false, true, false};
    // The same with a gap of a week: 41 days is one day past 40 and goes, 48 is eight days past it
    // and stays.
    QTest::newRow("one a week after that")
        << QList<int>{1, 24 * 40, 24 * 41, 24 * 48, 24 * 90} << QList<bool>{true, true, false, true, true};
    QTest::newRow("the newest always") << QList<int>{24 * 400, 24 * 401} << QList<bool>{true, false};
}

void HistoryStoreTest::thinningKeeps()
{
    QFETCH(QList<int>, ageHours);
    QFETCH(QList<bool>, kept);
    // A fixed time, passed in as an argument, gives the same ages on every run.
    const QDateTime now = QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    QList<QDateTime> times;
    for (int hours : ageHours)
        times << now.addSecs(-qint64(hours) * 3600);
    const std::vector<bool> keep = history::versionsToKeep(times, now);
    QCOMPARE(QList<bool>(keep.begin(), keep.end()), kept);
}

void HistoryStoreTest::versionsComeBackNewestFirst()
{
    Store s;
    s.save(0, 0, "first\r\n");
    s.save(0, 0, "second, longer\r\n");
    // The length is given because a plain string literal would end at the NUL: 5 + 1 + 10 + 2 = 18
    // bytes.
    s.save(0, 0, QByteArray("third\0with a NUL\r\n", 18));
    QCOMPARE(s.texts(0, 0),
             (QList<QByteArray>{QByteArray("third\0with a NUL\r\n", 18), "second, longer\r\n", "first\r\n"}));
    const QList<history::Version> versions = s.store.versions(0, 0, stampHash(s.files[{0, 0}]));
    QCOMPARE(versions.size(), 3);
    // The middle version: 14 characters and the line break make 16 bytes.
    QCOMPARE(versions[1].size, qint64(16));
    QVERIFY(versions[0].time.secsTo(QDateTime::currentDateTimeUtc()) < 60);
    QVERIFY(!s.store.failed());
    // Nothing of the store lies in the notebook folder.
    QVERIFY(!QFileInfo::exists(s.dir.path() + u"/notebook"_s));
    QVERIFY(QFileInfo(s.dir.path() + u"/store/HEAD"_s).isFile());
}

// A version is replaced only when the save asks for it and the newest version is itself a typing
// one. The first typing save asks but finds the version kept at leaving, and the last does not
// ask, so three of the four versions remain.
void HistoryStoreTest::typingReplacesOnlyTypingVersions()
{
    Store s;
    s.save(0, 0, "left", Moment::Left);
    s.save(0, 0, "typing 1", Moment::Typing, true); // the version at leaving stays
    s.save(0, 0, "typing 2", Moment::Typing, true); // replaces typing 1
    s.save(0, 0, "typing 3", Moment::Typing, false);
    QCOMPARE(s.texts(0, 0), (QList<QByteArray>{"typing 3", "typing 2", "left"}));
}

void HistoryStoreTest::largeNotesComeBackWhole()
{
    // A large note is kept in parts; an edit in its middle writes only the parts it changed.
    Store s;
    QByteArray large;
    // A fixed seed makes the same text on every run, so the sizes compared below do not vary by
    // chance.
    QRandomGenerator random(42);
    const QList<QByteArray> words{"note", "list", "tab", "table", "the", "a", "of", "version", "keep", "store"};
    while (large.size() < (qsizetype(3) << 20)) {
        large += words[random.bounded(int(words.size()))] + QByteArray::number(random.bounded(1000));
        large += random.bounded(12) == 0 ? "\r\n" : " ";
    }
    s.store.waitIdle();
    // The store's size without a note, taken off below so that the first save is measured by what
    // it added.
    const qint64 empty = s.store.sizeOnDisk();
    s.save(0, 0, large);
    const qint64 before = s.store.sizeOnDisk();
    QByteArray edited = large;
    // Inserting moves every later byte by 23. Parts cut at fixed offsets would all differ from
    // here on, about half the note, which is more than the third allowed below.
    edited.insert(edited.size() / 2, "an edit in the middle\r\n");
    s.save(0, 0, edited);
    QCOMPARE(s.texts(0, 0), (QList<QByteArray>{edited, large}));
    QVERIFY2(s.store.sizeOnDisk() - before < (before - empty) / 3, "the unchanged parts are shared");
}

void HistoryStoreTest::thinningDropsOldVersionsAndTheirObjects_data()
{
    // A note of 1 MiB or more is kept in parts, which thinning must keep for the versions it keeps.
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("small note") << qsizetype(0);
    QTest::newRow("large note, in parts") << (qsizetype(3) << 20);
}

void HistoryStoreTest::thinningDropsOldVersionsAndTheirObjects()
{
    QFETCH(qsizetype, size);
    // Each text, grown to `size` with lines of its own, so that no two versions share a part.
    const auto text = [size](const QByteArray &words) {
        QByteArray bytes = words;
        for (int n = 0; bytes.size() < size; ++n)
            bytes += "\r\n" + words + ' ' + QByteArray::number(n);
        return bytes;
    };
    const QByteArray morning = text("ten days ago, morning"), noon = text("ten days ago, noon"), today = text("today");
    Store s;
    QDateTime now = QDateTime::currentDateTimeUtc();
    s.store.setClock([&now] { return now; });
    const QDateTime present = now;
    now = present.addDays(-10);
    s.save(0, 0, morning);
    now = now.addSecs(3600);
    s.save(0, 0, noon); // the same day: only the newest of it stays
    s.save(1, 0, "another note");
    history::TrashEntry entry;
    entry.categoryEntry = u"c"_s;
    entry.notes = {{u"gone"_s, 5, true, "deleted note", -1, {}}};
    s.store.putInTrash(entry);
    s.store.waitIdle();
    const QStringList objectsBefore = objectFiles(s);
    now = present;
    // A new run: the note's line is thinned at its first record.
    HistoryStore again(s.dir.path() + u"/notebook/"_s, s.dir.path() + u"/store/"_s);
    again.setClock([&now] { return now; });
    again.record(0, 0, today, stampHash(s.files[{0, 0}]), stampHash(today), Moment::Left, false);
    s.files[{0, 0}] = today;
    QList<QByteArray> texts;
    for (const history::Version &v : again.versions(0, 0, stampHash(today)))
        texts << again.versionBytes(v.id).value_or("<unreadable>");
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0] == today, texts[0].left(40).constData());
    QVERIFY2(texts[1] == noon, texts[1].left(40).constData());
    // What nothing reaches is gone from the disk; the other note and the trash stay whole.
    const QStringList objectsAfter = objectFiles(s);
    QVERIFY(objectsAfter.size() < objectsBefore.size() + 4);
    const QList<history::Version> other = again.versions(1, 0, stampHash("another note"));
    QCOMPARE(other.size(), 1);
    QCOMPARE(again.versionBytes(other[0].id), std::optional<QByteArray>("another note"));
    const QList<history::TrashEntry> trash = again.trash();
    QCOMPARE(trash.size(), 1);
    QCOMPARE(again.trashEntry(trash[0].id)->notes.value(0).bytes, QByteArray("deleted note"));
}

void HistoryStoreTest::versionsFollowRenumbering_data()
{
    QTest::addColumn<QString>("operation");
    // The note first saved at each place, as "c-t", by the place it stands at afterwards.
    QTest::addColumn<QStringList>("expected"); // "c-t=origin" or "c-t=" for none
    // Tabs 2 and 3 move down by one, so place 0-1 must show the note first saved at 0-2, and 0-3
    // is left empty.
    QTest::newRow("tab 1 of 4 deleted") << u"removeTab 0 1"_s
                                        << QStringList{u"0-0=0-0"_s, u"0-1=0-2"_s, u"0-2=0-3"_s, u"0-3="_s};
    QTest::newRow("tabs 0 and 2 swapped") << u"swap 0 0 2"_s << QStringList{u"0-0=0-2"_s, u"0-2=0-0"_s, u"0-1=0-1"_s};
    QTest::newRow("category 0 deleted") << u"removeCategory 0"_s << QStringList{u"0-0=1-0"_s, u"0-1=1-1"_s, u"1-0="_s};
    QTest::newRow("tab 1 moved to category 1")
        << u"move 0 1 1 2"_s << QStringList{u"0-1=0-2"_s, u"1-2=0-1"_s, u"1-1=1-1"_s};
}

void HistoryStoreTest::versionsFollowRenumbering()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    Store s;
    const QList<std::pair<int, int>> places{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}};
    // Each text names the place it was saved at, such as "note 0-2", so it still tells its origin
    // after the move.
    for (auto [c, t] : places)
        s.save(c, t, u"note %1-%2"_s.arg(c).arg(t).toUtf8());
    // The first word picks the branch. The file moves in each branch are written for the places of
    // its one row, so a row with other numbers needs its branch changed too.
    const QStringList op = operation.split(u' ');
    // Built beside the old map, so that a swap does not overwrite a file before it has been read.
    QMap<std::pair<int, int>, QByteArray> files;
    auto moveFile = [&](std::pair<int, int> from, std::pair<int, int> to) {
        if (s.files.contains(from))
            files[to] = s.files[from];
    };
    if (op[0] == u"removeTab"_s) {
        s.store.tabRemoved(op[1].toInt(), op[2].toInt());
        // The file of tab 1 meets neither condition and is dropped, as deleting the tab would do.
        for (auto p : places)
            if (p.first != 0 || p.second < 1)
                moveFile(p, p);
            else if (p.second > 1)
                moveFile(p, {0, p.second - 1});
    } else if (op[0] == u"swap"_s) {
        s.store.tabsSwapped(0, 0, 2);
        for (auto p : places)
            moveFile(p, p.first == 0 && p.second == 0   ? std::pair{0, 2}
                        : p.first == 0 && p.second == 2 ? std::pair{0, 0}
                                                        : p);
    } else if (op[0] == u"removeCategory"_s) {
        s.store.categoryRemoved(0);
        for (auto p : places)
            if (p.first == 1)
                moveFile(p, {0, p.second});
    } else if (op[0] == u"move"_s) {
        // As the tab commands do it: the note waits aside while its tab leaves its category.
        s.store.noteSetAside(0, 1);
        // Only after the note is set aside: from here on 0-1 stands for the note that was at 0-2.
        // The place it is taken back to is counted after the removal.
        s.store.tabRemoved(0, 1);
        s.store.noteTakenBack(1, 2);
        for (auto p : places)
            if (p.first != 0 || p.second < 1)
                moveFile(p, p);
            else if (p.second > 1)
                moveFile(p, {0, p.second - 1});
        // The old map is still untouched here, so 0-1 is the moved note and not the one that slid
        // into its place.
        files[{1, 2}] = s.files[{0, 1}];
    }
    // Needed before reading: texts() sends the hash of the file at each place, and the old map
    // would send that of the wrong note.
    s.files = files;
    for (const QString &e : expected) {
        const QStringList parts = e.split(u'=');
        const QStringList place = parts[0].split(u'-');
        const QList<QByteArray> texts = s.texts(place[0].toInt(), place[1].toInt());
        const QList<QByteArray> wanted =
            parts[1].isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{u"note %1"_s.arg(parts[1]).toUtf8()};
        QVERIFY2(texts == wanted, qPrintable(e));
    }
}

void HistoryStoreTest::renumberingIsFollowedOnce()
{
    Store s;
    for (int t = 0; t < 4; ++t)
        s.save(0, t, "note 0-" + QByteArray::number(t));
    const int second = s.store.noteIdAt(0, 2);
    const int third = s.store.noteIdAt(0, 3);
    QVERIFY(second >= 0 && third >= 0 && second != third);
    // Tab 1 deleted: the later notes move down one number.
    const auto removed = [](int c, int t) -> std::optional<std::pair<int, int>> {
        if (c != 0 || t < 1)
            return std::pair{c, t};
        if (t == 1)
            return std::nullopt;
        return std::pair{c, t - 1};
    };
    s.store.renumbered("step1", removed);
    // The same step again, as the start after a crash replays it, moves nothing further.
    s.store.renumbered("step1", removed);
    QCOMPARE(s.store.noteIdAt(0, 1), second);
    QCOMPARE(s.store.noteIdAt(0, 2), third);
    QCOMPARE(s.store.noteIdAt(0, 3), -1);
    {
        HistoryStore again(s.dir.path() + u"/notebook/"_s, s.dir.path() + u"/store/"_s);
        again.renumbered("step1", removed);
        QCOMPARE(again.noteIdAt(0, 1), second);
        QCOMPARE(again.noteIdAt(0, 2), third);
        // A step of its own is followed.
        again.renumbered("step2", removed);
        QCOMPARE(again.noteIdAt(0, 1), third);
    }
}

void HistoryStoreTest::noteChangedElsewhereStartsAFreshLine()
{
    Store s;
    s.save(0, 0, "mine 1");
    s.save(0, 0, "mine 2");
    // Another program wrote the file; the next save hands on what it found there.
    s.files[{0, 0}] = "written elsewhere";
    QCOMPARE(s.texts(0, 0), QList<QByteArray>{}); // the old line is not offered for this file
    // The hash handed on is that of the foreign text, which does not match "mine 2", so the new
    // version is not joined to the two before it.
    s.save(0, 0, "mine 3");
    QCOMPARE(s.texts(0, 0), QList<QByteArray>{"mine 3"});
}

void HistoryStoreTest::trashKeepsNotesAndLines()
{
    Store s;
    s.save(2, 0, "alpha");
    s.save(2, 1, "beta\r\n");
    history::TrashEntry entry;
    entry.kind = history::TrashEntry::Kind::Category;
    entry.categoryEntry = u"Work %40 & more"_s;
    entry.categoryNumber = 2;
    entry.notes = {
        {u"a b"_s, 0, true, "alpha", -1, {}}, {u"b"_s, 1, true, "beta\r\n", -1, {}}, {u""_s, 2, false, {}, -1, {}}};
    s.store.putInTrash(entry);
    const QList<history::TrashEntry> trash = s.store.trash();
    QCOMPARE(trash.size(), 1);
    QCOMPARE(trash[0].categoryEntry, entry.categoryEntry);
    QCOMPARE(trash[0].notes.size(), 3);
    QVERIFY(trash[0].notes[0].bytes.isEmpty()); // the list is light
    const std::optional<history::TrashEntry> full = s.store.trashEntry(trash[0].id);
    QVERIFY(full);
    QCOMPARE(full->notes[0].tabName, u"a b"_s);
    QCOMPARE(full->notes[1].bytes, QByteArray("beta\r\n"));
    QVERIFY(!full->notes[2].hasFile);
    QVERIFY(full->notes[0].noteId >= 0);
    QVERIFY(full->notes[0].noteId != full->notes[1].noteId);

    // Restored as category 0: the notes' versions stand at their new places.
    s.store.categoryRemoved(2);
    s.store.restored(full->id, {{0, 0, full->notes[0].noteId, stampHash("alpha"), {}},
                                {0, 1, full->notes[1].noteId, stampHash("beta\r\n"), {}}});
    s.files = {{{0, 0}, "alpha"}, {{0, 1}, "beta\r\n"}};
    QCOMPARE(s.texts(0, 1), QList<QByteArray>{"beta\r\n"});
    QCOMPARE(s.store.trash().size(), 0);
}

void HistoryStoreTest::damagedStoreSaysSo_data()
{
    // What a failing disk or a careless tool does to the store of a note saved three times.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<QByteArray>>("readable"); // newest first
    QTest::addColumn<int>("listed");
    // Whether what no version reaches may be removed: not while the versions cannot be followed.
    QTest::addColumn<bool>("pruned");
    QTest::newRow("garbage in the note's reference") << u"ref"_s << QList<QByteArray>{} << 0 << false;
    QTest::newRow("the note's reference gone") << u"no ref"_s << QList<QByteArray>{} << 0 << false;
    QTest::newRow("the newest version gone") << u"commit 0"_s << QList<QByteArray>{} << 0 << false;
    QTest::newRow("an earlier version gone") << u"commit 1"_s << QList<QByteArray>{"three"} << 1 << false;
    QTest::newRow("an earlier version's text gone") << u"blob two"_s << QList<QByteArray>{"three", "one"} << 3 << true;
}

void HistoryStoreTest::damagedStoreSaysSo()
{
    QFETCH(QString, damage);
    QFETCH(QList<QByteArray>, readable);
    QFETCH(int, listed);
    QFETCH(bool, pruned);
    Store s;
    s.save(0, 0, "one");
    s.save(0, 0, "two");
    s.save(0, 0, "three");
    s.save(0, 1, "another, before");
    s.save(0, 1, "another note");
    bool damaged = true;
    const QList<history::Version> whole = s.store.versions(0, 0, stampHash("three"), &damaged);
    QCOMPARE(whole.size(), 3);
    QVERIFY(!damaged);
    const QString ref = s.dir.path() + u"/store/refs/heads/note/%1"_s.arg(s.store.noteIdAt(0, 0));
    QVERIFY(QFileInfo(ref).isFile());
    QString removed;
    if (damage == u"ref"_s) {
        QFile file(ref);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("garbage\n") == 8);
    } else if (damage == u"no ref"_s) {
        QVERIFY(QFile::remove(ref));
    } else if (damage.startsWith(u"commit "_s)) {
        removed = objectFile(s, whole[damage.back().digitValue()].id);
    } else {
        removed = objectFile(s, blobName(damage.mid(5).toLatin1()));
    }
    QVERIFY(removed.isEmpty() || QFile::remove(removed));
    // The next run finds the store so.
    HistoryStore again(s.dir.path() + u"/notebook/"_s, s.dir.path() + u"/store/"_s);
    const QList<history::Version> versions = again.versions(0, 0, stampHash("three"), &damaged);
    QVERIFY(damaged);
    QCOMPARE(versions.size(), listed);
    QList<QByteArray> texts;
    for (const history::Version &v : versions)
        if (const std::optional<QByteArray> bytes = again.versionBytes(v.id))
            texts << *bytes;
    QCOMPARE(texts, readable);
    QVERIFY(!again.failed());
    // The other note is whole. Its earlier version, dropped as when it is locked, leaves the disk
    // only when the rest of the store can be followed: else it may be what a repair finds.
    bool otherDamaged = true;
    QCOMPARE(again.versions(0, 1, stampHash("another note"), &otherDamaged).size(), 2);
    QVERIFY(!otherDamaged);
    again.dropEarlierVersions(0, 1);
    QCOMPARE(again.versions(0, 1, stampHash("another note"), &otherDamaged).size(), 1);
    QCOMPARE(QFileInfo::exists(objectFile(s, blobName("another, before"))), !pruned);
    QCOMPARE(QFileInfo::exists(objectFile(s, blobName("one"))), true);

    // The next save starts the note's versions afresh where the old ones cannot be followed.
    again.record(0, 0, "four", stampHash("three"), stampHash("four"), Moment::Left, false);
    const QList<history::Version> after = again.versions(0, 0, stampHash("four"));
    QVERIFY(!after.isEmpty());
    QCOMPARE(again.versionBytes(after.first().id), std::optional<QByteArray>("four"));
}

void HistoryStoreTest::garbledMapTakesNoLineOfAnother()
{
    // The map of the notes' lines is garbled: the notes are not known, but their versions and
    // the trash are still in the store, and what is saved next must not take their places.
    Store s;
    s.save(0, 0, "a1");
    s.save(0, 0, "a2");
    s.save(0, 1, "b");
    history::TrashEntry entry;
    entry.categoryEntry = u"c"_s;
    entry.notes = {{u"gone"_s, 5, true, "deleted note", -1, {}}};
    s.store.putInTrash(entry);
    QList<QString> earlier;
    for (const history::Version &v : s.store.versions(0, 0, stampHash("a2")))
        earlier << v.id;
    QCOMPARE(earlier.size(), 2);
    {
        QFile map(s.dir.path() + u"/store/quillmark-notes"_s);
        QVERIFY(map.open(QIODevice::WriteOnly) && map.write("\x01\x02 garbage") == 10);
    }

    HistoryStore again(s.dir.path() + u"/notebook/"_s, s.dir.path() + u"/store/"_s);
    bool damaged = false;
    QVERIFY(again.versions(0, 0, stampHash("a2"), &damaged).isEmpty());
    QVERIFY(damaged);
    again.record(0, 1, "b2", stampHash("b"), stampHash("b2"), Moment::Left, false);
    again.record(0, 1, "b3", stampHash("b2"), stampHash("b3"), Moment::Left, false);
    entry.notes = {{u"also gone"_s, 6, true, "another deleted note", -1, {}}};
    again.putInTrash(entry);
    again.dropEarlierVersions(0, 1); // removes what no version reaches
    QCOMPARE(again.versions(0, 1, stampHash("b3"), &damaged).size(), 1);
    QVERIFY(!damaged);
    for (const QString &id : earlier)
        QVERIFY2(again.versionBytes(id), qPrintable(id));
    QCOMPARE(again.versionBytes(earlier.first()), std::optional<QByteArray>("a2"));
    const QList<history::TrashEntry> trash = again.trash();
    QCOMPARE(trash.size(), 2);
    QCOMPARE(again.trashEntry(trash.last().id)->notes.value(0).bytes, QByteArray("deleted note"));
    QVERIFY(!again.failed());
}

void HistoryStoreTest::unwritableStoreReportsOnce()
{
    QTemporaryDir dir;
    const QString parent = dir.path() + u"/locked"_s;
    QVERIFY(QDir().mkdir(parent));
    // Reading and entering are allowed but not writing, so the store's folder cannot be made
    // inside.
    QVERIFY(::chmod(QFile::encodeName(parent).constData(), 0555) == 0);
    faults::PermissionsEnforced enforced;
    // Permission bits do not stop a process with root's rights, so the test goes on only if they
    // are in force.
    QVERIFY(enforced.isValid());
    HistoryStore store(dir.path() + u"/notebook/"_s, parent + u"/store/"_s);
    QStringList reports;
    std::mutex mutex;
    store.setFailureHandler([&](const QString &reason) {
        // Guards the list in case the handler is called on another thread; the test itself reads
        // it only after waitIdle().
        std::lock_guard lock(mutex);
        reports << reason;
    });
    store.record(0, 0, "one", {}, stampHash("one"), Moment::Left, false);
    store.record(0, 0, "two", stampHash("one"), stampHash("two"), Moment::Left, false);
    store.waitIdle();
    QVERIFY(store.failed());
    // Two records were refused, yet the handler is called once, so the user is not told again at
    // each save.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].contains(u"locked"_s), qPrintable(reports[0]));
}

void HistoryStoreTest::identitiesFollowTheRenumbering_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("gone"); // the tab whose note the step deletes, if any
    QTest::newRow("first tab deleted") << u"removeTab 0 0"_s << u"c0-t0"_s;
    QTest::newRow("middle tab deleted") << u"removeTab 1 2"_s << u"c1-t2"_s;
    QTest::newRow("move right") << u"swap 0 1 2"_s << QString();
    QTest::newRow("move left at the ends") << u"swap 1 0 4"_s << QString();
    QTest::newRow("first category deleted") << u"deleteCategory 0"_s << QString();
    QTest::newRow("move to category, first tab") << u"move 0 0 2"_s << QString();
    QTest::newRow("move to category, last tab") << u"move 2 4 0"_s << QString();
}

// Each kind of renumbering step, run on the files as the tab commands run it and followed by the
// store: every note keeps its id, the deleted ones leave, and no two notes share one.
void HistoryStoreTest::identitiesFollowTheRenumbering()
{
    QFETCH(QString, operation);
    QFETCH(QString, gone);
    Store s;
    const QString folder = s.dir.path() + u"/notebook/"_s;
    writeNamedNotebook(folder, 3, 5);
    const auto before = notesOnDisk(folder);
    const std::optional<QMap<std::pair<int, int>, QByteArray>> ids = s.store.noteIdentities();
    QVERIFY(ids);
    QCOMPARE(ids->size(), 15);
    QMap<QString, QByteArray> idOf;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY(history::isNoteIdentity(ids->value(it.key())));
        idOf[*it] = ids->value(it.key());
    }
    QCOMPARE(QSet<QByteArray>(ids->cbegin(), ids->cend()).size(), 15);

    const QStringList op = operation.split(u' ');
    store::RenumberStep step;
    if (op[0] == u"removeTab"_s) {
        step = store::planRemoveTab(folder, op[1].toInt(), op[2].toInt(), 5);
    } else if (op[0] == u"swap"_s) {
        step = store::planSwapTabs(folder, op[1].toInt(), op[2].toInt(), op[3].toInt());
    } else if (op[0] == u"deleteCategory"_s) {
        QVERIFY(store::planDeleteCategory(folder, op[1].toInt(), 3, &step, nullptr));
    } else {
        step = store::planMoveTab(folder, op[1].toInt(), op[2].toInt(), 5, op[3].toInt(), 5);
    }
    addListsAfter(step, before, 3);
    QString error;
    QVERIFY2(store::runStep(folder, step, &error), qPrintable(error));
    s.store.renumbered(step.id, [&](int c, int t) { return store::placeAfter(step, c, t); });

    const auto after = notesOnDisk(folder);
    const std::optional<QMap<std::pair<int, int>, QByteArray>> now = s.store.noteIdentities();
    QVERIFY(now);
    QCOMPARE(now->size(), after.size());
    QStringList wrong;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (now->value(it.key()) != idOf.value(*it))
            wrong << u"%1-%2 (%3)"_s.arg(it.key().first).arg(it.key().second).arg(*it);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    if (!gone.isEmpty())
        QVERIFY(!now->values().contains(idOf[gone]));
}

void HistoryStoreTest::identitiesGoIntoTheTrashAndComeBack()
{
    Store s;
    const QString folder = s.dir.path() + u"/notebook/"_s;
    writeNamedNotebook(folder, 2, 3);
    const auto ids = s.store.noteIdentities();
    QVERIFY(ids);

    // Tab 1 of category 0 deleted as the tab commands do: into the trash, then renumbered.
    history::TrashEntry tab;
    tab.categoryEntry = u"c0"_s;
    tab.notes = {{u"c0-t1"_s, 1, true, "note of c0-t1", -1, {}}};
    s.store.putInTrash(tab);
    store::RenumberStep step = store::planRemoveTab(folder, 0, 1, 3);
    QVERIFY(store::runStep(folder, step, nullptr));
    s.store.renumbered(step.id, [&](int c, int t) { return store::placeAfter(step, c, t); });
    // And the only tab of a category, which stays emptied, keeps its id: the trash's note is another.
    history::TrashEntry only;
    only.categoryEntry = u"c1"_s;
    only.categoryNumber = 1;
    only.keepsLines = false;
    only.notes = {{u"c1-t0"_s, 0, true, "note of c1-t0", -1, {}}};
    s.store.putInTrash(only);

    const QList<history::TrashEntry> trash = s.store.trash();
    QCOMPARE(trash.size(), 2);
    std::optional<history::TrashEntry> deleted;
    for (const history::TrashEntry &e : trash) {
        const std::optional<history::TrashEntry> full = s.store.trashEntry(e.id);
        QVERIFY(full);
        if (full->notes.value(0).tabName == u"c0-t1"_s)
            deleted = full;
        else
            QVERIFY(full->notes.value(0).identity.isEmpty());
    }
    QVERIFY(deleted);
    QCOMPARE(deleted->notes.value(0).identity, ids->value({0, 1}));

    // Restored at the end of category 1, as Restore from Trash puts it.
    const history::TrashNote &note = deleted->notes[0];
    s.store.restored(deleted->id, {{1, 3, note.noteId, stampHash(note.bytes), note.identity}});
    s.store.waitIdle();
    HistoryStore again(folder, s.dir.path() + u"/store/"_s);
    store::ListFile tabs;
    tabs.entries = QStringList{u"c1-t0"_s, u"c1-t1"_s, u"c1-t2"_s, u"c0-t1"_s};
    QVERIFY(store::writeListFile(folder + store::TabListFileName(1), tabs, nullptr));
    const auto restored = again.noteIdentities();
    QVERIFY(restored);
    QCOMPARE(restored->value({1, 3}), ids->value({0, 1}));
    QCOMPARE(restored->value({0, 1}), ids->value({0, 2}));
    QCOMPARE(restored->value({1, 0}), ids->value({1, 0}));
}

void HistoryStoreTest::identitiesStayWithTheirPlaceAndTheirStore()
{
    Store s;
    const QString folder = s.dir.path() + u"/notebook/"_s;
    writeNamedNotebook(folder, 1, 3);
    // A store written before ids were kept: lines of versions in its map, no ids.
    s.save(0, 0, "note of c0-t0");
    const int line = s.store.noteIdAt(0, 0);
    const auto ids = s.store.noteIdentities();
    QVERIFY(ids);
    QCOMPARE(s.store.noteIdAt(0, 0), line);
    QCOMPARE(s.store.noteIdAt(0, 1), -1); // an id gives no line of versions

    // A note with an id and no line yet records its first version and keeps its id, as does
    // one whose file another program changed (its versions start afresh).
    s.save(0, 1, "first");
    QVERIFY(s.store.noteIdAt(0, 1) >= 0);
    s.files[{0, 0}] = "changed elsewhere";
    s.save(0, 0, "saved");
    QVERIFY(s.store.noteIdAt(0, 0) != line);
    QCOMPARE(s.texts(0, 1), QList<QByteArray>{"first"});
    QCOMPARE(s.store.noteIdentities(), ids);
    {
        HistoryStore again(folder, s.dir.path() + u"/store/"_s);
        QCOMPARE(again.noteIdentities(), ids);
        // A note moved aside while its tab leaves its category takes its id with it.
        again.noteSetAside(0, 2);
        again.noteTakenBack(0, 1);
        const auto moved = again.noteIdentities();
        QVERIFY(moved);
        QCOMPARE(moved->value({0, 1}), ids->value({0, 2}));
        QVERIFY(!moved->values().contains(ids->value({0, 1})));
        QVERIFY(moved->value({0, 2}) != ids->value({0, 2})); // the place was free: a fresh note
    }
    // A store that cannot be written gives no ids: one that is not saved would not follow its note.
    QTemporaryDir dir;
    const QString parent = dir.path() + u"/locked"_s;
    QVERIFY(QDir().mkpath(parent));
    QVERIFY(::chmod(QFile::encodeName(parent).constData(), 0555) == 0);
    faults::PermissionsEnforced enforced;
    QVERIFY(enforced.isValid());
    HistoryStore unwritable(folder, parent + u"/store/"_s);
    QVERIFY(!unwritable.noteIdentities());
}

QUILLMARK_TEST(HistoryStoreTest)
#include "tst_historystore.moc"
