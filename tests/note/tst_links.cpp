// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening web and mail addresses from the note, through the real main window; the desktop's
// targets are recorded by the scripted prompts.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// Alt + click (or another modifier) on a character of a line of the note.
void altClick(MainWindow &form, int line, int column, Qt::KeyboardModifiers modifiers = Qt::AltModifier)
{
    NoteEditor *editor = form.ui().memo1;
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    // The block's start position plus the column gives a document position, so line and column
    // both count from zero and the column must lie within that line.
    cursor.setPosition(cursor.position() + column);
    const QRect rect = editor->cursorRect(cursor);
    // cursorRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the editor. The rectangle is the thin caret in front of the character; one pixel to the
    // right lands on the character itself.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, modifiers, rect.center() + QPoint(1, 0));
}

// Unlike altClick(), this moves the editor's own caret without a mouse event. The fresh cursor has
// no anchor apart from its position, so setting it also drops an earlier selection.
void placeCaret(MainWindow &form, int line, int column)
{
    NoteEditor *editor = form.ui().memo1;
    QTextCursor cursor(editor->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.position() + column);
    editor->setTextCursor(cursor);
}
} // namespace

// Each test writes its note files before start(), so that the window finds them on loading, then
// clicks or triggers an action and compares what the scripted prompts recorded. Every test has a
// fixture of its own, so no recorded target carries over to the next.
class LinksTest : public QObject
{
    Q_OBJECT
private slots:
    void altClickOpensMail_data();
    void altClickOpensMail();
    void modifierClickOpensWebAddress_data();
    void modifierClickOpensWebAddress();
    void altClickOnPlainWordOnlySelects();
    void altClickWithOptionOffCopiesTheWord();
    void sendMailButton();
    void openPageButton();
    void overlongTargetIsRefused();
};

void LinksTest::altClickOpensMail_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("brackets") << QByteArray("write <ann@example.com> soon") << u"mailto:ann@example.com"_s;
    // The subject is taken from a line under the address, gets "Re: " in front and is
    // percent-encoded, so its spaces become %20.
    QTest::newRow("subject below") << QByteArray("write <ann@example.com> soon\r\nSubject: Hello there")
                                   << u"mailto:ann@example.com?Subject=Re:%20Hello%20there"_s;
    // One line may stand between the address and its subject. The umlaut and the sharp s go out as
    // their UTF-8 bytes, C3 BC and C3 9F.
    QTest::newRow("subject two below") << QByteArray("write <ann@example.com> soon\r\n\r\nSubject: Grüße")
                                       << u"mailto:ann@example.com?Subject=Re:%20Gr%C3%BC%C3%9Fe"_s;
    // Three lines below is too far: the address opens without a subject.
    QTest::newRow("subject three below") << QByteArray("write <ann@example.com> soon\r\n\r\n\r\nSubject: Hello")
                                         << u"mailto:ann@example.com"_s;
}

void LinksTest::altClickOpensMail()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, url);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, text);
    MainWindow &form = fx.start();
    // Column 10 is the "@": "write " fills 0 to 5, "<" is 6 and "ann" is 7 to 9.
    altClick(form, 0, 10);
    QCOMPARE(fx.prompts.openedTargets().size(), 1);
    // The encoded form is compared as text, so that the percent-encoding itself is checked.
    QCOMPARE(QString::fromUtf8(fx.prompts.openedTargets().first().toEncoded()), url);
    // The click also selects the address, without its angle brackets.
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"ann@example.com"_s);
    QVERIFY(!form.note().modified());
}

void LinksTest::modifierClickOpensWebAddress_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    // The explicit flags type must match the column's type; the bare enumerator has another type,
    // which QTest rejects.
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    // Many window managers take Alt + button for moving windows; Ctrl + click works everywhere.
    QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("none") << Qt::KeyboardModifiers() << false;
}

void LinksTest::modifierClickOpensWebAddress()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "see http://example.com/a?b=1 now");
    MainWindow &form = fx.start();
    altClick(form, 0, 12, modifiers);
    // Comparing the whole list checks the number of targets too: exactly one, or none at all.
    QCOMPARE(fx.prompts.openedTargets(), opens ? QList<QUrl>{QUrl(u"http://example.com/a?b=1"_s)} : QList<QUrl>{});
}

void LinksTest::altClickOnPlainWordOnlySelects()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "just\tplain words");
    MainWindow &form = fx.start();
    // Column 7 is the "a" of "plain", which starts at 5 behind the tab; tab and space both end the
    // word.
    altClick(form, 0, 7);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"plain"_s);
    QVERIFY(fx.prompts.openedTargets().isEmpty());
    // A click without Alt opens nothing and selects nothing.
    QTest::mouseClick(form.ui().memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form.ui().memo1->textCursor().hasSelection());
}

void LinksTest::altClickWithOptionOffCopiesTheWord()
{
    FormFixture fx;
    // With this option at 0 the click opens nothing and puts the word on the clipboard instead.
    fx.writeSettings(u"[Pennard\\Options]\nDblClkMail=0\n"_s);
    fx.writeFile(u"0-0.txt"_s, "mail ann@example.com.");
    MainWindow &form = fx.start();
    altClick(form, 0, 8);
    QVERIFY(fx.prompts.openedTargets().isEmpty());
    // The full stop stays, since the copied word runs up to the end of the line and is not trimmed
    // to the address.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ann@example.com."_s);
}

void LinksTest::sendMailButton()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "nothing here\r\nbob@example.org");
    MainWindow &form = fx.start();
    // trigger() does nothing on a disabled action, so the steps below depend on this.
    QVERIFY(form.actions().sendMail->isEnabled());
    placeCaret(form, 0, 2);
    form.actions().sendMail->trigger();
    placeCaret(form, 1, 3);
    form.actions().sendMail->trigger();
    QTextCursor cursor = form.ui().memo1->textCursor();
    // The first call moves the anchor along to 0, the second leaves it there and selects
    // "nothing". The cursor is a copy, so the editor sees the selection only after
    // setTextCursor().
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);
    form.actions().sendMail->trigger();
    // In order of the triggers: a caret in a plain word gives a message without an address, a
    // caret in an address gives that address, and a selection is used as it is, even when it is no
    // address.
    QCOMPARE(fx.prompts.openedTargets(),
             (QList<QUrl>{QUrl(u"mailto:"_s), QUrl(u"mailto:bob@example.org"_s), QUrl(u"mailto:nothing"_s)}));
}

void LinksTest::openPageButton()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "www\r\nmail carol@example.net\r\nplain\r\nhttp://example.com/page");
    fx.writeFile(u"doc.txt"_s, "a file beside the notes");
    MainWindow &form = fx.start();
    QTextCursor cursor = form.ui().memo1->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);
    form.actions().openHtmlPage->trigger(); // a selection of three characters goes as it is
    placeCaret(form, 1, 8);
    form.actions().openHtmlPage->trigger(); // a mail address at the caret opens a message
    placeCaret(form, 2, 2);
    form.actions().openHtmlPage->trigger(); // a plain word opens nothing
    placeCaret(form, 3, 5);
    form.actions().openHtmlPage->trigger();
    const QList<QUrl> opened = fx.prompts.openedTargets();
    // Four triggers but three targets, because the plain word adds none; the indexes below rely on
    // that.
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened[0].host(), u"www"_s);
    QCOMPARE(opened[1], QUrl(u"mailto:carol@example.net"_s));
    QCOMPARE(opened[2], QUrl(u"http://example.com/page"_s));
}

void LinksTest::overlongTargetIsRefused()
{
    FormFixture fx;
    const QByteArray address = "ann@example.com";
    // The address alone is short; the 420 characters of the subject are what make the target too
    // long.
    fx.writeFile(u"0-0.txt"_s, "<" + address + ">\r\nSubject: " + QByteArray(420, 'x'));
    MainWindow &form = fx.start();
    altClick(form, 0, 3);
    QVERIFY(fx.prompts.openedTargets().isEmpty());
    const auto info = fx.prompts.askedOfKind(u"information"_s);
    // The refusal is told exactly once, and nothing is opened, not even the address without its
    // subject.
    QCOMPARE(info.size(), 1);
    QVERIFY2(info[0].text.contains(u"too long"_s), qPrintable(info[0].text));
}

QUILLMARK_TEST(LinksTest)
#include "tst_links.moc"
