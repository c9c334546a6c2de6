// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/streamedwrite.h"
#include "store/textcodec.h"
#include "support/faults.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using store::TextEncoding;

Q_DECLARE_METATYPE(store::TextEncoding)

namespace {

constexpr char16_t Break = QChar::ParagraphSeparator;

// The text cut at the given positions, as a save hands it over.
QStringList slicesOf(const QString &text, const QList<int> &cuts)
{
    // The cuts must be in rising order and count UTF-16 units. N cuts give N + 1 slices, and no
    // cuts give the whole text as one slice. The first row, cut at 3 and 6, gives "pla", "in" with
    // the break, and "lines" with the break.
    QStringList slices;
    int from = 0;
    for (int cut : cuts) {
        slices << text.mid(from, cut - from);
        from = cut;
    }
    slices << text.mid(from);
    return slices;
}

} // namespace

class StreamedWriteTest : public QObject
{
    Q_OBJECT
private slots:
    void slicesGiveTheBytesOfTheWholeText_data();
    void slicesGiveTheBytesOfTheWholeText();
    void pastTheFileSizeLimitKeepsOldFile();
};

void StreamedWriteTest::slicesGiveTheBytesOfTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("preferred");
    QTest::addColumn<QList<int>>("cuts");
    const QString br = QString(QChar(Break));
    // One piece of the writer is 512 K characters: a text past it is cut inside a slice as well.
    const QString piece(1 << 19, u'a');
    QTest::newRow("ascii") << u"plain"_s + br + u"lines"_s + br << TextEncoding::Windows1252 << QList<int>{3, 6};
    QTest::newRow("windows-1252") << u"caf\u00e9 \u2013 na\u00efve"_s + br << TextEncoding::Windows1252
                                  << QList<int>{3, 4, 5};
    QTest::newRow("utf-8 with a surrogate pair")
        << u"a\U0001F600b"_s + br + u"\u00e9"_s << TextEncoding::Utf8 << QList<int>{1, 3, 4};
    // "Ã©" in Windows-1252 is C3 A9, which reads back as "é": written as UTF-8, also when the
    // two characters come in two slices, or in two pieces of one slice.
    QTest::newRow("reads back as utf-8, cut between")
        << u"x\u00c3\u00a9y"_s << TextEncoding::Windows1252 << QList<int>{2};
    QTest::newRow("reads back as utf-8, across pieces")
        << piece.left(piece.size() - 1) + u"\u00c3\u00a9"_s + piece << TextEncoding::Windows1252 << QList<int>{};
    QTest::newRow("cut sequence at the very end stays") << u"ab\u00c3"_s << TextEncoding::Windows1252 << QList<int>{2};
    QTest::newRow("broken sequence stays") << u"\u00c3"_s + u"x\u00a9"_s << TextEncoding::Windows1252 << QList<int>{1};
    // A character Windows-1252 cannot hold in a later slice: all of it goes again as UTF-8.
    QTest::newRow("changes encoding") << u"caf\u00e9"_s + br + u"\u20ac \u4e2d"_s + br << TextEncoding::Windows1252
                                      << QList<int>{2, 5, 7};
    QTest::newRow("changes encoding in a later piece")
        << u"\u00e9"_s + piece + u"\u4e2d"_s << TextEncoding::Windows1252 << QList<int>{1};
    // A pair whose high half ends a piece stays whole, in either encoding.
    QTest::newRow("surrogate pair across pieces")
        << piece.left(piece.size() - 1) + u"\U0001F600"_s + piece << TextEncoding::Utf8 << QList<int>{};
    QTest::newRow("surrogate pair across pieces turns the encoding")
        << u"\u00e9"_s + piece.left(piece.size() - 2) + u"\U0001F600b"_s << TextEncoding::Windows1252 << QList<int>{};
    QTest::newRow("empty") << QString() << TextEncoding::Windows1252 << QList<int>{};
}

void StreamedWriteTest::slicesGiveTheBytesOfTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, preferred);
    QFETCH(QList<int>, cuts);
    TextEncoding expectedEncoding = preferred;
    const QByteArray expected = store::encodeFileText(text, Break, preferred, &expectedEncoding);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"0-0.txt"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old bytes") == 9);
    old.close();
    store::StreamedTextWrite write(path, Break, preferred);
    QString error;
    QVERIFY2(write.open(&error), qPrintable(error));
    for (const QString &slice : slicesOf(text, cuts))
        write.add(slice);
    QVERIFY2(write.finish(&error), qPrintable(error));

    const QByteArray written = readFile(path);
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    QCOMPARE(write.used(), expectedEncoding);
    QCOMPARE(write.size(), qint64(expected.size()));
    QCOMPARE(write.hash(), QCryptographicHash::hash(expected, QCryptographicHash::Blake2b_256));
    QVERIFY(write.bytes() == expected); // the bytes the note's history keeps
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"0-0.txt"_s});
}

void StreamedWriteTest::pastTheFileSizeLimitKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"0-0.txt"_s);
    const QByteArray old = QByteArray("the old note, whole\r\n").repeated(20);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    bool written = true;
    QString error;
    {
        const faults::FileSizeLimit limited{rlim_t(1) << 20};
        QVERIFY(limited.isValid());
        store::StreamedTextWrite write(path, Break, TextEncoding::Windows1252);
        QVERIFY2(write.open(&error), qPrintable(error));
        // Four slices of 2 M characters: the limit stops the second piece of the first.
        for (int i = 0; i < 4; ++i)
            write.add(QString(2 << 20, u'n'));
        written = write.finish(&error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(u"Unable to write to "_s), qPrintable(error));
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"0-0.txt"_s});
}

QUILLMARK_TEST(StreamedWriteTest)

#include "tst_streamedwrite.moc"
