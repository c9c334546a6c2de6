// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Large notes are loaded away from the window, through the real main window with the size from
// which a note counts as large made small: the first screen comes at once, the note takes no
// typing and is never written until it is complete, and whatever leaves it before then writes
// nothing and shows nothing of it in another note.

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/noteloader.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Notes above 64 KB are large.
constexpr const char *Background = "65536";

// About `bytes` of lines with SubTabs, web and mail addresses, CR LF breaks, and `extra` (bytes
// of another encoding) on every hundredth line.
QByteArray largeNote(qsizetype bytes, const QByteArray &extra = {})
{
    QByteArray text;
    text.reserve(bytes + 200);
    for (int i = 0; text.size() < bytes; ++i) {
        if (i % 24 == 0)
            text += "__________\r\nPart " + QByteArray::number(i / 24) + " of the note\r\n";
        text += "line " + QByteArray::number(i) + " see http://example.com/" + QByteArray::number(i % 97) +
                " or mail me" + QByteArray::number(i % 13) + "@example.org now";
        if (i % 100 == 0)
            text += extra;
        text += "\r\n";
    }
    return text;
}

struct FileState
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    return {readFile(path), QFileInfo(path).lastModified()};
}

QStringList folderListing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The runs of the document with their marks, to compare two documents' formats.
QStringList formatRuns(const QTextDocument &doc)
{
    QStringList runs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush) && !format.fontUnderline() &&
                format.fontWeight() != QFont::Bold)
                continue;
            runs << u"%1+%2 %3 %4 %5"_s.arg(fragment.position())
                        .arg(fragment.length())
                        .arg(format.foreground().color().name())
                        .arg(format.fontUnderline())
                        .arg(format.fontWeight());
        }
    }
    return runs;
}

const QString MarkSettings = u"[Pennard\\Text]\nColorSubTabs=1\nBoldWordsOnSubTabs=1\nUnderlURLs=1\nUnderlMails=1\n"_s;

// A category of two tabs: a small note, then `large`.
void writeSmallAndLarge(const FormFixture &fx, const QByteArray &large)
{
    fx.writeFile(u"tab0.tbs"_s, "small\r\nlarge\r\n");
    fx.writeFile(u"0-0.txt"_s, "the small note");
    fx.writeFile(u"0-1.txt"_s, large);
}

} // namespace

class LargeNotesTest : public QObject
{
    Q_OBJECT
private slots:
    void leavingWhileLoadingWritesNothing_data();
    void leavingWhileLoadingWritesNothing();
    void typingWaitsUntilTheNoteIsComplete();
    void listAndMarksAreThoseOfTheUsualWay_data();
    void listAndMarksAreThoseOfTheUsualWay();
    void savedAfterAnEditGivesTheExactBytes_data();
    void savedAfterAnEditGivesTheExactBytes();
    void positionIsRestoredOnceComplete();
    void textCommandsWaitUntilTheNoteIsComplete();
    void outsideChangeWhileLoadingLoadsAgain();
    void overlongLineRefusesTheNote_data();
    void overlongLineRefusesTheNote();
    void undoWorksAfterTheLoad();
    void leavingALoadStopsItsWork();
    void openedLargeFileIsLoadedInTheBackground_data();
    void openedLargeFileIsLoadedInTheBackground();
};

enum class Leave { OtherTab, Reload, Close };
Q_DECLARE_METATYPE(Leave)

void LargeNotesTest::leavingWhileLoadingWritesNothing_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("other tab") << Leave::OtherTab;
    QTest::newRow("shown again") << Leave::Reload;
    QTest::newRow("closing the window") << Leave::Close;
}

void LargeNotesTest::leavingWhileLoadingWritesNothing()
{
    QFETCH(Leave, leave);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    writeSmallAndLarge(fx, large);
    MainWindow &form = fx.start();
    const QString folder = QFileInfo(fx.path(u"0-0.txt"_s)).absolutePath();
    const FileState small = stateOf(fx.path(u"0-0.txt"_s));
    const FileState big = stateOf(fx.path(u"0-1.txt"_s));
    const QStringList listing = folderListing(folder);

    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    QVERIFY(form.ui().memo1->isReadOnly());
    QVERIFY2(panel(form, 5).contains(u"still loading"_s), qPrintable(panel(form, 5)));
    switch (leave) {
    case Leave::OtherTab:
        clickTab(form, 0);
        break;
    case Leave::Reload:
        form.navigation().reload();
        QVERIFY(form.lifecycle().loading());
        break;
    case Leave::Close:
        fx.close();
        break;
    }
    if (leave == Leave::Reload) {
        // The loader runs its loads one after the other: once the new one is complete, whatever
        // the dropped one had sent to the window has arrived.
        QVERIFY(waitForNote(form));
    } else if (leave == Leave::OtherTab) {
        // Nothing tells the window when a dropped load has stopped on the loader's thread; it
        // stops at the end of the slice it is filling, well within this.
        QTest::qWait(250);
    }
    if (leave != Leave::Close) {
        if (leave == Leave::OtherTab) {
            QCOMPARE(form.position().currentTab, 0);
            QCOMPARE(form.ui().memo1->noteText(), u"the small note"_s);
            QVERIFY(!form.ui().memo1->isReadOnly());
        } else {
            QCOMPARE(form.position().currentTab, 1);
        }
        fx.close();
    }
    QCOMPARE(stateOf(fx.path(u"0-0.txt"_s)), small);
    QCOMPARE(stateOf(fx.path(u"0-1.txt"_s)), big);
    QStringList after = folderListing(folder);
    // Closing writes the settings and the position file, which are not notes.
    after.removeAll(u"CursPos.ini"_s);
    QStringList before = listing;
    before.removeAll(u"CursPos.ini"_s);
    QCOMPARE(after, before);
}

void LargeNotesTest::typingWaitsUntilTheNoteIsComplete()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    writeSmallAndLarge(fx, large);
    MainWindow &form = fx.start();
    NoteEditor *editor = form.ui().memo1;
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    // The first screen comes before the rest: the start of the note, and only its start.
    QTRY_VERIFY(!editor->noteText().isEmpty() || !form.lifecycle().loading());
    if (form.lifecycle().loading()) {
        const QString first = editor->noteText();
        QVERIFY(first.size() < large.size());
        QVERIFY(large.startsWith(first.toLatin1().replace("\n", "\r\n")));
    }
    typeText(editor, u"z"_s);
    QVERIFY(!form.note().modified());
    QVERIFY(!editor->noteText().contains(u'z'));
    form.actions().save->trigger();

    QVERIFY(waitForNote(form));
    QVERIFY(!editor->isReadOnly());
    QVERIFY(!panel(form, 5).contains(u"still loading"_s));
    QCOMPARE(editor->document()->blockCount(), large.count("\r\n") + 1);
    typeAtEnd(form, u"y"_s);
    QVERIFY(form.note().modified());
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), large + "y");
    fx.close();
}

void LargeNotesTest::listAndMarksAreThoseOfTheUsualWay_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("slice");  // characters the document is filled with at a time
    QTest::addColumn<QByteArray>("end"); // after the note's last line break
    QTest::newRow("line breaks only") << QByteArray() << u"1048576"_s << QByteArray();
    // A paragraph separator and the two frame marks end a line in the document too; the marks
    // and the list, found in the text beside the document's building, must fall where they do.
    const QByteArray otherBreaks("\xE2\x80\xA9see http://example.net/x\xEF\xB7\x90 a@b.example\xEF\xB7\x91__________"
                                 "\xE2\x80\xA9Title after a separator");
    QTest::newRow("other characters that end a line") << otherBreaks << u"1048576"_s << QByteArray();
    // The marks go on as the slices go in. A title that starts with a web address shorter than
    // the title's mark (20 characters) has both marks, the link's replacing the title's where
    // they meet; slices of a few lines end inside such lines, also between the two marks' ends.
    const QByteArray linkedTitle("\r\n__________\r\nhttp://a.io/b is the part's page, a@b.example too");
    QTest::newRow("small slices, titles with links") << linkedTitle << u"997"_s << QByteArray();
    QTest::newRow("small slices, other characters that end a line") << otherBreaks << u"997"_s << QByteArray();
    // The last line has no break after it: its marks go on once the whole text is in.
    QTest::newRow("small slices, a last line with marks")
        << QByteArray() << u"997"_s << QByteArray("__________\r\nhttp://a.io/z ends the note at a@b.example");
}

void LargeNotesTest::listAndMarksAreThoseOfTheUsualWay()
{
    QFETCH(const QByteArray, extra);
    QFETCH(const QString, slice);
    QFETCH(const QByteArray, end);
    const QByteArray large = largeNote(1 << 20, extra) + end;
    const ScopedEnv slices("QUILLMARK_LOAD_SLICE", slice);
    auto shown = [&](bool inBackground, QStringList *entries, QStringList *runs, QString *text) {
        const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES",
                                   inBackground ? QString::fromLatin1(Background) : u"1000000000"_s);
        FormFixture fx;
        fx.writeSettings(MarkSettings + u"[Pennard\\Sizes]\nSubtabsSelectedOption=2\ncharactersOnSubtabs=20\n"_s);
        writeSmallAndLarge(fx, large);
        MainWindow &form = fx.start();
        clickTab(form, 1);
        QCOMPARE(form.lifecycle().loading(), inBackground);
        QVERIFY(waitForNote(form));
        const QListWidget *list = form.ui().ListBoxSubTabs;
        for (int row = 0; row < list->count(); ++row)
            *entries << list->item(row)->text();
        *runs = formatRuns(*form.ui().memo1->document());
        *text = form.ui().memo1->noteText();
        QCOMPARE(form.ui().memo1->textCursor().position(), 0);
        QVERIFY(!form.ui().memo1->document()->isUndoAvailable());
        fx.close();
        QCOMPARE(fx.readFile(u"0-1.txt"_s), large);
    };
    QStringList usualEntries, usualRuns, backgroundEntries, backgroundRuns;
    QString usualText, backgroundText;
    shown(false, &usualEntries, &usualRuns, &usualText);
    shown(true, &backgroundEntries, &backgroundRuns, &backgroundText);
    QVERIFY(usualEntries.size() > 100);
    QVERIFY(usualRuns.size() > 1000);
    QCOMPARE(backgroundEntries, usualEntries);
    QCOMPARE(backgroundRuns, usualRuns);
    QCOMPARE(backgroundText, usualText);
}

void LargeNotesTest::savedAfterAnEditGivesTheExactBytes_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("typedBytes");
    QTest::newRow("plain ASCII") << QByteArray() << u"k"_s << QByteArray("k");
    QTest::newRow("Windows-1252") << QByteArray(" caf\xe9 \x80") << u"\u00e9"_s << QByteArray("\xe9");
    QTest::newRow("UTF-8") << QByteArray(" caf\xc3\xa9 \xe2\x82\xac") << u"\u20ac"_s << QByteArray("\xe2\x82\xac");
    // A character Windows-1252 cannot hold turns the whole note into UTF-8.
    QTest::newRow("Windows-1252 to UTF-8") << QByteArray(" caf\xe9") << u"\u2713"_s << QByteArray("\xe2\x9c\x93");
}

void LargeNotesTest::savedAfterAnEditGivesTheExactBytes()
{
    QFETCH(QByteArray, extra);
    QFETCH(QString, typed);
    QFETCH(QByteArray, typedBytes);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(3 << 20, extra);
    fx.writeFile(u"0-0.txt"_s, large);
    MainWindow &form = fx.start();
    QVERIFY(waitForNote(form));
    // An edit in the middle of the note, on the line after the one at the middle byte.
    const qsizetype middle = large.indexOf("\r\n", large.size() / 2) + 2;
    const int line = int(large.first(middle).count("\r\n"));
    QTextCursor cursor(form.ui().memo1->document()->findBlockByNumber(line));
    form.ui().memo1->setTextCursor(cursor);
    typeText(form.ui().memo1, typed);
    QVERIFY(form.note().modified());
    form.actions().save->trigger();
    // Written away from the window: saved once every byte is on the disk.
    QVERIFY(form.lifecycle().saveInFlight());
    QVERIFY(form.note().modified());
    QTRY_VERIFY(!form.lifecycle().saveInFlight());
    QVERIFY(!form.note().modified());

    QByteArray expected = large;
    expected.insert(middle, typedBytes);
    if (qstrcmp(QTest::currentDataTag(), "Windows-1252 to UTF-8") == 0)
        expected =
            (QString::fromLatin1(large.first(middle)) + typed + QString::fromLatin1(large.sliced(middle))).toUtf8();
    const QByteArray saved = fx.readFile(u"0-0.txt"_s);
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved == expected);
    fx.close();
}

void LargeNotesTest::positionIsRestoredOnceComplete()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=1\n"_s);
    const QByteArray large = largeNote(2 << 20);
    writeSmallAndLarge(fx, large);
    {
        MainWindow &form = fx.start();
        clickTab(form, 1);
        QVERIFY(waitForNote(form));
        form.ui().memo1->setCrlfCursorPosition(large.size() - 10);
        clickTab(form, 0);
        fx.close();
    }
    MainWindow &form = fx.start();
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    QCOMPARE(form.ui().memo1->textCursor().position(), 0);
    QVERIFY(waitForNote(form));
    QCOMPARE(form.ui().memo1->crlfCursorPosition(), large.size() - 10);
    fx.close();
}

void LargeNotesTest::textCommandsWaitUntilTheNoteIsComplete()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    writeSmallAndLarge(fx, large);
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    const QList<QAction *> commands{a.dateStamp, a.pasteAsSubTabAtEnd, a.createSubTab, a.showNoteAsTable};
    for (QAction *command : commands)
        QVERIFY(command->isEnabled());
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    for (QAction *command : commands) {
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
        command->trigger(); // a disabled action does not run, from a key or a menu alike
    }
    QVERIFY(!form.note().modified());
    // The program's own hand (a file's text taken into the note) is refused with the reason.
    form.lifecycle().replaceText(u"replaced"_s);
    QVERIFY(!form.note().modified());
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).first().text.contains(u"still loading"_s));

    QVERIFY(waitForNote(form));
    for (QAction *command : commands)
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
    QCOMPARE(form.ui().memo1->document()->blockCount(), large.count("\r\n") + 1);
    a.dateStamp->trigger();
    QVERIFY(form.note().modified());
    clickTab(form, 0);
    const QByteArray saved = fx.readFile(u"0-1.txt"_s);
    QVERIFY(saved.size() > large.size());
    QVERIFY(saved.endsWith(large.sliced(1000)));
    fx.close();
}

void LargeNotesTest::outsideChangeWhileLoadingLoadsAgain()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(4 << 20);
    fx.writeFile(u"0-0.txt"_s, "the small note");
    MainWindow &form = fx.start();
    fx.writeFile(u"0-0.txt"_s, large);
    form.navigation().reload();
    QVERIFY(form.lifecycle().loading());
    // Another program writes the note while it loads: what shows in the end is its new text,
    // never the old one, and nothing was written by the window.
    const QByteArray theirs = "their text\r\n" + large;
    {
        QFile file(fx.path(u"0-0.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirs), theirs.size());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form.lifecycle().loading() && form.ui().memo1->noteText().startsWith(u"their text\n"_s),
                             60000);
    QVERIFY(waitForNote(form));
    QCOMPARE(form.ui().memo1->document()->blockCount(), theirs.count("\r\n") + 1);
    QVERIFY(!form.note().modified());
    QVERIFY(fx.prompts.askedOfKind(u"choice"_s).isEmpty());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), theirs);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), theirs);
}

void LargeNotesTest::overlongLineRefusesTheNote_data()
{
    QTest::addColumn<double>("where");
    QTest::addColumn<int>("length");
    // The line is found beside the building of the document, which then stops, or after it.
    QTest::newRow("near the start") << 0.01 << 7000;
    QTest::newRow("at the end") << 1.0 << 7000;
    // The limit itself is allowed, as it is for a note shown in one go.
    QTest::newRow("at the limit") << 0.01 << 5000;
    QTest::newRow("one over the limit") << 0.01 << 5001;
}

// A large note with a line over the limit is refused as a small one is: told once, nothing
// shown, read-only, and never written.
void LargeNotesTest::overlongLineRefusesTheNote()
{
    QFETCH(double, where);
    QFETCH(int, length);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    const ScopedEnv limits("QUILLMARK_SHOW_LIMITS", u"16777216,5000,1000000"_s);
    QByteArray large = largeNote(2 << 20);
    const QByteArray line = "\r\n" + QByteArray(length, 'w') + "\r\n";
    const qsizetype at = large.indexOf("\r\n", qsizetype(where * double(large.size() - 2)));
    large.insert(at, line);
    FormFixture fx;
    writeSmallAndLarge(fx, large);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    QVERIFY(waitForNote(form));
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    if (length <= 5000) {
        QVERIFY(errors.isEmpty());
        QVERIFY(!form.ui().memo1->isReadOnly());
        const int lineNumber = int(large.first(at).count("\r\n")) + 1;
        QCOMPARE(form.ui().memo1->document()->findBlockByNumber(lineNumber).text(), QString(length, u'w'));
        QCOMPARE(form.ui().memo1->document()->blockCount(), large.count("\r\n") + 1);
        typeAtEnd(form, u"y"_s);
        clickTab(form, 0);
        fx.close();
        QCOMPARE(fx.readFile(u"0-1.txt"_s), large + "y");
        return;
    }
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(QLocale().toString(length)), qPrintable(errors.first().text));
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    QVERIFY(form.ui().memo1->isReadOnly());
    QVERIFY(form.ui().ListBoxSubTabs->count() <= 2);
    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"the small note"_s);
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), large);
}

// Typing in a note that came from the background is undone as in any other note, and the load
// itself is no step of the undo history.
void LargeNotesTest::undoWorksAfterTheLoad()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    const QByteArray large = largeNote(1 << 20);
    writeSmallAndLarge(fx, large);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    QVERIFY(waitForNote(form));
    NoteEditor *editor = form.ui().memo1;
    const QString loaded = editor->noteText();
    QCOMPARE(loaded.size(), large.size() - large.count("\r\n"));
    typeAtEnd(form, u"typo"_s);
    QCOMPARE(editor->noteText(), loaded + u"typo"_s);
    QVERIFY(editor->document()->isUndoAvailable());
    form.actions().undo->trigger();
    QCOMPARE(editor->noteText(), loaded);
    form.actions().undo->trigger();
    QCOMPARE(editor->noteText(), loaded);
    typeAtEnd(form, u"y"_s);
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), large + "y");
    fx.close();
}

// Going from a large note that is still loading to another one stops the first load's work: the
// second is never built behind the whole of the first.
void LargeNotesTest::leavingALoadStopsItsWork()
{
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    constexpr qsizetype Slice = 4096;
    const ScopedEnv slices("QUILLMARK_LOAD_SLICE", QString::number(Slice));
    FormFixture fx;
    const QByteArray first = largeNote(24 << 20);
    const QByteArray second = "the second note\r\n" + largeNote(1 << 20);
    fx.writeFile(u"tab0.tbs"_s, "small\r\nfirst\r\nsecond\r\n");
    fx.writeFile(u"0-0.txt"_s, "the small note");
    fx.writeFile(u"0-1.txt"_s, first);
    fx.writeFile(u"0-2.txt"_s, second);
    auto slicesOf = [](const QByteArray &bytes) {
        const qsizetype characters = bytes.size() - bytes.count("\r\n");
        return (characters + Slice - 1) / Slice;
    };
    MainWindow &form = fx.start();
    const qint64 before = NoteLoader::slicesFilled();
    clickTab(form, 1);
    QVERIFY(form.lifecycle().loading());
    // The first load is filling its document.
    QTRY_VERIFY(NoteLoader::slicesFilled() > before);
    const qint64 atSwitch = NoteLoader::slicesFilled();
    const qint64 firstLeft = slicesOf(first) - (atSwitch - before);
    if (firstLeft <= 0)
        QSKIP("the first note was complete before the switch");
    clickTab(form, 2);
    QVERIFY(form.lifecycle().loading());
    QVERIFY(waitForNote(form));
    QVERIFY(form.ui().memo1->noteText().startsWith(u"the second note\n"_s));
    QCOMPARE(form.ui().memo1->document()->blockCount(), second.count("\r\n") + 1);
    // What was filled after the switch is the second note and at most a little of the first.
    const qint64 firstAfterSwitch = NoteLoader::slicesFilled() - atSwitch - slicesOf(second);
    QVERIFY2(firstAfterSwitch < firstLeft / 2, qPrintable(u"%1 of %2 slices"_s.arg(firstAfterSwitch).arg(firstLeft)));
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), first);
    QCOMPARE(fx.readFile(u"0-2.txt"_s), second);
}

QUILLMARK_TEST(LargeNotesTest)
void LargeNotesTest::openedLargeFileIsLoadedInTheBackground_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QByteArray>("lineBreak");
    // Windows-1252 is decoded and encoded again; plain ASCII is copied on its bytes.
    QTest::newRow("windows-1252, LF breaks") << QByteArray("caf\xE9") << QByteArray("\n");
    QTest::newRow("plain ASCII, LF breaks") << QByteArray() << QByteArray("\n");
    QTest::newRow("plain ASCII, CR breaks") << QByteArray() << QByteArray("\r");
    QTest::newRow("plain ASCII, CR LF breaks") << QByteArray() << QByteArray("\r\n");
}

void LargeNotesTest::openedLargeFileIsLoadedInTheBackground()
{
    // File -> Open of a long text file: the copy is written as the new tab's note at once (in the
    // file's encoding, with CR LF breaks) and shown the way a large note is, not put into the
    // editor in one go.
    QFETCH(QByteArray, extra);
    QFETCH(QByteArray, lineBreak);
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", QString::fromLatin1(Background));
    FormFixture fx;
    QByteArray outside = largeNote(1 << 20, extra);
    const QByteArray stored = outside;
    outside.replace("\r\n", lineBreak);
    const QString shown = QString::fromLatin1(QByteArray(outside).replace(lineBreak, "\n"));
    fx.writeFile(u"tab0.tbs"_s, "small\r\n");
    fx.writeFile(u"0-0.txt"_s, "the small note");
    fx.writeFile(u"outside/long.txt"_s, outside);
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"outside/long.txt"_s));
    form.actions().open->trigger();
    QCOMPARE(form.tabList().entries, (QStringList{u"small"_s, u"long.txt"_s}));
    QCOMPARE(form.position().currentTab, 1);
    QVERIFY(form.lifecycle().loading());
    QCOMPARE(fx.readFile(u"0-1.txt"_s), stored);
    QVERIFY(waitForNote(form));
    QVERIFY(!form.note().modified());
    QCOMPARE(form.ui().memo1->noteText(), shown);
    typeAtEnd(form, u"y"_s);
    clickTab(form, 0);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), stored + "y");
    QCOMPARE(fx.readFile(u"outside/long.txt"_s), outside);
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
}

#include "tst_largenotes.moc"
