// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/historystore.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "support/testregistry.h"
#include "sync/layout.h"
#include "sync/syncrepository.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using notesync::Layout;
using notesync::Snapshot;

namespace {

// Checks how a notebook is written for sync: as layout text, as a git tree and as a commit. Layout
// text is tried by itself first, then a notebook folder is read into a Snapshot, stored through
// Repository, read back and compared, with the git program as a second reader of the same
// repository. The refusal tests look for a piece of the message as well as the failure, so that a
// refusal for another reason does not pass. Hand-made note ids come from idOf, which pads a
// lowercase hex number to 32 digits: idOf(10) is 31 zeros and an a.
QByteArray idOf(int n)
{
    return QByteArray::number(n, 16).rightJustified(32, '0');
}

// The output comes back even when git failed or ran past 30 seconds, so a caller has to look at ok
// before it trusts the text.
QString git(const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(u"git"_s, args);
    const bool finished = p.waitForFinished(30000);
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class SyncFormTest : public QObject
{
    Q_OBJECT
private slots:
    void layoutReadsAsItIsWritten();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void layoutRefusesWhatItDoesNotWrite_data();
    void layoutRefusesWhatItDoesNotWrite();
    void notebookGoesIntoATreeAndComesBack();
    void noteWithoutAnIdIsRefused();
    void treeThatIsNoNotebookIsRefused();
};

void SyncFormTest::layoutReadsAsItIsWritten()
{
    Layout layout;
    // The names are the hard cases: a percent sign, blanks at both ends, an empty name, control
    // characters, a backslash, a letter outside ASCII and a category without tabs.
    layout.categories = {
        {u"Work %40"_s, {{u"plan"_s, idOf(1)}, {u" two  spaces "_s, idOf(2)}, {u""_s, idOf(3)}}},
        {u"caf\u00e9 \\ back"_s, {{u"line\rbreak\ttab"_s, idOf(4)}}},
        {u"empty"_s, {}},
    };
    // A name is all that follows the one blank after the id, so a leading blank shows as two
    // blanks and an empty name leaves a blank at the line's end. Control characters must be
    // escaped, or the \r and \t in a name would stand raw in the line.
    const QByteArray text = notesync::layoutText(layout);
    // One line a category and a tab, in order: a moved tab is one line moved in a diff.
    QCOMPARE(text, QByteArray("quillmark layout 1\n"
                              "category Work %40\n"
                              "tab 00000000000000000000000000000001 plan\n"
                              "tab 00000000000000000000000000000002  two  spaces \n"
                              "tab 00000000000000000000000000000003 \n"
                              "category caf\xc3\xa9 \\\\ back\n"
                              "tab 00000000000000000000000000000004 line\\x0dbreak\\x09tab\n"
                              "category empty\n"));
    Layout back;
    QString error;
    QVERIFY2(notesync::parseLayout(text, &back, &error), qPrintable(error));
    QCOMPARE(back, layout);
    // The first line alone is a valid layout. back still holds three categories from the parse
    // before, so this also shows that a parse replaces what was there.
    QVERIFY(notesync::parseLayout("quillmark layout 1\n", &back, &error));
    QVERIFY(back.categories.isEmpty());
}

void SyncFormTest::layoutRefusesWhatItDoesNotWrite_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("said");
    const QByteArray head = "quillmark layout 1\n";
    QTest::newRow("no first line") << QByteArray("category a\n") << u"does not start"_s;
    QTest::newRow("another version") << QByteArray("quillmark layout 2\n") << u"does not start"_s;
    QTest::newRow("tab first") << head + "tab " + idOf(1) + " a\n" << u"Line 2"_s;
    QTest::newRow("short id") << head + "category c\ntab 123 a\n" << u"Line 3"_s;
    // Ten is used because its hex digit is a letter; idOf(1) would be the same in upper case.
    QTest::newRow("upper-case id") << head + "category c\ntab " + idOf(10).toUpper() + " a\n" << u"note id"_s;
    // The two tabs stand in different categories: an id is unique in the whole layout, not just
    // within its category.
    QTest::newRow("id twice") << head + "category c\ntab " + idOf(1) + " a\ncategory d\ntab " + idOf(1) + " b\n"
                              << u"given twice"_s;
    QTest::newRow("unknown line") << head + "category c\nnote x\n" << u"neither"_s;
    QTest::newRow("blank line inside") << head + "category c\n\ncategory d\n" << u"Line 3"_s;
    QTest::newRow("broken escape") << head + "category a\\q\n" << u"written as"_s;
}

void SyncFormTest::layoutRefusesWhatItDoesNotWrite()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    Layout layout;
    QString error;
    QVERIFY(!notesync::parseLayout(text, &layout, &error));
    QVERIFY2(error.contains(said), qPrintable(error));
}

// A notebook with every kind of note file goes into a tree that git itself reads as the layout
// and one file per note, and comes back byte for byte; what belongs to one machine stays out.
void SyncFormTest::notebookGoesIntoATreeAndComesBack()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/notebook/"_s;
    QVERIFY(QDir().mkpath(folder));
    // QVERIFY returns from the lambda only, so after a failed write the test runs on, already
    // marked as failed.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QVERIFY(store::writeFileAtomically(folder + name, bytes, nullptr));
    };
    QVERIFY(QDir().mkpath(dir.path() + u"/elsewhere"_s));
    // The link's target lies outside the notebook folder, which lets the test tell the link line
    // from the text it points to.
    QVERIFY(store::writeFileAtomically(dir.path() + u"/elsewhere/target.txt"_s, "the target's text", nullptr));
    write(store::CategoryListFile, "Work\r\nHome %30\r\n");
    write(store::TabListFileName(0), "crlf\r\nwindows\r\nlocked\r\nlinked\r\n");
    // "no file" is listed but 1-1 is not written, so the layout has six tabs and the snapshot five
    // notes.
    write(store::TabListFileName(1), "utf8\r\nno file\r\n");
    write(store::NoteFileName(0, 0), "one\r\ntwo\r\n");
    write(store::NoteFileName(0, 1), "caf\xe9 na\xefve\r\n");
    write(store::NoteFileName(0, 2), "#locked2\nAAAA\x01\x02\x03\xff");
    write(store::NoteFileName(0, 3), "#FILELINK=" + QFile::encodeName(dir.path()) + "/elsewhere/target.txt");
    write(store::NoteFileName(1, 0), "caf\xc3\xa9\n");
    write(store::PositionFileName, "[Positions]\r\nCat=1\r\n");

    history::HistoryStore history(folder, dir.path() + u"/history/"_s);
    const auto ids = history.noteIdentities();
    QVERIFY(ids);
    Snapshot snapshot;
    QString error;
    QVERIFY2(notesync::readNotebook(folder, *ids, &snapshot, &error), qPrintable(error));
    QCOMPARE(snapshot.layout.categories.size(), 2);
    QCOMPARE(snapshot.layout.categories[1].name, u"Home %30"_s);
    // Ids are looked up by category and tab number, both from 0, so {0, 1} is the tab "windows".
    QCOMPARE(snapshot.layout.categories[0].tabs[1], (notesync::Tab{u"windows"_s, ids->value({0, 1})}));
    QCOMPARE(snapshot.notes.size(), 5); // the tab without a file has no note
    // The note is the link line itself; the target's text is not taken in its place.
    QCOMPARE(snapshot.notes.value(ids->value({0, 3})),
             "#FILELINK=" + QFile::encodeName(dir.path()) + "/elsewhere/target.txt");

    notesync::Repository repo(dir.path() + u"/sync/"_s);
    const std::optional<QByteArray> tree = repo.writeTree(snapshot, &error);
    QVERIFY2(tree, qPrintable(error));
    Snapshot back;
    QVERIFY2(repo.readTree(*tree, &back, &error), qPrintable(error));
    QCOMPARE(back, snapshot);

    // What git sees: the layout and the notes by id, and nothing of the machine's own files.
    bool ok = false;
    const QString gitDir = u"--git-dir="_s + dir.path() + u"/sync"_s;
    QStringList names = git({gitDir, u"ls-tree"_s, u"-r"_s, u"--name-only"_s, QString::fromLatin1(*tree)}, &ok)
                            .split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(ok);
    QStringList expected{u"layout"_s};
    for (const QByteArray &id : snapshot.notes.keys())
        expected << u"notes/"_s + QString::fromLatin1(id) + u".txt"_s;
    // git lists the tree sorted by path, while the expected names were gathered in the order of
    // the keys with layout put first.
    expected.sort();
    QCOMPARE(names, expected);
    const QString locked =
        git({gitDir, u"cat-file"_s, u"blob"_s,
             QString::fromLatin1(*tree) + u":notes/"_s + QString::fromLatin1(ids->value({0, 2})) + u".txt"_s},
            &ok);
    QVERIFY(ok);
    // Only the start is compared, since git() decodes the output as UTF-8 and the 0xff in this
    // note does not survive that. The exact bytes were compared with the snapshot above.
    QVERIFY(locked.startsWith(u"#locked2"_s));

    // Committed on the branch, the commit gives the same notebook back.
    const std::optional<QByteArray> commit = repo.commit(*tree, {}, "notebook\n", &error);
    QVERIFY2(commit, qPrintable(error));
    // The commit has no parents, and the branch is set to it in a step of its own.
    QVERIFY(repo.setReference(notesync::BranchRef, *commit, &error));
    QCOMPARE(repo.reference(notesync::BranchRef, &error), commit);
    QVERIFY(repo.readCommit(*commit, &back, &error));
    QCOMPARE(back, snapshot);
}

void SyncFormTest::noteWithoutAnIdIsRefused()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/"_s;
    QVERIFY(store::writeFileAtomically(folder + store::CategoryListFile, "a\r\n", nullptr));
    QVERIFY(store::writeFileAtomically(folder + store::TabListFileName(0), "x\r\ny\r\n", nullptr));
    Snapshot snapshot;
    QString error;
    // Only tab x has an id. No note files exist here, so being listed is enough for y to be
    // refused, and the message names the file of category 0, tab 1.
    QVERIFY(!notesync::readNotebook(folder, {{{0, 0}, idOf(1)}}, &snapshot, &error));
    QVERIFY2(error.contains(u"0-1.txt"_s), qPrintable(error));
}

void SyncFormTest::treeThatIsNoNotebookIsRefused()
{
    QTemporaryDir dir;
    notesync::Repository repo(dir.path() + u"/sync/"_s);
    QString error;
    // The git commands below work on this repository directly, so it has to exist before them.
    QVERIFY(repo.open(&error));
    // A tree git writes from a folder that is no synced notebook.
    QVERIFY(store::writeFileAtomically(dir.path() + u"/readme"_s, "hello\n", nullptr));
    bool ok = false;
    const QString gitDir = u"--git-dir="_s + dir.path() + u"/sync"_s;
    const QString blob = git({gitDir, u"hash-object"_s, u"-w"_s, dir.path() + u"/readme"_s}, &ok).trimmed();
    QVERIFY(ok);
    QProcess mktree;
    mktree.start(u"git"_s, {gitDir, u"mktree"_s});
    // mktree reads one entry a line: mode, type and id parted by blanks, then a tab and the name.
    mktree.write(u"100644 blob %1\treadme\n"_s.arg(blob).toUtf8());
    // mktree reads until its input ends; with the channel left open it would wait and
    // waitForFinished would time out.
    mktree.closeWriteChannel();
    QVERIFY(mktree.waitForFinished());
    const QByteArray tree = mktree.readAllStandardOutput().trimmed();
    Snapshot snapshot;
    QVERIFY(!repo.readTree(tree, &snapshot, &error));
    QVERIFY2(error.contains(u"no layout"_s), qPrintable(error));
}

QUILLMARK_TEST(SyncFormTest)
#include "tst_syncform.moc"
