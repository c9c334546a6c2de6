// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recovery copies through the real main window: a copy is made a second after typing pauses,
// survives a process killed with SIGKILL and is offered back at the next start; saving or dropping
// the changes removes it, and a locked note is never copied.

#include "app/qtprompts.h"
#include "core/navigation.h"
#include "note/notefile.h"
#include "note/recovery.h"
#include "special/locking/notecipher.h"
#include "special/locking/notelocking.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by the child process, which types it, and the test, which expects it back. It is plain
// ASCII, so toLatin1 loses nothing when the saved file is compared.
const QString Typed = u" typed before the crash"_s;

// The child process: the window on the notebook of its current folder, the text typed into the
// shown note, and the path of the copy printed once it is on disk. Then it waits to be killed.
const int TypeAndWaitRegistered = testing::registerScenario("typeAndWait", [] {
    ScriptedPrompts prompts;
    MainWindow form(prompts);
    form.show();
    form.OpenWorkingFolder();
    typeAtEnd(form, Typed);
    const QString copy = form.recovery().shownNoteCopy();
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(copy); }, 10000))
        return 1;
    std::printf("%s\n", QFile::encodeName(copy).constData());
    std::fflush(stdout);
    for (;;)
        ::pause(); // until the kill, with nothing else done meanwhile
});

// Where the copy of a note of this fixture's notebook belongs, whether or not it exists.
QString copyPath(const FormFixture &fx, int category, int tab)
{
    return recovery::notebookFolder(fx.startFolder()) + recovery::copyFileName(category, tab);
}

void writeCopy(const FormFixture &fx, int category, int tab, const QString &text, const QDateTime &time,
               const std::optional<QByteArray> &base = std::nullopt, const QString &tabName = {})
{
    recovery::Copy copy;
    copy.noteFile = u"%1-%2.txt"_s.arg(category).arg(tab);
    copy.category = category;
    copy.tab = tab;
    copy.tabName = tabName.isEmpty() ? u"note%1"_s.arg(tab + 1) : tabName;
    copy.time = time.toUTC();
    copy.base = base;
    copy.text = text;
    QDir().mkpath(recovery::notebookFolder(fx.startFolder()));
    QFile file(copyPath(fx, category, tab));
    if (!file.open(QIODevice::WriteOnly) || file.write(recovery::serialize(copy)) < 0)
        qFatal("cannot write the copy");
}

// Every file under a folder.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and system entries are listed too, so that a leftover file with a dotted name cannot
    // slip past the tests that expect an exact list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Gives the nine permission bits, or -1 when the path cannot be read. -1 fails either kind of
// check: it equals no mode, and masked with 0077 it is 077 and not 0.
int permissions(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT
private slots:
    void typedTextSurvivesAKill_data();
    void typedTextSurvivesAKill();
    void offeredCopy_data();
    void offeredCopy();
    void copyIsDecidedByItsText_data();
    void copyIsDecidedByItsText();
    void copyKeepsAByteOrderMark();
    void enterTakesThePreferredChoice_data();
    void enterTakesThePreferredChoice();
    void savingOrDroppingRemovesTheCopy();
    void closingWithoutTheUnsavedChangesRemovesTheCopy();
    void lockedNoteIsNeverCopied();
    void loadingTheOtherProgramsTextDropsTheCopy();
    void largeNoteKeepsItsCopyOnceLoaded_data();
    void largeNoteKeepsItsCopyOnceLoaded();
    void lineDifference_data();
    void lineDifference();
};

void RecoveryTest::typedTextSurvivesAKill_data()
{
    // What happens to the note's file between the kill and the next start.
    QTest::addColumn<QByteArray>("afterwards"); // the file's new bytes; empty: left as it is
    QTest::addColumn<bool>("touched");          // its time set well past the copy's
    QTest::addColumn<bool>("changedSince");     // the offer says the file changed after the edits began

    const QByteArray original = "first line\r\nsecond line";
    QTest::newRow("left as it was") << QByteArray() << false << false;
    // A sync tool or a backup touches the file, or writes it again with the same bytes: the
    // typed text was never saved all the same.
    QTest::newRow("touched") << QByteArray() << true << false;
    QTest::newRow("written again with the same bytes") << original << true << false;
    QTest::newRow("changed by another program") << QByteArray("first line\r\nsecond line, theirs") << true << true;
}

void RecoveryTest::typedTextSurvivesAKill()
{
    QFETCH(QByteArray, afterwards);
    QFETCH(bool, touched);
    QFETCH(bool, changedSince);

    FormFixture fx;
    QVERIFY(fx.isValid());
    const QByteArray original = "first line\r\nsecond line";
    fx.writeFile(u"0-0.txt"_s, original);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLMARK_TEST_SCENARIO"_s, u"typeAndWait"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, fx.configFolder());
    env.insert(u"XDG_STATE_HOME"_s, fx.stateFolder());
    env.insert(u"XDG_DATA_HOME"_s, fx.dataFolder());
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(fx.startFolder());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     child.waitForReadyRead(100);
                     return child.canReadLine() || child.state() == QProcess::NotRunning;
                 },
                 30000),
             "the child never reported its copy");
    const QString copy = QFile::decodeName(child.readLine().trimmed());
    QCOMPARE(copy, copyPath(fx, 0, 0));
    QVERIFY(QFileInfo::exists(copy));

    QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), original);
    // Only this user may look into the copies.
    QCOMPARE(permissions(recovery::stateFolder()), 0700);
    QCOMPARE(permissions(recovery::notebookFolder(fx.startFolder())), 0700);

    if (!afterwards.isEmpty()) {
        // Another file renamed over the note, as sync tools write.
        fx.writeFile(u"0-0.txt.new"_s, afterwards);
        QVERIFY(QFile::remove(fx.path(u"0-0.txt"_s)));
        QVERIFY(QFile::rename(fx.path(u"0-0.txt.new"_s), fx.path(u"0-0.txt"_s)));
    }
    if (touched) {
        QFile note(fx.path(u"0-0.txt"_s));
        QVERIFY(note.open(QIODevice::ReadWrite));
        QVERIFY(note.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    const QByteArray onDisk = fx.readFile(u"0-0.txt"_s);

    fx.prompts.answerChoice(1); // restore
    MainWindow &form = fx.start();
    const auto asked = fx.prompts.askedOfKind(u"choice"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, u"Recover a note"_s);
    QVERIFY2(asked.first().text.contains(u"\"note1\""_s), qPrintable(asked.first().text));
    QCOMPARE(asked.first().text.contains(u"changed after these edits began"_s), changedSince);
    QCOMPARE(asked.first().preferred, changedSince ? 0 : -1);
    QCOMPARE(asked.first().value, u"Show the difference\nRestore\nDiscard"_s);
    QVERIFY(fx.prompts.failures().isEmpty());

    QCOMPARE(form.ui().memo1->noteText(), u"first line\nsecond line"_s + Typed);
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), onDisk);
    QVERIFY(QFileInfo::exists(copy)); // until the note is saved

    // The note was read afresh to take the copy's text: saving asks nothing more.
    form.actions().save->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray(original + Typed.toLatin1()));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!form.recovery().copyPending());
}

void RecoveryTest::offeredCopy_data()
{
    QTest::addColumn<QList<int>>("choices"); // the answers in turn: 0 difference, 1 restore, 2 discard, -1 Cancel
    QTest::addColumn<bool>("restored");
    // Whether the copy is still there right after the start, before the window closes. A restored
    // note keeps its copy until it is saved.
    QTest::addColumn<bool>("copyKept");

    QTest::newRow("restore") << QList<int>{1} << true << true;
    QTest::newRow("discard") << QList<int>{2} << false << false;
    QTest::newRow("cancel") << QList<int>{-1} << false << true;
    // Looking at the difference settles nothing, so the question comes again and the row needs a
    // second answer.
    QTest::newRow("difference, then restore") << QList<int>{0, 1} << true << true;
    QTest::newRow("difference, then discard") << QList<int>{0, 2} << false << false;
}

void RecoveryTest::offeredCopy()
{
    QFETCH(QList<int>, choices);
    QFETCH(bool, restored);
    QFETCH(bool, copyKept);

    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "shown first");
    fx.writeFile(u"0-1.txt"_s, "kept line\r\nold line");
    // The copy is of the second tab, not the one shown at start.
    const QString recovered = u"kept line\nnew line"_s;
    writeCopy(fx, 0, 1, recovered, QDateTime::currentDateTimeUtc().addSecs(60));

    QString difference;
    for (const int choice : choices) {
        fx.prompts.answerChoice(choice);
        if (choice == 0)
            fx.prompts.answerDialog([&difference](QDialog &dialog) {
                if (auto *view = dialog.findChild<QPlainTextEdit *>())
                    difference = view->toPlainText();
                return int(QDialog::Rejected);
            });
    }
    MainWindow &form = fx.start();
    QVERIFY(fx.prompts.scriptUsedUp());
    QVERIFY(fx.prompts.failures().isEmpty());
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), choices.size());
    if (choices.contains(0)) {
        QCOMPARE(difference, u"  kept line\n- old line\n+ new line"_s);
        QCOMPARE(fx.prompts.askedOfKind(u"dialog"_s).first().caption, u"The note and its recovery copy"_s);
    }

    QCOMPARE(form.position().currentTab, restored ? 1 : 0);
    QCOMPARE(form.ui().memo1->noteText(), restored ? recovered : u"shown first"_s);
    QCOMPARE(form.note().modified(), restored);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("kept line\r\nold line"));
    QCOMPARE(QFileInfo::exists(copyPath(fx, 0, 1)), copyKept);

    // Closing saves a restored note; a copy that was put off is offered again.
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s),
             restored ? QByteArray("kept line\r\nnew line") : QByteArray("kept line\r\nold line"));
    QCOMPARE(QFileInfo::exists(copyPath(fx, 0, 1)), copyKept && !restored);
    fx.prompts.clear();
    fx.prompts.answerChoice(-1);
    fx.start();
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), copyKept && !restored ? 1 : 0);
}

void RecoveryTest::copyIsDecidedByItsText_data()
{
    QTest::addColumn<QByteArray>("note");   // the note's file as the next start finds it; "-": none
    QTest::addColumn<QString>("copyText");  // the copy's text
    QTest::addColumn<int>("copyAgeSecs");   // how long before the note's file time the copy was made
    QTest::addColumn<QByteArray>("base");   // what the file held when the edits began; "-": none, "?": not kept
    QTest::addColumn<bool>("offered");      // otherwise removed unasked
    QTest::addColumn<bool>("changedSince"); // the offer says the file changed after the edits began

    const QByteArray started = "kept line\r\nold line";
    QTest::newRow("the note holds the copy's text")
        << QByteArray("saved text") << u"saved text"_s << 3600 << QByteArray("saved text") << false << false;
    QTest::newRow("older than a note that holds other text")
        << started << u"kept line\nnew line"_s << 3600 << started << true << false;
    QTest::newRow("the note changed after the edits began")
        << QByteArray("kept line\r\ntheir line") << u"kept line\nnew line"_s << 3600 << started << true << true;
    QTest::newRow("the note was saved with the copy's text elsewhere")
        << QByteArray("kept line\r\nnew line") << u"kept line\nnew line"_s << -60 << started << false << false;
    QTest::newRow("the note's file was never written")
        << QByteArray("-") << u"typed"_s << 0 << QByteArray("-") << true << false;
    QTest::newRow("the note's file is gone") << QByteArray("-") << u"typed"_s << 0 << started << true << true;
    // A copy of the older version, without what the file held when the edits began.
    QTest::newRow("old copy, other text")
        << started << u"kept line\nnew line"_s << 3600 << QByteArray("?") << true << false;
    QTest::newRow("old copy, same text") << started << u"kept line\nold line"_s << -60 << QByteArray("?") << false
                                         << false;
}

void RecoveryTest::copyIsDecidedByItsText()
{
    QFETCH(QByteArray, note);
    QFETCH(QString, copyText);
    QFETCH(int, copyAgeSecs);
    QFETCH(QByteArray, base);
    QFETCH(bool, offered);
    QFETCH(bool, changedSince);

    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "shown first");
    if (note != "-")
        fx.writeFile(u"0-1.txt"_s, note);
    const QDateTime noteTime = QDateTime::currentDateTimeUtc();
    std::optional<QByteArray> baseHash;
    if (base == "-")
        baseHash = QByteArray();
    else if (base != "?")
        baseHash = notes::FileStamp::hashOf(base);
    writeCopy(fx, 0, 1, copyText, noteTime.addSecs(-copyAgeSecs), baseHash);
    // Not a copy at all: left alone and never offered.
    const QString stray = recovery::notebookFolder(fx.startFolder()) + u"stray.recovery"_s;
    QFile file(stray);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("something else");
    file.close();

    fx.prompts.answerChoice(-1); // put off
    MainWindow &form = fx.start();
    const auto asked = fx.prompts.askedOfKind(u"choice"_s);
    QCOMPARE(asked.size(), offered ? 1 : 0);
    if (offered) {
        QCOMPARE(asked.first().text.contains(u"changed after these edits began"_s), changedSince);
        QCOMPARE(asked.first().preferred, changedSince ? 0 : -1);
    }
    QCOMPARE(QFileInfo::exists(copyPath(fx, 0, 1)), offered);
    QVERIFY(QFileInfo::exists(stray));
    QCOMPARE(form.ui().memo1->noteText(), u"shown first"_s);
    QVERIFY(!form.note().modified());
    QCOMPARE(fx.exists(u"0-1.txt"_s), note != "-");
    if (note != "-")
        QCOMPARE(fx.readFile(u"0-1.txt"_s), note);
}

void RecoveryTest::copyKeepsAByteOrderMark()
{
    // A text and a tab name may begin with U+FEFF like any other character.
    const QString bom = QString(QChar(0xFEFF));
    recovery::Copy copy;
    copy.noteFile = u"0-0.txt"_s;
    copy.tabName = bom + u"name"_s;
    copy.time = QDateTime::currentDateTimeUtc();
    copy.text = bom + u"text"_s;
    const std::optional<recovery::Copy> read = recovery::parse(recovery::serialize(copy));
    QVERIFY(read);
    QCOMPARE(read->tabName, copy.tabName);
    QCOMPARE(read->text, copy.text);

    // Through the window: the restored text is the copy's, its first character too.
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "text");
    writeCopy(fx, 0, 0, bom + u"text"_s, QDateTime::currentDateTimeUtc(), notes::FileStamp::hashOf("text"),
              bom + u"note1"_s);
    fx.prompts.answerChoice(1); // restore
    MainWindow &form = fx.start();
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    QVERIFY(fx.prompts.askedOfKind(u"choice"_s).first().text.contains(u"\""_s + bom + u"note1\""_s));
    QCOMPARE(form.ui().memo1->noteText(), bom + u"text"_s);
    QVERIFY(form.note().modified());
}

void RecoveryTest::enterTakesThePreferredChoice_data()
{
    QTest::addColumn<int>("preferred");
    QTest::newRow("the difference first") << 0;
    QTest::newRow("none: Cancel") << -1;
}

// The real question box, as the offer asks it when the note's file changed too.
void RecoveryTest::enterTakesThePreferredChoice()
{
    QFETCH(int, preferred);
    QWidget parent;
    QtPrompts prompts(&parent);
    QString defaultButton;
    QTimer::singleShot(0, qApp, [&defaultButton] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const int answer = prompts.askChoice(u"Recover?"_s, {u"Show the difference"_s, u"Restore"_s, u"Discard"_s},
                                         u"Recover"_s, preferred);
    QCOMPARE(answer, preferred);
    QCOMPARE(defaultButton, preferred == 0 ? u"Show the difference"_s : u"Cancel"_s);
}

void RecoveryTest::savingOrDroppingRemovesTheCopy()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "text");
    MainWindow &form = fx.start();
    const QString copy = copyPath(fx, 0, 0);

    typeAtEnd(form, u"a"_s);
    QVERIFY(form.recovery().copyPending());
    QVERIFY(!QFileInfo::exists(copy)); // not before typing pauses
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 5000);
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<recovery::Copy> read = recovery::parse(file.readAll());
        QVERIFY(read);
        QCOMPARE(read->text, u"texta"_s);
        QCOMPARE(read->noteFile, u"0-0.txt"_s);
    }
    QCOMPARE(permissions(copy) & 0077, 0);

    // Saved by the command.
    form.actions().save->trigger();
    QVERIFY(!QFileInfo::exists(copy));

    // Saved by leaving the note, even before its copy was made.
    typeAtEnd(form, u"b"_s);
    form.recovery().writeShownNote();
    QVERIFY(QFileInfo::exists(copy));
    clickTab(form, 1);
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("textab"));

    // Dropped on purpose.
    clickTab(form, 0);
    typeAtEnd(form, u"c"_s);
    form.recovery().writeShownNote();
    QVERIFY(QFileInfo::exists(copy));
    form.recovery().discardShownNote();
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!form.recovery().copyPending());
    QVERIFY(filesUnder(fx.stateFolder()).isEmpty());
}

void RecoveryTest::closingWithoutTheUnsavedChangesRemovesTheCopy()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "text");
    MainWindow &form = fx.start();
    const QString copy = copyPath(fx, 0, 0);
    typeAtEnd(form, u" more"_s);
    form.recovery().writeShownNote();
    QVERIFY(QFileInfo::exists(copy));

    // The notebook cannot be written: the copy stays while the window does.
    QVERIFY(QFile::setPermissions(fx.startFolder(), QFile::ReadOwner | QFile::ExeOwner));
    faults::PermissionsEnforced enforced;
    QVERIFY(enforced.isValid());
    fx.prompts.answerNo();
    QVERIFY(!form.close());
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("text"));

    fx.prompts.answerYes(); // close anyway and lose the changes
    fx.close();
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 2);
    QVERIFY(QFile::setPermissions(fx.startFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void RecoveryTest::lockedNoteIsNeverCopied()
{
    FormFixture fx;
    const cipher::Key key = cipher::makeKey(cipher::codesOf(u"secret"_s), {});
    fx.writeFile(u"0-0.txt"_s, cipher::lock("hidden text", key));
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    QVERIFY(form.note().lockedOrigin());

    typeAtEnd(form, u" more plain text"_s);
    QVERIFY(form.note().modified());
    // The copy timer is what writes a copy after typing: it was not started.
    QVERIFY(!form.recovery().copyPending());
    form.recovery().writeShownNote(); // not even when asked for
    // Only the answer to the offer of the strong locked form is kept there.
    QCOMPARE(filesUnder(fx.stateFolder()), QStringList{NoteLocking::answerFile(form.folders().working)});

    // Leaving it saves it locked, and the plain note next to it is copied again.
    clickTab(form, 1);
    typeAtEnd(form, u"plain"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copyPath(fx, 0, 1)), 5000);
    QCOMPARE(filesUnder(fx.stateFolder()).count(copyPath(fx, 0, 1)), 1);
    QCOMPARE(filesUnder(fx.stateFolder()).size(), 2);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void RecoveryTest::lineDifference_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("same") << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s}
                          << QStringList{u"  a"_s, u"  b"_s};
    QTest::newRow("line added at the end")
        << QStringList{u"a"_s} << QStringList{u"a"_s, u"b"_s} << QStringList{u"  a"_s, u"+ b"_s};
    QTest::newRow("line removed in the middle") << QStringList{u"a"_s, u"x"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s}
                                                << QStringList{u"  a"_s, u"- x"_s, u"  b"_s};
    // Marks are "  " for a kept line, "- " for a removed and "+ " for an added one. Here x goes, k
    // stays, and y is replaced by z, with the removed line listed before the added one.
    QTest::newRow("changed lines between kept ones")
        << QStringList{u"a"_s, u"x"_s, u"k"_s, u"y"_s, u"b"_s} << QStringList{u"a"_s, u"k"_s, u"z"_s, u"b"_s}
        << QStringList{u"  a"_s, u"- x"_s, u"  k"_s, u"- y"_s, u"+ z"_s, u"  b"_s};
    // An empty list is valid input: with nothing before, each line counts as added.
    QTest::newRow("from nothing") << QStringList{} << QStringList{u"a"_s} << QStringList{u"+ a"_s};
}

void RecoveryTest::lineDifference()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, expected);
    QCOMPARE(recovery::lineDifference(before, after), expected);
}

void RecoveryTest::loadingTheOtherProgramsTextDropsTheCopy()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "mine");
    MainWindow &form = fx.start();
    const QString copy = copyPath(fx, 0, 0);
    typeAtEnd(form, u" edited"_s);
    form.recovery().writeShownNote();
    QVERIFY(QFileInfo::exists(copy));
    // Another program writes the note; the user takes its text: the edits are given up, and so is
    // their copy.
    fx.prompts.answerChoice(1);
    {
        QFile file(fx.path(u"0-0.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write("theirs") == 6);
    }
    QTRY_COMPARE_WITH_TIMEOUT(form.ui().memo1->noteText(), u"theirs"_s, 5000);
    QVERIFY(!form.note().modified());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void RecoveryTest::largeNoteKeepsItsCopyOnceLoaded_data()
{
    QTest::addColumn<bool>("restore"); // otherwise put off, and the note shown later
    QTest::newRow("put off") << false;
    QTest::newRow("restored") << true;
}

void RecoveryTest::largeNoteKeepsItsCopyOnceLoaded()
{
    // A note loaded in the background is complete only after it was shown: that is no save.
    QFETCH(bool, restore);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", u"4096"_s);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "shown first");
    QByteArray large;
    for (int i = 0; large.size() < 200000; ++i)
        large += "line " + QByteArray::number(i) + " of a note loaded in the background\r\n";
    fx.writeFile(u"0-1.txt"_s, large);
    const QString recovered = QString::fromLatin1(large).replace(u"\r\n"_s, u"\n"_s) + u"typed before the crash"_s;
    writeCopy(fx, 0, 1, recovered, QDateTime::currentDateTimeUtc(), notes::FileStamp::hashOf(large));

    fx.prompts.answerChoice(restore ? 1 : -1);
    MainWindow &form = fx.start();
    QCOMPARE(fx.prompts.askedOfKind(u"choice"_s).size(), 1);
    if (!restore)
        QVERIFY(form.navigation().goToTab(1));
    QTRY_VERIFY_WITH_TIMEOUT(!form.note().loading(), 10000);
    QVERIFY(fx.prompts.failures().isEmpty());
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 0);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText() == recovered, restore);
    QCOMPARE(form.note().modified(), restore);
    QVERIFY(QFileInfo::exists(copyPath(fx, 0, 1)));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), large);
}

QUILLMARK_TEST(RecoveryTest)
#include "tst_recovery.moc"
