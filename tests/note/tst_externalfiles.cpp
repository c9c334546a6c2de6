// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files from outside the notebook: Open, Open as Link, Save As and dropped files, through the
// main window.

#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// These tests drive the real main window with files that lie outside the notebook. A test writes
// the settings and notebook files through FormFixture before start(), since the window reads them
// then. Where a dialog will come up, its answer is queued before the action is triggered. It then
// checks the tab list, the shown note and the bytes on disk. Drops are made by sending Qt drag
// events straight to the window or a child widget.
const QString Plain = u"[Pennard\\Options]\nRememberCurs=0\n"_s;

// Drags files onto the window and drops them, as the desktop's file manager does.
void dropFiles(MainWindow &form, const QStringList &paths, Qt::KeyboardModifiers modifiers = {})
{
    // The events keep only a pointer to this data, so it has to outlive both of them; sendEvent()
    // returns after delivery, which makes a local enough.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at(form.width() / 2.0, form.height() / 2.0);
    // The enter event has to go first: Qt delivers a drop to the widget that accepted the enter.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&form, &enter);
    // A failed QVERIFY returns from this helper alone: the drop is not sent, but the calling test
    // goes on with its own checks.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&form, &drop);
}

// Line breaks come back as a bare "\n", whatever the file on disk uses, so expected note texts
// have "\n" where expected file bytes have "\r\n".
QString noteText(const MainWindow &form)
{
    return form.ui().memo1->noteText();
}
} // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once for each row. Every
// test run builds its own FormFixture, so no notebook state passes from one to the next.
class ExternalFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void openCopiesATextFileIntoANewTab();
    void cancelledDialogChangesNothing();
    void unreadableFileAddsNoTab();
    void openAsLinkShowsAndSavesTheFile();
    void linkToAMissingFileIsMadeByTheFirstSave();
    void droppedFiles_data();
    void droppedFiles();
    void droppedPictureBecomesAnImageSubTab();
    void dropOnTheTemporaryWindow_data();
    void dropOnTheTemporaryWindow();
    void encodedFileIsOfferedForDecoding_data();
    void encodedFileIsOfferedForDecoding();
    void saveAsWritesTheShownText();
    void saveAsInTableViewWritesTheGrid();
};

void ExternalFilesTest::openCopiesATextFileIntoANewTab()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"0-0.txt"_s, "first");
    // 0xE9 followed by "\r" is not valid UTF-8 but is "é" in Latin-1, so showing "café" proves
    // that the encoding was recognised and not assumed to be UTF-8.
    const QByteArray bytes("caf\xE9\r\nsecond line\r\n");
    fx.writeFile(u"outside/notes.txt"_s, bytes);
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"outside/notes.txt"_s));
    form.actions().open->trigger();
    // The first dialog is offered notes1/ in the start folder. Once a file has been picked,
    // lastDialog becomes that file's folder, here outside/ with its closing slash.
    QCOMPARE(fx.prompts.askedOfKind(u"open"_s).first().value, fx.startFolder() + u"notes1/"_s);
    QCOMPARE(form.tabList().entries, (QStringList{u"tab1"_s, u"notes.txt"_s}));
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(noteText(form), u"café\nsecond line\n"_s);
    // The new tab starts out modified. Leaving it through the click on tab 0 below is what puts
    // the copy into 0-1.txt, the file of category 0, tab 1.
    QVERIFY(form.note().modified());
    // Opening a file elsewhere must not move the process's current directory away from the working
    // folder. currentPath() has no closing slash, so one is added to compare.
    QCOMPARE(QDir::currentPath() + u'/', form.folders().working);
    QCOMPARE(form.folders().lastDialog, fx.path(u"outside"_s) + u'/');
    clickTab(form, 0);
    // The copy keeps the file's encoding, byte for byte.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), bytes);
    QCOMPARE(fx.readFile(u"outside/notes.txt"_s), bytes);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void ExternalFilesTest::cancelledDialogChangesNothing()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    MainWindow &form = fx.start();
    // Taken after start(), so that the comparison covers only what the cancelled dialog does.
    const QString before = form.folders().lastDialog;
    fx.prompts.cancelFile();
    form.actions().openAsLink->trigger();
    QCOMPARE(form.tabList().entries, QStringList{u"tab1"_s});
    QCOMPARE(form.folders().lastDialog, before);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void ExternalFilesTest::unreadableFileAddsNoTab()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    // A folder with a text file's name exists but cannot be read as a file, which forces the
    // failure without depending on file permissions.
    QVERIFY(QDir().mkpath(fx.path(u"folder.txt"_s)));
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"folder.txt"_s));
    form.actions().open->trigger();
    QCOMPARE(form.tabList().entries, QStringList{u"tab1"_s});
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(u"folder"_s), qPrintable(errors.first().text));
}

void ExternalFilesTest::openAsLinkShowsAndSavesTheFile()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"far/list.txt"_s, "milk\r\neggs");
    MainWindow &form = fx.start();
    const QString target = fx.path(u"far/list.txt"_s);
    fx.prompts.answerFile(target);
    form.actions().openAsLink->trigger();
    QCOMPARE(form.tabList().entries, (QStringList{u"tab1"_s, u"list.txt"_s}));
    // The notebook's own file holds nothing but the link line, and is written as soon as the link
    // is opened. The text shown comes from the target, so the note starts unmodified.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), (u"#FILELINK="_s + target).toUtf8());
    QCOMPARE(noteText(form), u"milk\neggs"_s);
    QCOMPARE(form.note().kind(), NoteKind::Linked);
    QVERIFY(!form.note().modified());
    QCOMPARE(panel(form, 4), u"LINKED NOTE"_s);
    QCOMPARE(panel(form, 5), target);

    // The typed "\n" must reach the disk as "\r\n", the line break the target already uses:
    // "milk\r\neggs" becomes "milk\r\neggs\r\nbread". The save goes to the target, and the link
    // line in 0-1.txt stays.
    typeAtEnd(form, u"\nbread"_s);
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"far/list.txt"_s), QByteArray("milk\r\neggs\r\nbread"));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), (u"#FILELINK="_s + target).toUtf8());
}

void ExternalFilesTest::linkToAMissingFileIsMadeByTheFirstSave()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    // The link is relative and its target does not exist. It resolves to the folder 0-0.txt is in,
    // where the first save creates later.txt.
    fx.writeFile(u"0-0.txt"_s, "#FILELINK=later.txt");
    MainWindow &form = fx.start();
    // A missing target gives an empty note and a remark in the panel, which has to go once the
    // save has made the file.
    QCOMPARE(noteText(form), QString());
    QVERIFY2(panel(form, 5).contains(u"not there yet"_s), qPrintable(panel(form, 5)));
    typeAtEnd(form, u"new"_s);
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"later.txt"_s), QByteArray("new"));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("#FILELINK=later.txt"));
    QVERIFY(!panel(form, 5).contains(u"not there yet"_s));
}

void ExternalFilesTest::droppedFiles_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("shownStart"); // how the shown note's text begins
    QTest::newRow("the first of three opens as a copy")
        << int(Qt::NoModifier) << QStringList{u"tab1"_s, u"a.txt"_s} << u"text a"_s;
    QTest::newRow("Ctrl: as a link") << int(Qt::ControlModifier) << QStringList{u"tab1"_s, u"a.txt"_s} << u"text a"_s;
    // Only the start can be given here, because the fixture's folder is not known until the test
    // runs; "/" is the first character of the absolute path.
    QTest::newRow("Shift: only its path, as a line")
        << int(Qt::ShiftModifier) << QStringList{u"tab1"_s} << u"mine\n/"_s;
}

void ExternalFilesTest::droppedFiles()
{
    QFETCH(int, modifiers);
    QFETCH(QStringList, tabs);
    QFETCH(QString, shownStart);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"0-0.txt"_s, "mine");
    // Each file's text ends in the first letter of its name, so a.txt holds "text a" and the shown
    // text tells which of the three was opened.
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        fx.writeFile(u"drop/"_s + QLatin1StringView(name), "text " + QByteArray(name).left(1));
    MainWindow &form = fx.start();
    dropFiles(form, {fx.path(u"drop/a.txt"_s), fx.path(u"drop/b.txt"_s), fx.path(u"drop/c.txt"_s)},
              Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.tabList().entries, tabs);
    QVERIFY2(noteText(form).startsWith(shownStart), qPrintable(noteText(form)));
    if (modifiers == Qt::ShiftModifier)
        QCOMPARE(noteText(form), u"mine\n"_s + fx.path(u"drop/a.txt"_s));
    if (modifiers == Qt::ControlModifier)
        QCOMPARE(form.note().kind(), NoteKind::Linked);
    // An opened copy and an inserted path both leave unsaved text. The link row is exempt from
    // this check.
    QVERIFY(form.note().modified() || modifiers == Qt::ControlModifier);
}

void ExternalFilesTest::droppedPictureBecomesAnImageSubTab()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"0-0.txt"_s, "my note");
    // The sides differ so that the size check further down would notice width and height being
    // swapped.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(QDir().mkpath(fx.path(u"pics"_s)));
    // The capital extension checks that a picture is recognised whatever the case of its ending.
    const QString path = fx.path(u"pics/Photo.BMP"_s);
    QVERIFY(picture.save(path, "BMP"));
    MainWindow &form = fx.start();
    dropFiles(form, {path});
    QCOMPARE(form.tabList().entries, QStringList{u"tab1"_s});
    // The drop adds a SubTab at the end of the shown note: the separator line, the file name as
    // its title, then the #IMAGE= line with the full path. No tab is added.
    QCOMPARE(noteText(form), u"my note\n__________\nPhoto.BMP\n#IMAGE="_s + path + u"\n\n"_s);
    QVERIFY(form.note().modified());
    QListWidget *list = form.ui().ListBoxSubTabs;
    // The list frames the SubTabs with a top and a bottom entry, so one picture makes three rows
    // and stands in row 1. Its title is cut to eight characters: "Photo.BMP" shows as "Photo.BM".
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->text(), u"Photo.BM"_s);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().Panel1);
    QCOMPARE(form.ui().Panel1->picture().size(), QSize(40, 20));
    // With Ctrl the picture is linked as a note of its own instead.
    dropFiles(form, {path}, Qt::ControlModifier);
    QCOMPARE(form.tabList().entries, (QStringList{u"tab1"_s, u"Photo.BMP"_s}));
    QCOMPARE(form.note().kind(), NoteKind::Linked);
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().memo1);
}

void ExternalFilesTest::dropOnTheTemporaryWindow_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("file"); // a file from the file manager, or text from another program
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("temporary");
    QTest::newRow("a file opens as a copy")
        << int(Qt::NoModifier) << true << QStringList{u"tab1"_s, u"a.txt"_s} << u"text a"_s << QString();
    QTest::newRow("Ctrl: as a link") << int(Qt::ControlModifier) << true << QStringList{u"tab1"_s, u"a.txt"_s}
                                     << u"text a"_s << QString();
    QTest::newRow("Shift: its path into the note")
        << int(Qt::ShiftModifier) << true << QStringList{u"tab1"_s} << u"mine\n%1"_s << QString();
    // Plain text is the one case that stays in the temporary window; the note keeps "mine".
    QTest::newRow("text goes into it") << int(Qt::NoModifier) << false << QStringList{u"tab1"_s} << u"mine"_s
                                       << u"dropped words"_s;
}

void ExternalFilesTest::dropOnTheTemporaryWindow()
{
    QFETCH(int, modifiers);
    QFETCH(bool, file);
    QFETCH(QStringList, tabs);
    QFETCH(QString, note);
    QFETCH(QString, temporary);
    FormFixture fx;
    // Plain ends with a line break, so another section can be appended to it directly. This one
    // makes the temporary window visible, which the drop needs.
    fx.writeSettings(Plain + u"[Pennard\\View]\nTempMemoVis=1\n"_s);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"0-0.txt"_s, "mine");
    fx.writeFile(u"drop/a.txt"_s, "text a");
    MainWindow &form = fx.start();
    QWidget *target = form.ui().MemoTemporary->viewport();
    QVERIFY(target->isVisible());
    // The drag arrives where the pointer is, and goes up to whoever takes it.
    QMimeData data;
    if (file)
        data.setUrls({QUrl::fromLocalFile(fx.path(u"drop/a.txt"_s))});
    else
        data.setText(u"dropped words"_s);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(form.tabList().entries, tabs);
    // Only the Shift row has a %1 for the path; in the other rows arg() finds no place marker and
    // returns the text unchanged.
    QCOMPARE(noteText(form), note.arg(fx.path(u"drop/a.txt"_s)));
    QCOMPARE(form.ui().MemoTemporary->toPlainText(), temporary);
}

void ExternalFilesTest::encodedFileIsOfferedForDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("short") << QByteArray("xyz");
    // Long enough to be loaded in the background otherwise, and plain ASCII: it is decoded whole.
    QTest::newRow("long") << QByteArray("xyz\r\n").repeated(2000);
}

void ExternalFilesTest::encodedFileIsOfferedForDecoding()
{
    QFETCH(QByteArray, body);
    // Set before the fixture exists, so the limit already holds when the window starts and reads
    // files.
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", u"4096"_s);
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"secret.txt"_s, "#ENCODED=123\r\n" + body);
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"secret.txt"_s));
    // Answering No must still open the file, with its text undecoded and the #ENCODED line kept.
    fx.prompts.answerNo();
    form.actions().open->trigger();
    const auto questions = fx.prompts.askedOfKind(u"yesCancel"_s);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text, u"File seems to be Encrypted! Decrypt it?"_s);
    // replace() changes the array it is called on, so it works on a copy of body.
    QCOMPARE(noteText(form), u"#ENCODED=123\n"_s + QString::fromLatin1(QByteArray(body).replace("\r\n", "\n")));
}

void ExternalFilesTest::saveAsWritesTheShownText()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "tab1\r\n");
    fx.writeFile(u"0-0.txt"_s, "saved");
    MainWindow &form = fx.start();
    typeAtEnd(form, u" and typed"_s);
    // The name is given without an ending, and the file is written as copy.txt.
    const QString target = fx.path(u"out/copy"_s);
    QVERIFY(QDir().mkpath(fx.path(u"out"_s)));
    fx.prompts.answerFile(target);
    form.actions().saveAs->trigger();
    const auto asked = fx.prompts.askedOfKind(u"save"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(fx.readFile(u"out/copy.txt"_s), QByteArray("saved and typed"));
    // The note itself stays as it is, modified.
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("saved"));

    // An existing file is overwritten only with the user's word.
    typeAtEnd(form, u"!"_s);
    // out/copy itself does not exist, so the question can only come from copy.txt: the check for
    // an existing file uses the name with its ending added.
    fx.prompts.answerFile(target);
    fx.prompts.answerNo();
    form.actions().saveAs->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"yesCancel"_s).last().text, u"File exist! Overwrite?"_s);
    QCOMPARE(fx.readFile(u"out/copy.txt"_s), QByteArray("saved and typed"));
    // A name that already ends in .txt gets no second ending, so this reaches the same file, and
    // Yes replaces it.
    fx.prompts.answerFile(target + u".txt"_s);
    fx.prompts.answerYes();
    form.actions().saveAs->trigger();
    QCOMPARE(fx.readFile(u"out/copy.txt"_s), QByteArray("saved and typed!"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void ExternalFilesTest::saveAsInTableViewWritesTheGrid()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    // The "#" at the end of the tab name makes this a table note.
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    // The block before the first separator holds the column heads and each later block is a row,
    // so model index (0, 0) is "apple", not "Name".
    fx.writeFile(u"0-0.txt"_s, "Name\r\n__________\r\napple\r\n__________\r\nplum");
    MainWindow &form = fx.start();
    TableGrid *grid = form.ui().TableStringGrid1;
    // The edit goes into the model alone, so "pear" in the saved file shows that Save As takes its
    // text from the grid and puts the separators back.
    grid->tableModel()->setData(grid->tableModel()->index(0, 0), u"pear"_s, Qt::EditRole);
    fx.prompts.answerFile(fx.path(u"table.txt"_s));
    form.actions().saveAs->trigger();
    QCOMPARE(fx.readFile(u"table.txt"_s), QByteArray("Name\r\n__________\r\npear\r\n__________\r\nplum"));
}

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same unit.
QUILLMARK_TEST(ExternalFilesTest)
#include "tst_externalfiles.moc"
