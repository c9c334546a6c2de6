// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A notebook where the order of a search matters: "needle" in notes before and after the starting
// ones, twice in the note searched first, near the top of a large note (slow to read) that comes
// before small matching notes, in a linked note's target, in a category without a tab list, and
// a locked note in between. The large note is read long after the small ones behind it would be,
// so a search that took whichever match was read first would pick the wrong note.
namespace searchorder {

inline const QString Word = QStringLiteral("needle");
constexpr int LargeTab = 3;
constexpr int NeedleInLarge = 8; // on the second line, after "big\n" and "the "
constexpr qsizetype LargeBytes = qsizetype(6) << 20;

inline QByteArray largeNote()
{
    QByteArray bytes = "big\r\nthe needle is near the top\r\n";
    const QByteArray filler = "filler line of the large note, without the word\r\n";
    while (bytes.size() < LargeBytes)
        bytes += filler;
    return bytes;
}

// Work: 20 tabs "t0" ... "t19"; Home: "h0" and "h1" (a link); Misc: no tab list; Last: one tab.
inline QList<std::pair<QString, QByteArray>> files()
{
    QByteArray work;
    for (int t = 0; t < 20; ++t)
        work += "t" + QByteArray::number(t) + "\r\n";
    QList<std::pair<QString, QByteArray>> list = {
        {QStringLiteral("categori"), "Work\r\nHome\r\nMisc\r\nLast\r\n"},
        {QStringLiteral("tab0.tbs"), work},
        {QStringLiteral("0-0.txt"), "needle before the start\r\n"},
        {QStringLiteral("0-1.txt"), "start: needle, then needle again\r\n"},
        {QStringLiteral("0-2.txt"), "nothing here\r\n"},
        {QStringLiteral("0-3.txt"), largeNote()},
        {QStringLiteral("0-5.txt"), "#locked\r\x01\x02\x03 enciphered"},
        {QStringLiteral("0-12.txt"), "small needle\r\n"},
        {QStringLiteral("0-17.txt"), "one more\r\nlast needle of Work\r\n"},
        {QStringLiteral("tab1.tbs"), "h0\r\nh1\r\n"},
        {QStringLiteral("1-0.txt"), "needle at home\r\n"},
        {QStringLiteral("1-1.txt"), "#FILELINK=linked.txt\r\n"},
        {QStringLiteral("linked.txt"), "the linked needle\r\n"},
        {QStringLiteral("2-1.txt"), "misc needle\r\n"},
        {QStringLiteral("tab3.tbs"), "l0\r\n"},
        {QStringLiteral("3-0.txt"), "no match at the end\r\n"},
    };
    for (int t = 6; t < 20; ++t)
        if (t != 12 && t != 17)
            list.append({QStringLiteral("0-%1.txt").arg(t), "plain words " + QByteArray::number(t) + "\r\n"});
    return list;
}

// What `quillmark --search needle` prints for it, in the order of the notebook.
inline QByteArray commandLineLines()
{
    return "Work\tt0\t1\tneedle before the start\n"
           "Work\tt1\t1\tstart: needle, then needle again\n"
           "Work\tt3\t2\tthe needle is near the top\n"
           "Work\tt12\t1\tsmall needle\n"
           "Work\tt17\t2\tlast needle of Work\n"
           "Home\th0\t1\tneedle at home\n"
           "Home\th1\t1\tthe linked needle\n"
           "Misc\tnote2\t1\tmisc needle\n";
}

} // namespace searchorder
