// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tips file read as lines, and the tip that comes next at the edges of the list and of the
// numbers.

#include "settings/tips.h"

#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Writes byte strings to a temporary file and compares the lines tips::readTipsFile gives back,
// then feeds tips::nextTip numbers from the edges of its ranges. Qt Test runs a slot that ends in
// _data first and then the slot of that name once for each row. The class holds no state: a test
// makes its own folder, and its own draw function in place of chance.
class TipsTest : public QObject
{
    Q_OBJECT
private slots:
    void readsLines_data();
    void readsLines();
    void filesThatAreNoTipsFile();
    void nextTipAtTheEdges_data();
    void nextTipAtTheEdges();
};

void TipsTest::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF, last line ended") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("last line not ended") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("an empty line keeps the numbers")
        << QByteArray("a\r\n\r\nc\r\n") << QStringList{u"a"_s, QString(), u"c"_s};
    // No lines is still a good read: the test wants an empty list here, not an empty optional.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xC3\xA4rger\r\n\xE2\x86\x92 next") << QStringList{u"ärger"_s, u"→ next"_s};
    // E4 before an r is not valid UTF-8, so the text has to be taken as Windows-1252, where 80 is
    // the euro sign.
    QTest::newRow("Windows-1252") << QByteArray("\xE4rger \x80\r\n") << QStringList{u"ärger €"_s};
    // The length 6 counts the NUL; without it the array would end after the a.
    QTest::newRow("a NUL ends nothing") << QByteArray("a\0b\r\nc", 6) << QStringList{u"a\0b"_s, u"c"_s};
}

void TipsTest::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QFile file(dir.filePath(tips::TipsFileName));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the buffered bytes to the file before the reader opens it by name.
    file.close();
    const std::optional<QStringList> read = tips::readTipsFile(file.fileName());
    QVERIFY(read);
    QCOMPARE(*read, lines);
}

void TipsTest::filesThatAreNoTipsFile()
{
    QTemporaryDir dir;
    QVERIFY(!tips::readTipsFile(dir.filePath(u"missing.ini"_s)));
    QVERIFY(QDir(dir.path()).mkdir(u"folder.ini"_s));
    QVERIFY(!tips::readTipsFile(dir.filePath(u"folder.ini"_s)));
    // Far too large for a few lines of tips: some other file under the name.
    QFile large(dir.filePath(u"large.ini"_s));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize(8 * 1024 * 1024));
    large.close();
    QVERIFY(!tips::readTipsFile(large.fileName()));
}

void TipsTest::nextTipAtTheEdges_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("next");      // -2: none
    QTest::addColumn<int>("drawnUpTo"); // the highest number the draw was asked for; 0: not drawn

    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    QTest::newRow("first tip") << -1 << 10 << false << 0 << 0;
    QTest::newRow("in turn") << 3 << 10 << false << 4 << 0;
    QTest::newRow("after the last, tip 1") << 9 << 10 << false << 1 << 0;
    // One more than this number would overflow an int. A number at or past the last tip goes on
    // with tip 1, not tip 0.
    QTest::newRow("the largest number") << most << 10 << false << 1 << 0;
    QTest::newRow("the smallest number") << least << 10 << false << 0 << 0;
    QTest::newRow("two tips") << 1 << 2 << false << 1 << 0;
    QTest::newRow("one tip") << -1 << 1 << false << 0 << 0;
    QTest::newRow("one tip, after it") << 0 << 1 << false << 0 << 0;
    // Past tip 0 there is nothing to draw from, so the draw must not be called and asked stays 0.
    QTest::newRow("one tip, at random") << 0 << 1 << true << 0 << 0;
    QTest::newRow("no tips") << 4 << 0 << false << -2 << 0;
    QTest::newRow("no tips, at random") << 4 << 0 << true << -2 << 0;
    QTest::newRow("at random, from 1 to the last") << -1 << 10 << true << 5 << 9;
    QTest::newRow("at random, two tips") << 1 << 2 << true << 1 << 1;
}

void TipsTest::nextTipAtTheEdges()
{
    QFETCH(int, previous);
    QFETCH(int, count);
    QFETCH(bool, random);
    QFETCH(int, next);
    QFETCH(int, drawnUpTo);
    int asked = 0;
    const tips::Draw draw = [&asked](int lowest, int highest) {
        // qFatal, since the QVERIFY macros return without a value and this function has to return
        // an int.
        if (lowest != 1)
            qFatal("drawn from %d", lowest);
        asked = highest;
        // 5 lies within 1 to 9 but not within 1 to 1, the range two tips give.
        return highest == 1 ? 1 : 5;
    };
    const std::optional<int> result = tips::nextTip(previous, count, random, draw);
    QCOMPARE(result.value_or(-2), next);
    QCOMPARE(asked, drawnUpTo);
}

QUILLMARK_TEST(TipsTest)

#include "tst_tips.moc"
