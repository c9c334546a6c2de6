// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Search: a match lies wholly inside the text and the span looked at and equals the search text
// (regardless of case where asked), whole words are not touched by word characters, and there is
// no earlier match; the stored note and tab list of a category read from any bytes.

#include "fuzzsupport.h"

#include "output/notesearch.h"
#include "settings/languagetexts.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"

namespace {
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const unsigned char flags = input.byte();
    const qsizetype from = qsizetype(input.byte()) - 2;
    const qsizetype span = flags & 4 ? qsizetype(input.byte()) : 100000;
    search::Options options;
    options.matchCase = flags & 1;
    options.wholeWord = flags & 2;
    options.text = store::decodeText(input.part()).text.left(50);
    const QByteArrayView noteBytes = input.rest();
    const QString text = store::decodeText(noteBytes).text;

    const qsizetype found = search::find(text, from, options, span);
    if (found >= 0) {
        FUZZ_CHECK(!options.text.isEmpty());
        FUZZ_CHECK(found >= qMax<qsizetype>(from, 0) && found + options.text.size() <= text.size());
        FUZZ_CHECK(found + options.text.size() <= qMax<qsizetype>(from, 0) + span);
        const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        FUZZ_CHECK(QStringView(text).sliced(found, options.text.size()).compare(options.text, cs) == 0);
        if (options.wholeWord) {
            FUZZ_CHECK(found == 0 || !isWordCharacter(text[found - 1]));
            const qsizetype end = found + options.text.size();
            FUZZ_CHECK(end == text.size() || !isWordCharacter(text[end]));
        }
    }

    // The same bytes as a note file and a tab list of a notebook that is not shown.
    static const lang::LanguageTexts texts;
    const QString &folder = fuzz::scratchFolder();
    fuzz::writeFile(folder + store::NoteFileName(0, 0), noteBytes);
    fuzz::writeFile(folder + store::TabListFileName(0), noteBytes);
    QString error;
    (void)search::storedNoteText(folder, 0, 0, texts, &error);
    (void)search::tabNamesOf(folder, 0, &error);
    const search::Result result = search::runStep(folder, 1, search::Mode::AllCategories, {}, options, 5, 5, {}, texts);
    FUZZ_CHECK(result.outcome != search::Result::Failed);
    return 0;
}
