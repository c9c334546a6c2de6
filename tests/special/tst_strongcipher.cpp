// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The strong locked form: what goes in comes out byte for byte, and a file that was changed, cut
// or states a cost it should not is refused before anything is shown or derived.

#include "note/notefile.h"
#include "output/notesearch.h"
#include "output/printing/printlines.h"
#include "settings/languagetexts.h"
#include "special/locking/notecipher.h"
#include "special/locking/strongcipher.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QTemporaryDir>

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The smallest cost the library allows, so that the tests that derive many keys stay quick.
const strong::Limits Cheap{1, 8192};

// Fills whole 32-bit words first, which keeps the 5 MB row quick to build, then the 0 to 3 bytes
// left over: a size of 7 gives one word and the bytes 4, 5 and 6.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// setKeyWord empties the string it is given, so it gets a copy and the caller's word stays. A
// failing QVERIFY returns from this helper only; the test is marked as failed but goes on.
void setWord(strong::KeyRing &ring, const QString &word)
{
    QString copy = word;
    QVERIFY(ring.setKeyWord(copy));
}

// A note locked with a key word in a ring of its own.
QByteArray sealed(const QByteArray &plain, const QString &word, strong::Limits limits = Cheap)
{
    // The empty salt in params makes seal choose a new one, so two calls with the same arguments
    // give different bytes. A failed seal comes back as an empty array.
    strong::KeyRing ring;
    QString copy = word;
    ring.setKeyWord(copy);
    strong::Params params{{}, limits};
    return ring.seal(plain, &params).value_or(QByteArray());
}

// Overwrites eight bytes in place, least significant first whatever the machine's own order: 64 <<
// 20 = 0x04000000 becomes 00 00 00 04 00 00 00 00.
void putNumber(QByteArray &bytes, int at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Offsets in the stored header. The first line, #locked2 CR LF, takes the bytes 0 to 9 and the
// version is at 10; the two costs follow with 8 bytes each. A change of the stored layout has to
// be made here too.
constexpr int OperationsAt = 11;
constexpr int MemoryAt = 19;
constexpr int NonceAt = 59;

} // namespace

// Notes are sealed and opened through a KeyRing, which holds the key word, derives a key for a
// salt and counts its derivations. Opening mostly uses a different ring from the one that sealed,
// so that only the file and the key word carry over. The count shows whether a refusal came before
// the costly derivation.
class StrongCipherTest : public QObject
{
    Q_OBJECT
private slots:
    void lockThenUnlockGivesTheSameBytes_data();
    void lockThenUnlockGivesTheSameBytes();
    void everyChangedByteIsRefused();
    void everyTruncationIsRefused();
    void twoLocksOfTheSameNoteDiffer();
    void wrongOrMissingKeyWordIsNotDamage();
    void badHeaderIsRefusedBeforeDeriving_data();
    void badHeaderIsRefusedBeforeDeriving();
    void newLocksCostTwoPassesOver64MiB();
    void costCeilingAtItsEdges_data();
    void costCeilingAtItsEdges();
    void strongFileUnderTheOldMarkerIsDamage_data();
    void strongFileUnderTheOldMarkerIsDamage();
    void recognisesOnlyItsOwnMarker_data();
    void recognisesOnlyItsOwnMarker();
    void keyWordIsWipedWhenTaken();
    void othersSeeOnlyTheStoredForm();
};

// Only the last row pays for the cost of new locks. The third row states its length because the
// text holds a zero byte, where the array would otherwise end.
void StrongCipherTest::lockThenUnlockGivesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("defaultCost");
    QTest::newRow("0 bytes") << QByteArray() << false;
    QTest::newRow("1 byte") << QByteArray("x") << false;
    QTest::newRow("NUL and CR LF") << QByteArray("a\0b\r\nc", 6) << false;
    QTest::newRow("5 MB") << randomBytes(5 * 1000 * 1000, 7) << false;
    QTest::newRow("text, the cost of new locks") << QByteArray("line one\r\nline two") << true;
}

void StrongCipherTest::lockThenUnlockGivesTheSameBytes()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, defaultCost);
    strong::KeyRing ring;
    setWord(ring, u"correct horse ✓"_s);
    strong::Params params;
    if (!defaultCost)
        params.limits = Cheap;
    const std::optional<QByteArray> locked = ring.seal(plain, &params);
    QVERIFY(locked);
    QCOMPARE(locked->size(), plain.size() + strong::Overhead);
    QVERIFY(strong::isStrongLocked(*locked));
    QCOMPARE(params.limits, defaultCost ? (strong::Limits{2, 64 << 20}) : Cheap);
    // seal writes the salt it chose back into params, and readParams has to find the same salt and
    // cost in the file.
    QCOMPARE(params.salt.size(), strong::SaltBytes);
    QCOMPARE(strong::readParams(*locked), std::optional<strong::Params>(params));
    // Shorter texts are left out: a single byte could well turn up in the locked form by chance,
    // and first(8) needs 8 bytes.
    if (plain.size() >= 8)
        QVERIFY(!locked->contains(plain.first(8)));

    // Opened by a ring of its own, from the key word alone.
    strong::KeyRing other;
    setWord(other, u"correct horse ✓"_s);
    QByteArray opened;
    QCOMPARE(other.open(*locked, &opened), strong::Opened::Open);
    QCOMPARE(opened, plain);
    // The comparison above treats a null array and an empty one as equal, so the note of 0 bytes
    // needs this check of its own.
    QVERIFY(!opened.isNull());
}

// Flips the lowest and the highest bit of each byte in turn, marker and header included. The
// answer must be Corrupted and not WrongKey, since the key word is right. One ring opens all the
// copies, so the derived key can be reused for those whose salt and cost are intact, and the count
// at the end stays at one.
void StrongCipherTest::everyChangedByteIsRefused()
{
    const QByteArray plain = "a short note\r\nof two lines";
    const QByteArray locked = sealed(plain, u"secret"_s);
    QVERIFY(!locked.isEmpty());
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    for (qsizetype i = 0; i < locked.size(); ++i) {
        for (const char flip : {char(0x01), char(0x80)}) {
            QByteArray changed = locked;
            changed[i] = char(changed[i] ^ flip);
            QByteArray opened = "left over";
            const strong::Opened result = ring.open(changed, &opened);
            QVERIFY2(result == strong::Opened::Corrupted, qPrintable(u"byte %1"_s.arg(i)));
            QVERIFY(opened.isEmpty());
        }
    }
    // Only the untouched file's key was derived: damage is seen before any derivation.
    QCOMPARE(ring.derivations(), 1);
}

// The full form is opened first, so the refusals that follow are due to the missing bytes and not
// to the key word. The lengths run from 0 to one byte short of the whole.
void StrongCipherTest::everyTruncationIsRefused()
{
    const QByteArray locked = sealed("a short note", u"secret"_s);
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    QByteArray opened;
    QCOMPARE(ring.open(locked, &opened), strong::Opened::Open);
    for (qsizetype length = 0; length < locked.size(); ++length)
        QVERIFY2(ring.open(locked.first(length), &opened) == strong::Opened::Corrupted,
                 qPrintable(u"%1 bytes"_s.arg(length)));
    // Bytes added after the tag count as damage too.
    QCOMPARE(ring.open(QByteArray(locked + '\n'), &opened), strong::Opened::Corrupted);
}

void StrongCipherTest::twoLocksOfTheSameNoteDiffer()
{
    const QByteArray plain = "the same note";
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    strong::Params first{{}, Cheap};
    strong::Params second{{}, Cheap};
    const QByteArray a = ring.seal(plain, &first).value_or(QByteArray());
    const QByteArray b = ring.seal(plain, &second).value_or(QByteArray());
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // Both locks started with an empty salt, so seal chose one for each, and two salts need two
    // derivations even in one ring.
    QVERIFY(first.salt != second.salt);
    QVERIFY(a != b);
    QCOMPARE(ring.derivations(), 2);

    // Written again with its salt: the key is not derived again, the nonce is new.
    strong::Params again = first;
    const QByteArray c = ring.seal(plain, &again).value_or(QByteArray());
    QCOMPARE(again, first);
    // The second note was locked in between, so the ring has kept the first key beside the newer
    // one. With the same key in use again, only a new nonce keeps the two locked forms apart.
    QCOMPARE(ring.derivations(), 2);
    QVERIFY(c != a);
    QCOMPARE(c.first(NonceAt), a.first(NonceAt)); // the same header up to the nonce
    QVERIFY(c.mid(NonceAt, strong::NonceBytes) != a.mid(NonceAt, strong::NonceBytes));
    QByteArray opened;
    QCOMPARE(ring.open(c, &opened), strong::Opened::Open);
    QCOMPARE(opened, plain);
}

void StrongCipherTest::wrongOrMissingKeyWordIsNotDamage()
{
    const QByteArray locked = sealed("hidden", u"secret"_s);
    QByteArray opened;
    // Without a key word, opening an intact file reports WrongKey, not damage, and sealing gives
    // no bytes at all.
    strong::KeyRing none;
    QCOMPARE(none.open(locked, &opened), strong::Opened::WrongKey);
    strong::Params params{{}, Cheap};
    QVERIFY(!none.seal("x", &params));
    // Case, a missing last character and a blank at the end each make a different key word;
    // nothing is trimmed or folded.
    for (const QString &word : {u"Secret"_s, u"secre"_s, u"secret "_s}) {
        strong::KeyRing ring;
        setWord(ring, word);
        QCOMPARE(ring.open(locked, &opened), strong::Opened::WrongKey);
        QVERIFY(opened.isEmpty());
    }
    // The same word typed in another normal form is the same key word.
    strong::KeyRing composed;
    // The accented letter is one character, U+00E9, here and the letter e with the combining
    // accent U+0301 in the second ring. Both have to lead to the same key.
    setWord(composed, u"caf\u00e9"_s);
    const QByteArray withAccent = [&] {
        strong::Params params{{}, Cheap};
        return composed.seal("coffee", &params).value_or(QByteArray());
    }();
    strong::KeyRing decomposed;
    setWord(decomposed, u"cafe\u0301"_s);
    QCOMPARE(decomposed.open(withAccent, &opened), strong::Opened::Open);
    // Forgotten: nothing opens any more.
    decomposed.forget();
    QVERIFY(!decomposed.hasKeyWord());
    // The key for this file was derived just before, so forget must drop derived keys along with
    // the word.
    QCOMPARE(decomposed.open(withAccent, &opened), strong::Opened::WrongKey);
}

void StrongCipherTest::badHeaderIsRefusedBeforeDeriving_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<bool>("number"); // an 8-byte number, or one byte

    QTest::newRow("version 0") << 10 << quint64(0) << false;
    QTest::newRow("version 2") << 10 << quint64(2) << false;
    QTest::newRow("no passes") << OperationsAt << quint64(0) << true;
    // Seventeen passes over the 8 KiB of Cheap are little work in total, so this row is refused
    // for the number of passes alone.
    QTest::newRow("17 passes") << OperationsAt << quint64(17) << true;
    QTest::newRow("2^64-1 passes") << OperationsAt << ~quint64(0) << true;
    QTest::newRow("4 KiB") << MemoryAt << quint64(4096) << true;
    // The + binds tighter than the << that fills the row, so the sum is one cell.
    QTest::newRow("1 GiB and a byte") << MemoryAt << (quint64(1) << 30) + 1 << true;
    QTest::newRow("2^64-1 bytes") << MemoryAt << ~quint64(0) << true;
}

void StrongCipherTest::badHeaderIsRefusedBeforeDeriving()
{
    QFETCH(int, at);
    QFETCH(quint64, value);
    QFETCH(bool, number);
    QByteArray locked = sealed("hidden", u"secret"_s);
    if (number)
        putNumber(locked, at, value);
    else
        locked[at] = char(value);
    // A header whose check sum fits, as a later program or a hostile file would write it.
    locked = strong::withHeaderSum(locked);
    // The check sum was made to fit again, so the refusal comes from the stated value itself. The
    // count of 0 below shows that it came before any key was derived.
    QVERIFY(!strong::readParams(locked));
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    QByteArray opened;
    QCOMPARE(ring.open(locked, &opened), strong::Opened::Corrupted);
    QCOMPARE(ring.derivations(), 0);
}

void StrongCipherTest::newLocksCostTwoPassesOver64MiB()
{
    // The cost of a new lock, as the file states it: two passes over 64 MiB.
    QCOMPARE(strong::defaultLimits(), (strong::Limits{2, 64 << 20}));
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    strong::Params params;
    const std::optional<QByteArray> locked = ring.seal("text", &params);
    QVERIFY(locked);
    QCOMPARE(locked->mid(OperationsAt, 8), QByteArray("\x02\0\0\0\0\0\0\0", 8));
    QCOMPARE(locked->mid(MemoryAt, 8), QByteArray("\0\0\0\x04\0\0\0\0", 8));
}

// Three limits work together: at most 16 passes, at most 1 GiB, and at most 4 GiB for passes times
// memory. 4 * 1 GiB and 16 * 256 MiB both meet the last one exactly; one more KiB makes the second
// 4 GiB and 16 KiB, which is refused although passes and memory are each within their own limit.
void StrongCipherTest::costCeilingAtItsEdges_data()
{
    QTest::addColumn<quint64>("passes");
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<bool>("allowed");
    constexpr quint64 GiB = quint64(1) << 30;
    QTest::newRow("the least: 1 pass over 8 KiB") << quint64(1) << quint64(8192) << true;
    QTest::newRow("1 pass over 1 GiB") << quint64(1) << GiB << true;
    QTest::newRow("4 passes over 1 GiB") << quint64(4) << GiB << true;
    QTest::newRow("5 passes over 1 GiB") << quint64(5) << GiB << false;
    QTest::newRow("4 passes over 1 GiB and 1 KiB") << quint64(4) << GiB + 1024 << false;
    QTest::newRow("16 passes over 256 MiB") << quint64(16) << GiB / 4 << true;
    QTest::newRow("16 passes over 256 MiB and 1 KiB") << quint64(16) << GiB / 4 + 1024 << false;
    QTest::newRow("16 passes over 1 GiB") << quint64(16) << GiB << false;
    QTest::newRow("16 passes over 8 KiB") << quint64(16) << quint64(8192) << true;
}

void StrongCipherTest::costCeilingAtItsEdges()
{
    QFETCH(quint64, passes);
    QFETCH(quint64, memory);
    QFETCH(bool, allowed);
    QCOMPARE(strong::limitsAllowed({passes, memory}), allowed);
    // A note that states the cost, with a header check sum that holds, as a hostile file would.
    QByteArray locked = sealed("hidden", u"secret"_s);
    // The note is sealed at the cheap cost and the numbers are written in afterwards, so no row
    // pays for the cost it names.
    putNumber(locked, OperationsAt, passes);
    putNumber(locked, MemoryAt, memory);
    locked = strong::withHeaderSum(locked);
    const std::optional<strong::Params> params = strong::readParams(locked);
    QCOMPARE(params.has_value(), allowed);
    if (allowed) {
        QCOMPARE(params->limits, (strong::Limits{passes, memory}));
        return; // opening it would derive at that cost
    }
    strong::KeyRing ring;
    setWord(ring, u"secret"_s);
    QByteArray opened;
    QCOMPARE(ring.open(locked, &opened), strong::Opened::Corrupted);
    QCOMPARE(ring.derivations(), 0);
}

// A strong file whose first line was turned into the old marker would pass for the old form, and
// no key word would open it. Index 7 is the 2 of #locked2, so replacing it with CR or LF leaves
// #locked as the first line. With the header cut short there is too little left to recognise, and
// the answer is false.
void StrongCipherTest::strongFileUnderTheOldMarkerIsDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("damage");
    const QByteArray good = sealed("hidden", u"secret"_s);
    QByteArray toCr = good, toLf = good;
    toCr[7] = '\r';
    toLf[7] = '\n';
    QTest::newRow("the 2 gone") << QByteArray("#locked" + good.mid(8)) << true;
    QTest::newRow("the 2 made CR") << toCr << true;
    QTest::newRow("the 2 made LF") << toLf << true;
    QTest::newRow("the whole first line the old one") << QByteArray("#locked\r" + good.mid(10)) << true;
    QTest::newRow("and the header cut short") << QByteArray("#locked" + good.mid(8, 60)) << false;
    QTest::newRow("the strong form itself") << good << false;
    QTest::newRow("the old form") << cipher::lock("hidden", cipher::makeKey("secret", {})) << false;
    // The strong file's bytes are enciphered here, so no strong header is readable below the
    // marker and this stays an ordinary note of the old form.
    QTest::newRow("the old form of a strong file") << cipher::lock(good, cipher::makeKey("secret", {})) << false;
}

void StrongCipherTest::strongFileUnderTheOldMarkerIsDamage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, damage);
    QCOMPARE(strong::isStrongUnderOldMarker(bytes), damage);
}

// The marker has to be the whole first line, in this case, ended by CR LF, LF or the end of the
// bytes. The old marker must not match, so that the two forms stay apart.
void StrongCipherTest::recognisesOnlyItsOwnMarker_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("strong");
    QTest::newRow("marker, CR LF") << QByteArray("#locked2\r\nxyz") << true;
    QTest::newRow("marker alone") << QByteArray("#locked2") << true;
    QTest::newRow("marker, LF") << QByteArray("#locked2\nxyz") << true;
    QTest::newRow("old form") << QByteArray("#locked\rxyz") << false;
    QTest::newRow("longer first line") << QByteArray("#locked23\r\n") << false;
    QTest::newRow("other case") << QByteArray("#LOCKED2\r\n") << false;
    QTest::newRow("blank before") << QByteArray(" #locked2\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void StrongCipherTest::recognisesOnlyItsOwnMarker()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, strong);
    QCOMPARE(strong::isStrongLocked(bytes), strong);
}

void StrongCipherTest::keyWordIsWipedWhenTaken()
{
    QString word = u"a secret word"_s;
    // A string literal's characters are static data that can't be overwritten. detach gives the
    // word a buffer of its own, which setKeyWord can wipe in place and whose address the test can
    // follow.
    word.detach();
    const QChar *characters = word.constData();
    const qsizetype length = word.size();
    strong::KeyRing ring;
    QVERIFY(ring.setKeyWord(word));
    QVERIFY(word.isEmpty());
    QCOMPARE(word.constData(), characters); // the same buffer, kept until the string goes
    // Reads past the now empty string by the length noted earlier, which works because the buffer
    // lives as long as word does. An emptied string alone would not show that the characters are
    // gone.
    for (qsizetype i = 0; i < length; ++i)
        QCOMPARE(characters[i], QChar(0));
    QVERIFY(ring.hasKeyWord());
}

void StrongCipherTest::othersSeeOnlyTheStoredForm()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The plain text contains the word secret, so its absence from what search and printing return
    // shows that neither gives out the content.
    const QByteArray locked = sealed("the secret words", u"secret"_s);
    writeFile(dir.filePath(u"0-0.txt"_s), locked);
    const lang::LanguageTexts texts;
    // Search and Print Tabs read it as stored, without a key: none of its text comes out.
    QVERIFY(!search::storedNoteText(dir.path(), 0, 0, texts).contains(u"secret"_s));
    printing::TabToPrint tab;
    QString error;
    QVERIFY(printing::readTabToPrint(dir.path(), 0, 0, u"tab"_s, texts, &tab, &error));
    QVERIFY(tab.storedText.startsWith(u"#locked2"_s));
    QVERIFY(!tab.storedText.contains(u"secret"_s));
    // The command line keeps it closed and counts it, as it does a note of the old form.
    const notes::Unlock keepClosed = [](const QByteArray &, QByteArray *) { return notes::Unlocked::Closed; };
    const notes::NoteText read = notes::readNote(dir.path(), 0, 0, texts, keepClosed);
    QVERIFY(read.closed);
    QCOMPARE(read.lockForm, notes::LockForm::Strong);
    QVERIFY(read.text.text.isEmpty());
    // Damage is told without a key word ever being asked for.
    writeFile(dir.filePath(u"0-0.txt"_s), locked.first(strong::HeaderBytes + 3));
    bool asked = false;
    const notes::NoteText damaged = notes::readNote(dir.path(), 0, 0, texts, [&](const QByteArray &, QByteArray *) {
        // The cut file keeps its whole header and 3 bytes more. This callback would answer Open,
        // so the flag is needed to prove that readNote found the damage without calling it.
        asked = true;
        return notes::Unlocked::Open;
    });
    QVERIFY(damaged.closed && damaged.corrupted);
    QCOMPARE(damaged.error, u"The file seems to be corrupted!"_s);
    QVERIFY(!asked);
}

QUILLMARK_TEST(StrongCipherTest)

#include "tst_strongcipher.moc"
