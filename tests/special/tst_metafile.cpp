// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Metafiles played onto images: generated metafiles and broken files.

#include "settings/languagetexts.h"
#include "special/pictures/dib.h"
#include "special/pictures/metafile.h"
#include "support/testregistry.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Passed to each renderMetafile call below. The tests match English fragments of the messages,
// such as "cut short" or "too much drawing", so this table has to hold the English texts.
const lang::LanguageTexts English;

// Appends the low 16 bits, low byte first, and drops whatever lies above them. Negative values
// therefore come out in two's complement: -300 is 0xFED4 and is written as D4 FE. Unsigned words
// such as 0xFFFF pass through the same way.
void putWord(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

// Builds on putWord with the low half first, so the whole number is little-endian: 0x9AC6CDD7
// becomes D7 CD C6 9A.
void putDword(QByteArray &bytes, quint32 value)
{
    putWord(bytes, int(value & 0xFFFF));
    putWord(bytes, int(value >> 16));
}

// A metafile colour is two words: red in the low byte and green in the high byte of the first,
// blue in the second. QColor(0, 160, 0) gives {0xA000, 0}. The setters for pens, brushes, text and
// background rely on this order.
QList<int> colorWords(const QColor &color)
{
    return {color.red() | color.green() << 8, color.blue()};
}

// Writes metafiles record by record, with headers whose sizes match what was written.
class MetafileWriter
{
public:
    MetafileWriter &add(int function, const QList<int> &words)
    {
        QByteArray params;
        for (int word : words)
            putWord(params, word);
        return addBytes(function, params);
    }
    // Each well-formed record goes through here, directly or by way of add(). Parameters are taken
    // by value because an odd number of bytes is padded in place.
    MetafileWriter &addBytes(int function, QByteArray params)
    {
        // Record sizes are counted in 16-bit words, so an odd byte count could not be expressed
        // and the next record would start off by one.
        if (params.size() % 2)
            params.append('\0');
        // The size covers the record's own head as well: two words for the size and one for the
        // function. A rectangle has four parameters, so it says 7 words and takes 14 bytes.
        const quint32 words = 3 + quint32(params.size() / 2);
        putDword(records, words);
        putWord(records, function);
        records += params;
        largest = std::max(largest, words);
        return *this;
    }
    // Bytes as they are: for records that lie about their size.
    MetafileWriter &raw(const QByteArray &bytes)
    {
        // Leaves `largest` alone, so the header's figure for the longest record does not count
        // what is added here. Besides broken bytes, the tests use this to splice in the body() of
        // another writer.
        records += bytes;
        return *this;
    }
    // Takes effect only when standard() or placeable() puts the file together. body() leaves the
    // end record out in either case.
    MetafileWriter &withoutEof()
    {
        eof = false;
        return *this;
    }

    // Most setters pass their parameters in reverse, y before x and bottom before left, because
    // that is the order in which these records store them. windowOrg(0, 1000) writes 1000 and then
    // 0.
    MetafileWriter &windowOrg(int x, int y) { return add(0x020B, {y, x}); }
    MetafileWriter &windowExt(int x, int y) { return add(0x020C, {y, x}); }
    MetafileWriter &mapMode(int mode) { return add(0x0103, {mode}); }
    // The width is stored as a point of which only x counts, hence the zero after it. That makes
    // five parameter words with the colour, a record of 8 words.
    MetafileWriter &pen(int style, int width, const QColor &color)
    {
        return add(0x02FA, QList<int>{style, width, 0} + colorWords(color));
    }
    MetafileWriter &brush(int style, const QColor &color, int hatch = 0)
    {
        return add(0x02FC, QList<int>{style} + colorWords(color) + QList<int>{hatch});
    }
    // Nine words come before the face name: height, width, escapement, orientation, weight, and
    // four words that hold eight one-byte fields, all left at zero. A negative height asks for the
    // size of the characters rather than of the line cell. Angles are in tenths of a degree, so
    // 900 is a quarter turn.
    MetafileWriter &font(int height, int escapement = 0, const QByteArray &face = "DejaVu Sans")
    {
        QByteArray params;
        for (int word : {height, 0, escapement, escapement, 400, 0, 0, 0, 0})
            putWord(params, word);
        params += face;
        params.append('\0');
        return addBytes(0x02FB, params);
    }
    MetafileWriter &select(int index) { return add(0x012D, {index}); }
    MetafileWriter &remove(int index) { return add(0x01F0, {index}); }
    MetafileWriter &saveDC() { return add(0x001E, {}); }
    MetafileWriter &restoreDC(int which) { return add(0x0127, {which}); }
    MetafileWriter &textColor(const QColor &color) { return add(0x0209, colorWords(color)); }
    MetafileWriter &bkColor(const QColor &color) { return add(0x0201, colorWords(color)); }
    MetafileWriter &bkMode(int mode) { return add(0x0102, {mode}); }
    MetafileWriter &textAlign(int align) { return add(0x012E, {align}); }
    MetafileWriter &fillMode(int mode) { return add(0x0106, {mode}); }
    MetafileWriter &moveTo(int x, int y) { return add(0x0214, {y, x}); }
    MetafileWriter &lineTo(int x, int y) { return add(0x0213, {y, x}); }
    MetafileWriter &rectangle(int left, int top, int right, int bottom)
    {
        return add(0x041B, {bottom, right, top, left});
    }
    MetafileWriter &ellipse(int left, int top, int right, int bottom)
    {
        return add(0x0418, {bottom, right, top, left});
    }
    // Point lists are not reversed: the count comes first, then x before y for each point. The
    // count written here matches the list; tests that need a wrong one call add() with the
    // function number instead.
    MetafileWriter &points(int function, const QList<QPoint> &points)
    {
        QList<int> words{int(points.size())};
        for (const QPoint &p : points)
            words << p.x() << p.y();
        return add(function, words);
    }
    MetafileWriter &polygon(const QList<QPoint> &corners) { return points(0x0324, corners); }
    MetafileWriter &polyline(const QList<QPoint> &corners) { return points(0x0325, corners); }
    MetafileWriter &polyPolygon(const QList<QList<QPoint>> &polygons)
    {
        // All the counts stand together ahead of all the points, which is why there are two
        // separate loops. Two squares give 2, 4, 4 and then 16 coordinates: 19 parameter words, a
        // record of 22.
        QList<int> words{int(polygons.size())};
        for (const auto &polygon : polygons)
            words << int(polygon.size());
        for (const auto &polygon : polygons)
            for (const QPoint &p : polygon)
                words << p.x() << p.y();
        return add(0x0538, words);
    }
    // Arc, Pie or Chord: the box, then the points that the start and end rays go through.
    MetafileWriter &arcLike(int function, QRect box, QPoint start, QPoint end)
    {
        // QRect::right() and bottom() are left plus width less one, so QRect(100, 100, 800, 800)
        // is written with 899 as its far edges. At ten units a pixel this is a tenth of a pixel,
        // and the points tested lie further than that from an edge.
        return add(function,
                   {end.y(), end.x(), start.y(), start.x(), box.bottom(), box.right(), box.top(), box.left()});
    }
    // The count is the length without padding, but the text takes up an even number of bytes so
    // that y and x start on a word. "HAMBURG" is written as 7, eight bytes, y, x: 14 bytes of
    // parameters, a record of 10 words.
    MetafileWriter &textOut(int x, int y, const QByteArray &text)
    {
        QByteArray params;
        putWord(params, int(text.size()));
        params += text;
        if (text.size() % 2)
            params.append('\0');
        putWord(params, y);
        putWord(params, x);
        return addBytes(0x0521, params);
    }
    // The order of the parts is fixed: position, count, options, box, padded text, spacing. A
    // reader finds the text only by knowing whether the box is there, and that follows from the
    // options.
    MetafileWriter &extTextOut(int x, int y, int options, QRect box, const QByteArray &text, const QList<int> &dx = {})
    {
        QByteArray params;
        for (int word : {y, x, int(text.size()), options})
            putWord(params, word);
        // The box is present only when one of the two options that use it is set: 0x0002 fills it,
        // 0x0004 clips to it. Callers that build the QRect from two corner points get exactly
        // these corners, since right() then returns the second point's x.
        if (options & 0x0006)
            for (int word : {box.left(), box.top(), box.right(), box.bottom()})
                putWord(params, word);
        params += text;
        if (text.size() % 2)
            params.append('\0');
        for (int step : dx)
            putWord(params, step);
        return addBytes(0x0A32, params);
    }
    // Source and destination as x, y, width, height (QRect's right and bottom are not used).
    MetafileWriter &stretchDib(QRect dest, QRect source, const QByteArray &dib, quint32 operation = 0x00CC0020)
    {
        // The operation, a usage word of zero and eight coordinates make 22 bytes before the
        // bitmap. Using width() and height() lets a caller mirror the picture: QRect(1000, 0,
        // -1000, 1000) has a width of -1000 and is written so.
        QByteArray params;
        putDword(params, operation);
        for (int word : {0, source.height(), source.width(), source.y(), source.x(), dest.height(), dest.width(),
                         dest.y(), dest.x()})
            putWord(params, word);
        return addBytes(0x0F43, params + dib);
    }
    // Has the same layout as stretchDib but without the usage word, so the bitmap begins at byte
    // 20 of the parameters instead of 22.
    MetafileWriter &dibStretchBlt(QRect dest, QRect source, const QByteArray &dib)
    {
        QByteArray params;
        putDword(params, 0x00CC0020);
        for (int word :
             {source.height(), source.width(), source.y(), source.x(), dest.height(), dest.width(), dest.y(), dest.x()})
            putWord(params, word);
        return addBytes(0x0B41, params + dib);
    }

    // The bare records, without headers or end record, so that data functions can hand them to a
    // test which adds them to its own set-up with raw().
    QByteArray body() const { return records; }

    // Puts an 18-byte header before the records: type at byte 0, header size at 2, version at 4,
    // file size at 6, object count at 10, longest record at 12. brokenFiles_data patches some of
    // these by offset, so their order must not change. The object count is what the caller claims,
    // not a count of what was made.
    QByteArray standard(int objects = 16) const
    {
        const QByteArray all = allRecords();
        QByteArray bytes;
        putWord(bytes, 1);      // in memory
        putWord(bytes, 9);      // header words
        putWord(bytes, 0x0300); // version
        // The file size is in words too, header included. A writer with no records holds just the
        // end record of 3 words and so announces 9 + 3 = 12.
        putDword(bytes, quint32(9 + all.size() / 2));
        putWord(bytes, objects);
        putDword(bytes, largest);
        putWord(bytes, 0);
        return bytes + all;
    }

    // Puts 22 bytes before the standard file: the key, a zero handle, the picture's box, the units
    // per inch, two reserved words and the checksum. The units per inch therefore stand at byte
    // 14, and the standard header begins at byte 22.
    QByteArray placeable(int left, int top, int right, int bottom, int inch, bool rightChecksum = true,
                         int objects = 16) const
    {
        QByteArray head;
        putDword(head, 0x9AC6CDD7);
        for (int word : {0, left, top, right, bottom, inch, 0, 0})
            putWord(head, word);
        // The checksum is the exclusive or of the ten words before it, so it has to be taken
        // before it is appended. For onCanvas the two 1000s cancel out, which leaves 0xCDD7 ^
        // 0x9AC6 ^ 0x03C0 = 0x54D1.
        int checksum = 0;
        for (int i = 0; i < head.size(); i += 2)
            checksum ^= quint8(head[i]) | quint8(head[i + 1]) << 8;
        // Exclusive or with a constant other than zero cannot give the same value back, so the
        // wrong checksum is wrong for each box.
        putWord(head, rightChecksum ? checksum : checksum ^ 0x5A5A);
        return head + standard(objects);
    }

private:
    QByteArray allRecords() const
    {
        QByteArray all = records;
        if (eof) {
            // The end record is three words with function 0. It is added to a copy, so a writer
            // can be turned into a file and then go on taking records.
            putDword(all, 3);
            putWord(all, 0);
        }
        return all;
    }

    QByteArray records;
    // Starts at the size of the end record, which does not pass through addBytes(). No shorter
    // record is possible, as the head alone takes three words.
    quint32 largest = 3;
    bool eof = true;
};

// One pixel is ten logical units: the window 0..1000 on a picture of 100 × 100 pixels.
MetafileWriter canvas()
{
    // Returned by value, so a test adds to its own writer. No objects are made here: the first
    // pen, brush or font that a test creates gets slot 0.
    MetafileWriter writer;
    writer.windowOrg(0, 0).windowExt(1000, 1000);
    return writer;
}

// The box of 1000 units at 960 to the inch is 1000 × 96 / 960 = 100 pixels each way, which
// together with the window of canvas() makes ten units a pixel.
QByteArray onCanvas(const MetafileWriter &writer)
{
    return writer.placeable(0, 0, 1000, 1000, 960);
}

// A red brush in slot 0 and the null pen in slot 1, both selected: fills end exactly at the edges.
MetafileWriter redCanvas()
{
    // Slots are handed out in order of creation, so the next object made on top of this gets slot
    // 2. The data functions count on that when they call select(2) or select(3) in records that do
    // not create what is in slots 0 and 1.
    MetafileWriter writer = canvas();
    writer.brush(0, Qt::red).select(0).pen(5, 0, Qt::black).select(1);
    return writer;
}

// Describes a bitmap for makeDib, which indexes `pixels` without checking: the list needs width ×
// height entries, row by row. The defaults describe a 2 × 2 bitmap with 24 bits, so only the
// pixels are left to fill in.
struct DibLayout
{
    int width = 2;
    int height = 2;
    int bits = 24;
    QList<QRgb> pixels; // top row first: colours, or palette indices up to 8 bits
    QList<QRgb> palette;
    bool topDown = false;
    bool bitFields = false; // 32 bits with red in the low byte, blue in the third
    bool core = false;      // the short header of early bitmaps
};

// Writes the header, the masks if any, the palette and then the rows, in the order a
// device-independent bitmap requires. The result has no file header in front, because that is how
// metafile records embed it.
QByteArray makeDib(const DibLayout &layout)
{
    QByteArray dib;
    if (layout.core) {
        // The size 12 is a 32-bit number, written as the words 12 and 0. Width and height are 16
        // bits each and there is no field for the number of colours, so a reader has to expect the
        // full palette for the bit depth.
        for (int word : {12, 0, layout.width, layout.height, 1, layout.bits})
            putWord(dib, word);
    } else {
        // In this 40-byte header the width lands at byte 4, the height at 8, the bits per pixel at
        // 14, the compression at 16 and the number of colours at 32. recordsPassedOver_data
        // overwrites fields at these offsets.
        putDword(dib, 40);
        putDword(dib, quint32(layout.width));
        // A negative height marks rows stored from the top down: -2 is written as 0xFFFFFFFE. The
        // loop over the rows below has to agree with this sign.
        putDword(dib, quint32(layout.topDown ? -layout.height : layout.height));
        putWord(dib, 1);
        putWord(dib, layout.bits);
        putDword(dib, layout.bitFields ? 3 : 0);
        for (quint32 value : {0u, 0u, 0u, quint32(layout.palette.size()), 0u})
            putDword(dib, value);
        // The masks follow the header directly and name the bits of red, green and blue in turn.
        // Red in the low byte is the opposite of the usual order, so a decoder that ignores the
        // masks swaps red and blue.
        if (layout.bitFields)
            for (quint32 mask : {0x000000FFu, 0x0000FF00u, 0x00FF0000u})
                putDword(dib, mask);
    }
    // Palette entries are stored blue first, with a fourth byte of zero that the short header's
    // palette does not have.
    for (QRgb color : layout.palette) {
        dib.append(char(qBlue(color))).append(char(qGreen(color))).append(char(qRed(color)));
        if (!layout.core)
            dib.append('\0');
    }
    for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
        // Turns the row's position in the data into its position in `pixels`, which starts at the
        // top. With two rows stored bottom-up, the first one written is row 1 and the second is
        // row 0.
        const int row = layout.topDown ? fileRow : layout.height - 1 - fileRow;
        QByteArray line;
        quint32 bitBuffer = 0;
        int bitsHeld = 0;
        for (int x = 0; x < layout.width; ++x) {
            const QRgb value = layout.pixels[row * layout.width + x];
            switch (layout.bits) {
            case 1:
            case 4:
            case 8:
                // Pixels of 1, 4 or 8 bits are packed with the leftmost in the highest bits, and a
                // byte is written once 8 bits are held. The 4-bit indices 1 and 2 become 0x12. A
                // value wider than the bit depth would spill into its neighbour.
                bitBuffer = bitBuffer << layout.bits | value;
                bitsHeld += layout.bits;
                if (bitsHeld == 8) {
                    line.append(char(bitBuffer));
                    bitBuffer = 0;
                    bitsHeld = 0;
                }
                break;
            case 16:
                // Five bits a channel with red on top, so pure red is 0x7C00. The lowest three
                // bits of each channel are lost, which is why only channels of 0 and 255 can be
                // expected back unchanged.
                putWord(line, (qRed(value) >> 3) << 10 | (qGreen(value) >> 3) << 5 | qBlue(value) >> 3);
                break;
            case 24:
                line.append(char(qBlue(value))).append(char(qGreen(value))).append(char(qRed(value)));
                break;
            default:
                if (layout.bitFields)
                    line.append(char(qRed(value))).append(char(qGreen(value))).append(char(qBlue(value)));
                else
                    line.append(char(qBlue(value))).append(char(qGreen(value))).append(char(qRed(value)));
                line.append('\0');
            }
        }
        // A last byte that is only partly full is shifted so that its pixels stay at the high end.
        // Three 1-bit pixels 0, 1, 1 leave 3 in the buffer, which is written as 3 << 5 = 0x60.
        if (bitsHeld)
            line.append(char(bitBuffer << (8 - bitsHeld)));
        // Rows are filled up to a multiple of four bytes, as the format demands. Three pixels of
        // 24 bits take 9 bytes and are stored in 12; without this each later row would be read
        // from the wrong place.
        while (line.size() % 4)
            line.append('\0');
        dib += line;
    }
    return dib;
}

// The two-by-two bitmap: red, green on top; blue, yellow below.
const QList<QRgb> FourColours{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

QByteArray fourColourDib(bool topDown = false)
{
    DibLayout layout;
    layout.pixels = FourColours;
    layout.topDown = topDown;
    return makeDib(layout);
}

// QColor built from a QRgb drops the alpha and is opaque, so comparisons look at red, green and
// blue only and do not depend on the image's format.
QColor colorAt(const QImage &image, QPoint at)
{
    return QColor(image.pixel(at));
}

bool isWhite(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// Where the image is not white.
QRect inkBounds(const QImage &image, int *count = nullptr)
{
    // Begins as a null rectangle, which leaves no trace when joined with the first pixel found. An
    // image that is all white returns it unchanged, so callers can ask isEmpty(). The count tells
    // a solid block from scattered pixels with the same bounds.
    QRect bounds;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y))) {
                bounds |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return bounds;
}

QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

QList<QPoint> star()
{
    // Five corners on a circle of radius 400 around (500, 500), starting at the top with (500,
    // 100). Steps of 144 degrees skip one corner each time, so the second is (735, 824) and the
    // sides cross. The outline thus winds twice around the middle, where the two fill modes
    // differ.
    QList<QPoint> corners;
    for (int k = 0; k < 5; ++k) {
        const double angle = (-90 + 144 * k) * M_PI / 180;
        corners << QPoint(int(std::lround(500 + 400 * std::cos(angle))), int(std::lround(500 + 400 * std::sin(angle))));
    }
    return corners;
}

} // namespace

// Has to be a macro: QVERIFY2 returns from the function it stands in, so a helper function would
// let the test run on after a failed rendering. The player's own message becomes the failure text.
#define RENDER(bytes, image)                                                                                           \
    do {                                                                                                               \
        QString renderError;                                                                                           \
        QVERIFY2(pictures::renderMetafile(bytes, &image, English, &renderError), qPrintable(renderError));             \
    } while (false)

// Qt Test runs each slot once for each row of the slot named after it with _data, or just once if
// there is none. The data functions build whole files or bare records with MetafileWriter. The
// test functions add a set-up where needed, have pictures::renderMetafile draw into a QImage and
// look at single pixels. Most pictures are 100 × 100 pixels with ten units a pixel, so the pixel
// coordinates expected are a tenth of those in the records.
class MetafileTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureSize_data();
    void pictureSize();
    void largePictureKeepsItsShape_data();
    void largePictureKeepsItsShape();
    void windowMapsOntoPicture_data();
    void windowMapsOntoPicture();
    void filledShapes_data();
    void filledShapes();
    void brushStyles_data();
    void brushStyles();
    void pens_data();
    void pens();
    void objectSlots();
    void objectTableEdge();
    void savedStates();
    void text_data();
    void text();
    void textBoxIsFilled();
    void bitmaps_data();
    void bitmaps();
    void dibDepths_data();
    void dibDepths();
    void recordsPassedOver_data();
    void recordsPassedOver();
    void endOfRecords_data();
    void endOfRecords();
    void pointsPastTheirRecord_data();
    void pointsPastTheirRecord();
    void brokenFiles_data();
    void brokenFiles();
    void tooManyRecords();
    void tooMuchDrawing();
    void mutatedFilesNeverCrash();
};

void MetafileTest::pictureSize_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    const MetafileWriter empty;
    // Sizes follow from 96 pixels to the inch: 2880 units at 1440 to the inch are 2 inches, or 192
    // pixels. In the rows with a box off the origin, 1000 units at 1000 to the inch give 96.
    QTest::newRow("placeable: 2 × 1 inches") << empty.placeable(0, 0, 2880, 1440, 1440) << QSize(192, 96);
    QTest::newRow("placeable: box off the origin") << empty.placeable(100, 200, 1100, 700, 1000) << QSize(96, 48);
    QTest::newRow("placeable: box given right to left") << empty.placeable(1100, 700, 100, 200, 1000) << QSize(96, 48);
    QTest::newRow("placeable: wrong checksum is ignored")
        << empty.placeable(0, 0, 2880, 1440, 1440, false) << QSize(192, 96);
    QTest::newRow("placeable: an empty box is one pixel") << empty.placeable(5, 5, 5, 5, 1440) << QSize(1, 1);
    QTest::newRow("placeable: the box wins over the window")
        << MetafileWriter().windowExt(300, 200).placeable(0, 0, 960, 480, 960) << QSize(96, 48);
    // A standard file has no box, so its size comes from the first window extent at one pixel a
    // unit with the sign dropped. When there is no extent at all, 640 × 480 is expected.
    QTest::newRow("standard: window extent") << MetafileWriter().windowExt(300, 200).standard() << QSize(300, 200);
    QTest::newRow("standard: extent after other records")
        << MetafileWriter().bkMode(1).windowOrg(-50, 20).rectangle(0, 0, 5, 5).windowExt(123, 45).standard()
        << QSize(123, 45);
    QTest::newRow("standard: first extent counts")
        << MetafileWriter().windowExt(123, 45).windowExt(500, 500).standard() << QSize(123, 45);
    QTest::newRow("standard: negative extent") << MetafileWriter().windowExt(-300, 200).standard() << QSize(300, 200);
    QTest::newRow("standard: no extent") << MetafileWriter().rectangle(100, 100, 110, 110).standard()
                                         << QSize(640, 480);
}

void MetafileTest::pictureSize()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QImage image;
    RENDER(file, image);
    QCOMPARE(image.size(), size);
    QCOMPARE(colorAt(image, QPoint(0, 0)), QColor(Qt::white));
}

void MetafileTest::largePictureKeepsItsShape_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("aspect");
    // Unscaled these pictures would be far too large: 32000 units at 100 to the inch alone are
    // 30720 pixels. The square's sides span 64000 units, more than a signed 16-bit difference can
    // hold.
    QTest::newRow("wide placeable") << MetafileWriter().placeable(0, 0, 32000, 16000, 100) << 2.0;
    QTest::newRow("tall placeable") << MetafileWriter().placeable(0, 0, 1000, 30000, 10) << 1.0 / 30;
    QTest::newRow("huge square") << MetafileWriter().placeable(-32000, -32000, 32000, 32000, 1) << 1.0;
    QTest::newRow("long strip") << MetafileWriter().placeable(0, 0, 30000, 100, 96) << 300.0;
}

void MetafileTest::largePictureKeepsItsShape()
{
    QFETCH(QByteArray, file);
    QFETCH(double, aspect);
    QImage image;
    RENDER(file, image);
    QVERIFY(image.width() <= 8192 && image.height() <= 8192);
    // The second limit is on the area: 2^24 pixels, or 4096 × 4096. A square picture reaches this
    // one long before a side gets to 8192.
    QVERIFY(qint64(image.width()) * image.height() <= qint64(1) << 24);
    // The tolerance is relative, because a narrow side is rounded to whole pixels. The strip of
    // 300 to 1 would be 27.3 pixels high at a width of 8192; rounded to 27 the ratio is 303.4,
    // still within the 2 percent.
    QVERIFY2(std::abs(double(image.width()) / image.height() - aspect) <= aspect * 0.02,
             qPrintable(u"%1 × %2"_s.arg(image.width()).arg(image.height())));
    QVERIFY(std::max(image.width(), image.height()) >= 4000); // scaled down, not thrown away
}

void MetafileTest::windowMapsOntoPicture_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRect>("pixels");
    // Adds the drawing after the mapping records under test, so the rectangle is placed by the
    // window they set. The far edges are left plus width, not QRect::right(): a rectangle from 100
    // with width 300 ends at 400 and covers pixels 10 to 39.
    const auto file = [](MetafileWriter writer, QRect logical) {
        writer.brush(0, Qt::red).select(0).pen(5, 0, Qt::black).select(1);
        writer.rectangle(logical.left(), logical.top(), logical.left() + logical.width(),
                         logical.top() + logical.height());
        return writer.placeable(0, 0, 1000, 1000, 960);
    };
    QTest::newRow("0..1000 onto 100 pixels")
        << file(MetafileWriter().windowOrg(0, 0).windowExt(1000, 1000), QRect(100, 100, 300, 200))
        << QRect(10, 10, 30, 20);
    // The origin is subtracted before scaling: (600 - 500) / 10 = 10. The next row reaches the
    // same origin in two steps, 200 + 300.
    QTest::newRow("origin moved") << file(MetafileWriter().windowOrg(500, 500).windowExt(1000, 1000),
                                          QRect(600, 600, 300, 200))
                                  << QRect(10, 10, 30, 20);
    QTest::newRow("offset window origin")
        << file(MetafileWriter().windowOrg(200, 200).add(0x020F, {300, 300}).windowExt(1000, 1000),
                QRect(600, 600, 300, 200))
        << QRect(10, 10, 30, 20);
    // With an extent of -1000 from an origin of 1000, y 100 lands at pixel 90 and y 300 at 70. The
    // rectangle is turned over and covers rows 70 to 89.
    QTest::newRow("y axis up") << file(MetafileWriter().windowOrg(0, 1000).windowExt(1000, -1000),
                                       QRect(100, 100, 300, 200))
                               << QRect(10, 70, 30, 20);
    // Here each axis has its own scale: 20 units a pixel across and 10 down, so 600 × 200 units
    // become 30 × 20 pixels.
    QTest::newRow("anisotropic") << file(MetafileWriter().mapMode(8).windowExt(2000, 1000), QRect(200, 100, 600, 200))
                                 << QRect(10, 10, 30, 20);
    // Both axes take the coarser scale, 20 units a pixel, so 600 × 400 units become 30 × 20
    // pixels. The result starts at pixel 10, which means the drawing is kept at the top left and
    // not centred in the spare room.
    QTest::newRow("isotropic keeps units square")
        << file(MetafileWriter().mapMode(7).windowExt(2000, 1000), QRect(200, 200, 600, 400)) << QRect(10, 10, 30, 20);
    QTest::newRow("isotropic, tall window")
        << file(MetafileWriter().mapMode(7).windowExt(1000, 2000), QRect(200, 200, 600, 400)) << QRect(10, 10, 30, 20);
    // The parameters are y divisor, y factor, x divisor, x factor. The extent becomes 500 × 2 =
    // 1000 by 4000 / 4 = 1000, the usual ten units a pixel.
    QTest::newRow("scaled extent") << file(MetafileWriter().windowExt(500, 4000).add(0x0410, {4, 1, 1, 2}),
                                           QRect(100, 100, 300, 200))
                                   << QRect(10, 10, 30, 20);
    QTest::newRow("placeable box without window records")
        << file(MetafileWriter(), QRect(100, 100, 300, 200)) << QRect(10, 10, 30, 20);
    QTest::newRow("viewport records leave the picture alone")
        << file(MetafileWriter().windowExt(1000, 1000).add(0x020D, {50, 50}).add(0x020E, {10, 10}),
                QRect(100, 100, 300, 200))
        << QRect(10, 10, 30, 20);
}

void MetafileTest::windowMapsOntoPicture()
{
    QFETCH(QByteArray, file);
    QFETCH(QRect, pixels);
    QImage image;
    RENDER(file, image);
    QCOMPARE(image.size(), QSize(100, 100));
    const QColor red(Qt::red), white(Qt::white);
    // The corners must be red and their neighbours outside white, which pins the edges to the
    // exact pixel. A scale or an origin that is off by one unit too many shows up here.
    QCOMPARE(colorAt(image, pixels.center()), red);
    QCOMPARE(colorAt(image, pixels.topLeft()), red);
    QCOMPARE(colorAt(image, pixels.bottomRight()), red);
    QCOMPARE(colorAt(image, pixels.topLeft() - QPoint(1, 0)), white);
    QCOMPARE(colorAt(image, pixels.topLeft() - QPoint(0, 1)), white);
    QCOMPARE(colorAt(image, pixels.bottomRight() + QPoint(1, 0)), white);
    QCOMPARE(colorAt(image, pixels.bottomRight() + QPoint(0, 1)), white);
    int count = 0;
    // The bounds together with the count prove a solid rectangle: nothing is drawn outside it and
    // there is no gap inside it.
    QCOMPARE(inkBounds(image, &count), pixels);
    QCOMPARE(count, pixels.width() * pixels.height());
}

void MetafileTest::filledShapes_data()
{
    QTest::addColumn<QByteArray>("shapes");
    QTest::addColumn<QList<QPoint>>("red");
    QTest::addColumn<QList<QPoint>>("white");
    const QRect box(100, 100, 800, 800); // a circle of radius 40 pixels around (50, 50)
    // The long side runs along x + y = 100 in pixels. (85, 12) adds up to 97 and is inside; (55,
    // 55) adds up to 110 and is outside.
    QTest::newRow("triangle") << MetafileWriter().polygon({{100, 100}, {900, 100}, {100, 900}}).body()
                              << QList<QPoint>{{20, 20}, {85, 12}, {12, 85}} << QList<QPoint>{{80, 80}, {55, 55}};
    QTest::newRow("ellipse") << MetafileWriter().ellipse(100, 100, 900, 900).body()
                             << QList<QPoint>{{50, 50}, {50, 12}, {12, 50}, {87, 50}}
                             << QList<QPoint>{{12, 12}, {87, 87}, {50, 5}};
    QTest::newRow("flat ellipse") << MetafileWriter().ellipse(100, 400, 900, 600).body()
                                  << QList<QPoint>{{50, 50}, {12, 50}} << QList<QPoint>{{50, 35}, {15, 42}};
    // The first two parameters are the height and width of the corner ellipse, so the corners have
    // a radius of 20 pixels around centres such as (30, 30). The point (11, 11) is about 27 pixels
    // from there and stays white, while (50, 11) lies on a straight edge.
    QTest::newRow("round rectangle") << MetafileWriter().add(0x061C, {400, 400, 900, 900, 100, 100}).body()
                                     << QList<QPoint>{{50, 50}, {50, 11}, {11, 50}}
                                     << QList<QPoint>{{11, 11}, {88, 88}};
    // The sector runs anticlockwise from the start ray to the end ray, here the upper right
    // quarter. The next row swaps the two points and must get the other three quarters.
    QTest::newRow("pie: from three to twelve o'clock")
        << MetafileWriter().arcLike(0x081A, box, {900, 500}, {500, 100}).body() << QList<QPoint>{{70, 30}}
        << QList<QPoint>{{30, 30}, {70, 70}, {30, 70}};
    QTest::newRow("pie: from twelve to three o'clock")
        << MetafileWriter().arcLike(0x081A, box, {500, 100}, {900, 500}).body()
        << QList<QPoint>{{30, 30}, {70, 70}, {30, 70}} << QList<QPoint>{{70, 30}};
    // The points give only the direction of the rays. Both lie far outside the box but on the same
    // rays as before, so the same quarter has to be filled.
    QTest::newRow("pie: points far out on the rays")
        << MetafileWriter().arcLike(0x081A, box, {3000, 500}, {500, -3000}).body() << QList<QPoint>{{70, 30}}
        << QList<QPoint>{{30, 30}, {70, 70}};
    // The chord goes from (90, 50) to (50, 10), the line x - y = 40. At (75, 25) the difference is
    // 50, which is beyond the line and filled. At (60, 40) it is 20: a pie would cover that point,
    // a chord must not.
    QTest::newRow("chord") << MetafileWriter().arcLike(0x0830, box, {900, 500}, {500, 100}).body()
                           << QList<QPoint>{{75, 25}} << QList<QPoint>{{60, 40}, {30, 30}};
    QTest::newRow("star, alternate: the middle stays empty")
        << MetafileWriter().fillMode(1).polygon(star()).body() << QList<QPoint>{{50, 20}}
        << QList<QPoint>{{50, 52}, {5, 5}};
    QTest::newRow("star, winding: the middle is filled") << MetafileWriter().fillMode(2).polygon(star()).body()
                                                         << QList<QPoint>{{50, 20}, {50, 52}} << QList<QPoint>{{5, 5}};
    // Both squares run in the same direction, so the hole exists only under the alternate rule. No
    // fill mode is set, which makes this a check of the default as well.
    QTest::newRow("poly-polygon with a hole") << MetafileWriter()
                                                     .polyPolygon({{{100, 100}, {900, 100}, {900, 900}, {100, 900}},
                                                                   {{300, 300}, {700, 300}, {700, 700}, {300, 700}}})
                                                     .body()
                                              << QList<QPoint>{{20, 50}, {80, 50}} << QList<QPoint>{{50, 50}, {5, 5}};
}

void MetafileTest::filledShapes()
{
    QFETCH(QByteArray, shapes);
    QFETCH(QList<QPoint>, red);
    QFETCH(QList<QPoint>, white);
    QImage image;
    // The shapes are played with the red brush and the null pen already selected, so no outline
    // can blur the edges that the points are tested against.
    RENDER(onCanvas(redCanvas().raw(shapes)), image);
    for (const QPoint &at : red)
        QVERIFY2(colorAt(image, at) == QColor(Qt::red), qPrintable(u"(%1, %2) is not red"_s.arg(at.x()).arg(at.y())));
    for (const QPoint &at : white)
        QVERIFY2(colorAt(image, at) == QColor(Qt::white),
                 qPrintable(u"(%1, %2) is not white"_s.arg(at.x()).arg(at.y())));
}

void MetafileTest::brushStyles_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QList<QColor>>("colours"); // every colour found inside the rectangle, no other
    const QColor red(Qt::red), yellow(Qt::yellow), white(Qt::white);
    QTest::newRow("solid") << MetafileWriter().brush(0, Qt::blue).body() << QList<QColor>{QColor(Qt::blue)};
    QTest::newRow("hollow") << MetafileWriter().brush(1, Qt::blue).body() << QList<QColor>{white};
    // The background colour fills the gaps of a hatch only in opaque mode. The next row sets the
    // same yellow with mode 1, and the white paper has to show through instead.
    QTest::newRow("cross hatch, opaque background")
        << MetafileWriter().bkMode(2).bkColor(yellow).brush(2, red, 4).body() << QList<QColor>{red, yellow};
    QTest::newRow("diagonal hatch, transparent background")
        << MetafileWriter().bkMode(1).bkColor(yellow).brush(2, red, 2).body() << QList<QColor>{red, white};
}

void MetafileTest::brushStyles()
{
    QFETCH(QByteArray, records);
    QFETCH(QList<QColor>, colours);
    MetafileWriter writer = canvas();
    // The null pen takes slot 0, so the brush from the test data gets slot 1, which is what
    // select(1) picks up. The data must therefore create exactly one object.
    writer.pen(5, 0, Qt::black).select(0).raw(records).select(1).rectangle(100, 100, 900, 900);
    QImage image;
    RENDER(onCanvas(writer), image);
    QStringList found;
    // The rectangle covers pixels 10 to 89; sampling stays five pixels inside, clear of its edges.
    // That gives 70 × 70 = 4900 names, reduced to the distinct ones below, so a single blended
    // colour in the hatch would fail the test.
    for (int y = 15; y < 85; ++y)
        for (int x = 15; x < 85; ++x)
            found << QColor(image.pixel(x, y)).name();
    QStringList expected;
    for (const QColor &colour : colours)
        expected << colour.name();
    found.removeDuplicates();
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void MetafileTest::pens_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QList<QPoint>>("blue");
    QTest::addColumn<QList<QPoint>>("white");
    const QColor blue(Qt::blue);
    // Lines along pixel row 50, from x 10 to 90.
    QTest::newRow("cosmetic pen") << MetafileWriter().pen(0, 0, blue).select(2).moveTo(100, 505).lineTo(900, 505).body()
                                  << QList<QPoint>{{20, 50}, {50, 50}, {85, 50}}
                                  << QList<QPoint>{{50, 48}, {50, 52}, {5, 50}, {95, 50}};
    // Sixty units are six pixels, so the line covers 47.5 to 53.5. Rows 48 and 52 are fully
    // inside; 45 and 55 are clear of it.
    QTest::newRow("sixty units wide")
        << MetafileWriter().pen(0, 60, blue).select(2).moveTo(100, 505).lineTo(900, 505).body()
        << QList<QPoint>{{50, 48}, {50, 50}, {50, 52}} << QList<QPoint>{{50, 45}, {50, 55}};
    QTest::newRow("null pen") << MetafileWriter().pen(5, 60, blue).select(2).moveTo(100, 505).lineTo(900, 505).body()
                              << QList<QPoint>{} << QList<QPoint>{{50, 50}, {20, 50}};
    QTest::newRow("polyline")
        << MetafileWriter().pen(0, 0, blue).select(2).polyline({{100, 505}, {905, 505}, {905, 905}}).body()
        << QList<QPoint>{{50, 50}, {90, 70}} << QList<QPoint>{{50, 70}};
    // Drawing a line moves the current position to its end. If it stayed at the moveTo point, the
    // second line would run from (100, 505) to (505, 905) and cross (30, 70), which has to be
    // white.
    QTest::newRow("line continues from the last point")
        << MetafileWriter().pen(0, 0, blue).select(2).moveTo(100, 505).lineTo(505, 505).lineTo(505, 905).body()
        << QList<QPoint>{{30, 50}, {50, 70}} << QList<QPoint>{{70, 50}, {30, 70}};
    // The hollow brush takes slot 3 and replaces the red one, so only the outline may appear. A
    // red middle would mean that selecting it had no effect.
    QTest::newRow("outline of a hollow rectangle")
        << MetafileWriter().pen(0, 0, blue).select(2).brush(1, Qt::red).select(3).rectangle(105, 105, 905, 905).body()
        << QList<QPoint>{{10, 50}, {50, 10}, {90, 50}, {50, 90}} << QList<QPoint>{{50, 50}, {12, 50}};
}

void MetafileTest::pens()
{
    QFETCH(QByteArray, records);
    QFETCH(QList<QPoint>, blue);
    QFETCH(QList<QPoint>, white);
    QImage image;
    RENDER(onCanvas(redCanvas().raw(records)), image);
    for (const QPoint &at : blue)
        QVERIFY2(colorAt(image, at) == QColor(Qt::blue), qPrintable(u"(%1, %2) is not blue"_s.arg(at.x()).arg(at.y())));
    for (const QPoint &at : white)
        QVERIFY2(colorAt(image, at) == QColor(Qt::white),
                 qPrintable(u"(%1, %2) is not white"_s.arg(at.x()).arg(at.y())));
}

void MetafileTest::objectSlots()
{
    MetafileWriter writer = canvas();
    // A new object takes the lowest free slot, or a new one at the end. The rectangles are 20
    // pixels wide and stand side by side, each sampled at its middle to show which brush was in
    // use when it was drawn.
    writer.pen(5, 0, Qt::black)
        .select(0)               // slot 0, kept
        .brush(0, Qt::red)       // 1
        .brush(0, Qt::green)     // 2
        .add(0x00F7, {0x300, 0}) // 3: a palette takes a slot too
        .remove(1)
        .brush(0, Qt::yellow) // takes the freed slot 1
        .brush(0, Qt::blue)   // 4, after the palette
        .select(1)
        .rectangle(0, 0, 200, 200)
        .select(2)
        .rectangle(200, 0, 400, 200)
        .select(4)
        .rectangle(400, 0, 600, 200)
        .select(9) // never created: the blue brush stays
        .rectangle(600, 0, 800, 200)
        .remove(4)
        .select(4) // deleted: the blue brush stays selected all the same
        .rectangle(800, 0, 1000, 200)
        .select(3) // the palette: the brush stays
        .rectangle(0, 200, 200, 400);
    QImage image;
    RENDER(onCanvas(writer), image);
    QCOMPARE(colorAt(image, {10, 10}), QColor(Qt::yellow));
    QCOMPARE(colorAt(image, {30, 10}), QColor(Qt::green));
    // This pixel shows that the palette used up slot 3. Otherwise blue would be in slot 3,
    // select(4) would find nothing and the rectangle would still be green.
    QCOMPARE(colorAt(image, {50, 10}), QColor(Qt::blue));
    QCOMPARE(colorAt(image, {70, 10}), QColor(Qt::blue));
    QCOMPARE(colorAt(image, {90, 10}), QColor(Qt::blue));
    QCOMPARE(colorAt(image, {10, 30}), QColor(Qt::blue));

    // A header that announces fewer objects than the file makes: the later ones are kept all the same.
    MetafileWriter more = canvas();
    more.brush(0, Qt::red).brush(0, Qt::green).brush(0, Qt::blue).select(2).rectangle(0, 0, 1000, 1000);
    RENDER(more.placeable(0, 0, 1000, 1000, 960, true, 1), image);
    QCOMPARE(colorAt(image, {50, 50}), QColor(Qt::blue));
}

void MetafileTest::objectTableEdge()
{
    // The header's table holds two objects and both are made: index 2 is one past its end.
    MetafileWriter writer = canvas();
    writer.brush(0, Qt::red)
        .pen(5, 0, Qt::black)
        .select(0)
        .select(1)
        .select(2) // no such object: the red brush stays
        .rectangle(0, 0, 500, 1000)
        .remove(2)           // no such object: nothing is freed
        .brush(0, Qt::blue)  // so the new brush takes a new slot, 2
        .brush(0, Qt::green) // and the next one 3
        .select(2)
        .rectangle(500, 0, 1000, 500)
        .remove(1)            // the last slot of the table: freed
        .brush(0, Qt::yellow) // and taken again
        .select(1)
        .rectangle(500, 500, 1000, 1000);
    QImage image;
    RENDER(writer.placeable(0, 0, 1000, 1000, 960, true, 2), image);
    QCOMPARE(colorAt(image, {25, 50}), QColor(Qt::red));
    // Blue shows that the first brush made after the failed delete went to slot 2 and the green
    // one did not. The yellow below comes from slot 1, freed while its pen was still the selected
    // one.
    QCOMPARE(colorAt(image, {75, 25}), QColor(Qt::blue));
    QCOMPARE(colorAt(image, {75, 75}), QColor(Qt::yellow));
}

void MetafileTest::savedStates()
{
    // A negative argument to restoreDC counts back from the latest save, a positive one is the
    // number of the save from the bottom. Restoring drops the saved states above as well, so the
    // two saves after restoreDC(-2) are numbers 1 and 2 again. Slots are not part of the state:
    // the green brush made after the first save can still be selected later.
    MetafileWriter writer = redCanvas();
    writer.saveDC()
        .brush(0, Qt::green) // slot 2
        .select(2)
        .windowExt(2000, 2000)
        .rectangle(0, 0, 400, 400) // green, 20 pixels
        .saveDC()
        .brush(0, Qt::blue)
        .select(3)
        .restoreDC(-2) // back past both: red, 0..1000 again
        .rectangle(500, 500, 700, 700)
        .saveDC()
        .saveDC()
        .select(2)
        .restoreDC(1) // the first save: red again
        .rectangle(800, 800, 900, 900)
        .restoreDC(5) // never saved: nothing changes
        .rectangle(800, 100, 900, 200);
    QImage image;
    RENDER(onCanvas(writer), image);
    QCOMPARE(colorAt(image, {10, 10}), QColor(Qt::green));
    // Under the doubled window the green square ends at pixel 20. Had the extent been ignored it
    // would reach 40 and cover this point.
    QCOMPARE(colorAt(image, {25, 25}), QColor(Qt::white));
    // The window must come back along with the brush: with 20 units a pixel still in force, this
    // red square would lie at 25 to 35 and leave (60, 60) white.
    QCOMPARE(colorAt(image, {60, 60}), QColor(Qt::red));
    QCOMPARE(colorAt(image, {85, 85}), QColor(Qt::red));
    QCOMPARE(colorAt(image, {85, 15}), QColor(Qt::red));
}

void MetafileTest::text_data()
{
    // The reference point is pixel (100, 50) of a picture of 200 × 100; the font is 30 pixels.
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QRect>("inside");         // every text pixel lies here
    QTest::addColumn<QList<QRect>>("reaches"); // and some lie in each of these
    // The alignment is a set of flags: 0 is left and top, 2 right, 6 centre, 8 bottom, 24
    // baseline, and 1 uses the current position. The expected areas leave a few pixels of slack
    // around the reference point, as glyph shapes and their smoothed edges differ a little between
    // systems.
    const auto text = [](int align) { return MetafileWriter().textAlign(align).textOut(1000, 500, "HAMBURG").body(); };
    QTest::newRow("left, top") << text(0) << QRect(98, 48, 102, 52) << QList<QRect>{{130, 48, 70, 40}};
    QTest::newRow("right, top") << text(2) << QRect(0, 48, 103, 52) << QList<QRect>{{0, 48, 70, 40}};
    QTest::newRow("centre, top") << text(6) << QRect(0, 48, 200, 52)
                                 << QList<QRect>{{0, 48, 90, 40}, {110, 48, 90, 40}};
    QTest::newRow("left, baseline") << text(24) << QRect(98, 0, 102, 53) << QList<QRect>{{98, 0, 102, 40}};
    QTest::newRow("left, bottom") << text(8) << QRect(98, 0, 102, 47) << QList<QRect>{{98, 0, 102, 40}};
    // The position given in the records must be ignored. The first text starts at the moveTo
    // point, pixel (20, 20), and the second goes on where the first ended, so ink is expected
    // beyond x 100 as well.
    QTest::newRow("update the current position")
        << MetafileWriter().textAlign(1).moveTo(200, 200).textOut(1000, 500, "HAM").textOut(1000, 500, "BURG").body()
        << QRect(18, 18, 182, 40) << QList<QRect>{{18, 18, 30, 40}, {100, 18, 100, 40}};
    // The spacing of 600 units is 60 pixels, which puts the second H at x 160. With the font's own
    // spacing it would stand much closer to the first.
    QTest::newRow("extended text with spacing") << MetafileWriter().extTextOut(1000, 500, 0, {}, "HH", {600, 0}).body()
                                                << QRect(98, 48, 102, 52) << QList<QRect>{{162, 48, 30, 40}};
    // The box reaches from 1000 to 1200 and from 500 to 1000, or pixels 100 to 119 and 50 to 99.
    // The seven letters are far wider than those 20 pixels, so ink outside means that the clip was
    // not applied.
    QTest::newRow("extended text clipped to its box")
        << MetafileWriter()
               .extTextOut(1000, 500, 0x0004, QRect(QPoint(1000, 500), QPoint(1200, 1000)), "HAMBURG")
               .body()
        << QRect(100, 50, 20, 50) << QList<QRect>{{100, 50, 20, 50}};
    // Slot 3, because text() has already made a font, a pen and a brush. An angle of 900 turns the
    // text anticlockwise: it runs upwards from the reference point, so the ink is narrow and
    // reaches towards the top edge.
    QTest::newRow("turned a quarter to the left")
        << MetafileWriter().font(-300, 900).select(3).textOut(1000, 500, "HAMBURG").body() << QRect(98, 0, 35, 53)
        << QList<QRect>{{98, 0, 35, 30}};
}

void MetafileTest::text()
{
    QFETCH(QByteArray, records);
    QFETCH(QRect, inside);
    QFETCH(QList<QRect>, reaches);
    MetafileWriter writer;
    // The window of 2000 × 1000 units on 200 × 100 pixels keeps ten units a pixel, so a font
    // height of 300 is 30 pixels. Both the pen and the brush are black, so a glyph painted with
    // either would not have the text colour that is counted below.
    writer.windowExt(2000, 1000).font(-300).select(0).pen(0, 0, Qt::black).select(1).brush(1, Qt::black).select(2);
    writer.textColor(QColor(0, 160, 0)).bkMode(1).raw(records);
    QImage image;
    RENDER(writer.placeable(0, 0, 2000, 1000, 960), image);
    int count = 0;
    const QRect ink = inkBounds(image, &count);
    QVERIFY2(count > 30, "no text was drawn");
    QVERIFY2(
        inside.contains(ink),
        qPrintable(u"text at %1, %2 to %3, %4"_s.arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())));
    for (const QRect &area : reaches)
        QVERIFY2(!inkBounds(image.copy(area)).isEmpty(), qPrintable(u"no text in %1, %2 to %3, %4"_s.arg(area.left())
                                                                        .arg(area.top())
                                                                        .arg(area.right())
                                                                        .arg(area.bottom())));
    int inColour = 0; // the glyphs' middles are the text colour
    // Only pixels with the exact colour count. Smoothed edges are blends of green and white, so a
    // small number is enough to prove that the colour was used.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inColour += image.pixel(x, y) == qRgb(0, 160, 0);
    QVERIFY(inColour > 10);
}

void MetafileTest::textBoxIsFilled()
{
    MetafileWriter writer = canvas();
    // The option 0x0002 fills the box with the background colour even though the background mode
    // is transparent and the text is empty. The box covers pixels 10 to 49 across and 10 to 29
    // down, which is why (49, 29) is yellow and (51, 31) is not.
    writer.bkColor(Qt::yellow).bkMode(1).extTextOut(0, 0, 0x0002, QRect(QPoint(100, 100), QPoint(500, 300)), "");
    // The first object of this writer, as canvas() makes none, so the font is in slot 0.
    writer.textColor(Qt::blue).bkColor(Qt::cyan).bkMode(2).font(-100).select(0).textOut(600, 600, "MM");
    QImage image;
    RENDER(onCanvas(writer), image);
    QCOMPARE(colorAt(image, {10, 10}), QColor(Qt::yellow));
    QCOMPARE(colorAt(image, {49, 29}), QColor(Qt::yellow));
    QCOMPARE(colorAt(image, {51, 31}), QColor(Qt::white));
    // An opaque background lies under text: cyan around the glyphs, beginning at the reference point.
    QCOMPARE(colorAt(image, {60, 60}), QColor(Qt::cyan));
    QCOMPARE(colorAt(image, {59, 59}), QColor(Qt::white));
}

void MetafileTest::bitmaps_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QList<QRgb>>("quarters"); // top left, top right, bottom left, bottom right
    // The target is the whole picture, so each of the four bitmap pixels becomes a block of 50 ×
    // 50 and one sample in each quarter is enough.
    const QRect all(0, 0, 1000, 1000);
    const QRect whole(0, 0, 2, 2);
    QTest::newRow("bottom-up rows") << MetafileWriter().stretchDib(all, whole, fourColourDib()).body() << FourColours;
    QTest::newRow("top-down rows") << MetafileWriter().stretchDib(all, whole, fourColourDib(true)).body()
                                   << FourColours;
    QTest::newRow("stretch blit") << MetafileWriter().dibStretchBlt(all, whole, fourColourDib()).body() << FourColours;
    // The target starts at the right edge and extends to the left, so the columns change places
    // while the rows stay.
    QTest::newRow("mirrored by a negative width")
        << MetafileWriter().stretchDib(QRect(1000, 0, -1000, 1000), whole, fourColourDib()).body()
        << QList<QRgb>{FourColours[1], FourColours[0], FourColours[3], FourColours[2]};
    // With bottom-up rows, source y 0 is the lowest row of the bitmap, and column 1 of that row is
    // yellow. In the next row the same source rectangle on a top-down bitmap means the upper row,
    // so green is expected.
    QTest::newRow("one pixel: bottom-up rows count from below")
        << MetafileWriter().stretchDib(all, QRect(1, 0, 1, 1), fourColourDib()).body()
        << QList<QRgb>{FourColours[3], FourColours[3], FourColours[3], FourColours[3]};
    QTest::newRow("one pixel: top-down rows count from above")
        << MetafileWriter().stretchDib(all, QRect(1, 0, 1, 1), fourColourDib(true)).body()
        << QList<QRgb>{FourColours[1], FourColours[1], FourColours[1], FourColours[1]};
    // Only column 1 of the source exists. It has to keep its place and scale and fill the left
    // half; the half that belongs to the missing column stays white instead of the one column
    // being stretched over it.
    QTest::newRow("source partly outside the bitmap")
        << MetafileWriter().stretchDib(all, QRect(1, 0, 2, 2), fourColourDib()).body()
        << QList<QRgb>{FourColours[1], qRgb(255, 255, 255), FourColours[3], qRgb(255, 255, 255)};
}

void MetafileTest::bitmaps()
{
    QFETCH(QByteArray, records);
    QFETCH(QList<QRgb>, quarters);
    QImage image;
    RENDER(onCanvas(canvas().raw(records)), image);
    const QList<QPoint> middles{{25, 25}, {75, 25}, {25, 75}, {75, 75}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(colorAt(image, middles[i]), QColor(quarters[i]));
    // Samples near two corners make sure that the blocks reach the picture's edges and that
    // enlarging did not blend colours there.
    QCOMPARE(colorAt(image, {1, 1}), QColor(quarters[0]));
    QCOMPARE(colorAt(image, {98, 98}), QColor(quarters[3]));
}

void MetafileTest::dibDepths_data()
{
    QTest::addColumn<QByteArray>("dib");
    QTest::addColumn<QList<QRgb>>("pixels"); // three by two, top row first
    const QRgb r = qRgb(255, 0, 0), g = qRgb(0, 255, 0), b = qRgb(0, 0, 255), k = qRgb(0, 0, 0),
               w = qRgb(255, 255, 255);
    const QList<QRgb> colours{r, g, b, w, k, r};
    const QList<QRgb> palette{r, g, b, w, k};
    const QList<QRgb> indices{0, 1, 2, 3, 4, 0};
    const auto layout = [&](int bits, QList<QRgb> pixels, QList<QRgb> colourTable = {}) {
        DibLayout s;
        s.width = 3;
        s.bits = bits;
        s.pixels = pixels;
        s.palette = colourTable;
        return s;
    };
    // Each case lists six pixels, three to a row. The odd width means that the 1-bit and 4-bit
    // rows end in a partly used byte and that the rows need padding, except at 32 bits where they
    // already fill whole groups of four bytes.
    QTest::newRow("1 bit") << makeDib(layout(1, {0, 1, 1, 0, 0, 1}, {r, b})) << QList<QRgb>{r, b, b, r, r, b};
    QTest::newRow("4 bits") << makeDib(layout(4, indices, palette)) << colours;
    QTest::newRow("8 bits") << makeDib(layout(8, indices, palette)) << colours;
    DibLayout shortPalette = layout(8, {0, 1, 7, 1, 0, 0}, {r, g});
    QTest::newRow("8 bits, index past the palette is black") << makeDib(shortPalette) << QList<QRgb>{r, g, k, g, r, r};
    QTest::newRow("16 bits") << makeDib(layout(16, colours)) << colours;
    QTest::newRow("24 bits") << makeDib(layout(24, colours)) << colours;
    QTest::newRow("32 bits") << makeDib(layout(32, colours)) << colours;
    DibLayout fields = layout(32, colours);
    fields.bitFields = true;
    QTest::newRow("32 bits with masks") << makeDib(fields) << colours;
    DibLayout topDown = layout(8, indices, palette);
    topDown.topDown = true;
    QTest::newRow("8 bits, top-down") << makeDib(topDown) << colours;
    DibLayout core = layout(24, colours);
    core.core = true;
    QTest::newRow("core header, 24 bits") << makeDib(core) << colours;
    // The short header cannot say how many colours there are, so all 16 entries of a 4-bit palette
    // must be present. The unused ones are filled up with black.
    DibLayout corePalette = layout(4, indices, palette);
    corePalette.core = true;
    corePalette.palette.resize(16, k);
    QTest::newRow("core header, 4 bits") << makeDib(corePalette) << colours;
}

void MetafileTest::dibDepths()
{
    QFETCH(QByteArray, dib);
    QFETCH(QList<QRgb>, pixels);
    QImage image;
    QString error;
    QVERIFY2(pictures::decodeDib(dib, &image, &error), qPrintable(error));
    QCOMPARE(image.size(), QSize(3, 2));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(colorAt(image, {i % 3, i / 3}), QColor(pixels[i]));

    // Every bitmap cut short by a byte is refused with a message, never read past its end.
    for (qsizetype size = 0; size < dib.size(); ++size) {
        QImage cut;
        QString message;
        QVERIFY(!pictures::decodeDib(QByteArrayView(dib).first(size), &cut, &message));
        QVERIFY(cut.isNull());
        QVERIFY(!message.isEmpty());
    }
}

void MetafileTest::recordsPassedOver_data()
{
    QTest::addColumn<QByteArray>("records");
    // The two-by-two bitmap with a field overwritten (offsets into the info header).
    const auto lying = [](QByteArray bytes, const QList<std::pair<int, QByteArray>> &fields) {
        for (const auto &[offset, value] : fields)
            bytes.replace(offset, value.size(), value);
        return MetafileWriter().stretchDib(QRect(0, 0, 1000, 1000), QRect(0, 0, 2, 2), bytes).body();
    };
    const auto dib = [&](int offset, const QByteArray &value) { return lying(fourColourDib(), {{offset, value}}); };
    DibLayout eightBits;
    eightBits.bits = 8;
    eightBits.pixels = {0, 1, 1, 0};
    eightBits.palette = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    const auto le32 = [](quint32 value) {
        QByteArray bytes;
        putDword(bytes, value);
        return bytes;
    };
    const auto le16 = [](int value) {
        QByteArray bytes;
        putWord(bytes, value);
        return bytes;
    };
    QTest::newRow("unknown record") << MetafileWriter().add(0x4242, {1, 2, 3, 4, 5}).body();
    QTest::newRow("unknown record without parameters") << MetafileWriter().add(0x0999, {}).body();
    QTest::newRow("known records without their parameters") << MetafileWriter()
                                                                   .add(0x020C, {})
                                                                   .add(0x020B, {})
                                                                   .add(0x0324, {})
                                                                   .add(0x041B, {})
                                                                   .add(0x0521, {})
                                                                   .add(0x0A32, {})
                                                                   .add(0x0F43, {})
                                                                   .add(0x0817, {})
                                                                   .add(0x012D, {})
                                                                   .body();
    // An extent of zero would lead to a division by zero if it were accepted. The window has to
    // stay as it was, or the rectangle drawn afterwards would not be at the expected pixels.
    QTest::newRow("window extent of zero") << MetafileWriter().windowExt(0, 500).windowExt(500, 0).body();
    QTest::newRow("select an object never created") << MetafileWriter().select(40).select(0xFFFF).body();
    QTest::newRow("delete objects out of range") << MetafileWriter().remove(40).remove(0xFFFF).body();
    QTest::newRow("restore states never saved") << MetafileWriter().restoreDC(-5).restoreDC(3).restoreDC(0).body();
    // The record claims 200 characters but holds two bytes of text before its coordinates. The row
    // after it uses a count with the sign bit set, which is a large number when read as unsigned.
    QTest::newRow("text longer than its record") << MetafileWriter().add(0x0521, {200, 0x4141, 10, 10}).body();
    QTest::newRow("text of negative length") << MetafileWriter().add(0x0521, {-4, 0x4141, 10, 10}).body();
    QTest::newRow("extended text whose box is missing") << MetafileWriter().add(0x0A32, {10, 10, 0, 0x0004}).body();
    QTest::newRow("extended text longer than its record")
        << MetafileWriter().add(0x0A32, {10, 10, 300, 0, 0x4141}).body();
    QTest::newRow("arc with an empty box")
        << MetafileWriter().arcLike(0x0817, QRect(100, 100, 0, 0), {1, 1}, {2, 2}).body();
    QTest::newRow("bitmap header claims 4000 bytes") << dib(0, le32(4000));
    QTest::newRow("bitmap header claims 20 bytes") << dib(0, le32(20));
    QTest::newRow("bitmap with 7 bits a pixel") << dib(14, le16(7));
    QTest::newRow("bitmap with no bits a pixel") << dib(14, le16(0));
    QTest::newRow("8-bit bitmap claims 1000 colours") << lying(makeDib(eightBits), {{32, le32(1000)}});
    // One more than 8 bits can address, so this is the smallest count that has to be refused.
    QTest::newRow("8-bit bitmap claims 257 colours") << lying(makeDib(eightBits), {{32, le32(257)}});
    // At four bytes an entry this palette comes to 2^32 bytes, which wraps to 0 in 32-bit
    // arithmetic and would then seem to fit.
    QTest::newRow("palette larger than the record") << dib(32, le32(0x40000000));
    QTest::newRow("rows run past the record") << dib(8, le32(1000));
    QTest::newRow("width running past the record") << dib(4, le32(30000));
    QTest::newRow("negative width") << dib(4, le32(quint32(-5)));
    // This number has no positive counterpart in 32 bits, so taking its absolute value to get the
    // number of rows would overflow.
    QTest::newRow("height of the most negative number") << dib(8, le32(0x80000000));
    QTest::newRow("huge width times height") << lying(fourColourDib(), {{4, le32(0x7FFFFFFF)}, {8, le32(0x7FFFFFFF)}});
    QTest::newRow("compressed bitmap") << dib(16, le32(1));
    QTest::newRow("bitmap cut to its header")
        << MetafileWriter().stretchDib(QRect(0, 0, 1000, 1000), QRect(0, 0, 2, 2), fourColourDib().first(40)).body();
    // After four zero bytes comes a header that claims 40 bytes but breaks off after 12, with
    // size, width and height the only fields there.
    QTest::newRow("pattern brush with a lying bitmap")
        << MetafileWriter().addBytes(0x0142, QByteArray(4, '\0') + le32(40) + le32(1000) + le32(1000)).body();
    // The font and the pen take slots 2 and 3. The text is white on white, so it leaves nothing to
    // see, and select(1) brings back the null pen so that the huge one does not outline the
    // rectangle drawn next.
    QTest::newRow("huge fonts and pens") << MetafileWriter()
                                                .font(-32767)
                                                .select(2)
                                                .pen(0, 32767, Qt::blue)
                                                .select(3)
                                                .textColor(Qt::white)
                                                .textOut(0, 0, "W")
                                                .select(1)
                                                .body();
}

void MetafileTest::recordsPassedOver()
{
    QFETCH(QByteArray, records);
    // The bad records come between the set-up and a rectangle, which must still be drawn.
    MetafileWriter writer = redCanvas();
    writer.raw(records).rectangle(100, 100, 400, 300);
    QImage image;
    RENDER(onCanvas(writer), image);
    QCOMPARE(image.size(), QSize(100, 100));
    // The rectangle covers pixels 10 to 39 across and 10 to 29 down. Finding it there shows that
    // the brush, the pen and the window survived the bad records; the two white points show that
    // those records drew nothing themselves.
    QCOMPARE(colorAt(image, {25, 20}), QColor(Qt::red));
    QCOMPARE(colorAt(image, {45, 20}), QColor(Qt::white));
    QCOMPARE(colorAt(image, {50, 50}), QColor(Qt::white));
}

void MetafileTest::endOfRecords_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("message");
    // Stays unchanged: the rows below copy it before they add to it or leave off the end record.
    const MetafileWriter drawn = redCanvas().rectangle(100, 100, 400, 300);
    QTest::newRow("end record") << onCanvas(drawn) << true << QString();
    QTest::newRow("bytes after the end record are not read")
        << onCanvas(drawn) + QByteArray("\x02\x00\x00\x00\xff\xff", 6) << true << QString();
    QTest::newRow("records end with the bytes") << onCanvas(MetafileWriter(drawn).withoutEof()) << true << QString();
    // The record says 16 words, or 32 bytes, but only 8 bytes follow.
    QTest::newRow("cut inside a record") << onCanvas(MetafileWriter(drawn).withoutEof()) +
                                                QByteArray("\x10\x00\x00\x00\x1b\x04\x01\x00", 8)
                                         << false << u"cut short"_s;
    QTest::newRow("cut inside a record's head")
        << onCanvas(MetafileWriter(drawn).withoutEof()) + QByteArray("\x10\x00\x00", 3) << false << u"cut short"_s;
    // A record needs three words for its own head, so these sizes cannot be true, and a size of
    // zero would keep a reader in the same place for ever. The rectangle behind it would cover
    // pixel (2, 2), which endOfRecords expects to be white.
    for (int words : {0, 1, 2})
        QTest::addRow("record of %d words", words)
            << onCanvas(MetafileWriter(drawn)
                            .raw(QByteArray(1, char(words)) + QByteArray(3, '\0') + QByteArray("\x1b\x04", 2))
                            .rectangle(0, 0, 50, 50))
            << false << u"damaged"_s;
    QTest::newRow("record size past the end")
        << onCanvas(MetafileWriter(drawn).raw(QByteArray("\x00\x00\x01\x00\x1b\x04", 6))) << false << u"cut short"_s;
    // Doubled to get bytes, this size wraps in 32 bits to 0xFFFFFFFE, so the comparison with the
    // bytes left has to be made in something wider or in words.
    QTest::newRow("record size near 2^32")
        << onCanvas(MetafileWriter(drawn).raw(QByteArray("\xff\xff\xff\xff\x1b\x04", 6))) << false << u"cut short"_s;
}

void MetafileTest::endOfRecords()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, complete);
    QFETCH(QString, message);
    QImage image;
    QString error;
    // In contrast to brokenFiles, a failure here still delivers an image: the headers were good
    // and the records before the break have been played.
    QCOMPARE(pictures::renderMetafile(file, &image, English, &error), complete);
    QVERIFY2(error.contains(message), qPrintable(error));
    // Either way the picture shows what came before the end.
    QCOMPARE(image.size(), QSize(100, 100));
    QCOMPARE(colorAt(image, {25, 20}), QColor(Qt::red));
    QCOMPARE(colorAt(image, {2, 2}), QColor(Qt::white));
}

void MetafileTest::pointsPastTheirRecord_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<bool>("damaged");
    // Two points are four words, exactly what follows the count. The next row claims three, which
    // would need six words, and so reads just past the record.
    QTest::newRow("polygon with its points") << MetafileWriter().add(0x0324, {2, 1, 2, 3, 4}).body() << false;
    QTest::newRow("polygon claiming one point more") << MetafileWriter().add(0x0324, {3, 1, 2, 3, 4}).body() << true;
    QTest::newRow("polygon claiming 30000 points") << MetafileWriter().add(0x0324, {30000, 1, 2, 3, 4}).body() << true;
    QTest::newRow("polyline claiming one point more") << MetafileWriter().add(0x0325, {3, 1, 2, 3, 4}).body() << true;
    QTest::newRow("polyline with a negative count") << MetafileWriter().add(0x0325, {-2, 1, 2, 3, 4}).body() << true;
    QTest::newRow("poly-polygon with its points")
        << MetafileWriter().add(0x0538, {2, 1, 1, 10, 10, 20, 20}).body() << false;
    QTest::newRow("poly-polygon claiming one point more")
        << MetafileWriter().add(0x0538, {2, 1, 2, 10, 10, 20, 20}).body() << true;
    // The three counts add up to 196605 points. Summed in 16 bits they would come to 65533, and
    // read as signed numbers each would be -1.
    QTest::newRow("poly-polygon whose counts overflow")
        << MetafileWriter().add(0x0538, {3, 0xFFFF, 0xFFFF, 0xFFFF, 1, 2, 3, 4}).body() << true;
    QTest::newRow("poly-polygon with more polygons than words")
        << MetafileWriter().add(0x0538, {60000, 1, 1}).body() << true;
}

void MetafileTest::pointsPastTheirRecord()
{
    QFETCH(QByteArray, records);
    QFETCH(bool, damaged);
    // The record comes between a red rectangle and a second one.
    MetafileWriter writer = redCanvas();
    writer.rectangle(0, 0, 200, 200);
    // The position of the next record in the file: 22 bytes of placeable header, 18 of standard
    // header and what has been written so far. It must be taken before the record is added. Here
    // the set-up is 66 bytes and the rectangle 14, which makes 120.
    const qsizetype at = 22 + 18 + writer.body().size();
    writer.raw(records).rectangle(500, 500, 1000, 1000);
    QImage image;
    QString error;
    QCOMPARE(pictures::renderMetafile(onCanvas(writer), &image, English, &error), !damaged);
    QCOMPARE(colorAt(image, {10, 10}), QColor(Qt::red));
    if (damaged) {
        QCOMPARE(error, u"The metafile is damaged: the record at byte %1 claims more points than it holds."_s.arg(at));
        QCOMPARE(colorAt(image, {75, 75}), QColor(Qt::white)); // nothing after it is drawn
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(colorAt(image, {75, 75}), QColor(Qt::red));
    }
}

void MetafileTest::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    const QByteArray good = onCanvas(redCanvas().rectangle(100, 100, 400, 300));
    // Offsets count from the start of the whole file, so the standard header's fields are 22
    // further on than in standard(): type at 22, header size at 24, version at 26. Offset 14 is
    // the units per inch in the placeable header.
    const auto patched = [&](int offset, int word) {
        QByteArray bytes = good;
        bytes[offset] = char(word & 0xFF);
        bytes[offset + 1] = char(word >> 8);
        return bytes;
    };
    // A fixed seed gives the same bytes in each run, so the expected message cannot change from
    // one run to the next.
    QRandomGenerator random(20240611);
    QTest::newRow("empty") << QByteArray() << u"empty"_s;
    QTest::newRow("one byte") << QByteArray(1, '\x01') << u"cut short"_s;
    QTest::newRow("placeable header alone") << good.first(22) << u"cut short"_s;
    QTest::newRow("placeable key alone") << good.first(4) << u"cut short"_s;
    // Skips the placeable header and keeps 10 of the 18 bytes, so the file starts like a standard
    // metafile and then breaks off.
    QTest::newRow("standard header cut short") << good.mid(22, 10) << u"cut short"_s;
    QTest::newRow("standard header of 10 words") << patched(24, 10) << u"metafile"_s;
    QTest::newRow("standard header of 0 words") << patched(24, 0) << u"metafile"_s;
    QTest::newRow("type 3") << patched(22, 3) << u"metafile"_s;
    QTest::newRow("version 0x0200") << patched(26, 0x0200) << u"metafile"_s;
    QTest::newRow("no units per inch") << patched(14, 0) << u"inch"_s;
    QTest::newRow("random bytes") << randomBytes(random, 4096) << u"metafile"_s;
    QTest::newRow("text") << QByteArray("This is a note, not a picture.\n") << u"metafile"_s;
}

void MetafileTest::brokenFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // Filled beforehand so that the checks below can tell whether the image was touched. A file
    // refused at its headers must not replace the caller's picture.
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QString error;
    QVERIFY(!pictures::renderMetafile(file, &image, English, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(image.size(), QSize(3, 3)); // left as it was
    QCOMPARE(colorAt(image, {1, 1}), QColor(Qt::magenta));
    QVERIFY(pictures::renderMetafile(file, &image, English, nullptr) == false); // no message wanted: still no crash
}

void MetafileTest::tooManyRecords()
{
    // Four million and one records of three words each: the player gives up rather than grind on.
    QByteArray records;
    // Reserves about 24 MB in one go, at six bytes a record, so that the loop does not keep
    // reallocating.
    records.reserve(6 * 4'000'010);
    // The smallest record there can be: three words and a function number that the other tests use
    // as an unknown one. Since it draws nothing, only the limit on the number of records can stop
    // the player.
    const QByteArray one("\x03\x00\x00\x00\x99\x09", 6);
    for (int i = 0; i < 4'000'001; ++i)
        records += one;
    const QByteArray file = onCanvas(redCanvas().rectangle(100, 100, 400, 300).raw(records));
    QImage image;
    QString error;
    QVERIFY(!pictures::renderMetafile(file, &image, English, &error));
    QVERIFY2(error.contains(u"more records"_s), qPrintable(error));
    QCOMPARE(colorAt(image, {25, 20}), QColor(Qt::red));
}

void MetafileTest::tooMuchDrawing()
{
    // Four hundred shapes each spanning a 4096-pixel picture: the player stops when the work runs out
    // and shows what it drew. The shapes are thin, so that the test itself stays quick.
    MetafileWriter writer;
    writer.brush(0, Qt::red).select(0).pen(5, 0, Qt::black).select(1);
    // Each triangle's bounding box is nearly the whole picture of 16.8 million pixels, while its
    // area is only some 194 thousand. There are no window records, so the placeable box maps units
    // to pixels one to one.
    for (int i = 0; i < 400; ++i)
        writer.polygon({{0, 0}, {4095, 4095}, {4095, 4000}});
    writer.rectangle(0, 4000, 100, 4096);
    QImage image;
    QString error;
    QVERIFY(!pictures::renderMetafile(writer.placeable(0, 0, 4096, 4096, 96), &image, English, &error));
    QVERIFY2(error.contains(u"too much drawing"_s), qPrintable(error));
    // The size is exactly the 2^24 pixels that largePictureKeepsItsShape allows, so the picture is
    // not scaled down and the samples below can use the units of the records.
    QCOMPARE(image.size(), QSize(4096, 4096));
    // At x 4090 the triangles span roughly rows 3995 to 4090, so this point is inside them. At x
    // 50 they lie near row 50, far from the white sample, which only the final rectangle could
    // have painted.
    QCOMPARE(colorAt(image, {4090, 4050}), QColor(Qt::red));
    QCOMPARE(colorAt(image, {50, 4050}), QColor(Qt::white)); // the last record was never reached
}

void MetafileTest::mutatedFilesNeverCrash()
{
    // A file with every kind of record, then broken at random places; run under the address
    // sanitizer this proves that nothing is read outside the bytes.
    MetafileWriter writer = redCanvas();
    writer.saveDC()
        .mapMode(8)
        .pen(1, 0, Qt::blue)
        .select(2)
        .brush(2, Qt::green, 3)
        .select(3)
        .font(-120, 450, "Nowhere Sans")
        .select(4)
        .polygon(star())
        .polyline({{0, 0}, {500, 900}, {900, 100}})
        .polyPolygon({{{100, 100}, {900, 100}, {500, 900}}, {{300, 300}, {700, 300}, {500, 600}}})
        .ellipse(100, 100, 600, 400)
        .arcLike(0x0817, QRect(100, 100, 800, 800), {900, 500}, {500, 100})
        .arcLike(0x0830, QRect(100, 100, 800, 800), {900, 500}, {500, 100})
        .add(0x061C, {100, 100, 900, 900, 100, 100})
        .textAlign(0x19)
        .textOut(100, 500, "Text")
        .extTextOut(100, 700, 0x0006, QRect(100, 600, 800, 200), "More text", {60, 60, 60, 60, 60, 60, 60, 60, 60})
        .stretchDib(QRect(0, 0, 500, 500), QRect(0, 0, 2, 2), fourColourDib())
        .dibStretchBlt(QRect(500, 500, 500, 500), QRect(0, 0, 2, 2), fourColourDib(true))
        .add(0x0416, {900, 900, 100, 100})
        .add(0x0415, {600, 600, 400, 400})
        .add(0x061D, {0x0021, 0x00F0, 300, 300, 0, 0})
        .restoreDC(-1)
        .rectangle(0, 0, 100, 100);
    const QByteArray good = onCanvas(writer);
    QImage image;
    // The intact file has to render first; otherwise the rounds below would not start from
    // something that the player reads to its end.
    RENDER(good, image);

    // The fixed seed makes the rounds repeatable, so a failing one can be run again.
    QRandomGenerator random(77);
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = good;
        const int changes = 1 + int(random.bounded(8));
        for (int i = 0; i < changes; ++i) {
            // Starts after the placeable header, so the picture's box and scale stay intact and
            // each round gets past them to the standard header and the records.
            const qint64 at = random.bounded(qint64(22), qint64(bytes.size()));
            // Half of the changes on average write 0xFF or 0x00, which turn sizes and counts into
            // extremes more often than random bytes would.
            if (random.bounded(2))
                bytes[at] = char(random.bounded(256));
            else
                bytes[at] = char(random.bounded(2) ? 0xFF : 0x00);
        }
        // Each fifth round also cuts the file, but not below 40 bytes, the length of both headers.
        if (round % 5 == 0)
            bytes.truncate(random.bounded(qint64(40), qint64(bytes.size())));
        QImage out;
        QString error;
        const bool ok = pictures::renderMetafile(bytes, &out, English, &error);
        // Whatever the damage, the player has to keep its contract: success comes with an image,
        // failure with a message.
        if (ok)
            QVERIFY(!out.isNull());
        else
            QVERIFY(!error.isEmpty());
    }
    // Keeps both headers and puts 64 to 2111 random bytes in place of the records, so the record
    // loop meets sizes and functions that no writer produced.
    for (int round = 0; round < 100; ++round) {
        const QByteArray bytes = good.first(40) + randomBytes(random, 64 + random.bounded(2048));
        QImage out;
        QString error;
        if (!pictures::renderMetafile(bytes, &out, English, &error))
            QVERIFY(!error.isEmpty());
    }
}

// The class with Q_OBJECT is defined in a source file, not in a header, so the generated moc code
// has to be included here, after the class definition.
QUILLMARK_TEST(MetafileTest)
#include "tst_metafile.moc"
