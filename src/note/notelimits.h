// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lang {
class LanguageTexts;
}

// The largest notes the window shows. Beyond them the editor or the grid would take a long time
// or more memory than a desktop can spare, so the note is refused with a message, shown without
// its text, and never written. The figures were measured on a 2.25 GHz virtual machine with Qt
// 6.4 (see docs/benchmarks.md, "Limits of the notes shown").
namespace notes {

struct ShowLimits
{
    // A note of 20 MB takes 1.3 s and 140 MB to show; time and memory grow in step with the size
    // (a bare QPlainTextEdit takes 3.4 s and 480 MB for 64 MB, so a 200 MB note would take about
    // 14 s and 1.5 GB). 64 MB keeps notes of a few tens of MB (logs, exports) and a show of a few
    // seconds: 4.3 s and 405 MB for 64 MB.
    qint64 noteBytes = qint64(64) << 20;
    // QPlainTextEdit lays out a whole line at once, at about 0.5 µs and 40 bytes a character: a
    // line of a million characters shows in about half a second and 40 MB, one of 50 MB would
    // take half a minute and 2 GB, with the window frozen.
    qsizetype lineCharacters = 1'000'000;
    // The grid holds one text per cell, also for the empty ones (24 bytes each), and the view and
    // the column fitting walk them: 100,000 rows of 5 cells show in 2 s. A million cells keep the
    // grid within about 4 s; a text of a few megabytes could otherwise ask for billions.
    qint64 tableCells = 1'000'000;

    // A note larger than this is read, decoded and laid out away from the window, which shows
    // its first screen at once and stays responsive. Below it the note is shown in one go, as
    // that is quicker: 512 KB take about 35 ms with the marks, a 20 MB note 1.3 s.
    qint64 backgroundBytes = qint64(512) << 10;

    // The Save command of such a note copies its text before the write goes on away from the
    // window. Up to saveWholeCharacters it is copied at once, at the speed of memory (about
    // 1.5 ns a character, so 40 ms for 24M characters); a longer text (a 64 MB note held the
    // window about 100 ms) is copied saveSliceCharacters per turn of the event loop, by a slower
    // way (about 9 ns a character), so that no turn takes more than a few tens of ms.
    qsizetype saveWholeCharacters = qsizetype(24) << 20;
    qsizetype saveSliceCharacters = qsizetype(2) << 20;

    // Such a note's document is filled this many characters at a time, each slice's marks put on
    // right after it: the window hears of the progress and a cancelled load stops within a slice.
    // The size makes no difference to the time of the whole (4M characters fill it as fast as 1M).
    qsizetype loadSliceCharacters = qsizetype(1) << 20;

    // The defaults, or the three figures of QUILLMARK_SHOW_LIMITS ("bytes,characters,cells"),
    // which only the tests set, so that they need no files of many megabytes.
    // QUILLMARK_BACKGROUND_BYTES sets backgroundBytes, QUILLMARK_SAVE_COPY ("whole,slice") the
    // two figures of the copy and QUILLMARK_LOAD_SLICE loadSliceCharacters, for the tests and the
    // benchmarks.
    static ShowLimits fromEnvironment();
};

// The length of the longest line of a text whose lines end at "\n".
qsizetype longestLine(QStringView text);
// A size in MB as the messages show it: whole MB from 10 MB up, one decimal below.
QString megabytes(qint64 bytes);

} // namespace notes
