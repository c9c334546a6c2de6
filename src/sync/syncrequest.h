// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace history {
class HistoryStore;
}

// One sync as a user asks for it: from the command line, or handed through the notebook's socket
// to the window that holds the notebook, which then syncs it itself so that there is never a
// second writer. Both run it here, and both say the same: the report the command line prints.
namespace notesync {

struct SyncRequest
{
    // The remote to sync with, kept for the next syncs; empty for the kept one. A path is
    // absolute (absoluteRemote), as the window that runs it has another current folder.
    QString remote;
    bool operator==(const SyncRequest &) const = default;
};

struct SyncReport
{
    int exitCode = 2; // 0 in step, 1 with conflicts kept, 2 on an error
    QString out;      // what came in, went out, the conflicts and the deletions, a line each
    QString error;    // why it failed (exit code 2); empty otherwise
};

// A remote written as a path relative to the current folder, made absolute; anything else as it is.
QString absoluteRemote(const QString &given);

// Syncs the notebook in `folder` with the request's remote (or the kept one), its history store
// `store`. Blocks until the step is over; touches no window.
SyncReport syncAsRequested(const QString &folder, const SyncRequest &request, history::HistoryStore &store);

// The request as one line on the notebook's socket: "sync", and the remote percent-encoded as a
// field, so that the line holds printable ASCII alone.
QByteArray requestLine(const SyncRequest &request);
// The request a line (without its line end) carries; nothing for any other line.
std::optional<SyncRequest> parseRequestLine(QByteArrayView line);
inline constexpr QByteArrayView RequestWord = "sync";
// The longest request line: a remote of the longest path, percent-encoded.
inline constexpr qsizetype LongestRequestLine = 3 * 4096 + 64;

// The window's answers on the same connection: "busy" lines while it works (the first one says
// it took the request), then the report, and the connection closes.
inline constexpr QByteArrayView BusyLine = "busy\n";
// "done <exit code> <bytes of out> <bytes of error>\n", then the two texts in UTF-8.
QByteArray reportAnswer(const SyncReport &report);
// Reads answers from `buffer` as they arrive: true once a whole report is there (in `report`);
// `busy` counts the busy lines taken out. False with `bad` set for bytes that are no answer.
bool takeAnswer(QByteArray *buffer, SyncReport *report, int *busy, bool *bad);

} // namespace notesync
