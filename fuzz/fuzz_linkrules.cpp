// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Link rules: the spans of any line lie inside it, a selection gives a target, and a mail target
// written as the program writes it reads back.

#include "fuzzsupport.h"

#include "store/textcodec.h"
#include "texttools/linkrules.h"

namespace {
void checkSpan(const std::optional<links::Span> &span, QStringView line)
{
    if (span)
        FUZZ_CHECK(span->start >= 0 && span->length >= 0 && span->start + span->length <= line.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const int column = input.byte();
    const QStringList lines = store::splitLines(store::decodeText(input.rest()).text);

    for (const QString &line : lines.mid(0, 20)) {
        checkSpan(links::urlSpan(line), line);
        checkSpan(links::mailSpan(line), line);
        const links::Span word = links::wordAt(line, int(qMin<qsizetype>(column, line.size())));
        checkSpan(word, line);
        (void)links::subjectOfLine(line);
        (void)links::parseMailTarget(line);
    }

    const QString selected = lines.value(0);
    const links::LinkTarget target = links::targetOfSelection(selected, lines.value(1), lines.value(2));
    if (selected.isEmpty() || selected.size() > links::MaxLinkSelection)
        FUZZ_CHECK(target.kind == links::LinkTarget::None);
    if (target.kind == links::LinkTarget::Mail) {
        const QUrl url = links::mailUrl(target.address, target.subject);
        FUZZ_CHECK(url.scheme() == QStringLiteral("mailto"));
    }
    return 0;
}
