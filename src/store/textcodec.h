// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace store {

// Note and list files are bytes. Each file keeps the encoding it was read in, so that showing and
// saving a note never changes a byte the user did not touch.
enum class TextEncoding {
    Windows1252, // every byte maps to exactly one character and back
    Utf8,
};

struct DecodedText
{
    QString text; // line breaks as they stand in the file (CR LF, CR or LF)
    TextEncoding encoding = TextEncoding::Windows1252;
};

// UTF-8 when the bytes are valid UTF-8 and hold at least one multi-byte sequence, otherwise
// Windows-1252. The five bytes Windows-1252 leaves undefined map to the control characters of the
// same code. A byte-order mark is kept as a character, never dropped.
DecodedText decodeText(QByteArrayView bytes);

// decodeText and toEditorText in one: the editor's form of a file's bytes.
DecodedText decodeEditorText(QByteArrayView bytes);

// How a file ends its lines. Notes are written with CR LF; an outside file keeps its own style,
// so that a script or a file of another program still works after an edit.
enum class LineEnds { CrLf, Lf, Cr };

// The style of a file's bytes: that of its first line break (a file of mixed breaks is written
// back all in that style). A file without a break takes CR LF, the notebook's own.
LineEnds lineEndsOf(QByteArrayView bytes);

// Why bytes are not a text file a user could edit here. Windows-1252 gives every byte a
// character, so what counts is what users mean by text:
// - ControlByte: a NUL, DEL or another control code that text files do not hold (the ones
//   file-type tools count as text are allowed: BEL, BS, TAB, LF, VT, FF, CR and ESC);
// - BrokenUtf8: bytes meant as UTF-8 that are not all UTF-8: at least as many valid multi-byte
//   sequences as broken ones. A Windows-1252 text ("caf\xE9") holds a valid sequence rarely, if
//   ever, and always far fewer than its lone high bytes.
enum class NotText { No, ControlByte, BrokenUtf8 };
struct TextCheck
{
    NotText fault = NotText::No;
    qsizetype at = -1; // the first byte at fault, counted from 0
    unsigned char byte = 0;
};
TextCheck checkText(QByteArrayView bytes);

// Encodes in the preferred encoding; text that Windows-1252 cannot hold is written as UTF-8 so no
// character is lost. So is text whose Windows-1252 bytes would read back as UTF-8 (typed "Ã©" would
// otherwise come back as "é"): decodeText(encodeText(t)) gives t again for any text of whole
// characters. `used` receives the encoding actually written.
QByteArray encodeText(QStringView text, TextEncoding preferred, TextEncoding *used = nullptr);

// The file form of an editor's text in one pass: every lineBreak character becomes CR LF and the
// text is encoded as encodeText does it. Any character can be the break, plain ASCII ones too.
// With `ends`, the breaks are written in that style instead.
QByteArray encodeFileText(QStringView editorText, char16_t lineBreak, TextEncoding preferred,
                          TextEncoding *used = nullptr, LineEnds ends = LineEnds::CrLf);

// True when no byte is above 0x7F: the bytes decode to the same characters in either encoding.
bool isPlainAscii(QByteArrayView bytes);

// For bytes of plain ASCII: the file form encodeFileText gives for their editor form, found on
// the bytes alone. Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
QByteArray asciiWithCrlfBreaks(QByteArrayView ascii);

// For bytes of plain ASCII: the length of their longest line in characters, the lines ending at
// CR LF, a lone CR or a lone LF.
qsizetype longestAsciiLine(QByteArrayView ascii);

// What checking bytes for UTF-8 found.
struct Utf8Check
{
    bool valid = true;
    bool hasHighByte = false;
};

// encodeFileText for a text given in slices, one after the other, for a writer that writes each
// slice's bytes while the next is copied out; the bytes of all slices together are exactly those
// encodeFileText gives for the whole text. A slice must not end between the two halves of a
// surrogate pair. Two answers make the caller encode every slice again from the first: a slice
// with a character Windows-1252 has no byte for (`fits` false, nothing encoded), and finish()
// false (the Windows-1252 bytes would read back as UTF-8). Either turns the encoding to UTF-8.
class FileTextEncoder
{
public:
    FileTextEncoder(char16_t lineBreak, TextEncoding preferred, LineEnds ends = LineEnds::CrLf);
    QByteArray encode(QStringView slice, bool *fits);
    // After the last slice: true when the bytes given are final.
    bool finish();
    TextEncoding encoding() const { return m_encoding; }

private:
    void checkUtf8Piece(QByteArrayView bytes);

    char16_t m_lineBreak;
    TextEncoding m_encoding;
    LineEnds m_ends;
    bool m_high = false;  // a byte above 0x7F was given
    Utf8Check m_utf8;     // of the bytes from the first high byte on
    QByteArray m_pending; // the start of a sequence that the last slice's end cut short
};

// True when every character of the text has a Windows-1252 byte.
bool fitsWindows1252(QStringView text);

// Splits at CR LF, a lone CR or a lone LF. A break at the very end adds no entry, an empty text
// gives no entries, an empty line is an empty entry.
QStringList splitLines(QStringView text);

// The editor's form of a file's text: line breaks become "\n", nothing else changes.
QString toEditorText(QStringView fileText);

} // namespace store
