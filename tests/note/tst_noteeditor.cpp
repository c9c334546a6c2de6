// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note editor's positions that count a line break as two characters, as the position file,
// the status bar and search do.

#include "store/textcodec.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"

#include <QTest>

using namespace Qt::StringLiterals;

class NoteEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void crlfPositionOfTheCaret_data();
    void crlfPositionOfTheCaret();
    void caretFromACrlfPosition_data();
    void caretFromACrlfPosition();
    void positionsConvertBothWays();
    void linesAreTheOnesTheEditorHolds_data();
    void linesAreTheOnesTheEditorHolds();
};

namespace {
const QString Text = u"ab\ncd\n\ne"_s; // file form "ab\r\ncd\r\n\r\ne", 11 characters
}

void NoteEditorTest::crlfPositionOfTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<qsizetype>("crlf");
    QTest::newRow("start") << Text << 0 << qsizetype(0);
    QTest::newRow("before the first break") << Text << 2 << qsizetype(2);
    QTest::newRow("after the first break") << Text << 3 << qsizetype(4);
    // Caret 6 has two breaks before it, at 2 and 5, so the offset is 6 + 2 = 8; the break at 6
    // itself comes after the caret and adds nothing.
    QTest::newRow("on an empty line") << Text << 6 << qsizetype(8);
    QTest::newRow("end") << Text << 8 << qsizetype(11);
    QTest::newRow("empty text") << QString() << 0 << qsizetype(0);
}

void NoteEditorTest::crlfPositionOfTheCaret()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(qsizetype, crlf);
    NoteEditor editor;
    editor.setNoteText(text);
    // textCursor() hands out a copy, so a moved cursor counts only once it is set back.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(caret);
    editor.setTextCursor(cursor);
    QCOMPARE(editor.crlfCursorPosition(), crlf);
}

void NoteEditorTest::caretFromACrlfPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("crlf");
    QTest::addColumn<int>("caret");
    QTest::newRow("start") << Text << qsizetype(0) << 0;
    QTest::newRow("before the first break") << Text << qsizetype(2) << 2;
    QTest::newRow("between CR and LF stays on the line") << Text << qsizetype(3) << 2;
    QTest::newRow("after the first break") << Text << qsizetype(4) << 3;
    // In the file form the empty line's CR is at 8 and its LF at 9; an offset between the two goes
    // back to the caret before the break, 8 - 2 = 6.
    QTest::newRow("inside the empty line's break") << Text << qsizetype(9) << 6;
    QTest::newRow("end") << Text << qsizetype(11) << 8;
    // Offsets outside the text are clamped, here to 8 at the end and below to 0 for -1.
    QTest::newRow("beyond the end") << Text << qsizetype(500) << 8;
    QTest::newRow("negative") << Text << qsizetype(-1) << 0;
    QTest::newRow("empty text") << QString() << qsizetype(3) << 0;
}

void NoteEditorTest::caretFromACrlfPosition()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, crlf);
    QFETCH(int, caret);
    NoteEditor editor;
    editor.setNoteText(text);
    editor.setCrlfCursorPosition(crlf);
    QCOMPARE(editor.textCursor().position(), caret);
}

// Every caret place survives the trip through its two-character form, which is what the position
// file relies on, and the two-character form indexes the same character of the file text.
void NoteEditorTest::positionsConvertBothWays()
{
    const QString text = u"\nfirst\n\nsecond line\nx\n"_s;
    QString fileText = text;
    fileText.replace(u'\n', u"\r\n"_s);
    NoteEditor editor;
    editor.setNoteText(text);
    for (int e = 0; e <= text.size(); ++e) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(e);
        editor.setTextCursor(cursor);
        const qsizetype c = editor.crlfCursorPosition();
        editor.setCrlfCursorPosition(c);
        QCOMPARE(editor.textCursor().position(), e);
        // At a break the offset points at the CR, which stands for the LF of the editor text. The
        // last caret has no character to compare, so its offset must be the length.
        if (e < text.size())
            QCOMPARE(fileText.at(c) == u'\r' ? u'\n' : fileText.at(c), text.at(e));
        else
            QCOMPARE(c, fileText.size());
    }
}

// A table note's grid is made from the text it was read with, without the editor: its lines must
// be the ones the editor holds once given the text, or the grid would differ from the view.
void NoteEditorTest::linesAreTheOnesTheEditorHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QChar paragraph(QChar::ParagraphSeparator);
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << u"a"_s << QStringList{u"a"_s};
    QTest::newRow("a break at the end opens no line") << u"a\n"_s << QStringList{u"a"_s};
    QTest::newRow("an empty line before the end") << u"a\n\n"_s << QStringList{u"a"_s, {}};
    QTest::newRow("CR LF, CR and LF") << u"a\r\nb\rc\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("paragraph separator") << u"a"_s + paragraph + u"b"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR before a paragraph separator: two breaks")
        << u"a\r"_s + paragraph + u"b"_s << QStringList{u"a"_s, {}, u"b"_s};
    QTest::newRow("frame marks") << u"a"_s + QChar(0xfdd0) + u"b"_s + QChar(0xfdd1) + u"c"_s
                                 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("line separator and no-break space stay in the line")
        << u"a"_s + QChar(QChar::LineSeparator) + u"b"_s + QChar(QChar::Nbsp) + u"c"_s
        << QStringList{u"a"_s + QChar(QChar::LineSeparator) + u"b"_s + QChar(QChar::Nbsp) + u"c"_s};
}

void NoteEditorTest::linesAreTheOnesTheEditorHolds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    NoteEditor editor;
    editor.setNoteText(text);
    QCOMPARE(store::splitLines(editor.noteText()), lines);
    QCOMPARE(editor.noteLines(), lines);
    QCOMPARE(NoteEditor::linesOf(text), lines);
}

QUILLMARK_TEST(NoteEditorTest)

#include "tst_noteeditor.moc"
