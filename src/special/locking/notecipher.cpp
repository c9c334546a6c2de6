// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/locking/notecipher.h"

#include "store/textcodec.h"

#include <array>

using namespace Qt::StringLiterals;

namespace cipher {

namespace {

// Windows-1252 code of every UTF-16 unit, -1 where the code page has none. Built from the store's
// own decoding of each single byte, so the cipher and the note files agree on every character.
struct CodeTable
{
    std::array<qint16, 0x10000> codeOf{};
    std::array<QChar, 256> charOf{};

    CodeTable()
    {
        // Units that no byte decodes to keep the -1, which makes decodeLines and encodeLines give
        // up.
        codeOf.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString text = store::decodeText(QByteArrayView(&byte, 1)).text;
            charOf[b] = text.at(0);
            codeOf[text.at(0).unicode()] = qint16(b);
        }
    }
};

const CodeTable &codeTable()
{
    static const CodeTable table;
    return table;
}

inline int codeOfChar(QChar c)
{
    return codeTable().codeOf[c.unicode()];
}

// Goes through unsigned char so that codes above 127 stay positive: 0xE9 gives 233, not -23.
inline std::uint32_t byteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

} // namespace

// For "abc" the product is 97 * 98 = 9506 and the sum 97 + 98 = 195, so v is 9701. The unsigned
// type keeps the wrap-around well defined.
std::int32_t keyWordValue(QByteArrayView word)
{
    const qsizetype n = word.size();
    if (n == 0)
        return 0;
    const std::uint32_t w1 = byteAt(word, 0);
    const std::uint32_t w2 = n > 1 ? byteAt(word, 1) : 0;
    std::uint32_t v = w1 * w2;
    for (qsizetype k = 0; k < n - 1; ++k) // the last character does not count
        v += byteAt(word, k);
    return static_cast<std::int32_t>(v);
}

// Every v is usable, as the unsigned sums wrap. With v = 9701 and the default constants the
// multiplier is 62546 and the addend 13018; a v above the addend base wraps to a large addend.
Key makeKey(QByteArrayView word, const CipherConstants &constants)
{
    Key key;
    key.value = keyWordValue(word);
    const auto v = static_cast<std::uint32_t>(key.value);
    key.start = v;
    key.multiplier = v + constants.multiplierOffset;
    key.addend = std::uint32_t(constants.addendBase) - v;
    return key;
}

// One character outside Windows-1252 turns the whole text to UTF-8, not just that character: "é"
// alone is the byte 0xE9, but beside such a character it becomes two bytes.
QByteArray codesOf(const QString &text)
{
    if (!store::fitsWindows1252(text))
        return text.toUtf8();
    QByteArray codes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        codes[i] = char(codeOfChar(text[i]));
    return codes;
}

bool isLockedNote(QByteArrayView bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.first(end) == QByteArrayView("#locked");
}

// A plain byte is combined with bits 8 to 15 of r, then the resulting cipher byte moves r on. With
// r = 9701 those bits are 37, so "A" (65) becomes 100.
QByteArray lock(QByteArrayView plain, const Key &key)
{
    QByteArray locked;
    locked.reserve(plain.size() + LockedOverhead);
    locked.append(LockedHeader, 8);
    std::uint32_t r = key.start;
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const std::uint32_t p = byteAt(plain, i);
        const std::uint32_t c = (p ^ (r >> 8)) & 0xFF;
        r = (r + c) * key.multiplier + key.addend;
        sum += p;
        locked.append(char(c));
    }
    locked.append(char(sum & 0xFF));
    locked.append(char((sum >> 8) & 0xFF));
    return locked;
}

// The cipher byte moves r on, as in lock, so both run through the same values. The text reaches
// *plain only after the check sum holds. The header bytes are passed over without a test;
// isLockedNote is the test for them.
bool unlock(QByteArrayView locked, const Key &key, QByteArray *plain)
{
    plain->clear();
    // Without this n could be negative; exactly ten bytes are the locked form of an empty file.
    if (locked.size() < LockedOverhead)
        return false;
    const qsizetype n = locked.size() - LockedOverhead;
    QByteArray out(n, Qt::Uninitialized);
    std::uint32_t r = key.start;
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint32_t c = byteAt(locked, 8 + i);
        const std::uint32_t p = (c ^ (r >> 8)) & 0xFF;
        r = (r + c) * key.multiplier + key.addend;
        sum += p;
        out[i] = char(p);
    }
    if (byteAt(locked, 8 + n) != (sum & 0xFF) || byteAt(locked, 9 + n) != ((sum >> 8) & 0xFF))
        return false;
    *plain = std::move(out);
    return true;
}

int encodedMarkerIndex(QStringView firstLine)
{
    const qsizetype at = firstLine.indexOf(EncodedMarker);
    return at == 0 || at == 1 ? int(at) : -1;
}

qint64 expectedSum(QStringView firstLine)
{
    const int at = encodedMarkerIndex(firstLine);
    if (at < 0)
        return -1;
    // A character before the marker counts as the first digit: "1#ENCODED=234" gives 1234.
    const QString rest = firstLine.first(at).toString() + firstLine.sliced(at + EncodedMarker.size());
    // Plain decimal digits only; 18 of them always fit, and no real sum comes near that.
    if (rest.isEmpty() || rest.size() > 18)
        return -1;
    qint64 value = 0;
    for (const QChar c : rest) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString markerLine(qint64 sum)
{
    return EncodedMarker + QString::number(sum);
}

// Each password byte shifts by its low two bits, 0 to 3. With "ab" the shifts run 1, 2, 1, so
// "BCD" becomes "AAC", and the sum of the codes read is 66 + 67 + 68 = 201.
Decoded decodeLines(const QStringList &lines, QByteArrayView password)
{
    const CodeTable &table = codeTable();
    Decoded result;
    result.lines.reserve(lines.size());
    qsizetype i = 0; // the password character in use, from 1
    for (const QString &line : lines) {
        QString decoded(line.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int c = table.codeOf[line[k].unicode()];
            // An empty password must stop here, before the index below would read its first byte.
            // Empty lines never get here, so they decode with any password.
            if (c < 0 || password.isEmpty())
                return Decoded{true, {}, 0};
            if (++i > password.size())
                i = 1;
            const int d = c - int(byteAt(password, i - 1) & 3);
            if (d < 0)
                return Decoded{true, {}, 0};
            decoded[k] = table.charOf[d];
            result.sum += c;
        }
        result.lines.append(decoded);
    }
    return result;
}

QStringList encodeLines(const QStringList &lines, QByteArrayView password, qint64 *sum)
{
    const CodeTable &table = codeTable();
    QStringList encoded;
    encoded.reserve(lines.size());
    qint64 total = 0;
    qsizetype i = 0;
    for (const QString &line : lines) {
        QString out(line.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int b = table.codeOf[line[k].unicode()];
            if (b < 0 || password.isEmpty()) {
                *sum = -1;
                return {};
            }
            if (++i > password.size())
                i = 1;
            const int e = b + int(byteAt(password, i - 1) & 3);
            // charOf ends at 255. The lines encoded so far are dropped, so the caller gets all or
            // nothing.
            if (e > 255) {
                *sum = -1;
                return {};
            }
            out[k] = table.charOf[e];
            total += e;
        }
        encoded.append(out);
    }
    *sum = total;
    return encoded;
}

} // namespace cipher
