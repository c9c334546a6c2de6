// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a note file holds: plain text, a link to an outside file, or the locked form.

#include "note/notefile.h"
#include "settings/languagetexts.h"
#include "support/faults.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes bytes into a fresh temporary folder, reads them back through the note functions and
// compares the decoded text, link state, lock state and write permission. Small notes go through
// readNote, which follows a link and can unlock; large ones go through readLargeText, which
// reports that a note names a link but leaves it unfollowed. Tests of picture lines and names need
// no files. The tests share only this constant language object, so they can run in any order.
const lang::LanguageTexts English;

// A failing check here returns from this helper alone, not from the test that called it: the
// failure is recorded and the caller carries on. The file is closed when the function returns, so
// a read that follows sees the complete bytes.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data and runs it once per
// row. QFETCH looks a column up by name and checks its type, so a column and its fetch must be
// changed together.
class NoteFileTest : public QObject
{
    Q_OBJECT
private slots:
    void readNote_data();
    void readNote();
    void lockedNote_data();
    void lockedNote();
    void unusableLinkTargets_data();
    void unusableLinkTargets();
    void largeTextRead_data();
    void largeTextRead();
    void imageLines_data();
    void imageLines();
};

void NoteFileTest::readNote_data()
{
    QTest::addColumn<QByteArray>("note"); // empty: no note file
    QTest::addColumn<QString>("target");  // a file put beside the note as "far.txt"
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("error");

    QTest::newRow("missing note") << QByteArray() << QString() << false << QString() << QString() << true << false;
    QTest::newRow("plain note") << QByteArray("one\r\ntwo") << QString() << false << QString() << u"one\ntwo"_s << true
                                << false;
    QTest::newRow("link") << QByteArray("#FILELINK=far.txt\r\nignored") << u"far\r\ntext"_s << true << u"far.txt"_s
                          << u"far\ntext"_s << true << false;
    // The first ten characters are cut off, not the marker itself: "see #FILEL" goes and
    // "INK=far.txt" remains. No file has that name, so the text is empty, yet the note stays
    // writable.
    QTest::newRow("the line loses ten characters wherever the marker is")
        << QByteArray("see #FILELINK=far.txt") << QString() << true << u"INK=far.txt"_s << QString() << true << false;
    QTest::newRow("link to a missing file shows empty and can be written")
        << QByteArray("#FILELINK=absent.txt") << QString() << true << u"absent.txt"_s << QString() << true << false;
    // Not writable, but without an error text: the two results are independent, so a caller cannot
    // take an empty error to mean that saving is possible.
    QTest::newRow("a link that names no file cannot be written")
        << QByteArray("#FILELINK=\r\nrest") << QString() << true << QString() << QString() << false << false;
    // Here far.txt does exist, so following the marker by mistake would show "x" instead of the
    // note's own two lines.
    QTest::newRow("marker on a later line is text") << QByteArray("plain\r\n#FILELINK=far.txt") << u"x"_s << false
                                                    << QString() << u"plain\n#FILELINK=far.txt"_s << true << false;
}

void NoteFileTest::readNote()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, target);
    QFETCH(bool, linked);
    QFETCH(QString, linkTarget);
    QFETCH(QString, text);
    QFETCH(bool, writable);
    QFETCH(bool, error);
    QTemporaryDir dir;
    if (!note.isEmpty())
        put(dir.filePath(u"2-3.txt"_s), note);
    if (!target.isEmpty())
        put(dir.filePath(u"far.txt"_s), target.toUtf8());
    const notes::NoteText read = notes::readNote(dir.path(), 2, 3, English);
    QCOMPARE(read.path, dir.filePath(u"2-3.txt"_s));
    QCOMPARE(read.exists, !note.isEmpty());
    QCOMPARE(read.linked, linked);
    QCOMPARE(read.linkTarget, linkTarget);
    // A relative target is resolved against the note's folder. With an empty target there is no
    // path to compare.
    if (linked && !linkTarget.isEmpty())
        QCOMPARE(read.linkPath, dir.filePath(linkTarget));
    QCOMPARE(read.text.text, text);
    QCOMPARE(read.writable(), writable);
    QCOMPARE(!read.error.isEmpty(), error);
}

void NoteFileTest::lockedNote_data()
{
    QTest::addColumn<bool>("withUnlock");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("linked");
    QTest::newRow("search reads it as stored") << false << false << u"#locked\nbytes"_s << false << false;
    // The text in this row is never compared, because a linked row expects the contents of
    // far.txt. It records what the unlocked note itself holds.
    QTest::newRow("opened with the key word") << true << true << u"#FILELINK=far.txt"_s << false << true;
    QTest::newRow("the key word does not open it") << true << false << QString() << true << false;
}

void NoteFileTest::lockedNote()
{
    QFETCH(bool, withUnlock);
    QFETCH(bool, opens);
    QFETCH(QString, text);
    QFETCH(bool, closed);
    QFETCH(bool, linked);
    QTemporaryDir dir;
    put(dir.filePath(u"0-0.txt"_s), "#locked\r\nbytes");
    put(dir.filePath(u"far.txt"_s), "far away");
    QByteArray handed;
    // Keeps the bytes it was given, so the test can tell that unlocking received the stored form
    // with CR LF intact, before any decoding. It fills the plain text only when it reports Open.
    const notes::Unlock unlock = [&](const QByteArray &locked, QByteArray *plain) {
        handed = locked;
        if (opens)
            *plain = "#FILELINK=far.txt";
        return opens ? notes::Unlocked::Open : notes::Unlocked::Closed;
    };
    // An empty Unlock stands for a reader that does not unlock: the stored form then comes back as
    // ordinary text, neither locked nor closed, and counts as writable.
    const notes::NoteText read = notes::readNote(dir.path(), 0, 0, English, withUnlock ? unlock : notes::Unlock{});
    QCOMPARE(handed, withUnlock ? QByteArray("#locked\r\nbytes") : QByteArray());
    QCOMPARE(read.locked, withUnlock && opens);
    QCOMPARE(read.closed, closed);
    QCOMPARE(read.writable(), !closed);
    QCOMPARE(read.linked, linked);
    // A locked note that links shows the outside file.
    QCOMPARE(read.text.text, linked ? u"far away"_s : text);
}

QUILLMARK_TEST(NoteFileTest)

void NoteFileTest::unusableLinkTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << u"folder"_s << u"is a folder"_s;
    QTest::newRow("too large") << u"huge"_s << u"too large"_s;
    QTest::newRow("unreadable") << u"unreadable"_s << u"Cannot read"_s;
}

void NoteFileTest::unusableLinkTargets()
{
    // Such a target is reported and the note cannot be written, so nothing is written over it.
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"far.txt"_s);
    put(dir.filePath(u"0-0.txt"_s), "#FILELINK=far.txt");
    // Declared outside the branch so that it lives through the read below. Being declared after
    // the folder, it is also destroyed before the folder is removed.
    std::unique_ptr<faults::PermissionsEnforced> permissions;
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == u"huge") {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused.
        QVERIFY(file.resize(notes::MaxTextFileBytes + 1)); // sparse: nothing is written
    } else {
        put(target, "secret");
        QVERIFY(QFile::setPermissions(target, QFileDevice::WriteOwner));
        permissions = std::make_unique<faults::PermissionsEnforced>();
        if (!permissions->isValid())
            QSKIP("permission bits cannot be enforced here");
    }
    const notes::NoteText read = notes::readNote(dir.path(), 0, 0, English);
    QVERIFY(read.linked);
    QVERIFY(!read.writable());
    // A missing target would leave the note writable, so these faults must not be mistaken for
    // one.
    QVERIFY(!read.linkMissing);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    QCOMPARE(read.text.text, QString());
}

void NoteFileTest::largeTextRead_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<bool>("linked");      // the file is a link target
    QTest::addColumn<QString>("text");
    QTest::addColumn<store::TextEncoding>("encoding");
    QTest::addColumn<store::LineEnds>("ends");
    QTest::addColumn<bool>("namesLink");
    QTest::addColumn<bool>("notText");
    const auto cp1252 = store::TextEncoding::Windows1252;
    QTest::newRow("note file") << QByteArray("first\r\nsecond") << false << u"first\nsecond"_s << cp1252
                               << store::LineEnds::CrLf << false << false;
    QTest::newRow("UTF-8 link target with its own line ends")
        << QByteArray("gr\xc3\xbc\xc3\x9f\nzwei") << true << u"grüß\nzwei"_s << store::TextEncoding::Utf8
        << store::LineEnds::Lf << false << false;
    QTest::newRow("note file naming a link") << QByteArray("#FILELINK=far.txt\r\n") << false << u"#FILELINK=far.txt\n"_s
                                             << cp1252 << store::LineEnds::CrLf << true << false;
    // The length is given because the bytes contain a zero; without it the array would end after
    // "a". The encoding and line ends in this row are placeholders, as the test returns before
    // comparing them.
    QTest::newRow("link target that is not text")
        << QByteArray("a\0b", 3) << true << QString() << cp1252 << store::LineEnds::CrLf << false << true;
}

void NoteFileTest::largeTextRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, linked);
    QFETCH(QString, text);
    QFETCH(store::TextEncoding, encoding);
    QFETCH(store::LineEnds, ends);
    QFETCH(bool, namesLink);
    QFETCH(bool, notText);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"0-0.txt"_s);
    put(path, bytes);
    // The file has the same name in every row; this flag alone says whether it is read as a note
    // or as a link target.
    const notes::LargeText large{path, bytes.size(), linked, {}};
    std::optional<notes::LargeRead> read = notes::readLargeText(large);
    QVERIFY(read);
    QVERIFY2(read->error.isEmpty(), qPrintable(read->error));
    QCOMPARE(read->text.text, text);
    QCOMPARE(read->notText.fault != store::NotText::No, notText);
    QCOMPARE(read->namesLink, namesLink);
    if (notText)
        return;
    QCOMPARE(read->text.encoding, encoding);
    QCOMPARE(read->lineEnds, ends);
    if (namesLink)
        return; // shown the usual way, which reads the file again
    // The stamp is that of the bytes on disk: a save checks against it, and the versions keep its hash.
    const notes::FileStamp stamp = read->stamp.get();
    QVERIFY(stamp.sameBytes(notes::FileStamp::onDisk(path)));
    // The hash covers the raw bytes, not the decoded text: "first\r\nsecond" is 13 bytes on disk
    // but 12 characters once read.
    QCOMPARE(stamp.hash, notes::FileStamp::hashOf(bytes));
    QVERIFY(stamp.unchangedBy(notes::FileStamp::metadataOf(path), false));

    // A load dropped meanwhile gets nothing; a file gone gets the reason.
    const std::atomic<bool> dropped = true;
    // Must come before the file is removed: while it still exists, the missing result can only be
    // due to the flag.
    QVERIFY(!notes::readLargeText(large, &dropped));
    QVERIFY(QFile::remove(path));
    const std::optional<notes::LargeRead> gone = notes::readLargeText(large);
    QVERIFY(gone && !gone->error.isEmpty());
    QCOMPARE(gone->text.text, QString());
}

void NoteFileTest::imageLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("path"); // null: no image line
    QTest::newRow("at the start") << u"#IMAGE=/home/me/a.jpg"_s << u"/home/me/a.jpg"_s;
    // The marker may begin at index 0 or 1, and the path starts right after its seven characters,
    // here at index 8.
    QTest::newRow("one character before") << u" #IMAGE=/a.bmp"_s << u"/a.bmp"_s;
    QTest::newRow("two characters before") << u"  #IMAGE=/a.bmp"_s << QString();
    QTest::newRow("text") << u"an image"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void NoteFileTest::imageLines()
{
    QFETCH(QString, line);
    QFETCH(QString, path);
    const std::optional<QString> found = notes::imagePathOf(line);
    // Null, not merely empty, marks a row that expects no path, so the rows without an image use
    // QString().
    QCOMPARE(found.has_value(), !path.isNull());
    if (found)
        QCOMPARE(*found, path);
    // These checks do not depend on the row. The ending is matched without regard to case, and it
    // needs its dot: "jpg" alone is no picture.
    QVERIFY(notes::isPictureFile(u"/x/Photo.JPG"_s));
    QVERIFY(notes::isPictureFile(u"a.wmf"_s) && notes::isPictureFile(u"a.bmp"_s));
    QVERIFY(!notes::isPictureFile(u"a.jpeg"_s) && !notes::isPictureFile(u"jpg"_s));
    // The marker opens its own line, so imagePathOf can find the full path again, while the line
    // above it shows just the file name.
    QCOMPARE(notes::imageSubTabText(u"/pics/Cat.jpg"_s), u"__________\nCat.jpg\n#IMAGE=/pics/Cat.jpg\n\n"_s);
}
#include "tst_notefile.moc"
