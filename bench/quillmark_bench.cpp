// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The benchmarks: each work runs the program's own code paths through the real main window on the
// offscreen platform and is compared with a floor measured in the same run. Prints one table.

#include "benchform.h"
#include "harness.h"
#include "librarystart.h"
#include "notebookgen.h"
#include "searchfloors.h"

#include "commandlinerows.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "dialogs/categoriesdialog.h"
#include "hugenoterows.h"
#include "lockrows.h"
#include "note/notelimits.h"
#include "output/finddialog.h"
#include "output/htmlexport.h"
#include "output/printing/printcommands.h"
#include "output/printing/selecttabsdialog.h"
#include "output/searchcommands.h"
#include "saverows.h"
#include "special/externalfiles.h"
#include "special/pictures/imagenotes.h"
#include "startuprows.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"
#include "syncrows.h"
#include "table/tablemodel.h"
#include "texttools/subtablist.h"
#include "versionrows.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

// The sizes of one run. The full run uses the sizes the figures are about; the quick run keeps
// every work in the test suite with sizes small enough to take a second.
struct Sizes
{
    // Also the size of the notebook behind the HTML export and part of the command line work. 100
    // × 100 makes 10,000 notes.
    int startupCategories = 100;
    int startupTabs = 100;
    // The size of an ordinary note in every work except the two delete works, which use
    // renumberNoteBytes.
    qsizetype noteBytes = 2048;
    // 20 MiB. Showing, saving and opening files all use it, and in a quick run it also stands in
    // for the largest note allowed.
    qsizetype largeNote = qsizetype(20) << 20;
    // At least 3 are needed, because tabSwitch clicks the tabs 1 and 2.
    int switchTabs = 1000;
    int deleteTabs = 1000;
    int deleteCategories = 100;
    int deleteCategoryTabs = 100;
    // The delete works build two notebooks for every run, and a rename does not touch the content
    // of a note. quickSizes leaves this value as it is.
    qsizetype renumberNoteBytes = 256;
    // The small and the large size of a growth work belong together: their ratio goes into the
    // factor of its row.
    int subTabsSmall = 1000;
    int subTabsLarge = 10000;
    int tableSmall = 10000;
    int tableLarge = 100000;
    int searchCategories = 100;
    int searchTabs = 100;
    int pictureSide = 5000;
};

Sizes quickSizes()
{
    // Starts from the full sizes, so a field that is not set below keeps its full value; a new
    // field needs a small value here to keep the quick run short.
    Sizes s;
    s.startupCategories = 3;
    s.startupTabs = 4;
    s.noteBytes = 512;
    s.largeNote = qsizetype(256) << 10;
    s.switchTabs = 30;
    s.deleteTabs = 30;
    s.deleteCategories = 5;
    s.deleteCategoryTabs = 5;
    s.pictureSide = 200;
    s.subTabsSmall = 20;
    // Still ten times subTabsSmall, as in the full run, so the factor of the row stays 11. The
    // same holds for the two table sizes.
    s.subTabsLarge = 200;
    s.tableSmall = 100;
    s.tableLarge = 1000;
    s.searchCategories = 4;
    s.searchTabs = 5;
    return s;
}

struct Run
{
    Sizes sizes;
    bool quick = false;
    int reps = 0; // 0: each work's own count
    // A quick run beats --reps: repsOf(9) is 1 when quick, 3 with --reps 3, and 9 with neither. A
    // negative count also falls back to the work's own.
    int repsOf(int full) const { return quick ? 1 : reps > 0 ? reps : full; }
};

// Lets the window paint what the work changed, as the user would wait for it.
void settle()
{
    // Handles what is pending and returns without waiting for more. Work that goes on in the
    // background needs waitForNote or a loop of its own as well.
    QCoreApplication::processEvents();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one, so a comparison
    // with the expected content fails instead of stopping the run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString editorTextOf(const QByteArray &bytes)
{
    // Goes through the store's own decoding, so the result can be compared with the editor's text
    // directly and given to a bare editor as the same text.
    return store::toEditorText(store::decodeText(bytes).text);
}

QString notePath(const QString &folder, int category, int tab)
{
    return store::withTrailingSlash(folder) + store::NoteFileName(category, tab);
}

bool makeNotebook(const QString &folder, int categories, int tabs, qsizetype noteBytes, bool positions)
{
    // The seed and the SubTab spacing keep their defaults, so two calls with the same arguments
    // write identical notebooks. The delete works rely on this: one copy is for the program, one
    // for the bare renames.
    NotebookShape shape;
    shape.categories = categories;
    shape.tabs = tabs;
    shape.noteBytes = noteBytes;
    shape.positions = positions;
    QString error;
    return check(writeNotebook(folder, shape, &error), u"writing a notebook: "_s + error);
}

bool noProblems(const BenchForm &bf, const QString &work)
{
    // Unscripted questions, error boxes and anything handed to the desktop are all problems.
    QStringList problems = bf.prompts.failures();
    // Information messages are not added here, since a search ends with one; searchAll counts
    // those itself.
    for (const ScriptedPrompts::Asked &asked : bf.prompts.askedOfKind(u"error"_s))
        problems << u"error: "_s + asked.text;
    for (const QUrl &target : bf.prompts.openedTargets())
        problems << u"unexpected desktop target: "_s + target.toString();
    for (const QStringList &program : bf.prompts.startedPrograms())
        problems << u"unexpected program start: "_s + program.join(u' ');
    // All problems go into one message, so a work adds a single failed check here however many
    // problems it had.
    return check(problems.isEmpty(), work + u": "_s + problems.join(u"; "_s));
}

// The rename system call alone, as the floor of the renumbering commands.
bool bareRename(const QString &from, const QString &to)
{
    // The encoded names are temporaries that live until the end of the whole expression, so both
    // pointers stay valid during the call.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// --- start-up -------------------------------------------------------------------------------

Row startUp(const Run &run)
{
    const Sizes &z = run.sizes;
    const int notes = z.startupCategories * z.startupTabs;
    progress(u"start-up: %1 notes against 3 notes"_s.arg(formatCount(notes)));
    Row row{
        u"Start-up to the first note shown, %1 notes"_s.arg(formatCount(notes)), {}, u"start-up, 3 notes"_s, {}, 1.2};
    // Both notebooks exist before the first sample, and they are only opened again and again, not
    // written anew.
    QTemporaryDir large, small;
    if (!makeNotebook(large.path(), z.startupCategories, z.startupTabs, z.noteBytes, true) ||
        !makeNotebook(small.path(), 1, 3, z.noteBytes, true))
        return row;

    // Every sample gets a window of its own, which is destroyed on return. The expected text is
    // read before the window exists and the checks come after the clock has stopped, so neither
    // counts as start-up time.
    auto once = [](const QString &folder, int tabs) {
        const QString expected = editorTextOf(fileBytes(notePath(folder, 0, 0)));
        BenchForm bf(folder);
        const qint64 ns = timed([&] {
            bf.start();
            settle();
        });
        MainWindow &f = bf.form();
        check(f.ui().memo1->noteText() == expected, u"start-up shows note 0-0"_s);
        // Guards against a fast start that shows the note but has not read the whole list of the
        // category.
        check(f.tabList().entries.size() == tabs, u"start-up loads the tab list"_s);
        noProblems(bf, u"start-up"_s);
        return ns;
    };
    if (!run.quick) { // the first window of a process pays for fonts and styles once
        once(small.path(), 3);
        once(large.path(), z.startupTabs);
    }
    // Large and small take turns, and the window of one sample is gone before the next begins.
    for (int i = 0; i < run.repsOf(21); ++i) {
        row.measured.add(once(large.path(), z.startupTabs));
        row.floorMeasured.add(once(small.path(), 3));
    }
    return row;
}

// --- showing and saving the large note ---------------------------------------------------------

QList<Row> showAndSave(const Run &run)
{
    const Sizes &z = run.sizes;
    const QString size = formatBytes(z.largeNote);
    progress(u"showing and saving a %1 note"_s.arg(size));
    Row show{u"Show the %1 note (load, decode, SubTab list, marks)"_s.arg(size),
             {},
             u"QPlainTextEdit::setPlainText, same text"_s,
             {},
             1.3};
    Row save{u"Save the %1 note after an edit"_s.arg(size), {}, u"QSaveFile write, same bytes"_s, {}, 1.5};

    QTemporaryDir dir;
    QString error;
    if (!makeNotebook(dir.path(), 1, 1, z.noteBytes, false))
        return {show, save};
    // The notebook has one small tab, so the large note becomes tab 1. With a separator every 24
    // lines it also gives the SubTab list real work.
    const int tab = appendNote(dir.path(), 0, u"Large"_s, TextSource(7).note(z.largeNote, 24), &error);
    if (!check(tab > 0, u"adding the large note: "_s + error))
        return {show, save};
    const QString path = notePath(dir.path(), 0, tab);
    // Read back from the file instead of kept from the generator, so editor and floor both work
    // from what is really on the disk.
    const QString text = editorTextOf(fileBytes(path));

    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    NoteEditor *editor = f.ui().memo1;
    // Font, wrap mode and size are copied from the program's editor because they decide how much
    // there is to lay out. It is shown so that settle() has something to paint here too.
    QPlainTextEdit bare;
    bare.setFont(editor->font());
    bare.setLineWrapMode(editor->lineWrapMode());
    bare.resize(editor->size());
    bare.show();
    settle();

    // This first showing is not timed. From here on each sample reloads a note that is already
    // open, just as the floor replaces the same text in its editor from the second run on.
    f.navigation().goToTab(tab);
    for (int i = 0; i < run.repsOf(7); ++i) {
        show.measured.add(timed([&] {
            f.navigation().reload();
            waitForNote(f);
            settle();
        }));
        show.floorMeasured.add(timed([&] {
            bare.setPlainText(text);
            settle();
        }));
    }
    check(editor->noteText() == text, u"the large note is shown whole"_s);
    // The list holds two entries more than the note has SubTabs, as subTabGrowth checks, so more
    // than 2 means that at least one separator was found.
    check(f.ui().ListBoxSubTabs->count() > 2, u"the large note's SubTabs are listed"_s);
    // The floor of saving is a plain file write, so the second copy of the text is not needed any
    // longer.
    bare.clear();

    // In the notebook's own folder, so both writes go to the same file system.
    const QString floorPath = dir.filePath(u"floor.txt"_s);
    for (int i = 0; i < run.repsOf(9); ++i) {
        // A new cursor stands at the start of the document, so each run puts one more x in front
        // of the text.
        QTextCursor cursor(editor->document());
        cursor.insertText(u"x"_s);
        // Without the flag the wait below would end at once and the sample would not time a save,
        // so the remaining runs are given up.
        if (!check(f.note().modified(), u"an edit marks the large note modified"_s))
            break;
        save.measured.add(timed([&] {
            // The modified flag is what tells that the save is done. WaitForMoreEvents lets the
            // thread sleep between events, so the wait itself does not use up processor time.
            f.actions().save->trigger();
            // Until every byte is on the disk: the Save command may go on away from the window.
            while (f.note().modified())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            settle();
        }));
        check(!f.note().modified(), u"saving clears the modified flag"_s);
        const QByteArray bytes = fileBytes(path);
        // The edits add up, one byte for each run: after the first run the file is one byte longer
        // than largeNote, after the third run three bytes.
        check(bytes.size() == z.largeNote + i + 1, u"the saved note holds the edit"_s);
        save.floorMeasured.add(timed([&] {
            // QSaveFile writes a temporary file and puts it in place on commit, so the floor
            // includes the cost of replacing a file whole.
            QSaveFile file(floorPath);
            check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(),
                  u"the bare write"_s);
        }));
    }
    noProblems(bf, u"showing and saving"_s);
    return {show, save};
}

// The peak memory of showing the large note, measured in a child process of its own so that no
// other work is counted. The child prints "before peak" in KiB.
int peakMemoryChild(const QString &folder)
{
    BenchForm bf(folder);
    MainWindow &f = bf.start();
    settle();
    // Taken once the small first note is on screen. The value is a high-water mark that never
    // falls, so the later reading minus this one is what showing the large note added.
    const qlonglong before = peakResidentKiB();
    // Tab 1 is where peakMemory put the large note; the number is fixed on both sides.
    clickTab(f, 1);
    waitForNote(f);
    settle();
    const qlonglong peak = peakResidentKiB();
    // An empty document already counts one character, so only more than 1 proves that there is
    // text. Exit code 1 tells the parent to ignore the figures.
    if (!check(f.position().currentTab == 1 && f.ui().memo1->document()->characterCount() > 1,
               u"the child shows the large note"_s) ||
        !noProblems(bf, u"peak memory"_s))
        return 1;
    // This must stay the only output on stdout, because the parent accepts exactly two values.
    std::printf("%lld %lld\n", before, peak);
    return 0;
}

QString peakMemory(const Run &run, qsizetype bytes)
{
    const QString size = formatBytes(bytes);
    progress(u"peak memory of showing the %1 note"_s.arg(size));
    QTemporaryDir dir;
    QString error;
    // Exactly tab 1 is required here, since the child clicks that number without being told.
    if (!makeNotebook(dir.path(), 1, 1, run.sizes.noteBytes, false) ||
        !check(appendNote(dir.path(), 0, u"Large"_s, TextSource(7).note(bytes, 24), &error) == 1,
               u"adding the large note: "_s + error))
        return {};
    QProcess child;
    // Messages of the child's failed checks appear on this process's stderr, while its stdout
    // stays separate for the two figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same program is started again with the hidden option. It inherits the environment, so
    // the platform chosen in main holds for the child too.
    child.start(QCoreApplication::applicationFilePath(), {u"--peak-memory-child"_s, dir.path()});
    // In milliseconds, so ten minutes. A child that takes longer fails the check below.
    const bool done = child.waitForFinished(600000);
    // simplified() drops the line break, so "81234 512000\n" splits into two values and an empty
    // output into one.
    const QList<QByteArray> values = child.readAllStandardOutput().simplified().split(' ');
    if (!check(done && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && values.size() == 2,
               u"the peak memory child"_s))
        return {};
    const qlonglong before = values[0].toLongLong();
    const qlonglong peak = values[1].toLongLong();
    // The child reports KiB and formatBytes takes bytes, hence the factor 1024. On every failure
    // above the text is empty, which main takes as nothing to print.
    return u"Peak memory of showing the %1 note: %2 (VmHWM of a process that only starts and shows it; %3 "
           "before the note was shown, so showing it took %4)."_s.arg(
               size, formatBytes(peak * 1024), formatBytes(before * 1024), formatBytes((peak - before) * 1024));
}

// The largest note the window shows (the limit of notes::ShowLimits), shown as a tab switch does.
Row largestNote(const Run &run)
{
    // Asking ShowLimits for the size keeps this work at the limit when the limit is changed.
    const qsizetype bytes = run.quick ? run.sizes.largeNote : notes::ShowLimits().noteBytes;
    progress(u"showing the largest note allowed, %1"_s.arg(formatBytes(bytes)));
    Row show{u"Show the largest note allowed, %1"_s.arg(formatBytes(bytes)),
             {},
             u"QPlainTextEdit::setPlainText, same text"_s,
             {},
             1.3};
    QTemporaryDir dir;
    QString error;
    if (!makeNotebook(dir.path(), 1, 1, run.sizes.noteBytes, false))
        return show;
    const int tab = appendNote(dir.path(), 0, u"Largest"_s, TextSource(7).note(bytes, 24), &error);
    if (!check(tab > 0, u"adding the largest note: "_s + error))
        return show;
    const QString text = editorTextOf(fileBytes(notePath(dir.path(), 0, tab)));
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    QPlainTextEdit bare;
    bare.setFont(f.ui().memo1->font());
    bare.setLineWrapMode(f.ui().memo1->lineWrapMode());
    bare.resize(f.ui().memo1->size());
    bare.show();
    // Each run shows it from the small note, as a tab switch without a save does.
    for (int i = 0; i < run.repsOf(3); ++i) {
        // Without the step back to the small note, the second run would show a note that is
        // already on screen. The floor is emptied for the same reason, and neither step is timed.
        f.navigation().showWithoutSaving(0, 0);
        bare.clear();
        settle();
        show.measured.add(timed([&] {
            f.navigation().showWithoutSaving(0, tab);
            waitForNote(f);
            settle();
        }));
        // A large note is loaded while events run, so comparing the whole text proves that
        // waitForNote did not return too early.
        check(f.ui().memo1->noteText() == text, u"the largest note is shown whole"_s);
        show.floorMeasured.add(timed([&] {
            bare.setPlainText(text);
            settle();
        }));
    }
    noProblems(bf, u"the largest note"_s);
    return show;
}

// --- tab switch ---------------------------------------------------------------------------------

Row tabSwitch(const Run &run)
{
    const int tabs = run.sizes.switchTabs;
    progress(u"switching tabs: %1 tabs against 3 tabs"_s.arg(formatCount(tabs)));
    Row row{u"Switch tab in a category of %1 tabs"_s.arg(formatCount(tabs)), {}, u"the same, 3 tabs"_s, {}, 1.5};
    QTemporaryDir large, small;
    if (!makeNotebook(large.path(), 1, tabs, run.sizes.noteBytes, true) ||
        !makeNotebook(small.path(), 1, 3, run.sizes.noteBytes, true))
        return row;
    // Two windows at once: the second one's settings folder is given back first, so each window
    // ends with its own settings file.
    BenchForm largeForm(large.path());
    MainWindow &fl = largeForm.start();
    BenchForm smallForm(small.path());
    MainWindow &fs = smallForm.start();
    settle();

    auto once = [](MainWindow &f, int tab) {
        // The current folder belongs to the process, but there are two windows with different
        // notebooks here. Each sample therefore switches to the folder of its own window first,
        // outside the timing.
        QDir::setCurrent(f.folders().working);
        const qint64 ns = timed([&] {
            clickTab(f, tab);
            settle();
        });
        check(f.position().currentTab == tab, u"a click switches the tab"_s);
        return ns;
    };
    // One untimed click in each window. It also leaves both on tab 2, so the first timed click, on
    // tab 1, is a real switch.
    once(fl, 2);
    once(fs, 2);
    for (int i = 0; i < run.repsOf(101); ++i) {
        // Tabs 1 and 2 in turn, so no click lands on the tab that is already shown.
        const int tab = 1 + i % 2;
        row.measured.add(once(fl, tab));
        row.floorMeasured.add(once(fs, tab));
    }
    // Compared once at the end and not in every run, with whichever tab the last click left open:
    // after 101 runs that is tab 1.
    check(fl.ui().memo1->noteText() == editorTextOf(fileBytes(notePath(large.path(), 0, fl.position().currentTab))),
          u"the switched-to note is shown"_s);
    noProblems(largeForm, u"tab switch"_s);
    noProblems(smallForm, u"tab switch"_s);
    return row;
}

// --- renumbering ----------------------------------------------------------------------------

Row deleteTab(const Run &run)
{
    const int tabs = run.sizes.deleteTabs;
    progress(u"deleting tab 0 of %1 tabs"_s.arg(formatCount(tabs)));
    Row row{u"Delete tab 0 of %1 tabs, position file on"_s.arg(formatCount(tabs)),
            {},
            u"%1 bare renames"_s.arg(formatCount(tabs - 1)),
            {},
            2.0};
    for (int i = 0; i < run.repsOf(9); ++i) {
        {
            // Deleting changes the notebook, so each run writes a new one. The block ends the
            // window and removes its folder before the floor is set up.
            QTemporaryDir dir;
            if (!makeNotebook(dir.path(), 1, tabs, run.sizes.renumberNoteBytes, true))
                return row;
            // Kept from before the deletion, to prove below that the content moved along with the
            // number.
            const QByteArray second = fileBytes(notePath(dir.path(), 0, 1));
            BenchForm bf(dir.path());
            MainWindow &f = bf.start();
            settle();
            // The answer has to be ready before the command is triggered, because the question
            // comes up while the command runs.
            bf.prompts.answerYes();
            row.measured.add(timed([&] {
                f.actions().deleteTab->trigger();
                settle();
            }));
            check(f.tabList().entries.size() == tabs - 1, u"the tab is deleted"_s);
            check(fileBytes(notePath(dir.path(), 0, 0)) == second, u"tab 1's note moves to 0-0.txt"_s);
            // With 1000 tabs the numbers 0 to 998 remain and the file of tab 999 must be gone; a
            // copy left there would mean that notes were duplicated and not moved.
            check(!QFile::exists(notePath(dir.path(), 0, tabs - 1)), u"the last note number is free"_s);
            noProblems(bf, u"delete tab"_s);
        }
        QTemporaryDir dir;
        if (!makeNotebook(dir.path(), 1, tabs, run.sizes.renumberNoteBytes, true))
            return row;
        // Removed before the clock starts, so the floor is the renames alone: 999 of them for 1000
        // tabs.
        QFile::remove(notePath(dir.path(), 0, 0));
        bool renamed = true;
        row.floorMeasured.add(timed([&] {
            // Upwards, so each target name has just been given up by the step before; downwards, a
            // rename would replace a note that has not moved yet. The call stands left of && so
            // that it still runs after an earlier one has failed.
            for (int t = 1; t < tabs; ++t)
                renamed = bareRename(notePath(dir.path(), 0, t), notePath(dir.path(), 0, t - 1)) && renamed;
        }));
        check(renamed, u"the bare renames"_s);
    }
    return row;
}

Row deleteCategory(const Run &run)
{
    const Sizes &z = run.sizes;
    // Every category after the first moves its tab list and all its notes: (100 - 1) × (100 + 1) =
    // 9,999 renames in the full run.
    const int renames = (z.deleteCategories - 1) * (z.deleteCategoryTabs + 1);
    progress(u"deleting category 0 of %1 × %2"_s.arg(z.deleteCategories).arg(z.deleteCategoryTabs));
    Row row{u"Delete category 0 of %1 × %2, position file on"_s.arg(z.deleteCategories).arg(z.deleteCategoryTabs),
            {},
            u"%1 bare renames"_s.arg(formatCount(renames)),
            {},
            2.0};
    for (int i = 0; i < run.repsOf(5); ++i) {
        {
            QTemporaryDir dir;
            if (!makeNotebook(dir.path(), z.deleteCategories, z.deleteCategoryTabs, z.renumberNoteBytes, true))
                return row;
            // The first note of category 1, which must turn up as the first note of category 0.
            const QByteArray moved = fileBytes(notePath(dir.path(), 1, 0));
            BenchForm bf(dir.path());
            MainWindow &f = bf.start();
            settle();
            // Runs when the command opens its dialog, so it has to be set before the trigger. The
            // cast relies on editCategories opening a TEditForm; another dialog here would need
            // another cast.
            bf.prompts.answerDialog([&bf](QDialog &d) {
                auto &dialog = static_cast<TEditForm &>(d);
                dialog.ListBox1->setCurrentRow(0);
                // Set before the click on delete, which asks its question before it returns.
                bf.prompts.answerYes();
                dialog.DeleteTabName->click();
                dialog.CloseChanges->click();
                return dialog.result();
            });
            row.measured.add(timed([&] {
                f.actions().editCategories->trigger();
                settle();
            }));
            check(f.categoryList().entries.size() == z.deleteCategories - 1, u"the category is deleted"_s);
            check(fileBytes(notePath(dir.path(), 0, 0)) == moved, u"category 1's notes move to category 0"_s);
            // Category numbers must stay without a gap: of 100 categories, list 99 is the one that
            // disappears.
            check(!QFile::exists(dir.filePath(store::TabListFileName(z.deleteCategories - 1))),
                  u"the last category number is free"_s);
            noProblems(bf, u"delete category"_s);
        }
        QTemporaryDir dir;
        if (!makeNotebook(dir.path(), z.deleteCategories, z.deleteCategoryTabs, z.renumberNoteBytes, true))
            return row;
        // The files of category 0 go first and untimed, so all the names that category 1 moves to
        // are free.
        QFile::remove(dir.filePath(store::TabListFileName(0)));
        for (int t = 0; t < z.deleteCategoryTabs; ++t)
            QFile::remove(notePath(dir.path(), 0, t));
        bool renamed = true;
        // Categories in rising order for the same reason as the tabs in deleteTab: category c
        // moves into the names that c - 1 has just left.
        row.floorMeasured.add(timed([&] {
            for (int c = 1; c < z.deleteCategories; ++c) {
                renamed =
                    bareRename(dir.filePath(store::TabListFileName(c)), dir.filePath(store::TabListFileName(c - 1))) &&
                    renamed;
                for (int t = 0; t < z.deleteCategoryTabs; ++t)
                    renamed = bareRename(notePath(dir.path(), c, t), notePath(dir.path(), c - 1, t)) && renamed;
            }
        }));
        check(renamed, u"the bare renames"_s);
    }
    return row;
}

// --- SubTab list and table growth ------------------------------------------------------------------

Row subTabGrowth(const Run &run)
{
    const Sizes &z = run.sizes;
    progress(u"building the SubTab list: %1 against %2 SubTabs"_s.arg(formatCount(z.subTabsLarge),
                                                                      formatCount(z.subTabsSmall)));
    // The last value is the size ratio plus a tenth: 1.1 × 10000 / 1000 = 11, so the time may grow
    // about in line with the number of SubTabs. Without the cast to double, sizes that do not
    // divide evenly would lose their fraction.
    Row row{u"Build the SubTab list of the %1-SubTab note"_s.arg(formatCount(z.subTabsLarge)),
            {},
            u"the same, %1 SubTabs"_s.arg(formatCount(z.subTabsSmall)),
            {},
            1.1 * double(z.subTabsLarge) / double(z.subTabsSmall)};
    QTemporaryDir dir;
    QString error;
    if (!makeNotebook(dir.path(), 1, 1, z.noteBytes, false))
        return row;
    // One source for both notes: the second carries on where the first stopped, so swapping the
    // two calls would change both texts.
    TextSource source(11);
    const int small = appendNote(dir.path(), 0, u"SubTabs"_s, source.subTabNote(z.subTabsSmall, 3), &error);
    const int large = appendNote(dir.path(), 0, u"Many SubTabs"_s, source.subTabNote(z.subTabsLarge, 3), &error);
    if (!check(small > 0 && large > 0, u"adding the SubTab notes: "_s + error))
        return row;
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    // The two notes take turns, as every work and its floor do, so that drift of the machine
    // touches both; each is shown again before its list is built.
    auto measure = [&](int tab, int subTabs, Samples &samples) {
        f.navigation().goToTab(tab);
        // A note this large loads in the background; the list is built on the whole document.
        waitForNote(f);
        settle();
        // Loading and painting the note are over by now; only building the list and painting it
        // count.
        samples.add(timed([&] {
            f.subTabs().BuildSubTabList();
            settle();
        }));
        // Two entries come on top of the SubTabs, so a note of 1,000 SubTabs must give 1,002.
        check(f.ui().ListBoxSubTabs->count() == subTabs + 2, u"every SubTab is listed"_s);
    };
    for (int i = 0; i < run.repsOf(15); ++i) {
        measure(large, z.subTabsLarge, row.measured);
        measure(small, z.subTabsSmall, row.floorMeasured);
    }
    noProblems(bf, u"SubTab list"_s);
    return row;
}

Row tableGrowth(const Run &run)
{
    const Sizes &z = run.sizes;
    progress(u"showing table notes: %1 against %2 rows"_s.arg(formatCount(z.tableLarge), formatCount(z.tableSmall)));
    Row row{u"Show the %1-row table note in the grid"_s.arg(formatCount(z.tableLarge)),
            {},
            u"the same, %1 rows"_s.arg(formatCount(z.tableSmall)),
            {},
            1.1 * double(z.tableLarge) / double(z.tableSmall)};
    QTemporaryDir dir;
    QString error;
    if (!makeNotebook(dir.path(), 1, 1, z.noteBytes, false))
        return row;
    TextSource source(13);
    // Both names end in #, and the check in `once` needs both notes to open in the grid and not in
    // the text editor.
    const int small = appendNote(dir.path(), 0, u"Table#"_s, source.tableNote(z.tableSmall, 4), &error);
    const int large = appendNote(dir.path(), 0, u"Large table#"_s, source.tableNote(z.tableLarge, 4), &error);
    if (!check(small > 0 && large > 0, u"adding the table notes: "_s + error))
        return row;
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    auto once = [&](int tab, int rows) {
        // As a tab switch shows it, without the save of the note before it.
        const qint64 ns = timed([&] {
            // Large and small follow each other, so every sample comes from the other note and
            // never shows the current one again.
            f.navigation().showWithoutSaving(0, tab);
            settle();
        });
        // The header line that tableNote writes is not counted as a row of the model, so the count
        // must equal the data rows exactly.
        check(f.ui().viewingPanel->currentWidget() == f.ui().TableStringGrid1 &&
                  f.ui().TableStringGrid1->tableModel()->rowCount() == rows,
              u"the table note fills the grid"_s);
        return ns;
    };
    for (int i = 0; i < run.repsOf(5); ++i) {
        row.measured.add(once(large, z.tableLarge));
        row.floorMeasured.add(once(small, z.tableSmall));
    }
    noProblems(bf, u"table note"_s);
    return row;
}

// --- search -----------------------------------------------------------------------------------------

QList<Row> searchAll(const Run &run)
{
    const Sizes &z = run.sizes;
    const int notes = z.searchCategories * z.searchTabs;
    progress(u"searching %1 notes for an absent word"_s.arg(formatCount(notes)));
    Row row{
        u"Search all categories for an absent word, %1 × %2 notes"_s.arg(formatCount(notes), formatBytes(z.noteBytes)),
        {},
        u"`grep -rF`, same folder"_s,
        {},
        1.0};
    // Takes over the name of the work, because it is the same measurement set against a second
    // floor.
    Row rgRow = SearchFloors::ripgrepRow(row.work);
    QTemporaryDir dir;
    if (!makeNotebook(dir.path(), z.searchCategories, z.searchTabs, z.noteBytes, true))
        return {row};
    const SearchFloors floors(dir.path(), AbsentWord);
    // Without grep there is no floor to compare with, so the work ends before a window is started
    // and its row stays without samples.
    if (!floors.hasGrep())
        return {row};
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    FindDialog &dialog = f.searches().dialog();
    const QString expected = u"End of search for \""_s + AbsentWord + u'"';
    for (int i = 0; i < run.repsOf(15); ++i) {
        // The recorded messages pile up over the runs, so each run compares with the number before
        // it: the third starts at 2 and must end at 3. A search that stops early or reports twice
        // is noticed this way.
        const qsizetype told = bf.prompts.askedOfKind(u"information"_s).size();
        row.measured.add(timed([&] {
            // The command opens the dialog and returns, so the word can be typed and the button
            // clicked as a user does; all of it is inside the timing.
            f.actions().searchAllCategories->trigger();
            dialog.TextEdit->setText(AbsentWord);
            dialog.FindButton->click();
            settle();
        }));
        const auto messages = bf.prompts.askedOfKind(u"information"_s);
        check(messages.size() == told + 1 && messages.last().text == expected,
              u"the search ends at the end of the notebook"_s);
        // Both floors are timed directly after the search in every run, over the same folder and
        // for the same word.
        floors.timeGrep(&row.floorMeasured);
        floors.timeRipgrep(&rgRow.floorMeasured);
    }
    check(f.position().currentCategory == 0 && f.position().currentTab == 0, u"the shown note stays"_s);
    noProblems(bf, u"search"_s);
    // The search is timed once for each run and serves both rows; only the floors differ.
    rgRow.measured = row.measured;
    return floors.hasRipgrep() ? QList<Row>{row, rgRow} : QList<Row>{row};
}

QList<Row> openFiles(const Run &run)
{
    const Sizes &z = run.sizes;
    const QString size = formatBytes(z.largeNote);
    progress(u"opening a %1 text file as a tab and as a link"_s.arg(size));
    Row asTab{
        u"Open a %1 text file as a new tab"_s.arg(size), {}, u"QPlainTextEdit::setPlainText, same text"_s, {}, 1.3};
    Row asLink{u"Open a %1 text file as a link"_s.arg(size), {}, u"QPlainTextEdit::setPlainText, same text"_s, {}, 1.3};
    QTemporaryDir dir;
    QTemporaryDir outside;
    if (!makeNotebook(dir.path(), 1, 1, z.noteBytes, false))
        return {asTab, asLink};
    // In a folder of its own, so that the file lies outside the notebook that opens it.
    const QString path = outside.filePath(u"big.txt"_s);
    {
        // The block closes the file before it is read again below; until then part of the bytes
        // could still sit in the buffer.
        QFile file(path);
        const QByteArray bytes = TextSource(17).note(z.largeNote, 24);
        if (!check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), u"writing the text file"_s))
            return {asTab, asLink};
    }
    const QString text = editorTextOf(fileBytes(path));
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    QPlainTextEdit bare;
    bare.setFont(f.ui().memo1->font());
    bare.resize(f.ui().memo1->size());
    bare.show();
    // Each opening is followed by its floor, so that both are timed in the same state: the
    // window holding a 20 MB note, the bare editor the text of the last floor.
    auto floor = [&](Samples &samples) {
        // Shared by both rows. It replaces the text of the previous floor, so from the second call
        // on every call does the same work.
        samples.add(timed([&] {
            bare.setPlainText(text);
            settle();
        }));
    };
    for (int i = 0; i < run.repsOf(7); ++i) {
        // The copy of the last run is dropped unsaved, so that no run writes 20 MB first.
        f.navigation().showWithoutSaving(0, 0);
        settle();
        asTab.measured.add(timed([&] {
            f.externalFiles().openFile(path, ExternalFiles::Mode::File, {});
            waitForNote(f);
            settle();
        }));
        check(f.ui().memo1->noteText() == text, u"the opened copy is the file's text"_s);
        floor(asTab.floorMeasured);
        // Back to the small note before the link, so that it starts from the same state as the
        // opening as a tab.
        f.navigation().showWithoutSaving(0, 0);
        settle();
        asLink.measured.add(timed([&] {
            f.externalFiles().openFile(path, ExternalFiles::Mode::FileLink, {});
            waitForNote(f);
            settle();
        }));
        // The copy and the link hold the same text, so the note's kind is needed to tell that this
        // one really is a link.
        check(f.ui().memo1->noteText() == text && f.note().kind() == NoteKind::Linked, u"the link shows the file"_s);
        floor(asLink.floorMeasured);
    }
    noProblems(bf, u"opening files"_s);
    return {asTab, asLink};
}

Row exportPages(const Run &run)
{
    const Sizes &z = run.sizes;
    progress(u"writing the HTML pages of %1 × %2 tabs"_s.arg(z.startupCategories).arg(z.startupTabs));
    Row row{u"Write the HTML pages of %1 × %2 tabs"_s.arg(z.startupCategories).arg(z.startupTabs),
            {},
            u"QSaveFile writes of the same pages"_s,
            {},
            2.0};
    QTemporaryDir dir;
    // The floor writes files of the same names, so it needs its own folder; otherwise the last
    // check could read the floor's page instead of the program's.
    QTemporaryDir floorDir;
    if (!makeNotebook(dir.path(), z.startupCategories, z.startupTabs, z.noteBytes, false))
        return row;
    store::ListFile categories;
    QString error;
    if (!check(store::loadCategoryList(dir.path(), &categories, &error), u"reading the categories: "_s + error))
        return row;
    // The floor writes the very pages, file by file.
    QList<std::pair<QString, QByteArray>> pages;
    // Every line ends with CR LF, the last one too, and the text becomes Latin-1. This has to
    // match writePages byte for byte, or the comparison at the end fails.
    auto page = [](const QStringList &lines) {
        QString text;
        for (const QString &line : lines)
            text += line + u"\r\n"_s;
        return text.toLatin1();
    };
    pages.append({htmlexport::FramesetPage, page(htmlexport::framesetLines())});
    pages.append({htmlexport::CategoryPage, page(htmlexport::categoryPageLines(categories.entries))});
    // One page for each category after the two fixed ones, so 100 categories make 102 files. All
    // are built in memory beforehand, which leaves only the writing in the floor.
    for (int c = 0; c < categories.entries.size(); ++c) {
        store::ListFile tabs;
        store::readListFile(dir.filePath(store::TabListFileName(c)), &tabs, nullptr);
        pages.append(
            {htmlexport::tabPageName(c), page(htmlexport::tabPageLines(c, categories.entries[c], tabs.entries))});
    }
    for (int i = 0; i < run.repsOf(9); ++i) {
        row.measured.add(timed([&] {
            check(htmlexport::writePages(dir.path(), categories.entries, &error), u"writing the pages: "_s + error);
        }));
        row.floorMeasured.add(timed([&] {
            for (const auto &[name, bytes] : std::as_const(pages)) {
                QSaveFile file(floorDir.filePath(name));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                    check(false, u"the floor writes its pages"_s);
            }
        }));
    }
    // Categories were added in order, so the last entry of `pages` belongs to the highest category
    // number.
    check(fileBytes(dir.filePath(htmlexport::tabPageName(z.startupCategories - 1))) == pages.last().second,
          u"the last tab page is the one expected"_s);
    return row;
}

Row printTabsGrowth(const Run &run)
{
    // The counts are set here and not in Sizes. 1.1 × 100 / 10 gives a factor of 11 in the full
    // run, 1.1 × 10 / 2 gives 5.5 in the quick one.
    const int large = run.quick ? 10 : 100;
    const int small = run.quick ? 2 : 10;
    progress(u"printing %1 against %2 notes of a category to PDF"_s.arg(large).arg(small));
    Row row{u"Print Tabs of %1 notes of %2 to PDF"_s.arg(large).arg(formatBytes(run.sizes.noteBytes)),
            {},
            u"the same, %1 notes"_s.arg(small),
            {},
            1.1 * large / small};
    QTemporaryDir dir;
    QTemporaryDir out;
    if (!makeNotebook(dir.path(), 1, large, run.sizes.noteBytes, false))
        return row;
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    auto once = [&](int notes, Samples &samples, int i) {
        QList<int> rows;
        for (int t = 0; t < notes; ++t)
            rows << t;
        // Both answers, the choice of tabs and the PDF file, must be set before printing starts,
        // since printChosenTabs asks for them while it runs. The list is captured by value, so the
        // script does not depend on a local variable.
        bf.prompts.answerDialog([rows](QDialog &d) {
            auto &dialog = static_cast<TSelectTabsForPrint &>(d);
            for (int r : rows)
                dialog.ListBox1->item(r)->setSelected(true);
            dialog.Button1->click();
            return dialog.result();
        });
        // The name holds the number of notes and the run, so the check on the size cannot be met
        // by a PDF from an earlier run.
        const QString pdf = out.filePath(u"print%1-%2.pdf"_s.arg(notes).arg(i));
        bf.prompts.answerPrintToPdf(pdf);
        samples.add(timed([&] { f.printing().printChosenTabs(); }));
        // A missing file also has the size 0, so this covers a print that wrote nothing at all.
        check(QFileInfo(pdf).size() > 0, u"the PDF is written"_s);
    };
    for (int i = 0; i < run.repsOf(5); ++i) {
        // Both print from the same notebook: the small sample takes the first tabs of the large
        // category.
        once(large, row.measured, i);
        once(small, row.floorMeasured, i);
    }
    noProblems(bf, u"printing"_s);
    return row;
}

Row showPicture(const Run &run)
{
    const int side = run.sizes.pictureSide;
    progress(u"showing a %1 × %1 JPEG picture"_s.arg(side));
    Row row{
        u"Show a %1 × %1 JPEG picture of an image SubTab"_s.arg(side), {}, u"QImage load of the same file"_s, {}, 1.3};
    QTemporaryDir dir;
    if (!makeNotebook(dir.path(), 1, 1, run.sizes.noteBytes, false))
        return row;
    const QString path = dir.filePath(u"big.jpg"_s);
    {
        // Four bytes for each pixel, so 5000 × 5000 takes 100,000,000 bytes. The block frees them
        // before the window starts.
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            // Format_RGB32 stores each pixel as one QRgb, which is what makes this cast valid.
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            // The mask keeps each channel within 0 to 255: at x = y = 100 the values are 700, 500
            // and 600, which become 188, 244 and 88. Colours that change from pixel to pixel give
            // the decoder more to do than a plain area.
            for (int x = 0; x < side; ++x)
                line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255);
        }
        if (!check(picture.save(path, "JPG", 90), u"writing the JPEG picture"_s))
            return row;
    }
    BenchForm bf(dir.path());
    MainWindow &f = bf.start();
    settle();
    for (int i = 0; i < run.repsOf(5); ++i) {
        // Hidden again before each run and outside the timing, so that every sample starts without
        // a picture.
        f.images().hidePicture();
        settle();
        row.measured.add(timed([&] {
            f.images().showPictureFile(path);
            // repaint() draws at once, where update() would only ask for it; the drawing is
            // therefore sure to be part of the sample.
            f.ui().Panel1->repaint();
            settle();
        }));
        check(f.ui().Panel1->picture().size() == QSize(side, side), u"the picture is shown whole"_s);
        row.floorMeasured.add(timed([&] {
            // The constructor reads and decodes the whole file. If it fails, the image is null and
            // its width 0, which the check catches.
            QImage loaded(path);
            check(loaded.width() == side, u"Qt reads the picture"_s);
        }));
    }
    noProblems(bf, u"picture"_s);
    return row;
}

// The offscreen platform warns about window hints and raising windows, which it cannot do; that
// says nothing about us.
QtMessageHandler defaultHandler = nullptr;
// Drops a message only if it is a warning and holds one of the two texts; all others go to the
// handler that was in place before.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && (message.contains(QLatin1String("propagateSizeHints")) ||
                                 message.contains(QLatin1String("This plugin does not support"))))
        return;
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this has to come first. A value
    // set from outside is kept, for example to watch a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed ahead of QApplication so that messages from its own start are filtered too.
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Quillmark"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Measures the program's work on large notebooks against its floors."_s);
    parser.addHelpOption();
    const QCommandLineOption quick(u"quick"_s, u"Tiny sizes, every work once: shows that the benchmarks work."_s);
    // These names have to match the wants() calls below. Nothing compares the two lists, so a new
    // work needs an entry in both places.
    const QCommandLineOption only(
        u"only"_s,
        u"Run only this work (repeatable): startup, show, memory, switch, "
        "delete-tab, delete-category, subtabs, table, search, open, picture, export, cli, print, largest, lock, "
        "versions, libgit2, huge, huge-save, process, sync."_s,
        u"work"_s);
    const QCommandLineOption reps(u"reps"_s, u"Runs of every work instead of its own count."_s, u"n"_s);
    QCommandLineOption child(u"peak-memory-child"_s, u"Measures the peak memory of showing a note."_s, u"folder"_s);
    child.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({quick, only, reps, child});
    parser.process(app);

    // The child leaves before any work is set up: its memory must hold nothing but the notebook
    // being shown, and its output nothing but the two figures.
    if (parser.isSet(child))
        return peakMemoryChild(parser.value(child));

    Run run;
    run.quick = parser.isSet(quick);
    if (run.quick)
        run.sizes = quickSizes();
    // A missing or unreadable number becomes 0, which repsOf takes as each work's own count.
    run.reps = parser.value(reps).toInt();
    const QStringList wanted = parser.values(only);
    // Without --only everything runs; with it, a work runs if its name is among the given ones.
    auto wants = [&](const QString &name) { return wanted.isEmpty() || wanted.contains(name); };

    QList<Row> rows;
    QString memory;
    if (wants(u"startup"_s))
        rows << startUp(run);
    if (wants(u"process"_s))
        rows << processStartRows(run.quick ? QList<std::pair<int, int>>{{1, 3}, {3, 4}}
                                           : QList<std::pair<int, int>>{{1, 3}, {100, 100}, {100, 1000}},
                                 512, run.repsOf(41));
    if (wants(u"show"_s))
        rows << showAndSave(run);
    if (wants(u"switch"_s))
        rows << tabSwitch(run);
    if (wants(u"delete-tab"_s))
        rows << deleteTab(run);
    if (wants(u"delete-category"_s))
        rows << deleteCategory(run);
    if (wants(u"subtabs"_s))
        rows << subTabGrowth(run);
    if (wants(u"table"_s))
        rows << tableGrowth(run);
    if (wants(u"search"_s))
        rows << searchAll(run);
    if (wants(u"open"_s))
        rows << openFiles(run);
    if (wants(u"picture"_s))
        rows << showPicture(run);
    if (wants(u"export"_s))
        rows << exportPages(run);
    if (wants(u"cli"_s))
        rows << commandLineRows(run.sizes.searchCategories, run.sizes.searchTabs, run.sizes.noteBytes,
                                run.sizes.startupCategories, run.sizes.startupTabs, run.repsOf(9));
    if (wants(u"print"_s))
        rows << printTabsGrowth(run);
    // Gets the raw --reps value, unlike the calls that pass repsOf(); 0 therefore arrives as 0.
    if (wants(u"lock"_s))
        rows << lockRows(run.quick, run.reps);
    if (wants(u"versions"_s))
        rows << versionRows(run.sizes.noteBytes, run.sizes.largeNote, run.repsOf(9));
    if (wants(u"libgit2"_s))
        rows << libraryStartRows(run.repsOf(21));
    if (wants(u"huge"_s))
        rows << hugeNoteRows(run.sizes.largeNote, run.repsOf(5));
    if (wants(u"huge-save"_s))
        rows << saveBlockRows(run.quick ? run.sizes.largeNote : notes::ShowLimits().noteBytes, run.repsOf(3));
    if (wants(u"sync"_s))
        rows << syncRows(run.sizes.searchCategories, run.sizes.searchTabs, run.sizes.noteBytes, run.repsOf(5));
    // A sentence and not a row, since there is no floor for memory; it is kept aside and printed
    // below the table.
    if (wants(u"memory"_s))
        memory = peakMemory(run, run.sizes.largeNote);
    if (wants(u"largest"_s)) {
        rows << largestNote(run);
        // The line break is added only when the `memory` work has already left its sentence here,
        // so with --only largest the text starts without an empty line.
        memory += (memory.isEmpty() ? QString() : u"\n"_s) +
                  peakMemory(run, run.quick ? run.sizes.largeNote : notes::ShowLimits().noteBytes);
    }

    QString out;
    if (run.quick)
        out += u"Quick run: tiny sizes, one run each. It shows that every work runs; its figures mean nothing.\n\n"_s;
    out += resultTable(rows, !run.quick);
    if (!memory.isEmpty())
        out += u'\n' + memory + u'\n';
    // The text holds characters such as × that are not ASCII, so it is written as UTF-8 bytes.
    std::fputs(out.toUtf8().constData(), stdout);
    // Brings the table out before the warning on stderr, which speaks of "the figures above".
    std::fflush(stdout);
    // The table is printed in any case, but the exit code becomes 1. That makes a quick run usable
    // as a test: its times mean nothing, its checks do.
    if (failureCount() > 0) {
        std::fprintf(stderr, "%d check(s) failed: the figures above are not to be trusted.\n", failureCount());
        return 1;
    }
    return 0;
}
