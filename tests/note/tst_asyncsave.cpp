// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Save command's write of a large note goes on away from the window, through the real main
// window with the size from which a note counts as large made small: typing meanwhile is kept for
// the next save, whatever ends the note or touches its file waits for the write, a failed write
// keeps the note modified and the old file whole, the note versions keep it as a Save command's
// version, and the program's own write is never taken for a change made outside.

#include "core/notelifecycle.h"
#include "history/historystore.h"
#include "history/noteversions.h"
#include "note/notefile.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "support/watchlooks.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *Background = "65536";

// About `bytes` of numbered lines with CR LF breaks: a few MB take the write real time.
QByteArray largeNote(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i)
        text += "line " + QByteArray::number(i) + " of a long note that is saved while the user goes on\r\n";
    return text;
}

// What the folder holds besides the position file, which closing writes: a temporary file left
// by a write would show here.
QStringList notebookListing(const FormFixture &fx)
{
    QStringList names =
        QDir(fx.startFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(u"CursPos.ini"_s);
    return names;
}

// A notebook of a small note at tab 0 and a large one at tab 1, shown and complete.
MainWindow &startOnLargeNote(FormFixture &fx, const QByteArray &large)
{
    fx.writeFile(u"tab0.tbs"_s, "small\r\nlarge\r\n");
    fx.writeFile(u"0-0.txt"_s, "the small note");
    fx.writeFile(u"0-1.txt"_s, large);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    [&] { QVERIFY(waitForNote(form)); }();
    return form;
}

} // namespace

class AsyncSaveTest : public QObject
{
    Q_OBJECT
private slots:
    void typingDuringTheSaveIsKeptForTheNext();
    void typingWhileTheTextIsCopiedGoesWithIt_data();
    void typingWhileTheTextIsCopiedGoesWithIt();
    void endingTheNoteWaitsForTheSave_data();
    void endingTheNoteWaitsForTheSave();
    void failedSaveKeepsTheNoteAndTheFile();
    void saveCommandVersionIsKeptAsOne();
    void saveTurningToUtf8KeepsTheFileAsItsVersion();
    void ownWriteIsNoOutsideChange();
    void smallNoteIsSavedAtOnce();
};

void AsyncSaveTest::typingDuringTheSaveIsKeptForTheNext()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    // The window is back before the write has ended, and takes typing.
    QVERIFY(form.lifecycle().saveInFlight());
    QVERIFY(!form.ui().memo1->isReadOnly());
    typeAtEnd(form, u"x"_s);
    QVERIFY(form.lifecycle().saveInFlight());
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    // The file holds the text of the click; what was typed meanwhile is still to be saved.
    QVERIFY(fx.readFile(u"0-1.txt"_s) == large + "a");
    QVERIFY(form.note().modified());
    QVERIFY(!panel(form, 2).isEmpty());
    QCOMPARE(form.note().readStamp().hash, notes::FileStamp::hashOf(QByteArray(large + "a")));

    form.actions().save->trigger();
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    QVERIFY(fx.readFile(u"0-1.txt"_s) == large + "ax");
    QVERIFY(!form.note().modified());
    QVERIFY(panel(form, 2).isEmpty());
    QCOMPARE(notebookListing(fx), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"tab0.tbs"_s}));
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    fx.close();
    QVERIFY(fx.readFile(u"0-1.txt"_s) == large + "ax");
}

void AsyncSaveTest::typingWhileTheTextIsCopiedGoesWithIt_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("the copy ends on the event loop") << false;
    QTest::newRow("another tab before it ends") << true;
}

// The text of a note too large to copy at once is copied a slice per turn of the event loop: what
// is typed before the copy is whole, in the part already copied or past it, is in the file, and
// the note counts as saved.
void AsyncSaveTest::typingWhileTheTextIsCopiedGoesWithIt()
{
    QFETCH(bool, leave);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    // Copied whole up to 64K characters, in slices of 64K above.
    const ScopedEnv slices("QUILLMARK_SAVE_COPY", u"65536,65536"_s);
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    QVERIFY(form.lifecycle().saveInFlight());
    NoteEditor *editor = form.ui().memo1;
    editor->moveCursor(QTextCursor::Start);
    typeText(editor, u"Top "_s);
    typeAtEnd(form, u"z"_s);
    QVERIFY(form.lifecycle().saveInFlight());
    if (leave) {
        clickTab(form, 0);
        QCOMPARE(editor->noteText(), u"the small note"_s);
    }
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    QVERIFY(fx.readFile(u"0-1.txt"_s) == "Top " + large + "az");
    QVERIFY(!form.note().modified());
    if (!leave)
        QCOMPARE(form.note().readStamp().hash, notes::FileStamp::hashOf(QByteArray("Top " + large + "az")));
    QCOMPARE(notebookListing(fx), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"tab0.tbs"_s}));
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    fx.close();
    QVERIFY(fx.readFile(u"0-1.txt"_s) == "Top " + large + "az");
}

enum class Ending { OtherTab, SaveAgain, MoveLeft, Close };
Q_DECLARE_METATYPE(Ending)

void AsyncSaveTest::endingTheNoteWaitsForTheSave_data()
{
    QTest::addColumn<Ending>("ending");
    // Typed between the Save command and the end: it must reach the file too.
    QTest::addColumn<QString>("typedMeanwhile");
    QTest::newRow("another tab") << Ending::OtherTab << QString();
    QTest::newRow("another tab, typed meanwhile") << Ending::OtherTab << u" more"_s;
    QTest::newRow("Save again") << Ending::SaveAgain << QString();
    QTest::newRow("Save again, typed meanwhile") << Ending::SaveAgain << u" more"_s;
    // The tabs' files are renumbered: the write must not land under the note's old number.
    QTest::newRow("tab moved left") << Ending::MoveLeft << QString();
    QTest::newRow("closing the window") << Ending::Close << QString();
    QTest::newRow("closing the window, typed meanwhile") << Ending::Close << u" more"_s;
}

void AsyncSaveTest::endingTheNoteWaitsForTheSave()
{
    QFETCH(Ending, ending);
    QFETCH(QString, typedMeanwhile);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    typeAtEnd(form, u"edited"_s);
    form.actions().save->trigger();
    QVERIFY(form.lifecycle().saveInFlight());
    if (!typedMeanwhile.isEmpty()) {
        typeAtEnd(form, typedMeanwhile);
        QVERIFY(form.lifecycle().saveInFlight());
    }
    const QByteArray expected = large + "edited" + typedMeanwhile.toLatin1();
    QString largeFile = u"0-1.txt"_s;
    QString smallFile = u"0-0.txt"_s;
    switch (ending) {
    case Ending::OtherTab:
        clickTab(form, 0);
        QCOMPARE(form.position().currentTab, 0);
        QCOMPARE(form.ui().memo1->noteText(), u"the small note"_s);
        break;
    case Ending::SaveAgain:
        form.actions().save->trigger();
        // Saved again only when typed into meanwhile, and then away from the window again.
        QCOMPARE(form.lifecycle().saveInFlight(), !typedMeanwhile.isEmpty());
        QTRY_VERIFY(!form.lifecycle().saveInFlight());
        break;
    case Ending::MoveLeft:
        form.actions().moveLeft->trigger();
        QCOMPARE(form.tabList().entries, (QStringList{u"large"_s, u"small"_s}));
        QCOMPARE(form.position().currentTab, 0);
        std::swap(largeFile, smallFile);
        break;
    case Ending::Close:
        fx.close();
        break;
    }
    // Waited for, not dropped: nothing of the write is left to end later.
    if (ending != Ending::Close) {
        QVERIFY(!form.lifecycle().saveInFlight());
        QVERIFY(!form.note().modified());
    }
    QVERIFY(fx.readFile(largeFile) == expected);
    QCOMPARE(fx.readFile(smallFile), QByteArray("the small note"));
    QCOMPARE(notebookListing(fx), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"tab0.tbs"_s}));
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    if (ending != Ending::Close) {
        fx.close();
        QVERIFY(fx.readFile(largeFile) == expected);
    }
}

void AsyncSaveTest::failedSaveKeepsTheNoteAndTheFile()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    const QString path = fx.path(u"0-1.txt"_s);
    const QFileInfo before(path);
    {
        // The file may not grow: the new text is longer than the old.
        const faults::FileSizeLimit limit(large.size() + 1);
        QVERIFY(limit.isValid());
        typeAtEnd(form, u"typed"_s);
        form.actions().save->trigger();
        QVERIFY(form.lifecycle().saveInFlight());
        QTRY_VERIFY(!form.lifecycle().saveInFlight());
        const auto errors = fx.prompts.askedOfKind(u"error"_s);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().text.contains(QFileInfo(path).absoluteFilePath()), qPrintable(errors.first().text));
        QVERIFY(form.note().modified());
        QVERIFY(!panel(form, 2).isEmpty());
        QVERIFY(fx.readFile(u"0-1.txt"_s) == large);
        const QFileInfo after(path);
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(notebookListing(fx), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"tab0.tbs"_s}));

        // Leaving tries again, fails the same way and keeps the user on the note.
        clickTab(form, 0);
        QCOMPARE(form.position().currentTab, 1);
        QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 2);
        QVERIFY(form.ui().memo1->noteText().endsWith(u"typed"_s));
        QVERIFY(fx.readFile(u"0-1.txt"_s) == large);
    }
    clickTab(form, 0);
    QCOMPARE(form.position().currentTab, 0);
    QVERIFY(fx.readFile(u"0-1.txt"_s) == large + "typed");
    QCOMPARE(notebookListing(fx), (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"tab0.tbs"_s}));
    fx.close();
}

void AsyncSaveTest::saveCommandVersionIsKeptAsOne()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(2 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    QDateTime now = QDateTime::currentDateTimeUtc();
    form.noteVersions().clock = [&now] { return now; };
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    QVERIFY(form.lifecycle().saveInFlight());
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    now = now.addSecs(30);
    typeAtEnd(form, u"b"_s);
    form.actions().save->trigger();
    QVERIFY(form.lifecycle().saveInFlight());
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    now = now.addSecs(5);
    // Leaving always keeps a version of its own.
    typeAtEnd(form, u"c"_s);
    clickTab(form, 0);

    history::HistoryStore &store = *form.noteVersions().store();
    QList<QByteArray> versions;
    for (const history::Version &v : store.versions(0, 1, notes::FileStamp::hashOf(fx.readFile(u"0-1.txt"_s))))
        versions << store.versionBytes(v.id).value_or("<unreadable>");
    // The second Save within the minute replaced the first one's version, as a Save command's does.
    QCOMPARE(versions.size(), 2);
    QVERIFY(versions[0] == large + "abc");
    QVERIFY(versions[1] == large + "ab");
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
}

void AsyncSaveTest::saveTurningToUtf8KeepsTheFileAsItsVersion()
{
    // A Windows-1252 note: a character typed at its end that the encoding cannot hold turns the
    // whole file to UTF-8 while the earlier pieces are already written.
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = "caf\xe9\r\n" + largeNote(2 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    typeAtEnd(form, u"\u4e2d"_s);
    form.actions().save->trigger();
    QVERIFY(form.lifecycle().saveInFlight());
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    const QByteArray file = fx.readFile(u"0-1.txt"_s);
    QVERIFY(file == "caf\xc3\xa9" + large.mid(4) + "\xe4\xb8\xad");

    history::HistoryStore &store = *form.noteVersions().store();
    const QList<history::Version> versions = store.versions(0, 1, notes::FileStamp::hashOf(file));
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions[0].size, qint64(file.size()));
    QVERIFY(store.versionBytes(versions[0].id) == file);
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
}

void AsyncSaveTest::ownWriteIsNoOutsideChange()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    WatchLooks looks(form);
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    // Typed into during the save: a change taken for an outside one would ask what to keep.
    typeAtEnd(form, u"b"_s);
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    // The watch has looked at the save's write.
    QVERIFY(looks.lookAgain());
    QVERIFY(fx.prompts.askedOfKind(u"choice"_s).isEmpty());
    QVERIFY(form.note().modified());
    QVERIFY(form.ui().memo1->noteText().endsWith(u"ab"_s));

    // Another program's write is still noticed: the user takes the file's text.
    const QByteArray theirs = "their text\r\n";
    {
        QFile file(fx.path(u"0-1.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirs), theirs.size());
    }
    fx.prompts.answerChoice(1);
    QTRY_COMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    QTRY_COMPARE(form.ui().memo1->noteText(), u"their text\n"_s);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), theirs);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void AsyncSaveTest::smallNoteIsSavedAtOnce()
{
    // Below the size from which a note counts as large nothing is left in flight.
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", u"1000000000"_s);
    FormFixture fx;
    const QByteArray large = largeNote(2 << 20);
    MainWindow &form = startOnLargeNote(fx, large);
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    QVERIFY(!form.lifecycle().saveInFlight());
    QVERIFY(!form.note().modified());
    QVERIFY(fx.readFile(u"0-1.txt"_s) == large + "a");
    fx.close();
}

QUILLMARK_TEST(AsyncSaveTest)

#include "tst_asyncsave.moc"
