// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/notelimits.h"

#include <QtGlobal>

namespace notes {

ShowLimits ShowLimits::fromEnvironment()
{
    ShowLimits limits;
    bool backgroundSet = false;
    // The flag tells an unset or non-numeric variable from a real 0, which is accepted.
    if (const int background = qEnvironmentVariableIntValue("QUILLMARK_BACKGROUND_BYTES", &backgroundSet);
        backgroundSet && background >= 0)
        limits.backgroundBytes = background;
    bool sliceSet = false;
    if (const int slice = qEnvironmentVariableIntValue("QUILLMARK_LOAD_SLICE", &sliceSet); sliceSet && slice >= 2)
        limits.loadSliceCharacters = slice;
    // An unset variable splits into one empty part, so the count alone keeps the defaults.
    if (const QList<QByteArray> copy = qgetenv("QUILLMARK_SAVE_COPY").split(','); copy.size() == 2) {
        bool wholeOk = false;
        bool sliceOk = false;
        const qsizetype whole = copy[0].toLongLong(&wholeOk);
        const qsizetype slice = copy[1].toLongLong(&sliceOk);
        // Both figures are taken or neither. A whole of 0 is allowed, but a slice of 0 would copy
        // nothing per turn.
        if (wholeOk && sliceOk && whole >= 0 && slice > 0) {
            limits.saveWholeCharacters = whole;
            limits.saveSliceCharacters = slice;
        }
    }
    const QList<QByteArray> figures = qgetenv("QUILLMARK_SHOW_LIMITS").split(',');
    // What the variables above have set is kept on this return and the next.
    if (figures.size() != 3)
        return limits;
    bool ok[3] = {};
    const qint64 bytes = figures[0].toLongLong(&ok[0]);
    const qint64 characters = figures[1].toLongLong(&ok[1]);
    const qint64 cells = figures[2].toLongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || bytes <= 0 || characters <= 0 || cells <= 0)
        return limits;
    limits.noteBytes = bytes;
    limits.lineCharacters = qsizetype(characters);
    limits.tableCells = cells;
    return limits;
}

qsizetype longestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    // The `<=` gives the text after the last break a turn too, even when empty. For "ab\ncdef\n"
    // the lengths are 2, 4 and 0, so the result is 4; an empty text gives 0.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = qMax(longest, end - start);
        start = end + 1;
    }
    return longest;
}

QString megabytes(qint64 bytes)
{
    const double mb = double(bytes) / double(1 << 20);
    // Whole figures are cut, not rounded: 10.9 MB shows as "10". Below 10 MB, 1572864 bytes show
    // as "1.5" and exactly 2 MB as "2", without a decimal.
    if (bytes >= (qint64(10) << 20) || bytes % (1 << 20) == 0)
        return QString::number(bytes >> 20);
    return QString::number(mb, 'f', 1);
}

} // namespace notes
