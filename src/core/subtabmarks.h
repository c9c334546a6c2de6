// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

#include <atomic>

class QPalette;
class QTextDocument;

namespace settings {
struct Settings;
}

// The SubTab list and the title and link marks of a note, worked out for a document that no
// widget shows yet: a large note's document is built and marked away from the window, with the
// same rules as SubTabList::BuildSubTabList, and only the entries are handed to the list.
namespace subtabmarks {

struct Plan
{
    bool listWanted = true; // otherwise nothing is listed and nothing is marked
    bool titles = false;
    bool urls = false;
    bool mails = false;
    QTextCharFormat title;
    QTextCharFormat url;
    QTextCharFormat mail;
    int mode = 3; // SubtabsSelectedOption
    int n = 8;    // charactersOnSubtabs
};

// What a rebuild of the list would do for a note in text view with these settings.
Plan planFor(const settings::Settings &s, const QPalette &editorPalette);

// A span of the text to be marked as a title, a web address or a mail address.
struct Mark
{
    enum class Kind : quint8 { Title, Url, Mail };
    qsizetype start = 0;
    int length = 0;
    Kind kind = Kind::Title;
    bool operator==(const Mark &) const = default;
};

// What a plan gives for a text: its marks, in the order they are to be applied, and the entries
// of the SubTab list ("[TOP]" ... "[BOTTOM]"), both empty when the list is not wanted.
struct Scan
{
    QList<Mark> marks;
    QStringList entries;
};

// Finds the marks and entries of a text whose lines end at `lineBreak`. Touches no document, so
// it can run on any thread, beside the building of the document it is for. Stops early, with
// nothing, when `cancel` is set.
Scan scan(QStringView text, QChar lineBreak, const Plan &plan, const std::atomic<bool> *cancel = nullptr);

// Whether an editor's text has a character other than "\n" that a document takes as the end of
// a line (a paragraph separator or a frame mark), so that it must be scanned as the document
// holds it.
bool hasOtherBreaks(QStringView text);
// The text with every character a document takes as the end of a line made a "\n".
QString withPlainBreaks(QStringView text);

// Puts the marks of a scan on the document they were found for. They stay out of the undo
// history.
void apply(QTextDocument &doc, const Plan &plan, const QList<Mark> &marks);

// Puts the marks of a scan on a document while it is being filled, a stretch of whole lines at a
// time, so that each mark goes on text that was just put in. The result is that of `apply`: every
// mark lies within one line, and those of a line go on in the scan's order (its title before its
// links). The caller keeps the document's undo history off.
class Marker
{
public:
    Marker(QTextDocument &doc, const Plan &plan, const QList<Mark> &marks);
    // Marks what lies before `end`, which must be the start of a line (or the end of the text);
    // the document must hold the text up to there.
    void markUpTo(qsizetype end);

private:
    void put(const Mark &mark);

    QTextCursor m_cursor;
    const Plan &m_plan;
    const QList<Mark> &m_marks;
    qsizetype m_titlesEnd = 0; // the titles come first in a scan's marks
    qsizetype m_nextTitle = 0;
    qsizetype m_nextLink = 0;
};

// Marks the titles and links of the document's text and gives the entries of the SubTab list,
// or nothing when the list is not wanted. Stops early, with nothing, when `cancel` is set.
QStringList markAndList(QTextDocument &doc, const Plan &plan, const std::atomic<bool> *cancel = nullptr);

} // namespace subtabmarks
