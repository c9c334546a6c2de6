// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>

#include <functional>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace lang {
class LanguageTexts;
}

namespace search {

struct Options
{
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false; // the text is a regular expression (Perl's syntax, as QRegularExpression has it)
};

// A match: where it begins and how many characters it takes.
struct Match
{
    qsizetype position = -1;
    qsizetype length = 0;
    bool found() const { return position >= 0; }
};

// The one matcher of every search, the find dialog's and the command line's: plain text, case-blind,
// whole word and regular expression. A regular expression that does not compile finds nothing and
// says why in error(). A regular expression's match of no characters is passed over.
class Matcher
{
public:
    explicit Matcher(Options options);
    const Options &options() const { return m_options; }
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The first match at or after `from`, lying wholly within `span` characters past `from`.
    // Whole word: the match is not touched by a letter, digit or underscore on either side (the
    // neighbours count even outside the span).
    Match find(QStringView text, qsizetype from, qsizetype span = 100000) const;

private:
    Options m_options;
    QRegularExpression m_regex;
    QString m_error;
};

// The first match of the search text in text at or after `from`, looking at most `span`
// characters past `from` (a match must lie wholly inside); -1 when there is none. Whole word: the
// match is not touched by a letter, digit or underscore on either side. Without match case,
// letters compare regardless of case.
// The plain search (options.regex is not looked at).
qsizetype find(QStringView text, qsizetype from, const Options &options, qsizetype span = 100000);

// The stored text of a note that is not shown, in the editor's form (line breaks as "\n"): its
// file, or the file its "#FILELINK=" first line names; empty when the file is missing. A locked
// note is searched as it is stored.
// A file that exists but cannot be read gives no text and the message in *error (when given).
QString storedNoteText(const QString &folder, int category, int tab, const lang::LanguageTexts &texts,
                       QString *error = nullptr, const std::function<bool(QByteArrayView)> &mayMatch = {});
// Whether a note's stored bytes may hold a match of the plain search, judged without decoding
// them: false only when they surely hold none. An ASCII search text without line breaks is the
// same bytes in every encoding a note is stored in. Without match case, the only characters beyond
// ASCII that fold to ASCII letters (the Kelvin sign to "k", the long s to "s") make a note that
// holds them a "maybe" when the text has that letter.
bool storedBytesMayMatch(QByteArrayView bytes, const Options &options);
// The same judgement, with the search text prepared once for many notes. Pure: one filter may be
// used by several threads at once.
class StoredBytesFilter
{
public:
    explicit StoredBytesFilter(const Options &options);
    bool mayMatch(QByteArrayView bytes) const;

private:
    QByteArray m_pattern;             // ASCII; in lower case without match case
    QList<QByteArray> m_foldingBytes; // UTF-8 of characters that fold to one of its letters
    bool m_matchCase = false;
    bool m_judges = false; // false: every note may match (a regular expression, a non-ASCII text)
};
// The tab names of a category: its tab list file, or "note1", "note2", "..." when there is none or
// it is empty (the names it gets when the category is opened). Nothing is written. A file that
// cannot be read gives no names and the message in *error.
QStringList tabNamesOf(const QString &folder, int category, QString *error = nullptr);

enum class Mode { AllCategories = 0, ThisCategory = 1, ThisNote = 2 };

// Where a search step begins: the note (category, tab) and the position after which to look.
struct Start
{
    int category = 0;
    int tab = 0;
    qsizetype position = -1; // the match is looked for from position + 1
};

struct Result
{
    // Failed: a note or tab list file could not be read; the search stops there with the message.
    enum Outcome { Found, EndOfNote, EndOfCategory, EndOfNotebook, Failed } outcome = EndOfNotebook;
    int category = 0; // the note found, or the last one searched
    int tab = 0;
    qsizetype position = -1;
    qsizetype length = 0; // of the match found
    QString error;
};

// One search step: from the starting note to its end, then the later tabs of its category from
// their beginning, then (all categories) every tab of every later category. The shown note is
// searched in shownText (with its unsaved changes); every other note is read from its file only
// when the search reaches it, one at a time. An empty search text ends the step at once. Messages are
// in the language of `texts`. The matcher must be valid.
Result runStep(const QString &folder, int categoryCount, Mode mode, Start start, const Matcher &matcher,
               int shownCategory, int shownTab, QStringView shownText, const lang::LanguageTexts &texts);
inline Result runStep(const QString &folder, int categoryCount, Mode mode, Start start, const Options &options,
                      int shownCategory, int shownTab, QStringView shownText, const lang::LanguageTexts &texts)
{
    return runStep(folder, categoryCount, mode, start, Matcher(options), shownCategory, shownTab, shownText, texts);
}

// One line of a note that holds a match, for the command line: the line counted from 1, its text.
struct LineMatch
{
    int line = 0;
    QString text;
};
// Every line of `text` (lines ended by "\n") that holds a match, in order. A match across a line
// break counts for the line it begins in.
QList<LineMatch> matchingLines(QStringView text, const Matcher &matcher);

// The message at the end of a search: "End of search for "text"" with "\nin this Note" (mode 2),
// " \nin this category" (mode 1) or nothing more (mode 0).
QString endMessage(const lang::LanguageTexts &texts, Result::Outcome outcome, const QString &text);

} // namespace search
