// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The command line, read before any window exists. `quillmark [FOLDER]` opens the window on that
// notebook; --version, --help, --export-html, --search and --sync do their work without a window
// (and without a display) and end the program.
namespace cli {

struct Request
{
    enum class Mode { Window, Version, Help, ExportHtml, Search, Sync, Error };
    Mode mode = Mode::Window;
    QString folder;    // the notebook named on the command line; empty for the stored one
    QString exportOut; // --export-html: the folder the pages go to
    QString text;      // --search: what to look for
    QString remote;    // --sync: the remote to sync with (kept for the next syncs), empty for the kept one
    bool ignoreCase = false;
    bool wholeWord = false;
    bool regex = false;
    QString error; // Mode::Error: what is wrong with the arguments

    bool headless() const { return mode != Mode::Window; }
};

// The arguments as the program got them, the program's name first.
Request parse(const QStringList &arguments);

// Exit codes of the modes without a window.
inline constexpr int ExitOk = 0;
inline constexpr int ExitNotFound = 1;  // --search found nothing
inline constexpr int ExitConflicts = 1; // --sync: in step, with conflicts kept in tabs of their own
// Bad arguments, a notebook that is not there, a note not read, results that could not be
// written, pages not exported.
inline constexpr int ExitError = 2;

// Runs a request without a window on the running core application; its exit code.
int run(const Request &request);

// The notebook folder a request works on: the folder named, made absolute, or the stored working
// folder as the window would open it. Ends in "/".
QString notebookFolder(const Request &request);

} // namespace cli
