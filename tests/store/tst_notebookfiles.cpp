// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "support/faults.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using store::TextEncoding;

// QTest::addColumn needs a type that Qt's meta-object system knows. The declaration lets
// readList_data and writeList_data pass a TextEncoding to their tests as a column.
Q_DECLARE_METATYPE(store::TextEncoding)

namespace {

// A fresh working folder with small helpers to put bytes in and read them back.
class Folder
{
public:
    // The path ends in a slash, so names are simply appended to it. categoryList relies on that
    // slash being exactly one character when it cuts it off.
    QString path() const { return m_dir.path() + u'/'; }
    QString file(const QString &name) const { return path() + name; }

    void put(const QString &name, const QByteArray &bytes) const { writeFile(file(name), bytes); }
    QByteArray get(const QString &name) const { return readFile(file(name)); }
    bool has(const QString &name) const { return QFileInfo::exists(file(name)); }
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would show
    // up. QDir sorts by name by default, which is why the tests can compare the result with a list
    // in fixed order.
    QStringList names() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    // The folder is deleted with its contents when the Folder object goes out of scope, so no test
    // finds files of another one.
    QTemporaryDir m_dir;
};

} // namespace

// Tests the store's functions for whole files: reading, atomic writing, removing, renaming and
// copying. Each slot builds its own Folder, puts the starting files in, makes one or more store
// calls and then checks three things: the return value, the path in the error text, and what is on
// disk. Slots with a _data partner run once for each row it adds. Checking Folder::names() as well
// as the contents shows whether a write left a temporary file beside the note.
class FileWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void readWholeFile();
    void readFailures_data();
    void readFailures();
    void writeReplacesWithoutLeftovers();
    void writeFailureNamesThePath();
    void writeIntoReadOnlyFolderKeepsOldFile();
    void writePastTheFileSizeLimitKeepsOldFile_data();
    void writePastTheFileSizeLimitKeepsOldFile();
    void writeKeepsLinksAndPermissions();
    void writeKeepsAnotherUsersNoteHis();
    void writeOverALargeFileHoldsOnlyItsBytes_data();
    void writeOverALargeFileHoldsOnlyItsBytes();
    void remove_data();
    void remove();
    void rename_data();
    void rename();
    void copyReplacing_data();
    void copyReplacing();
};

void FileWriteTest::readWholeFile()
{
    // The first byte is NUL and the last is 0xFF, so reading the data as a C string or decoding it
    // as text would change the result. 300000 bytes also show whether a long file is read to its
    // end.
    Folder folder;
    QByteArray bytes(300000, 'x');
    bytes[0] = '\0';
    bytes[299999] = '\xFF';
    folder.put(u"a.txt"_s, bytes);
    QByteArray read;
    QString error;
    QVERIFY(store::readFileBytes(folder.file(u"a.txt"_s), &read, &error));
    QCOMPARE(read, bytes);
}

void FileWriteTest::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << u"absent.txt"_s;
    // Running as root, no permission bits keep a file from being read; a folder can't be read as one.
    QTest::newRow("folder") << u"sub"_s;
    // Here a parent of the path is a regular file, so the lookup fails for another reason than a
    // plain missing name. That must be an error as well.
    QTest::newRow("below a regular file") << u"plain/x.txt"_s;
}

void FileWriteTest::readFailures()
{
    QFETCH(QString, name);
    Folder folder;
    QVERIFY(QDir(folder.path()).mkdir(u"sub"_s));
    folder.put(u"plain"_s, "text");
    // A marker, not an empty array: a failed read has to leave the caller's bytes alone, and an
    // output cleared before the failure would be noticed below.
    QByteArray read("untouched");
    QString error;
    QVERIFY(!store::readFileBytes(folder.file(name), &read, &error));
    QVERIFY2(error.contains(folder.file(name)), qPrintable(error));
    QCOMPARE(read, QByteArray("untouched"));
}

void FileWriteTest::writeReplacesWithoutLeftovers()
{
    Folder folder;
    // The old text is longer than the three new bytes, so writing over it without cutting the rest
    // off would leave a visible tail.
    folder.put(u"0-0.txt"_s, "old text that is longer");
    QString error;
    QVERIFY2(store::writeFileAtomically(folder.file(u"0-0.txt"_s), "new", &error), qPrintable(error));
    // Writing no bytes to a new name still has to create the file; the check of has() below is
    // what proves it.
    QVERIFY2(store::writeFileAtomically(folder.file(u"0-1.txt"_s), QByteArray(), &error), qPrintable(error));
    QCOMPARE(folder.get(u"0-0.txt"_s), QByteArray("new"));
    QVERIFY(folder.has(u"0-1.txt"_s));
    QCOMPARE(folder.names(), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s}));
}

void FileWriteTest::writeFailureNamesThePath()
{
    Folder folder;
    folder.put(u"plain"_s, "keep me");
    // "plain" is a regular file, so nothing can be created below it. The write has to fail without
    // harming that file, and the error has to name the path the caller asked for.
    const QString target = folder.file(u"plain/0-0.txt"_s);
    QString error;
    QVERIFY(!store::writeFileAtomically(target, "text", &error));
    QVERIFY2(error.contains(target), qPrintable(error));
    QCOMPARE(folder.get(u"plain"_s), QByteArray("keep me"));
    QCOMPARE(folder.names(), QStringList{u"plain"_s});
}

void FileWriteTest::writeIntoReadOnlyFolderKeepsOldFile()
{
    Folder folder;
    folder.put(u"0-0.txt"_s, "old");
    // Without write permission on the folder no new file can be created in it, although the note
    // itself could still be opened for writing. Read and execute stay set so that the folder can
    // be entered and listed.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Starts as the opposite of the expected result, so the check below can pass only if the call
    // really returned false.
    bool written = true;
    QString error;
    {
        // The guard lives only as long as this block, which holds nothing but the write under
        // test. Without it, a run as root would ignore the folder's permission bits and the write
        // would succeed.
        const faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        written = store::writeFileAtomically(folder.file(u"0-0.txt"_s), "new", &error);
    }
    // Write permission comes back before the checks that follow. A failed check returns from the
    // slot at once, and an ordinary user's QTemporaryDir can't delete files from a read-only
    // folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QVERIFY2(error.startsWith(u"Unable to write to "_s + folder.file(u"0-0.txt"_s) + u": "_s), qPrintable(error));
    // The system's own reason has to reach the message, not just the path. EACCES also shows that
    // the write failed for the permission and not for something else.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(error));
    QCOMPARE(folder.get(u"0-0.txt"_s), QByteArray("old"));
    QCOMPARE(folder.names(), QStringList{u"0-0.txt"_s});
}

void FileWriteTest::writePastTheFileSizeLimitKeepsOldFile_data()
{
    // Both columns are in bytes, and in each row the size is above the limit, so neither write can
    // be completed.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    // A small note whose buffered write would once have been reported as done, and a large one
    // that fails part way through.
    QTest::newRow("small") << 100 << 584;
    // The limit is 1 MiB and the note 8 MiB, so a good part of the new text can be on disk before
    // the failure.
    QTest::newRow("large") << (1 << 20) << (8 << 20);
}

void FileWriteTest::writePastTheFileSizeLimitKeepsOldFile()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    Folder folder;
    // 21 bytes repeated 20 times make 420, more than the small row's limit of 100. The old note
    // therefore has to be put in before the limit is set.
    const QByteArray old = QByteArray("the old note, whole\r\n").repeated(20);
    folder.put(u"0-0.txt"_s, old);
    QByteArray fresh(size, 'n');
    bool written = true;
    QString error;
    {
        // Only the write belongs in this block. The guard is destroyed at its end, before the old
        // file is read back and compared.
        const faults::FileSizeLimit limited{rlim_t(limit)};
        QVERIFY(limited.isValid());
        written = store::writeFileAtomically(folder.file(u"0-0.txt"_s), fresh, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(u"Unable to write to "_s + folder.file(u"0-0.txt"_s) + u": "_s), qPrintable(error));
    // EFBIG is the error for a file growing past the limit; finding its text shows that the cause
    // was kept until the message was built.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QCOMPARE(folder.get(u"0-0.txt"_s), old);
    QCOMPARE(folder.names(), QStringList{u"0-0.txt"_s}); // no temporary file left behind
}

void FileWriteTest::writeOverALargeFileHoldsOnlyItsBytes_data()
{
    // Sizes in bytes. The rows cover a new text that is shorter, empty, longer than the old one,
    // and smaller than a single block, because each leaves a different amount of the old file's
    // space unused.
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::newRow("shorter") << (8 << 20) << (1 << 20);
    QTest::newRow("empty") << (4 << 20) << 0;
    QTest::newRow("longer") << (2 << 20) << (5 << 20);
    QTest::newRow("small over large") << (4 << 20) << 100;
}

void FileWriteTest::writeOverALargeFileHoldsOnlyItsBytes()
{
    // The old file's blocks are reserved for its successor; none of them may stay with it.
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    Folder folder;
    folder.put(u"0-0.txt"_s, QByteArray(oldSize, 'o'));
    const QString path = folder.file(u"0-0.txt"_s);
    QByteArray fresh(newSize, 'n');
    // Puts a letter at the start of each 4096 bytes: 'a' at 0, 'b' at 4096, and 'a' again at
    // 106496 after 26 letters. Text written to the wrong place would then differ from the expected
    // bytes, which a run of equal 'n' would hide.
    for (int i = 0; i < newSize; i += 4096)
        fresh[i] = char('a' + (i / 4096) % 26);
    // The writer is used step by step here: open, any number of appends, then commit. Only after
    // the commit is the note at its path compared with the new bytes.
    store::AtomicFileWriter writer(path);
    QString error;
    QVERIFY2(writer.open(&error), qPrintable(error));
    // 300000 is no multiple of 4096, so the pieces cross block borders. For 1 MiB there are three
    // full pieces and a last one of 148576 bytes; for an empty note the loop never runs, and the
    // commit alone has to produce the empty file.
    for (qsizetype at = 0; at < fresh.size(); at += 300000)
        QVERIFY(writer.append(fresh.constData() + at, qMin<qsizetype>(300000, fresh.size() - at)));
    QVERIFY2(writer.commit(&error), qPrintable(error));
    QCOMPARE(folder.get(u"0-0.txt"_s), fresh);
    struct stat info
    {
    };
    // Asks the file system directly, because the length alone wouldn't show blocks that are still
    // allocated behind the end of the text.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // What the file system gives a file of these bytes: its blocks, rounded up, and no more.
    const qint64 block = qMax<qint64>(info.st_blksize, 4096);
    // st_blocks counts units of 512 bytes, whatever the block size. The size is rounded up to
    // whole blocks, and one more is allowed as slack. With blocks of 4096, a note of 100 bytes may
    // take 4096 + 4096 = 8192 bytes and an empty one 4096, far below the 4 MiB the old file held.
    QVERIFY2(qint64(info.st_blocks) * 512 <= (qint64(newSize) + block - 1) / block * block + block,
             qPrintable(u"%1 bytes allocated for %2"_s.arg(qint64(info.st_blocks) * 512).arg(newSize)));
    QCOMPARE(folder.names(), QStringList{u"0-0.txt"_s});
}

void FileWriteTest::writeKeepsLinksAndPermissions()
{
    Folder folder;
    folder.put(u"target.txt"_s, "old");
    // Read and write for the owner alone is narrower than what a new file usually gets, so a
    // replacement with default permissions would be noticed.
    QVERIFY(QFile::setPermissions(folder.file(u"target.txt"_s), QFile::ReadOwner | QFile::WriteOwner));
    // QFile::link makes a symbolic link on Unix, with the target first and the new name second.
    // The write below is given the link's name.
    QVERIFY(QFile::link(folder.file(u"target.txt"_s), folder.file(u"0-0.txt"_s)));
    QString error;
    QVERIFY2(store::writeFileAtomically(folder.file(u"0-0.txt"_s), "new", &error), qPrintable(error));
    // The link still names its file, which holds the new text with the permissions it had.
    QVERIFY(QFileInfo(folder.file(u"0-0.txt"_s)).isSymLink());
    // Read through the target's own name: had the write replaced the link with a regular file,
    // this one would still hold "old".
    QCOMPARE(folder.get(u"target.txt"_s), QByteArray("new"));
    // Owner, group and others; the "user" bits only repeat them for whoever runs the test.
    const QFile::Permissions kept = QFile::permissions(folder.file(u"target.txt"_s)) & QFile::Permissions(0x7077);
    // The mask 0x7077 keeps the owner, group and other digits of Qt's flags and drops the user
    // digit, 0x0700. Read and write for the owner are 0x4000 and 0x2000, so exactly 0x6000 has to
    // remain.
    QCOMPARE(kept, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(folder.names(), (QStringList{u"0-0.txt"_s, u"target.txt"_s}));
}

void FileWriteTest::writeKeepsAnotherUsersNoteHis()
{
    // Root writes a note another user owns, without the right to override file permissions: the
    // new file is his again, and the write neither fails nor leaves anything behind.
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    Folder folder;
    folder.put(u"0-0.txt"_s, "old");
    const QByteArray path = QFile::encodeName(folder.file(u"0-0.txt"_s));
    // chown takes plain numbers, so no account with this id has to exist. The group is set to the
    // same number, so that losing either one shows up below.
    QCOMPARE(::chown(path.constData(), 4321, 4321), 0);
    // Only the owner may write under 0644. Once permissions are enforced, root counts as one of
    // the others here and can't simply open the note for writing.
    QCOMPARE(::chmod(path.constData(), 0644), 0);
    bool written = false;
    QString error;
    {
        // The folder still belongs to root, so its ordinary permission bits let a new file be
        // created there even under this guard.
        const faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        written = store::writeFileAtomically(folder.file(u"0-0.txt"_s), "new", &error);
    }
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(folder.get(u"0-0.txt"_s), QByteArray("new"));
    struct stat info
    {
    };
    // Looks the path up again after the write, because the name may by then belong to a new file
    // with an owner and mode of its own.
    QCOMPARE(::stat(path.constData(), &info), 0);
    QCOMPARE(int(info.st_uid), 4321);
    QCOMPARE(int(info.st_gid), 4321);
    // st_mode also holds the file type; the mask keeps the permission bits and the set-id and
    // sticky bits.
    QCOMPARE(int(info.st_mode & 07777), 0644);
    QCOMPARE(folder.names(), QStringList{u"0-0.txt"_s});
}

void FileWriteTest::remove_data()
{
    // "ok" is the return value and "gone" whether the name is absent afterwards. A file that was
    // never there counts as success, since the caller's aim is already met.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("gone");
    QTest::newRow("absent") << u"absent"_s << true << true;
    QTest::newRow("present") << u"27121968.987"_s << true << true;
    // The refusal has to be reported and the folder has to stay, even though it is empty and could
    // be removed.
    QTest::newRow("a folder is refused") << u"sub"_s << false << false;
}

void FileWriteTest::remove()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(bool, gone);
    Folder folder;
    folder.put(u"27121968.987"_s, "scratch");
    QVERIFY(QDir(folder.path()).mkdir(u"sub"_s));
    QString error;
    QCOMPARE(store::removeIfExists(folder.file(name), &error), ok);
    QCOMPARE(!folder.has(name), gone);
    // Ties the message to the result: the path has to appear when the call fails and must not
    // appear when it succeeds.
    QCOMPARE(error.contains(folder.file(name)), !ok);
}

void FileWriteTest::rename_data()
{
    // "ok" is the return value. An absent source succeeds even if the target exists, because
    // nothing is moved; the call fails only when both names are taken.
    QTest::addColumn<bool>("fromExists");
    QTest::addColumn<bool>("toExists");
    QTest::addColumn<bool>("ok");
    QTest::newRow("absent source does nothing") << false << false << true;
    QTest::newRow("absent source, taken target") << false << true << true;
    QTest::newRow("free target") << true << false << true;
    QTest::newRow("taken target is never overwritten") << true << true << false;
}

void FileWriteTest::rename()
{
    QFETCH(bool, fromExists);
    QFETCH(bool, toExists);
    QFETCH(bool, ok);
    Folder folder;
    if (fromExists)
        folder.put(u"1-2.txt"_s, "from");
    if (toExists)
        folder.put(u"1-3.txt"_s, "to");
    const QString from = folder.file(u"1-2.txt"_s);
    const QString to = folder.file(u"1-3.txt"_s);
    QString error;
    QCOMPARE(store::renameIfExists(from, to, &error), ok);
    if (ok) {
        QVERIFY(error.isEmpty());
        QVERIFY(!folder.has(u"1-2.txt"_s));
        // With a source, the target has to hold "from"; without one, an existing target keeps
        // "to". If neither existed, get() is expected to return no bytes, and the next check tells
        // that case from an empty file.
        QCOMPARE(folder.get(u"1-3.txt"_s), QByteArray(fromExists ? "from" : toExists ? "to" : ""));
        QCOMPARE(folder.has(u"1-3.txt"_s), fromExists || toExists);
    } else {
        // Both paths have to be named, since either file could be the one the user has to deal
        // with. Both also keep their contents, as the next two checks show.
        QVERIFY2(error.contains(from) && error.contains(to), qPrintable(error));
        QCOMPARE(folder.get(u"1-2.txt"_s), QByteArray("from"));
        QCOMPARE(folder.get(u"1-3.txt"_s), QByteArray("to"));
    }
}

void FileWriteTest::copyReplacing_data()
{
    QTest::addColumn<bool>("fromExists");
    QTest::addColumn<bool>("toExists");
    // An empty array can stand for "no target" because no row copies an empty source.
    QTest::addColumn<QByteArray>("result"); // the target afterwards; empty when it must not exist
    // An absent source must not empty or delete the target: the old text stays, and the call still
    // reports success.
    QTest::newRow("absent source does nothing") << false << true << QByteArray("old target");
    QTest::newRow("absent source, no target") << false << false << QByteArray();
    QTest::newRow("new target") << true << false << QByteArray("source\r\n");
    QTest::newRow("target replaced") << true << true << QByteArray("source\r\n");
}

void FileWriteTest::copyReplacing()
{
    QFETCH(bool, fromExists);
    QFETCH(bool, toExists);
    QFETCH(QByteArray, result);
    Folder folder;
    if (fromExists)
        folder.put(u"0-4.txt"_s, "source\r\n");
    if (toExists)
        folder.put(u"0-5.txt"_s, "old target");
    QString error;
    QVERIFY2(store::copyReplacing(folder.file(u"0-4.txt"_s), folder.file(u"0-5.txt"_s), &error), qPrintable(error));
    QCOMPARE(folder.has(u"0-5.txt"_s), !result.isEmpty());
    QCOMPARE(folder.get(u"0-5.txt"_s), result);
    // The source has to survive, which is what sets this call apart from a rename.
    QCOMPARE(folder.has(u"0-4.txt"_s), fromExists);
}

QUILLMARK_TEST(FileWriteTest)

class NotebookFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void trailingSlash_data();
    void trailingSlash();
    void readList_data();
    void readList();
    void readMissingList();
    void writeList_data();
    void writeList();
    void utf8ListStaysUtf8();
    void categoryList_data();
    void categoryList();
    void categoryListThatIsAFolder();
    void tabList_data();
    void tabList();
    void tabListWriteFailure();
    void tabWidth_data();
    void tabWidth();
    void entryWithTabWidth_data();
    void entryWithTabWidth();
};

void NotebookFilesTest::fileNames_data()
{
    // A note's name is built from category and tab, a tab list's from the category alone. So 0-0
    // and 0-12 share tab0.tbs, while category 10 has tab10.tbs and a note 10-1.txt without
    // padding.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("tabList");
    QTest::newRow("first") << 0 << 0 << u"0-0.txt"_s << u"tab0.tbs"_s;
    QTest::newRow("2-0") << 2 << 0 << u"2-0.txt"_s << u"tab2.tbs"_s;
    QTest::newRow("0-12") << 0 << 12 << u"0-12.txt"_s << u"tab0.tbs"_s;
    QTest::newRow("no leading zeros") << 10 << 1 << u"10-1.txt"_s << u"tab10.tbs"_s;
}

void NotebookFilesTest::fileNames()
{
    QFETCH(int, category);
    QFETCH(int, tab);
    QFETCH(QString, note);
    QFETCH(QString, tabList);
    QCOMPARE(store::NoteFileName(category, tab), note);
    QCOMPARE(store::TabListFileName(category), tabList);
}

void NotebookFilesTest::trailingSlash_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << u"/"_s << u"/"_s;
    QTest::newRow("plain") << u"/home/ann/notes1"_s << u"/home/ann/notes1/"_s;
    QTest::newRow("already") << u"/home/ann/notes1/"_s << u"/home/ann/notes1/"_s;
    // Adding a slash to an empty path would turn "the current folder" into the root folder, so it
    // has to come back unchanged.
    QTest::newRow("empty stays relative") << QString() << QString();
}

void NotebookFilesTest::trailingSlash()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(store::withTrailingSlash(folder), expected);
}

void NotebookFilesTest::readList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("fromFile");
    // Text in plain ASCII is the same in both encodings; the rows expect it to be reported as
    // Windows-1252.
    const auto w = TextEncoding::Windows1252;
    QTest::newRow("CR LF") << QByteArray("Work\r\nHome\r\n") << QStringList{u"Work"_s, u"Home"_s} << w << true;
    QTest::newRow("no final break") << QByteArray("Work\r\nHome") << QStringList{u"Work"_s, u"Home"_s} << w << true;
    QTest::newRow("LF and CR") << QByteArray("a\nb\rc") << QStringList{u"a"_s, u"b"_s, u"c"_s} << w << true;
    // Empty lines can't be skipped: an entry's position in the list decides which note file
    // belongs to it.
    QTest::newRow("empty line is an entry")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{u"a"_s, QString(), u"b"_s} << w << true;
    // One break ends one empty line, so this gives a single empty entry, whereas the file without
    // any bytes in the next row gives none.
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{QString()} << w << true;
    // fromFile is false although the file exists: without entries it is treated like a missing
    // one.
    QTest::newRow("empty file") << QByteArray() << QStringList() << w << false;
    // 0xE9 followed by a carriage return is not valid UTF-8, so the byte is read as Windows-1252,
    // where it is é.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9\r\nPrices#\r\n") << QStringList{u"Café"_s, u"Prices#"_s} << w
                                  << true;
    // The three bytes form one valid UTF-8 character, and that is enough to make the whole list
    // UTF-8.
    QTest::newRow("UTF-8") << QByteArray("\xE4\xB8\xAD\r\n") << QStringList{u"中"_s} << TextEncoding::Utf8 << true;
}

void NotebookFilesTest::readList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, fromFile);
    Folder folder;
    folder.put(u"tab0.tbs"_s, bytes);
    store::ListFile list;
    QString error;
    QVERIFY2(store::readListFile(folder.file(u"tab0.tbs"_s), &list, &error), qPrintable(error));
    QCOMPARE(list.entries, entries);
    // Compares only whether each side is UTF-8, so any other value of the enum would count as
    // equal to Windows-1252 here.
    QCOMPARE(list.encoding == TextEncoding::Utf8, encoding == TextEncoding::Utf8);
    QCOMPARE(list.fromFile, fromFile);
}

void NotebookFilesTest::readMissingList()
{
    Folder folder;
    // Filled with old values on purpose: a missing file has to clear the entries and fromFile, or
    // a caller that reuses the object would show another category's tabs.
    store::ListFile list{{u"stale"_s}, TextEncoding::Utf8, true};
    QString error;
    // A missing list is no error. The call succeeds, leaves the message empty and, as the last
    // check shows, doesn't create the file.
    QVERIFY(store::readListFile(folder.file(u"tab4.tbs"_s), &list, &error));
    QVERIFY(list.entries.isEmpty());
    QVERIFY(!list.fromFile);
    QVERIFY(error.isEmpty());
    QVERIFY(folder.names().isEmpty());
}

void NotebookFilesTest::writeList_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    const auto w = TextEncoding::Windows1252;
    const auto u = TextEncoding::Utf8;
    QTest::newRow("CR LF after every line") << QStringList{u"a"_s, u"b"_s} << w << QByteArray("a\r\nb\r\n");
    QTest::newRow("no entries") << QStringList() << w << QByteArray();
    // Each entry gets its own break, so empty, "x" and empty become three breaks with the x before
    // the second. Dropping the last break would lose an entry on the next read.
    QTest::newRow("empty entries") << QStringList{QString(), u"x"_s, QString()} << w << QByteArray("\r\nx\r\n\r\n");
    // Both é and € exist in Windows-1252, as the single bytes 0xE9 and 0x80, so the list can keep
    // its encoding.
    QTest::newRow("Windows-1252") << QStringList{u"Café"_s, u"5 €"_s} << w
                                  << QByteArray("Caf\xE9\r\n"
                                                "5 \x80\r\n");
    // One character outside Windows-1252 switches the whole file to UTF-8. The é of the first
    // entry then takes two bytes too, because a file can't mix the encodings.
    QTest::newRow("names that need UTF-8")
        << QStringList{u"Café"_s, u"中"_s} << w << QByteArray("Caf\xC3\xA9\r\n\xE4\xB8\xAD\r\n");
    QTest::newRow("UTF-8 list") << QStringList{u"Café"_s} << u << QByteArray("Caf\xC3\xA9\r\n");
    // One line per entry, or every later tab would be paired with the wrong note file.
    QTest::newRow("break inside an entry")
        << QStringList{u"two\nlines"_s, u"c\r\nd"_s, u"z"_s} << w << QByteArray("two lines\r\nc  d\r\nz\r\n");
}

void NotebookFilesTest::writeList()
{
    QFETCH(QStringList, entries);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    Folder folder;
    // The file already holds 19 bytes of another list, so remains of it would show after a shorter
    // one is written.
    folder.put(u"categori"_s, "old\r\nlist\r\nlonger\r\n");
    QString error;
    QVERIFY2(store::writeListFile(folder.file(u"categori"_s), {entries, encoding, true}, &error), qPrintable(error));
    QCOMPARE(folder.get(u"categori"_s), bytes);
    store::ListFile back;
    QVERIFY(store::readListFile(folder.file(u"categori"_s), &back, &error));
    // Only the number of entries is compared, because breaks inside an entry come back as blanks.
    // "c\r\nd" becomes "c  d" with two blanks, one for each character, and stays one entry.
    QCOMPARE(back.entries.size(), entries.size());
}

void NotebookFilesTest::utf8ListStaysUtf8()
{
    Folder folder;
    folder.put(u"tab1.tbs"_s, "\xE4\xB8\xAD\r\nplain\r\n");
    store::ListFile list;
    QString error;
    // The encoding found here stays in the ListFile and goes back to writeListFile with the
    // changed entries.
    QVERIFY(store::readListFile(folder.file(u"tab1.tbs"_s), &list, &error));
    list.entries[0] = u"Grüße"_s; // fits Windows-1252, but the file was UTF-8
    list.entries.append(u"new"_s);
    QVERIFY2(store::writeListFile(folder.file(u"tab1.tbs"_s), list, &error), qPrintable(error));
    // The literal is split before the "e" because that letter is a hex digit: written together,
    // the compiler would read \x9Fe as one escape.
    QCOMPARE(folder.get(u"tab1.tbs"_s), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                   "e\r\nplain\r\nnew\r\n"));
}

void NotebookFilesTest::categoryList_data()
{
    QTest::addColumn<QByteArray>("content"); // "-" for no file
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("afterwards"); // "-" for no file
    // A marker is needed because an empty array already means a file without bytes, which is a
    // different case.
    const QByteArray none("-");
    QTest::newRow("missing: default, nothing written") << none << QStringList{u"category1"_s} << false << none;
    // An empty file is removed, so afterwards the folder looks just as if the list had never
    // existed.
    QTest::newRow("empty: deleted") << QByteArray() << QStringList{u"category1"_s} << false << none;
    // Loading must not tidy up the file: the line feed, the missing last break and the width
    // suffix all stay as they were.
    QTest::newRow("entries kept as stored")
        << QByteArray("Work%80\nHome") << QStringList{u"Work%80"_s, u"Home"_s} << true << QByteArray("Work%80\nHome");
    QTest::newRow("one empty entry") << QByteArray("\r\n") << QStringList{QString()} << true << QByteArray("\r\n");
}

void NotebookFilesTest::categoryList()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, afterwards);
    Folder folder;
    if (content != "-")
        folder.put(u"categori"_s, content);
    store::ListFile list;
    QString error;
    // The folder is given without its final slash here; the store adds it.
    QString path = folder.path();
    path.chop(1);
    QVERIFY2(store::loadCategoryList(path, &list, &error), qPrintable(error));
    QCOMPARE(list.entries, entries);
    QCOMPARE(list.fromFile, fromFile);
    if (afterwards == "-") {
        QVERIFY(folder.names().isEmpty());
    } else {
        QCOMPARE(folder.names(), QStringList{u"categori"_s});
        QCOMPARE(folder.get(u"categori"_s), afterwards);
    }
}

void NotebookFilesTest::categoryListThatIsAFolder()
{
    Folder folder;
    QVERIFY(QDir(folder.path()).mkdir(u"categori"_s));
    store::ListFile list;
    QString error;
    // Something is there but can't be read as a list, so the default entry must not be handed out
    // as if nothing existed. The folder also has to escape the deletion that an empty file gets.
    QVERIFY(!store::loadCategoryList(folder.path(), &list, &error));
    QVERIFY2(error.contains(folder.file(u"categori"_s)), qPrintable(error));
    QVERIFY(QFileInfo(folder.file(u"categori"_s)).isDir());
}

void NotebookFilesTest::tabList_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QByteArray>("content"); // "-" for no file
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("afterwards");
    // Unlike the category list, a missing or empty tab list is written at once with these
    // defaults, so the file exists after loading.
    const QStringList defaults{u"note1"_s, u"note2"_s, u"..."_s};
    const QByteArray written("note1\r\nnote2\r\n...\r\n");
    // fromFile tells where the entries came from, not whether a file exists now: it is false even
    // though the defaults have just been written.
    QTest::newRow("missing: defaults written") << 0 << QByteArray("-") << defaults << false << written;
    QTest::newRow("empty tab3.tbs replaced") << 3 << QByteArray() << defaults << false << written;
    QTest::newRow("existing list untouched") << 2 << QByteArray("Prices#\nToDo") << QStringList{u"Prices#"_s, u"ToDo"_s}
                                             << true << QByteArray("Prices#\nToDo");
}

void NotebookFilesTest::tabList()
{
    QFETCH(int, category);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, afterwards);
    Folder folder;
    const QString name = store::TabListFileName(category);
    if (content != "-")
        folder.put(name, content);
    store::ListFile list;
    QString error;
    QVERIFY2(store::loadTabList(folder.path(), category, &list, &error), qPrintable(error));
    QCOMPARE(list.entries, entries);
    QCOMPARE(list.fromFile, fromFile);
    QCOMPARE(folder.names(), QStringList{name});
    QCOMPARE(folder.get(name), afterwards);
}

void NotebookFilesTest::tabListWriteFailure()
{
    Folder folder;
    folder.put(u"notafolder"_s, "x");
    // The working folder lies below a regular file, so the list can neither be found nor created
    // there.
    const QString workingFolder = folder.file(u"notafolder/"_s);
    store::ListFile list;
    QString error;
    QVERIFY(!store::loadTabList(workingFolder, 1, &list, &error));
    QVERIFY2(error.contains(workingFolder + u"tab1.tbs"_s), qPrintable(error));
    // The call reports the failure but still fills in the default names, so the caller has tabs to
    // show. fromFile stays false.
    QCOMPARE(list.entries, store::defaultTabNames());
    QVERIFY(!list.fromFile);
}

void NotebookFilesTest::tabWidth_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("width");
    // A width is whatever follows the first percent sign, if all of it is a number from 1 to 200.
    // Anything else gives 0, which stands for "no width"; so "a%20%30" is 0, since "20%30" is no
    // number.
    QTest::newRow("no percent") << u"Work"_s << 0;
    QTest::newRow("width") << u"Work%80"_s << 80;
    QTest::newRow("percent last") << u"Work%"_s << 0;
    QTest::newRow("not a number") << u"Work%abc"_s << 0;
    QTest::newRow("above 200") << u"Work%300"_s << 0;
    QTest::newRow("200 is allowed") << u"Work%200"_s << 200;
    QTest::newRow("201") << u"Work%201"_s << 0;
    QTest::newRow("negative") << u"Work%-5"_s << 0;
    QTest::newRow("zero") << u"Work%0"_s << 0;
    QTest::newRow("a second percent is no number") << u"a%20%30"_s << 0;
    QTest::newRow("a second percent at the end") << u"a%50%"_s << 0;
    QTest::newRow("unit after the number") << u"Work%80px"_s << 0;
    QTest::newRow("blank before the number") << u"Work% 80"_s << 0;
    QTest::newRow("leading zeros") << u"Work%080"_s << 80;
    // The number doesn't fit an int and has to be refused, not wrapped round to a value that might
    // fall within the range.
    QTest::newRow("overflowing number") << u"Work%99999999999999999999"_s << 0;
    QTest::newRow("only the suffix") << u"%50"_s << 50;
    QTest::newRow("empty entry") << QString() << 0;
}

void NotebookFilesTest::tabWidth()
{
    QFETCH(QString, entry);
    QFETCH(int, width);
    QCOMPARE(store::tabWidthOfEntry(entry), width);
}

void NotebookFilesTest::entryWithTabWidth_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero removes the suffix") << u"Work%80"_s << 0 << u"Work"_s;
    QTest::newRow("negative removes the suffix") << u"Work%80"_s << -5 << u"Work"_s;
    QTest::newRow("new suffix") << u"Work"_s << 120 << u"Work%120"_s;
    QTest::newRow("replaced suffix") << u"Work%80"_s << 50 << u"Work%50"_s;
    // The name ends at the first percent sign, as it does in tabWidthOfEntry. Cutting at the last
    // one would give "a%20%10", which reads back as width 0.
    QTest::newRow("cut at the first percent") << u"a%20%30"_s << 10 << u"a%10"_s;
    QTest::newRow("bare percent") << u"Work%"_s << 0 << u"Work"_s;
    QTest::newRow("no suffix, zero") << u"Home"_s << 0 << u"Home"_s;
}

void NotebookFilesTest::entryWithTabWidth()
{
    QFETCH(QString, entry);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString result = store::entryWithTabWidth(entry, width);
    QCOMPARE(result, expected);
    // Reads the width back from the new entry: 120 gives 120, and -5 gives 0 because the suffix
    // was removed. This holds for the rows above since none goes past 200, the largest width the
    // reader accepts.
    QCOMPARE(store::tabWidthOfEntry(result), qMax(width, 0));
}

QUILLMARK_TEST(NotebookFilesTest)

#include "tst_notebookfiles.moc"
