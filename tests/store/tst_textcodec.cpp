// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/textcodec.h"
#include "support/testregistry.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;
using store::TextEncoding;

// The encoding is used as a column type of test data, and QTest stores such values by their
// metatype.
Q_DECLARE_METATYPE(store::TextEncoding)

namespace {
// The file form of an editor text written the plain way: every "\n" becomes CR LF. The one-pass
// encoder of the program must give the same bytes.
QString toFileText(QStringView editorText)
{
    // The text must hold no CR of its own: "a\r\n" would come out as "a\r\r\n".
    QString text = editorText.toString();
    text.replace(u'\n', u"\r\n"_s);
    return text;
}

// Takes int because values such as 0xE9 do not fit a signed char inside a braced list. The cast
// keeps the low eight bits.
QByteArray byteArray(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Compared by name, a failed check prints the encoding in words. Everything that is not UTF-8
// counts as Windows-1252.
const char *encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

} // namespace

// The two-step functions are checked first against bytes written out by hand. The one-pass
// functions are then compared with the two-step ones, so a wrong two-step result would mislead
// those later tests too.
class TextCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void windows1252MatchesSystemTable();
    void undefinedBytesMapToTheirOwnCode();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void allBytesInOneFileRoundTrip();
    void detection_data();
    void detection();
    void byteOrderMarkIsKept();
    void encode_data();
    void encode();
    void editedUtf8NoteStaysUtf8();
    void editorTextInOnePass_data();
    void editorTextInOnePass();
    void plainAsciiOnTheBytes_data();
    void plainAsciiOnTheBytes();
    void fileTextInOnePass_data();
    void fileTextInOnePass();
    void fitsWindows1252_data();
    void fitsWindows1252();
};

// The system's ICU table is an independent source for the 27 characters Windows-1252 defines in
// 0x80..0x9F and for the rest of the byte range.
void TextCodecTest::windows1252MatchesSystemTable()
{
    QStringDecoder system("windows-1252");
    if (!system.isValid())
        QSKIP("this Qt has no windows-1252 decoder to compare with");
    // Windows-1252 gives these five bytes no character and decoders differ on them, so they have
    // their own test below.
    const QList<int> undefined{0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int b = 0; b < 256; ++b) {
        if (undefined.contains(b))
            continue;
        const char byte = char(b);
        const QString expected = system.decode(QByteArrayView(&byte, 1));
        const store::DecodedText decoded = store::decodeText(QByteArrayView(&byte, 1));
        QVERIFY2(decoded.text == expected, qPrintable(u"byte 0x%1"_s.arg(b, 2, 16, QChar(u'0'))));
        // A single byte of 0x80 or more is never valid UTF-8, and a plain ASCII byte counts as
        // Windows-1252 too, so the answer is the same for all of them.
        QCOMPARE(decoded.encoding, TextEncoding::Windows1252);
    }
}

void TextCodecTest::undefinedBytesMapToTheirOwnCode()
{
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        // Between two ASCII letters none of these bytes can be part of a UTF-8 sequence, so the
        // text is read as Windows-1252.
        const QByteArray bytes = byteArray({'x', b, 'y'});
        const store::DecodedText decoded = store::decodeText(bytes);
        QCOMPARE(decoded.text, u"x"_s + QChar(b) + u"y"_s);
        QCOMPARE(store::encodeText(decoded.text, decoded.encoding), bytes);
    }
}

// The whole road of a note: file bytes, decoded text, editor text, file text, bytes again.
void TextCodecTest::everyByteRoundTrips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // NUL is left to the test of all bytes in one file. CR and LF are skipped because they would
    // add breaks and upset the counts checked for each row.
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        // The byte stands once inside a line and once alone between two breaks. What follows it is
        // z or CR, never a continuation byte, so no row turns into UTF-8.
        QTest::addRow("0x%02X", b) << byteArray({'a', b, 'z', '\r', '\n', b, '\r', '\n'});
    }
}

void TextCodecTest::everyByteRoundTrips()
{
    QFETCH(QByteArray, bytes);
    const store::DecodedText decoded = store::decodeText(bytes);
    const QString editor = store::toEditorText(decoded.text);
    // Eight bytes lose their two CRs: a, the byte, z, newline, the byte, newline.
    QCOMPARE(editor.size(), 6);
    QCOMPARE(editor.count(u'\n'), 2);
    // Starts as the wrong answer, so the check below fails if encodeText leaves it alone.
    TextEncoding used = TextEncoding::Utf8;
    QCOMPARE(store::encodeText(toFileText(editor), decoded.encoding, &used), bytes);
    QCOMPARE(used, TextEncoding::Windows1252);
}

void TextCodecTest::allBytesInOneFileRoundTrip()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        // A loose CR or LF would be written back as CR LF and the bytes would differ, so one
        // proper CR LF is added at the end instead.
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    bytes.append("\r\n");
    const store::DecodedText decoded = store::decodeText(bytes);
    // In rising order 0x80 comes right after 0x7F, a continuation byte with no lead byte, and that
    // alone rules out UTF-8.
    QCOMPARE(decoded.encoding, TextEncoding::Windows1252);
    QCOMPARE(decoded.text.size(), 256); // 254 bytes and CR LF
    const QString fileText = toFileText(store::toEditorText(decoded.text));
    QCOMPARE(store::encodeText(fileText, decoded.encoding), bytes);
}

void TextCodecTest::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    const auto w = TextEncoding::Windows1252;
    const auto u = TextEncoding::Utf8;
    QTest::newRow("empty") << QByteArray() << w << QString();
    // Plain ASCII is valid in both encodings and counts as Windows-1252. UTF-8 is chosen only when
    // a valid sequence of several bytes is there.
    QTest::newRow("ascii") << QByteArray("plain\r\ntext") << w << u"plain\r\ntext"_s;
    QTest::newRow("two-byte") << QByteArray("caf\xC3\xA9") << u << u"café"_s;
    QTest::newRow("three-byte") << QByteArray("\xE4\xB8\xAD") << u << u"中"_s;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << u << u"😀"_s;
    // The last code point UTF-8 may hold. The row with F4 90 would be 0x110000, one past it, and
    // so is read as Windows-1252.
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << u << QString::fromUcs4(U"\U0010FFFF");
    QTest::newRow("noncharacter U+FFFF") << QByteArray("\xEF\xBF\xBF") << u << QString(QChar(0xFFFF));
    // The length is given because a QByteArray made from a plain literal ends at the first NUL.
    QTest::newRow("NUL beside UTF-8") << QByteArray("a\0\xC3\xA9", 4) << u << (u"a"_s + QChar(0) + u"é"_s);
    QTest::newRow("Windows-1252 word") << QByteArray("caf\xE9") << w << u"café"_s;
    QTest::newRow("euro sign") << QByteArray("\x80") << w << u"€"_s;
    QTest::newRow("cut-off sequence") << QByteArray("caf\xC3") << w << u"cafÃ"_s;
    // C0 AF would decode to 0x2F, a slash that needs only one byte. UTF-8 forbids such longer
    // forms, here and in the next two rows.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << w << u"À¯"_s;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << w << u"à€¯"_s;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << w << u"ð€€¯"_s;
    // ED A0 80 would be 0xD800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << w << u"\u00ED\u00A0\u20AC"_s;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << w << u"\u00F4\u0090\u20AC\u20AC"_s;
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << w << u"õ€€€"_s;
    // One byte that breaks the form decides for the whole file, so the valid C3 A9 before it is
    // read as two characters as well.
    QTest::newRow("valid then invalid") << QByteArray("\xC3\xA9 \xE9") << w << u"Ã© é"_s;
    QTest::newRow("missing continuation") << QByteArray("\xE4\xB8x") << w << u"\u00E4\u00B8x"_s;
    // Past the eight-byte ASCII skip, so the tail is checked too.
    QTest::newRow("invalid after long ASCII") << QByteArray("0123456789abcdefg\xE9") << w << u"0123456789abcdefgé"_s;
    QTest::newRow("UTF-8 after long ASCII") << QByteArray("0123456789abcdefg\xC3\xA9") << u << u"0123456789abcdefgé"_s;
}

// Detection and the exact bytes back: a file keeps its encoding and every byte.
void TextCodecTest::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    const store::DecodedText decoded = store::decodeText(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(encodingName(decoded.encoding), encodingName(encoding));
    TextEncoding used = TextEncoding::Windows1252;
    QCOMPARE(store::encodeText(decoded.text, decoded.encoding, &used), bytes);
    QCOMPARE(encodingName(used), encodingName(encoding));
}

void TextCodecTest::byteOrderMarkIsKept()
{
    // The mark is kept as the character U+FEFF at the start of the text. If decoding dropped it,
    // saving an unchanged note would lose three bytes.
    const QByteArray bytes("\xEF\xBB\xBF"
                           "Hello\r\n");
    const store::DecodedText decoded = store::decodeText(bytes);
    QCOMPARE(decoded.encoding, TextEncoding::Utf8);
    QCOMPARE(decoded.text, QChar(0xFEFF) + u"Hello\r\n"_s);
    QCOMPARE(store::encodeText(decoded.text, decoded.encoding), bytes);
}

void TextCodecTest::encode_data()
{
    // The preferred encoding is a wish. The used one differs from it where Windows-1252 cannot
    // hold the text, or where its bytes would read back as something else.
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("preferred");
    QTest::addColumn<TextEncoding>("used");
    QTest::addColumn<QByteArray>("bytes");

    const auto w = TextEncoding::Windows1252;
    const auto u = TextEncoding::Utf8;
    QTest::newRow("empty") << QString() << w << w << QByteArray();
    QTest::newRow("accented") << u"café"_s << w << w << QByteArray("caf\xE9");
    // The 27 characters stand in the order of their bytes, 0x80 to 0x9F without the five undefined
    // ones.
    QTest::newRow("typographic") << u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"
                                    u"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E"
                                    u"\u0178"_s
                                 << w << w
                                 << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                                               "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F");
    QTest::newRow("CJK forces UTF-8") << u"中"_s << w << u << QByteArray("\xE4\xB8\xAD");
    QTest::newRow("whole text goes UTF-8") << u"café 中"_s << w << u << QByteArray("caf\xC3\xA9 \xE4\xB8\xAD");
    QTest::newRow("surrogate pair") << u"a😀"_s << w << u << QByteArray("a\xF0\x9F\x98\x80");
    // U+0080 is no Windows-1252 character: byte 0x80 is the euro sign.
    QTest::newRow("C1 control U+0080") << QString(QChar(0x80)) << w << u << QByteArray("\xC2\x80");
    // Byte 0x8D has no character of its own, so U+008D can take it and still come back unchanged,
    // unlike U+0080 above.
    QTest::newRow("undefined byte 0x8D") << QString(QChar(0x8D)) << w << w << QByteArray("\x8D");
    // As Windows-1252 these bytes would read back as "é".
    QTest::newRow("looks like UTF-8") << u"\u00C3\u00A9"_s << w << u << QByteArray("\xC3\x83\xC2\xA9");
    QTest::newRow("ascii as UTF-8") << u"abc"_s << u << u << QByteArray("abc");
    QTest::newRow("UTF-8 stays UTF-8") << u"café"_s << u << u << QByteArray("caf\xC3\xA9");
}

void TextCodecTest::encode()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, preferred);
    QFETCH(TextEncoding, used);
    QFETCH(QByteArray, bytes);
    // Starts as the encoding that is not preferred, so a row that keeps its preference passes only
    // if encodeText sets it.
    TextEncoding actual = preferred == TextEncoding::Utf8 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    QCOMPARE(store::encodeText(text, preferred, &actual), bytes);
    QCOMPARE(encodingName(actual), encodingName(used));
    // Only the text is compared, since the encoding may differ: "abc" written as UTF-8 is read
    // back as Windows-1252.
    QCOMPARE(store::decodeText(bytes).text, text);
}

void TextCodecTest::editedUtf8NoteStaysUtf8()
{
    const QByteArray file("\xE4\xB8\xAD\r\nline\r\n");
    const store::DecodedText decoded = store::decodeText(file);
    QCOMPARE(decoded.encoding, TextEncoding::Utf8);
    QString editor = store::toEditorText(decoded.text);
    QCOMPARE(editor, u"中\nline\n"_s);
    // Windows-1252 would write ü as the single byte FC. The file was UTF-8, so C3 BC is expected
    // and the encoding does not flip because of an edit.
    editor.replace(u"中"_s, u"ü"_s); // now the text would fit Windows-1252
    TextEncoding used = TextEncoding::Windows1252;
    QCOMPARE(store::encodeText(toFileText(editor), decoded.encoding, &used), QByteArray("\xC3\xBC\r\nline\r\n"));
    QCOMPARE(used, TextEncoding::Utf8);
}

void TextCodecTest::fitsWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("latin-1 range") << u"Grüße, ÿ ñ"_s << true;
    QTest::newRow("euro and dashes") << u"5 € – “quoted”"_s << true;
    QTest::newRow("undefined codes") << (QString(QChar(0x81)) + QChar(0x9D)) << true;
    // Byte 0x85 is the ellipsis in Windows-1252, so U+0085 has no byte left and does not fit. The
    // undefined codes in the row above do.
    QTest::newRow("C1 control U+0085") << QString(QChar(0x85)) << false;
    QTest::newRow("CJK") << u"abc中"_s << false;
    QTest::newRow("emoji") << u"😀"_s << false;
}

void TextCodecTest::fitsWindows1252()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(store::fitsWindows1252(text), fits);
}

namespace {

// Every kind of line break, alone and side by side.
const QByteArray EveryBreak("a\r\nb\rc\nd\r\r\n\n\r");

// Runs of plain ASCII of every length up to 40, each ended by a break of another kind: a break
// falls at every place of the sixteen bytes the scans take at a time.
QByteArray breaksAtEveryPlace()
{
    // Lengths 0, 1, 2 end in CR LF, CR, LF, and so on in turn. After a CR the next run has at
    // least one letter, so that CR never joins a following LF into one break.
    QByteArray bytes;
    for (int length = 0; length <= 40; ++length)
        bytes += QByteArray(length, 'a' + char(length % 26)) + (length % 3 == 0   ? "\r\n"
                                                                : length % 3 == 1 ? "\r"
                                                                                  : "\n");
    return bytes;
}

} // namespace

void TextCodecTest::editorTextInOnePass_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every break") << EveryBreak;
    QTest::newRow("windows-1252") << QByteArray("caf\xe9\r\n\x80\x81\xff\r");
    QTest::newRow("utf-8") << QByteArray("gr\xc3\xbc\xc3\x9f\r\ne\r");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfx\r\n");
    // Long enough for runs of plain ASCII to be taken sixteen at a time: a break at every place of
    // such a run, and high bytes and breaks on either side of one.
    QTest::newRow("breaks at every place of long runs") << breaksAtEveryPlace();
    // 37 is two runs of sixteen and five bytes over, so both the fast path and the rest after it
    // are used on each side of a high byte.
    const QByteArray run(37, 'x');
    QTest::newRow("windows-1252 between long runs") << (run + "\xe9" + run + "\r" + run + "\x80\r\n" + run + "\xff");
    QTest::newRow("utf-8 between long runs") << (run + "\xc3\xa9" + run + "\r\n" + run);
}

// Decoding straight to the editor's form must give what decodeText and toEditorText give one after
// the other, in both text and encoding.
void TextCodecTest::editorTextInOnePass()
{
    QFETCH(QByteArray, bytes);
    const store::DecodedText twoSteps = store::decodeText(bytes);
    const store::DecodedText oneStep = store::decodeEditorText(bytes);
    QCOMPARE(oneStep.text, store::toEditorText(twoSteps.text));
    QCOMPARE(oneStep.encoding, twoSteps.encoding);
}

void TextCodecTest::plainAsciiOnTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no break") << QByteArray("one line");
    QTest::newRow("every break") << EveryBreak;
    QTest::newRow("breaks at the ends") << QByteArray("\n\rtext\r\n");
    QTest::newRow("breaks at every place of long runs") << breaksAtEveryPlace();
    // The longest line has no break after it, so a scan that measures only at breaks would answer
    // 2 instead of 50.
    QTest::newRow("the longest line last") << (QByteArray("ab\r\n") + QByteArray(50, 'z'));
    // The CR is the last byte of the first sixteen, the next sixteen hold no break, and the CR LF
    // opens the third.
    QTest::newRow("a CR at a run's end") << (QByteArray(15, 'x') + "\r" + QByteArray(16, 'y') + "\r\n");
}

// What File -> Open does on the bytes of a plain ASCII file is what decoding and encoding give.
void TextCodecTest::plainAsciiOnTheBytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(store::isPlainAscii(bytes));
    const QString editor = store::decodeEditorText(bytes).text;
    // Lone CR and LF become CR LF as well: the row with every break has seven breaks in the end,
    // and its four letters make 18 bytes with them.
    QCOMPARE(store::asciiWithCrlfBreaks(bytes), store::encodeFileText(editor, u'\n', store::TextEncoding::Windows1252));
    // Lines are measured without their breaks, and empty bytes give 0.
    qsizetype longest = 0;
    for (const QStringView line : QStringView(editor).split(u'\n'))
        longest = qMax(longest, line.size());
    QCOMPARE(store::longestAsciiLine(bytes), longest);
    // One high byte anywhere, in a run of eight or in the tail, and the bytes are no longer plain.
    for (qsizetype at = 0; at < bytes.size(); at += 7) {
        // A fresh copy each time, so exactly one byte is high. Steps of seven reach every place
        // within a group of eight once the bytes are long enough.
        QByteArray high = bytes;
        high[at] = char(0xE9);
        QVERIFY(!store::isPlainAscii(high));
    }
}

void TextCodecTest::fileTextInOnePass_data()
{
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("used");
    const int w = int(store::TextEncoding::Windows1252);
    const int u = int(store::TextEncoding::Utf8);
    const QChar sep = QChar::ParagraphSeparator;
    QTest::newRow("empty") << QString() << w << QByteArray() << w;
    QTest::newRow("breaks become CR LF") << (u"a"_s + sep + sep + u"b"_s + sep) << w << QByteArray("a\r\n\r\nb\r\n")
                                         << w;
    QTest::newRow("windows-1252 bytes") << (u"caf\u00e9"_s + sep + u"\u20ac"_s) << w << QByteArray("caf\xe9\r\n\x80")
                                        << w;
    QTest::newRow("a character outside it") << (u"\u4e2d"_s + sep) << w << QByteArray("\xe4\xb8\xad\r\n") << u;
    QTest::newRow("bytes that would read back as utf-8")
        << u"\u00c3\u00a9"_s << w << QByteArray("\xc3\x83\xc2\xa9") << u;
    QTest::newRow("utf-8 stays") << (u"caf\u00e9"_s + sep) << u << QByteArray("caf\xc3\xa9\r\n") << u;
    // Only the character passed as the break is turned into CR LF. A newline that is plain text
    // here stays one LF byte.
    QTest::newRow("plain newline is not a break") << u"a\nb"_s << w << QByteArray("a\nb") << w;
    // Long enough for runs of plain ASCII to be taken sixteen at a time.
    const QString run = u"0123456789abcdefghijklmnopqrstuvwxyz"_s;
    QTest::newRow("long ascii with breaks")
        << (run + sep + run + run + sep) << w << (run.toLatin1() + "\r\n" + run.toLatin1() + run.toLatin1() + "\r\n")
        << w;
    QTest::newRow("long, a high character late")
        << (run + run + u"\u00e9"_s + run) << w << (run.toLatin1() + run.toLatin1() + "\xe9" + run.toLatin1()) << w;
    // The character that does not fit comes after 72 that do, so the encoder has to change to
    // UTF-8 well into the text.
    QTest::newRow("long, an unrepresentable character late")
        << (run + run + u"\u4e2d"_s + sep + run) << w
        << (run.toUtf8() + run.toUtf8() + "\xe4\xb8\xad\r\n" + run.toUtf8()) << u;
}

void TextCodecTest::fileTextInOnePass()
{
    QFETCH(QString, editorText);
    QFETCH(int, preferred);
    QFETCH(QByteArray, bytes);
    QFETCH(int, used);
    // Starts as the other encoding, which counts on the two enum values being 0 and 1.
    store::TextEncoding actual = store::TextEncoding(1 - used);
    QCOMPARE(store::encodeFileText(editorText, QChar::ParagraphSeparator, store::TextEncoding(preferred), &actual),
             bytes);
    QCOMPARE(int(actual), used);
    // The same bytes as the conversion in two steps, wherever the text holds no plain newline.
    if (!editorText.contains(u'\n')) {
        // Once the separators are newlines too, a newline that was text could not be told from a
        // break: "a\nb" would be written with CR LF. Such a row is left out.
        QString lf = editorText;
        lf.replace(QChar::ParagraphSeparator, u'\n');
        QCOMPARE(store::encodeText(toFileText(lf), store::TextEncoding(preferred)), bytes);
        // A plain ASCII break character gives the same bytes, runs taken sixteen at a time too.
        QCOMPARE(store::encodeFileText(lf, u'\n', store::TextEncoding(preferred), &actual), bytes);
        QCOMPARE(int(actual), used);
    }
}

QUILLMARK_TEST(TextCodecTest)

// Line breaks between the file form (CR LF, and whatever other programs wrote) and the editor's.
class LineBreakTest : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void editorText_data();
    void editorText();
};

void LineBreakTest::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines at all, while a lone break makes one empty line. A break ends a
    // line and does not open another.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line, no break") << u"a"_s << QStringList{u"a"_s};
    QTest::newRow("break at the end adds nothing") << u"a\r\n"_s << QStringList{u"a"_s};
    QTest::newRow("CR LF") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("mixed breaks") << u"a\rb\nc\r\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("only a break") << u"\r\n"_s << QStringList{QString()};
    QTest::newRow("empty line inside") << u"a\r\n\r\nb\r\n"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("empty line at the end") << u"a\r\n\r\n"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    // The first CR stands alone and ends "a", and the CR LF after it ends an empty line. Taking
    // all three as one break would lose that line.
    QTest::newRow("CR CR LF") << u"a\r\r\n"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("two LF") << u"\n\n"_s << QStringList{QString(), QString()};
    QTest::newRow("blanks kept") << u" a \r\n b"_s << QStringList{u" a "_s, u" b"_s};
}

void LineBreakTest::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(store::splitLines(text), lines);
}

void LineBreakTest::editorText_data()
{
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QString>("writtenText");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("no breaks") << u"abc"_s << u"abc"_s << u"abc"_s;
    QTest::newRow("CR LF") << u"a\r\nb\r\n"_s << u"a\nb\n"_s << u"a\r\nb\r\n"_s;
    // The round trip is not exact here: a lone CR or LF is read as a break and written back as CR
    // LF.
    QTest::newRow("lone CR") << u"a\rb"_s << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("lone LF") << u"a\nb"_s << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("CR at the end") << u"a\r"_s << u"a\n"_s << u"a\r\n"_s;
    QTest::newRow("empty lines") << u"\r\n\r\n"_s << u"\n\n"_s << u"\r\n\r\n"_s;
    QTest::newRow("LF CR") << u"a\n\rb"_s << u"a\n\nb"_s << u"a\r\n\r\nb"_s;
}

void LineBreakTest::editorText()
{
    QFETCH(QString, fileText);
    QFETCH(QString, editorText);
    QFETCH(QString, writtenText);
    QCOMPARE(store::toEditorText(fileText), editorText);
    // This checks the helper at the top rather than the program, because the encoding tests take
    // their expected bytes from it.
    QCOMPARE(toFileText(editorText), writtenText);
}

QUILLMARK_TEST(LineBreakTest)

// Files from outside the notebook: which bytes are text, and the line ends they are written back with.
class OutsideTextTest : public QObject
{
    Q_OBJECT

private slots:
    void checkText_data();
    void checkText();
    void lineEnds_data();
    void lineEnds();
};

void OutsideTextTest::checkText_data()
{
    // The place is the offset of the byte at fault, or -1 when the bytes are text.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("at");
    const int no = int(store::NotText::No);
    const int control = int(store::NotText::ControlByte);
    const int broken = int(store::NotText::BrokenUtf8);
    QTest::newRow("empty") << QByteArray() << no << -1;
    QTest::newRow("the control codes of text")
        << QByteArray("tab\there\r\nVT\x0B FF\x0C bell\x07 back\x08 \x1B[1mbold\x1B[0m\n") << no << -1;
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 cr\xE8me \x80 na\xEFve") << no << -1;
    // Gathers 0x20 to 0xFF without 0x7F, 223 bytes in all. The five undefined in Windows-1252 are
    // among them and still pass as text.
    QByteArray every;
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F)
            every.append(char(b));
    QTest::newRow("every printable windows-1252 byte") << every << no << -1;
    QTest::newRow("utf-8") << u"Grüße € 😀"_s.toUtf8() << no << -1;
    // One good sequence stands against two bytes that break UTF-8, and the file passes as
    // Windows-1252. With one against one, as in the row with a stray byte, it is reported as
    // broken UTF-8.
    QTest::newRow("windows-1252 that once looks like utf-8") << QByteArray("\xC3\xA9 caf\xE9 na\xEFve") << no << -1;
    QTest::newRow("NUL") << QByteArray("abcde\0f", 7) << control << 5;
    // The NUL stands at offset 20, past the first sixteen bytes, so a long run of plain text must
    // not hide it.
    QTest::newRow("NUL after a long run") << QByteArray("0123456789abcdefghij\0", 21) << control << 20;
    for (const int b : {0x01, 0x06, 0x0E, 0x1A, 0x1C, 0x1F, 0x7F})
        QTest::addRow("control 0x%02X", b) << (QByteArray("0123456789ab") + char(b)) << control << 12;
    // The high bytes at the start are not what is reported. The first control byte is, the NUL at
    // offset 4.
    QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) << control << 4;
    // The ü takes two bytes, so the stray one is at offset 6 although it is the sixth character.
    QTest::newRow("utf-8 with a stray byte") << (u"über "_s.toUtf8() + "\xFC") << broken << 6;
    QTest::newRow("utf-8 cut at the end") << QByteArray("\xC3\xBC \xE2\x82") << broken << 3;
    QTest::newRow("utf-8 with an overlong form") << QByteArray("\xC3\xBC\xC3\xBC \xC0\xAF") << broken << 5;
}

void OutsideTextTest::checkText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fault);
    QFETCH(int, at);
    const store::TextCheck check = store::checkText(bytes);
    QCOMPARE(int(check.fault), fault);
    QCOMPARE(check.at, qsizetype(at));
    // Without a fault the place is -1, which is no index into the bytes.
    if (at >= 0)
        QCOMPARE(check.byte, static_cast<unsigned char>(bytes[at]));
}

void OutsideTextTest::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ends");
    const int crlf = int(store::LineEnds::CrLf);
    const int lf = int(store::LineEnds::Lf);
    const int cr = int(store::LineEnds::Cr);
    // With no break to go by, the answer is CR LF.
    QTest::newRow("no break") << QByteArray("abc") << crlf;
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << crlf;
    QTest::newRow("LF") << QByteArray("#!/bin/sh\necho ok\n") << lf;
    QTest::newRow("CR") << QByteArray("a\rb\r") << cr;
    QTest::newRow("CR at the very end") << QByteArray("a\r") << cr;
    // The first break decides, whatever follows it.
    QTest::newRow("mixed, LF first") << QByteArray("a\nb\r\n") << lf;
    QTest::newRow("mixed, CR LF first") << QByteArray("a\r\nb\n") << crlf;
    QTest::newRow("break after a long run") << (QByteArray(40, 'x') + "\ny\r\n") << lf;
}

void OutsideTextTest::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ends);
    const auto style = store::LineEnds(ends);
    QCOMPARE(store::lineEndsOf(bytes), style);
    // Written back from the editor's form in that style, whole or in slices, in either encoding.
    const QByteArray brk = style == store::LineEnds::CrLf ? "\r\n" : style == store::LineEnds::Lf ? "\n" : "\r";
    // The first text fits Windows-1252 and the second forces UTF-8, so each style of line end is
    // tried in both encodings.
    for (const QString &extra : {u"caf\u00e9"_s, u"\u4e2d"_s}) {
        const QString editor = store::decodeEditorText(bytes).text + extra + u'\n';
        // encodeText leaves newlines as they are, so the expected bytes can get the wanted line
        // ends afterwards.
        QByteArray expected = store::encodeText(editor, TextEncoding::Windows1252);
        expected.replace("\n", brk);
        TextEncoding used = TextEncoding::Windows1252;
        QCOMPARE(store::encodeFileText(editor, u'\n', TextEncoding::Windows1252, &used, style), expected);
        store::FileTextEncoder encoder(u'\n', TextEncoding::Windows1252, style);
        bool fits = false;
        // The text has at least two characters in every row, since the added text alone brings
        // that many. The cut at two often falls right before or after a break.
        QByteArray sliced = encoder.encode(QStringView(editor).first(2), &fits);
        if (fits)
            sliced += encoder.encode(QStringView(editor).sliced(2), &fits);
        // When a slice does not fit or finish refuses, the bytes gathered so far are not compared.
        // The encoder must then name UTF-8, the encoding the whole text has to be written in.
        if (fits && encoder.finish())
            QCOMPARE(sliced, expected);
        else
            QCOMPARE(encoder.encoding(), TextEncoding::Utf8);
    }
}

QUILLMARK_TEST(OutsideTextTest)

#include "tst_textcodec.moc"
