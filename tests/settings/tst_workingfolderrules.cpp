// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the working folders on plain paths: the recent-folders list, its captions, and the
// folder the program starts in when it is started from the home folder.

#include "settings/languagetexts.h"
#include "settings/workingfolderrules.h"

#include "support/faults.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks the folder rules in two ways: the recent list and its captions as plain text in and out,
// and the start folder and the copy on real temporary folders. For the latter, makeSample builds a
// notebook, HOME and XDG_DATA_HOME are pointed at test folders before the start folder is asked
// for, and entriesOf lists what is there afterwards. The listing is sorted by name and takes in
// hidden entries, so a scratch folder with a dot in front would show up and fail the comparison.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A small sample notebook with a subfolder.
void makeSample(const QString &folder)
{
    writeFile(folder + u"/categori"_s, "Start\r\nIdeas\r\n");
    writeFile(folder + u"/tab0.tbs"_s, "Welcome\r\n");
    // Larger than the 100-byte limit that copyIsWholeOrNotThere sets, while the other files fit
    // under it, so this is the file the copy fails on.
    writeFile(folder + u"/0-0.txt"_s, QByteArray(600, 'w'));
    writeFile(folder + u"/pictures/map.bmp"_s, "BM..");
}

} // namespace

class WorkingFolderRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void recentList_data();
    void recentList();
    void captions_data();
    void captions();
    void startFolder_data();
    void startFolder();
    void userDataFolderFollowsTheBaseDirectoryRules();
    void dataFolderThatCannotBeMadeKeepsTheStartAndSaysWhy();
    void copyIsWholeOrNotThere();
};

void WorkingFolderRulesTest::recentList_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    const QString a = u"/a/"_s, b = u"/b/"_s, c = u"/c/"_s, d = u"/d/"_s;
    QTest::newRow("empty list") << QStringList{} << a << QStringList{a};
    QTest::newRow("third of four moves to the front") << QStringList{a, b, c, d} << c << QStringList{c, a, b, d};
    QTest::newRow("the only entry") << QStringList{a} << a << QStringList{a};
    QStringList nine, nineAfter{u"/new/"_s};
    for (int k = 1; k <= 9; ++k)
        nine << u"/f%1/"_s.arg(k);
    // Eight of the old entries stay, /f1/ to /f8/; with /new/ in front that makes nine, and /f9/
    // falls off.
    nineAfter << nine.mid(0, 8);
    QTest::newRow("a new tenth drops the ninth") << nine << u"/new/"_s << nineAfter;
    QStringList fifthFirst{nine.at(4)};
    fifthFirst << nine.mid(0, 4) << nine.mid(5);
    QTest::newRow("entry five to the front, no duplicate") << nine << nine.at(4) << fifthFirst;
    QTest::newRow("case makes another folder") << QStringList{u"/home/me/Notes/"_s} << u"/home/me/notes/"_s
                                               << QStringList{u"/home/me/notes/"_s, u"/home/me/Notes/"_s};
    // Paths are compared as text, so /a and /a/ both stay.
    QTest::newRow("a missing slash makes another folder") << QStringList{u"/a"_s} << a << QStringList{a, u"/a"_s};
    // Both entries equal to the new path go, but the two b entries stay: other duplicates are left
    // alone.
    QTest::newRow("duplicates from the file all go") << QStringList{b, a, b, a} << a << QStringList{a, b, b};
    QStringList twelve;
    for (int k = 1; k <= 12; ++k)
        twelve << u"/t%1/"_s.arg(k);
    QStringList twelveAfter{a};
    // /t1/ to /t8/ follow the new path; /t9/ to /t12/ are cut in one call.
    twelveAfter << twelve.mid(0, 8);
    QTest::newRow("an over-long list is cut to nine") << twelve << a << twelveAfter;
}

void WorkingFolderRulesTest::recentList()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    QCOMPARE(folders::withRecentFolder(list, path), expected);
}

void WorkingFolderRulesTest::captions_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << 1 << u"/home/me/notes/"_s << u"&1 /home/me/notes/"_s;
    QTest::newRow("ninth") << 9 << u"/n/"_s << u"&9 /n/"_s;
    // A single ampersand in a Qt menu text marks the next character as its shortcut, as the one
    // before the number does here. One that belongs to the path has to be doubled to be shown.
    QTest::newRow("ampersand doubled") << 3 << u"/Tom & Jerry/"_s << u"&3 /Tom && Jerry/"_s;
    QTest::newRow("two ampersands") << 2 << u"/a&&b&/"_s << u"&2 /a&&&&b&&/"_s;
    QTest::newRow("not Latin-1") << 4 << u"/home/\u0416/\u00e9t\u00e9/"_s << u"&4 /home/\u0416/\u00e9t\u00e9/"_s;
}

void WorkingFolderRulesTest::captions()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(folders::recentFolderCaption(number, path), caption);
}

void WorkingFolderRulesTest::startFolder_data()
{
    QTest::addColumn<bool>("startInHome");
    QTest::addColumn<QString>("stored"); // "<home>" and "<other>" stand for folders of the test
    QTest::addColumn<bool>("notes1InHome");
    QTest::addColumn<QString>("dataFolderHolds"); // "missing", "empty", "a file"
    QTest::addColumn<bool>("sampleThere");
    QTest::addColumn<QString>("expected"); // "start" or "data"
    QTest::addColumn<bool>("sampleCopied");

    QTest::newRow("home, nothing stored, no notes1")
        << true << QString() << false << u"missing"_s << true << u"data"_s << true;
    QTest::newRow("home with notes1") << true << QString() << true << u"missing"_s << true << u"start"_s << false;
    QTest::newRow("home, stored folder there")
        << true << u"<other>"_s << false << u"missing"_s << true << u"start"_s << false;
    // A stored folder that is gone counts as none stored, so the start moves to the data folder.
    QTest::newRow("home, stored folder gone")
        << true << u"/no/such/folder/"_s << false << u"missing"_s << true << u"data"_s << true;
    QTest::newRow("home, data folder empty") << true << QString() << false << u"empty"_s << true << u"data"_s << true;
    // The folder is still used, but the sample is left out where something is already there.
    QTest::newRow("home, data folder the user's")
        << true << QString() << false << u"a file"_s << true << u"data"_s << false;
    // A missing sample is no error: the test wants start.error empty in this row too.
    QTest::newRow("home, no sample installed")
        << true << QString() << false << u"missing"_s << false << u"data"_s << false;
    QTest::newRow("another folder") << false << QString() << false << u"missing"_s << true << u"start"_s << false;
}

void WorkingFolderRulesTest::startFolder()
{
    QFETCH(bool, startInHome);
    QFETCH(QString, stored);
    QFETCH(bool, notes1InHome);
    QFETCH(QString, dataFolderHolds);
    QFETCH(bool, sampleThere);
    QFETCH(QString, expected);
    QFETCH(bool, sampleCopied);

    QTemporaryDir home, dataHome, other, install;
    QVERIFY(home.isValid() && dataHome.isValid() && other.isValid() && install.isValid());
    // Set after the temporary folders are made and, as locals are destroyed in reverse, gone
    // before those are removed. They keep the user's real home and data folders out of the test.
    const ScopedEnv homeEnv("HOME", home.path());
    const ScopedEnv dataEnv("XDG_DATA_HOME", dataHome.path());
    const QString data = dataHome.path() + u"/quillmark/"_s;
    if (notes1InHome)
        QVERIFY(QDir(home.path()).mkdir(u"notes1"_s));
    if (dataFolderHolds == u"empty"_s)
        QVERIFY(QDir().mkpath(data));
    if (dataFolderHolds == u"a file"_s)
        writeFile(data + u"mine.txt"_s, "my own");
    const QString sample = install.path() + u"/share/quillmark/notes1"_s;
    if (sampleThere)
        makeSample(sample);
    // The temporary path is known only now, so the table holds a placeholder; rows without it pass
    // through unchanged.
    stored.replace(u"<other>"_s, other.path() + u'/');
    const QString current = (startInHome ? home.path() : other.path()) + u'/';
    // Taken after notes1 is made, so that folder counts as there before and only what startFolder
    // adds would differ.
    const QStringList before = entriesOf(home.path());

    const lang::LanguageTexts texts;
    // The first candidate for the sample does not exist, so the search has to go on to the second.
    const folders::StartFolder start =
        folders::startFolder(current, stored, {install.path() + u"/nothing/notes1"_s, sample}, texts);

    QCOMPARE(start.error, QString());
    QCOMPARE(start.folder, expected == u"data"_s ? data : current);
    QCOMPARE(QFileInfo::exists(data + u"notes1"_s), sampleCopied);
    if (sampleCopied) {
        QCOMPARE(readFile(data + u"notes1/categori"_s), QByteArray("Start\r\nIdeas\r\n"));
        QCOMPARE(readFile(data + u"notes1/0-0.txt"_s), QByteArray(600, 'w'));
        QCOMPARE(readFile(data + u"notes1/pictures/map.bmp"_s), QByteArray("BM.."));
        QCOMPARE(entriesOf(data), QStringList{u"notes1"_s}); // no scratch folder left
    }
    if (dataFolderHolds == u"a file"_s)
        QCOMPARE(entriesOf(data), QStringList{u"mine.txt"_s});
    if (expected == u"start"_s && dataFolderHolds == u"missing"_s)
        QVERIFY(!QFileInfo::exists(data)); // only a start that needs it makes the folder
    // Nothing is written into the home folder itself.
    QCOMPARE(entriesOf(home.path()), before);
}

void WorkingFolderRulesTest::userDataFolderFollowsTheBaseDirectoryRules()
{
    QTemporaryDir home;
    const ScopedEnv homeEnv("HOME", home.path());
    {
        // The two closing slashes must come out as one. The folder is not made here; the result is
        // compared as text.
        const ScopedEnv dataEnv("XDG_DATA_HOME", u"/srv/data//"_s);
        QCOMPARE(folders::userDataFolder(), u"/srv/data/quillmark/"_s);
    }
    const QString fallback = home.path() + u"/.local/share/quillmark/"_s;
    // Each of these counts as no value: the base directory rules accept absolute paths alone, and
    // a relative one is ignored.
    for (const std::optional<QString> &value :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(u"relative/data"_s)}) {
        const ScopedEnv dataEnv("XDG_DATA_HOME", value);
        QCOMPARE(folders::userDataFolder(), fallback);
    }
}

void WorkingFolderRulesTest::dataFolderThatCannotBeMadeKeepsTheStartAndSaysWhy()
{
    // XDG_DATA_HOME names a file: no folder can be made under it.
    QTemporaryDir home, elsewhere;
    const QString blocker = elsewhere.filePath(u"data"_s);
    writeFile(blocker, "not a folder");
    const ScopedEnv homeEnv("HOME", home.path());
    const ScopedEnv dataEnv("XDG_DATA_HOME", blocker);
    const lang::LanguageTexts texts;
    const QString current = home.path() + u'/';
    // With no stored folder, no notes1 and no sample, nothing keeps the start in the home folder,
    // so the data folder has to be made. When that fails the current folder is kept and the reason
    // goes into error.
    const folders::StartFolder start = folders::startFolder(current, {}, {}, texts);
    QCOMPARE(start.folder, current);
    QVERIFY2(start.error.startsWith(u"The folder "_s + blocker + u"/quillmark/ cannot be made: "_s),
             qPrintable(start.error));
    // The system's text for ENOTDIR, given when a part of the path that should be a folder is a
    // file.
    QVERIFY2(start.error.contains(u"Not a directory"_s), qPrintable(start.error));
}

void WorkingFolderRulesTest::copyIsWholeOrNotThere()
{
    QTemporaryDir work;
    const QString sample = work.filePath(u"sample"_s);
    makeSample(sample);
    const QString target = work.filePath(u"copy"_s);
    const lang::LanguageTexts texts;

    // A leftover of an interrupted copy is cleaned up before the scratch name is used again.
    writeFile(work.filePath(u".copy.partial/half.txt"_s), "half");
    {
        // A write past the limit fails part way through the copy.
        faults::FileSizeLimit limit(100);
        // While the limit holds, the 600 bytes of 0-0.txt cannot be written. The block ends it
        // before the second copy, which writes the same file in full.
        QVERIFY(limit.isValid());
        QString error;
        QVERIFY(!folders::copyFolder(sample, target, texts, &error));
        QVERIFY2(error.contains(u"Unable to write to"_s), qPrintable(error));
    }
    // Neither a half-filled copy nor the scratch folder is left, and half.txt from before is gone
    // with it.
    QCOMPARE(entriesOf(work.path()), QStringList{u"sample"_s});

    QString error;
    QVERIFY2(folders::copyFolder(sample, target, texts, &error), qPrintable(error));
    QCOMPARE(readFile(target + u"/0-0.txt"_s), QByteArray(600, 'w'));
    QCOMPARE(entriesOf(target), entriesOf(sample));
    // The extra brackets keep the comma in the list from splitting the macro's arguments.
    QCOMPARE(entriesOf(work.path()), (QStringList{u"copy"_s, u"sample"_s}));

    // Onto a folder that holds something it refuses, and leaves that folder as it was.
    QVERIFY(!folders::copyFolder(sample, target, texts, &error));
    QVERIFY2(error.startsWith(u"The folder "_s + target + u" cannot be made: "_s), qPrintable(error));
    QCOMPARE(entriesOf(work.path()), (QStringList{u"copy"_s, u"sample"_s}));
}

QUILLMARK_TEST(WorkingFolderRulesTest)
#include "tst_workingfolderrules.moc"
