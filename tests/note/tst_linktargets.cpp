// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Outside files in the notebook, through the real main window: a linked file that is not text is
// shown read-only and never written, a linked text keeps its line ends, and File -> Open takes
// text files only.

#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QBuffer>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
const QString Plain = u"[Pennard\\Options]\nRememberCurs=0\n"_s;
// Notes and link targets above 64 KB are loaded in the background.
const QString Background = u"65536"_s;

// A real JPEG picture of noise: `side` pixels square, so that it can be made larger than the
// size from which a file is loaded in the background.
QByteArray jpegPicture(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 95))
        qFatal("no JPEG writer");
    return bytes;
}

// Drags files onto the window and drops them, as the desktop's file manager does.
void dropOn(QWidget *target, const QString &path, Qt::KeyboardModifiers modifiers)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
}

enum class LinkBy { OpenAsLink, CtrlDrop, NoteFile };

// Makes the shown note a link to `path`: as the user does, or with a note file written before.
void linkTo(FormFixture &fx, MainWindow &form, const QString &path, LinkBy by)
{
    switch (by) {
    case LinkBy::OpenAsLink:
        fx.prompts.answerFile(path);
        form.actions().openAsLink->trigger();
        break;
    case LinkBy::CtrlDrop:
        dropOn(&form, path, Qt::ControlModifier);
        break;
    case LinkBy::NoteFile:
        fx.writeFile(u"0-1.txt"_s, "#FILELINK=" + path.toUtf8());
        clickTab(form, 1);
        break;
    }
    QVERIFY(waitForNote(form));
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.note().kind(), NoteKind::Linked);
}
} // namespace

Q_DECLARE_METATYPE(LinkBy)

class LinkTargetsTest : public QObject
{
    Q_OBJECT
private slots:
    void targetThatIsNotTextIsNeverWritten_data();
    void targetThatIsNotTextIsNeverWritten();
    void linkedScriptStillRunsAfterAnEdit_data();
    void linkedScriptStillRunsAfterAnEdit();
    void targetKeepsItsLineEnds_data();
    void targetKeepsItsLineEnds();
    void targetKeepsItsControlCodesAndEncoding();
    void textDroppedIntoTheTargetHoldsNoNul();
    void openRefusesAFileThatIsNotText_data();
    void openRefusesAFileThatIsNotText();
};

void LinkTargetsTest::targetThatIsNotTextIsNeverWritten_data()
{
    QTest::addColumn<LinkBy>("by");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("reason");
    const QByteArray jpeg = jpegPicture(64);
    QTest::newRow("JPEG by Open as Link") << LinkBy::OpenAsLink << jpeg << false << true << u"control code 0x"_s;
    QTest::newRow("JPEG by a Ctrl-drop") << LinkBy::CtrlDrop << jpeg << false << true << u"control code 0x"_s;
    const QByteArray large = jpegPicture(400);
    QVERIFY(large.size() > Background.toInt());
    QTest::newRow("JPEG loaded in the background")
        << LinkBy::OpenAsLink << large << true << true << u"control code 0x"_s;
    QTest::newRow("text with a NUL") << LinkBy::NoteFile << QByteArray("one\ntwo\0three\n", 14) << false << false
                                     << u"byte 8 is the control code 0x00"_s;
    QTest::newRow("UTF-8 with a stray byte") << LinkBy::NoteFile << (u"Grüße\nüber "_s.toUtf8() + "\xFC\n") << false
                                             << false << u"byte 15 breaks its UTF-8"_s;
}

void LinkTargetsTest::targetThatIsNotTextIsNeverWritten()
{
    QFETCH(LinkBy, by);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, background);
    QFETCH(bool, picture);
    QFETCH(QString, reason);
    const ScopedEnv large("QUILLMARK_BACKGROUND_BYTES", background ? std::optional(Background) : std::nullopt);
    FormFixture fx;
    fx.writeSettings(Plain);
    // The link comes to the second tab: a new one, or one whose note names the file.
    fx.writeFile(u"tab0.tbs"_s, by == LinkBy::NoteFile ? "mine\r\nother\r\n" : "mine\r\n");
    fx.writeFile(u"0-0.txt"_s, "my note");
    const QString path = fx.path(u"outside/photo.jpg"_s);
    fx.writeFile(u"outside/photo.jpg"_s, bytes);
    MainWindow &form = fx.start();
    linkTo(fx, form, path, by);

    // Nothing of it in the editor, which takes no typing; the status bar says why.
    QVERIFY(form.ui().memo1->isReadOnly());
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    QTest::keyClick(form.ui().memo1, Qt::Key_X);
    QTest::keyClick(form.ui().memo1, Qt::Key_Backspace);
    QVERIFY(!form.note().modified());
    QCOMPARE(panel(form, 2), u"Read-only"_s);
    QVERIFY2(panel(form, 5).contains(u"not a text file"_s) && panel(form, 5).contains(reason),
             qPrintable(panel(form, 5)));
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 0);

    clickTab(form, 0);
    QCOMPARE(form.position().currentTab, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"outside/photo.jpg"_s), bytes);
    if (picture)
        QVERIFY(!QImage(path).isNull());
    QVERIFY(fx.readFile(u"0-1.txt"_s).startsWith("#FILELINK="));
}

void LinkTargetsTest::linkedScriptStillRunsAfterAnEdit_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("shown at once") << false;
    QTest::newRow("loaded in the background, saved streamed") << true;
}

void LinkTargetsTest::linkedScriptStillRunsAfterAnEdit()
{
    QFETCH(bool, background);
    const ScopedEnv large("QUILLMARK_BACKGROUND_BYTES", background ? std::optional(Background) : std::nullopt);
    const ScopedEnv streamed("QUILLMARK_SAVE_COPY", background ? std::optional(u"1024,512"_s) : std::nullopt);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "mine\r\n");
    QByteArray script = "#!/bin/sh\necho ok\n";
    if (background)
        while (script.size() <= Background.toInt())
            script += ": a line of the script that does nothing\n";
    const QString path = fx.path(u"bin/hello.sh"_s);
    fx.writeFile(u"bin/hello.sh"_s, script);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    MainWindow &form = fx.start();
    linkTo(fx, form, path, LinkBy::OpenAsLink);
    QVERIFY(!form.ui().memo1->isReadOnly());
    typeAtEnd(form, u"echo more\n"_s);
    // The Save command: a large text goes out streamed.
    form.actions().save->trigger();
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"bin/hello.sh"_s), script + "echo more\n");

    QProcess run;
    run.start(path, {});
    // A temporary folder mounted without the right to run programs: the shell reads the script.
    if (!run.waitForStarted(10000))
        run.start(u"/bin/sh"_s, {path});
    QVERIFY2(run.waitForFinished(10000), qPrintable(run.errorString()));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput(), QByteArray("ok\nmore\n"));
}

void LinkTargetsTest::targetKeepsItsLineEnds_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // after a line typed at the end
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\nb\nnew\n");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\nnew\r\n");
    QTest::newRow("CR") << QByteArray("a\rb\r") << QByteArray("a\rb\rnew\r");
    QTest::newRow("mixed: the first break decides") << QByteArray("a\nb\r\nc\n") << QByteArray("a\nb\nc\nnew\n");
    QTest::newRow("no break: CR LF") << QByteArray("a") << QByteArray("anew\r\n");
    QTest::newRow("UTF-8 with LF") << QByteArray("\xC3\xBC\n") << QByteArray("\xC3\xBC\nnew\n");
}

void LinkTargetsTest::targetKeepsItsLineEnds()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "mine\r\nlink\r\n");
    fx.writeFile(u"0-0.txt"_s, "my note");
    fx.writeFile(u"outside/a.txt"_s, before);
    MainWindow &form = fx.start();
    linkTo(fx, form, fx.path(u"outside/a.txt"_s), LinkBy::NoteFile);
    typeAtEnd(form, u"new\n"_s);
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"outside/a.txt"_s), after);
    // The notes themselves stay CR LF.
    typeAtEnd(form, u"\nmore"_s);
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("my note\r\nmore"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void LinkTargetsTest::targetKeepsItsControlCodesAndEncoding()
{
    // Windows-1252 text (é as 0xE9) with the control codes text files hold: tab, VT, FF, BEL, BS
    // and a terminal's colour code.
    const QByteArray bytes("caf\xE9\tbar\x0B\x0C\x07\x08\n\x1B[1mbold\x1B[0m\n");
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "mine\r\nlink\r\n");
    fx.writeFile(u"outside/log.txt"_s, bytes);
    MainWindow &form = fx.start();
    linkTo(fx, form, fx.path(u"outside/log.txt"_s), LinkBy::NoteFile);
    QVERIFY(!form.ui().memo1->isReadOnly());
    QVERIFY(form.ui().memo1->noteText().startsWith(u"café\t"_s));
    typeAtEnd(form, u"X"_s);
    QTest::keyClick(form.ui().memo1, Qt::Key_Backspace);
    QVERIFY(form.note().modified());
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"outside/log.txt"_s), bytes);
}

void LinkTargetsTest::textDroppedIntoTheTargetHoldsNoNul()
{
    // A drop is a paste by the mouse: like Paste, it puts no NUL into the file, which would no
    // longer be text the next time it is shown.
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "mine\r\nlink\r\n");
    fx.writeFile(u"0-0.txt"_s, "my note");
    fx.writeFile(u"outside/a.txt"_s, "a\n");
    MainWindow &form = fx.start();
    linkTo(fx, form, fx.path(u"outside/a.txt"_s), LinkBy::NoteFile);
    QWidget *viewport = form.ui().memo1->viewport();
    QMimeData data;
    data.setText(u"x"_s + QChar(0) + u"y"_s);
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(form.note().modified());
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"outside/a.txt"_s), QByteArray("xya\n"));
    clickTab(form, 1);
    QVERIFY(!form.ui().memo1->isReadOnly());
}

void LinkTargetsTest::openRefusesAFileThatIsNotText_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("small") << false;
    QTest::newRow("over the background size") << true;
}

void LinkTargetsTest::openRefusesAFileThatIsNotText()
{
    QFETCH(bool, background);
    const ScopedEnv large("QUILLMARK_BACKGROUND_BYTES", background ? std::optional(Background) : std::nullopt);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "mine\r\n");
    fx.writeFile(u"0-0.txt"_s, "my note");
    // A picture whose extension is not one of the pictures' goes the way of a text file.
    const QByteArray jpeg = jpegPicture(background ? 400 : 64);
    fx.writeFile(u"outside/photo.jpeg"_s, jpeg);
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"outside/photo.jpeg"_s));
    form.actions().open->trigger();
    QCOMPARE(form.tabList().entries, QStringList{u"mine"_s});
    QCOMPARE(form.ui().memo1->noteText(), u"my note"_s);
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(u"photo.jpeg is not a text file"_s), qPrintable(errors.first().text));
    QVERIFY(!fx.exists(u"0-1.txt"_s));
    QCOMPARE(fx.readFile(u"outside/photo.jpeg"_s), jpeg);
}

QUILLMARK_TEST(LinkTargetsTest)
#include "tst_linktargets.moc"
