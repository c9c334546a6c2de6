// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/syncrequest.h"

#include "history/historystore.h"
#include "store/filewrite.h"
#include "sync/credentials.h"
#include "sync/remote.h"
#include "sync/remoteurl.h"
#include "sync/syncrepository.h"
#include "sync/syncstep.h"
#include "sync/transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

// The remote a notebook syncs with, kept in its sync repository (which is this user's alone).
const QString RemoteFile = u"quillmark-remote"_s;

constexpr QByteArrayView RemoteField = "remote=";
constexpr QByteArrayView DoneWord = "done ";
// The head of a report: "done", three numbers and the line end.
constexpr qsizetype LongestReportHead = 64;

// How an ssh or https remote is reached: ssh keys from the agent or ~/.ssh/id_*, the server's key
// checked against ~/.ssh/known_hosts, an https token asked of the askpass program as git asks it;
// the authorities to trust from QUILLMARK_SYNC_CA_FILE when set (a server with a certificate of
// its own authority), else the system's.
TransportOptions networkOptions()
{
    TransportOptions options;
    options.caFile = qEnvironmentVariable("QUILLMARK_SYNC_CA_FILE");
    options.credentials = askpassSource();
    return options;
}

} // namespace

QString absoluteRemote(const QString &given)
{
    if (given.isEmpty() || QDir::isAbsolutePath(given))
        return given;
    // An ssh or https remote, or one that cannot be used (refused where it is synced), is passed
    // on as written; only a folder is taken from the caller's current folder.
    const RemoteUrl url = parseRemoteUrl(given);
    if (!url.isValid() || url.transport != RemoteKind::Local)
        return given;
    return QDir::cleanPath(url.path);
}

SyncReport syncAsRequested(const QString &folder, const SyncRequest &request, history::HistoryStore &store)
{
    SyncReport report;
    auto failed = [&report](const QString &error) {
        report.exitCode = 2;
        report.error = error;
        return report;
    };
    Repository repo(repositoryFolderFor(folder));
    QString error;
    if (!repo.open(&error))
        return failed(error);
    QString remote = request.remote;
    const QString kept = repo.folder() + RemoteFile;
    QByteArray bytes;
    bool exists = false;
    if (!store::readFileIfPresent(kept, &bytes, &exists, &error))
        return failed(error);
    const QString keptRemote = QString::fromUtf8(bytes).trimmed();
    if (remote.isEmpty()) {
        remote = keptRemote;
        if (remote.isEmpty())
            return failed(u"no remote for this notebook yet: give one with --remote URL"_s);
    }
    const RemoteUrl url = parseRemoteUrl(remote);
    if (!url.isValid())
        return failed(url.error);
    // What is kept is what the user gave, a folder made absolute: never a secret, which a URL with
    // one is refused for above.
    const bool isFolder = url.transport == RemoteKind::Local;
    const QString where = isFolder ? url.path : url.address;
    if (isFolder && !QFileInfo(where).isDir())
        return failed(u"no remote repository %1"_s.arg(QDir::toNativeSeparators(where)));
    if (!request.remote.isEmpty() && where != keptRemote) {
        // Another remote: what the last one held says nothing of this one, which is met afresh.
        if (!repo.removeReference(RemoteRef, &error) ||
            !store::writeFileAtomically(kept, QFile::encodeName(where) + '\n', &error))
            return failed(error);
    }
    const std::unique_ptr<Transport> transport =
        isFolder ? localTransport(where) : networkTransport(where, networkOptions());
    const SyncResult result = syncNotebook(folder, store, repo, *transport, {QSysInfo::machineHostName(), 3});
    auto section = [&](const QString &title, const QStringList &lines) {
        for (const QString &line : lines)
            report.out += title + u": "_s + line + u'\n';
    };
    section(u"in"_s, result.incoming.incoming);
    section(u"out"_s, result.outgoing);
    section(u"conflict"_s, result.incoming.conflicts);
    section(u"kept"_s, result.incoming.kept);
    section(u"deleted"_s, result.incoming.deletions);
    if (result.outcome == SyncResult::Outcome::Failed) {
        report.exitCode = 2;
        report.error = result.error;
        return report;
    }
    report.exitCode = result.outcome == SyncResult::Outcome::ConflictsKept ? 1 : 0;
    return report;
}

QByteArray requestLine(const SyncRequest &request)
{
    QByteArray line = RequestWord.toByteArray();
    if (!request.remote.isEmpty())
        line += ' ' + RemoteField.toByteArray() + request.remote.toUtf8().toPercentEncoding();
    return line + '\n';
}

std::optional<SyncRequest> parseRequestLine(QByteArrayView line)
{
    if (line.size() > LongestRequestLine || !line.startsWith(RequestWord))
        return std::nullopt;
    line = line.sliced(RequestWord.size());
    SyncRequest request;
    if (line.isEmpty())
        return request;
    if (!line.startsWith(' ') || !line.sliced(1).startsWith(RemoteField))
        return std::nullopt;
    const QByteArrayView value = line.sliced(1 + RemoteField.size());
    // Percent-encoded: printable ASCII without blanks, and a whole path of UTF-8 once decoded.
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; }))
        return std::nullopt;
    const QByteArray decoded = QByteArray::fromPercentEncoding(value.toByteArray());
    const QString remote = QString::fromUtf8(decoded);
    if (decoded.contains('\0') || remote.toUtf8() != decoded ||
        (!QDir::isAbsolutePath(remote) && !remote.contains(u':')))
        return std::nullopt;
    request.remote = remote;
    return request;
}

QByteArray reportAnswer(const SyncReport &report)
{
    const QByteArray out = report.out.toUtf8();
    const QByteArray error = report.error.toUtf8();
    return DoneWord.toByteArray() + QByteArray::number(report.exitCode) + ' ' + QByteArray::number(out.size()) + ' ' +
           QByteArray::number(error.size()) + '\n' + out + error;
}

bool takeAnswer(QByteArray *buffer, SyncReport *report, int *busy, bool *bad)
{
    *bad = false;
    while (buffer->startsWith(BusyLine)) {
        buffer->remove(0, BusyLine.size());
        ++*busy;
    }
    if (buffer->isEmpty() || BusyLine.startsWith(*buffer))
        return false; // a busy line still on its way
    const qsizetype end = buffer->indexOf('\n');
    if (!buffer->startsWith(DoneWord) && !DoneWord.startsWith(*buffer)) {
        *bad = true;
        return false;
    }
    if (end < 0) {
        *bad = buffer->size() > LongestReportHead;
        return false;
    }
    const QList<QByteArray> fields = buffer->first(end).sliced(DoneWord.size()).split(' ');
    bool ok[3] = {false, false, false};
    const int exitCode = fields.size() == 3 ? fields[0].toInt(&ok[0]) : -1;
    const qint64 outBytes = fields.size() == 3 ? fields[1].toLongLong(&ok[1]) : -1;
    const qint64 errorBytes = fields.size() == 3 ? fields[2].toLongLong(&ok[2]) : -1;
    if (!ok[0] || !ok[1] || !ok[2] || exitCode < 0 || exitCode > 2 || outBytes < 0 || errorBytes < 0) {
        *bad = true;
        return false;
    }
    if (buffer->size() - end - 1 < outBytes + errorBytes)
        return false;
    report->exitCode = exitCode;
    report->out = QString::fromUtf8(buffer->sliced(end + 1, outBytes));
    report->error = QString::fromUtf8(buffer->sliced(end + 1 + outBytes, errorBytes));
    buffer->remove(0, end + 1 + outBytes + errorBytes);
    return true;
}

} // namespace notesync
