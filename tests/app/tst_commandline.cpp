// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The built program started from the command line without a display: its exit codes, the lines
// --search prints for a notebook written here, and the pages --export-html writes compared with
// those of the window's export command.

#include "app/lockpaths.h"
#include "support/formfixture.h"
#include "support/searchorderbook.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// An upper bound for a single run, so that a program that hangs fails its test instead of stopping
// the whole suite.
constexpr int RunTimeoutMs = 60000;

// The notebook of these tests: a category with a tab width, a locked note, a regular expression's
// matches on two lines.
const QList<std::pair<QString, QByteArray>> NotebookFiles = {
    {u"categori"_s, "Work%120\r\nHome\r\n"},
    {u"tab0.tbs"_s, "Plans\r\nIdeas\r\nVault\r\n"},
    {u"0-0.txt"_s, "Alpha beta\r\nthe Betamax\r\nbeta\r\n"},
    {u"0-1.txt"_s, "gamma BETA"},
    {u"0-2.txt"_s, "#locked\rbeta beta beta\x01\x02"},
    {u"tab1.tbs"_s, "List\r\n"},
    {u"1-0.txt"_s, "milk 12\r\nbread 7\r\nno number\r\n"},
};

// Opening for writing empties an existing file, so the rows of the search test can write the same
// notebook again. Missing parent folders are made as well, which the nested path of the export
// test needs.
void writeNotebook(const QString &folder)
{
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : NotebookFiles) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

struct Output
{
    // Stays -1 when the program does not start, crashes or runs out of time. No test expects this
    // value, so such a run cannot pass for a normal exit.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program with no display at all: no platform named, no X or Wayland server.
Output runProgram(const QStringList &arguments, const QString &workingFolder, const QString &home,
                  const QString &program = QStringLiteral(QUILLMARK_EXECUTABLE),
                  const QList<std::pair<QString, QString>> &extraEnvironment = {}, const QString &outputFile = {})
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    for (const auto &[name, value] : extraEnvironment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    Output result;
    if (!process.waitForFinished(RunTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void searchKeepsTheNotebooksOrder();
    void versionAndHelp();
    void missingFolderAndBadArguments();
    void resultsThatCannotBeWrittenAreAnError_data();
    void resultsThatCannotBeWrittenAreAnError();
    void anExportThatFailsIsAnError();
    void headlessExportEqualsTheWindowsExport();
    void exportIntoAnotherFolderLeadsToTheNotes();
    void theModesWithoutAWindowStartOnTheCoreLibraryAlone();
    void syncWithoutAWindow();

private:
    // Shared by all tests as the home and working folder of their runs, so each test gives its
    // notebook a folder name of its own.
    QTemporaryDir m_root;
};

// A line of output holds the category, the title of the note, the line number counted from 1 and
// the text of the line, with tabs between them. The notes come in the order of the notebook.
void CommandLineTest::search_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    // Every run also skips the locked note, which holds "beta" three times, and says so.
    QTest::newRow("plain, case kept") << QStringList{u"--search"_s, u"beta"_s} << 0
                                      << QByteArray("Work\tPlans\t1\tAlpha beta\nWork\tPlans\t3\tbeta\n");
    QTest::newRow("ignore case") << QStringList{u"--search"_s, u"beta"_s, u"--ignore-case"_s} << 0
                                 << QByteArray("Work\tPlans\t1\tAlpha beta\nWork\tPlans\t2\tthe Betamax\n"
                                               "Work\tPlans\t3\tbeta\nWork\tIdeas\t1\tgamma BETA\n");
    // Compared with the row before, only "the Betamax" drops out, because there the word goes on
    // after "beta".
    QTest::newRow("whole word") << QStringList{u"--search"_s, u"beta"_s, u"-i"_s, u"--whole-word"_s} << 0
                                << QByteArray("Work\tPlans\t1\tAlpha beta\nWork\tPlans\t3\tbeta\n"
                                              "Work\tIdeas\t1\tgamma BETA\n");
    // The $ has to match at the end of each line: "milk 12" and "bread 7" are followed by further
    // lines of the same note.
    QTest::newRow("regex, anchored per line") << QStringList{u"--search"_s, u"[0-9]+$"_s, u"--regex"_s} << 0
                                              << QByteArray("Home\tList\t1\tmilk 12\nHome\tList\t2\tbread 7\n");
    // The notes have many an "a" inside words but none standing alone, so whole-word search leaves
    // nothing and the exit code is 1. The row also covers the short option names.
    QTest::newRow("regex, a line once however many matches")
        << QStringList{u"--search"_s, u"a"_s, u"-E"_s, u"-w"_s, u"-i"_s} << 1 << QByteArray();
    QTest::newRow("not found") << QStringList{u"--search"_s, u"absent"_s} << 1 << QByteArray();
    // The notes do hold digits, so a match here would mean that the text was taken as a pattern
    // without --regex.
    QTest::newRow("regex in plain mode is text") << QStringList{u"--search"_s, u"[0-9]+"_s} << 1 << QByteArray();
}

void CommandLineTest::search()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QVERIFY(m_root.isValid());
    const QString notebook = m_root.filePath(u"notebook"_s);
    writeNotebook(notebook);
    // The folder named relative to the folder the program is started in.
    const Output result = runProgram(arguments << u"notebook"_s, m_root.path(), m_root.path());
    QCOMPARE(result.out, out);
    // The notice goes to standard error, so that standard output holds nothing but result lines
    // for a script to read.
    QCOMPARE(result.err, QByteArray("1 locked note was not searched\n"));
    QCOMPARE(result.exitCode, exitCode);
    // Nothing was written into the notebook.
    QCOMPARE(QDir(notebook).entryList(QDir::Files).size(), NotebookFiles.size());
}

// The notes are read ahead on several threads; the lines still come in the notebook's order, the
// large note's before those of the small notes after it.
void CommandLineTest::searchKeepsTheNotebooksOrder()
{
    QVERIFY(m_root.isValid());
    const QString notebook = m_root.filePath(u"ordered"_s);
    QDir().mkpath(notebook);
    for (const auto &[name, bytes] : searchorder::files()) {
        QFile file(notebook + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // The folder is given as an absolute path here, while the table-driven search names it
    // relative to the working folder.
    const Output result = runProgram({u"--search"_s, searchorder::Word, notebook}, m_root.path(), m_root.path());
    QCOMPARE(result.out, searchorder::commandLineLines());
    QCOMPARE(result.err, QByteArray("1 locked note was not searched\n"));
    QCOMPARE(result.exitCode, 0);
}

void CommandLineTest::versionAndHelp()
{
    const Output version = runProgram({u"--version"_s}, m_root.path(), m_root.path());
    QCOMPARE(version.exitCode, 0);
    // QUILLMARK_VERSION is a string literal that the compiler joins with its neighbours, so the
    // expected line follows the version of the build.
    QCOMPARE(version.out, QByteArray("Quillmark " QUILLMARK_VERSION "\n"));
    const Output help = runProgram({u"--help"_s}, m_root.path(), m_root.path());
    QCOMPARE(help.exitCode, 0);
    // Only the presence of each option is checked, which leaves the wording and layout of the help
    // free to change.
    for (const char *option :
         {"--export-html <OUT>", "--search <TEXT>", "--ignore-case", "--whole-word", "--regex", "[FOLDER]"})
        QVERIFY2(help.out.contains(option), option);
}

void CommandLineTest::missingFolderAndBadArguments()
{
    struct Case
    {
        // The error is compared as a beginning only, since a path or the reason of the regular
        // expression engine can follow it.
        QStringList arguments;
        QByteArray error;
    };
    const QList<Case> cases = {
        {{u"--search"_s, u"x"_s, u"gone"_s}, "quillmark: no notebook folder "},
        {{u"--export-html"_s, u"out"_s, u"gone"_s}, "quillmark: no notebook folder "},
        {{u"gone"_s}, "quillmark: no notebook folder "}, // the window is never made
        {{u"--search"_s, u"a("_s, u"--regex"_s, u"."_s}, "quillmark: bad regular expression: "},
        {{u"--no-such-option"_s}, "quillmark: Unknown option 'no-such-option'."},
        {{u"--regex"_s, u"."_s}, "quillmark: --ignore-case, --whole-word and --regex go with --search"},
        {{u"--search"_s, u"x"_s, u"a"_s, u"b"_s}, "quillmark: more than one FOLDER given"},
    };
    // Each case ends with code 2, apart from the 1 of a search that found nothing, and prints
    // nothing to standard output. In the last case neither "a" nor "b" exists, yet the error is
    // about their number, so the arguments are counted before a folder is looked up. The cases
    // with "." name a folder that exists, which leaves the options as the only mistake.
    for (const Case &c : cases) {
        const Output result = runProgram(c.arguments, m_root.path(), m_root.path());
        QVERIFY2(result.err.startsWith(c.error), result.err.constData());
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
    }
}

void CommandLineTest::resultsThatCannotBeWrittenAreAnError_data()
{
    QTest::addColumn<int>("lines"); // matching lines of the one note
    // Held in the output's buffer until the end, or written on the way.
    QTest::newRow("a few lines") << 3;
    QTest::newRow("many lines") << 20000;
}

// Standard output on a full device: the lines are lost, so the search reports it and exits 2,
// never 0 as if they had been printed.
void CommandLineTest::resultsThatCannotBeWrittenAreAnError()
{
    QFETCH(int, lines);
    if (!QFileInfo(u"/dev/full"_s).exists())
        QSKIP("no /dev/full here");
    QTemporaryDir dir;
    QByteArray note;
    for (int i = 0; i < lines; ++i)
        note += "beta line " + QByteArray::number(i) + "\r\n";
    for (const auto &[name, bytes] : QList<std::pair<QString, QByteArray>>{
             {u"categori"_s, "Work\r\n"}, {u"tab0.tbs"_s, "Plans\r\n"}, {u"0-0.txt"_s, note}}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const Output full = runProgram({u"--search"_s, u"beta"_s, dir.path()}, m_root.path(), m_root.path(),
                                   QStringLiteral(QUILLMARK_EXECUTABLE), {}, u"/dev/full"_s);
    QCOMPARE(full.exitCode, 2);
    QVERIFY2(full.err.startsWith("quillmark: cannot write to standard output: "), full.err.constData());
    QVERIFY2(full.err.contains(std::strerror(ENOSPC)), full.err.constData());
    // The same search into a pipe prints every line.
    const Output piped = runProgram({u"--search"_s, u"beta"_s, dir.path()}, m_root.path(), m_root.path());
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.out.count('\n'), lines);
}

// Pages that could not be exported are an error (2), never the "nothing found" of a search (1).
void CommandLineTest::anExportThatFailsIsAnError()
{
    const QString notebook = m_root.filePath(u"unreadable"_s);
    writeNotebook(notebook);
    QVERIFY(QFile::remove(notebook + u"/tab1.tbs"_s));
    QVERIFY(QDir(notebook).mkdir(u"tab1.tbs"_s));
    const Output result = runProgram({u"--export-html"_s, u"pages"_s, notebook}, m_root.path(), m_root.path());
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith("quillmark: ") && result.err.contains((notebook + u"/tab1.tbs"_s).toLocal8Bit()),
             result.err.constData());
    // A file where the folder of the pages would go.
    QFile file(m_root.filePath(u"taken"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString good = m_root.filePath(u"good"_s);
    writeNotebook(good);
    const Output blocked = runProgram({u"--export-html"_s, u"taken"_s, good}, m_root.path(), m_root.path());
    QCOMPARE(blocked.exitCode, 2);
    QVERIFY2(blocked.err.startsWith("quillmark: cannot make the folder "), blocked.err.constData());
}

void CommandLineTest::headlessExportEqualsTheWindowsExport()
{
    FormFixture fx;
    for (const auto &[name, bytes] : NotebookFiles)
        fx.writeFile(name, bytes);
    MainWindow &form = fx.start();
    form.actions().makeHtmlPage->trigger();
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());

    const QString notebook = m_root.filePath(u"exported"_s);
    writeNotebook(notebook);
    const Output result = runProgram({u"--export-html"_s, notebook, notebook}, m_root.path(), m_root.path());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.isEmpty(), result.err.constData());
    for (const QString &page : {u"quillmark.html"_s, u"category.html"_s, u"tab0.html"_s, u"tab1.html"_s}) {
        const QByteArray window = fx.readFile(page);
        QVERIFY2(!window.isEmpty(), qPrintable(page));
        QCOMPARE(readFile(notebook + u'/' + page), window);
    }
}

void CommandLineTest::exportIntoAnotherFolderLeadsToTheNotes()
{
    const QString notebook = m_root.filePath(u"books/my notes"_s);
    writeNotebook(notebook);
    // The folder for the pages is made.
    const Output result =
        runProgram({u"--export-html"_s, u"site/html"_s, u"books/my notes"_s}, m_root.path(), m_root.path());
    QCOMPARE(result.exitCode, 0);
    const QString site = m_root.filePath(u"site/html/"_s);
    QVERIFY(readFile(site + u"quillmark.html"_s).contains("src=\"../../books/my%20notes/0-0.txt\""));
    QVERIFY(readFile(site + u"tab0.html"_s)
                .contains("|<a href=\"../../books/my%20notes/0-1.txt\" target=\"frame2\">Ideas</a>"));
    QVERIFY(readFile(site + u"category.html"_s).contains("<a href=\"tab1.html\" target=\"frame1\">Home</a><br>"));
    // The notebook got no page of its own.
    QVERIFY(!QFile::exists(notebook + u"/quillmark.html"_s));
}

// Two machines (two homes) and one remote: the first uploads, the second's new folder takes the
// notebook, an edit of the same line on both ends in a conflict tab on both; a notebook that a
// window holds is not synced beside it.
void CommandLineTest::syncWithoutAWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString remote = dir.path() + u"/remote.git"_s;
    QProcess git;
    git.start(u"git"_s, {u"init"_s, u"-q"_s, u"--bare"_s, remote});
    QVERIFY(git.waitForFinished() && git.exitCode() == 0);
    const QString a = dir.path() + u"/a"_s, b = dir.path() + u"/b"_s;
    writeNotebook(a);
    const QString runtime = dir.path() + u"/run"_s;
    QVERIFY(QDir().mkpath(runtime) &&
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto sync = [&](const QString &home, const QStringList &arguments) {
        return runProgram(QStringList{u"--sync"_s} + arguments, dir.path(), home, QStringLiteral(QUILLMARK_EXECUTABLE),
                          {{u"XDG_DATA_HOME"_s, home + u"/data"_s},
                           {u"XDG_STATE_HOME"_s, home + u"/state"_s},
                           {u"XDG_RUNTIME_DIR"_s, runtime}});
    };
    const QString homeA = dir.path() + u"/homeA"_s, homeB = dir.path() + u"/homeB"_s;

    Output r = sync(homeA, {a});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("--remote"), r.err.constData());
    r = sync(homeA, {u"--remote"_s, remote, a});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains("out: the tab \"Plans\" in \"Work%120\""), r.out.constData());
    r = sync(homeB, {u"--remote"_s, remote, b});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.out.contains("in: the tab \"List\""));
    for (const auto &[name, bytes] : NotebookFiles)
        QCOMPARE(readFile(b + u'/' + name), bytes);

    // The same line on both: the second to sync keeps its text, the other comes beside it.
    writeFile(a + u"/0-0.txt"_s, "Alpha beta\r\nfrom A\r\nbeta\r\n");
    writeFile(b + u"/0-0.txt"_s, "Alpha beta\r\nfrom B\r\nbeta\r\n");
    writeFile(b + u"/1-0.txt"_s, "milk 12\r\nbread 7\r\nno number\r\nand B's line\r\n");
    r = sync(homeA, {a}); // the remote it was given is kept
    QVERIFY2(r.exitCode == 0, r.err.constData());
    r = sync(homeB, {b});
    QVERIFY2(r.exitCode == 1, r.err.constData());
    QVERIFY2(r.out.contains("conflict: Plans (conflict, "), r.out.constData());
    r = sync(homeA, {a});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.out.contains("in: the new tab \"Plans (conflict, "));
    for (const QString &name : QDir(b).entryList(QDir::Files)) {
        QVERIFY2(QFileInfo::exists(a + u'/' + name), qPrintable(name));
        QCOMPARE(readFile(a + u'/' + name), readFile(b + u'/' + name));
    }
    QCOMPARE(readFile(a + u"/0-0.txt"_s), QByteArray("Alpha beta\r\nfrom B\r\nbeta\r\n"));
    QCOMPARE(readFile(a + u"/0-1.txt"_s), QByteArray("Alpha beta\r\nfrom A\r\nbeta\r\n"));
    QVERIFY(readFile(a + u"/tab0.tbs"_s).startsWith("Plans\r\nPlans (conflict, "));
    QCOMPARE(readFile(a + u"/1-0.txt"_s), QByteArray("milk 12\r\nbread 7\r\nno number\r\nand B's line\r\n"));

    // A window holds A's notebook: nothing is synced beside it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QLockFile window(locks::lockFilePath(a));
    QVERIFY(window.tryLock(0));
    writeFile(a + u"/0-2.txt"_s, "changed while open");
    r = sync(homeA, {a});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("open in a window"), r.err.constData());
    window.unlock();
    qunsetenv("XDG_RUNTIME_DIR");
    r = sync(homeA, {a});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains("out: the text of \"Ideas\""), r.out.constData());

    // Moved to a new, empty remote: the notebook is uploaded there, not refused as another's.
    const QString moved = dir.path() + u"/moved.git"_s;
    git.start(u"git"_s, {u"init"_s, u"-q"_s, u"--bare"_s, moved});
    QVERIFY(git.waitForFinished() && git.exitCode() == 0);
    r = sync(homeA, {u"--remote"_s, moved, a});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.out.contains("out: the tab \"Plans\""));
}

QUILLMARK_TEST(CommandLineTest)
void CommandLineTest::theModesWithoutAWindowStartOnTheCoreLibraryAlone()
{
    // The program copied with its command-line module alone, without the window module: the modes
    // without a window work, the window is refused with the reason.
    QTemporaryDir alone;
    const QString program = alone.filePath(u"quillmark"_s);
    // The command-line module is taken from the folder of the executable, and in the copy it again
    // lies beside the program.
    const QString buildFolder = QFileInfo(QStringLiteral(QUILLMARK_EXECUTABLE)).absolutePath();
    QVERIFY(QFile::copy(QStringLiteral(QUILLMARK_EXECUTABLE), program));
    QVERIFY(QFile::copy(buildFolder + u"/quillmark-cli.so"_s, alone.filePath(u"quillmark-cli.so"_s)));
    const QString notebook = m_root.filePath(u"alone-notebook"_s);
    writeNotebook(notebook);

    const Output version = runProgram({u"--version"_s}, m_root.path(), m_root.path(), program);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("Quillmark " QUILLMARK_VERSION "\n"));
    // The same search is run with the bare copy and with the full build; equal output shows that
    // the search needs nothing from the window module.
    const Output found = runProgram({u"--search"_s, u"beta"_s, notebook}, m_root.path(), m_root.path(), program);
    const Output foundWhole = runProgram({u"--search"_s, u"beta"_s, notebook}, m_root.path(), m_root.path());
    QCOMPARE(found.exitCode, 0);
    // Without this, two runs that both found nothing would count as equal.
    QVERIFY(!found.out.isEmpty());
    QCOMPARE(found.out, foundWhole.out);

    // Both ways to the window: the plain command line, and one the command-line module reads first.
    const QList<std::pair<QString, QString>> offscreen{{u"QT_QPA_PLATFORM"_s, u"offscreen"_s}};
    for (const QStringList &arguments : {QStringList{}, QStringList{u"--"_s, notebook}}) {
        // A platform that needs no display is named, so the refusal can only come from the missing
        // window module.
        const Output window = runProgram(arguments, m_root.path(), m_root.path(), program, offscreen);
        QCOMPARE(window.exitCode, 2);
        QVERIFY2(window.err.startsWith("quillmark: cannot load the window (quillmark-window.so"),
                 window.err.constData());
    }

    // Without the command-line module, the modes without a window are refused with the reason.
    QVERIFY(QFile::remove(alone.filePath(u"quillmark-cli.so"_s)));
    // Even --version depends on the command-line module, so the simplest call is enough to show
    // the refusal.
    const Output noModule = runProgram({u"--version"_s}, m_root.path(), m_root.path(), program);
    QCOMPARE(noModule.exitCode, 2);
    QVERIFY2(noModule.err.startsWith("quillmark: cannot load the command line (quillmark-cli.so"),
             noModule.err.constData());

    // What the dynamic loader brings in for a search: Qt Core, none of the graphical libraries.
    const Output libraries = runProgram({u"--search"_s, u"beta"_s, notebook}, m_root.path(), m_root.path(),
                                        QStringLiteral(QUILLMARK_EXECUTABLE), {{u"LD_DEBUG"_s, u"files"_s}});
    // LD_DEBUG=files makes the dynamic loader list on standard error the files it loads, mixed
    // with the program's own lines, so only the exit code and parts of the text are checked.
    QCOMPARE(libraries.exitCode, 0);
    // These two names have to be found first: they prove that the list was written at all, since
    // the checks for absent libraries would also pass on an empty one.
    QVERIFY2(libraries.err.contains("libQt6Core"), libraries.err.constData());
    QVERIFY2(libraries.err.contains("quillmark-cli.so"), libraries.err.constData());
    // The list also shows libraries that come in through others, so a new dependency of the
    // command-line module on a graphical one fails here.
    for (const char *graphical :
         {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libfontconfig", "libX11", "quillmark-window.so"})
        QVERIFY2(!libraries.err.contains(graphical), graphical);
}

#include "tst_commandline.moc"
