// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sync request as it goes through a notebook's socket, and the window's answers as the
// command line reads them, whole or in pieces.

#include "support/testregistry.h"
#include "sync/syncrequest.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using notesync::SyncReport;
using notesync::SyncRequest;

// Checks both directions of the exchange without a socket or a window. A request goes through
// requestLine and back through parseRequestLine; an answer is built by reportAnswer and taken by
// takeAnswer from a buffer that may hold just part of it. takeAnswer has three results: true for a
// whole answer, false while more bytes are needed, and false with bad set for bytes that can be no
// answer. The last test covers the step before a request is sent, where absoluteRemote settles
// what a relative folder means.
class SyncRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void requestLines_data();
    void requestLines();
    void answersInPieces();
    void answersThatAreNone_data();
    void answersThatAreNone();
    void remotesMadeAbsolute_data();
    void remotesMadeAbsolute();
};

void SyncRequestTest::requestLines_data()
{
    QTest::addColumn<QString>("remote");
    QTest::newRow("the kept remote") << QString();
    QTest::newRow("a path") << u"/srv/notes.git"_s;
    QTest::newRow("blanks, a line end, a percent and UTF-8") << u"/home/jö/my notes\n100%.git"_s;
    QTest::newRow("a URL") << u"file:///srv/notes.git"_s;
    // One byte for the slash and two for each é make 1 + 2 * 2047. No é can stand in the line as
    // it is, so this row presses on LongestRequestLine.
    QTest::newRow("the longest path") << u"/"_s + QString(2047, u'é'); // 4095 bytes
}

void SyncRequestTest::requestLines()
{
    QFETCH(QString, remote);
    const QByteArray line = notesync::requestLine(SyncRequest{remote});
    QVERIFY(line.endsWith('\n'));
    // The only line end is the last byte, so one inside a path has to be encoded or the request
    // would be cut there.
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(line.size() <= notesync::LongestRequestLine);
    const QByteArrayView body = QByteArrayView(line).chopped(1);
    // This holds for signed and unsigned char: a byte from 0x80 up is either negative or above
    // 0x7f.
    QVERIFY(std::all_of(body.begin(), body.end(), [](char c) { return c >= ' ' && c < 0x7f; }));
    const std::optional<SyncRequest> back = notesync::parseRequestLine(body);
    QVERIFY(back);
    QCOMPARE(back->remote, remote);
}

void SyncRequestTest::answersInPieces()
{
    SyncReport report;
    report.exitCode = 1;
    // The text has line ends of its own, so a line end cannot mark the end of the answer.
    report.out = u"in: the text of \"Plans\"\nconflict: Plans (conflict, b, 2027-01-04)\n"_s;
    const QByteArray answer =
        QByteArray(notesync::BusyLine.data(), notesync::BusyLine.size()).repeated(3) + notesync::reportAnswer(report);
    // Byte by byte: nothing is taken before it is whole.
    QByteArray buffer;
    SyncReport got;
    int busy = 0;
    bool bad = false;
    for (qsizetype i = 0; i < answer.size(); ++i) {
        buffer += answer[i];
        const bool whole = notesync::takeAnswer(&buffer, &got, &busy, &bad);
        QVERIFY(!bad);
        QCOMPARE(whole, i == answer.size() - 1);
    }
    // busy was set to 0 once before the loop, so takeAnswer adds to it from call to call.
    QCOMPARE(busy, 3);
    QCOMPARE(got.exitCode, 1);
    QCOMPARE(got.out, report.out);
    QVERIFY(got.error.isEmpty());
    QVERIFY(buffer.isEmpty());

    SyncReport refused;
    refused.error = u"the note \"Plans\" shown in the window cannot be saved: disk full"_s;
    buffer = notesync::reportAnswer(refused);
    QVERIFY(notesync::takeAnswer(&buffer, &got, &busy, &bad));
    QCOMPARE(got.exitCode, 2);
    // got still held the first report's text, so a new answer has to replace the old fields, empty
    // ones too.
    QVERIFY(got.out.isEmpty());
    QCOMPARE(got.error, refused.error);
}

void SyncRequestTest::answersThatAreNone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another word") << QByteArray("ok\n");
    QTest::newRow("an exit code out of range") << QByteArray("done 7 0 0\n");
    QTest::newRow("a negative length") << QByteArray("done 0 -1 0\n");
    QTest::newRow("a field missing") << QByteArray("done 0 0\n");
    // These 107 bytes hold no line end. They must count as bad, or a reader would go on gathering
    // a head that does not end.
    QTest::newRow("a head without end") << "done 0 " + QByteArray(100, '1');
}

void SyncRequestTest::answersThatAreNone()
{
    QFETCH(QByteArray, bytes);
    SyncReport got;
    int busy = 0;
    bool bad = false;
    QVERIFY(!notesync::takeAnswer(&bytes, &got, &busy, &bad));
    // A false return alone could also mean that bytes are still to come; bad is what tells the two
    // apart.
    QVERIFY(bad);
}

// The window runs a request in another current folder: a folder remote is made absolute where the
// command line stands, and every other remote goes as written.
void SyncRequestTest::remotesMadeAbsolute_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("sent");
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("an absolute folder") << u"/srv/notes.git"_s << u"/srv/notes.git"_s;
    // The path is also tidied: "remotes/.." falls away, and no folder named remotes has to exist.
    QTest::newRow("a relative folder") << u"remotes/../notes.git"_s << here + u"/notes.git"_s;
    // This form has no scheme, yet it must not be taken for a relative folder.
    QTest::newRow("ssh, scp form") << u"me@host.example:notes.git"_s << u"me@host.example:notes.git"_s;
    QTest::newRow("ssh URL") << u"ssh://me@host.example:2222/srv/notes.git"_s
                             << u"ssh://me@host.example:2222/srv/notes.git"_s;
    QTest::newRow("https URL") << u"https://me@host.example/notes.git"_s << u"https://me@host.example/notes.git"_s;
}

void SyncRequestTest::remotesMadeAbsolute()
{
    QFETCH(QString, given);
    QFETCH(QString, sent);
    QCOMPARE(notesync::absoluteRemote(given), sent);
}

QUILLMARK_TEST(SyncRequestTest)

#include "tst_syncrequest.moc"
