// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text codec: decoding any bytes and encoding the text again in the encoding it was read in
// gives the same bytes (with its line ends, when they are all of one style), and any text of whole
// characters survives encoding and decoding.

#include "fuzzsupport.h"

#include "store/textcodec.h"

#include <algorithm>

using store::TextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const store::DecodedText decoded = store::decodeText(bytes);
    TextEncoding used = TextEncoding::Windows1252;
    FUZZ_CHECK(store::encodeText(decoded.text, decoded.encoding, &used) == bytes);
    FUZZ_CHECK(used == decoded.encoding);
    if (decoded.encoding == TextEncoding::Windows1252)
        FUZZ_CHECK(decoded.text.size() == bytes.size() && store::fitsWindows1252(decoded.text));

    // The editor's form and the one-pass file form agree with the plain way.
    const store::DecodedText editor = store::decodeEditorText(bytes);
    FUZZ_CHECK(editor.encoding == decoded.encoding);
    FUZZ_CHECK(editor.text == store::toEditorText(decoded.text));
    FUZZ_CHECK(!editor.text.contains(u'\r'));
    QString fileText = editor.text;
    fileText.replace(u'\n', QStringLiteral("\r\n"));
    FUZZ_CHECK(store::encodeFileText(editor.text, u'\n', decoded.encoding) ==
               store::encodeText(fileText, decoded.encoding));

    // Written back in the style of its first break, bytes whose breaks are all of that style come
    // back as they were; what counts as text names a byte of the input.
    const store::LineEnds ends = store::lineEndsOf(bytes);
    const QString brk = ends == store::LineEnds::CrLf ? QStringLiteral("\r\n")
                        : ends == store::LineEnds::Lf ? QStringLiteral("\n")
                                                      : QStringLiteral("\r");
    QString styled = editor.text;
    styled.replace(u'\n', brk);
    if (store::encodeText(styled, decoded.encoding) == bytes)
        FUZZ_CHECK(store::encodeFileText(editor.text, u'\n', decoded.encoding, nullptr, ends) == bytes);
    const store::TextCheck check = store::checkText(bytes);
    FUZZ_CHECK((check.fault == store::NotText::No) == (check.at < 0));
    if (check.at >= 0)
        FUZZ_CHECK(check.at < bytes.size() && uchar(bytes[check.at]) == check.byte);
    if (check.fault == store::NotText::ControlByte)
        FUZZ_CHECK(check.byte < 0x20 || check.byte == 0x7F);

    const QStringList lines = store::splitLines(decoded.text);
    FUZZ_CHECK(lines.join(QString()).size() <= decoded.text.size());
    FUZZ_CHECK(store::splitLines(editor.text) == lines);

    // The bytes read as UTF-16 make a text of any characters; whole ones come back.
    QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    bool whole = true;
    for (qsizetype i = 0; i < text.size() && whole; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            whole = false;
    }
    if (whole) {
        for (const TextEncoding preferred : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
            const QByteArray encoded = store::encodeText(text, preferred, &used);
            const store::DecodedText back = store::decodeText(encoded);
            FUZZ_CHECK(back.text == text);
            // ASCII reads the same in both; any other text reads back in the encoding written.
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
                FUZZ_CHECK(back.encoding == used);
        }
    }
    return 0;
}
