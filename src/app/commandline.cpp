// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"

#include "app/lockpaths.h"
#include "history/historystore.h"

#include "note/notefile.h"
#include "output/htmlexport.h"
#include "output/notesearch.h"
#include "output/readahead.h"
#include "settings/languagetexts.h"
#include "settings/settings.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "sync/syncrequest.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cli {

namespace {

// The options in one place, so that parse() and the help text of run() are built from the same
// set. parse() also asks the parser for its results through these objects instead of repeating the
// names.
struct Options
{
    QCommandLineOption version{u"version"_s, u"Show the program's version and exit."_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help and exit."_s};
    QCommandLineOption exportHtml{u"export-html"_s,
                                  u"Write the notebook's HTML pages into folder OUT, without a window."_s, u"OUT"_s};
    QCommandLineOption search{u"search"_s,
                              u"Print every line of the notebook's notes that holds TEXT, as "
                              "category<TAB>tab<TAB>line<TAB>text; exit 0 when found, 1 when not."_s,
                              u"TEXT"_s};
    QCommandLineOption ignoreCase{{u"i"_s, u"ignore-case"_s}, u"--search: letters match regardless of case."_s};
    QCommandLineOption wholeWord{{u"w"_s, u"whole-word"_s}, u"--search: match whole words only."_s};
    QCommandLineOption regex{{u"E"_s, u"regex"_s}, u"--search: TEXT is a regular expression (Perl syntax)."_s};
    QCommandLineOption sync{u"sync"_s,
                            u"Sync the notebook with its remote: print what came in and went out; exit 0 in step, "
                            "1 with conflicts kept in tabs of their own. A notebook open in a window is synced by "
                            "that window."_s};
    QCommandLineOption remote{u"remote"_s,
                              u"--sync: the remote (ssh://user@host/path, user@host:path, https://user@host/path or a "
                              "folder), kept for the next syncs; a "
                              "FOLDER that is not there yet gets the remote's notebook."_s,
                              u"URL"_s};

    // Help and version are added as ordinary options: the parser only records them, and parse()
    // turns them into modes. Nothing is printed and the program is not ended while arguments are
    // still being read.
    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(u"Quillmark, a notes organiser."_s);
        parser.addOptions({version, help, exportHtml, search, ignoreCase, wholeWord, regex, sync, remote});
        parser.addPositionalArgument(u"FOLDER"_s, u"The notebook folder (default: the one opened last)."_s,
                                     u"[FOLDER]"_s);
    }
};

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void printError(const QString &message)
{
    print(stderr, u"quillmark: "_s + message + u'\n');
}

// Standard output that takes fewer bytes than given (a full disk, /dev/full) is an error, as
// results silently lost would read as a search that found less.
bool outputWritten(bool written)
{
    // errno is still that of the failed write here, as both callers pass the result straight on; a
    // call put in between could change it.
    if (!written)
        printError(u"cannot write to standard output: "_s + QString::fromLocal8Bit(std::strerror(errno)));
    return written;
}

bool writeOut(const QByteArray &bytes)
{
    // No bytes to write counts as written (0 == 0), so runSearch() may hand over an empty rest at
    // its end.
    return outputWritten(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()));
}

// Standard output is buffered, so a full disk may show only now, after each fwrite() has
// succeeded. Call it before an exit code is settled.
bool flushOut()
{
    return outputWritten(std::fflush(stdout) == 0);
}

// The categories of a notebook, read without writing anything: a missing or empty list file gives
// the one category the window starts it with.
bool categoriesOf(const QString &folder, QStringList *categories)
{
    store::ListFile list;
    QString error;
    if (!store::readListFile(folder + store::CategoryListFile, &list, &error)) {
        printError(error);
        return false;
    }
    *categories = list.fromFile ? list.entries : QStringList{store::DefaultCategory};
    return true;
}

// Prints matches as they are found and goes on past notes and tab lists that cannot be read,
// remembering them in `failed`. A bad expression, an empty text, an unreadable category list or a
// failed write ends it at once.
int runSearch(const Request &request, const QString &folder)
{
    const search::Matcher matcher(search::Options{request.text, !request.ignoreCase, request.wholeWord, request.regex});
    if (!matcher.isValid()) {
        printError(u"bad regular expression: "_s + matcher.error());
        return ExitError;
    }
    // An empty text is an error (2), not a search without a match (1).
    if (request.text.isEmpty()) {
        printError(u"nothing to search for"_s);
        return ExitError;
    }
    QStringList categories;
    if (!categoriesOf(folder, &categories))
        return ExitError;
    const lang::LanguageTexts texts; // English: the messages of notes that cannot be read
    // A locked note stays closed: its text is never searched, only counted.
    const notes::Unlock keepClosed = [](const QByteArray &, QByteArray *) { return notes::Unlocked::Closed; };
    bool found = false;
    bool failed = false;
    int locked = 0;
    QByteArray out;
    // Every note of every category, in order, read ahead on worker threads; a note whose stored
    // bytes surely hold no match is not decoded.
    search::ReadAhead::Plan plan;
    plan.folder = folder;
    plan.categoryCount = int(categories.size());
    // The matcher's own options, so that the workers judge `mayMatch` by the same rules that
    // matchingLines() applies below.
    plan.options = matcher.options();
    plan.maxBytes = notes::MaxTextFileBytes;
    search::ReadAhead ahead(std::move(plan));
    search::ReadAhead::Note note;
    bool skipCategory = false;
    QString category;
    while (ahead.next(&note)) {
        // Set at the first note of a category and kept for the rest of it, which is why both
        // variables live outside the loop. The list entry "Work%4" gives the category "Work"; an
        // entry without "%" is taken whole.
        if (note.firstOfCategory) {
            category = categories[note.category].section(u'%', 0, 0); // without its tab width
            skipCategory = !note.tabsError.isEmpty();
            // The error is reported once, at the category's first note; its other notes are passed
            // over and the next category is searched as usual.
            if (skipCategory) {
                printError(note.tabsError);
                failed = true;
            }
        }
        // A note that is missing is no error: it gives no message and leaves the exit code alone.
        if (skipCategory || note.read == search::ReadAhead::Note::Read::Missing)
            continue;
        // All three conditions are needed. A note that could not be read must reach textOf() for
        // its error message, and a locked one must get there to be counted, even though its stored
        // bytes show no match.
        if (note.read == search::ReadAhead::Note::Read::Bytes && !note.mayMatch && !note.lockedForm)
            continue;
        const notes::NoteText text = ahead.textOf(note, texts, keepClosed);
        // Tested before the error, so that a locked note is counted and does not make the search
        // fail.
        if (text.closed) {
            ++locked;
            continue;
        }
        if (!text.error.isEmpty()) {
            printError(text.error);
            failed = true;
            continue;
        }
        const QList<search::LineMatch> lines = search::matchingLines(text.text.text, matcher);
        if (lines.isEmpty())
            continue;
        found = true;
        const QString prefix = category + u'\t' + note.tabs[note.tab] + u'\t';
        QString block;
        for (const search::LineMatch &line : lines)
            block += prefix + QString::number(line.line) + u'\t' + line.text + u'\n';
        out += block.toLocal8Bit();
        // Written out once more than 65536 bytes have gathered: a large result holds little memory
        // and appears while the search still runs, without a write for each note.
        if (out.size() > (1 << 16)) {
            if (!writeOut(out))
                return ExitError;
            out.clear();
        }
    }
    // The results are flushed before the count of locked notes goes to standard error, so the two
    // keep their order on a terminal.
    if (!writeOut(out) || !flushOut())
        return ExitError;
    // Locked notes do not change the exit code: a search that finds nothing else still ends with
    // 1.
    if (locked > 0)
        print(stderr, locked == 1 ? u"1 locked note was not searched\n"_s
                                  : QString::number(locked) + u" locked notes were not searched\n"_s);
    // Goes before `found`: with one unreadable note the code is 2 even when matches were printed,
    // as the result may be incomplete.
    if (failed)
        return ExitError;
    return found ? ExitOk : ExitNotFound;
}

int runExport(const Request &request, const QString &folder)
{
    store::ListFile categories;
    QString error;
    if (!store::loadCategoryList(folder, &categories, &error)) {
        printError(error);
        return ExitError;
    }
    // OUT is taken from the current folder, not from the notebook: "pages" given in /home/u
    // becomes "/home/u/pages/".
    const QString out = store::withTrailingSlash(QDir::current().absoluteFilePath(request.exportOut));
    // Makes missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(out)) {
        printError(u"cannot make the folder "_s + QDir::toNativeSeparators(out));
        return ExitError;
    }
    if (!htmlexport::writePages(folder, categories.entries, &error, out)) {
        printError(error);
        return ExitError;
    }
    return ExitOk;
}

// How long the command line waits for a window's next word: it says "busy" every second while it
// syncs, so a silence this long is a window that does not answer.
constexpr int WindowSilenceMs = 10000;
// How long it waits for the socket of a window that holds the lock but has not listened yet.
constexpr int WindowListenMs = 2000;

// The report of a sync the window holding the notebook ran at our request; nothing when it could
// not be reached, refused the request or fell silent (`why` says which).
std::optional<notesync::SyncReport> syncInWindow(const QString &folder, const notesync::SyncRequest &request,
                                                 QString *why)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(locks::serverPath(folder));
    // The name must leave room for a closing zero byte, hence ">=": with the 108 bytes Linux gives
    // sun_path, 107 is the longest name that fits. The zero itself comes from `address{}`, as
    // memcpy() below copies none.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        *why = u"its socket cannot be reached"_s;
        return std::nullopt;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    int fd = -1;
    // Each try takes a new socket and closes it on failure, with 20 ms between tries. The deadline
    // is checked after a try, so at least one is made.
    const QDeadlineTimer listening(WindowListenMs);
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            break;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (listening.hasExpired()) {
            *why = u"it does not listen"_s;
            return std::nullopt;
        }
        QThread::msleep(20);
    }
    const QByteArray line = notesync::requestLine(request);
    // MSG_NOSIGNAL makes a window that has already closed its end an error here; without it
    // SIGPIPE would end the program with no message. A request sent only in part counts as not
    // sent.
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size()) {
        ::close(fd);
        *why = u"the request could not be sent"_s;
        return std::nullopt;
    }
    // A stream keeps no message borders: one read may bring part of an answer or several words at
    // once. The bytes gather here until takeAnswer() can use them.
    QByteArray buffer;
    notesync::SyncReport report;
    int busy = 0;
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        // The wait starts anew on each pass, so the limit is on silence and not on the whole sync:
        // one of several minutes is fine while the window keeps saying "busy".
        const int ready = ::poll(&one, 1, WindowSilenceMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 is the time running out, less than 0 a failed poll. `busy` tells whether the window
        // had taken up the sync, which picks the wording.
        if (ready <= 0) {
            ::close(fd);
            *why = busy > 0 ? u"it stopped answering while it synced"_s : u"it did not answer"_s;
            return std::nullopt;
        }
        char chunk[1 << 16];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means that the window closed the connection. What it sent before has already been
        // through takeAnswer() on an earlier pass.
        if (got <= 0) {
            ::close(fd);
            *why = busy > 0 ? u"it ended before it answered"_s : u"it did not take the request"_s;
            return std::nullopt;
        }
        buffer.append(chunk, got);
        bool bad = false;
        if (notesync::takeAnswer(&buffer, &report, &busy, &bad)) {
            ::close(fd);
            return report;
        }
        // Neither an answer nor bad: more bytes are needed, and the loop waits again.
        if (bad) {
            ::close(fd);
            *why = u"its answer cannot be read"_s;
            return std::nullopt;
        }
    }
}

// Prints a report in the same way whether the sync ran in a window or here. The output comes
// first, also when the sync failed, so what it has to say is seen before the error. Output that
// cannot be written gives 2, whatever the report's own code.
int printReport(const notesync::SyncReport &report)
{
    if (!writeOut(report.out.toLocal8Bit()) || !flushOut())
        return ExitError;
    if (report.exitCode == ExitError) {
        printError(report.error);
        return ExitError;
    }
    return report.exitCode == ExitConflicts ? ExitConflicts : ExitOk;
}

int runSync(const Request &request, const QString &folder)
{
    const notesync::SyncRequest wanted{notesync::absoluteRemote(request.remote)};
    // A window on the notebook is its one writer: the notebook is synced there, not beside it.
    const QString lockPath = locks::lockFilePath(folder);
    QLockFile lock(lockPath);
    // 0 turns off staleness by age. With Qt's default, a lock file older than 30 seconds could be
    // taken from a window that is still open.
    lock.setStaleLockTime(0);
    // Does not wait: a window may hold the lock for hours, so the request goes to it at once.
    if (!lockPath.isEmpty() && !lock.tryLock(0)) {
        // Stays 0 when the lock file cannot be read; the message below then names process 0.
        qint64 pid = 0;
        lock.getLockInfo(&pid, nullptr, nullptr);
        QString why;
        if (const std::optional<notesync::SyncReport> report = syncInWindow(folder, wanted, &why))
            return printReport(*report);
        printError(u"the notebook %1 is open in a window (process %2), and %3: nothing was synced; sync it from "
                   "there, or close it first"_s.arg(QDir::toNativeSeparators(folder), QString::number(pid), why));
        return ExitError;
    }
    // `lock` is declared before the store and so is released after it, once the sync and its
    // report are done.
    history::HistoryStore store(folder);
    return printReport(notesync::syncAsRequested(folder, wanted, store));
}

} // namespace

// Only reads the arguments: it prints nothing and needs no application object, as the caller makes
// one only after seeing the mode. Wrong arguments become Mode::Error, which run() reports.
Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    Request request;
    if (!parser.parse(arguments)) {
        request.mode = Request::Mode::Error;
        request.error = parser.errorText();
        return request;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        request.mode = Request::Mode::Error;
        request.error = u"more than one FOLDER given"_s;
        return request;
    }
    // Empty when no FOLDER was given, which notebookFolder() takes as the stored one.
    request.folder = positional.value(0);
    request.ignoreCase = parser.isSet(options.ignoreCase);
    request.wholeWord = parser.isSet(options.wholeWord);
    request.regex = parser.isSet(options.regex);
    // The order decides: help and version win over the other modes, so "--help --search x" shows
    // the help. When no branch applies, the mode stays Window.
    if (parser.isSet(options.help))
        request.mode = Request::Mode::Help;
    else if (parser.isSet(options.version))
        request.mode = Request::Mode::Version;
    else if (int(parser.isSet(options.exportHtml)) + int(parser.isSet(options.search)) +
                 int(parser.isSet(options.sync)) >
             1) {
        request.mode = Request::Mode::Error;
        request.error = u"--export-html, --search and --sync cannot be given together"_s;
    } else if (parser.isSet(options.sync)) {
        request.mode = Request::Mode::Sync;
        // Empty without --remote, which stands for the remote kept from before.
        request.remote = parser.value(options.remote);
    } else if (parser.isSet(options.remote)) {
        // With --sync the branch above was taken, so here --remote stands without it.
        request.mode = Request::Mode::Error;
        request.error = u"--remote goes with --sync"_s;
    } else if (parser.isSet(options.exportHtml) && parser.isSet(options.search)) {
        request.mode = Request::Mode::Error;
        request.error = u"--export-html and --search cannot be given together"_s;
    } else if (parser.isSet(options.exportHtml)) {
        request.mode = Request::Mode::ExportHtml;
        request.exportOut = parser.value(options.exportHtml);
    } else if (parser.isSet(options.search)) {
        request.mode = Request::Mode::Search;
        request.text = parser.value(options.search);
    } else if (request.ignoreCase || request.wholeWord || request.regex) {
        // Without this, "quillmark -i" would open the window and silently drop the option.
        request.mode = Request::Mode::Error;
        request.error = u"--ignore-case, --whole-word and --regex go with --search"_s;
    }
    return request;
}

QString notebookFolder(const Request &request)
{
    // "../notes" given in /home/u/work becomes "/home/u/notes/". Whether it exists is left to
    // run(), so a mistyped name is reported and not replaced by another folder.
    if (!request.folder.isEmpty())
        return store::withTrailingSlash(QDir::cleanPath(QDir::current().absoluteFilePath(request.folder)));
    settings::Settings values;
    QString error;
    settings::readSettingsFile(settings::settingsFilePath(), &values, &error);
    const QString start = store::withTrailingSlash(QDir::currentPath());
    const QString wanted = settings::wantedWorkingFolder(values.WorkingDir, start);
    // Unlike a named folder, a stored one that is gone gives way to the current folder.
    return QFileInfo(wanted).isDir() ? wanted : start;
}

// Needs the application object set up first, as the version text takes its name and number from
// there.
int run(const Request &request)
{
    switch (request.mode) {
    case Request::Mode::Window:
        break;
    case Request::Mode::Error:
        printError(request.error);
        print(stderr, u"Try 'quillmark --help' for more information.\n"_s);
        return ExitError;
    case Request::Mode::Help: {
        QCommandLineParser parser;
        const Options options;
        options.addTo(parser);
        print(stdout, parser.helpText());
        return ExitOk;
    }
    case Request::Mode::Version:
        print(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return ExitOk;
    case Request::Mode::Sync: {
        const QString folder = notebookFolder(request);
        // A new machine's notebook: made here, to take the remote's.
        if (!request.remote.isEmpty() && !request.folder.isEmpty() && !QFileInfo::exists(folder))
            QDir().mkpath(folder);
        // Also catches a folder that could not be made above, and a plain file of that name.
        // Without --remote a missing folder is never made.
        if (!QFileInfo(folder).isDir()) {
            printError(u"no notebook folder "_s + QDir::toNativeSeparators(folder));
            return ExitError;
        }
        return runSync(request, folder);
    }
    case Request::Mode::ExportHtml:
    case Request::Mode::Search: {
        const QString folder = notebookFolder(request);
        // A missing notebook ends with 2, so a script does not take it for a search without a
        // match.
        if (!QFileInfo(folder).isDir()) {
            printError(u"no notebook folder "_s + QDir::toNativeSeparators(folder));
            return ExitError;
        }
        return request.mode == Request::Mode::Search ? runSearch(request, folder) : runExport(request, folder);
    }
    }
    // Reached by Mode::Window alone, which has no work here; callers sort it out with headless().
    return ExitError;
}

} // namespace cli
