// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/textcodec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace store {

namespace {

// Bytes 0x80..0x9F of Windows-1252. The five codes the code page leaves undefined keep their own
// value, so every byte has exactly one character and every such character one byte.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

constexpr std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = char16_t(b);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = HighControlRange[i];
    return table;
}

constexpr std::array<char16_t, 256> DecodeTable = makeDecodeTable();

// The byte of a character, or -1 when Windows-1252 has none for it.
inline int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    switch (c) {
    case 0x0081:
    case 0x008D:
    case 0x008F:
    case 0x0090:
    case 0x009D:
        return c;
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        return -1;
    }
}

inline bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. ASCII runs are skipped
// eight bytes at a time, as most notes are mostly ASCII.
// With `cut`, a sequence that the end of the bytes cuts short is no fault: *cut receives where it
// begins (or stays -1), for the next piece to go on with it.
Utf8Check checkUtf8(QByteArrayView bytes, qsizetype *cut = nullptr)
{
    Utf8Check result;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        result.hasHighByte = true;
        qsizetype length = 0;
        unsigned char low = 0x80; // allowed range of the second byte
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (b == 0xED)
                high = 0x9F; // surrogates U+D800..U+DFFF
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (b == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            result.valid = false; // continuation byte, C0/C1 overlong lead or F5..FF
            return result;
        }
        if (i + length > n) {
            // Cut short: what there is of it must still be a valid start.
            bool start = cut && (i + 1 >= n || (p[i + 1] >= low && p[i + 1] <= high));
            for (qsizetype k = 2; start && i + k < n; ++k)
                start = isContinuation(p[i + k]);
            if (start)
                *cut = i;
            else
                result.valid = false;
            return result;
        }
        if (p[i + 1] < low || p[i + 1] > high) {
            result.valid = false;
            return result;
        }
        for (qsizetype k = 2; k < length; ++k) {
            if (!isContinuation(p[i + k])) {
                result.valid = false;
                return result;
            }
        }
        i += length;
    }
    return result;
}

bool readsBackAsUtf8(QByteArrayView bytes)
{
    const Utf8Check check = checkUtf8(bytes);
    return check.valid && check.hasHighByte;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        out[i] = DecodeTable[in[i]];
    return text;
}

// An empty array when a character has no Windows-1252 byte.
QByteArray encodeWindows1252(QStringView text, bool *fits)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[i] = char(c);
            continue;
        }
        const int b = windows1252Byte(c);
        if (b < 0) {
            *fits = false;
            return {};
        }
        out[i] = char(b);
    }
    *fits = true;
    return bytes;
}

} // namespace

DecodedText decodeText(QByteArrayView bytes)
{
    const Utf8Check check = checkUtf8(bytes);
    if (!check.hasHighByte)
        return {QString::fromLatin1(bytes), TextEncoding::Windows1252};
    if (!check.valid)
        return {decodeWindows1252(bytes), TextEncoding::Windows1252};
    // QString::fromUtf8 drops a leading byte-order mark; keeping it makes the file round-trip.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return {decoder.decode(bytes), TextEncoding::Utf8};
}

DecodedText decodeEditorText(QByteArrayView bytes)
{
    const Utf8Check check = checkUtf8(bytes);
    if (check.valid && check.hasHighByte) {
        DecodedText decoded = decodeText(bytes);
        decoded.text = toEditorText(decoded.text);
        return decoded;
    }
    // One pass: each byte through the table, every line break as one "\n".
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Sixteen bytes of plain ASCII without a CR widen as they stand.
        while (i + 16 <= n) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i stops = _mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
            if (_mm_movemask_epi8(stops) != 0)
                break;
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written + 8), _mm_unpackhi_epi8(chunk, zero));
            i += 16;
            written += 16;
        }
        if (i >= n)
            break;
#endif
        const unsigned char b = in[i];
        if (b == '\r') {
            out[written++] = u'\n';
            if (i + 1 < n && in[i + 1] == '\n')
                ++i;
        } else {
            out[written++] = DecodeTable[b];
        }
    }
    text.truncate(written);
    return {text, TextEncoding::Windows1252};
}

bool isPlainAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    std::uint64_t high = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < n; ++i)
        high |= p[i];
    return (high & 0x8080808080808080ULL) == 0;
}

namespace {

// Where the next CR or LF at or after `from` is; `n` when there is none.
qsizetype nextBreak(const char *p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (found != 0)
            return i + __builtin_ctz(unsigned(found));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n')
            return i;
    return n;
}

// Where the line after the break at `at` begins: CR LF is one break.
qsizetype afterBreak(const char *p, qsizetype at, qsizetype n)
{
    return at + (p[at] == '\r' && at + 1 < n && p[at + 1] == '\n' ? 2 : 1);
}

} // namespace

QByteArray asciiWithCrlfBreaks(QByteArrayView ascii)
{
    const char *p = ascii.data();
    const qsizetype n = ascii.size();
    QByteArray out;
    out.reserve(n + n / 16 + 16);
    qsizetype start = 0;
    for (qsizetype at = nextBreak(p, 0, n); at < n; at = nextBreak(p, start, n)) {
        out.append(p + start, at - start);
        out.append("\r\n", 2);
        start = afterBreak(p, at, n);
    }
    out.append(p + start, n - start);
    return out;
}

qsizetype longestAsciiLine(QByteArrayView ascii)
{
    const char *p = ascii.data();
    const qsizetype n = ascii.size();
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype at = nextBreak(p, 0, n); at < n; at = nextBreak(p, start, n)) {
        longest = qMax(longest, at - start);
        start = afterBreak(p, at, n);
    }
    return qMax(longest, n - start);
}

LineEnds lineEndsOf(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype at = nextBreak(bytes.data(), 0, n);
    if (at == n)
        return LineEnds::CrLf;
    if (bytes[at] == '\n')
        return LineEnds::Lf;
    return at + 1 < n && bytes[at + 1] == '\n' ? LineEnds::CrLf : LineEnds::Cr;
}

namespace {
// The control codes a text file may hold: BEL, BS, TAB, LF, VT, FF, CR and ESC.
constexpr bool textControl(unsigned char b)
{
    return (b >= 0x07 && b <= 0x0D) || b == 0x1B;
}
} // namespace

TextCheck checkText(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype sequences = 0; // valid multi-byte UTF-8 sequences
    qsizetype breaking = 0;  // broken ones
    qsizetype firstBreaking = -1;
    qsizetype i = 0;
    while (i < n) {
        // Eight printable ASCII bytes at a time: none is high, below 0x20 or DEL.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t below = (word - 0x2020202020202020ULL) & ~word;
            const std::uint64_t del = ((word ^ 0x7F7F7F7F7F7F7F7FULL) - 0x0101010101010101ULL) & ~word;
            if (((word | below | del) & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            if ((b < 0x20 && !textControl(b)) || b == 0x7F)
                return {NotText::ControlByte, i, b};
            ++i;
            continue;
        }
        // A high byte: a valid sequence is taken whole; a broken one (a lead byte with the
        // continuation bytes that follow it, or a continuation byte alone) counts once.
        const qsizetype length = b >= 0xC2 && b <= 0xDF   ? 2
                                 : b >= 0xE0 && b <= 0xEF ? 3
                                 : b >= 0xF0 && b <= 0xF4 ? 4
                                                          : 1;
        if (length > 1 && i + length <= n && checkUtf8(bytes.sliced(i, length)).valid) {
            ++sequences;
            i += length;
            continue;
        }
        if (firstBreaking < 0)
            firstBreaking = i;
        ++breaking;
        const qsizetype end = qMin(n, i + length);
        for (++i; i < end && isContinuation(p[i]);)
            ++i;
    }
    if (breaking > 0 && sequences >= breaking)
        return {NotText::BrokenUtf8, firstBreaking, p[firstBreaking]};
    return {};
}

QByteArray encodeText(QStringView text, TextEncoding preferred, TextEncoding *used)
{
    if (preferred == TextEncoding::Windows1252) {
        bool fits = false;
        QByteArray bytes = encodeWindows1252(text, &fits);
        if (fits && !readsBackAsUtf8(bytes)) {
            if (used)
                *used = TextEncoding::Windows1252;
            return bytes;
        }
    }
    if (used)
        *used = TextEncoding::Utf8;
    return text.toUtf8();
}

namespace {
// Narrows sixteen characters at `in` into `out` when all are plain ASCII and none is the line
// break; false otherwise.
inline bool narrowAscii16(const char16_t *in, char *out, char16_t lineBreak)
{
#if defined(__SSE2__)
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8));
    const __m128i wide = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) != 0xFFFF)
        return false;
    if (lineBreak < 0x80) {
        const __m128i brk = _mm_set1_epi16(short(lineBreak));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(low, brk), _mm_cmpeq_epi16(high, brk))) != 0)
            return false;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
    return true;
#else
    for (int k = 0; k < 16; ++k)
        if (in[k] >= 0x80 || in[k] == lineBreak)
            return false;
    for (int k = 0; k < 16; ++k)
        out[k] = char(in[k]);
    return true;
#endif
}
} // namespace

namespace {
// The Windows-1252 bytes of an editor's text, each break as CR LF; false when a character has no
// byte. `firstHigh` receives where the first byte above 0x7F stands, or -1.
bool encodeWindows1252Breaks(QStringView editorText, char16_t lineBreak, LineEnds ends, QByteArray *bytes,
                             qsizetype *firstHigh)
{
    // One pass: each break becomes CR LF as the characters are encoded; runs of plain ASCII go
    // sixteen at a time.
    const qsizetype n = editorText.size();
    // Room for every character being a break; the unused end is cut off afterwards.
    bytes->resize(2 * n);
    char *const begin = bytes->data();
    char *out = begin;
    const char16_t *in = editorText.utf16();
    *firstHigh = -1;
    qsizetype i = 0;
    while (i < n) {
        if (n - i >= 16 && narrowAscii16(in + i, out, lineBreak)) {
            out += 16;
            i += 16;
            continue;
        }
        // Up to sixteen characters one by one, then the fast way again.
        for (const qsizetype stop = qMin(n, i + 16); i < stop; ++i) {
            const char16_t c = in[i];
            if (c == lineBreak) {
                if (ends != LineEnds::Lf)
                    *out++ = '\r';
                if (ends != LineEnds::Cr)
                    *out++ = '\n';
            } else if (c < 0x80) {
                *out++ = char(c);
            } else {
                const int b = windows1252Byte(c);
                if (b < 0) {
                    bytes->clear();
                    return false;
                }
                if (*firstHigh < 0)
                    *firstHigh = out - begin;
                *out++ = char(b);
            }
        }
    }
    bytes->truncate(out - begin);
    return true;
}

QByteArray encodeUtf8Breaks(QStringView editorText, char16_t lineBreak, LineEnds ends)
{
    QString text = editorText.toString();
    text.replace(QChar(lineBreak), ends == LineEnds::CrLf ? QStringLiteral("\r\n")
                                   : ends == LineEnds::Lf ? QStringLiteral("\n")
                                                          : QStringLiteral("\r"));
    return text.toUtf8();
}
} // namespace

QByteArray encodeFileText(QStringView editorText, char16_t lineBreak, TextEncoding preferred, TextEncoding *used,
                          LineEnds ends)
{
    if (preferred == TextEncoding::Windows1252) {
        QByteArray bytes;
        qsizetype firstHigh = -1;
        // Plain ASCII cannot read back as anything else; otherwise only the part from the first
        // high byte on needs the look.
        if (encodeWindows1252Breaks(editorText, lineBreak, ends, &bytes, &firstHigh) &&
            (firstHigh < 0 || !readsBackAsUtf8(QByteArrayView(bytes).sliced(firstHigh)))) {
            if (used)
                *used = TextEncoding::Windows1252;
            return bytes;
        }
    }
    if (used)
        *used = TextEncoding::Utf8;
    return encodeUtf8Breaks(editorText, lineBreak, ends);
}

FileTextEncoder::FileTextEncoder(char16_t lineBreak, TextEncoding preferred, LineEnds ends)
    : m_lineBreak(lineBreak)
    , m_encoding(preferred)
    , m_ends(ends)
{}

QByteArray FileTextEncoder::encode(QStringView slice, bool *fits)
{
    *fits = true;
    if (m_encoding == TextEncoding::Utf8)
        return encodeUtf8Breaks(slice, m_lineBreak, m_ends);
    QByteArray bytes;
    qsizetype firstHigh = -1;
    if (!encodeWindows1252Breaks(slice, m_lineBreak, m_ends, &bytes, &firstHigh)) {
        m_encoding = TextEncoding::Utf8;
        *fits = false;
        return {};
    }
    if (firstHigh >= 0)
        m_high = true;
    // Plain ASCII after whole sequences is valid UTF-8 as it stands.
    if (m_utf8.valid && (firstHigh >= 0 || !m_pending.isEmpty()))
        checkUtf8Piece(QByteArrayView(bytes).sliced(m_pending.isEmpty() ? firstHigh : 0));
    return bytes;
}

void FileTextEncoder::checkUtf8Piece(QByteArrayView bytes)
{
    // A sequence cut by the end of the slice before goes on here: its bytes are checked together.
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending + bytes.toByteArray();
        bytes = joined;
        m_pending.clear();
    }
    qsizetype cut = -1;
    const Utf8Check check = checkUtf8(bytes, &cut);
    if (!check.valid)
        m_utf8.valid = false;
    else if (cut >= 0)
        m_pending = bytes.sliced(cut).toByteArray();
}

bool FileTextEncoder::finish()
{
    if (m_encoding == TextEncoding::Utf8)
        return true;
    // A sequence still cut at the very end is no UTF-8: the bytes stay Windows-1252.
    if (m_high && m_utf8.valid && m_pending.isEmpty()) {
        m_encoding = TextEncoding::Utf8;
        return false;
    }
    return true;
}

bool fitsWindows1252(QStringView text)
{
    for (const QChar c : text) {
        if (windows1252Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QString toEditorText(QStringView fileText)
{
    qsizetype cr = fileText.indexOf(u'\r');
    if (cr < 0)
        return fileText.toString();
    // Runs between breaks are copied whole; indexOf scans far faster than a loop per character.
    QString text(fileText.size(), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype from = 0;
    while (cr >= 0) {
        out = std::copy(fileText.begin() + from, fileText.begin() + cr, out);
        *out++ = u'\n';
        from = cr + 1;
        if (from < fileText.size() && fileText[from] == u'\n')
            ++from;
        cr = fileText.indexOf(u'\r', from);
    }
    out = std::copy(fileText.begin() + from, fileText.end(), out);
    text.truncate(out - text.constData());
    return text;
}

} // namespace store
