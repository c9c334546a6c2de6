// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Synthetic notebooks for the benchmarks, written in the notebook's own file format: "categori",
// one tab list per category and one note file per tab. The content is made from a seed only, so
// the same options give the same bytes on every machine and in every run.
namespace bench {

// Words, web and mail addresses, SubTab separators and table rows from a seeded generator.
class TextSource
{
public:
    explicit TextSource(std::uint64_t seed);

    std::uint64_t next();
    int below(int n); // 0 .. n-1

    // A line of words about `length` characters long, now and then with a web or a mail address.
    QByteArray line(int length);

    // A note of `bytes` bytes as stored (CR LF breaks): lines of words with a SubTab separator
    // and its title line every `linesPerSubTab` lines (0: no SubTabs).
    QByteArray note(qsizetype bytes, int linesPerSubTab);
    // A note of exactly `subTabs` SubTabs, each a separator, a title line and `bodyLines` lines.
    QByteArray subTabNote(int subTabs, int bodyLines);
    // A table note: a header row and `rows` data rows of `columns` cells.
    QByteArray tableNote(int rows, int columns);

private:
    void appendWord(QByteArray &out);

    std::uint64_t m_state;
};

inline const QByteArray SubTabSeparator = QByteArrayLiteral("_____________");
// A word the generator never writes, for searches that must read every note to the end.
inline const QString AbsentWord = QStringLiteral("zyzzogeton");

struct NotebookShape
{
    int categories = 10;
    int tabs = 10;
    qsizetype noteBytes = 2048;
    int linesPerSubTab = 24;
    std::uint64_t seed = 1;
    // A position file with a cursor value for every note and the last tab of every category, as a
    // notebook in use has.
    bool positions = false;
};

// Writes a notebook of shape.categories × shape.tabs notes into `folder` (created when missing).
// Category c is "Category c+1", its tabs "Note 1" ...; every note has its own content.
bool writeNotebook(const QString &folder, const NotebookShape &shape, QString *error);

// Adds a tab named `tabName` at the end of category `category`'s tab list with `bytes` as its
// note file. The tab's number, or -1 with a message.
int appendNote(const QString &folder, int category, const QString &tabName, const QByteArray &bytes, QString *error);

// A size with an optional K, M or G suffix (powers of 1024): "20M" is 20,971,520. -1 when unreadable.
qsizetype parseSize(const QString &text);

} // namespace bench
