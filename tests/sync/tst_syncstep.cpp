// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historystore.h"
#include "note/statefolders.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumberstep.h"
#include "support/testregistry.h"
#include "sync/syncrepository.h"
#include "sync/syncstep.h"
#include "sync/remote.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using notesync::SyncResult;

namespace {

// Runs whole syncs between machines that share one bare git repository on disk, and checks that
// their notebooks end up equal. A test usually seeds machines A and B, changes their files through
// Machine, syncs them in a chosen order and compares the text described() makes of each. The order
// counts: the machine that syncs second does the merging, and the first has to sync again to get
// the result. Failures are brought about by Transport classes that race or refuse, by force
// pushes, by a deleted git object and by a child process that kills itself in the middle of
// writing.
bool run(const QStringList &args, const QString &in = {})
{
    QProcess p;
    p.setWorkingDirectory(in);
    p.start(u"git"_s, args);
    // waitForFinished is also false when git could not be started, so that counts as a failure
    // like any other.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One machine: its notebook, history store and sync repository in a home of its own, and the
// window's commands as they change the files (the same renumbering steps, the store following).
class Machine
{
public:
    Machine(const QString &root, const QString &name)
        : name(name)
        , folder(root + u'/' + name + u"/notebook/"_s)
        , store(folder, root + u'/' + name + u"/history/"_s)
        , repo(root + u'/' + name + u"/sync/"_s)
    {
        // The folder may be there already: a second Machine of the same root and name takes up the
        // files of the first, which the tests of damage and of the killed sync rely on.
        QDir().mkpath(folder);
    }

    SyncResult sync(const QString &remote)
    {
        const std::unique_ptr<notesync::Transport> transport = notesync::localTransport(remote);
        return notesync::syncNotebook(folder, store, repo, *transport, {name, 3});
    }

    QStringList list(const QString &file) const
    {
        store::ListFile l;
        store::readListFile(folder + file, &l, nullptr);
        return l.entries;
    }
    void writeList(const QString &file, const QStringList &entries)
    {
        store::ListFile l;
        l.entries = entries;
        // A failed check leaves this helper only; the test that called it goes on, marked as
        // failed.
        QVERIFY(store::writeListFile(folder + file, l, nullptr));
    }
    QStringList categories() const { return list(store::CategoryListFile); }
    QStringList tabs(int c) const { return list(store::TabListFileName(c)); }
    QByteArray note(int c, int t) const
    {
        QByteArray bytes;
        store::readFileBytes(folder + store::NoteFileName(c, t), &bytes, nullptr);
        return bytes;
    }
    void edit(int c, int t, const QByteArray &bytes)
    {
        QVERIFY(store::writeFileAtomically(folder + store::NoteFileName(c, t), bytes, nullptr));
    }
    void renameTab(int c, int t, const QString &to)
    {
        QStringList names = tabs(c);
        names[t] = to;
        writeList(store::TabListFileName(c), names);
    }
    void renameCategory(int c, const QString &to)
    {
        QStringList names = categories();
        names[c] = to;
        writeList(store::CategoryListFile, names);
    }
    // The tab trades places with its right neighbour, so t must not be the last tab.
    void moveRight(int c, int t) { step(store::planSwapTabs(folder, c, t, t + 1)); }
    void deleteTab(int c, int t)
    {
        // The trash entry is filled from the note file and the lists, so it has to be made before
        // the step changes them.
        trash(c, {t});
        step(store::planRemoveTab(folder, c, t, int(tabs(c).size())));
    }
    void deleteCategory(int c)
    {
        QList<int> all;
        for (int t = 0; t < tabs(c).size(); ++t)
            all << t;
        trash(c, all);
        store::RenumberStep s;
        QVERIFY(store::planDeleteCategory(folder, c, int(categories().size()), &s, nullptr));
        step(s);
    }
    void moveToCategory(int c, int t, int target)
    {
        // The tab goes behind the last one of the target. Both counts are read before anything
        // moves: h1 moved into a Work of six tabs gets number 6.
        step(store::planMoveTab(folder, c, t, int(tabs(c).size()), target, int(tabs(target).size())));
    }

    const QString name;
    const QString folder;
    // folder has to be declared before this member, whose constructor is given it, since members
    // are initialised in the order of declaration. The name does not hide the namespace: before ::
    // only namespaces, types and templates are looked up.
    history::HistoryStore store;
    notesync::Repository repo;

private:
    void trash(int c, const QList<int> &which)
    {
        history::TrashEntry entry;
        entry.kind = which.size() == 1 ? history::TrashEntry::Kind::Tab : history::TrashEntry::Kind::Category;
        entry.categoryEntry = categories().value(c);
        entry.categoryNumber = c;
        for (int t : which)
            entry.notes.append({tabs(c)[t], t, true, note(c, t), -1, {}});
        store.putInTrash(entry);
    }
    // The step with the lists the tab commands write after it.
    void step(store::RenumberStep s)
    {
        const QStringList cats = categories();
        QMap<int, QMap<int, QString>> after;
        // The names are gathered under their new places while the old lists are still on disk. A
        // tab without a place after the step drops out: with tab 0 of six deleted, w1 is filed
        // under 0 and w5 under 4.
        for (int c = 0; c < cats.size(); ++c) {
            const QStringList names = tabs(c);
            for (int t = 0; t < names.size(); ++t)
                if (const auto to = store::placeAfter(s, c, t))
                    after[to->first][to->second] = names[t];
        }
        QStringList newCats = cats;
        // Of the steps used here only this one changes the number of categories; the entries
        // behind the removed one move up.
        if (s.kind == store::RenumberStep::Kind::DeleteCategory)
            newCats.removeAt(s.category);
        store::ListFile l;
        l.entries = newCats;
        s.lists.append({store::CategoryListFile, l});
        for (int c = 0; c < newCats.size(); ++c) {
            store::ListFile t;
            // A QMap gives its values in key order, which is the tab order. A category that lost
            // its last tab has no entry in after and gets an empty list.
            t.entries = after.value(c).values();
            s.lists.append({store::TabListFileName(c), t});
        }
        QString error;
        QVERIFY2(store::runStep(folder, s, &error), qPrintable(error));
        // The store is told only once the files have moved, since a failed runStep returns above.
        // Its note identities have to follow the notes, or the next sync would take a moved note
        // for another one.
        store.renumbered(s.id, [&s](int c, int t) { return store::placeAfter(s, c, t); });
        // The function handed over refers to s, which ends with this call, so the store must be
        // done with it before the return. The next command or sync also finds the store up to
        // date.
        store.waitIdle();
    }
};

// Every list and note of two notebooks, side by side.
QString described(const Machine &m)
{
    QStringList out;
    const QStringList cats = m.categories();
    for (int c = 0; c < cats.size(); ++c) {
        out << u"["_s + cats[c] + u"]"_s;
        const QStringList tabs = m.tabs(c);
        // Line ends are encoded too, so each note stays on one line and the encodings stay apart:
        // é shows as %E9 in Windows-1252 and as %C3%A9 in UTF-8. Blanks, colons and backslashes
        // are left readable.
        for (int t = 0; t < tabs.size(); ++t)
            out << tabs[t] + u": "_s + QString::fromLatin1(m.note(c, t).toPercentEncoding(" :\\"));
    }
    return out.join(u'\n');
}

// The child: machine B syncs and is killed with SIGKILL at the first file step of writing the merge.
const int SyncAndDieRegistered = testing::registerScenario("syncAndDie", [] {
    Machine b(qEnvironmentVariable("QUILLMARK_TEST_ROOT"), u"B"_s);
    // SIGKILL cannot be caught, so no destructor or cleanup runs, much as in a power cut. The hook
    // is set after the Machine is built and before the sync, whose writing is to be cut off.
    store::setStepHook([](int) {
        ::raise(SIGKILL);
        return true;
    });
    b.sync(qEnvironmentVariable("QUILLMARK_TEST_REMOTE"));
    // The parent expects a crash, so an ordinary exit from here fails its test.
    return 3; // the sync ended before the hook killed it
});

int conflictTabs(const Machine &m)
{
    int n = 0;
    for (int c = 0; c < m.categories().size(); ++c)
        for (const QString &tab : m.tabs(c))
            n += tab.contains(u"(conflict, "_s) ? 1 : 0;
    return n;
}

} // namespace

class SyncStepTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void twoMachinesMeetOnOneNotebook_data();
    void twoMachinesMeetOnOneNotebook();
    void threeMachinesInTurn();
    void remoteThatMovedIsMergedAgain();
    void joiningTakesTheUnion();
    void foreignOrRewrittenRemoteIsRefused();
    void damagedSyncRepositoryLeavesTheNotebook();
    void syncKilledWhileWritingGoesOnFromItsMerge();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_remote;
    // A failed check inside returns from seed only. A caller that must stop then asks
    // QTest::currentTestFailed().
    void seed(Machine &a, Machine &b);
};

void SyncStepTest::init()
{
    // Qt Test calls init before each test function and each data row, so no row sees another's
    // machines or remote. The assignment also removes the previous folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This keeps state files out of the user's own state folder. The child in the kill test gets
    // the same value through systemEnvironment, so parent and child look in one place.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->path() + u"/state"_s));
    m_remote = m_dir->path() + u"/remote.git"_s;
    // The remote is bare because git by default refuses a push to a branch that is checked out.
    QVERIFY(run({u"init"_s, u"--bare"_s, u"-q"_s, m_remote}));
}

// A notebook on A, uploaded; B, empty, takes it.
void SyncStepTest::seed(Machine &a, Machine &b)
{
    a.writeList(store::CategoryListFile, {u"Work"_s, u"Home"_s, u"Old"_s});
    QStringList work;
    for (int t = 0; t < 6; ++t) {
        work << u"w%1"_s.arg(t);
        a.edit(0, t, "line 1 of w" + QByteArray::number(t) + "\r\nline 2\r\nline 3\r\nline 4\r\n");
    }
    a.writeList(store::TabListFileName(0), work);
    a.writeList(store::TabListFileName(1), {u"h0"_s, u"h1"_s});
    a.edit(1, 0, "caf\xe9\r\nna\xefve\r\nthird\r\nfourth\r\n"); // Windows-1252
    a.edit(1, 1, "caf\xc3\xa9\nna\xc3\xafve\nthird\nfourth\n"); // UTF-8
    a.writeList(store::TabListFileName(2), {u"o0"_s, u"locked"_s});
    a.edit(2, 0, "old\r\n");
    a.edit(2, 1, "#locked2\nAAAA\nBBBB\nCCCC\n");
    // A goes first and gives the empty remote its first commit; B then starts from A's notebook,
    // so both share a base for the merges that follow.
    SyncResult r = a.sync(m_remote);
    QVERIFY2(r.outcome == SyncResult::Outcome::InStep, qPrintable(r.error));
    r = b.sync(m_remote);
    QVERIFY2(r.outcome == SyncResult::Outcome::InStep, qPrintable(r.error));
    QCOMPARE(described(b), described(a));
}

void SyncStepTest::twoMachinesMeetOnOneNotebook_data()
{
    QTest::addColumn<QString>("onA");
    QTest::addColumn<QString>("onB");
    // A line of the merged notebook as described(). B syncs after A, so B's side is the one kept
    // where both changed the same thing, and A's goes into the conflict tab.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("conflict");
    QTest::newRow("different notes edited") << u"edit 0 1 A1"_s << u"edit 0 2 B2"_s << u"w2: B2"_s << false;
    QTest::newRow("different lines of one note") << u"line 0 1 0 first A"_s << u"line 0 1 3 last B"_s
                                                 << u"w1: first A%0D%0Aline 2%0D%0Aline 3%0D%0Alast B%0D%0A"_s << false;
    QTest::newRow("same line: conflict tab with both texts")
        << u"line 0 1 1 from A"_s << u"line 0 1 1 from B"_s
        << u"w1 (conflict, A, DATE): line 1 of w1%0D%0Afrom A%0D%0Aline 3%0D%0Aline 4%0D%0A"_s << true;
    // A's move puts w1 at place 2 while B edits it at place 1. The edit has to follow the note and
    // not the number.
    QTest::newRow("tab moved on A, its note edited on B") << u"right 0 1"_s << u"edit 0 1 B1"_s << u"w1: B1"_s << false;
    QTest::newRow("first tab of a long category deleted on A, a later note edited on B")
        << u"delete 0 0"_s << u"edit 0 4 B4"_s << u"w4: B4"_s << false;
    // An edit outweighs a deletion: o0 is back in the merged notebook with B's text, and this is
    // not reported as a conflict.
    QTest::newRow("category deleted on A, one of its notes edited on B")
        << u"deleteCategory 2"_s << u"edit 2 0 B0"_s << u"o0: B0"_s << false;
    QTest::newRow("Move to Category on A, an edit on B")
        << u"toCategory 0 3 1"_s << u"edit 0 3 B3"_s << u"w3: B3"_s << false;
    // Of two new names B's stays and no conflict tab is made. The expected text is the start of a
    // line, since the note's own text follows.
    QTest::newRow("renames on both") << u"rename 0 0 fromA"_s << u"rename 0 0 fromB"_s << u"fromB: "_s << false;
    QTest::newRow("category renamed on A, a tab renamed on B")
        << u"renameCategory 1 House"_s << u"rename 1 0 kitchen"_s << u"[House]"_s << false;
    // The two edits are on different lines and would merge in plain text. A locked note is not
    // merged by lines, so A's whole text goes into a conflict tab.
    QTest::newRow("locked note edited on both")
        << u"line 2 1 1 XXXX"_s << u"line 2 1 3 YYYY"_s
        << u"locked (conflict, A, DATE): %23locked2%0AXXXX%0ABBBB%0ACCCC%0A"_s << true;
    QTest::newRow("Windows-1252 and UTF-8 notes merged")
        << u"lineLf 1 0 0 A"_s << u"lineLf 1 1 3 B"_s << u"h1: caf%C3%A9%0Ana%C3%AFve%0Athird%0AB%0A"_s << false;
}

void SyncStepTest::twoMachinesMeetOnOneNotebook()
{
    QFETCH(QString, onA);
    QFETCH(QString, onB);
    QFETCH(QString, expected);
    QFETCH(bool, conflict);
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    seed(a, b);
    if (QTest::currentTestFailed())
        return;
    auto act = [](Machine &m, const QString &what) {
        const QStringList w = what.split(u' ');
        // value() gives an empty string past the end and toInt() gives 0 for a word that is no
        // number, so commands without a tab number parse too.
        const int c = w.value(1).toInt(), t = w.value(2).toInt();
        if (w[0] == u"edit"_s) {
            m.edit(c, t, w[3].toLatin1());
        } else if (w[0] == u"line"_s || w[0] == u"lineLf"_s) {
            // One line replaced, the note's own line ends kept.
            const QByteArray bytes = m.note(c, t);
            const QByteArray eol = bytes.contains("\r\n") ? "\r\n" : "\n";
            QList<QByteArray> lines = bytes.split('\n');
            // Splitting at \n leaves the \r on the end of each line, so the new line has to bring
            // its own in a CRLF note. The words from the fifth on are joined again because the
            // text may hold blanks.
            lines[w[3].toInt()] = w.mid(4).join(u' ').toLatin1() + (eol == "\r\n" ? "\r" : "");
            m.edit(c, t, lines.join('\n'));
        } else if (w[0] == u"right"_s) {
            m.moveRight(c, t);
        } else if (w[0] == u"delete"_s) {
            m.deleteTab(c, t);
        } else if (w[0] == u"deleteCategory"_s) {
            m.deleteCategory(c);
        } else if (w[0] == u"toCategory"_s) {
            m.moveToCategory(c, t, w[3].toInt());
        } else if (w[0] == u"rename"_s) {
            m.renameTab(c, t, w[3]);
        } else if (w[0] == u"renameCategory"_s) {
            m.renameCategory(c, w[2]);
        }
    };
    act(a, onA);
    act(b, onB);
    const QString before = described(a);
    // A uploads first and finds only the seeded state on the remote, so its own files must not
    // change.
    SyncResult ra = a.sync(m_remote);
    QVERIFY2(ra.outcome == SyncResult::Outcome::InStep, qPrintable(ra.error));
    QCOMPARE(described(a), before); // nothing came in yet
    SyncResult rb = b.sync(m_remote);
    QVERIFY2(rb.outcome != SyncResult::Outcome::Failed, qPrintable(rb.error));
    // Comparing two truth values checks both ways: a conflict that was expected and missed fails,
    // and so does one nobody expected.
    QCOMPARE(rb.outcome == SyncResult::Outcome::ConflictsKept, conflict);
    ra = a.sync(m_remote);
    QVERIFY2(ra.outcome == SyncResult::Outcome::InStep, qPrintable(ra.error));

    // Both notebooks byte for byte the same, with what both did.
    QCOMPARE(described(a), described(b));
    const QString merged = described(a);
    QString line = expected;
    line.replace(u"DATE"_s, QDate::currentDate().toString(Qt::ISODate));
    // An expected text may be a whole line or a part of one, as in the rename row with "fromB: ".
    QVERIFY2(merged.split(u'\n').contains(line) || merged.contains(line), qPrintable(merged));
    // Merge markers must not get into a note. described() writes < as %3C, so the encoded form is
    // looked for as well.
    QVERIFY2(!merged.contains(u"%3C%3C%3C%3C"_s) && !merged.contains(u"<<<<"_s), qPrintable(merged));
    // Once more on each: nothing moves.
    QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(described(a), merged);
    QCOMPARE(described(b), merged);
}

void SyncStepTest::threeMachinesInTurn()
{
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    Machine c(m_dir->path(), u"C"_s);
    seed(a, b);
    QCOMPARE(c.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    a.edit(0, 0, "from A\r\n");
    b.deleteTab(0, 5);
    // This moves h1 behind w5, which B deletes at the same time; in the merged list h1 therefore
    // comes right after w4.
    c.moveToCategory(1, 1, 0);
    c.edit(0, 2, "from C\r\n");
    // After the first round C has everything, since it synced last. A and B go once more to fetch
    // what came after their turn; C does not need to.
    for (Machine *m : {&a, &b, &c, &a, &b})
        QVERIFY2(m->sync(m_remote).outcome == SyncResult::Outcome::InStep, qPrintable(m->name));
    QCOMPARE(described(b), described(a));
    QCOMPARE(described(c), described(a));
    QCOMPARE(a.tabs(0), (QStringList{u"w0"_s, u"w1"_s, u"w2"_s, u"w3"_s, u"w4"_s, u"h1"_s}));
    QCOMPARE(a.note(0, 0), QByteArray("from A\r\n"));
    QCOMPARE(a.note(0, 2), QByteArray("from C\r\n"));
    QCOMPARE(a.tabs(1), QStringList{u"h0"_s});
    // A plain clone of the remote shows the layout and a file per note.
    const QString clone = m_dir->path() + u"/clone"_s;
    QVERIFY(run({u"clone"_s, u"-q"_s, u"-b"_s, u"notebook"_s, m_remote, clone}));
    QFile layout(clone + u"/layout"_s);
    QVERIFY(layout.open(QIODevice::ReadOnly));
    QVERIFY(layout.readAll().contains("\ncategory Work\ntab "));
    // The seed has 6 + 2 + 2 notes, and w5 was deleted; the file of a deleted note is gone from
    // the tree.
    QCOMPARE(QDir(clone + u"/notes"_s).entryList(QDir::Files).size(), 9);
}

// The remote moves between this machine's fetch and its push: the push is refused, and the sync
// fetches and merges again.
void SyncStepTest::remoteThatMovedIsMergedAgain()
{
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    seed(a, b);
    class Racing : public notesync::Transport
    {
    public:
        Racing(const QString &url, std::function<void()> meanwhile)
            : m_inner(notesync::localTransport(url))
            , m_meanwhile(std::move(meanwhile))
        {}
        bool fetch(notesync::Repository &r, std::optional<QByteArray> *h, QString *e) override
        {
            return m_inner->fetch(r, h, e);
        }
        bool push(notesync::Repository &r, const QByteArray &c, bool *refused, QString *e) override
        {
            // exchange empties the member before the call, so the callback runs ahead of the first
            // push only and the second goes straight through.
            if (const std::function<void()> meanwhile = std::exchange(m_meanwhile, nullptr))
                meanwhile();
            ++pushes;
            return m_inner->push(r, c, refused, e);
        }
        int pushes = 0;

    private:
        std::unique_ptr<notesync::Transport> m_inner;
        std::function<void()> m_meanwhile;
    };
    b.edit(0, 3, "from B\r\n");
    a.edit(0, 4, "from A\r\n");
    // A has fetched by the time this runs. B's sync then moves the remote, which makes A's push
    // out of date.
    Racing racing(m_remote, [&] { QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep); });
    const SyncResult r = notesync::syncNotebook(a.folder, a.store, a.repo, racing, {u"A"_s, 3});
    QVERIFY2(r.outcome == SyncResult::Outcome::InStep, qPrintable(r.error));
    // One push is refused, and one succeeds after the second fetch and merge.
    QCOMPARE(racing.pushes, 2);
    QCOMPARE(a.note(0, 3), QByteArray("from B\r\n"));
    QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(described(b), described(a));

    // A remote that never stops moving: said after the attempts, the notebook whole.
    a.edit(0, 0, "again\r\n");
    class Always : public notesync::Transport
    {
    public:
        explicit Always(const QString &url)
            : m_inner(notesync::localTransport(url))
        {}
        bool fetch(notesync::Repository &r, std::optional<QByteArray> *h, QString *e) override
        {
            return m_inner->fetch(r, h, e);
        }
        // The remote is not touched at all. refused tells the sync that the remote moved, which is
        // worth another try, unlike a push that failed for some other reason.
        bool push(notesync::Repository &, const QByteArray &, bool *refused, QString *) override
        {
            *refused = true;
            return false;
        }

    private:
        std::unique_ptr<notesync::Transport> m_inner;
    } always(m_remote);
    const SyncResult stuck = notesync::syncNotebook(a.folder, a.store, a.repo, always, {u"A"_s, 3});
    QCOMPARE(stuck.outcome, SyncResult::Outcome::Failed);
    QVERIFY2(stuck.error.contains(u"kept moving"_s), qPrintable(stuck.error));
    QCOMPARE(a.note(0, 0), QByteArray("again\r\n"));
    // The failed attempts leave A's sync repository usable: with an ordinary transport the same
    // edit goes up.
    QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
}

void SyncStepTest::joiningTakesTheUnion()
{
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    // The two notebooks are made apart and share no earlier sync, so there is no common base to
    // merge from.
    a.writeList(store::CategoryListFile, {u"Work"_s});
    a.writeList(store::TabListFileName(0), {u"same"_s, u"only A"_s});
    a.edit(0, 0, "equal bytes\r\n");
    a.edit(0, 1, "A's\r\n");
    b.writeList(store::CategoryListFile, {u"Work"_s, u"Home"_s});
    b.writeList(store::TabListFileName(0), {u"same"_s});
    b.writeList(store::TabListFileName(1), {u"only B"_s});
    b.edit(0, 0, "equal bytes\r\n");
    b.edit(1, 0, "B's\r\n");
    QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    // B does the joining here, because A has already put its notebook on the empty remote.
    QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(described(a), described(b));
    QCOMPARE(a.categories(), (QStringList{u"Work"_s, u"Home"_s}));
    // "same" has the same category, name and bytes on both machines and becomes one tab, though
    // each machine made its own.
    QCOMPARE(a.tabs(0), (QStringList{u"same"_s, u"only A"_s}));
    QCOMPARE(a.tabs(1), QStringList{u"only B"_s});
}

void SyncStepTest::foreignOrRewrittenRemoteIsRefused()
{
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    seed(a, b);
    // Another notebook's history pushed over the remote by force.
    const QString other = m_dir->path() + u"/other.git"_s;
    QVERIFY(run({u"init"_s, u"--bare"_s, u"-q"_s, other}));
    Machine stranger(m_dir->path(), u"S"_s);
    stranger.writeList(store::CategoryListFile, {u"Elsewhere"_s});
    stranger.writeList(store::TabListFileName(0), {u"theirs"_s});
    stranger.edit(0, 0, "x\r\n");
    QCOMPARE(stranger.sync(other).outcome, SyncResult::Outcome::InStep);
    // The two histories have no commit in common, so git would turn this push down without
    // --force.
    QVERIFY(run({u"--git-dir="_s + other, u"push"_s, u"-q"_s, u"--force"_s, m_remote, u"notebook:notebook"_s}));
    // An edit that has not been uploaded shows that the refused sync leaves the notebook's newest
    // text alone.
    a.edit(0, 0, "kept\r\n");
    const QString before = described(a);
    SyncResult r = a.sync(m_remote);
    QCOMPARE(r.outcome, SyncResult::Outcome::Failed);
    QVERIFY2(r.error.contains(u"another notebook"_s), qPrintable(r.error));
    QCOMPARE(described(a), before);

    // The remote's history rewritten: its last commit replaced by another on the same parent.
    QVERIFY(
        run({u"--git-dir="_s + b.repo.folder(), u"push"_s, u"-q"_s, u"--force"_s, m_remote, u"notebook:notebook"_s}));
    // The push from B's own sync repository has put the right notebook back, so this sync
    // succeeds. B now knows the remote's last commit, the one the amend below replaces.
    b.edit(0, 1, "b's edit\r\n");
    QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    const QString rewritten = m_dir->path() + u"/rewritten"_s;
    QVERIFY(run({u"clone"_s, u"-q"_s, u"-b"_s, u"notebook"_s, m_remote, rewritten}));
    // Amending keeps the files and the parent, but the new message gives the commit another id.
    // Name and address are passed along so that the commit does not depend on git's configuration
    // on the machine.
    QVERIFY(run({u"-c"_s, u"user.name=x"_s, u"-c"_s, u"user.email=x@y"_s, u"commit"_s, u"-q"_s, u"--amend"_s, u"-m"_s,
                 u"rewritten"_s},
                rewritten));
    QVERIFY(run({u"push"_s, u"-q"_s, u"--force"_s, u"origin"_s, u"notebook"_s}, rewritten));
    b.edit(0, 2, "after\r\n");
    const QString beforeB = described(b);
    r = b.sync(m_remote);
    QCOMPARE(r.outcome, SyncResult::Outcome::Failed);
    QVERIFY2(r.error.contains(u"rewritten"_s), qPrintable(r.error));
    QCOMPARE(described(b), beforeB);
}

void SyncStepTest::damagedSyncRepositoryLeavesTheNotebook()
{
    Machine a(m_dir->path(), u"A"_s);
    Machine b(m_dir->path(), u"B"_s);
    seed(a, b);
    a.edit(0, 0, "kept\r\n");
    b.edit(0, 1, "elsewhere\r\n");
    // B's upload gives A something to take in, so A's sync has real work to do when it meets the
    // damage.
    QCOMPARE(b.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    // The commit the branch names is gone from the repository.
    const std::optional<QByteArray> head = a.repo.reference(notesync::BranchRef, nullptr);
    QVERIFY(head);
    // git keeps a loose object in a folder named by the first two hex digits of its id, in a file
    // named by the rest. In a pack the commit would have no such file, and the check of the
    // removal would fail.
    const QString object =
        a.repo.folder() + u"objects/"_s + QString::fromLatin1(head->left(2)) + u'/' + QString::fromLatin1(head->mid(2));
    QVERIFY(QFile::remove(object));
    const QString before = described(a);
    // A second Machine on the same folders opens the store and the repository anew, so nothing
    // that the first one holds in memory can hide the missing commit.
    Machine again(m_dir->path(), u"A"_s);
    const SyncResult r = again.sync(m_remote);
    QCOMPARE(r.outcome, SyncResult::Outcome::Failed);
    QVERIFY2(r.error.contains(u"damaged"_s), qPrintable(r.error));
    QCOMPARE(described(again), before);
}

// Killed while it writes a merge with a conflict into the notebook, the next sync finishes the
// writing and goes on from that merge: the conflict tab is there once, on both machines.
void SyncStepTest::syncKilledWhileWritingGoesOnFromItsMerge()
{
    {
        // The inner block ends both machines before the child starts, so that two processes do not
        // work on B's folders at once.
        Machine a(m_dir->path(), u"A"_s);
        Machine b(m_dir->path(), u"B"_s);
        seed(a, b);
        if (QTest::currentTestFailed())
            return;
        a.edit(0, 1, "line 1 of w1\r\nfrom A\r\n");
        b.edit(0, 1, "line 1 of w1\r\nfrom B\r\n");
        // A's edit of the same line reaches the remote first, so the child's sync of B has a
        // conflict to write.
        QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLMARK_TEST_SCENARIO"_s, u"syncAndDie"_s);
    env.insert(u"QUILLMARK_TEST_ROOT"_s, m_dir->path());
    env.insert(u"QUILLMARK_TEST_REMOTE"_s, m_remote);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same test program without arguments; the environment tells it which
    // scenario to run and where.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted() && child.waitForFinished(60000));
    // Qt reports a process ended by a signal as CrashExit, while a scenario that returned 3 would
    // be a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    Machine b(m_dir->path(), u"B"_s);
    // The record proves that the kill came while the merge was being written. Without it the sync
    // below would have nothing to finish and the test would show nothing.
    QVERIFY(QFileInfo::exists(recovery::renumberRecordPath(b.folder)));

    const SyncResult r = b.sync(m_remote);
    // The outcome is InStep and not ConflictsKept, since the conflict was settled in the merge the
    // killed sync had made and this run adds none.
    QVERIFY2(r.outcome == SyncResult::Outcome::InStep, qPrintable(r.error));
    Machine a(m_dir->path(), u"A"_s);
    QCOMPARE(a.sync(m_remote).outcome, SyncResult::Outcome::InStep);
    QCOMPARE(described(a), described(b));
    // A merge started over on the half-written notebook could add a second conflict tab.
    QCOMPARE(conflictTabs(b), 1);
    QCOMPARE(b.note(0, 1), QByteArray("line 1 of w1\r\nfrom B\r\n"));
    // The conflict tab stands right behind its note: B's text stays at place 1 and A's is at place
    // 2.
    QCOMPARE(b.note(0, 2), QByteArray("line 1 of w1\r\nfrom A\r\n"));
}

// The .moc file is included here because a class with Q_OBJECT is defined in this .cpp, and moc's
// code for it needs that definition in view.
QUILLMARK_TEST(SyncStepTest)
#include "tst_syncstep.moc"
