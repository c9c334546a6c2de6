// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// JPEG decoding: real pictures and broken files. The pictures are made here with libjpeg's
// encoder, so every expected colour is known.

#include "settings/languagetexts.h"
#include "special/pictures/jpegdecode.h"
#include "support/testregistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace jpegtest {

// Makes small JPEG files in memory from known colours, decodes them with pictures::decodeJpeg and
// measures how far the channels are off. A raster from quadrants goes through encode, comes back
// through decode and is compared by worstDifference; broken files are mostly good ones with bytes
// changed at places that markerAt and segmentEnd find. The decoder gets its memory from a callback
// that counts its calls, so a test can tell whether a file was refused before memory was asked
// for. This one set of texts serves all decoding, since the tests look for English words in the
// messages.
const lang::LanguageTexts English;

// How a fixture is written.
struct Encoding
{
    J_COLOR_SPACE stored = JCS_UNKNOWN; // the file's colour space; unknown keeps libjpeg's choice
    int quality = 100;
    bool subsampled = false; // chroma at half size both ways (4:2:0) instead of full size
    bool progressive = false;
    bool adobeMarker = true;      // only meaningful for CMYK and YCCK files
    // 0 writes no restart markers, 1 puts one between each MCU and the next.
    unsigned restartInterval = 0; // in MCUs
};

// A source picture: `channels` bytes a pixel, rows packed.
struct Raster
{
    int width = 0;
    int height = 0;
    int channels = 3;
    QByteArray bytes;
    const uchar *pixel(int x, int y) const
    {
        return reinterpret_cast<const uchar *>(bytes.constData()) + (qsizetype(y) * width + x) * channels;
    }
};

using Colour = std::array<uchar, 4>;

// Four flat quadrants, the left and right halves split at width / 2, top and bottom at height / 2.
Raster quadrants(int width, int height, int channels, const std::array<Colour, 4> &colours)
{
    Raster raster{width, height, channels, QByteArray(qsizetype(width) * height * channels, Qt::Uninitialized)};
    uchar *out = reinterpret_cast<uchar *>(raster.bytes.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bottom adds 2 and right adds 1, so the colours run top left, top right, bottom left,
            // bottom right. A width of 13 splits at 6, leaving 6 columns left and 7 right; a
            // single pixel splits at 0 both ways and takes the fourth colour.
            const Colour &colour = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            for (int c = 0; c < channels; ++c)
                *out++ = colour[c];
        }
    }
    return raster;
}

// Red, green, blue and yellow: a swapped, grey or shifted channel is off by far more than JPEG's loss.
const std::array<Colour, 4> Colours = {Colour{220, 30, 30, 0}, Colour{30, 200, 60, 0}, Colour{40, 60, 210, 0},
                                       Colour{230, 220, 40, 0}};
const std::array<Colour, 4> Greys = {Colour{20, 0, 0, 0}, Colour{90, 0, 0, 0}, Colour{160, 0, 0, 0},
                                     Colour{235, 0, 0, 0}};

// Plain data only: the encoder's error exit jumps back past nothing that needs destroying.
struct EncodeJob
{
    jpeg_compress_struct info;
    struct
    {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    } errors;
    // Has to start as null: jpeg_mem_dest then allocates the buffer itself, and encode frees it.
    unsigned char *out;
    unsigned long outSize;
};

// Runs the encoding under one setjmp: an error in libjpeg ends in error_exit, which jumps back
// here, and the result is false. It takes pointers and makes no objects with destructors, since a
// longjmp past those is undefined. Releasing the encoder and the buffer is left to encode, which
// does it on both ways out.
bool compress(EncodeJob *job, const Raster *raster, const Encoding *encoding)
{
    jpeg_compress_struct *info = &job->info;
    info->err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<EncodeJob *>(common->client_data)->errors.jump, 1);
    };
    job->errors.base.emit_message = [](j_common_ptr, int) {};
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_compress(info);
    info->client_data = job;
    jpeg_mem_dest(info, &job->out, &job->outSize);
    info->image_width = JDIMENSION(raster->width);
    info->image_height = JDIMENSION(raster->height);
    info->input_components = raster->channels;
    info->in_color_space = raster->channels == 1   ? JCS_GRAYSCALE
                           : raster->channels == 3 ? JCS_RGB
                           : raster->channels == 4 ? JCS_CMYK
                                                   : JCS_UNKNOWN;
    jpeg_set_defaults(info);
    // Comes after jpeg_set_defaults, which sets the colour space itself. Two channels have no
    // colour space of their own, so they are stored unconverted as JCS_UNKNOWN.
    if (encoding->stored != JCS_UNKNOWN || info->in_color_space == JCS_UNKNOWN)
        jpeg_set_colorspace(info, encoding->stored);
    jpeg_set_quality(info, encoding->quality, TRUE);
    for (int c = 0; c < info->num_components; ++c) {
        // Sampling the first component 2 x 2 and the others 1 x 1 halves the chroma. The factors
        // are set for full size too, because libjpeg's default for YCbCr is half size.
        const bool half = encoding->subsampled && c == 0 && info->num_components >= 3;
        info->comp_info[c].h_samp_factor = half ? 2 : 1;
        info->comp_info[c].v_samp_factor = half ? 2 : 1;
    }
    if (encoding->progressive)
        jpeg_simple_progression(info);
    info->restart_interval = encoding->restartInterval;
    // This can take the marker away but not add one where libjpeg writes none, as with YCbCr.
    info->write_Adobe_marker = info->write_Adobe_marker && encoding->adobeMarker;
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(raster->pixel(0, int(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

// The JPEG file of `raster`; empty if libjpeg refused it.
QByteArray encode(const Raster &raster, const Encoding &encoding = {})
{
    EncodeJob job{};
    const bool done = compress(&job, &raster, &encoding);
    jpeg_destroy_compress(&job.info);
    QByteArray file = done ? QByteArray(reinterpret_cast<const char *>(job.out), qsizetype(job.outSize)) : QByteArray();
    std::free(job.out);
    return file;
}

// Where the first marker `code` (FF code) starts, walking the segments up to the scan; -1 if none.
qsizetype markerAt(const QByteArray &file, uchar code)
{
    qsizetype at = 2; // after the start marker
    // The marker and its length take 4 bytes, so a file that ends earlier gives -1 and no read
    // past its end.
    while (at + 4 <= file.size() && uchar(file[at]) == 0xFF) {
        if (uchar(file[at + 1]) == code)
            return at;
        // After the scan header come entropy bytes without lengths, so the walk cannot go on. A
        // search for DA itself has already returned above.
        if (uchar(file[at + 1]) == 0xDA)
            return -1;
        // The length counts its own two bytes but not the marker's two: a length of 67 puts the
        // next marker 69 bytes on.
        at += 2 + (uchar(file[at + 2]) << 8 | uchar(file[at + 3]));
    }
    return -1;
}

// Gives the first byte after the segment at marker, which for the scan header is where the entropy
// data starts. The marker must have been found; -1 would take the length from the wrong bytes.
qsizetype segmentEnd(const QByteArray &file, qsizetype marker)
{
    return marker + 2 + (uchar(file[marker + 2]) << 8 | uchar(file[marker + 3]));
}

// The file with the frame header claiming another size.
QByteArray withSize(QByteArray file, int width, int height)
{
    qsizetype frame = markerAt(file, 0xC0);
    if (frame < 0)
        frame = markerAt(file, 0xC2);
    Q_ASSERT(frame > 0);
    // Height comes first, 5 bytes in, after marker, length and precision; both sizes are stored
    // high byte first, so 5001 is written as 13 89 in hex.
    file[frame + 5] = char(height >> 8);
    file[frame + 6] = char(height);
    file[frame + 7] = char(width >> 8);
    file[frame + 8] = char(width);
    return file;
}

struct Decoded
{
    bool ok = false;
    QString error;
    int calls = 0; // of the buffer callback
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QByteArray memory;
    const uchar *pixel(int x, int y) const
    {
        return reinterpret_cast<const uchar *>(memory.constData()) + y * bytesPerLine + x * 3;
    }
};

constexpr char Unwritten = char(0xA5);

// Decodes into memory filled with Unwritten, rows `padding` bytes longer than the pixels need.
Decoded decode(QByteArrayView file, int padding = 0)
{
    Decoded decoded;
    // The memory is kept in decoded, which outlives the call, so the pointer stays valid while the
    // decoder writes. For 13 pixels and a padding of 7 a row is 13 * 3 + 7 = 46 bytes.
    const auto buffer = [&](int width, int height, qsizetype *bytesPerLine) -> uchar * {
        ++decoded.calls;
        decoded.width = width;
        decoded.height = height;
        decoded.bytesPerLine = qsizetype(width) * 3 + padding;
        decoded.memory = QByteArray(decoded.bytesPerLine * height, Unwritten);
        *bytesPerLine = decoded.bytesPerLine;
        return reinterpret_cast<uchar *>(decoded.memory.data());
    };
    decoded.ok = pictures::decodeJpeg(file, buffer, English, &decoded.error);
    return decoded;
}

// The largest difference of a channel between the decoded picture and `expected` (RGB, or grey
// for all three channels), leaving out pixels within `margin` of the quadrant borders.
int worstDifference(const Decoded &decoded, const Raster &expected, int margin)
{
    int worst = 0;
    for (int y = 0; y < expected.height; ++y) {
        // A height of 16 and a margin of 2 leave out rows 6 to 9. A margin of 0 leaves out none.
        if (margin > 0 && y >= expected.height / 2 - margin && y < expected.height / 2 + margin)
            continue;
        for (int x = 0; x < expected.width; ++x) {
            if (margin > 0 && x >= expected.width / 2 - margin && x < expected.width / 2 + margin)
                continue;
            const uchar *got = decoded.pixel(x, y);
            const uchar *want = expected.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(got[c]) - int(want[expected.channels == 1 ? 0 : c])));
        }
    }
    return worst;
}

} // namespace jpegtest

// Lets the test tables hold an Encoding. The macro has to stand outside any namespace and before
// the first use of the type in a column.
Q_DECLARE_METATYPE(jpegtest::Encoding)

using namespace jpegtest;

class JpegDecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void colourPicture_data();
    void colourPicture();
    void greyPictureComesOutAsRgb_data();
    void greyPictureComesOutAsRgb();
    void oddSizes_data();
    void oddSizes();
    void longerRowsKeepTheirPadding();
    void refusedBuffer_data();
    void refusedBuffer();
    void inkPictures_data();
    void inkPictures();
    void strayBytesBetweenMarkersAreShown();
    void brokenFiles_data();
    void brokenFiles();
};

void JpegDecodeTest::colourPicture_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("tolerance");
    // The picture splits at 8, on a block border, so each 8 x 8 block is flat and the loss is
    // little more than rounding. No border has to be left out.
    QTest::newRow("full chroma, best quality") << Encoding{} << 0 << 4;
    // At half size one chroma block covers the whole 16 x 16 picture, so the colours run into each
    // other at the borders: hence the margin and the wider tolerance.
    QTest::newRow("half chroma, quality 90") << Encoding{JCS_UNKNOWN, 90, true} << 2 << 12;
    QTest::newRow("progressive") << Encoding{JCS_UNKNOWN, 90, true, true} << 2 << 12;
    QTest::newRow("restart markers") << Encoding{JCS_UNKNOWN, 90, false, false, true, 1} << 2 << 12;
    QTest::newRow("stored as RGB") << Encoding{JCS_RGB} << 0 << 4;
}

void JpegDecodeTest::colourPicture()
{
    QFETCH(Encoding, encoding);
    QFETCH(int, margin);
    QFETCH(int, tolerance);
    const Raster source = quadrants(16, 16, 3, Colours);
    const QByteArray file = encode(source, encoding);
    QVERIFY(!file.isEmpty());

    const Decoded decoded = decode(file);
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.calls, 1);
    QCOMPARE(decoded.width, 16);
    QCOMPARE(decoded.height, 16);
    const int worst = worstDifference(decoded, source, margin);
    QVERIFY2(worst <= tolerance, qPrintable(u"a channel is off by %1"_s.arg(worst)));
}

void JpegDecodeTest::greyPictureComesOutAsRgb_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("baseline") << Encoding{};
    QTest::newRow("progressive") << Encoding{JCS_UNKNOWN, 100, false, true};
}

void JpegDecodeTest::greyPictureComesOutAsRgb()
{
    QFETCH(Encoding, encoding);
    const Raster source = quadrants(16, 16, 1, Greys);
    const Decoded decoded = decode(encode(source, encoding));
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.width, 16);
    QCOMPARE(decoded.height, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uchar *rgb = decoded.pixel(x, y);
            QVERIFY2(rgb[0] == rgb[1] && rgb[1] == rgb[2], qPrintable(u"pixel %1, %2 is not grey"_s.arg(x).arg(y)));
        }
    }
    const int worst = worstDifference(decoded, source, 0);
    QVERIFY2(worst <= 4, qPrintable(u"a grey is off by %1"_s.arg(worst)));
}

// Sizes that end in part of a block or of a chroma-subsampled MCU, where a row length or count
// taken from the blocks instead of the picture would show.
void JpegDecodeTest::oddSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("margin"); // half chroma blends the colours next to a border
    QTest::addColumn<int>("tolerance");
    QTest::newRow("13 x 7") << 13 << 7 << Encoding{} << 0 << 6;
    QTest::newRow("7 x 13") << 7 << 13 << Encoding{} << 0 << 6;
    // With MCUs of 16 x 16, this takes two across and codes 32 x 16 pixels, of which 17 x 9 may
    // reach the memory.
    QTest::newRow("17 x 9, half chroma") << 17 << 9 << Encoding{JCS_UNKNOWN, 100, true} << 2 << 12;
    QTest::newRow("one pixel") << 1 << 1 << Encoding{} << 0 << 4;
    QTest::newRow("one row") << 29 << 1 << Encoding{} << 0 << 6;
}

void JpegDecodeTest::oddSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Encoding, encoding);
    QFETCH(int, margin);
    QFETCH(int, tolerance);
    const Raster source = quadrants(width, height, 3, Colours);
    const Decoded decoded = decode(encode(source, encoding));
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.width, width);
    QCOMPARE(decoded.height, height);
    QCOMPARE(decoded.memory.size(), qsizetype(width) * 3 * height);
    const int worst = worstDifference(decoded, source, margin);
    QVERIFY2(worst <= tolerance, qPrintable(u"a channel is off by %1"_s.arg(worst)));
}

void JpegDecodeTest::longerRowsKeepTheirPadding()
{
    const Raster source = quadrants(13, 7, 3, Colours);
    const int padding = 7;
    const Decoded decoded = decode(encode(source), padding);
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.bytesPerLine, 13 * 3 + padding);
    for (int y = 0; y < 7; ++y) {
        const QByteArray rowEnd = decoded.memory.mid(y * decoded.bytesPerLine + 13 * 3, padding);
        QCOMPARE(rowEnd, QByteArray(padding, Unwritten));
    }
    const int worst = worstDifference(decoded, source, 0);
    QVERIFY2(worst <= 6, qPrintable(u"a channel is off by %1"_s.arg(worst)));
}

void JpegDecodeTest::refusedBuffer_data()
{
    QTest::addColumn<bool>("giveMemory");
    QTest::addColumn<int>("rowShortBy");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("no memory") << false << 0 << u"too large"_s;
    QTest::newRow("rows too short") << true << 1 << u"too short"_s;
}

void JpegDecodeTest::refusedBuffer()
{
    QFETCH(bool, giveMemory);
    QFETCH(int, rowShortBy);
    QFETCH(QString, messagePart);
    const QByteArray file = encode(quadrants(16, 16, 3, Colours));
    // Full size even when the rows are said to be shorter, so a decoder that writes after all
    // shows up in the comparison instead of overrunning.
    QByteArray memory(16 * 16 * 3, Unwritten);
    const auto buffer = [&](int width, int, qsizetype *bytesPerLine) -> uchar * {
        *bytesPerLine = qsizetype(width) * 3 - rowShortBy;
        return giveMemory ? reinterpret_cast<uchar *>(memory.data()) : nullptr;
    };
    QString error;
    QVERIFY(!pictures::decodeJpeg(file, buffer, English, &error));
    QVERIFY2(error.contains(messagePart, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(memory, QByteArray(16 * 16 * 3, Unwritten)); // nothing written to memory that was refused
}

// CMYK files as printing programs write them. Ink quadrants: cyan, magenta + yellow, half black,
// none; their colours on screen are known without the conversion's formula.
void JpegDecodeTest::inkPictures_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("inverted"); // stored as 255 - ink, the way Adobe's programs write it
    QTest::newRow("Adobe CMYK, inverted") << Encoding{JCS_CMYK} << true;
    QTest::newRow("Adobe YCCK, inverted") << Encoding{JCS_YCCK} << true;
    // Without the marker the values count as plain ink, so this row alone is not inverted.
    QTest::newRow("CMYK without the Adobe marker") << Encoding{JCS_CMYK, 100, false, false, false} << false;
}

void JpegDecodeTest::inkPictures()
{
    QFETCH(Encoding, encoding);
    QFETCH(bool, inverted);
    // Each entry holds cyan, magenta, yellow and black. Half black is 128, which leaves 255 - 128
    // = 127 of each screen colour.
    std::array<Colour, 4> inks = {Colour{255, 0, 0, 0}, Colour{0, 255, 255, 0}, Colour{0, 0, 0, 128},
                                  Colour{0, 0, 0, 0}};
    // libjpeg takes inverted values as they come, so the fixture has to invert them itself: cyan
    // 255, 0, 0, 0 becomes 0, 255, 255, 255.
    if (inverted) {
        for (Colour &ink : inks) {
            for (uchar &amount : ink)
                amount = uchar(255 - amount);
        }
    }
    const Raster expected =
        quadrants(16, 16, 3, {Colour{0, 255, 255}, Colour{255, 0, 0}, Colour{127, 127, 127}, Colour{255, 255, 255}});
    const QByteArray file = encode(quadrants(16, 16, 4, inks), encoding);
    QVERIFY(!file.isEmpty());

    const Decoded decoded = decode(file);
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QCOMPARE(decoded.width, 16);
    QCOMPARE(decoded.height, 16);
    const int worst = worstDifference(decoded, expected, 0);
    QVERIFY2(worst <= 6, qPrintable(u"a channel is off by %1"_s.arg(worst)));
}

// Bytes between two markers leave every pixel whole; files like that are common and are shown.
void JpegDecodeTest::strayBytesBetweenMarkersAreShown()
{
    const Raster source = quadrants(16, 16, 3, Colours);
    QByteArray file = encode(source);
    // The first quantization table segment; inserting in front of it falls between two segments.
    // None of the three bytes is FF, so a decoder looking for the next marker passes over them.
    const qsizetype tables = markerAt(file, 0xDB);
    QVERIFY(tables > 0);
    file.insert(tables, "\x12\x34\x56", 3);

    const Decoded decoded = decode(file);
    QVERIFY2(decoded.ok, qPrintable(decoded.error));
    QVERIFY(worstDifference(decoded, source, 0) <= 4);
}

void JpegDecodeTest::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("mayAskForMemory"); // false: refused before the buffer is asked for
    QTest::addColumn<QString>("messagePart");

    // A picture with detail, so that its entropy data is long enough to damage in the middle.
    Raster detailed{64, 48, 3, QByteArray(64 * 48 * 3, Qt::Uninitialized)};
    QRandomGenerator random(20250305);
    for (char &byte : detailed.bytes)
        byte = char(random.bounded(256));
    const QByteArray good = encode(detailed, Encoding{JCS_UNKNOWN, 90, true});
    const QByteArray progressive = encode(detailed, Encoding{JCS_UNKNOWN, 90, true, true});
    const QByteArray restarts = encode(detailed, Encoding{JCS_UNKNOWN, 90, true, false, true, 1});
    const qsizetype scanStart = segmentEnd(good, markerAt(good, 0xDA));
    const qsizetype middle = (scanStart + good.size()) / 2;
    QVERIFY(middle - scanStart > 200);

    QTest::newRow("empty") << QByteArray() << false << u"empty"_s;
    QByteArray noise(40, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    noise[0] = 'x';
    QTest::newRow("random bytes") << noise << false << u"Not a JPEG file"_s;
    QTest::newRow("a text file") << QByteArray("Shopping list\r\nbread\r\n") << false << u"Not a JPEG file"_s;
    QTest::newRow("only the start marker") << good.left(2) << false << u"damaged"_s;
    QTest::newRow("cut in the headers") << good.left(markerAt(good, 0xC0) + 5) << false << u"damaged"_s;
    // The size is known by now, so the decoder may have asked for memory before it meets the end.
    QTest::newRow("cut right after the headers") << good.left(scanStart) << true << u"damaged"_s;
    QTest::newRow("cut in the entropy data") << good.left(middle) << true << u"damaged"_s;
    // The last two bytes are the end marker FF D9. All picture data is there, and the file still
    // has to be refused.
    QTest::newRow("cut before the end marker") << good.left(good.size() - 2) << true << u"damaged"_s;
    QByteArray trailer = good;
    // The length 00 20 is 32: its own 2 bytes and 30 of text. The segment starts 2 bytes before
    // good.size(), so the cut at good.size() + 10 leaves 12 of its bytes, 8 of them text.
    trailer.insert(good.size() - 2, QByteArray("\xff\xfe\x00\x20", 4) + QByteArray(30, 'c'));
    QTest::newRow("cut in a comment after the picture's data")
        << trailer.left(good.size() + 10) << true << u"damaged"_s;
    QTest::newRow("progressive, cut half way") << progressive.left(progressive.size() / 2) << true << u"damaged"_s;

    QByteArray marker = good;
    // In entropy data an FF stands for itself when 00 follows; other values make it a marker,
    // which ends the data too early here. The length 8 is given because of the 00 inside, and as
    // many bytes are replaced, so the file keeps its size.
    marker.replace(middle, 8, "\x3c\xff\x17\x88\xff\xc4\x00\x09", 8);
    QTest::newRow("a marker in the entropy data") << marker << true << u"damaged"_s;
    QByteArray ones = good;
    // FF 00 stands for one data byte FF, so this is a run of 64 one bits. No JPEG Huffman code is
    // made of ones alone, so decoding must run into a bad one.
    ones.replace(middle, 16, QByteArray("\xff\x00", 2).repeated(8));
    QTest::newRow("a bad Huffman code") << ones << true << u"Huffman"_s;
    QByteArray wrongRestart = restarts;
    // Restart markers count from D0 to D7 and start again. D3 is the fourth; D6 in its place
    // breaks the count. The search cannot hit coded pixels, where FF is followed by 00.
    const qsizetype restart = wrongRestart.indexOf("\xff\xd3", segmentEnd(restarts, markerAt(restarts, 0xDA)));
    QVERIFY(restart > 0);
    wrongRestart[restart + 1] = char(0xD6);
    QTest::newRow("restart markers out of order") << wrongRestart << true << u"damaged"_s;

    QTest::newRow("width 0") << withSize(good, 0, 48) << false << QString();
    QTest::newRow("height 0") << withSize(good, 64, 0) << false << QString();
    // Over 65500, libjpeg's own limit for a side, so libjpeg refuses it. The next row passes that
    // check, with about 4.29 billion pixels, more than an int holds.
    QTest::newRow("65535 x 65535") << withSize(good, 65535, 65535) << false << QString();
    QTest::newRow("65500 x 65500") << withSize(good, 65500, 65500) << false << u"too large"_s;
    QTest::newRow("20000 x 5001, just over the limit") << withSize(good, 20000, 5001) << false << u"too large"_s;

    QByteArray precision = good;
    precision[markerAt(good, 0xC0) + 4] = 12;
    QTest::newRow("12-bit samples") << precision << false << u"precision"_s;
    Raster twoChannels{16, 16, 2, QByteArray(16 * 16 * 2, char(100))};
    QTest::newRow("two colour channels") << encode(twoChannels) << false << u"channels"_s;
    const qsizetype frame = markerAt(good, 0xC0);
    // Ends right before the frame header, so there is no size to ask memory for.
    QTest::newRow("tables without a picture") << good.left(frame) + QByteArray("\xff\xd9") << false << QString();
}

void JpegDecodeTest::brokenFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, mayAskForMemory);
    QFETCH(QString, messagePart);
    const Decoded decoded = decode(file);
    QVERIFY(!decoded.ok);
    QVERIFY(!decoded.error.isEmpty());
    QVERIFY2(decoded.error.contains(messagePart, Qt::CaseInsensitive), qPrintable(decoded.error));
    // The other rows allow the callback but do not require it.
    if (!mayAskForMemory)
        QCOMPARE(decoded.calls, 0);
}

QUILLMARK_TEST(JpegDecodeTest)
#include "tst_jpegdecode.moc"
