// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/notesearch.h"

#include "output/readahead.h"
#include "output/textscan.h"

#include "note/notefile.h"
#include "settings/languagetexts.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"

using namespace Qt::StringLiterals;

namespace search {

namespace {

inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

qsizetype find(QStringView text, qsizetype from, const Options &options, qsizetype span)
{
    const qsizetype length = options.text.size();
    from = qMax(from, qsizetype(0));
    if (length == 0 || from >= text.size() || span < length)
        return -1;
    const QStringView window = text.sliced(from, qMin(span, text.size() - from));
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringView pattern(options.text);
    const auto next = [&](qsizetype start) -> qsizetype {
        const char16_t first = pattern[0].unicode();
        if (cs == Qt::CaseSensitive || first >= 0x80)
            return window.indexOf(pattern, start, cs);
        // Qt's case-blind search folds every character it passes; looking first for the
        // pattern's first character in either case (or any non-ASCII character, which might fold
        // to it) and comparing only there finds the same matches several times faster.
        const char16_t lower = QChar::toLower(first);
        const char16_t upper = QChar::toUpper(first);
        const char16_t *chars = window.utf16();
        const qsizetype last = window.size() - pattern.size();
        for (qsizetype at = start; at <= last; ++at) {
            at = scan::nextCaseBlindStart(chars, at, last + 1, lower, upper);
            if (at > last)
                break;
            if (window.sliced(at, pattern.size()).compare(pattern, Qt::CaseInsensitive) == 0)
                return at;
        }
        return -1;
    };
    for (qsizetype at = next(0); at >= 0; at = next(at + 1)) {
        const qsizetype p = from + at;
        if (!options.wholeWord)
            return p;
        // The neighbours count even when they lie outside the window.
        const bool before = p > 0 && isWordChar(text[p - 1]);
        const bool after = p + length < text.size() && isWordChar(text[p + length]);
        if (!before && !after)
            return p;
    }
    return -1;
}

Matcher::Matcher(Options options)
    : m_options(std::move(options))
{
    if (!m_options.regex)
        return;
    // "^" and "$" stand for the beginning and end of every line, as in a line-oriented tool.
    QRegularExpression::PatternOptions flags =
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!m_options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_regex = QRegularExpression(m_options.text, flags);
    if (!m_regex.isValid())
        m_error = m_regex.errorString() + u" (offset "_s + QString::number(m_regex.patternErrorOffset()) + u')';
    else
        m_regex.optimize();
}

Match Matcher::find(QStringView text, qsizetype from, qsizetype span) const
{
    if (!m_options.regex) {
        const qsizetype p = search::find(text, from, m_options, span);
        return p >= 0 ? Match{p, m_options.text.size()} : Match{};
    }
    from = qMax(from, qsizetype(0));
    if (!isValid() || m_options.text.isEmpty() || from >= text.size())
        return {};
    const qsizetype end = from + qMin(span, text.size() - from);
    // The whole text is given so that anchors and look-arounds see the true neighbours.
    QRegularExpressionMatchIterator it = m_regex.globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype p = m.capturedStart();
        const qsizetype length = m.capturedLength();
        if (p + length > end || p >= end)
            break;
        if (length == 0)
            continue;
        if (m_options.wholeWord) {
            const bool before = p > 0 && isWordChar(text[p - 1]);
            const bool after = p + length < text.size() && isWordChar(text[p + length]);
            if (before || after)
                continue;
        }
        return {p, length};
    }
    return {};
}

QList<LineMatch> matchingLines(QStringView text, const Matcher &matcher)
{
    QList<LineMatch> lines;
    int line = 1;
    qsizetype lineStart = 0;
    for (Match m = matcher.find(text, 0, text.size()); m.found();) {
        // Count the line breaks up to the match.
        for (qsizetype nl = text.indexOf(u'\n', lineStart); nl >= 0 && nl < m.position;
             nl = text.indexOf(u'\n', lineStart)) {
            ++line;
            lineStart = nl + 1;
        }
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        lines.append({line, text.sliced(lineStart, lineEnd - lineStart).toString()});
        if (lineEnd >= text.size())
            break;
        ++line;
        lineStart = lineEnd + 1;
        m = matcher.find(text, lineStart, text.size() - lineStart);
    }
    return lines;
}

StoredBytesFilter::StoredBytesFilter(const Options &options)
{
    const QString &text = options.text;
    if (options.regex || text.isEmpty())
        return;
    QByteArray pattern;
    pattern.reserve(text.size());
    for (const QChar c : text) {
        // Line breaks are "\n" in the text and CR LF or a lone CR in the bytes.
        if (c.unicode() >= 0x80 || c.unicode() == 0 || c == u'\r' || c == u'\n')
            return;
        pattern += char(c.unicode());
    }
    m_matchCase = options.matchCase;
    m_pattern = m_matchCase ? pattern : pattern.toLower();
    // Without match case, two characters beyond ASCII fold to ASCII letters in Qt's comparison: the
    // Kelvin sign to "k" and the long s to "s". Both are outside Windows-1252, so only their UTF-8
    // bytes can bring them; a note that holds them is decoded when the text has that letter.
    if (!m_matchCase && m_pattern.contains('k'))
        m_foldingBytes.append(QByteArray("\xE2\x84\xAA"));
    if (!m_matchCase && m_pattern.contains('s'))
        m_foldingBytes.append(QByteArray("\xC5\xBF"));
    m_judges = true;
}

bool StoredBytesFilter::mayMatch(QByteArrayView bytes) const
{
    if (!m_judges)
        return true;
    if (m_matchCase)
        return scan::findBytes(bytes.data(), bytes.size(), m_pattern.constData(), m_pattern.size()) >= 0;
    // An ASCII character is the same byte in both encodings a note is stored in, and no other byte
    // is part of an ASCII character; so a case-blind match in the text is one in the bytes, unless
    // it takes one of the folding characters.
    if (scan::findCaseBlind(bytes.data(), bytes.size(), m_pattern.constData(), m_pattern.size()) >= 0)
        return true;
    for (const QByteArray &folding : m_foldingBytes)
        if (scan::findBytes(bytes.data(), bytes.size(), folding.constData(), folding.size()) >= 0)
            return true;
    return false;
}

bool storedBytesMayMatch(QByteArrayView bytes, const Options &options)
{
    return StoredBytesFilter(options).mayMatch(bytes);
}

QString storedNoteText(const QString &folder, int category, int tab, const lang::LanguageTexts &texts, QString *error,
                       const std::function<bool(QByteArrayView)> &mayMatch)
{
    notes::NoteText note = notes::readNote(folder, category, tab, texts, {}, notes::Links::Follow,
                                           notes::MaxTextFileBytes, notes::Stamp::Skip, mayMatch);
    if (!note.error.isEmpty()) {
        store::setError(error, note.error);
        return {};
    }
    return std::move(note.text.text);
}

QStringList tabNamesOf(const QString &folder, int category, QString *error)
{
    store::ListFile list;
    QString message;
    if (!store::readListFile(store::withTrailingSlash(folder) + store::TabListFileName(category), &list, &message)) {
        store::setError(error, message);
        return {};
    }
    // An empty list file is replaced by the defaults whenever its category is opened, so the
    // search counts the same three tabs the user sees.
    return list.fromFile ? list.entries : store::defaultTabNames();
}

Result runStep(const QString &folder, int categoryCount, Mode mode, Start start, const Matcher &matcher,
               int shownCategory, int shownTab, QStringView shownText, const lang::LanguageTexts &texts)
{
    Result result;
    result.category = start.category;
    result.tab = start.tab;
    const Result::Outcome end = mode == Mode::ThisNote       ? Result::EndOfNote
                                : mode == Mode::ThisCategory ? Result::EndOfCategory
                                                             : Result::EndOfNotebook;
    // Nothing can match an empty text (or a pattern that does not compile); no note needs to be
    // read to know that.
    if (matcher.options().text.isEmpty() || !matcher.isValid()) {
        result.outcome = end;
        return result;
    }

    // The stored notes are read ahead on worker threads and taken here in the order of the
    // search, so the first match in that order is the one found; the shown note is searched as
    // the editor has it. A stored note whose bytes surely hold no match is not decoded.
    ReadAhead::Plan plan;
    plan.folder = folder;
    plan.categoryCount = categoryCount;
    plan.mode = mode;
    plan.category = start.category;
    plan.tab = start.tab;
    plan.skipCategory = shownCategory;
    plan.skipTab = shownTab;
    plan.options = matcher.options();
    plan.maxBytes = notes::MaxTextFileBytes;
    ReadAhead ahead(std::move(plan));
    ReadAhead::Note note;
    qsizetype position = start.position;
    while (ahead.next(&note)) {
        result.category = note.category;
        result.tab = note.tab;
        // What the note holds is looked at before its category's tab list, as the step always did.
        notes::NoteText stored;
        QStringView text;
        if (note.read == ReadAhead::Note::Read::Skipped) {
            text = shownText;
        } else if (note.read != ReadAhead::Note::Read::Bytes || note.mayMatch) {
            stored = ahead.textOf(note, texts);
            if (!stored.error.isEmpty()) {
                result.outcome = Result::Failed;
                result.error = stored.error;
                return result;
            }
            text = stored.text.text;
        }
        if (note.firstOfCategory && !note.tabsError.isEmpty()) {
            result.outcome = Result::Failed;
            result.error = note.tabsError;
            return result;
        }
        const Match m = matcher.find(text, position + 1);
        if (m.found()) {
            result.outcome = Result::Found;
            result.position = m.position;
            result.length = m.length;
            return result;
        }
        position = -1;
    }
    result.outcome = end;
    return result;
}

QString endMessage(const lang::LanguageTexts &texts, Result::Outcome outcome, const QString &text)
{
    switch (outcome) {
    case Result::EndOfNote:
        return texts.text(lang::Message::EndOfSearchNote).arg(text);
    case Result::EndOfCategory:
        return texts.text(lang::Message::EndOfSearchCategory).arg(text);
    case Result::EndOfNotebook:
        return texts.text(lang::Message::EndOfSearch).arg(text);
    case Result::Found:
    case Result::Failed:
        break;
    }
    return {};
}

} // namespace search
