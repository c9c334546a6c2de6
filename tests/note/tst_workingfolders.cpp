// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Changing the working folder, the recent folders of the File menu, and the start from the home
// folder, through the real main window.

#include "core/afterfirstpaint.h"
#include "core/navigation.h"
#include "store/inifile.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A notebook of one category and one tab whose note says `text`.
void makeNotebook(const QString &folder, const QByteArray &category, const QByteArray &text)
{
    writeFile(folder + u"categori"_s, category + "\r\n");
    writeFile(folder + u"tab0.tbs"_s, "only\r\n");
    writeFile(folder + u"0-0.txt"_s, text);
}

// The captions of the recent-folder commands that are shown, in menu order.
QStringList shownRecentCommands(MainWindow &form)
{
    QStringList captions;
    for (QAction *command : std::as_const(form.actions().folders)) {
        if (command->isVisible())
            captions << command->text();
    }
    return captions;
}

QString currentFolder()
{
    return store::withTrailingSlash(QDir::currentPath());
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The main window's titles from the moment it is shown: what its title bar says, in turn.
class ShownTitles : public QObject
{
public:
    QStringList titles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = qobject_cast<MainWindow *>(watched);
        if (form &&
            (event->type() == QEvent::Show || (event->type() == QEvent::WindowTitleChange && form->isVisible())))
            titles << form->windowTitle();
        return false;
    }
};

} // namespace

class WorkingFoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void menuShowsTheStoredList();
    void changingFolderShowsTheOtherNotebookAndPutsItFirst();
    void recentFolderThatWasRemovedIsReportedAndDropped();
    void chosenFolderThatCannotBeEnteredChangesNothing();
    void noteThatCannotBeSavedKeepsTheFolder();
    void startFromHomeWritesNothingIntoHome_data();
    void startFromHomeWritesNothingIntoHome();
    void startFromHomeWithAFolderShowsThatFolderAlone();
};

void WorkingFoldersTest::menuShowsTheStoredList()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Folders]\nRecentFolders=4\nRecentFold1=/a/\nRecentFold2=\n"
                     u"RecentFold3=/Tom & Jerry/\nRecentFold4=/d/\n"_s);
    MainWindow &form = fx.start();
    QCOMPARE(shownRecentCommands(form), (QStringList{u"&1 /a/"_s, u"&2 /Tom && Jerry/"_s, u"&3 /d/"_s}));
    QVERIFY(form.actions().folders.first()->isChecked());
    QVERIFY(form.actions().changeWorkingFolder->isEnabled());
    // The working folder is not added at start: the list is written back as it was read.
    fx.close();
    ini::IniFile settings(fx.settingsFile());
    QVERIFY(settings.load());
    QCOMPARE(settings.value(u"Pennard\\Folders"_s, u"RecentFolders"_s), u"3"_s);
    QCOMPARE(settings.value(u"Pennard\\Folders"_s, u"RecentFold2"_s), u"/Tom & Jerry/"_s);
}

void WorkingFoldersTest::changingFolderShowsTheOtherNotebookAndPutsItFirst()
{
    QTemporaryDir others;
    const QString b = others.filePath(u"B & b"_s) + u'/';
    const QString c = others.filePath(u"C"_s) + u'/';
    makeNotebook(b, "Bcat", "in B");
    makeNotebook(c, "Ccat", "in C");

    FormFixture fx;
    const QString a = fx.startFolder();
    fx.writeFile(u"categori"_s, "A1\r\nA2\r\n");
    fx.writeFile(u"tab1.tbs"_s, "x\r\ny\r\n");
    fx.writeSettings(u"[Pennard\\Folders]\nRecentFolders=2\nRecentFold1="_s + c + u"\nRecentFold2="_s + b + u'\n');
    MainWindow &form = fx.start();
    QVERIFY(form.navigation().goTo(1, 1));
    typeText(form.ui().memo1, u"edited in A"_s);

    // The second recent folder: the note is saved, the folder left keeps where the user was.
    form.actions().folders.at(1)->trigger();
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("edited in A"));
    {
        store::PositionFile positions(a, true);
        positions.load();
        QCOMPARE(positions.lastCategory(), 1);
        QCOMPARE(positions.lastTab(1), 1);
    }
    QCOMPARE(form.folders().working, b);
    QCOMPARE(currentFolder(), b);
    QCOMPARE(form.ui().memo1->noteText(), u"in B"_s);
    QCOMPARE(form.ui().Categories->itemText(0), u"Bcat"_s);
    QCOMPARE(form.windowTitle(), u"Quillmark  [Bcat]  "_s + b);
    QCOMPARE(shownRecentCommands(form), (QStringList{u"&1 "_s + QString(b).replace(u"&"_s, u"&&"_s), u"&2 "_s + c}));

    // The chooser opens in the working folder; the folder chosen comes without its "/".
    fx.prompts.answerFile(QDir::cleanPath(a));
    form.actions().changeWorkingFolder->trigger();
    const auto asked = fx.prompts.askedOfKind(u"folder"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, u"Choose the working folder"_s);
    QCOMPARE(asked.first().value, b);
    QCOMPARE(form.folders().working, a);
    QCOMPARE(currentFolder(), a);
    // Back where the user left A, from its positions.
    QCOMPARE(form.position().currentCategory, 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"edited in A"_s);
    QCOMPARE(shownRecentCommands(form).size(), 3);
    QCOMPARE(shownRecentCommands(form).first(), u"&1 "_s + a);
    {
        store::PositionFile positions(b, true);
        positions.load();
        QVERIFY(QFileInfo::exists(positions.path()));
        QCOMPARE(positions.lastCategory(), 0);
    }

    // Choosing the first entry, the folder that is open, opens it again and keeps the list.
    form.actions().folders.at(0)->trigger();
    QCOMPARE(form.folders().working, a);
    QCOMPARE(shownRecentCommands(form).size(), 3);
    QVERIFY(form.actions().folders.first()->isChecked());
    QVERIFY(fx.prompts.asked().size() == 1); // only the chooser: no message

    fx.close();
    ini::IniFile settings(fx.settingsFile());
    QVERIFY(settings.load());
    const QString group = u"Pennard\\Folders"_s;
    QCOMPARE(settings.value(group, u"WorkingDir"_s), a);
    QCOMPARE(settings.value(group, u"RecentFolders"_s), u"3"_s);
    QCOMPARE(settings.value(group, u"RecentFold1"_s), a);
    QCOMPARE(settings.value(group, u"RecentFold2"_s), b);
    QCOMPARE(settings.value(group, u"RecentFold3"_s), c);
}

void WorkingFoldersTest::recentFolderThatWasRemovedIsReportedAndDropped()
{
    QTemporaryDir others;
    const QString b = others.filePath(u"B"_s) + u'/';
    const QString gone = others.filePath(u"gone"_s) + u'/';
    makeNotebook(b, "Bcat", "in B");
    makeNotebook(gone, "Gcat", "in gone");

    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Folders]\nRecentFolders=2\nRecentFold1="_s + gone + u"\nRecentFold2="_s + b + u'\n');
    MainWindow &form = fx.start();
    typeText(form.ui().memo1, u"kept"_s);
    QVERIFY(QDir(gone).removeRecursively());

    form.actions().folders.at(0)->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().text,
             u"The folder "_s + gone + u" cannot be opened any more. It is taken off the list of recent folders."_s);
    // The note was saved on the way out, and the window stays in the folder that is open.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("kept"));
    QCOMPARE(form.folders().working, fx.startFolder());
    QCOMPARE(currentFolder(), fx.startFolder());
    QCOMPARE(form.ui().memo1->noteText(), u"kept"_s);
    QCOMPARE(shownRecentCommands(form), QStringList{u"&1 "_s + b});

    // The rest of the list still works.
    form.actions().folders.at(0)->trigger();
    QCOMPARE(form.folders().working, b);
    QCOMPARE(form.ui().memo1->noteText(), u"in B"_s);
    fx.close();
    ini::IniFile settings(fx.settingsFile());
    QVERIFY(settings.load());
    QCOMPARE(settings.value(u"Pennard\\Folders"_s, u"RecentFolders"_s), u"1"_s);
    QCOMPARE(settings.value(u"Pennard\\Folders"_s, u"RecentFold1"_s), b);
}

void WorkingFoldersTest::chosenFolderThatCannotBeEnteredChangesNothing()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Folders]\nRecentFolders=1\nRecentFold1=/somewhere/\n"_s);
    MainWindow &form = fx.start();
    const QStringList before = shownRecentCommands(form);

    fx.prompts.cancelFile();
    form.actions().changeWorkingFolder->trigger();
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());

    // A file is no folder, and neither is a name that is not there.
    fx.writeFile(u"plain.txt"_s, "text");
    for (const QString &chosen : {fx.path(u"plain.txt"_s), fx.path(u"no such folder"_s)}) {
        fx.prompts.clear();
        fx.prompts.answerFile(chosen);
        form.actions().changeWorkingFolder->trigger();
        const auto errors = fx.prompts.askedOfKind(u"error"_s);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().text, u"The folder "_s + chosen + u"/ cannot be opened as the working folder."_s);
        QCOMPARE(form.folders().working, fx.startFolder());
        QCOMPARE(currentFolder(), fx.startFolder());
        QCOMPARE(shownRecentCommands(form), before);
    }
}

void WorkingFoldersTest::noteThatCannotBeSavedKeepsTheFolder()
{
    QTemporaryDir others;
    const QString b = others.filePath(u"B"_s) + u'/';
    makeNotebook(b, "Bcat", "in B");
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Folders]\nRecentFolders=1\nRecentFold1="_s + b + u'\n');
    MainWindow &form = fx.start();
    typeText(form.ui().memo1, u"a note longer than the limit"_s);
    {
        const faults::FileSizeLimit limit(8);
        QVERIFY(limit.isValid());
        form.actions().folders.at(0)->trigger();
        form.actions().changeWorkingFolder->trigger(); // the chooser is not even opened
    }
    // Each command said the note could not be written (the position file may say so too).
    int noteErrors = 0;
    for (const auto &error : fx.prompts.askedOfKind(u"error"_s))
        noteErrors += error.text.contains(fx.path(u"0-0.txt"_s)) ? 1 : 0;
    QCOMPARE(noteErrors, 2);
    QVERIFY(fx.prompts.askedOfKind(u"folder"_s).isEmpty());
    QCOMPARE(form.folders().working, fx.startFolder());
    QCOMPARE(form.ui().memo1->noteText(), u"a note longer than the limit"_s);
    QVERIFY(form.note().modified());
    QVERIFY(!QFileInfo::exists(b + store::PositionFileName));
    QCOMPARE(shownRecentCommands(form), QStringList{u"&1 "_s + b});
    QVERIFY(form.actions().folders.first()->isChecked());
}

void WorkingFoldersTest::startFromHomeWritesNothingIntoHome_data()
{
    QTest::addColumn<bool>("dataHomeSet");
    QTest::newRow("XDG_DATA_HOME elsewhere") << true;
    QTest::newRow("XDG_DATA_HOME not set") << false;
}

void WorkingFoldersTest::startFromHomeWritesNothingIntoHome()
{
    QFETCH(bool, dataHomeSet);
    QTemporaryDir dataHome;
    // The fixture's start folder is the home folder; its settings file lives elsewhere.
    auto fx = std::make_unique<FormFixture>();
    const QString home = QDir::cleanPath(fx->startFolder());
    const ScopedEnv homeEnv("HOME", home);
    const ScopedEnv dataEnv("XDG_DATA_HOME", dataHomeSet ? std::optional<QString>(dataHome.path()) : std::nullopt);
    const QString notebook = (dataHomeSet ? dataHome.path() : home + u"/.local/share"_s) + u"/quillmark/notes1/"_s;

    MainWindow &form = fx->start();
    QVERIFY2(fx->prompts.asked().isEmpty(), qPrintable(fx->prompts.asked().value(0).text));
    QCOMPARE(form.folders().working, notebook);
    // The sample notebook, shipped with the program, is what opens.
    store::ListFile sample;
    QVERIFY(store::loadCategoryList(QStringLiteral(QUILLMARK_DATA_DIR "/notes1/"), &sample, nullptr));
    QVERIFY(sample.fromFile);
    QCOMPARE(form.categoryList().entries, sample.entries);
    QCOMPARE(readFile(notebook + u"0-0.txt"_s), readFile(QStringLiteral(QUILLMARK_DATA_DIR "/notes1/0-0.txt")));
    QCOMPARE(form.windowTitle(), u"Quillmark  ["_s + sample.entries.first() + u"]  "_s + notebook);

    const QStringList expectedInHome = dataHomeSet ? QStringList{} : QStringList{u".local"_s};
    typeText(form.ui().memo1, u"mine now "_s);
    fx->close();
    QCOMPARE(entriesOf(home), expectedInHome);
    QVERIFY(readFile(notebook + u"0-0.txt"_s).startsWith("mine now "));
    QVERIFY(QFileInfo::exists(fx->settingsFile()));

    // The next start goes back to the same notebook, the stored one.
    MainWindow &again = fx->start();
    QCOMPARE(again.folders().working, notebook);
    QCOMPARE(again.folders().start, home + u'/');
    QVERIFY(again.ui().memo1->noteText().startsWith(u"mine now "_s));
    fx->close();
    QCOMPARE(entriesOf(home), expectedInHome);
    fx.reset(); // before HOME is put back
}

void WorkingFoldersTest::startFromHomeWithAFolderShowsThatFolderAlone()
{
    QTemporaryDir dataHome, others;
    auto fx = std::make_unique<FormFixture>();
    const QString home = QDir::cleanPath(fx->startFolder());
    const ScopedEnv homeEnv("HOME", home);
    const ScopedEnv dataEnv("XDG_DATA_HOME", dataHome.path());
    const QString named = others.filePath(u"Named"_s) + u'/';
    makeNotebook(named, "Chosen", "the named note");

    ShownTitles shown;
    qApp->installEventFilter(&shown);
    MainWindow &form = fx->start(named);
    QTRY_VERIFY(form.afterFirstPaint().done()); // painted, and the work put off until then done
    qApp->removeEventFilter(&shown);
    QVERIFY2(fx->prompts.asked().isEmpty(), qPrintable(fx->prompts.asked().value(0).text));
    QCOMPARE(form.folders().working, named);
    QCOMPARE(form.ui().memo1->noteText(), u"the named note"_s);
    // No sample notebook is made for a start that names its notebook.
    QCOMPARE(entriesOf(dataHome.path()), QStringList());
    // The window names no other notebook while it is shown: until this one is open, none at all.
    const QString title = u"Quillmark  [Chosen]  "_s + named;
    QCOMPARE(shown.titles, (QStringList{u"Quillmark"_s, title}));
    fx->close();
    QVERIFY(!QFileInfo::exists(dataHome.filePath(u"quillmark/notes1"_s)));
    QCOMPARE(entriesOf(home), QStringList());
    fx.reset(); // before HOME is put back
}

QUILLMARK_TEST(WorkingFoldersTest)
#include "tst_workingfolders.moc"
