// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Showing and saving the current note through the real main window: nothing is ever lost or
// changed that the user did not change.

#include "core/notelifecycle.h"
#include "settings/languagetexts.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// Every byte value but CR and LF, on several CR LF lines.
QByteArray everyByte()
{
    QByteArray bytes;
    // Counting starts at 1, so a zero byte is not in the result either. That leaves 253 values.
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        bytes.append(char(b));
        // The breaks follow 64, 128 and 192; 256 is not reached. The result has three CR LF pairs,
        // is 253 + 6 = 259 bytes long and ends in 0xFF without a line end.
        if (b % 64 == 0)
            bytes.append("\r\n");
    }
    return bytes;
}

} // namespace

// Each test builds its own FormFixture, puts note files into its folder, starts the main window
// and drives it by clicks, typing and actions. It then compares what the window shows and what
// bytes are on disk. Note files are named by category and tab, counted from 0, so 0-1.txt belongs
// to the second tab of the first category. The files have to be there before start(), because that
// call shows the first note.
class ShowNoteTest : public QObject
{
    Q_OBJECT
private slots:
    void typingAndSwitchingWritesCrLf();
    void switchingWithoutTypingWritesNothing();
    void everyByteSurvivesAnEditElsewhere();
    void textOutsideWindows1252SurvivesSaving();
    void utf8NoteStaysUtf8();
    void unreadableNoteIsReportedAndNeverWrittenOver();
    void failedSaveKeepsTheTextAndTheNote();
    void fullDiskKeepsTheTextAndTheOldFile();
    void largeNoteRoundTripsExactly();
    void linkedNoteShowsAndSavesItsTarget();
    void linkedNoteWithMissingTargetCreatesIt();
    void linkedNoteWithUnreadableTargetTakesNoTyping_data();
    void linkedNoteWithUnreadableTargetTakesNoTyping();
    void lockedNoteIsNeverOverwritten();
    void tableNoteIsShownInTheGrid();
    void lockTextTakesNoTyping();
    void saveCommandWritesAndDisablesItself();
};

void ShowNoteTest::typingAndSwitchingWritesCrLf()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    typeText(form.ui().memo1, u"one\ntwo"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(form.ui().panels[2]->text(), u"Modified"_s);
    // No save command was given so far, so leaving the tab has to do the writing.
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    // The editor holds 7 characters with a bare "\n"; on disk the line end takes two bytes, which
    // makes 8.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one\r\ntwo"));
    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"one\ntwo"_s);
    // Loading text into the editor must not count as typing, or the next switch would write the
    // note again.
    QVERIFY(!form.note().modified());
}

void ShowNoteTest::switchingWithoutTypingWritesNothing()
{
    FormFixture fx;
    // One bare LF and one bare CR. The editor shows both as "\n" and could not tell them apart
    // again, so unchanged bytes at the end prove that the note was not written from the shown
    // text.
    fx.writeFile(u"0-0.txt"_s, "kept\nas\rit is");
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"kept\nas\nit is"_s);
    clickTab(form, 1);
    clickTab(form, 2);
    clickTab(form, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("kept\nas\rit is"));
    // A visit to a tab without a file must not leave an empty file behind.
    QVERIFY(!fx.exists(u"0-1.txt"_s));
    QVERIFY(!fx.exists(u"0-2.txt"_s));
}

void ShowNoteTest::everyByteSurvivesAnEditElsewhere()
{
    FormFixture fx;
    const QByteArray original = everyByte();
    fx.writeFile(u"0-0.txt"_s, original);
    // These 40 bytes run from 1 to 42 without CR and LF and end before the first line break of
    // everyByte(), so they form one tab name. It holds control characters, "#" and "&", but does
    // not end in the "#" that marks a table note.
    fx.writeFile(u"tab0.tbs"_s, everyByte().left(40) + "\r\nsecond\r\n");
    MainWindow &form = fx.start();
    typeAtEnd(form, u"!"_s);
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), original + "!");
    clickTab(form, 0);
    // 259 - 3 + 1 = 257. This holds only if each byte becomes exactly one character, even the few
    // that Windows-1252 leaves unassigned.
    QCOMPARE(form.ui().memo1->noteText().size(), original.size() - 3 + 1); // three CR LF pairs became "\n"
    QCOMPARE(form.ui().tabRow->tabText(0).size(), 40);
}

void ShowNoteTest::textOutsideWindows1252SurvivesSaving()
{
    FormFixture fx;
    // 0xE9 is "é" in Windows-1252. Followed by a blank it is not valid UTF-8, so the note can only
    // be read as single bytes.
    fx.writeFile(u"0-0.txt"_s, "caf\xe9 ");
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"café "_s);
    typeAtEnd(form, u"中"_s);
    clickTab(form, 1);
    // The added character has no Windows-1252 code, so the whole note changes to UTF-8 without a
    // byte order mark. "é" grows from one byte to two, and the file from 5 bytes to 9.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), u"café 中"_s.toUtf8());
    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"café 中"_s);
}

void ShowNoteTest::utf8NoteStaysUtf8()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, u"\uFEFFgrüße\r\n"_s.toUtf8());
    MainWindow &form = fx.start();
    typeAtEnd(form, u"x"_s);
    form.actions().save->trigger();
    // The byte order mark is kept in the file and the umlauts stay two bytes each. The file can be
    // read right after the trigger because a small note is written before the command returns.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), u"\uFEFFgrüße\r\nx"_s.toUtf8());
}

void ShowNoteTest::unreadableNoteIsReportedAndNeverWrittenOver()
{
    FormFixture fx;
    // A folder where the note file should be cannot be read as a note, even by root.
    QVERIFY(QDir(fx.startFolder()).mkpath(u"0-0.txt/inside"_s));
    MainWindow &form = fx.start();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(fx.path(u"0-0.txt"_s)), qPrintable(errors.first().text));
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    typeText(form.ui().memo1, u"typed"_s);
    QVERIFY(form.ui().memo1->noteText().isEmpty()); // nothing is typed that could not be saved
    QVERIFY(!form.note().modified());
    // Leaving must work although the note could not be read: nothing was modified, so no save is
    // tried and no second error appears.
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    QVERIFY(QFileInfo(fx.path(u"0-0.txt"_s)).isDir());
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
}

void ShowNoteTest::failedSaveKeepsTheTextAndTheNote()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "before");
    MainWindow &form = fx.start();
    // The edit is made while the file is still in order, so the note was loaded and may be saved.
    // It is the later save that has to fail.
    typeAtEnd(form, u" after"_s);
    // The note's file turns into something that cannot be replaced.
    QVERIFY(QFile::remove(fx.path(u"0-0.txt"_s)));
    QVERIFY(QDir(fx.startFolder()).mkpath(u"0-0.txt/inside"_s));

    clickTab(form, 1);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.position().currentTab, 0); // the edited note is not left
    // The click has already asked the tab row for the other tab, so the row must be set back to
    // agree with the position.
    QCOMPARE(form.ui().tabRow->currentIndex(), 0);
    QCOMPARE(form.ui().memo1->noteText(), u"before after"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(form.ui().panels[2]->text(), u"Modified"_s);
    // Other ways of leaving the note have to stop at the failed save just as a click on a tab
    // does.
    form.actions().nextCategory->trigger();
    form.actions().nextTab->trigger();
    QCOMPARE(form.position().currentTab, 0);

    // Once the file can be written again, the next save succeeds with the whole text.
    QVERIFY(QDir(fx.path(u"0-0.txt"_s)).removeRecursively());
    form.actions().nextTab->trigger();
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("before after"));

    // Closing with a note that cannot be written asks first; No keeps the window open.
    clickTab(form, 0);
    typeAtEnd(form, u"!"_s);
    QVERIFY(QFile::remove(fx.path(u"0-0.txt"_s)));
    QVERIFY(QDir(fx.startFolder()).mkpath(u"0-0.txt/inside"_s));
    // The answer is queued before close(), because the question is asked while that call is
    // running.
    fx.prompts.answerNo();
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(form.ui().memo1->noteText(), u"before after!"_s);
    // The folder has to go before fx.close(), or the note could not be written on this second
    // attempt either.
    QVERIFY(QDir(fx.path(u"0-0.txt"_s)).removeRecursively());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("before after!"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void ShowNoteTest::fullDiskKeepsTheTextAndTheOldFile()
{
    FormFixture fx;
    // Mounted before the note files are written, because a mount hides what the folder held
    // before.
    faults::SmallFileSystem disk(fx.path(u"notes1"_s), 128);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    // 24 lines of 25 bytes make 600 bytes; with the 26 characters typed below the note needs 626.
    const QByteArray old = QByteArray("an old line of the note\r\n").repeated(24);
    fx.writeFile(u"notes1/0-0.txt"_s, old);
    fx.writeFile(u"notes1/tab0.tbs"_s, "one\r\ntwo\r\n");
    MainWindow &form = fx.start();
    QCOMPARE(form.folders().working, fx.path(u"notes1/"_s));
    typeAtEnd(form, u"typed while the disk fills"_s);
    // The space runs out only after the note was loaded and edited, so the save is the step that
    // meets the full disk.
    QVERIFY(disk.fill(u"filler"_s));

    form.actions().nextTab->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    const QString note = fx.path(u"notes1/0-0.txt"_s);
    // The errors are searched for the one that names the note, so it does not matter whether other
    // files report a failure too, or in which order.
    const auto aboutTheNote = std::find_if(errors.begin(), errors.end(), [&](const auto &e) {
        return e.text.startsWith(u"Unable to write to "_s + note + u": "_s);
    });
    QVERIFY2(aboutTheNote != errors.end(), qPrintable(errors.isEmpty() ? QString() : errors.last().text));
    QVERIFY2(aboutTheNote->text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(aboutTheNote->text));
    QCOMPARE(form.position().currentTab, 0);
    QVERIFY(form.note().modified());
    QCOMPARE(form.ui().memo1->noteText(),
             QString::fromLatin1(old).replace(u"\r\n"_s, u"\n"_s) + u"typed while the disk fills"_s);
    // The old 600 bytes must still be complete. A save that emptied the file before writing would
    // already have lost them.
    QCOMPARE(fx.readFile(u"notes1/0-0.txt"_s), old);
    // Hidden files are listed as well, so a temporary file left by the failed save would show up
    // here. The list comes sorted by name.
    QCOMPARE(QDir(fx.path(u"notes1"_s)).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"0-0.txt"_s, u"filler"_s, u"tab0.tbs"_s}));

    // Once there is room again, leaving the note writes all of it.
    QVERIFY(QFile::remove(fx.path(u"notes1/filler"_s)));
    form.actions().nextTab->trigger();
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(fx.readFile(u"notes1/0-0.txt"_s), old + "typed while the disk fills");
    // Closed here while the small disk still exists: locals are destroyed in reverse order, so the
    // disk goes before the fixture.
    fx.close();
}

void ShowNoteTest::largeNoteRoundTripsExactly()
{
    FormFixture fx;
    // About 50 MB of lines that use every byte value but CR and LF.
    QByteArray line = everyByte();
    // Without its inner breaks a line is 253 + 2 = 255 bytes long.
    line.replace("\r\n", "");
    line.append("\r\n");
    QByteArray big;
    big.reserve(50 * 1024 * 1024 + line.size());
    // The loop stops at the first whole line past 50 MiB: 205604 lines, or 52429020 bytes. The
    // reserve above leaves room for that last line, so the array need not grow on the way.
    while (big.size() < 50 * 1024 * 1024)
        big.append(line);
    fx.writeFile(u"0-0.txt"_s, big);
    MainWindow &form = fx.start();
    // The note has to be in the editor before the cursor moves, since the "x" must land in front
    // of the loaded text.
    QVERIFY(waitForNote(form));
    form.ui().memo1->moveCursor(QTextCursor::Start);
    typeText(form.ui().memo1, u"x"_s);
    form.actions().save->trigger();
    // The Save command writes a large note away from the window.
    QTRY_VERIFY_WITH_TIMEOUT(!form.lifecycle().saveInFlight(), 60000);
    QVERIFY(!form.note().modified());
    const QByteArray saved = fx.readFile(u"0-0.txt"_s);
    // The sizes are compared first because a mismatch then prints two numbers, while the check of
    // the content says just yes or no.
    QCOMPARE(saved.size(), big.size() + 1);
    QVERIFY(saved == "x" + big);
}

void ShowNoteTest::linkedNoteShowsAndSavesItsTarget()
{
    FormFixture fx;
    const QString target = fx.path(u"outside/a.txt"_s);
    fx.writeFile(u"outside/a.txt"_s, "outside text\r\n");
    // The marker is ten characters long, and what follows it on the line is the path of the
    // target.
    const QByteArray link = "#FILELINK=" + target.toUtf8();
    fx.writeFile(u"0-0.txt"_s, link);
    MainWindow &form = fx.start();
    QCOMPARE(form.note().kind(), NoteKind::Linked);
    QCOMPARE(form.note().linkTarget(), target);
    QCOMPARE(form.ui().memo1->noteText(), u"outside text\n"_s);
    typeAtEnd(form, u"more"_s);
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"outside/a.txt"_s), QByteArray("outside text\r\nmore"));
    // The edit goes to the target; the note file must still hold the link and not the text.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), link);
}

void ShowNoteTest::linkedNoteWithMissingTargetCreatesIt()
{
    FormFixture fx;
    // The marker stands inside the line and still makes the note a link. Cutting ten characters
    // takes away "see #FILEL" and leaves "INK=elsewhere.txt", a relative name that ends up in the
    // start folder. The second line plays no part.
    fx.writeFile(u"0-1.txt"_s, "see #FILELINK=elsewhere.txt\r\nignored");
    MainWindow &form = fx.start();
    clickTab(form, 1);
    QCOMPARE(form.note().kind(), NoteKind::Linked);
    QCOMPARE(form.note().linkTarget(), u"INK=elsewhere.txt"_s); // the line loses its first ten characters
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    // Looking at the link is not enough to create the target; it takes an edit, as the second
    // visit shows.
    clickTab(form, 0);
    QVERIFY(!fx.exists(u"INK=elsewhere.txt"_s));
    clickTab(form, 1);
    typeText(form.ui().memo1, u"new"_s);
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"INK=elsewhere.txt"_s), QByteArray("new"));
}

void ShowNoteTest::linkedNoteWithUnreadableTargetTakesNoTyping_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("target is a folder") << true;
    QTest::newRow("target cannot be read") << false;
}

void ShowNoteTest::linkedNoteWithUnreadableTargetTakesNoTyping()
{
    QFETCH(bool, folder);
    FormFixture fx;
    const QByteArray link = "#FILELINK=" + fx.path(u"target"_s).toUtf8();
    // The link sits on the second tab, so the start does not touch the target and the one expected
    // error belongs to the click below.
    fx.writeFile(u"0-1.txt"_s, link);
    if (folder) {
        QVERIFY(QDir(fx.startFolder()).mkpath(u"target/inside"_s));
    } else {
        fx.writeFile(u"target"_s, "kept");
        // Write permission stays while read permission goes. A save could therefore succeed and
        // replace text the user was not shown, which is why typing must be blocked.
        QVERIFY(QFile::setPermissions(fx.path(u"target"_s), QFile::WriteOwner));
    }
    MainWindow &form = fx.start();
    {
        // Root may read a file whatever its permission bits say, so the read that must fail runs
        // inside this guard. The block ends it directly after the click.
        const faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        clickTab(form, 1);
    }
    // Read access comes back so that the content can be compared below. The execute bit is for the
    // row where the target is a folder, which cannot be entered without it.
    QFile::setPermissions(fx.path(u"target"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.note().kind(), NoteKind::Linked);

    // Nothing can be typed that could not be saved, and the status bar says why.
    QVERIFY(form.ui().memo1->isReadOnly());
    typeAtEnd(form, u"typed"_s);
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    QVERIFY(!form.note().modified());
    QCOMPARE(form.ui().panels[2]->text(), u"Read-only"_s);
    QVERIFY2(form.ui().panels[5]->text().contains(u"read-only"_s), qPrintable(form.ui().panels[5]->text()));
    QVERIFY2(form.ui().panels[5]->text().contains(fx.path(u"target"_s)), qPrintable(form.ui().panels[5]->text()));

    clickTab(form, 0);
    QCOMPARE(form.position().currentTab, 0);
    QVERIFY(!form.ui().memo1->isReadOnly()); // the next note can be edited as usual
    QCOMPARE(form.ui().panels[2]->text(), QString());
    QCOMPARE(fx.readFile(u"0-1.txt"_s), link);
    if (folder)
        QVERIFY(QFileInfo(fx.path(u"target"_s)).isDir());
    else
        QCOMPARE(fx.readFile(u"target"_s), QByteArray("kept"));
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
}

void ShowNoteTest::lockedNoteIsNeverOverwritten()
{
    FormFixture fx;
    // The bytes above 0x7F are written as escapes; "s" is no hex digit, so the last escape ends
    // before "secret". There is no zero byte, at which this constructor would stop.
    const QByteArray locked("#locked\r\n\x01\x02\xff\x80secret");
    fx.writeFile(u"0-0.txt"_s, locked);
    // Queued before start(), because showing the first note already asks for the password.
    fx.prompts.answerText(u"not the key"_s);
    MainWindow &form = fx.start();
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1);
    // The editor now holds a message in place of the note. Saving that would destroy the locked
    // content, hence the refused permission and the read-only editor.
    QCOMPARE(form.ui().memo1->noteText(), lang::LanguageTexts().text(lang::Message::WrongPassword));
    QVERIFY(!form.note().savePermission());
    QVERIFY(form.ui().memo1->isReadOnly());
    typeAtEnd(form, u"typed anyway"_s);
    QCOMPARE(form.ui().memo1->noteText(), lang::LanguageTexts().text(lang::Message::WrongPassword));
    // The locked note is shown a second time, now with no answer queued. Typing must still not
    // reach the file.
    clickTab(form, 1);
    clickTab(form, 0);
    typeAtEnd(form, u"again"_s);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), locked);
}

void ShowNoteTest::tableNoteIsShownInTheGrid()
{
    FormFixture fx;
    // A "#" at the end of a tab name makes its note a table, so the two tabs differ in kind by
    // their names alone.
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\nplain\r\n");
    fx.writeFile(u"0-0.txt"_s, "a\r\nb\r\n");
    MainWindow &form = fx.start();
    QCOMPARE(form.note().kind(), NoteKind::Table);
    QCOMPARE(form.ui().panels[4]->text(), u"TABLE NOTE"_s);
    QVERIFY(form.actions().showNoteAsTable->isChecked());
    QVERIFY(form.note().lockedOrigin() == false);
    // The cast gives both sides the same pointer type, which QCOMPARE requires.
    QCOMPARE(form.ui().viewingPanel->currentWidget(), static_cast<QWidget *>(form.ui().TableStringGrid1));
    clickTab(form, 1);
    QCOMPARE(form.note().kind(), NoteKind::Simple);
    QVERIFY(!form.actions().showNoteAsTable->isChecked());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("a\r\nb\r\n"));
}

void ShowNoteTest::lockTextTakesNoTyping()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "fixed");
    MainWindow &form = fx.start();
    // The action is a toggle: this trigger locks the text and the second one below releases it.
    form.actions().lockText->trigger();
    QVERIFY(form.actions().lockText->isChecked());
    QVERIFY(form.ui().memo1->isReadOnly());
    typeAtEnd(form, u"more"_s);
    QCOMPARE(form.ui().memo1->noteText(), u"fixed"_s);
    QVERIFY(!form.note().modified());
    form.actions().lockText->trigger();
    QVERIFY(!form.ui().memo1->isReadOnly());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("fixed"));
}

void ShowNoteTest::saveCommandWritesAndDisablesItself()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // The command follows the modified state: off after the start, on after typing and off again
    // once the note is written.
    QVERIFY(!form.actions().save->isEnabled());
    typeText(form.ui().memo1, u"saved by hand"_s);
    QVERIFY(form.actions().save->isEnabled());
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("saved by hand"));
    QVERIFY(!form.actions().save->isEnabled());
    QVERIFY(!form.note().modified());
    QVERIFY(form.ui().panels[2]->text().isEmpty());
}

QUILLMARK_TEST(ShowNoteTest)
#include "tst_shownote.moc"
