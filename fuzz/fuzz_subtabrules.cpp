// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SubTab rules: every SubTab of any text starts at a separator line, the list has one entry per
// SubTab and the two ends, and the list after any edit matches the text after it.

#include "fuzzsupport.h"

#include "store/textcodec.h"
#include "texttools/subtabrules.h"

// The leading bytes choose the list mode, the line break and an edit, and the rest becomes the
// text. The SubTabs found are compared index by index with the separator starts, then listed as
// entries. Those starts and entries, still from the old text, go with the edited text to
// entriesAfterEdit, whose count must match a new search.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const int mode = input.byte() % 5;
    // Ranges from -2 (byte 0) to 37 (byte 39), so negative values are tried too.
    const int n = input.byte() % 40 - 2;
    const QChar lineBreak = input.byte() % 2 ? QChar(u'\n') : QChar(u'\r');
    const unsigned start = input.byte() * 8u + input.byte();
    const unsigned removed = input.byte();
    const QString inserted = QString::fromUtf8(input.part());
    const QString text = store::toEditorText(store::decodeText(input.rest()).text).replace(u'\n', lineBreak);

    const QList<subtabs::SubTab> found = subtabs::find(text, lineBreak);
    const QList<qsizetype> starts = subtabs::separatorStarts(text, lineBreak);
    FUZZ_CHECK(starts.size() == found.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const subtabs::SubTab &sub = found[i];
        FUZZ_CHECK(sub.titleStart >= 0 && sub.titleLength >= 0 && sub.titleStart + sub.titleLength <= text.size());
        FUZZ_CHECK(subtabs::separatorStart(text, sub, lineBreak) == starts[i]);
        FUZZ_CHECK(starts[i] >= 0 && starts[i] < text.size());
        // A line break must follow each separator, as end sets the length of the slice.
        const qsizetype end = text.indexOf(lineBreak, starts[i]);
        FUZZ_CHECK(subtabs::isSeparatorLine(QStringView(text).sliced(starts[i], end - starts[i])));
        QString entry;
        (void)subtabs::entryForTitle(QStringView(text).sliced(sub.titleStart, sub.titleLength), mode, n, &entry);
    }
    const QStringList entries = subtabs::entries(text, found, mode, n);
    // Modes 1 to 3 list the SubTabs, 0 and 4 just the two ends: three SubTabs give 5 entries in
    // mode 2 but 2 in mode 4.
    FUZZ_CHECK(entries.size() == (mode >= 1 && mode <= 3 ? found.size() : 0) + 2);
    FUZZ_CHECK(entries.front() == subtabs::TopEntry && entries.back() == subtabs::BottomEntry);

    // An edit of the text, kept inside it.
    const qsizetype at = qMin<qsizetype>(start, text.size());
    // With 10 characters, a start of 8 and 5 to remove, the cut is 2.
    const qsizetype cut = qMin<qsizetype>(removed, text.size() - at);
    const QString after = QString(text).replace(at, cut, inserted);
    const QStringList afterEntries = subtabs::entriesAfterEdit(starts, entries, after, lineBreak,
                                                               subtabs::TextEdit{at, cut, inserted.size()}, mode, n);
    const qsizetype expected = (mode >= 1 && mode <= 3 ? subtabs::find(after, lineBreak).size() : 0) + 2;
    FUZZ_CHECK(afterEntries.size() == expected);
    return 0;
}
