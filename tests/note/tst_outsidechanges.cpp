// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Another program writes the shown note's file while it is shown: the window follows a note
// without edits, asks for one with edits, and a save never writes over a change it has not shown.

#include "core/notelifecycle.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "support/watchlooks.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The other program: writes the file as editors do, a temporary file renamed over it, or into the
// file itself.
void writeOutside(const QString &path, const QByteArray &bytes, bool atomic)
{
    const QString target = atomic ? path + u".other~"_s : path;
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (atomic)
        QCOMPARE(std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

cipher::Key keyOf(const QString &word)
{
    return cipher::makeKey(cipher::codesOf(word), {});
}

QByteArray unlocked(const QByteArray &bytes, const QString &word)
{
    QByteArray plain;
    if (!cipher::unlock(bytes, keyOf(word), &plain))
        return {};
    return plain.isNull() ? QByteArray("") : plain;
}

// Waits until the file system's clock has moved past `than`: a file written now gets a later
// change time. It ticks coarsely, a few milliseconds at a time.
bool waitForClockTick(const FormFixture &fx, const timespec &than)
{
    const QByteArray scratch = QFile::encodeName(fx.stateFolder() + u"/clock"_s);
    return QTest::qWaitFor([&] {
        QFile file(QFile::decodeName(scratch));
        struct stat now
        {
        };
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("t", 1) != 1)
            return false;
        file.close();
        return ::stat(scratch.constData(), &now) == 0 &&
               (now.st_ctim.tv_sec > than.tv_sec ||
                (now.st_ctim.tv_sec == than.tv_sec && now.st_ctim.tv_nsec > than.tv_nsec));
    });
}

enum Choice { Keep = 0, Load = 1, NewTab = 2, Cancel = -1 };

} // namespace

class OutsideChangesTest : public QObject
{
    Q_OBJECT
private slots:
    void unmodifiedNoteFollowsTheFile_data();
    void unmodifiedNoteFollowsTheFile();
    void modifiedNoteOffersThreeChoices_data();
    void modifiedNoteOffersThreeChoices();
    void cancelledChangeIsAskedAgainAtTheSave();
    void programsOwnSavesAreNoChange();
    void changeIsToldByMoreThanTheTime_data();
    void changeIsToldByMoreThanTheTime();
    void lockedNoteIsComparedAsStored();
    void vanishedFolderIsReportedOnce();
};

void OutsideChangesTest::unmodifiedNoteFollowsTheFile_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("atomic");
    QTest::newRow("note, renamed over") << false << true;
    QTest::newRow("note, in place") << false << false;
    QTest::newRow("link target, renamed over") << true << true;
    QTest::newRow("link target, in place") << true << false;
}

void OutsideChangesTest::unmodifiedNoteFollowsTheFile()
{
    QFETCH(bool, linked);
    QFETCH(bool, atomic);
    FormFixture fx;
    const QString file = linked ? u"target.txt"_s : u"0-0.txt"_s;
    if (linked)
        fx.writeFile(u"0-0.txt"_s, "#FILELINK=target.txt");
    fx.writeFile(file, "first line\r\nsecond");
    MainWindow &form = fx.start();
    NoteEditor &editor = *form.ui().memo1;
    QCOMPARE(editor.noteText(), u"first line\nsecond"_s);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(8);
    editor.setTextCursor(cursor);

    writeOutside(fx.path(file), "first LINE\r\nsecond\r\nthird", atomic);
    QTRY_COMPARE(editor.noteText(), u"first LINE\nsecond\nthird"_s);
    QCOMPARE(editor.textCursor().position(), 8);
    QVERIFY(!form.note().modified());

    // The watch stands again after the rename; a caret past the new end goes to the end.
    cursor.setPosition(editor.document()->characterCount() - 1);
    editor.setTextCursor(cursor);
    writeOutside(fx.path(file), "short", atomic);
    QTRY_COMPARE(editor.noteText(), u"short"_s);
    QCOMPARE(editor.textCursor().position(), 5);
    QVERIFY(fx.prompts.askedOfKind(u"choice"_s).isEmpty());
    QCOMPARE(fx.readFile(file), QByteArray("short"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void OutsideChangesTest::modifiedNoteOffersThreeChoices_data()
{
    QTest::addColumn<bool>("atSave"); // asked by the Save command, before the watch has said anything
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("shown");     // the editor's text afterwards
    QTest::addColumn<bool>("modified");     // the note afterwards
    QTest::addColumn<QByteArray>("onDisk"); // 0-0.txt afterwards
    QTest::addColumn<int>("tab");           // the tab shown afterwards
    for (bool atSave : {false, true}) {
        const char *when = atSave ? "at save: " : "while edited: ";
        QTest::addRow("%skeep my text", when)
            << atSave << int(Keep) << u"basemine"_s << false << QByteArray("basemine") << 0;
        QTest::addRow("%sload the file", when)
            << atSave << int(Load) << u"theirs"_s << false << QByteArray("theirs") << 0;
        // The new tab goes on in the editor while editing; a save's caller goes on at the note it saved.
        QTest::addRow("%snew tab", when) << atSave << int(NewTab) << (atSave ? u"theirs"_s : u"basemine"_s) << false
                                         << QByteArray("theirs") << (atSave ? 0 : 3);
        QTest::addRow("%scancel", when) << atSave << int(Cancel) << u"basemine"_s << true << QByteArray("theirs") << 0;
    }
}

void OutsideChangesTest::modifiedNoteOffersThreeChoices()
{
    QFETCH(bool, atSave);
    QFETCH(int, choice);
    QFETCH(QString, shown);
    QFETCH(bool, modified);
    QFETCH(QByteArray, onDisk);
    QFETCH(int, tab);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "base");
    MainWindow &form = fx.start();
    WatchLooks looks(form);
    QCOMPARE(form.tabList().entries.size(), 3);
    typeAtEnd(form, u"mine"_s);
    QVERIFY(form.note().modified());

    fx.prompts.answerChoice(choice);
    if (choice == NewTab)
        fx.prompts.answerText(u"my copy"_s);
    writeOutside(fx.path(u"0-0.txt"_s), "theirs", true);
    if (atSave)
        form.actions().save->trigger();
    QTRY_COMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    const ScriptedPrompts::Asked asked = fx.prompts.askedOfKind(u"choice"_s).first();
    const lang::LanguageTexts &texts = form.session().texts;
    QCOMPARE(asked.caption, texts.text(lang::Message::ChangedOutsideCaption));
    const lang::Message question =
        atSave ? lang::Message::ChangedOutsideBeforeSave : lang::Message::ChangedOutsideWhileEdited;
    QCOMPARE(asked.text, texts.text(question).arg(QDir::toNativeSeparators(fx.path(u"0-0.txt"_s))));
    QCOMPARE(asked.value, QStringList({texts.text(lang::Message::KeepMyText), texts.text(lang::Message::LoadFileText),
                                       texts.text(lang::Message::MyTextToNewTab)})
                              .join(u'\n'));

    // Once the watch has looked at the outside write and the program's own, nothing more is asked.
    QVERIFY(looks.lookAgain());
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    QCOMPARE(form.ui().memo1->noteText(), shown);
    QCOMPARE(form.note().modified(), modified);
    QCOMPARE(form.position().currentTab, tab);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), onDisk);
    if (choice == NewTab) {
        QCOMPARE(form.tabList().entries.size(), 4);
        QCOMPARE(form.ui().tabRow->tabText(3), u"my copy"_s);
        QCOMPARE(fx.readFile(u"0-3.txt"_s), QByteArray("basemine"));
    } else {
        QCOMPARE(form.tabList().entries.size(), 3);
    }
    QVERIFY(fx.prompts.scriptUsedUp());
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
}

void OutsideChangesTest::cancelledChangeIsAskedAgainAtTheSave()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "base");
    MainWindow &form = fx.start();
    typeAtEnd(form, u"mine"_s);
    fx.prompts.answerChoice(Cancel);
    writeOutside(fx.path(u"0-0.txt"_s), "theirs", false);
    QTRY_COMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);

    // Leaving the note would write over the change: asked again, and Cancel stays on the note.
    fx.prompts.answerChoice(Cancel);
    clickTab(form, 1);
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 2);
    QCOMPARE(form.position().currentTab, 0);
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("theirs"));

    // Keeping my text lets the move go on, and the file holds it.
    fx.prompts.answerChoice(Keep);
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("basemine"));
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
}

void OutsideChangesTest::programsOwnSavesAreNoChange()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "base");
    MainWindow &form = fx.start();
    WatchLooks looks(form);
    for (const QString &more : {u" one"_s, u" two"_s}) {
        typeAtEnd(form, more);
        form.actions().save->trigger();
        QVERIFY(looks.lookAgain()); // the watch has seen the program's own write
    }
    typeAtEnd(form, u" three"_s);
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("base one two three"));
    QVERIFY(fx.prompts.askedOfKind(u"choice"_s).isEmpty());
    QVERIFY(!form.note().modified());
    // And the watch still stands on the file the program renamed into place.
    writeOutside(fx.path(u"0-0.txt"_s), "theirs", false);
    QTRY_COMPARE(form.ui().memo1->noteText(), u"theirs"_s);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void OutsideChangesTest::changeIsToldByMoreThanTheTime_data()
{
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<bool>("timeSetBack");
    QTest::addColumn<bool>("asked");
    // Same size and the modification time put back as it was: the change time still moved, so
    // the file is read and the change found, before the save would write over it.
    QTest::newRow("same size, time set back") << QByteArray("BASE") << true << true;
    // A touch changes the times but not the bytes: nothing to ask.
    QTest::newRow("touched") << QByteArray("base") << false << false;
}

void OutsideChangesTest::changeIsToldByMoreThanTheTime()
{
    QFETCH(QByteArray, outside);
    QFETCH(bool, timeSetBack);
    QFETCH(bool, asked);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "base");
    const QByteArray path = QFile::encodeName(fx.path(u"0-0.txt"_s));
    struct stat before
    {
    };
    QCOMPARE(::stat(path.constData(), &before), 0);
    MainWindow &form = fx.start();
    WatchLooks looks(form);
    typeAtEnd(form, u"mine"_s);
    // The outside write gets a change time of its own, past the one the note was read with.
    QVERIFY(waitForClockTick(fx, before.st_ctim));
    writeOutside(fx.path(u"0-0.txt"_s), outside, false);
    const timespec times[2] = {{0, UTIME_OMIT}, timeSetBack ? before.st_mtim : timespec{0, UTIME_NOW}};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat after
    {
    };
    QCOMPARE(::stat(path.constData(), &after), 0);
    if (timeSetBack) {
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    fx.prompts.answerChoice(Cancel);
    fx.prompts.answerChoice(Cancel);
    QVERIFY(looks.lookAgain());
    form.actions().save->trigger();
    QCOMPARE(!fx.prompts.askedOfKind(u"choice"_s).isEmpty(), asked);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), asked ? outside : QByteArray("basemine"));
    QCOMPARE(form.note().modified(), asked);
}

void OutsideChangesTest::lockedNoteIsComparedAsStored()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, cipher::lock("hidden", keyOf(u"secret"_s)));
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"hidden"_s);
    typeAtEnd(form, u" mine"_s);

    // Another program locks other text with the same key; my text goes to a new tab, locked too.
    fx.prompts.answerChoice(NewTab);
    fx.prompts.answerText(u"copy"_s);
    writeOutside(fx.path(u"0-0.txt"_s), cipher::lock("theirs", keyOf(u"secret"_s)), true);
    QTRY_COMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    QCOMPARE(form.position().currentTab, 3);
    QCOMPARE(form.ui().memo1->noteText(), u"hidden mine"_s);
    const QByteArray stored = fx.readFile(u"0-3.txt"_s);
    QVERIFY(stored.startsWith("#locked\r"));
    QVERIFY(!stored.contains("hidden"));
    QCOMPARE(unlocked(stored, u"secret"_s), QByteArray("hidden mine"));
    QCOMPARE(unlocked(fx.readFile(u"0-0.txt"_s), u"secret"_s), QByteArray("theirs"));
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
}

void OutsideChangesTest::vanishedFolderIsReportedOnce()
{
    FormFixture fx;
    QVERIFY(QDir().mkpath(fx.path(u"sub"_s)));
    fx.writeFile(u"sub/target.txt"_s, "linked");
    fx.writeFile(u"0-0.txt"_s, "#FILELINK=sub/target.txt");
    MainWindow &form = fx.start();
    WatchLooks looks(form);
    QCOMPARE(form.ui().memo1->noteText(), u"linked"_s);
    QVERIFY(QDir(fx.path(u"sub"_s)).removeRecursively());
    QTRY_COMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    const QString expected = form.session().texts.text(lang::Message::ShownFolderGone);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).first().text,
             expected.arg(QDir::toNativeSeparators(fx.path(u"sub"_s))));
    // Nothing of the folder is left to watch: once no look is pending, none comes.
    for (int i = 0; i < 3; ++i) {
        typeAtEnd(form, u"x"_s);
        QVERIFY(looks.idle());
    }
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QVERIFY(form.note().modified());
    // Back with the folder, the text is saved where it belongs.
    QVERIFY(QDir().mkpath(fx.path(u"sub"_s)));
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"sub/target.txt"_s), QByteArray("linkedxxx"));
}

QUILLMARK_TEST(OutsideChangesTest)
#include "tst_outsidechanges.moc"
