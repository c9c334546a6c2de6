// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notebookgen.h"

#include "store/notebookfiles.h"
#include "store/positionfile.h"

#include <QDir>
#include <QFile>

#include <array>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// Generates the text and the files of the benchmark notebooks. TextSource turns a seed into lines,
// notes, SubTab notes and table notes by drawing from one running state, so the order of the draws
// is part of the result. writeNotebook puts down the category list, then a tab list and the notes
// for each category, and last an optional position file; appendNote adds one tab to such a
// notebook. Words are picked by index, so moving or replacing an entry of this table changes the
// generated text.
constexpr std::array<const char *, 96> Words = {
    "the",      "of",       "and",    "meeting", "notes",   "project", "invoice",  "garden", "weekly",   "review",
    "kitchen",  "travel",   "summer", "winter",  "list",    "budget",  "call",     "back",   "tomorrow", "after",
    "before",   "paper",    "draft",  "letter",  "office",  "library", "recipe",   "flour",  "butter",   "sugar",
    "train",    "station",  "ticket", "hotel",   "room",    "keys",    "window",   "door",   "repair",   "plumber",
    "birthday", "present",  "friend", "family",  "school",  "lesson",  "homework", "piano",  "guitar",   "song",
    "river",    "mountain", "walk",   "bicycle", "tyre",    "pump",    "market",   "apples", "pears",    "bread",
    "cheese",   "coffee",   "tea",    "milk",    "morning", "evening", "night",    "Monday", "Tuesday",  "Friday",
    "report",   "figures",  "table",  "chapter", "page",    "quote",   "idea",     "plan",   "order",    "delivery",
    "parcel",   "address",  "phone",  "number",  "account", "bank",    "transfer", "rent",   "lease",    "contract",
    "signed",   "copy",     "print",  "scan",    "archive", "folder",
};

// The addition, the xor with the shifted value and the multiplication by an odd number can each be
// undone modulo 2^64, so two different inputs never give the same output. Unsigned overflow wraps
// by definition, which keeps the sequence equal on all machines.
std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void setError(QString *error, const QString &message)
{
    // The callers hand on their own error pointer, which may be null when nobody wants the
    // message.
    if (error)
        *error = message;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        setError(error, u"Cannot write \"%1\": %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

TextSource::TextSource(std::uint64_t seed)
    : m_state(splitmix(seed))
{}

std::uint64_t TextSource::next()
{
    m_state = splitmix(m_state);
    return m_state;
}

int TextSource::below(int n)
{
    // The remainder is taken unsigned, so it is never negative. For n of 0 or less the answer is 0
    // and no number is drawn, which leaves the sequence where it was.
    return n <= 0 ? 0 : int(next() % std::uint64_t(n));
}

void TextSource::appendWord(QByteArray &out)
{
    out += Words[size_t(below(int(Words.size())))];
}

QByteArray TextSource::line(int length)
{
    QByteArray out;
    out.reserve(length + 48);
    // Drawn before the words, so every line uses up this number whether or not it ends with an
    // address. Kinds 0 and 1 are one line in twelve each.
    const int kind = below(12);
    // Whole words only, so `length` is a lower bound: for 12, "meeting" (7) is too short and
    // "meeting garden" (14) ends the loop.
    while (out.size() < length) {
        if (!out.isEmpty())
            out += ' ';
        appendWord(out);
    }
    // Now and then an address, where the link marks of the editor find it.
    if (kind == 0) {
        out += " http://www.example.org/";
        appendWord(out);
        out += '/' + QByteArray::number(below(10000));
    } else if (kind == 1) {
        out += ' ';
        appendWord(out);
        out += '.';
        appendWord(out);
        out += "@example.com";
    }
    return out;
}

QByteArray TextSource::note(qsizetype bytes, int linesPerSubTab)
{
    QByteArray out;
    out.reserve(bytes + 256);
    for (int i = 0; out.size() < bytes; ++i) {
        // The title line counts as a line of its own: with 24, separators come at i = 24, 48 and
        // so on, with 23 lines of words between a title and the next separator. The test for i > 0
        // keeps a separator off the top of the note.
        if (linesPerSubTab > 0 && i > 0 && i % linesPerSubTab == 0) {
            out += SubTabSeparator + "\r\n";
            out += line(12 + below(20)) + "\r\n";
        } else {
            out += line(30 + below(60)) + "\r\n";
        }
    }
    // Cut to the exact size; the note still ends with a line break.
    if (out.size() > bytes && bytes >= 2) {
        // With bytes = 2048 and 2090 bytes generated, the text is cut to 2046 and the line break
        // brings it back to 2048.
        out.truncate(bytes - 2);
        out += "\r\n";
    }
    // Matters for a size of 1, which has no room for a line break; larger sizes are exact by now.
    return out.left(bytes);
}

QByteArray TextSource::subTabNote(int subTabs, int bodyLines)
{
    QByteArray out = line(40) + "\r\n";
    for (int s = 0; s < subTabs; ++s) {
        out += SubTabSeparator + "\r\n";
        QByteArray title;
        appendWord(title);
        // The words are plain ASCII, so one byte is one letter. With the number in the middle,
        // titles stay different even when the same words are drawn twice.
        title[0] = char(QChar::toUpper(uint(title[0])));
        title += ' ' + QByteArray::number(s + 1) + ' ';
        appendWord(title);
        out += title + "\r\n";
        for (int l = 0; l < bodyLines; ++l)
            out += line(30 + below(50)) + "\r\n";
    }
    return out;
}

QByteArray TextSource::tableNote(int rows, int columns)
{
    QByteArray out;
    out.reserve(qsizetype(rows) * columns * 16);
    static const char *const Headers[] = {"Name", "Phone", "Mail", "Remarks"};
    // The four headers repeat with a number from the fifth column on: column index 4 is "Name 5".
    // Each cell is a line of its own, so 2 rows of 4 columns make 4 + 2 × (1 + 4) = 14 lines.
    for (int c = 0; c < columns; ++c)
        out += QByteArray(Headers[c % 4]) + (c >= 4 ? ' ' + QByteArray::number(c + 1) : QByteArray()) + "\r\n";
    for (int r = 0; r < rows; ++r) {
        // The row separator is shorter than SubTabSeparator.
        out += "__________\r\n";
        for (int c = 0; c < columns; ++c) {
            QByteArray cell;
            switch (c % 4) {
            case 0:
                appendWord(cell);
                cell += ' ' + QByteArray::number(r + 1);
                break;
            case 1:
                // From 1000000 to 9999998, so always seven digits.
                cell = "+44 " + QByteArray::number(1000000 + below(8999999));
                break;
            case 2:
                appendWord(cell);
                cell += "@example.com";
                break;
            default:
                cell = line(10 + below(20));
                break;
            }
            out += cell + "\r\n";
        }
    }
    return out;
}

bool writeNotebook(const QString &folder, const NotebookShape &shape, QString *error)
{
    // Checked before anything is created. A size of 0 is allowed and gives empty notes.
    if (shape.categories < 1 || shape.tabs < 1 || shape.noteBytes < 0) {
        setError(error, u"A notebook needs at least one category and one tab."_s);
        return false;
    }
    const QString dir = store::withTrailingSlash(folder);
    if (!QDir().mkpath(dir)) {
        setError(error, u"Cannot create the folder \"%1\"."_s.arg(dir));
        return false;
    }
    store::ListFile categories;
    for (int c = 0; c < shape.categories; ++c)
        categories.entries << u"Category %1"_s.arg(c + 1);
    if (!store::writeListFile(dir + store::CategoryListFile, categories, error))
        return false;

    // All categories share this one list of names; only the notes differ.
    store::ListFile tabs;
    for (int t = 0; t < shape.tabs; ++t)
        tabs.entries << u"Note %1"_s.arg(t + 1);
    for (int c = 0; c < shape.categories; ++c) {
        if (!store::writeListFile(dir + store::TabListFileName(c), tabs, error))
            return false;
        for (int t = 0; t < shape.tabs; ++t) {
            // Each note from its own seed, so a note's text does not depend on the notebook's shape.
            TextSource source(shape.seed ^ (std::uint64_t(c) << 32) ^ std::uint64_t(t));
            if (!writeBytes(dir + store::NoteFileName(c, t), source.note(shape.noteBytes, shape.linesPerSubTab), error))
                return false;
        }
    }

    if (shape.positions) {
        TextSource source(shape.seed);
        store::PositionFile positions(dir, true);
        // Cursors are drawn below the note size and below 400: notes of 2048 bytes get 0 to 399,
        // notes of 256 bytes 0 to 255, and empty notes always 0.
        const int limit = int(qBound(qsizetype(1), shape.noteBytes, qsizetype(400)));
        for (int c = 0; c < shape.categories; ++c) {
            positions.setLastTab(c, 0);
            for (int t = 0; t < shape.tabs; ++t)
                positions.setCursor(c, t, source.below(limit));
        }
        positions.setLastCategory(0);
        if (!positions.save(error))
            return false;
    }
    return true;
}

int appendNote(const QString &folder, int category, const QString &tabName, const QByteArray &bytes, QString *error)
{
    const QString dir = store::withTrailingSlash(folder);
    const QString listPath = dir + store::TabListFileName(category);
    store::ListFile list;
    if (!store::readListFile(listPath, &list, error))
        return -1;
    if (!list.fromFile) {
        setError(error, u"Category %1 has no tab list in \"%2\"."_s.arg(category).arg(dir));
        return -1;
    }
    // Tabs count from 0, so the old length is the new tab's number: the first note added to a
    // notebook with one tab is 1.
    const int tab = int(list.entries.size());
    list.entries << tabName;
    // The note goes first: if it cannot be written, the list on the disk still names only the old
    // tabs.
    if (!writeBytes(dir + store::NoteFileName(category, tab), bytes, error) ||
        !store::writeListFile(listPath, list, error))
        return -1;
    return tab;
}

qsizetype parseSize(const QString &text)
{
    QString digits = text.trimmed();
    qsizetype unit = 1;
    if (!digits.isEmpty()) {
        // " 20m " is trimmed, m gives the unit 1048576 and is cut off, and 20 is left to be read.
        switch (digits.back().toUpper().unicode()) {
        case u'K':
            unit = qsizetype(1) << 10;
            break;
        case u'M':
            unit = qsizetype(1) << 20;
            break;
        case u'G':
            unit = qsizetype(1) << 30;
            break;
        default:
            break;
        }
        if (unit > 1)
            digits.chop(1);
    }
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    // A lone "K" leaves no digits and ends here, as do fractions and negative numbers.
    if (!ok || value < 0)
        return -1;
    return qsizetype(value) * unit;
}

} // namespace bench
