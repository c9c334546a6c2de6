// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "harness.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench {

namespace {
// Turns timings into medians, ratios and a Markdown table, counts failed checks and reads this
// process's memory use from /proc. Works add nanosecond samples to a Row; resultTable() takes them
// through median() and ratio() and has them formatted. The failure count is one plain variable for
// the whole process, raised by check() without a lock, so checks belong on one thread.
int failures = 0;

// The colon is part of the match, so a field whose name merely begins with `name` is passed over.
// The value is the first word after it; a missing field gives 0.
qlonglong statusValueKiB(const QByteArray &name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith(QByteArray(name + ':')))
            continue;
        // "VmHWM:\t  123456 kB"
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        return parts.isEmpty() ? 0 : parts.first().toLongLong();
    }
    return 0;
}
} // namespace

qint64 Samples::median() const
{
    if (ns.isEmpty())
        return 0;
    // A copy is sorted, so the samples keep the order of the runs.
    QList<qint64> sorted = ns;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    // The samples 4, 1, 3, 2 sort to 1, 2, 3, 4 and give (2 + 3) / 2 = 2, as the half nanosecond
    // is dropped.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Row::ratio() const
{
    const qint64 base = floorMeasured.median();
    // Without a floor the ratio is 0, which met() would count as within the target; the table
    // therefore looks for samples first.
    return base > 0 ? double(measured.median()) / double(base) : 0.0;
}

bool check(bool condition, const QString &what)
{
    if (!condition) {
        ++failures;
        std::fprintf(stderr, "CHECK FAILED: %s\n", what.toUtf8().constData());
    }
    return condition;
}

int failureCount()
{
    return failures;
}

QString formatDuration(qint64 ns)
{
    const double us = double(ns) / 1e3;
    if (us < 1000)
        return QString::number(us, 'f', us < 10 ? 1 : 0) + u" µs"_s;
    const double ms = us / 1e3;
    if (ms < 1000)
        return QString::number(ms, 'f', ms < 10 ? 2 : 1) + u" ms"_s;
    return QString::number(ms / 1e3, 'f', 2) + u" s"_s;
}

QString formatCount(qlonglong n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    // Commas go in from the right, so the positions still to come stay valid: 1234567 becomes
    // 1234,567 at 4 and 1,234,567 at 1. Stopping above 0 keeps 123456 from getting a leading
    // comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return n < 0 ? u'-' + digits : digits;
}

QString formatBytes(qlonglong bytes)
{
    // Only whole multiples go without a decimal: 20971520 gives "20 MB", while 5000000 falls
    // through to "4.8 MB".
    if (bytes >= (1ll << 20) && bytes % (1ll << 20) == 0)
        return QString::number(bytes >> 20) + u" MB"_s;
    if (bytes >= (1ll << 20))
        return QString::number(double(bytes) / double(1 << 20), 'f', 1) + u" MB"_s;
    if (bytes >= 1024)
        return QString::number(bytes / 1024) + u" KB"_s;
    return QString::number(bytes) + u" B"_s;
}

QString resultTable(const QList<Row> &rows, bool judge)
{
    QString out = u"| Work | Median | Runs | Floor | Median | Ratio | Target | Met |\n"
                  "|---|---:|---:|---|---:|---:|---:|:---:|\n"_s;
    for (const Row &row : rows) {
        // A work that stopped before it ran (its check says why) has no figures to show.
        const bool ran = !row.measured.ns.isEmpty() && !row.floorMeasured.ns.isEmpty();
        const QString met = !judge || !ran ? u"–"_s : row.met() ? u"yes"_s : u"**no**"_s;
        // One arg() call takes all eight texts, so a percent sign and digit inside a work's name
        // is not replaced in turn.
        out += u"| %1 | %2 | %3 | %4 | %5 | %6 | ≤ %7× | %8 |\n"_s.arg(
            row.work, ran ? formatDuration(row.measured.median()) : u"–"_s, QString::number(row.measured.ns.size()),
            row.floor, ran ? formatDuration(row.floorMeasured.median()) : u"–"_s,
            ran ? QString::number(row.ratio(), 'f', 2) + u'×' : u"–"_s, QString::number(row.target, 'g', 3), met);
    }
    return out;
}

qlonglong peakResidentKiB()
{
    return statusValueKiB("VmHWM");
}

qlonglong residentKiB()
{
    return statusValueKiB("VmRSS");
}

void progress(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace bench
