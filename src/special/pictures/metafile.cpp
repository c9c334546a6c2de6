// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/pictures/metafile.h"

#include "settings/languagetexts.h"

#include "special/pictures/dib.h"
#include "special/pictures/littleendian.h"

#include "store/textcodec.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <set>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;
using lang::Message;

namespace pictures {

namespace {

// Limits on what an untrusted file may ask of us.
constexpr int MaxSide = 8192;
// 16,777,216 pixels, which at four bytes each in RGB32 is 64 MiB for the picture. clampedSize()
// scales larger sizes down to this instead of refusing them.
constexpr qint64 MaxPixels = qint64(1) << 24;
// The smallest record is 6 bytes, so a file needs more than 24 million bytes of records to run
// into this.
constexpr qint64 MaxRecords = 4'000'000;
// Compared after a record has been played, so the record that crosses the limit is still drawn in
// full.
constexpr qint64 MaxDrawWork = qint64(1) << 32; // pixels touched, roughly: a few seconds of drawing
// Bounds both stacks, `saved` and the painter's own, since SaveDC pushes on the two together.
constexpr int MaxSavedStates = 1024;
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

// Read as a little-endian number, so the file starts with the bytes D7 CD C6 9A. The optional
// 22-byte header it opens comes before the standard 18-byte one.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableSize = 22;
constexpr qsizetype HeaderSize = 18;

// Values of the 16-bit function word at offset 4 of a record. playRecord() ignores numbers that
// are not listed, so adding one here has no effect without a case there.
enum Function : quint16 {
    Eof = 0x0000,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolyFillMode = 0x0106,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410,
    SaveDC = 0x001E,
    RestoreDC = 0x0127,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreateRegion = 0x06FF,
    MoveTo = 0x0214,
    LineTo = 0x0213,
    Polyline = 0x0325,
    Polygon = 0x0324,
    PolyPolygon = 0x0538,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    Ellipse = 0x0418,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    ExtTextOut = 0x0A32,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    PatBlt = 0x061D,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// mapping() tests for MmIsotropic alone. With any other number in the file, listed here or not,
// the two axes scale independently.
enum MapMode { MmText = 1, MmIsotropic = 7, MmAnisotropic = 8 };

// Two fields share this word, so mask first and compare whole values: TaCenter (6) contains the
// bit of TaRight (2), and TaBaseline (0x18) that of TaBottom (8). Left and top are the zero value
// of their masks.
enum TextAlign : quint16 {
    TaUpdateCp = 0x0001,
    TaRight = 0x0002,
    TaCenter = 0x0006,
    TaHorizontalMask = 0x0006,
    TaBottom = 0x0008,
    TaBaseline = 0x0018,
    TaVerticalMask = 0x0018,
};

// EtoOpaque and EtoClipped also decide the layout of the record: with either of them four more
// words, the box, stand before the text.
enum ExtTextOptions : quint16 {
    EtoOpaque = 0x0002,
    EtoClipped = 0x0004,
    EtoGlyphIndex = 0x0010,
};

// Compared as full 32-bit values. blit() handles the source operations and draws what it does not
// list as a plain copy; patternBlit() handles the pattern, invert, black and white ones and draws
// nothing for the rest.
enum RasterOperation : quint32 {
    SrcCopy = 0x00CC0020,
    SrcPaint = 0x00EE0086,
    SrcAnd = 0x008800C6,
    SrcInvert = 0x00660046,
    NotSrcCopy = 0x00330008,
    SrcErase = 0x00440328,
    PatCopy = 0x00F00021,
    PatInvert = 0x005A0049,
    DstInvert = 0x00550009,
    Blackness = 0x00000042,
    Whiteness = 0x00FF0062,
};

// Red is in the lowest byte and the top byte is ignored: 0x00FF8040 gives red 64, green 128, blue
// 255.
QColor colorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// ---- The player ----

// One byte of a metafile string: Windows-1252, as the store reads single bytes.
QChar charOfByte(uchar byte)
{
    // Built once, on the first call, so that long strings do not go through the text codec byte by
    // byte. Taking at(0) relies on the codec giving at least one character for each of the 256
    // byte values, zero included.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            t[b] = store::decodeText(QByteArrayView(&c, 1)).text.at(0);
        }
        return t;
    }();
    return table[byte];
}

// Gives exactly one character for each byte. drawText() relies on this when it matches the count
// of spacing values, one per byte, against the length of the text.
QString decodeString(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = charOfByte(uchar(bytes[i]));
    return text;
}

// The style word is kept as the file has it: currentPen() reads the line style from its low four
// bits, the caps from 0x0F00 and the joins from 0xF000. The width may be negative, so its users
// take the absolute value.
struct PenObject
{
    quint16 style = 0; // solid, round caps and joins
    int width = 0;     // logical units; 0 is one pixel
    QColor color = Qt::black;
};

// currentBrush() looks at the members in a fixed order: NoBrush wins over a pattern, and a pattern
// wins over the colour and hatch.
struct BrushObject
{
    Qt::BrushStyle style = Qt::SolidPattern;
    QColor color = Qt::white;
    QImage pattern; // for pattern brushes, one pixel a device pixel
};

struct FontObject
{
    int height = 0; // < 0: character height, > 0: cell height, 0: default
    // Wanted average character width in logical units; 0 keeps the font's natural width.
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    // currentFont() takes the family from the high four bits and the pitch from the low two, and
    // uses them only if the face is not installed.
    quint8 pitchAndFamily = 0;
    QString face;
};

struct OtherObject // palettes and regions: they take a slot, selecting them changes nothing drawn
{
};

using DrawingObject = std::variant<std::monostate, PenObject, BrushObject, FontObject, OtherObject>;

// What a device context holds at the start of a play: a black pen, a white brush, opaque text.
struct DcState
{
    PenObject pen;
    BrushObject brush;
    FontObject font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaqueBk = true;
    quint16 textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    // The current point in logical units, moved by MoveTo, by LineTo and by text drawn with
    // TaUpdateCp. Polylines and shapes leave it alone.
    QPointF position;
    QPointF windowOrg;
    // Neither side may become zero, since mapping() divides by both. Negative sides are allowed
    // and mirror the drawing.
    QSizeF windowExt;
    int mapMode = MmText;
};

// Eof and EndOfBytes count as success. For Stopped, walkRecords() writes no message: the visitor
// ended the walk, and its caller knows why.
enum class ChainEnd { Eof, EndOfBytes, Broken, TooManyRecords, Stopped };

struct Chain
{
    Bytes records;
    qsizetype base = 0; // where the records start in the file, for messages
};

// Walks the records, calling visit(function, params, at) for each until it returns false; `at` is
// the record's place in the file. Every record's size is checked against the bytes before its
// parameters are seen.
template<typename Visit>
ChainEnd walkRecords(const Chain &chain, const lang::LanguageTexts &texts, QString *message, Visit &&visit)
{
    // `message` is written without a null test, so a caller that does not want the text still has
    // to pass a string.
    qint64 pos = 0;
    qint64 count = 0;
    const qint64 size = chain.records.size();
    while (pos < size) {
        const qint64 at = chain.base + pos;
        if (++count > MaxRecords) {
            *message = texts.text(Message::MetafileTooManyRecords).arg(MaxRecords);
            return ChainEnd::TooManyRecords;
        }
        // The fixed start of a record: four bytes of size, counted in 16-bit words and including
        // these six bytes, then two bytes of function number.
        if (!chain.records.has(pos, 6)) {
            *message = texts.text(Message::MetafileRecordCut).arg(at);
            return ChainEnd::Broken;
        }
        // Held in 64 bits because the size is doubled below: the largest 32-bit count,
        // 4,294,967,295 words, is 8,589,934,590 bytes.
        const qint64 words = chain.records.u32(pos);
        const quint16 function = chain.records.u16(pos + 4);
        // Three words are the fixed start itself. A size of 0 would keep the walk at the same
        // place, and 1 or 2 would give the parameters a negative length.
        if (words < 3) {
            *message = texts.text(Message::MetafileRecordTooShort).arg(QString::number(at), QString::number(words));
            return ChainEnd::Broken;
        }
        if (!chain.records.has(pos, words * 2)) {
            *message = texts.text(Message::MetafileRecordPastEnd).arg(QString::number(at), QString::number(words));
            return ChainEnd::Broken;
        }
        // Tested after the size checks, so an end record must be well formed too. Bytes behind it
        // are not looked at.
        if (function == Eof)
            return ChainEnd::Eof;
        // The visitor sees the parameters without the six leading bytes. A record of 5 words is 10
        // bytes long, so its parameters are the 4 bytes from pos + 6.
        if (!visit(function, Bytes{chain.records.slice(pos + 6, words * 2 - 6)}, at))
            return ChainEnd::Stopped;
        pos += words * 2;
    }
    // Reached when the last record ends exactly on the last byte without an end record before it.
    return ChainEnd::EndOfBytes;
}

// Plays one chain of records onto an image owned by the caller, which must outlive the player. The
// painter is opened in the constructor and closed by play(), so an instance is good for one play.
class Player
{
public:
    // `window` must have non-zero sides, because the mapping is computed from it at once, before a
    // record can set another.
    Player(QImage *image, const QRectF &window, int objectCount)
        : target(image)
    {
        dc.windowOrg = window.topLeft();
        dc.windowExt = window.size();
        // New entries hold std::monostate, which marks a slot without an object.
        objects.resize(size_t(objectCount));
        // The indices arrive in ascending order, so the hint at the end spares a search in the set
        // for each of up to 65,535 slots.
        for (int i = 0; i < objectCount; ++i)
            freeSlots.insert(freeSlots.end(), i);
        painter.begin(image);
        // Scaled bitmaps are drawn from the nearest source pixel, so their edges stay hard instead
        // of being blended.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        applyMapping();
    }

    // How the records ended; for every end but EOF and the end of the bytes the message says why.
    ChainEnd play(const Chain &chain, const lang::LanguageTexts &texts, QString *message)
    {
        qint64 last = 0;
        const ChainEnd end =
            walkRecords(chain, texts, message, [this, &last](quint16 function, const Bytes &p, qint64 at) {
                // A record costs one unit even if it draws nothing; the drawing methods add the
                // pixels and points on top.
                ++work;
                last = at;
                playRecord(function, p);
                return !damaged && work <= MaxDrawWork;
            });
        // The visitor returns false for two reasons, and `damaged` tells them apart. `last` is
        // then the place of the record that set it, as the walk ended right there.
        if (end == ChainEnd::Stopped)
            *message = damaged ? texts.text(Message::MetafilePointsPastRecord).arg(last)
                               : texts.text(Message::MetafileTooMuchDrawing);
        // QPainter warns when it is ended with saved states left, so its stack is emptied along
        // with ours.
        for (; !saved.empty(); saved.pop_back()) // states the file saved and never restored
            painter.restore();
        // Must come before the image is replaced below, as the painter draws into the pixels of
        // that image.
        painter.end();
        // Two conversions are needed because converting RGB32 to RGB32 would return the pixels as
        // they are. The step to ARGB32 sets the alpha byte to opaque.
        if (usedRasterOps) // raster operations may leave the unused alpha byte anything but opaque
            *target = target->convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
        return end;
    }

private:
    QImage *target;
    QPainter painter;
    DcState dc;
    // Has the same depth as the painter's stack between records. The painter's half holds what
    // DcState lacks, above all the clip.
    std::vector<DcState> saved;
    // Indexed by the numbers the file uses in SelectObject and DeleteObject, so a slot must not
    // move while the play lasts.
    std::vector<DrawingObject> objects;
    std::set<int> freeSlots; // a new object takes the lowest free index
    // Mutable because currentFont() is const and fills it. It saves asking the font database again
    // for each piece of text in the same face.
    mutable QHash<QString, bool> installedFaces;
    qint64 work = 0;
    bool usedRasterOps = false;
    bool damaged = false; // a record claimed more points than it holds: the play ends there

    // The window is drawn onto the whole picture: the viewport records describe the device the
    // file was made on, and the picture is its own device. Isotropic keeps units square.
    QTransform mapping() const
    {
        const double w = target->width(), h = target->height();
        // With origin (0, 500), extent 1000 × -500 and a picture of 500 × 250, sx is 0.5 and sy is
        // -0.5. The vertical shift becomes 250, so logical y 500 lands on row 0 and y 0 on row
        // 250: the y axis points up.
        double sx = w / dc.windowExt.width(), sy = h / dc.windowExt.height();
        if (dc.mapMode == MmIsotropic) {
            // The smaller scale serves both axes, while each keeps its own sign and so its
            // direction. On a 640 × 480 picture an extent of 1000 × 1000 gives 0.64 and 0.48; both
            // become 0.48 and the drawing takes up 480 × 480.
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        return QTransform(sx, 0, 0, sy, -dc.windowOrg.x() * sx, -dc.windowOrg.y() * sy);
    }
    // Has to follow each change of dc.windowOrg, dc.windowExt or dc.mapMode, or the painter would
    // go on drawing with the old window.
    void applyMapping() { painter.setWorldTransform(mapping()); }
    // Absolute values, for measuring widths and sizes; the direction of an axis stays in mapping()
    // itself.
    double scaleX() const { return std::abs(mapping().m11()); }
    double scaleY() const { return std::abs(mapping().m22()); }

    // Charges the work of drawing over a logical area; strokes count their outline only.
    void charge(const QRectF &logical, bool filled)
    {
        // Parts outside the picture cost nothing. The rectangle is normalized first because a line
        // may run left or up, which gives negative sides.
        const QRectF device = mapping().mapRect(logical.normalized()).intersected(QRectF(target->rect()));
        const double penWidth = std::max(1.0, std::abs(dc.pen.width) * scaleX());
        const double area = device.width() * device.height();
        const double outline = 2 * (device.width() + device.height()) * penWidth;
        // An unfilled shape costs the smaller of the two: a one-pixel line across a box of 1000 ×
        // 10 pixels is charged 2020 for the outline instead of 10,000 for the area.
        work += qint64(filled ? area : std::min(area, outline));
    }

    QPen currentPen() const
    {
        const int style = dc.pen.style & 0x0F;
        if (style == 5) // null
            return Qt::NoPen;
        QPen pen(dc.pen.color);
        const double width = std::abs(dc.pen.width);
        // Decided by the width on the picture, at the smaller of the two scales: 20 units at a
        // scale of 0.04 are 0.8 pixels, so the pen is thin. A width of 0 is thin at any scale.
        const bool thin = width * std::min(scaleX(), scaleY()) <= 1.0;
        if (thin) {
            // Width 0 and cosmetic make the line one pixel wide whatever the mapping; otherwise a
            // small scale could make it vanish.
            pen.setWidth(0);
            pen.setCosmetic(true);
        } else {
            // In logical units, as the painter's transform scales it together with the shape.
            pen.setWidthF(width);
        }
        // Dashed styles exist for thin pens only; wider ones draw solid.
        if (thin && style >= 1 && style <= 4) {
            // Lengths are counted in pen widths, here one pixel, alternating dash and gap: the
            // first pattern is 18 pixels on and 6 off. The test for 1 to 4 above keeps the index
            // inside the four entries.
            static const QList<qreal> patterns[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
            pen.setDashPattern(patterns[style - 1]);
        }
        // Caps here and joins below are separate fields of the style word. Values without a case
        // give the round form, which is also what a style of 0 means.
        switch (dc.pen.style & 0x0F00) {
        case 0x0100:
            pen.setCapStyle(Qt::SquareCap);
            break;
        case 0x0200:
            pen.setCapStyle(Qt::FlatCap);
            break;
        default:
            pen.setCapStyle(Qt::RoundCap);
        }
        switch (dc.pen.style & 0xF000) {
        case 0x1000:
            pen.setJoinStyle(Qt::BevelJoin);
            break;
        case 0x2000:
            pen.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            pen.setJoinStyle(Qt::RoundJoin);
        }
        return pen;
    }

    QBrush currentBrush() const
    {
        if (dc.brush.style == Qt::NoBrush)
            return Qt::NoBrush;
        if (!dc.brush.pattern.isNull()) {
            QBrush brush(dc.brush.pattern);
            const QTransform m = mapping();
            // The painter's transform would scale the pattern too, so the brush carries the
            // inverse: at a scale of 0.5 it is enlarged by 2, which leaves one pattern pixel on
            // one device pixel. The signs are kept, so a mirrored window does not flip the
            // pattern.
            brush.setTransform(QTransform::fromScale(1 / m.m11(), 1 / m.m22()));
            return brush;
        }
        return QBrush(dc.brush.color, dc.brush.style);
    }

    // Records that select objects or set colours change `dc` alone; this brings the painter up to
    // date just before a shape is drawn. Drawing without it would use whatever the previous record
    // left behind, such as the absent pen of patternBlit().
    void prepare(bool withBrush)
    {
        painter.setPen(currentPen());
        painter.setBrush(withBrush ? currentBrush() : QBrush(Qt::NoBrush));
        // Decides whether the gaps of dashed lines and hatched brushes are filled with the
        // background colour.
        painter.setBackgroundMode(dc.opaqueBk ? Qt::OpaqueMode : Qt::TransparentMode);
        painter.setBackground(dc.bkColor);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // The common end of the closed shapes. The caller sets the fill rule on the path beforehand,
    // as the painter has none of its own.
    void fillAndStroke(const QPainterPath &path)
    {
        charge(path.boundingRect(), dc.brush.style != Qt::NoBrush);
        prepare(true);
        painter.drawPath(path);
    }

    // Reads x first, then y, as the point lists store them. For parameters stored y first the
    // caller transposes the result.
    static QPointF point(const Bytes &p, qint64 at) { return QPointF(p.s16(at), p.s16(at + 2)); }
    // Parameters stored bottom, right, top, left.
    static QRectF rectFromBottom(const Bytes &p, qint64 at)
    {
        // The words 40, 30, 20, 10 give left 10, top 20, right 30, bottom 40. The corners may come
        // in either order, hence the normalizing.
        return QRectF(QPointF(p.s16(at + 6), p.s16(at + 4)), QPointF(p.s16(at + 2), p.s16(at))).normalized();
    }

    static bool readPoints(const Bytes &p, qint64 at, qint64 count, QPolygonF *points)
    {
        // Tested before the list is resized, so a count cannot reserve more memory than the record
        // has points for. A negative count fails as well.
        if (count < 0 || !p.has(at, count * 4))
            return false;
        points->resize(count);
        for (qint64 i = 0; i < count; ++i)
            (*points)[i] = point(p, at + 4 * i);
        return true;
    }

    // A file that creates more objects than its header announced gets a larger table rather than
    // losing them; indices stay 16 bits.
    void allocate(DrawingObject object)
    {
        // Files refer to objects by slot number without having stored that number at creation, so
        // the lowest free slot must be taken, as the program that wrote the file counted on.
        if (!freeSlots.empty()) {
            objects[size_t(*freeSlots.begin())] = std::move(object);
            freeSlots.erase(freeSlots.begin());
        } else if (objects.size() < 0xFFFF) {
            objects.push_back(std::move(object));
        }
    }

    void playRecord(quint16 function, const Bytes &p)
    {
        // The cases check the length they need and skip a record that is too short. Coordinates
        // given as single parameters are stored in reverse, y before x, whereas point lists have x
        // first.
        switch (function) {
        case SetWindowOrg:
            if (p.has(0, 4)) {
                dc.windowOrg = QPointF(p.s16(2), p.s16(0));
                applyMapping();
            }
            break;
        case OffsetWindowOrg:
            if (p.has(0, 4)) {
                dc.windowOrg += QPointF(p.s16(2), p.s16(0));
                applyMapping();
            }
            break;
        case SetWindowExt:
            // A zero on either side is ignored and the old window stays, since mapping() would
            // divide by it.
            if (p.has(0, 4) && p.s16(0) != 0 && p.s16(2) != 0) {
                dc.windowExt = QSizeF(p.s16(2), p.s16(0));
                applyMapping();
            }
            break;
        case ScaleWindowExt:
            // The words are the vertical divisor and factor, then the horizontal divisor and
            // factor. A width of 1000 with factor 1 and divisor 2 becomes 500.
            if (p.has(0, 8) && p.s16(0) != 0 && p.s16(2) != 0 && p.s16(4) != 0 && p.s16(6) != 0) {
                const QSizeF scaled(dc.windowExt.width() * p.s16(6) / p.s16(4),
                                    dc.windowExt.height() * p.s16(2) / p.s16(0));
                // Repeated scaling can run towards zero or infinity. Such a result is dropped and
                // the last usable window kept.
                if (std::isnormal(scaled.width()) && std::isnormal(scaled.height())) {
                    dc.windowExt = scaled;
                    applyMapping();
                }
            }
            break;
        case SetViewportOrg:
        case SetViewportExt:
            break; // the picture is the viewport (see mapping())
        case SetMapMode:
            if (p.has(0, 2)) {
                // Kept as the raw number; see mapping() for the one value that matters.
                dc.mapMode = p.u16(0);
                applyMapping();
            }
            break;
        case SaveDC:
            // Both stacks grow together or not at all; restore() pops them in step and depends on
            // their equal depth.
            if (saved.size() < MaxSavedStates) {
                saved.push_back(dc);
                painter.save();
            }
            break;
        case RestoreDC:
            if (p.has(0, 2))
                restore(p.s16(0));
            break;
        case CreatePenIndirect:
            // The word at offset 4 is not read. A record that is too short still takes a slot with
            // a default pen, because leaving it out would shift the index of the objects created
            // after it.
            if (p.has(0, 10))
                allocate(PenObject{p.u16(0), p.s16(2), colorRef(p.u32(6))});
            else
                allocate(PenObject{});
            break;
        case CreateBrushIndirect:
            // Here, too, a short record fills its slot, with the default white brush.
            allocate(p.has(0, 8) ? brushOf(p.u16(0), colorRef(p.u32(2)), p.u16(6)) : BrushObject{});
            break;
        case DibCreatePatternBrush:
            allocate(patternBrush(p));
            break;
        case CreatePatternBrush:
            allocate(BrushObject{Qt::SolidPattern, Qt::gray, {}}); // old bitmaps: a plain stand-in
            break;
        case CreateFontIndirect:
            allocate(fontOf(p));
            break;
        case CreatePalette:
        case CreateRegion:
            allocate(OtherObject{});
            break;
        case SelectObject:
            if (p.has(0, 2))
                select(p.u16(0));
            break;
        case DeleteObject:
            // The object in use stays in use, because select() copied it into `dc`. Deleting a
            // slot twice leaves a single entry in the set, so the slot is not handed out twice.
            if (p.has(0, 2) && p.u16(0) < objects.size()) {
                objects[p.u16(0)] = std::monostate{};
                freeSlots.insert(p.u16(0));
            }
            break;
        case SetTextColor:
            if (p.has(0, 4))
                dc.textColor = colorRef(p.u32(0));
            break;
        case SetBkColor:
            if (p.has(0, 4))
                dc.bkColor = colorRef(p.u32(0));
            break;
        case SetBkMode:
            // 2 means opaque; any other value is taken as transparent.
            if (p.has(0, 2))
                dc.opaqueBk = p.u16(0) == 2;
            break;
        case SetTextAlign:
            if (p.has(0, 2))
                dc.textAlign = p.u16(0);
            break;
        case SetPolyFillMode:
            if (p.has(0, 2))
                dc.fillRule = p.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case MoveTo:
            // Stored y first: the words 20, 10 move to x 10, y 20.
            if (p.has(0, 4))
                dc.position = QPointF(p.s16(2), p.s16(0));
            break;
        case LineTo:
            if (p.has(0, 4)) {
                const QPointF to(p.s16(2), p.s16(0));
                charge(QRectF(dc.position, to), false);
                prepare(false);
                painter.drawLine(dc.position, to);
                // The end of this line is where the next LineTo starts.
                dc.position = to;
            }
            break;
        case Polyline:
        case Polygon: {
            QPolygonF points;
            if (!p.has(0, 2))
                break;
            // The count is read as signed and the points follow it from offset 2. Points missing
            // from the record end the whole play, where other short records are just skipped.
            if (!readPoints(p, 2, p.s16(0), &points)) {
                damaged = true;
                break;
            }
            if (points.isEmpty())
                break;
            // Charged apart from the area, since many points may crowd into a few pixels.
            work += points.size();
            if (function == Polyline) {
                charge(points.boundingRect(), false);
                prepare(false);
                painter.drawPolyline(points);
            } else {
                QPainterPath path;
                path.setFillRule(dc.fillRule);
                path.addPolygon(points);
                // Closing the path makes the pen draw the edge from the last point back to the
                // first, which a polyline does not have.
                path.closeSubpath();
                fillAndStroke(path);
            }
            break;
        }
        case PolyPolygon:
            polyPolygon(p);
            break;
        case Rectangle:
            if (p.has(0, 8)) {
                QPainterPath path;
                path.addRect(rectFromBottom(p, 0));
                fillAndStroke(path);
            }
            break;
        case RoundRect:
            if (p.has(0, 12)) {
                QPainterPath path;
                // The record gives the full height and width of the corner ellipse, while Qt wants
                // radii: a width of 20 becomes a radius of 10.
                path.addRoundedRect(rectFromBottom(p, 4), std::abs(p.s16(2)) / 2.0, std::abs(p.s16(0)) / 2.0);
                fillAndStroke(path);
            }
            break;
        case Ellipse:
            if (p.has(0, 8)) {
                QPainterPath path;
                path.addEllipse(rectFromBottom(p, 0));
                fillAndStroke(path);
            }
            break;
        case Arc:
        case Pie:
        case Chord:
            // The end point is at offset 0, the start point at 4 and the box at 8. Both points are
            // stored y first, so they are transposed.
            if (p.has(0, 16))
                arc(function, rectFromBottom(p, 8), point(p, 4).transposed(), point(p, 0).transposed());
            break;
        case SetPixel:
            if (p.has(0, 8)) {
                // Mapped by hand so that exactly one device pixel is set whatever the scale.
                // Rounding down also holds left of the picture: -0.4 becomes -1 and stays outside,
                // where truncating would put it in column 0.
                const QPointF at = mapping().map(QPointF(p.s16(6), p.s16(4)));
                painter.save();
                painter.resetTransform();
                painter.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colorRef(p.u32(0)));
                painter.restore();
            }
            break;
        case TextOut:
            textOut(p);
            break;
        case ExtTextOut:
            extTextOut(p);
            break;
        case IntersectClipRect:
            // Clips can only shrink here. The way back to a larger one is RestoreDC, through the
            // painter's saved state.
            if (p.has(0, 8))
                painter.setClipRect(rectFromBottom(p, 0), Qt::IntersectClip);
            break;
        case ExcludeClipRect:
            if (p.has(0, 8)) {
                QPainterPath everything, hole;
                // Takes the whole picture in logical units and cuts the hole out of it. The
                // mapping can be inverted because the window sides are not zero.
                everything.addRect(mapping().inverted().mapRect(QRectF(target->rect())));
                hole.addRect(rectFromBottom(p, 0));
                painter.setClipPath(everything.subtracted(hole), Qt::IntersectClip);
            }
            break;
        case PatBlt:
            // After the four bytes of the operation come height, width, y and x.
            if (p.has(0, 12))
                patternBlit(p.u32(0), QRectF(p.s16(10), p.s16(8), p.s16(6), p.s16(4)));
            break;
        case DibBitBlt:
            // Without a bitmap the word at 8 is not used, so height, width, y and x start at 10,
            // two bytes later than they do after the source position and size would suggest. A
            // real bitmap would not fit in the two bytes behind offset 16, so the length tells the
            // two forms apart.
            if (p.size() == 18) // no bitmap: the raster operation alone
                patternBlit(p.u32(0), QRectF(p.s16(16), p.s16(14), p.s16(12), p.s16(10)));
            else if (p.has(0, 16))
                blit(p.u32(0), p.from(16), QRectF(p.s16(6), p.s16(4), p.s16(10), p.s16(8)),
                     QRectF(p.s16(14), p.s16(12), p.s16(10), p.s16(8)));
            break;
        case DibStretchBlt:
            // As in DibBitBlt, the form without a bitmap is known by its exact length. The longer
            // form gives the source and the destination their own sizes, so the bitmap may be
            // scaled.
            if (p.size() == 22)
                patternBlit(p.u32(0), QRectF(p.s16(20), p.s16(18), p.s16(16), p.s16(14)));
            else if (p.has(0, 20))
                blit(p.u32(0), p.from(20), QRectF(p.s16(10), p.s16(8), p.s16(6), p.s16(4)),
                     QRectF(p.s16(18), p.s16(16), p.s16(14), p.s16(12)));
            break;
        // Has the layout of DibStretchBlt with one more word, the colour usage, at offset 4. That
        // moves the other values and the bitmap back by two bytes.
        case StretchDib:
            // The colour usage (palette indices) has no palette to refer to here; colours are taken as RGB.
            if (p.has(0, 22))
                blit(p.u32(0), p.from(22), QRectF(p.s16(12), p.s16(10), p.s16(8), p.s16(6)),
                     QRectF(p.s16(20), p.s16(18), p.s16(16), p.s16(14)));
            break;
        default:
            break; // passed over by its size
        }
    }

    void restore(int which)
    {
        const qint64 depth = qint64(saved.size());
        // A negative number counts back from the latest save, so -1 undoes one. A positive one
        // names a saved state from the bottom: with three saved, 2 pops two, which brings back
        // what the second SaveDC stored and leaves one.
        const qint64 pops = which < 0 ? -qint64(which) : depth - (which - 1);
        // Zero, or a state that is not on the stack, leaves everything as it is.
        if (which == 0 || pops <= 0 || pops > depth)
            return;
        for (qint64 i = 0; i < pops; ++i) {
            dc = saved.back();
            saved.pop_back();
            painter.restore();
        }
        applyMapping();
    }

    static BrushObject brushOf(quint16 style, const QColor &color, quint16 hatch)
    {
        switch (style) {
        case 1: // null, hollow
            return BrushObject{Qt::NoBrush, color, {}};
        case 2: {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The file's hatch number is the index into the table; numbers from 6 up fall back to
            // a solid brush of the same colour.
            return BrushObject{hatch < 6 ? hatches[hatch] : Qt::SolidPattern, color, {}};
        }
        default: // solid, and the pattern styles that cannot come with this record
            return BrushObject{Qt::SolidPattern, color, {}};
        }
    }

    static BrushObject patternBrush(const Bytes &p)
    {
        // The plain grey stays if the first word is 3, the record is too short or the bitmap
        // cannot be decoded, so the caller has a brush for the slot in each case.
        BrushObject brush{Qt::SolidPattern, Qt::gray, {}};
        QImage pattern;
        if (p.has(0, 4) && p.u16(0) != 3 && decodeDib(p.from(4), &pattern, nullptr))
            brush.pattern = pattern;
        return brush;
    }

    static FontObject fontOf(const Bytes &p)
    {
        FontObject font;
        // 18 bytes of fixed fields come before the face name. A shorter record gives the default
        // font, which still takes its slot.
        if (!p.has(0, 18))
            return font;
        font.height = p.s16(0);
        font.width = p.s16(2);
        font.escapement = p.s16(4);
        font.weight = p.s16(8);
        font.italic = p.u8(10);
        font.underline = p.u8(11);
        font.strikeOut = p.u8(12);
        font.pitchAndFamily = p.u8(17);
        // The name ends at the first zero byte, after 32 bytes or with the record, whichever comes
        // first.
        const QByteArrayView face = p.slice(18, std::min<qint64>(32, p.size() - 18));
        const qsizetype end = face.indexOf('\0');
        font.face = decodeString(end < 0 ? face : face.first(end));
        return font;
    }

    // Copies the object into `dc`. An index past the table, an emptied slot, a palette or a region
    // changes nothing.
    void select(quint16 index)
    {
        if (index >= objects.size())
            return;
        const DrawingObject &object = objects[index];
        if (const auto *pen = std::get_if<PenObject>(&object))
            dc.pen = *pen;
        else if (const auto *brush = std::get_if<BrushObject>(&object))
            dc.brush = *brush;
        else if (const auto *font = std::get_if<FontObject>(&object))
            dc.font = *font;
    }

    void polyPolygon(const Bytes &p)
    {
        if (!p.has(0, 2))
            return;
        const qint64 polygons = p.u16(0);
        // Summed before the length check below: Bytes gives 0 for counts past the end, and 65,535
        // × 65,535 points of 4 bytes stay well within 64 bits.
        qint64 total = 0;
        for (qint64 i = 0; i < polygons; ++i)
            total += p.u16(2 + 2 * i);
        // The counts of all polygons come first, then their points in one run. Two polygons of 3
        // and 4 points have counts at 2 and 4 and points from 6, 28 bytes of them, so the record
        // needs 34 bytes.
        const qint64 first = 2 + polygons * 2;
        if (!p.has(2, polygons * 2) || !p.has(first, total * 4)) {
            damaged = true;
            return;
        }
        // One path for the whole record, so that the fill rule works across the polygons and an
        // inner one can become a hole.
        QPainterPath path;
        path.setFillRule(dc.fillRule);
        qint64 at = first;
        for (qint64 i = 0; i < polygons; ++i) {
            QPolygonF points;
            const qint64 count = p.u16(2 + 2 * i);
            // The result needs no test, as the total was checked against the record above.
            readPoints(p, at, count, &points);
            at += count * 4;
            if (!points.isEmpty()) {
                path.addPolygon(points);
                path.closeSubpath();
            }
        }
        work += total;
        fillAndStroke(path);
    }

    // The angle on the ellipse where the ray from its centre through `to` meets it, as arcTo counts.
    static double angleOn(const QRectF &box, const QPointF &to)
    {
        // Dividing by the half sides turns the ellipse into a circle, and y is negated because
        // arcTo counts counter-clockwise while y grows downwards. In a box of 200 × 100 a point
        // 100 right of and 50 above the centre gives 45°. The box must not be empty; arc() sees to
        // that.
        const QPointF d = to - box.center();
        return qRadiansToDegrees(std::atan2(-d.y() / (box.height() / 2), d.x() / (box.width() / 2)));
    }

    void arc(quint16 function, const QRectF &box, const QPointF &start, const QPointF &end)
    {
        if (box.width() <= 0 || box.height() <= 0)
            return;
        const double from = angleOn(box, start);
        // From 90° to 0° the difference is -90, which becomes 270: the long way round,
        // counter-clockwise.
        double sweep = angleOn(box, end) - from;
        if (sweep <= 0) // counter-clockwise from start to end; the same point is the whole ellipse
            sweep += 360;
        QPainterPath path;
        if (function == Pie) {
            path.moveTo(box.center());
            path.arcTo(box, from, sweep);
            path.closeSubpath();
        } else {
            // Starts the path on the ellipse. With arcTo alone a line from the path's origin to
            // the start of the arc would be added.
            path.arcMoveTo(box, from);
            path.arcTo(box, from, sweep);
            if (function == Chord)
                path.closeSubpath();
        }
        // An arc is an open line and gets no brush; a pie and a chord are closed and filled.
        if (function == Arc) {
            charge(box, false);
            prepare(false);
            painter.drawPath(path);
        } else {
            fillAndStroke(path);
        }
    }

    // Gives a font sized in device pixels, because drawText() draws with a frame that has no scale
    // in it. The order of the steps matters: the height is settled first, and the stretch last,
    // since it is measured on the otherwise finished font.
    QFont currentFont() const
    {
        const FontObject &f = dc.font;
        QFont font;
        const QString face = f.face.trimmed();
        // Looked up by the trimmed name; an empty name is stored as not installed.
        auto installed = installedFaces.find(face);
        if (installed == installedFaces.end())
            installed = installedFaces.insert(face, !face.isEmpty() && QFontDatabase::hasFamily(face));
        if (*installed) {
            font.setFamily(face);
        } else {
            // Unknown faces keep the default family, in the kind the file asked for.
            switch (f.pitchAndFamily & 0xF0) {
            case 0x10:
                font.setStyleHint(QFont::Serif);
                break;
            case 0x30:
                font.setStyleHint(QFont::Monospace);
                break;
            case 0x40:
                font.setStyleHint(QFont::Cursive);
                break;
            case 0x50:
                font.setStyleHint(QFont::Decorative);
                break;
            default:
                // No family was named, but the low bits ask for a fixed pitch.
                if ((f.pitchAndFamily & 0x03) == 1)
                    font.setStyleHint(QFont::Monospace);
            }
        }
        // Rounded and kept between 1 and 8192, as Qt takes no pixel size below 1 and a huge height
        // in the file should not reach the font engine.
        const auto pixelSize = [](double pixels) { return int(std::lround(std::clamp(pixels, 1.0, double(MaxSide)))); };
        // The default of 12 is already in pixels, so the window's scale does not apply to it.
        double pixels = f.height == 0 ? 12 : std::abs(f.height) * scaleY();
        font.setPixelSize(pixelSize(pixels));
        if (f.height > 0) { // cell height: the character height is what is left without the leading
            // The font is first set at the cell height and measured, then reduced in proportion.
            // If 40 pixels are wanted and the font at 40 measures 50, the size becomes 40 × 40 /
            // 50 = 32.
            const double cell = QFontMetricsF(font).height();
            if (cell > 0)
                font.setPixelSize(pixelSize(pixels * pixels / cell));
        }
        // 0 leaves the default weight; other values are held to Qt's range of 1 to 1000.
        if (f.weight > 0)
            font.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
        if (f.width != 0) {
            // The stretch is a percentage of the natural width: 10 pixels wanted with an average
            // of 8 gives 125. The limits 1 and 4000 are those setStretch() accepts.
            const double average = QFontMetricsF(font).averageCharWidth();
            if (average > 0)
                font.setStretch(
                    int(std::lround(std::clamp(100 * std::abs(f.width) * scaleX() / average, 1.0, 4000.0))));
        }
        return font;
    }

    void textOut(const Bytes &p)
    {
        if (!p.has(0, 2))
            return;
        const qint64 length = p.s16(0);
        if (length < 0)
            return;
        // The text is filled up to an even length, and y and x follow it. Five characters take 6
        // bytes, so y is at offset 8 and x at 10.
        qint64 padded = (length + 1) & ~qint64(1);
        if (!p.has(2 + padded, 4) && p.has(2 + length, 4)) // some writers leave out the padding byte
            padded = length;
        if (!p.has(2 + padded, 4))
            return;
        drawText(QPointF(p.s16(2 + padded + 2), p.s16(2 + padded)), p.slice(2, length), {}, 0, QRectF());
    }

    void extTextOut(const Bytes &p)
    {
        if (!p.has(0, 8))
            return;
        const QPointF at(p.s16(2), p.s16(0));
        const qint64 length = p.s16(4);
        const quint16 options = p.u16(6);
        if (length < 0)
            return;
        qint64 offset = 8;
        QRectF box;
        // The box is in the record only with one of these options. Without them the text starts at
        // offset 8 already.
        if (options & (EtoOpaque | EtoClipped)) {
            if (!p.has(offset, 8))
                return;
            // Stored left, top, right, bottom, the reverse of what rectFromBottom() reads.
            box = QRectF(QPointF(p.s16(offset), p.s16(offset + 2)), QPointF(p.s16(offset + 4), p.s16(offset + 6)))
                      .normalized();
            offset += 8;
        }
        if (!p.has(offset, length))
            return;
        const QByteArrayView text = p.slice(offset, length);
        offset += (length + 1) & ~qint64(1);
        std::vector<int> dx;
        // The spacing values are optional. If the record ends before they are complete the list
        // stays empty, and drawText() uses the widths of the font.
        if (length > 0 && p.has(offset, length * 2)) {
            // With ETO_PDY (0x2000) the spacing comes in x, y pairs.
            const int step = (options & 0x2000) && p.has(offset, length * 4) ? 4 : 2;
            for (qint64 i = 0; i < length; ++i)
                dx.push_back(p.s16(offset + i * step));
        }
        if (options & EtoGlyphIndex) // glyph numbers of a font we do not have: only the box is drawn
            drawText(at, {}, {}, options, box);
        else
            drawText(at, text, dx, options, box);
    }

    void drawText(QPointF at, QByteArrayView bytes, const std::vector<int> &dx, quint16 options, const QRectF &box)
    {
        // Comes before the test for empty text, because a record without characters is a usual way
        // to fill a rectangle. The box is in logical units, so the painter's mapping must still be
        // in force.
        if (options & EtoOpaque) {
            charge(box, true);
            painter.fillRect(box, dc.bkColor);
        }
        // The current point replaces the position given in the record.
        if (dc.textAlign & TaUpdateCp)
            at = dc.position;
        const QString text = decodeString(bytes);
        if (text.isEmpty())
            return;

        const QTransform m = mapping();
        const QFont font = currentFont();
        const QFontMetricsF metrics(font);
        std::vector<double> starts; // of each character along the baseline, in pixels
        double total = 0;
        // The spacing is used if there is one value for each character. With values 10, 12 and 8
        // at a scale of 0.5 the characters start at 0, 5 and 11 pixels and the total is 15.
        if (dx.size() == size_t(text.size())) {
            for (int step : dx) {
                starts.push_back(total);
                total += step * scaleX();
            }
        } else {
            total = metrics.horizontalAdvance(text);
        }
        // Where the text starts relative to the reference point: at it for left alignment, a whole
        // or a half width before it for the other two.
        double left = 0;
        switch (dc.textAlign & TaHorizontalMask) {
        case TaRight:
            left = -total;
            break;
        case TaCenter:
            left = -total / 2;
            break;
        }
        // How far the baseline lies below the reference point. For top alignment that is the
        // ascent; bottom alignment puts it above, by the descent.
        double baseline = metrics.ascent();
        switch (dc.textAlign & TaVerticalMask) {
        case TaBaseline:
            baseline = 0;
            break;
        case TaBottom:
            baseline = -metrics.descent();
            break;
        }
        // The file counts tenths of a degree counter-clockwise and QTransform turns clockwise on a
        // picture whose y grows downwards, so 900 becomes -90.
        double angle = -dc.font.escapement / 10.0;
        if (m.m11() * m.m22() < 0) // a mirrored window turns the other way
            angle = -angle;

        // Text is laid out in pixels from the reference point, so glyphs stay upright and unstretched.
        const QPointF origin = m.map(at);
        // Rotation is applied to the text first and the shift after it, so the text turns about
        // its reference point.
        QTransform frame;
        frame.translate(origin.x(), origin.y());
        frame.rotate(angle);
        const QRectF extent(left, baseline - metrics.ascent(), std::abs(total), metrics.height());
        const QRectF covered = frame.mapRect(extent).intersected(QRectF(target->rect()));
        // Counted here instead of through charge(), which takes logical units, while the frame
        // already works in pixels.
        work += qint64(covered.width() * covered.height()) + text.size();

        painter.save();
        // The box is in logical units, so the clip must be set before the frame replaces the
        // mapping.
        if (options & EtoClipped)
            painter.setClipRect(box, Qt::IntersectClip);
        painter.setTransform(frame);
        if (dc.opaqueBk)
            painter.fillRect(extent, dc.bkColor);
        // The background has just been filled over the whole extent. In opaque mode the painter
        // would fill it again behind each piece and could cover neighbouring characters.
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setFont(font);
        painter.setPen(dc.textColor);
        if (!starts.empty()) {
            for (qsizetype i = 0; i < text.size(); ++i)
                painter.drawText(QPointF(left + starts[size_t(i)], baseline), QString(text[i]));
        } else {
            painter.drawText(QPointF(left, baseline), text);
        }
        // Brings back the mapping, clip, pen and font for the next record.
        painter.restore();

        if (dc.textAlign & TaUpdateCp) {
            // Left-aligned text moves the current point to its end, right-aligned text to its
            // start, and centred text leaves it.
            const double advance = (dc.textAlign & TaHorizontalMask) == TaCenter  ? 0
                                   : (dc.textAlign & TaHorizontalMask) == TaRight ? -std::abs(total)
                                                                                  : std::abs(total);
            // The step is made along the rotated baseline in pixels, then turned back into logical
            // units: 15 pixels at a scale of 0.5 move the point by 30.
            dc.position = m.inverted().map(frame.map(QPointF(advance, 0)));
        }
    }

    // Fills a rectangle without a source bitmap. PatBlt comes here, and so do the bitmap records
    // that carry no bitmap. The rectangle may have negative sides.
    void patternBlit(quint32 operation, const QRectF &rect)
    {
        charge(rect, true);
        const QRectF box = rect.normalized();
        painter.setPen(Qt::NoPen);
        switch (operation) {
        case PatCopy:
            if (dc.brush.style != Qt::NoBrush)
                painter.fillRect(box, currentBrush());
            break;
        case Blackness:
            painter.fillRect(box, Qt::black);
            break;
        case Whiteness:
            painter.fillRect(box, Qt::white);
            break;
        case DstInvert:
        case PatInvert:
            usedRasterOps = true;
            // Inverting the destination ignores the source, so the black brush below merely marks
            // the area; the pattern form combines the brush with what is there.
            painter.setCompositionMode(operation == DstInvert ? QPainter::RasterOp_NotDestination
                                                              : QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(box, operation == DstInvert ? QBrush(Qt::black) : currentBrush());
            // Must be reset, since the other fills, SetPixel and the text box draw without calling
            // prepare() and would go on inverting.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        default:
            break;
        }
    }

    // `source` is in pixels of the bitmap, `dest` in logical units. Nothing is drawn for a side of
    // zero, which would also be divided by below, or for a bitmap that cannot be decoded.
    void blit(quint32 operation, QByteArrayView dib, QRectF source, QRectF dest)
    {
        QImage bitmap;
        bool topDown = false;
        if (source.width() == 0 || source.height() == 0 || dest.width() == 0 || dest.height() == 0 ||
            !decodeDib(dib, &bitmap, nullptr, &topDown))
            return;
        // A negative size on one side mirrors the picture.
        const bool mirrorX = (source.width() < 0) != (dest.width() < 0);
        const bool mirrorY = (source.height() < 0) != (dest.height() < 0);
        // The signs are lost here, which is why the mirroring was worked out before.
        source = source.normalized();
        dest = dest.normalized();
        // In a bitmap 100 rows high, a source from 0 to 30 means the lowest 30 rows, so its top
        // moves to 70 in the decoded image.
        if (!topDown) // rows of a bottom-up bitmap count from its lower edge
            source.moveTop(bitmap.height() - source.bottom());
        const QRectF inside = source.intersected(QRectF(bitmap.rect()));
        if (inside.isEmpty())
            return;
        // Keep the part of the destination that the part of the source inside the bitmap covers.
        const double fx = dest.width() / source.width(), fy = dest.height() / source.height();
        // If the source asks for 100 columns, the bitmap has 50 and the destination runs from 10
        // to 210, the factor is 2 and the part covers 10 to 110.
        QRectF part(dest.left() + (inside.left() - source.left()) * fx, dest.top() + (inside.top() - source.top()) * fy,
                    inside.width() * fx, inside.height() * fy);
        // Mirrored, the covered part belongs at the other end: in a destination from 10 to 210 a
        // part from 10 to 110 moves to 110 to 210.
        if (mirrorX)
            part.moveLeft(dest.left() + dest.right() - part.right());
        if (mirrorY)
            part.moveTop(dest.top() + dest.bottom() - part.bottom());
        // Cutting out the piece first lets the mirroring apply to the used pixels alone and not to
        // the whole bitmap.
        QImage piece = bitmap.copy(inside.toAlignedRect());
        if (mirrorX || mirrorY)
            piece = piece.mirrored(mirrorX, mirrorY);

        charge(part, true);
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        switch (operation) {
        case SrcPaint:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        case SrcAnd:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case SrcInvert:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case NotSrcCopy:
            mode = QPainter::RasterOp_NotSource;
            break;
        case SrcErase:
            mode = QPainter::RasterOp_SourceAndNotDestination;
            break;
        default: // copy, and the operations with a pattern: drawn as a copy
            break;
        }
        // Stays set once a raster operation was used, so that play() repairs the alpha byte at the
        // end.
        usedRasterOps = usedRasterOps || mode != QPainter::CompositionMode_SourceOver;
        painter.setCompositionMode(mode);
        painter.drawImage(part, piece, QRectF(piece.rect()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
};

// Shrinks a size to the limits with its proportions kept. 16384 × 16384 needs 0.5 for the sides
// but 0.25 for the pixel count, so it becomes 4096 × 4096.
QSize clampedSize(qint64 width, qint64 height)
{
    // Zero or negative sides become 1, as the factors below divide by them.
    width = std::max<qint64>(width, 1);
    height = std::max<qint64>(height, 1);
    double factor = std::min({1.0, double(MaxSide) / width, double(MaxSide) / height});
    factor = std::min(factor, std::sqrt(double(MaxPixels) / (double(width) * height)));
    // Very thin pictures keep at least one pixel: 1 × 100,000 gets the factor 0.08192, which would
    // round the width down to 0.
    return QSize(int(std::clamp<qint64>(qint64(width * factor), 1, MaxSide)),
                 int(std::clamp<qint64>(qint64(height * factor), 1, MaxSide)));
}

} // namespace

// A file whose headers are wrong is refused with the image untouched. Once the headers are good
// the records are played; a broken record chain or the work limit ends the play with false and
// the image holding what was drawn, so the caller can show it beside the message.
bool renderMetafile(QByteArrayView data, QImage *image, const lang::LanguageTexts &texts, QString *error)
{
    // `error` may be null for callers that want no message; `image` may not, as it is assigned
    // without a test.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A view, not a copy, and so are the slices the records are read from: the caller's bytes must
    // stay in place until the play is over.
    const Bytes bytes{data};
    if (bytes.size() == 0)
        return fail(texts.text(Message::MetafileEmpty));

    qsizetype pos = 0;
    bool placeable = false;
    QRectF box;
    int inch = 0;
    if (bytes.has(0, 4) && bytes.u32(0) == PlaceableKey) {
        // Both headers, 40 bytes together, are required before a field of either is read.
        if (!bytes.has(0, PlaceableSize + HeaderSize))
            return fail(texts.text(Message::MetafileHeaderCut));
        // The checksum is not checked: writers get it wrong, and the sizes below are checked anyway.
        placeable = true;
        // Left, top, right and bottom in the file's own units, put in order if the corners are
        // swapped.
        box = QRectF(QPointF(bytes.s16(6), bytes.s16(8)), QPointF(bytes.s16(10), bytes.s16(12))).normalized();
        inch = bytes.u16(14);
        // The size below is divided by this number of units per inch.
        if (inch == 0)
            return fail(texts.text(Message::MetafileNoUnits));
        pos = PlaceableSize;
    }
    if (!bytes.has(pos, HeaderSize))
        return fail(texts.text(Message::MetafileHeaderCut));
    const quint16 type = bytes.u16(pos), headerWords = bytes.u16(pos + 2), version = bytes.u16(pos + 4);
    // Both type values, a header of 9 words (the 18 bytes checked above) and two version numbers
    // are accepted. The message quotes the three values found.
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return fail(texts.text(Message::NoMetafile)
                        .arg(QString::number(type), QString::number(headerWords),
                             QString::number(version, 16).rightJustified(4, u'0')));
    const int objectCount = bytes.u16(pos + 10);
    // The base is 18, or 40 with the placeable header, so that messages name places in the file
    // and not in the chain.
    const Chain chain{Bytes{bytes.from(pos + HeaderSize)}, pos + HeaderSize};

    QSize size;
    QRectF window;
    if (placeable) {
        // Drawn at 96 pixels an inch: a box 2880 units wide at 1440 units an inch is 2 inches, so
        // 192 pixels. The width is a double, so nothing is cut off before the rounding.
        size = clampedSize(std::lround(box.width() * 96 / inch), std::lround(box.height() * 96 / inch));
        window = box;
        // An empty box still needs a window with sides that mapping() can divide by.
        if (window.width() == 0)
            window.setWidth(1);
        if (window.height() == 0)
            window.setHeight(1);
    } else {
        // The first window extent gives the size, one logical unit a pixel.
        QSizeF extent;
        QString ignored;
        // A first walk that draws nothing and stops at the first usable extent. Its message is
        // dropped, because a broken chain is met again and reported by the play below.
        walkRecords(chain, texts, &ignored, [&extent](quint16 function, const Bytes &p, qint64) {
            if (function == SetWindowExt && p.has(0, 4) && p.s16(0) != 0 && p.s16(2) != 0) {
                extent = QSizeF(std::abs(p.s16(2)), std::abs(p.s16(0)));
                return false;
            }
            return true;
        });
        // The extent is still empty if no such record was found, and the default size is used. A
        // negative extent counts by its absolute value: 1000 × -600 gives 1000 × 600 pixels.
        size = extent.isEmpty() ? QSize(DefaultWidth, DefaultHeight)
                                : clampedSize(qint64(extent.width()), qint64(extent.height()));
        // The starting window matches the picture one to one; the play replaces it when it reaches
        // the file's own window records.
        window = QRectF(QPointF(0, 0), QSizeF(size));
    }

    QImage picture(size, QImage::Format_RGB32);
    // QImage is null if its memory could not be had. The caller's image has not been touched up to
    // here.
    if (picture.isNull())
        return fail(
            texts.text(Message::MetafileTooLarge).arg(QString::number(size.width()), QString::number(size.height())));
    picture.fill(Qt::white); // the paper: a transparent background shows white, like the page it lies on

    QString message;
    // The player is a temporary, gone with its painter at the end of this statement, before the
    // picture is handed over.
    const ChainEnd end = Player(&picture, window, objectCount).play(chain, texts, &message);
    *image = picture;
    // Records that stop cleanly at the last byte count as a whole file even without an end record.
    if (end == ChainEnd::Eof || end == ChainEnd::EndOfBytes)
        return true;
    return fail(message);
}

} // namespace pictures
