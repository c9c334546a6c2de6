// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/pictures/dib.h"

#include "special/pictures/littleendian.h"

#include <algorithm>
#include <bit>

using namespace Qt::StringLiterals;

namespace pictures {

namespace {

// A bitmap inside an untrusted file may not ask for more than this.
constexpr qint64 MaxDibPixels = qint64(1) << 25;

// Turns the bits that a mask picks out of a 16 or 32 bit pixel into a colour value from 0 to 255.
// The mask 0x7C00, for example, gives a shift of 10 and 5 bits.
struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m = 0)
        : mask(m)
    {
        // An empty mask keeps all fields at 0: it has 32 trailing zeros, and shifting a 32-bit
        // number that far is undefined.
        if (mask) {
            shift = std::countr_zero(mask);
            // The cap of 16 keeps `1u << bits` in value() defined even for a mask with all 32 bits
            // set.
            bits = std::min(std::popcount(mask >> shift), 16);
        }
    }
    // Narrow channels are stretched so that their highest value reaches 255: with 5 bits, 31 gives
    // 255 and 16 gives 16 * 255 / 31 = 131. From 8 bits up the lowest bits are dropped instead.
    int value(quint32 pixel) const
    {
        if (!bits)
            return 0;
        const quint32 v = (pixel & mask) >> shift & ((1u << bits) - 1);
        return bits >= 8 ? int(v >> (bits - 8)) : int(v * 255 / ((1u << bits) - 1));
    }
};

QString dibError(const QString &what)
{
    return u"The bitmap is damaged: "_s + what;
}

} // namespace

// Moves `offset` over header, masks and palette to the rows, and checks with has() that each range
// lies inside the data before reading it. `image` and `rowsTopDown` are set only after the last
// row is decoded, so a failure leaves both untouched.
bool decodeDib(QByteArrayView data, QImage *image, QString *error, bool *rowsTopDown)
{
    const Bytes dib{data};
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!dib.has(0, 4))
        return fail(dibError(u"its header is cut short."_s));
    const quint32 headerSize = dib.u32(0);
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0, colorsUsed = 0;
    int entrySize = 4;
    if (headerSize == 12) { // the core header of early bitmaps: 16-bit sizes, three-byte colours
        if (!dib.has(0, 12))
            return fail(dibError(u"its header is cut short."_s));
        width = dib.u16(4);
        height = dib.u16(6);
        bitCount = dib.u16(10);
        entrySize = 3;
    } else if (headerSize >= 40 && dib.has(0, headerSize)) {
        width = dib.s32(4);
        height = dib.s32(8);
        bitCount = dib.u16(14);
        compression = dib.u32(16);
        colorsUsed = dib.u32(32);
    } else {
        return fail(dibError(u"its header claims %1 bytes of %2."_s.arg(headerSize).arg(dib.size())));
    }
    // The sign of the height holds the row order: -100 means 100 rows, the top one first. It has
    // to be read before the next line drops it. Core headers have unsigned sizes and so count as
    // bottom-up.
    const bool topDown = height < 0;
    height = std::abs(height);
    // Neither size exceeds 2^31, so the 64-bit product cannot overflow before it is compared.
    if (width <= 0 || height <= 0 || width * height > MaxDibPixels)
        return fail(dibError(u"its size is %1 × %2 pixels."_s.arg(width).arg(height)));
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return fail(dibError(u"it claims %1 bits a pixel."_s.arg(bitCount)));
    // Masks count only for 16 and 32 bits; compression 3 at another depth is refused below.
    const bool bitFields = compression == 3 && (bitCount == 16 || bitCount == 32);
    if (compression != 0 && !bitFields)
        return fail(u"Compressed bitmaps cannot be shown (compression %1)."_s.arg(compression));

    qint64 offset = headerSize;
    // The layout used when the file brings no masks: five bits a channel at 16 bits, eight at 32.
    // The bits left over are ignored.
    Channel red(bitCount == 16 ? 0x7C00 : 0xFF0000), green(bitCount == 16 ? 0x03E0 : 0xFF00),
        blue(bitCount == 16 ? 0x001F : 0xFF);
    if (bitFields) {
        // A header of 52 bytes or more holds the masks itself, at byte 40. After a shorter one
        // they follow as 12 extra bytes, and only then must `offset` step over them.
        const qint64 at = headerSize >= 52 ? 40 : headerSize;
        if (!dib.has(at, 12))
            return fail(dibError(u"its colour masks are cut short."_s));
        red = Channel(dib.u32(at));
        green = Channel(dib.u32(at + 4));
        blue = Channel(dib.u32(at + 8));
        if (headerSize < 52)
            offset += 12;
    }

    qint64 paletteCount = colorsUsed;
    if (bitCount <= 8) {
        // This bound keeps the palette writes below inside the vector, which has 2^bitCount
        // entries. A count of 0 stands for the full palette, 256 colours at 8 bits.
        const qint64 most = qint64(1) << bitCount;
        if (paletteCount > most)
            return fail(dibError(u"it claims %1 colours for %2 bits a pixel."_s.arg(paletteCount).arg(bitCount)));
        if (paletteCount == 0)
            paletteCount = most;
    }
    // Above 8 bits the pixels do not use a palette, but any colours the header counts still lie
    // before the rows and have to be skipped.
    if (!dib.has(offset, paletteCount * entrySize))
        return fail(dibError(u"its palette of %1 colours is cut short."_s.arg(paletteCount)));
    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        palette.resize(size_t(qint64(1) << bitCount), qRgb(0, 0, 0)); // indices past the palette: black
        for (qint64 i = 0; i < paletteCount; ++i) {
            const qint64 at = offset + i * entrySize;
            // Entries are stored blue, green, red; the fourth byte of the longer entries is not
            // used.
            palette[size_t(i)] = qRgb(dib.u8(at + 2), dib.u8(at + 1), dib.u8(at));
        }
    }
    offset += paletteCount * entrySize;

    // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 groups, so 16 bytes.
    const qint64 stride = (width * bitCount + 31) / 32 * 4;
    if (!dib.has(offset, stride * height))
        return fail(dibError(u"its %1 rows of %2 bytes are cut short."_s.arg(height).arg(stride)));

    QImage out(int(width), int(height), QImage::Format_RGB32);
    if (out.isNull())
        return fail(u"The bitmap is too large to show (%1 × %2 pixels)."_s.arg(width).arg(height));
    const auto *bits = reinterpret_cast<const uchar *>(data.data()) + offset;
    for (qint64 row = 0; row < height; ++row) {
        const uchar *src = bits + row * stride;
        // In a bottom-up bitmap the first stored row belongs on the image's last line.
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(int(topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            switch (bitCount) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of byte 1.
                dst[x] = palette[src[x >> 3] >> (7 - (x & 7)) & 1];
                break;
            case 4:
                // Even pixels take the high half of the byte, odd ones the low half.
                dst[x] = palette[src[x >> 1] >> ((x & 1) ? 0 : 4) & 0x0F];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16: {
                const quint32 pixel = quint32(src[2 * x]) | quint32(src[2 * x + 1]) << 8;
                dst[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: {
                const uchar *p = src + 4 * x;
                const quint32 pixel = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
                dst[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
                break;
            }
            }
        }
    }
    *image = out;
    if (rowsTopDown)
        *rowsTopDown = topDown;
    return true;
}

} // namespace pictures
