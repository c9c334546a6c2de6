// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/locking/notecipher.h"
#include "store/textcodec.h"
#include "support/testregistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks two ciphers that work on character codes: one locks a whole note behind the marker
// #locked, the other shifts the characters of single lines below an #ENCODED= marker. For the
// first, a key word becomes codes, the codes a key value, and the value the start, multiplier and
// addend that lock and unlock share; the byte sum at the end of the form tells whether unlocking
// worked. For the second, encodeLines returns lines and a sum, markerLine and expectedSum carry
// that sum through a file, and decodeLines counts it anew. These default constants go into each
// key, so the known answers hold for them alone.
const cipher::CipherConstants Constants;

cipher::Key keyOf(const QString &word)
{
    return cipher::makeKey(cipher::codesOf(word), Constants);
}

// Draws from the caller's generator, so the order of calls decides what a seeded run produces. The
// array starts uninitialised; the loop has to write every byte.
QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake. Q_OBJECT in a source file needs the generated .moc included at the end.
class NoteCipherTest : public QObject
{
    Q_OBJECT

private slots:
    void keyWordValue_data();
    void keyWordValue();
    void keyFromValue();
    void codesOfText_data();
    void codesOfText();
    void knownAnswers_data();
    void knownAnswers();
    void emptyNote();
    void roundTripRandomNotes();
    void wrongKeyWordFails_data();
    void wrongKeyWordFails();
    void lastKeyCharacterDoesNotCount();
    void plainNoteHeadedLockedFails_data();
    void plainNoteHeadedLockedFails();
    void corruptedFormFails();
    void shortFormFails_data();
    void shortFormFails();
    void lockedNoteDetection_data();
    void lockedNoteDetection();
};

// The value is the product of the first two codes plus the sum of all codes but the last: "secret"
// gives 115 * 101 + 530 = 12145. A single character has no partner for the product and nothing
// before it to add, hence 0.
void NoteCipherTest::keyWordValue_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one character") << QByteArray("k") << 0;
    QTest::newRow("one high character") << QByteArray("\xff") << 0;
    QTest::newRow("two characters: w1*w2 + w1") << QByteArray("ab") << 97 * 98 + 97;
    QTest::newRow("three: sum of the first two") << QByteArray("abc") << 97 * 98 + 97 + 98;
    // Read as signed, these codes would be -1, -2 and -3 and give 2 - 3 = -1; unsigned they give
    // 64770 + 509 = 65279.
    QTest::newRow("codes are unsigned") << QByteArray("\xff\xfe\xfd") << 255 * 254 + 255 + 254;
    QTest::newRow("longer word") << QByteArray("secret") << 's' * 'e' + 's' + 'e' + 'c' + 'r' + 'e';
}

void NoteCipherTest::keyWordValue()
{
    QFETCH(QByteArray, word);
    QFETCH(int, value);
    QCOMPARE(cipher::keyWordValue(word), value);
}

// The key's numbers follow from the value and the constants: start is the value itself, the
// multiplier adds an offset to it and the addend subtracts it from a base. For "ab" the value is
// 97 * 98 + 97 = 9603 and the addend 22719 - 9603 = 13116.
void NoteCipherTest::keyFromValue()
{
    const cipher::Key key = cipher::makeKey("ab", Constants);
    QCOMPARE(key.value, 9603);
    QCOMPARE(key.start, 9603u);
    QCOMPARE(key.multiplier, 9603u + Constants.multiplierOffset);
    QCOMPARE(key.addend, std::uint32_t(Constants.addendBase) - 9603u);

    // A value above the addend base wraps around below zero.
    const cipher::Key high = cipher::makeKey("\xff\xfe\xfd", Constants);
    QCOMPARE(high.value, 65279);
    QCOMPARE(high.addend, 4294924736u); // 22719 - 65279 + 2^32
}

// Characters of the Windows-1252 code page become one byte each, and 0x81, which the page leaves
// undefined, keeps its value. The A tilde row guards against UTF-8 slipping in, where U+00C3 would
// take the two bytes 0xC3 0x83. Omega is not in the page, so its row expects UTF-8.
void NoteCipherTest::codesOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codes");
    QTest::newRow("ascii") << u"key"_s << QByteArray("key");
    QTest::newRow("latin letter") << u"caf\u00e9"_s << QByteArray("caf\xe9");
    QTest::newRow("euro sign is 0x80") << u"\u20ac"_s << QByteArray("\x80");
    QTest::newRow("undefined code keeps its value") << u"\u0081"_s << QByteArray("\x81");
    QTest::newRow("A tilde stays one code") << u"\u00c3"_s << QByteArray("\xc3");
    QTest::newRow("outside the code page: UTF-8") << u"\u03a9x"_s << QByteArray("\xce\xa9x");
}

void NoteCipherTest::codesOfText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codes);
    QCOMPARE(cipher::codesOf(text), codes);
}

// Worked through by hand from the two formulas with the default constants: for "ab", v = 9603 =
// 0x2583, M = 0xF3F0 and A = 0x333C in their low 16 bits; the first byte is 'H' ^ 0x25 = 0x6D.
void NoteCipherTest::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("locked");
    // The codes add up to 72 + 105 + 13 + 10 = 200 = 0xC8, stored low byte first as C8 00. The
    // length 14 is 8 marker bytes, 4 text bytes and 2 sum bytes; without it the array would end
    // before the closing zero byte.
    QTest::newRow("two-character key") << QByteArray("ab") << QByteArray("Hi\r\n")
                                       << QByteArray("#locked\r\x6d\xfd\x3e\xf6\xc8\x00", 14);
    // The sum 255 + 255 + 128 + 0 = 638 = 0x027E needs both sum bytes, 7E 02. The key value 65279
    // is 0xFEFF, and 0xFF ^ 0xFE gives the first locked byte, 0x01.
    QTest::newRow("high codes, sum past one byte") << QByteArray("\xff\xfe\xfd") << QByteArray("\xff\xff\x80\x00", 4)
                                                   << QByteArray("#locked\r\x01\x12\x58\xb4\x7e\x02", 14);
    // A key value of 0 leaves the first zero byte as it is. The second comes out as 0x58, the high
    // byte of the addend 22719 = 0x58BF, from which nothing was subtracted.
    QTest::newRow("one-character key starts at zero")
        << QByteArray("k") << QByteArray("\x00\x00", 2) << QByteArray("#locked\r\x00\x58\x00\x00", 12);
}

void NoteCipherTest::knownAnswers()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, locked);
    const cipher::Key key = cipher::makeKey(word, Constants);
    QCOMPARE(cipher::lock(plain, key), locked);
    QByteArray back;
    QVERIFY(cipher::unlock(locked, key, &back));
    QCOMPARE(back, plain);
}

// The smallest locked form is 8 marker bytes and a sum of two zero bytes. The old content in plain
// shows that unlock replaces what it is given and does not append to it.
void NoteCipherTest::emptyNote()
{
    const cipher::Key key = keyOf(u"word"_s);
    const QByteArray locked = cipher::lock(QByteArray(), key);
    QCOMPARE(locked, QByteArray("#locked\r\0\0", 10));
    QVERIFY(cipher::isLockedNote(locked));
    QByteArray plain = "left over";
    QVERIFY(cipher::unlock(locked, key, &plain));
    QVERIFY(plain.isEmpty());
}

// The seed is fixed, so a failing round comes back with the same note and key word. The first five
// rounds take the sizes 0 to 4, the later ones 0 to 5000.
void NoteCipherTest::roundTripRandomNotes()
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        const qsizetype size = round < 5 ? round : random.bounded(5001);
        const QByteArray plain = randomBytes(random, size);
        const QByteArray word = randomBytes(random, 1 + random.bounded(20));
        const cipher::Key key = cipher::makeKey(word, Constants);

        const QByteArray locked = cipher::lock(plain, key);
        QCOMPARE(locked.size(), size + cipher::LockedOverhead);
        QVERIFY(locked.startsWith("#locked\r"));
        QVERIFY(cipher::isLockedNote(locked));
        // Recounts the stored sum. 5000 bytes of 255 make 1275000 = 0x137478, more than two bytes
        // hold, so only the low 16 bits are kept: low byte first, right behind marker and text, at
        // size + 8 and size + 9.
        quint32 sum = 0;
        for (const char b : plain)
            sum += static_cast<unsigned char>(b);
        QCOMPARE(quint32(static_cast<unsigned char>(locked.at(size + 8))), sum & 0xFF);
        QCOMPARE(quint32(static_cast<unsigned char>(locked.at(size + 9))), (sum >> 8) & 0xFF);

        QByteArray back;
        QVERIFY2(cipher::unlock(locked, key, &back), qPrintable(u"round %1, size %2"_s.arg(round).arg(size)));
        QCOMPARE(back, plain);
    }
}

// Besides marker and text the form holds only a 16-bit sum, so a new row needs a text whose wrong
// reading misses that sum. The key values do differ here: "secre" gives 12044, "secret" 12145.
void NoteCipherTest::wrongKeyWordFails_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("other word") << u"secret"_s << u"public"_s << QByteArray("Meeting at noon\r\nBring the keys\r\n");
    QTest::newRow("case differs") << u"Secret"_s << u"secret"_s << QByteArray("Account 1234\r\n");
    QTest::newRow("one character short") << u"secret"_s << u"secre"_s << QByteArray("a longer line of text\r\n");
    QTest::newRow("high character") << u"m\u00fcll"_s << u"mull"_s << QByteArray("\xe4\xf6\xfc\r\n");
}

void NoteCipherTest::wrongKeyWordFails()
{
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    QFETCH(QByteArray, plain);
    const QByteArray locked = cipher::lock(plain, keyOf(right));
    QByteArray back = "stale";
    QVERIFY(!cipher::unlock(locked, keyOf(wrong), &back));
    QVERIFY(back.isEmpty());
}

// The key word's last character takes no part in the key value, so such words open each other's
// notes. Files locked so far rely on it.
void NoteCipherTest::lastKeyCharacterDoesNotCount()
{
    const QByteArray plain = "shopping list\r\n";
    QByteArray back;
    QVERIFY(cipher::unlock(cipher::lock(plain, keyOf(u"abc"_s)), keyOf(u"abz"_s), &back));
    QCOMPARE(back, plain);
}

void NoteCipherTest::plainNoteHeadedLockedFails_data()
{
    QTest::addColumn<QString>("word");
    for (const QString &word : {u"a"_s, u"ab"_s, u"secret"_s, u"key word"_s, u"\u00e9t\u00e9"_s, u"zz"_s})
        QTest::newRow(qPrintable(word)) << word;
}

// Detection accepts this note by its first line, so unlock has to refuse it. The line feed after
// the marker's CR stands where the first locked byte would be, and the closing CR LF where the sum
// would be, as 0x0A0D = 2573.
void NoteCipherTest::plainNoteHeadedLockedFails()
{
    QFETCH(QString, word);
    const QByteArray note = "#locked\r\nThis note only looks locked.\r\nIt holds plain text.\r\n";
    QVERIFY(cipher::isLockedNote(note));
    QByteArray back;
    QVERIFY(!cipher::unlock(note, keyOf(word), &back));
    QVERIFY(back.isEmpty());
}

// Flips the lowest bit of the first locked byte, of one in the middle and of both sum bytes. The
// text has 19 bytes and the form 29, so the positions are 8, 14, 27 and 28.
void NoteCipherTest::corruptedFormFails()
{
    const cipher::Key key = keyOf(u"secret"_s);
    const QByteArray locked = cipher::lock("Some private text\r\n", key);
    for (const qsizetype at : {qsizetype(8), locked.size() / 2, locked.size() - 2, locked.size() - 1}) {
        QByteArray damaged = locked;
        damaged[at] = char(damaged[at] ^ 0x01);
        QByteArray back;
        QVERIFY2(!cipher::unlock(damaged, key, &back), qPrintable(u"byte %1 flipped"_s.arg(at)));
    }
}

void NoteCipherTest::shortFormFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("#locked\r");
    QTest::newRow("header and one byte") << QByteArray("#locked\r\0", 9);
    QTest::newRow("first line only") << QByteArray("#locked");
}

void NoteCipherTest::shortFormFails()
{
    QFETCH(QByteArray, bytes);
    QByteArray back = "stale";
    QVERIFY(!cipher::unlock(bytes, keyOf(u"a"_s), &back));
    QVERIFY(back.isEmpty());
}

// The first line has to be exactly #locked, ended by CR, LF or the end of the bytes. Being
// detected does not mean that a note can be unlocked: the marker alone counts as locked here, yet
// it is too short for unlock.
void NoteCipherTest::lockedNoteDetection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("locked");
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("marker alone") << QByteArray("#locked") << true;
    QTest::newRow("marker and CR") << QByteArray("#locked\r\x01\x02") << true;
    QTest::newRow("marker and CR LF") << QByteArray("#locked\r\ntext") << true;
    QTest::newRow("marker and LF") << QByteArray("#locked\ntext") << true;
    QTest::newRow("case differs") << QByteArray("#Locked\r") << false;
    QTest::newRow("blank before") << QByteArray(" #locked\r") << false;
    QTest::newRow("blank after") << QByteArray("#locked \r") << false;
    QTest::newRow("longer first line") << QByteArray("#lockedx\r") << false;
    QTest::newRow("marker on the second line") << QByteArray("note\r\n#locked\r\n") << false;
    QTest::newRow("prefix only") << QByteArray("#lock") << false;
}

void NoteCipherTest::lockedNoteDetection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, locked);
    QCOMPARE(cipher::isLockedNote(bytes), locked);
}

QUILLMARK_TEST(NoteCipherTest)

class EncodedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void markerIndex_data();
    void markerIndex();
    void expectedSum_data();
    void expectedSum();
    void decode_data();
    void decode();
    void decodingStops_data();
    void decodingStops();
    void tabShiftedToLineFeed();
    void roundTrip();
    void encodeRejectsWhatItCannotShift();
};

void EncodedTextTest::markerIndex_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::newRow("at the start") << u"#ENCODED=12"_s << 0;
    QTest::newRow("after one character") << u"x#ENCODED=12"_s << 1;
    QTest::newRow("after two characters") << u"xx#ENCODED=12"_s << -1;
    QTest::newRow("doubled hash") << u"##ENCODED=3"_s << 1;
    QTest::newRow("twice: the first counts") << u"#ENCODED=#ENCODED="_s << 0;
    QTest::newRow("lower case") << u"#encoded=12"_s << -1;
    QTest::newRow("no equals sign") << u"#ENCODED 12"_s << -1;
    QTest::newRow("empty") << QString() << -1;
}

void EncodedTextTest::markerIndex()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QCOMPARE(cipher::encodedMarkerIndex(line), index);
}

// The marker is cut out and what remains must be digits and nothing else: 1#ENCODED=23 reads as
// 123, while the x in x#ENCODED=12 stays and spoils the number. -1 stands for no sum and can't be
// taken for a real one, because codes add up to 0 or more.
void EncodedTextTest::expectedSum_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("sum");
    QTest::newRow("number") << u"#ENCODED=1234"_s << qint64(1234);
    QTest::newRow("zero") << u"#ENCODED=0"_s << qint64(0);
    QTest::newRow("large") << u"#ENCODED=987654321012"_s << qint64(987654321012);
    QTest::newRow("nothing after the marker") << u"#ENCODED="_s << qint64(-1);
    QTest::newRow("letters") << u"#ENCODED=12a"_s << qint64(-1);
    QTest::newRow("trailing blank") << u"#ENCODED=12 "_s << qint64(-1);
    QTest::newRow("sign") << u"#ENCODED=-5"_s << qint64(-1);
    QTest::newRow("character before the marker stays") << u"x#ENCODED=12"_s << qint64(-1);
    QTest::newRow("digit before the marker joins the number") << u"1#ENCODED=23"_s << qint64(123);
    QTest::newRow("no marker") << u"ENCODED=12"_s << qint64(-1);
    QTest::newRow("too long for a number") << u"#ENCODED=1234567890123456789012"_s << qint64(-1);
}

void EncodedTextTest::expectedSum()
{
    QFETCH(QString, line);
    QFETCH(qint64, sum);
    QCOMPARE(cipher::expectedSum(line), sum);
}

// Password shifts are the codes' low two bits: 'a' 1, 'b' 2, 'c' 3, 'd' 0.
void EncodedTextTest::decode_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QStringList>("decoded");
    QTest::addColumn<qint64>("sum");
    // B goes back by 1 with the password's a, D by 2 with its b; the empty lines between them use
    // up no password character. The sum counts the codes as encoded, 66 + 68 = 134, not the
    // decoded ones.
    QTest::newRow("empty lines keep the index")
        << QStringList{u"B"_s, QString(), QString(), u"D"_s} << QByteArray("ab")
        << QStringList{u"A"_s, QString(), QString(), u"B"_s} << qint64('B' + 'D');
    QTest::newRow("a line of k characters moves k") << QStringList{u"ddd"_s, u"d"_s, u"dd"_s} << QByteArray("abcd")
                                                    << QStringList{u"cba"_s, u"d"_s, u"cb"_s} << qint64(6 * 'd');
    QTest::newRow("index wraps after the last character")
        << QStringList{u"eeeee"_s} << QByteArray("ab") << QStringList{u"dcdcd"_s} << qint64(5 * 'e');
    QTest::newRow("high codes map back through the code page")
        << QStringList{u"\u0081\u00e9"_s} << QByteArray("aa") << QStringList{u"\u20ac\u00e8"_s} << qint64(0x81 + 0xE9);
    QTest::newRow("zero is reached, not passed")
        << QStringList{u"\u0003"_s} << QByteArray("c") << QStringList{QString(QChar(0))} << qint64(3);
    QTest::newRow("no lines") << QStringList() << QByteArray("abc") << QStringList() << qint64(0);
    QTest::newRow("only empty lines, empty password")
        << QStringList{QString(), QString()} << QByteArray() << QStringList{QString(), QString()} << qint64(0);
}

void EncodedTextTest::decode()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, password);
    QFETCH(QStringList, decoded);
    QFETCH(qint64, sum);
    const cipher::Decoded result = cipher::decodeLines(lines, password);
    QVERIFY(!result.stopped);
    QCOMPARE(result.lines, decoded);
    QCOMPARE(result.sum, sum);
}

// In the later-line row the three characters of abc bring the index to 3, which wraps to 1 in a
// password of two; c shifts by 3, and 1 - 3 is below zero. The omega row uses d, shift 0, so the
// character itself is what stops it.
void EncodedTextTest::decodingStops_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("code below zero") << QStringList{u"\u0002"_s} << QByteArray("c");
    QTest::newRow("below zero on a later line") << QStringList{u"abc"_s, QString(), u"\u0001x"_s} << QByteArray("dc");
    QTest::newRow("character outside the code page") << QStringList{u"ab\u03a9"_s} << QByteArray("d");
    QTest::newRow("characters and an empty password") << QStringList{u"abc"_s} << QByteArray();
}

void EncodedTextTest::decodingStops()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, password);
    const cipher::Decoded result = cipher::decodeLines(lines, password);
    QVERIFY(result.stopped);
    QVERIFY(result.lines.isEmpty());
}

// A tab shifted by one becomes a line feed; read back, that line breaks in two, the sum misses the
// line feed and the rest decodes one password character off.
void EncodedTextTest::tabShiftedToLineFeed()
{
    const QByteArray password = "ab";
    qint64 sum = 0;
    const QStringList encoded = cipher::encodeLines({u"\tx"_s, u"yz"_s}, password, &sum);
    QCOMPARE(encoded, (QStringList{u"\nz"_s, u"z|"_s}));
    QCOMPARE(sum, qint64(10 + 'z' + 'z' + '|'));

    const QString file = cipher::markerLine(sum) + u"\r\n"_s + encoded.join(u"\r\n"_s) + u"\r\n"_s;
    const QStringList lines = store::splitLines(file);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(cipher::expectedSum(lines.first()), sum);

    const cipher::Decoded result = cipher::decodeLines(lines.mid(1), password);
    QVERIFY(!result.stopped);
    // The lines read back sum to 122 + 122 + 124 = 368 against the 378 written, short by the line
    // feed's 10. The decoding itself does not stop, so comparing the sums is what reveals the
    // damage.
    QVERIFY(result.sum != sum);
    QCOMPARE(result.lines, (QStringList{QString(), u"y"_s, u"x{"_s}));
}

// The encoded lines go straight back into decodeLines and are not joined and split in between, so
// a shift that lands on CR or LF, such as 9 + 1 = 10, does not break a line here.
void EncodedTextTest::roundTrip()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QStringList lines;
        const int count = random.bounded(12);
        for (int l = 0; l < count; ++l) {
            QString line;
            for (int k = random.bounded(40); k > 0; --k) {
                // Codes run from 0 to 252, so the largest shift, 3, ends at 255 and still fits one
                // byte. CR and LF are drawn again, since they would end the line in a file.
                char code = 0;
                do
                    code = char(random.bounded(253)); // room for the largest shift
                while (code == '\r' || code == '\n');
                line += store::decodeText(QByteArrayView(&code, 1)).text;
            }
            lines.append(line);
        }
        QByteArray password(1 + random.bounded(8), Qt::Uninitialized);
        for (char &c : password)
            c = char(32 + random.bounded(224));

        qint64 sum = -1;
        const QStringList encoded = cipher::encodeLines(lines, password, &sum);
        QCOMPARE(encoded.size(), lines.size());
        for (int l = 0; l < lines.size(); ++l)
            QCOMPARE(encoded[l].size(), lines[l].size());
        QCOMPARE(cipher::expectedSum(cipher::markerLine(sum)), sum);

        const cipher::Decoded decoded = cipher::decodeLines(encoded, password);
        QVERIFY(!decoded.stopped);
        QCOMPARE(decoded.lines, lines);
        QCOMPARE(decoded.sum, sum);
    }
}

// U+00FF has the code 255, which a's shift of 1 would take past one byte; omega has no code to
// shift, not even by 0. sum goes back to 0 in between so that the second -1 can't be a leftover of
// the first. With d, shift 0, 255 is accepted.
void EncodedTextTest::encodeRejectsWhatItCannotShift()
{
    qint64 sum = 0;
    QVERIFY(cipher::encodeLines({u"\u00ff"_s}, "a", &sum).isEmpty());
    QCOMPARE(sum, qint64(-1));
    sum = 0;
    QVERIFY(cipher::encodeLines({u"\u03a9"_s}, "d", &sum).isEmpty());
    QCOMPARE(sum, qint64(-1));
    QCOMPARE(cipher::encodeLines({u"\u00ff"_s}, "d", &sum), QStringList{u"\u00ff"_s});
    QCOMPARE(sum, qint64(255));
}

QUILLMARK_TEST(EncodedTextTest)

#include "tst_notecipher.moc"
