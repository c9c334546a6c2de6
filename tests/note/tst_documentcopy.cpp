// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The copy of a document's text a slice per turn of the event loop: once complete it is the
// document's raw text as it then stands, whatever was edited while it was taken.

#include "core/documentcopy.h"
#include "support/testregistry.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Lines of numbered words: every slice boundary falls somewhere new.
QString lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += u"line %1 of the note\n"_s.arg(i);
    return text;
}

// Replaces `removed` characters at `position` with `text`, as typing, deleting or pasting does.
void edit(QTextDocument &document, int position, int removed, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

QString joined(const QList<QString> &slices)
{
    QString whole;
    for (const QString &slice : slices)
        whole += slice;
    return whole;
}

// A document as the note editor holds it, with its plain-text layout.
struct EditorDocument : QTextDocument
{
    EditorDocument() { setDocumentLayout(new QPlainTextDocumentLayout(this)); }
};

// A turn of the event loop that waits for the copy's next slice; only while the copy goes on.
void turn()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Edit
{
    int position; // as a share of the copied part, in thousandths: below 1000 falls inside it
    int removed;
    QString text;
};

} // namespace

Q_DECLARE_METATYPE(QList<Edit>)

class DocumentCopyTest : public QObject
{
    Q_OBJECT
private slots:
    void unchangedDocumentIsCopiedWhole_data();
    void unchangedDocumentIsCopiedWhole();
    void editsWhileCopyingAreFollowed_data();
    void editsWhileCopyingAreFollowed();
    void manyEditsAtRandom();
    void documentGoneLeavesTheCopyIncomplete();
};

void DocumentCopyTest::unchangedDocumentIsCopiedWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("slice");
    QTest::newRow("empty") << QString() << 0 << 64;
    QTest::newRow("under one slice") << u"a short note"_s << 0 << 64;
    QTest::newRow("slices of one character") << u"ab\ncd"_s << 0 << 1;
    QTest::newRow("many slices") << lines(300) << 0 << 97;
    QTest::newRow("a whole number of slices") << QString(640, u'x') << 0 << 64;
    QTest::newRow("pairs across the slices' ends") << QString(u"a😀b😀😀"_s).repeated(40) << 0 << 7;
    QTest::newRow("short enough to copy at once") << lines(300) << (1 << 20) << 97;
}

void DocumentCopyTest::unchangedDocumentIsCopiedWhole()
{
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(int, slice);
    EditorDocument document;
    document.setPlainText(text);
    DocumentCopy copy(&document, whole, slice);
    QSignalSpy completed(&copy, &DocumentCopy::completed);
    copy.start();
    // The whole text or a slice at once, the rest on the event loop.
    const int length = document.characterCount() - 1;
    QCOMPARE(copy.complete(), length <= whole || length <= slice);
    QTRY_VERIFY(copy.complete());
    QCOMPARE(completed.size(), 1);
    const QList<QString> slices = copy.takeSlices();
    QCOMPARE(joined(slices), document.toRawText());
    // The slices go one by one to the encoder, which takes no half of a pair.
    for (const QString &slice : slices)
        QVERIFY(slice.isEmpty() || !slice.back().isHighSurrogate());
}

void DocumentCopyTest::editsWhileCopyingAreFollowed_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::newRow("typing in the copied part") << QList<Edit>{{500, 0, u"x"_s}, {10, 0, u"yz"_s}};
    QTest::newRow("deleting in the copied part") << QList<Edit>{{300, 5, {}}, {0, 1, {}}};
    QTest::newRow("typing past the copied part") << QList<Edit>{{1500, 0, u"later"_s}, {3000, 0, u"!"_s}};
    QTest::newRow("a deletion across the copy's end") << QList<Edit>{{900, 400, {}}};
    QTest::newRow("a deletion of slices") << QList<Edit>{{100, 800, u"short"_s}};
    QTest::newRow("a paste bigger than the copy") << QList<Edit>{{200, 0, lines(200)}};
    QTest::newRow("a new line at the start") << QList<Edit>{{0, 0, u"\n"_s}};
    QTest::newRow("everything replaced") << QList<Edit>{{0, 1 << 20, u"all new"_s}};
}

// Edits come between the slices, as typing does between turns of the event loop.
void DocumentCopyTest::editsWhileCopyingAreFollowed()
{
    QFETCH(QList<Edit>, edits);
    EditorDocument document;
    document.setPlainText(lines(100));
    DocumentCopy copy(&document, 0, 211);
    copy.start();
    turn();
    turn();
    for (const Edit &e : edits) {
        QVERIFY(!copy.complete());
        const int length = document.characterCount() - 1;
        const int position = qMin(length, int(copy.copied() * e.position / 1000));
        edit(document, position, qMin(e.removed, length - position), e.text);
        turn();
    }
    QTRY_VERIFY(copy.complete());
    QCOMPARE(joined(copy.takeSlices()), document.toRawText());
}

void DocumentCopyTest::manyEditsAtRandom()
{
    QRandomGenerator random(20261222);
    for (int round = 0; round < 20; ++round) {
        EditorDocument document;
        document.setPlainText(lines(200));
        DocumentCopy copy(&document, 0, 1 + int(random.bounded(400)));
        copy.start();
        while (!copy.complete()) {
            for (int k = int(random.bounded(3)); k > 0; --k) {
                const int length = document.characterCount() - 1;
                const int position = int(random.bounded(length + 1));
                const int removed = int(random.bounded(qMin(length - position, 300) + 1));
                const QString text = random.bounded(2) ? QString() : lines(int(random.bounded(4))) + u"é"_s;
                edit(document, position, removed, text);
            }
            turn();
        }
        QCOMPARE(joined(copy.takeSlices()), document.toRawText());
    }
}

void DocumentCopyTest::documentGoneLeavesTheCopyIncomplete()
{
    auto *document = new EditorDocument;
    document->setPlainText(lines(100));
    DocumentCopy copy(document, 0, 50);
    copy.start();
    delete document;
    QVERIFY(!copy.finishNow());
    QVERIFY(!copy.complete());
}

QUILLMARK_TEST(DocumentCopyTest)

#include "tst_documentcopy.moc"
