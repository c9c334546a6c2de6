// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace bench {

// The durations of one work's repeated runs, in nanoseconds.
struct Samples
{
    QList<qint64> ns;
    void add(qint64 value) { ns << value; }
    qint64 median() const; // the mean of the two middle runs for an even count; 0 for none
};

template<typename F> qint64 timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    std::forward<F>(work)();
    return timer.nsecsElapsed();
}

// One line of the result table: a work and the floor it is compared with, measured in the same run.
struct Row
{
    QString work;
    Samples measured;
    QString floor;
    Samples floorMeasured;
    double target = 0; // the ratio the work should stay within
    double ratio() const;
    bool met() const { return ratio() <= target; }
};

// A check of what a work did, so that a run that measured something else fails instead of
// printing a figure. Failures are printed at once and counted.
bool check(bool condition, const QString &what);
int failureCount();

// "12.3 ms", "1.25 s", "850 µs".
QString formatDuration(qint64 ns);
// "10,000".
QString formatCount(qlonglong n);
// "20 MB", "512 KB", "300 B" in powers of 1024.
QString formatBytes(qlonglong bytes);

// The table of all rows, in Markdown so that it can go into the documentation as printed. A quick
// run's sizes say nothing about the targets, so it leaves the last column empty.
QString resultTable(const QList<Row> &rows, bool judge);

// VmHWM and VmRSS of this process, in KiB; 0 when /proc cannot tell.
qlonglong peakResidentKiB();
qlonglong residentKiB();

// Progress on standard error: the run takes minutes.
void progress(const QString &text);

} // namespace bench
