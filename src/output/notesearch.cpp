#include "output/notesearch.h"

#include "LoadVal/languagetexts.h"
#include "note/notefile.h"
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
        for (qsizetype at = start, last = window.size() - pattern.size(); at <= last; ++at) {
            const char16_t c = chars[at];
            if ((c == lower || c == upper || c >= 0x80) &&
                window.sliced(at, pattern.size()).compare(pattern, Qt::CaseInsensitive) == 0)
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

QString storedNoteText(const QString &folder, int category, int tab, const lang::LanguageTexts &texts, QString *error)
{
    notes::NoteText note = notes::readNote(folder, category, tab, texts);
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

Result runStep(const QString &folder, int categoryCount, Mode mode, Start start, const Options &options,
               int shownCategory, int shownTab, QStringView shownText, const lang::LanguageTexts &texts)
{
    Result result;
    result.category = start.category;
    result.tab = start.tab;
    const Result::Outcome end = mode == Mode::ThisNote       ? Result::EndOfNote
                                : mode == Mode::ThisCategory ? Result::EndOfCategory
                                                             : Result::EndOfNotebook;
    // Nothing can match an empty text; no note needs to be read to know that.
    if (options.text.isEmpty()) {
        result.outcome = end;
        return result;
    }

    // Only one stored note is held at a time; the shown one is searched as the editor has it.
    QString scratch;
    QStringView text;
    auto load = [&](int category, int tab) {
        result.category = category;
        result.tab = tab;
        if (category == shownCategory && tab == shownTab) {
            scratch.clear();
            text = shownText;
            return true;
        }
        QString error;
        scratch = storedNoteText(folder, category, tab, texts, &error);
        text = scratch;
        if (!error.isEmpty()) {
            result.outcome = Result::Failed;
            result.error = error;
            return false;
        }
        return true;
    };
    QStringList tabs;
    auto loadTabs = [&](int category) {
        QString error;
        tabs = tabNamesOf(folder, category, &error);
        if (!error.isEmpty()) {
            result.outcome = Result::Failed;
            result.error = error;
            return false;
        }
        return true;
    };

    int category = start.category;
    int tab = start.tab;
    qsizetype position = start.position;
    if (!load(category, tab) || (mode != Mode::ThisNote && !loadTabs(category)))
        return result;
    for (;;) {
        const qsizetype p = find(text, position + 1, options);
        if (p >= 0) {
            result.outcome = Result::Found;
            result.position = p;
            return result;
        }
        if (mode == Mode::ThisNote) {
            result.outcome = Result::EndOfNote;
            return result;
        }
        position = -1;
        if (++tab < tabs.size()) {
            if (!load(category, tab))
                return result;
            continue;
        }
        if (mode == Mode::ThisCategory) {
            result.outcome = Result::EndOfCategory;
            return result;
        }
        if (++category >= categoryCount) {
            result.outcome = Result::EndOfNotebook;
            return result;
        }
        tab = 0;
        if (!load(category, tab) || !loadTabs(category))
            return result;
    }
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
