// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renumbering that a crash interrupts: a real program is killed with SIGKILL in the middle of
// deleting or moving tabs and categories, and the next start completes the step, says so and
// shows every tab with its own note. A scratch file left without a record goes into the trash,
// never away.

#include "history/historystore.h"
#include "history/noteversions.h"
#include "history/renumbersteps.h"
#include "history/trashcommands.h"
#include "note/categoryediting.h"
#include "note/notefile.h"
#include "note/tabediting.h"
#include "settings/workingfolders.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/renumber.h"
#include "store/renumberstep.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The child: the window on the notebook of its current folder runs one step and kills itself
// with SIGKILL after the given number of file steps.
const int RenumberAndDieRegistered = testing::registerScenario("renumberAndDie", [] {
    const QString step = qEnvironmentVariable("QUILLMARK_TEST_STEP");
    const int killAfter = qEnvironmentVariableIntValue("QUILLMARK_TEST_KILL_AFTER");
    ScriptedPrompts prompts;
    MainWindow form(prompts);
    form.show();
    form.OpenWorkingFolder();
    store::setStepHook([killAfter](int done) {
        if (done >= killAfter)
            ::raise(SIGKILL);
        return true;
    });
    if (step == u"deleteTab") {
        prompts.answerYes();
        form.actions().deleteTab->trigger();
    } else if (step == u"deleteCategory") {
        form.categoryEditing().DeleteCategory(0, form.session().categoryCount());
    } else if (step == u"moveRight") {
        form.actions().moveRight->trigger();
    } else if (step == u"moveToCategory") {
        form.tabEditing().MoveTabToCategory(1);
    }
    return 3; // the step ended before the hook killed the program
});

// A notebook of `categories` categories "c<k>" of `tabs` tabs "c<k>-t<j>" each, every note
// naming its own tab.
void writeNotebook(const FormFixture &fx, int categories, int tabs, const QString &sub = {})
{
    QByteArray list;
    for (int c = 0; c < categories; ++c) {
        list += "c" + QByteArray::number(c) + "\r\n";
        QByteArray names;
        for (int t = 0; t < tabs; ++t) {
            const QByteArray name = "c" + QByteArray::number(c) + "-t" + QByteArray::number(t);
            names += name + "\r\n";
            fx.writeFile(sub + store::NoteFileName(c, t), "note of " + name);
        }
        fx.writeFile(sub + store::TabListFileName(c), names);
    }
    fx.writeFile(sub + store::CategoryListFile, list);
}

// Every tab of the notebook on disk, category by category; a note that does not name its tab
// is reported in `wrong`.
QStringList tabsOnDisk(const FormFixture &fx, QStringList *wrong, const QString &sub = {})
{
    QStringList tabs;
    store::ListFile categories;
    store::loadCategoryList(fx.path(sub), &categories, nullptr);
    for (int c = 0; c < categories.entries.size(); ++c) {
        store::ListFile list;
        store::readListFile(fx.path(sub + store::TabListFileName(c)), &list, nullptr);
        for (int t = 0; t < list.entries.size(); ++t) {
            const QByteArray text = fx.readFile(sub + store::NoteFileName(c, t));
            if (text != "note of " + list.entries[t].toUtf8())
                *wrong << u"%1 holds \"%2\", its tab is %3"_s.arg(store::NoteFileName(c, t), QString::fromUtf8(text),
                                                                  list.entries[t]);
            tabs << list.entries[t];
        }
    }
    return tabs;
}

QStringList allTabs(int categories, int tabs)
{
    QStringList names;
    for (int c = 0; c < categories; ++c)
        for (int t = 0; t < tabs; ++t)
            names << u"c%1-t%2"_s.arg(c).arg(t);
    return names;
}

// Runs the step in a child program on the notebook in `folder`, killed after `killAfter` file steps.
void killInTheMiddle(const FormFixture &fx, const QString &folder, const QString &step, int killAfter)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLMARK_TEST_SCENARIO"_s, u"renumberAndDie"_s);
    env.insert(u"QUILLMARK_TEST_STEP"_s, step);
    env.insert(u"QUILLMARK_TEST_KILL_AFTER"_s, QString::number(killAfter));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, fx.configFolder());
    env.insert(u"XDG_STATE_HOME"_s, fx.stateFolder());
    env.insert(u"XDG_DATA_HOME"_s, fx.dataFolder());
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

bool anyContains(const QList<ScriptedPrompts::Asked> &asked, const QString &text)
{
    return std::any_of(asked.begin(), asked.end(),
                       [&](const ScriptedPrompts::Asked &a) { return a.text.contains(text); });
}

} // namespace

class RenumberCrashTest : public QObject
{
    Q_OBJECT
private slots:
    void killedStepIsCompletedAtTheNextStart_data();
    void killedStepIsCompletedAtTheNextStart();
    void killedStepIsCompletedWhenItsNotebookIsOpened();
    void killedStepWaitsWhileItsNotebookIsReadOnly();
    void historyFollowsTheCompletedStep();
    void deletionStoppedHalfWayIsCompletedBeforeTheNextStep();
    void editAfterAStoppedDeletionOverwritesNoNote();
    void exchangeStoppedHalfWayIsUndone();
    void leftoverScratchGoesIntoTheTrash_data();
    void leftoverScratchGoesIntoTheTrash();
    void leftoverScratchFoundByTheCommandGoesIntoTheTrash();
    void leftoverScratchStaysWhenTheTrashCannotTakeIt();
};

void RenumberCrashTest::killedStepIsCompletedAtTheNextStart_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("categories");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("killAfter"); // file steps done before the kill
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("said");

    const QStringList big = allTabs(1, 3000);
    QTest::newRow("delete the first of 3000 tabs, 1200 renamed")
        << u"deleteTab"_s << 1 << 3000 << 1201 << big.mid(1) << u"deleting the tab \"c0-t0\""_s;
    const QStringList small = allTabs(1, 300);
    QTest::newRow("delete the first of 300 tabs, note deleted")
        << u"deleteTab"_s << 1 << 300 << 1 << small.mid(1) << u"deleting the tab \"c0-t0\""_s;
    QTest::newRow("delete the first of 300 tabs, all renamed")
        << u"deleteTab"_s << 1 << 300 << 300 << small.mid(1) << u"deleting the tab \"c0-t0\""_s;
    const QStringList cats = allTabs(300, 2);
    QTest::newRow("delete the first of 300 categories")
        << u"deleteCategory"_s << 300 << 2 << 200 << cats.mid(2) << u"deleting the category \"c0\""_s;
    QStringList swapped = allTabs(1, 4);
    swapped.swapItemsAt(0, 1);
    for (int kill : {1, 2, 3})
        QTest::addRow("move right, killed after %d", kill)
            << u"moveRight"_s << 1 << 4 << kill << swapped << u"moving the tab \"c0-t0\""_s;
    // The note set aside, half the later ones renamed, all renamed but the note not yet in its place.
    QStringList moved = allTabs(2, 200);
    moved.move(0, moved.size() - 1);
    for (int kill : {1, 100, 200})
        QTest::addRow("move to category, killed after %d", kill)
            << u"moveToCategory"_s << 2 << 200 << kill << moved << u"moving the tab \"c0-t0\" to another category"_s;
}

void RenumberCrashTest::killedStepIsCompletedAtTheNextStart()
{
    QFETCH(QString, step);
    QFETCH(int, categories);
    QFETCH(int, tabs);
    QFETCH(int, killAfter);
    QFETCH(QStringList, expected);
    QFETCH(QString, said);
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, categories, tabs);
    // Every note's id, by the tab its note names.
    QHash<QByteArray, QByteArray> idOf;
    {
        history::HistoryStore store(fx.startFolder());
        const auto ids = store.noteIdentities();
        QVERIFY(ids);
        for (auto it = ids->cbegin(); it != ids->cend(); ++it)
            idOf[fx.readFile(store::NoteFileName(it.key().first, it.key().second))] = *it;
    }

    killInTheMiddle(fx, fx.startFolder(), step, killAfter);
    if (QTest::currentTestFailed())
        return;
    const QString record = RenumberSteps::recordPath(fx.startFolder());
    QVERIFY2(QFileInfo::exists(record), "the step was killed before its end");

    MainWindow &form = fx.start();
    QStringList wrong;
    QCOMPARE(tabsOnDisk(fx, &wrong), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u'\n')));
    // Each note kept its id through the step and its completion.
    const auto ids = form.noteVersions().store()->noteIdentities();
    QVERIFY(ids);
    QCOMPARE(ids->size(), expected.size());
    for (auto it = ids->cbegin(); it != ids->cend(); ++it) {
        const QByteArray text = fx.readFile(store::NoteFileName(it.key().first, it.key().second));
        QVERIFY2(*it == idOf.value(text), text.constData());
    }
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
    QVERIFY2(fx.prompts.askedOfKind(u"error"_s).isEmpty(),
             qPrintable(fx.prompts.askedOfKind(u"error"_s).value(0).text));
    QVERIFY2(anyContains(fx.prompts.askedOfKind(u"information"_s), said), qPrintable(said));
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QVERIFY(!QFileInfo::exists(record));
    QVERIFY(!fx.exists(store::SwapScratchFile));
    QVERIFY(!fx.exists(store::MoveScratchFile));
    if (step == u"deleteTab") {
        // The deleted note was in the trash before its file went.
        history::HistoryStore *store = form.noteVersions().store();
        const QList<history::TrashEntry> trash = store->trash();
        QCOMPARE(trash.size(), 1);
        QCOMPARE(store->trashEntry(trash.first().id)->notes.value(0).bytes, QByteArray("note of c0-t0"));
    }
    // The window shows the notebook as it now is on disk.
    const QString shown = form.session().currentTabName();
    QCOMPARE(form.ui().memo1->noteText(), u"note of "_s + shown);
}

void RenumberCrashTest::killedStepIsCompletedWhenItsNotebookIsOpened()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 2);
    QVERIFY(QDir().mkpath(fx.path(u"other"_s)));
    writeNotebook(fx, 1, 300, u"other/"_s);
    killInTheMiddle(fx, fx.path(u"other/"_s), u"deleteTab"_s, 100);
    if (QTest::currentTestFailed())
        return;

    MainWindow &form = fx.start();
    QVERIFY(fx.prompts.askedOfKind(u"information"_s).isEmpty());
    fx.prompts.answerFile(fx.path(u"other"_s));
    form.workingFolders().changeWorkingFolder();
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QStringList wrong;
    QCOMPARE(tabsOnDisk(fx, &wrong, u"other/"_s), allTabs(1, 300).mid(1));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u'\n')));
    QCOMPARE(form.ui().memo1->noteText(), u"note of "_s + form.session().currentTabName());
}

void RenumberCrashTest::killedStepWaitsWhileItsNotebookIsReadOnly()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 300);
    killInTheMiddle(fx, fx.startFolder(), u"deleteTab"_s, 100);
    if (QTest::currentTestFailed())
        return;
    const QString record = RenumberSteps::recordPath(fx.startFolder());
    QVERIFY(QFileInfo::exists(record));

    // The next start finds the notebook read-only (a file system mounted read-only after the
    // crash): the step cannot be finished yet, and its record stays for a start that can.
    {
        const QByteArray folder = QFile::encodeName(QDir::cleanPath(fx.startFolder()));
        QVERIFY(::chmod(folder.constData(), 0555) == 0);
        faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        fx.start();
        QVERIFY(anyContains(fx.prompts.askedOfKind(u"error"_s), u"cannot be completed now"_s));
        fx.close();
        QVERIFY(::chmod(folder.constData(), 0755) == 0);
    }
    QVERIFY(QFileInfo::exists(record));

    MainWindow &form = fx.start();
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QVERIFY(!QFileInfo::exists(record));
    QStringList wrong;
    QCOMPARE(tabsOnDisk(fx, &wrong), allTabs(1, 300).mid(1));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u'\n')));
    QCOMPARE(form.ui().memo1->noteText(), u"note of "_s + form.session().currentTabName());
}

void RenumberCrashTest::deletionStoppedHalfWayIsCompletedBeforeTheNextStep()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 6);
    MainWindow &form = fx.start();
    // The system refuses the fourth file step: the note is gone, two later ones moved.
    store::setStepHook([](int done) { return done < 3; });
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    store::setStepHook({});
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.session().tabList.entries, allTabs(1, 6).mid(1));
    QVERIFY(QFileInfo::exists(RenumberSteps::recordPath(fx.startFolder())));

    // The next step completes it first.
    form.actions().moveRight->trigger();
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QVERIFY(!QFileInfo::exists(RenumberSteps::recordPath(fx.startFolder())));
    QStringList expected = allTabs(1, 6).mid(1);
    expected.swapItemsAt(0, 1);
    QStringList wrong;
    QCOMPARE(tabsOnDisk(fx, &wrong), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    QCOMPARE(form.session().tabList.entries, expected);
}

void RenumberCrashTest::editAfterAStoppedDeletionOverwritesNoNote()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 6);
    MainWindow &form = fx.start();
    store::setStepHook([](int done) { return done < 3; });
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    store::setStepHook({});
    QVERIFY(QFileInfo::exists(RenumberSteps::recordPath(fx.startFolder())));

    // The user goes on in a later tab, whose file the deletion has not moved yet, and saves there.
    clickTab(form, 2);
    QVERIFY(waitForNote(form));
    const QString typed = form.ui().memo1->noteText() + u" typed"_s;
    typeAtEnd(form, u" typed"_s);
    fx.prompts.answerChoice(2); // the text typed goes into a tab of its own
    fx.prompts.answerText(u"typed"_s);
    form.actions().save->trigger();
    QVERIFY(!form.session().note.modified());
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QVERIFY(!QFileInfo::exists(RenumberSteps::recordPath(fx.startFolder())));
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));

    // Every note is under its own tab, and the text typed is kept beside them.
    QStringList wrong;
    const QStringList tabs = tabsOnDisk(fx, &wrong);
    QCOMPARE(tabs.mid(0, 5), allTabs(1, 6).mid(1));
    QCOMPARE(tabs.size(), 6);
    QCOMPARE(wrong.size(), 1);
    QCOMPARE(QString::fromUtf8(fx.readFile(store::NoteFileName(0, 5))), typed);
}

void RenumberCrashTest::exchangeStoppedHalfWayIsUndone()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 3);
    MainWindow &form = fx.start();
    store::setStepHook([](int done) { return done < 2; });
    form.actions().moveRight->trigger();
    store::setStepHook({});
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QVERIFY(!QFileInfo::exists(RenumberSteps::recordPath(fx.startFolder())));
    QVERIFY(!fx.exists(store::SwapScratchFile));
    QStringList wrong;
    QCOMPARE(tabsOnDisk(fx, &wrong), allTabs(1, 3));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    QCOMPARE(form.session().tabList.entries, allTabs(1, 3));
    QCOMPARE(form.position().currentTab, 0);
}

void RenumberCrashTest::historyFollowsTheCompletedStep()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 300);
    const QByteArray third = fx.readFile(u"0-2.txt"_s);
    int line = -1;
    {
        // A version of tab 2's note, as a save records it.
        history::HistoryStore store(fx.startFolder());
        store.record(0, 2, third, {}, notes::FileStamp::hashOf(third), history::Moment::Left, false);
        line = store.noteIdAt(0, 2);
    }
    QVERIFY(line >= 0);
    killInTheMiddle(fx, fx.startFolder(), u"deleteTab"_s, 100);
    if (QTest::currentTestFailed())
        return;

    MainWindow &form = fx.start();
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"has now been completed"_s));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), third);
    // The note's line of versions went with it to its new number, once.
    history::HistoryStore *store = form.noteVersions().store();
    QCOMPARE(store->noteIdAt(0, 1), line);
    QCOMPARE(store->noteIdAt(0, 2), -1);
    QCOMPARE(store->versions(0, 1, notes::FileStamp::hashOf(third)).size(), 1);
}

void RenumberCrashTest::leftoverScratchGoesIntoTheTrash_data()
{
    QTest::addColumn<QString>("scratch");
    QTest::newRow("Move Left/Right") << store::SwapScratchFile;
    QTest::newRow("Move to Category") << store::MoveScratchFile;
}

void RenumberCrashTest::leftoverScratchGoesIntoTheTrash()
{
    QFETCH(QString, scratch);
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 3);
    // A note whose tab went, its text only in the scratch file.
    const QByteArray text = "the only copy of a note\r\nsecond line";
    fx.writeFile(scratch, text);

    MainWindow &form = fx.start();
    QVERIFY(!fx.exists(scratch));
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"was put into the trash"_s));
    history::HistoryStore *store = form.noteVersions().store();
    QVERIFY(store);
    const QList<history::TrashEntry> trash = store->trash();
    QCOMPARE(trash.size(), 1);
    const std::optional<history::TrashEntry> entry = store->trashEntry(trash.first().id);
    QVERIFY(entry);
    QCOMPARE(entry->notes.size(), 1);
    QCOMPARE(entry->notes.first().bytes, text);
    QCOMPARE(entry->notes.first().tabName, u"Recovered note"_s);

    // The tab commands work as usual afterwards.
    form.actions().moveRight->trigger();
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("note of c0-t0"));

    // Restored, it is a tab of its own at the end of the first category.
    QVERIFY(form.trash().restore(trash.first().id));
    QCOMPARE(form.session().tabList.entries.value(3), u"Recovered note"_s);
    QCOMPARE(fx.readFile(u"0-3.txt"_s), text);
}

void RenumberCrashTest::leftoverScratchFoundByTheCommandGoesIntoTheTrash()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 3);
    MainWindow &form = fx.start();
    // Put there while the program runs (another program, or a copy from elsewhere).
    fx.writeFile(store::SwapScratchFile, "left behind");
    form.actions().moveRight->trigger();
    QVERIFY(!fx.exists(store::SwapScratchFile));
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"information"_s), u"was put into the trash"_s));
    const QList<history::TrashEntry> trash = form.noteVersions().store()->trash();
    QCOMPARE(trash.size(), 1);
    QCOMPARE(form.noteVersions().store()->trashEntry(trash.first().id)->notes.value(0).bytes,
             QByteArray("left behind"));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note of c0-t1"));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("note of c0-t0"));
}

void RenumberCrashTest::leftoverScratchStaysWhenTheTrashCannotTakeIt()
{
    FormFixture fx;
    QVERIFY(fx.isValid());
    writeNotebook(fx, 1, 3);
    fx.writeFile(store::MoveScratchFile, "the only copy");
    const QString root = fx.dataFolder() + u"/quillmark/history"_s;
    QVERIFY(QDir().mkpath(root));
    QVERIFY(::chmod(QFile::encodeName(root).constData(), 0555) == 0);
    faults::PermissionsEnforced enforced;
    QVERIFY(enforced.isValid());

    MainWindow &form = fx.start();
    QCOMPARE(fx.readFile(store::MoveScratchFile), QByteArray("the only copy"));
    QVERIFY(anyContains(fx.prompts.askedOfKind(u"error"_s), u"is kept as"_s));
    // Nothing renumbers over it.
    form.actions().moveRight->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note of c0-t0"));
    QCOMPARE(fx.readFile(store::MoveScratchFile), QByteArray("the only copy"));
    QCOMPARE(form.session().tabList.entries, allTabs(1, 3));
}

QUILLMARK_TEST(RenumberCrashTest)

#include "tst_renumbercrash.moc"
