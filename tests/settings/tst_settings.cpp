// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settings.h"
#include "settings/windowplace.h"
#include "store/inifile.h"

#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using settings::Settings;

// Lets a whole Settings travel as a column of roundTrip_data. The macro has to stand outside any
// namespace, so it comes before the unnamed one opens.
Q_DECLARE_METATYPE(settings::Settings)

namespace {

// Stores the bytes exactly as given, so a test controls line ends and encoding. The caller has to
// keep `dir` alive for as long as it uses the returned path, because the folder is deleted with
// it.
QString writeFixture(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"Orvane.ini"_s);
    writeFile(path, bytes);
    return path;
}

// Runs stored bytes through the loading and reading that the program uses. The result is returned
// by value, so it outlives the temporary folder. qFatal stands in for QVERIFY, which works only in
// functions that return nothing.
Settings readFrom(const QByteArray &bytes)
{
    QTemporaryDir dir;
    ini::IniFile file(writeFixture(dir, bytes));
    if (!file.load())
        qFatal("cannot load the fixture file");
    return Settings::read(file);
}

// Writes the settings into a fresh file and returns the path; the folder lives as long as `dir`.
QString writeTo(const QTemporaryDir &dir, const Settings &s)
{
    const QString path = dir.filePath(u"written.ini"_s);
    ini::IniFile file(path);
    // The file does not exist yet; loading it still has to succeed and give an empty profile,
    // which write() then fills and save() puts on disk.
    if (!file.load())
        qFatal("cannot load the settings file");
    s.write(file);
    if (!file.save())
        qFatal("cannot save the settings file");
    return path;
}

// The settings the tables below look at, by stored name.
QVariant field(const Settings &s, const QString &name)
{
    // Built once, on the first call. Each entry wraps its member in a QVariant, so numbers,
    // switches and texts can share one column of expected values. The lookup is case-sensitive,
    // unlike the one in the ini file, and a name without an entry ends the run; a row for another
    // setting therefore needs an entry here first.
    static const QHash<QString, std::function<QVariant(const Settings &)>> fields = {
        {u"charactersOnSubtabs"_s, [](const Settings &s) { return QVariant(s.charactersOnSubtabs); }},
        {u"FontColor"_s, [](const Settings &s) { return QVariant(s.FontColor); }},
        {u"Color"_s, [](const Settings &s) { return QVariant(s.Color); }},
        {u"FormWidth"_s, [](const Settings &s) { return QVariant(s.FormWidth); }},
        {u"PreviousTip"_s, [](const Settings &s) { return QVariant(s.PreviousTip); }},
        {u"ShowMenu"_s, [](const Settings &s) { return QVariant(s.ShowMenu); }},
        {u"WrapLines"_s, [](const Settings &s) { return QVariant(s.WrapLines); }},
        {u"RandomTips"_s, [](const Settings &s) { return QVariant(s.RandomTips); }},
        {u"FontName"_s, [](const Settings &s) { return QVariant(s.FontName); }},
        {u"WorkingDir"_s, [](const Settings &s) { return QVariant(s.WorkingDir); }},
    };
    const auto found = fields.constFind(name);
    if (found == fields.constEnd())
        qFatal("no such field in the test table: %s", qPrintable(name));
    return (*found)(s);
}

// Gives the settings values that differ from their defaults, so one that is lost while writing or
// reading comes back as its default and roundTrip() fails. A new setting has to be added here as
// well, or that test cannot notice its loss.
Settings everyValueChanged()
{
    Settings s;
    s.WrapLines = true;
    s.ShowMenu = false;
    s.ShowToolbar = false;
    s.Multilinetabs = true;
    s.StayonTop = true;
    s.TBarHandPoint = true;
    s.UpTabsHandPoint = true;
    s.BotTabsHandPoint = false;
    s.ShowGoodies = false;
    s.PosOfGoodies = 3;
    s.StatusBar = false;
    s.ShowSubtabsOnNote = false;
    s.ShowSubtabsOnTable = false;
    s.WindowMin = true;
    s.WindowMax = true;
    s.MinTray = false;
    s.TipsBar = false;
    s.TreeBar = true;
    s.TreeBarLeft = false;
    s.TempMemoVis = true;
    s.PanelTipsGoUp = true;
    s.CoolTexture = true;
    s.ColorSubTabs = true;
    s.BoldWordsOnSubTabs = true;
    s.UnderlURLs = true;
    s.UnderlMails = true;
    s.FontSize = 14;
    // The double quotes belong to the value. Reading strips a pair of quotes around a stored text,
    // so writing has to protect these for the name to come back unchanged.
    s.FontName = u"\"DejaVu Sans Mono\""_s;
    s.FontColor = settings::SystemWindowColor;
    s.FontBold = true;
    s.FormHeight = 900;
    s.FormWidth = 1400;
    // A negative place is valid, for instance on a screen above the main one. The settings keep
    // the number as it is; fitting the window to the screens is left to placeWindow().
    s.FormTop = -20;
    s.FormLeft = 2000;
    // 20 is the highest length that reading lets through; a larger number would come back as 20
    // and break the comparison.
    s.charactersOnSubtabs = 20;
    s.SubtabsSelectedOption = 1;
    s.SubTabsWidth = 150;
    s.TreeBarWidth = 240;
    s.TempMemoHeight = 80;
    s.Color = settings::SystemWindowTextColor;
    s.SameColor = false;
    s.ColorOnWordsOnSubtabs = settings::rgb(1, 2, 3);
    s.ImageBackColor = settings::rgb(255, 255, 255);
    // Zero is a real colour here and must not be mistaken for a value that was not set, which
    // would bring back 0xF6FFFF.
    s.SubTabsColor = 0;
    s.TableVLines = true;
    s.TableHLines = false;
    s.WorkingDir = u"/home/ren\u00e9/my notes/"_s;
    // Blanks, ampersand, equals sign, semicolon and hash could be taken for ini syntax and have to
    // survive as plain text. The omega does not exist in Windows-1252, so that encoding alone
    // cannot carry the last folder.
    s.RecentFolders = {u"/home/ren\u00e9/my notes/"_s, u"/a & b/"_s, u"/c=d;e#f/"_s, u"/\u03a9/"_s};
    s.RandomTips = true;
    s.LastUsedCategory = 3;
    s.LastUsedTab = 7;
    s.DblClkMail = false;
    s.DisplayCursorPos = false;
    s.LockTabs = true;
    s.LockText = true;
    s.Language = u"deutsch.lng"_s;
    s.PreviousTip = 12;
    s.RememberCurs = false;
    s.ShowMessageOnMenuHide = false;
    s.ShowPathInCaption = false;
    return s;
}

} // namespace

// The stored form of the settings is tested from both sides: what reading makes of given bytes,
// and what writing leaves in the file. The tests go through real files in temporary folders, so
// the ini layer is covered too.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartDefaults_data();
    void firstStartDefaults();
    void readingRules_data();
    void readingRules();
    void recentFolders_data();
    void recentFolders();
    void roundTrip_data();
    void roundTrip();
    void writtenInExitOrder();
    void higherRecentFoldValuesStay();
    void windows1252FolderKeepsItsByte();
    void settingsFilePath_data();
    void settingsFilePath();
};

// Reads the settings once and puts each value into a row of its own, so every wrong default is
// reported by name. A single test with many comparisons would stop at the first failure.
void SettingsTest::firstStartDefaults_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    QTemporaryDir dir;
    // Nothing creates this file, which is the state at a first start.
    ini::IniFile missing(dir.filePath(u"missing.ini"_s));
    if (!missing.load())
        qFatal("a missing file must load as an empty profile");
    const Settings s = Settings::read(missing);
    QTest::newRow("FormWidth") << QVariant(s.FormWidth) << QVariant(600);
    QTest::newRow("FormHeight") << QVariant(s.FormHeight) << QVariant(440);
    QTest::newRow("FormTop") << QVariant(s.FormTop) << QVariant(10);
    QTest::newRow("FormLeft") << QVariant(s.FormLeft) << QVariant(10);
    QTest::newRow("ShowMenu") << QVariant(s.ShowMenu) << QVariant(true);
    QTest::newRow("ShowToolbar") << QVariant(s.ShowToolbar) << QVariant(true);
    QTest::newRow("ShowGoodies") << QVariant(s.ShowGoodies) << QVariant(true);
    QTest::newRow("PosOfGoodies") << QVariant(s.PosOfGoodies) << QVariant(0);
    QTest::newRow("StatusBar") << QVariant(s.StatusBar) << QVariant(true);
    QTest::newRow("TipsBar") << QVariant(s.TipsBar) << QVariant(true);
    QTest::newRow("TreeBar") << QVariant(s.TreeBar) << QVariant(false);
    QTest::newRow("TempMemoVis") << QVariant(s.TempMemoVis) << QVariant(false);
    QTest::newRow("WrapLines") << QVariant(s.WrapLines) << QVariant(false);
    QTest::newRow("FontName") << QVariant(s.FontName) << QVariant(u"MS Sans Serif"_s);
    QTest::newRow("FontSize") << QVariant(s.FontSize) << QVariant(8);
    // The value does not fit a positive int, so the cast wraps it: 0x80000008 becomes -2147483640,
    // the number that writtenInExitOrder() expects in the file.
    QTest::newRow("FontColor") << QVariant(s.FontColor) << QVariant(int(0x80000008u));
    QTest::newRow("Color") << QVariant(s.Color) << QVariant(int(0x80000005u));
    QTest::newRow("ColorOnWordsOnSubtabs") << QVariant(s.ColorOnWordsOnSubtabs) << QVariant(255);
    QTest::newRow("ImageBackColor") << QVariant(s.ImageBackColor) << QVariant(0);
    QTest::newRow("SubTabsColor") << QVariant(s.SubTabsColor) << QVariant(0xF6FFFF);
    QTest::newRow("SubTabsWidth") << QVariant(s.SubTabsWidth) << QVariant(70);
    QTest::newRow("TreeBarWidth") << QVariant(s.TreeBarWidth) << QVariant(100);
    QTest::newRow("TempMemoHeight") << QVariant(s.TempMemoHeight) << QVariant(25);
    QTest::newRow("charactersOnSubtabs") << QVariant(s.charactersOnSubtabs) << QVariant(8);
    QTest::newRow("SubtabsSelectedOption") << QVariant(s.SubtabsSelectedOption) << QVariant(3);
    QTest::newRow("TableVLines") << QVariant(s.TableVLines) << QVariant(false);
    QTest::newRow("TableHLines") << QVariant(s.TableHLines) << QVariant(true);
    QTest::newRow("MinTray") << QVariant(s.MinTray) << QVariant(true);
    QTest::newRow("SameColor") << QVariant(s.SameColor) << QVariant(true);
    QTest::newRow("Language") << QVariant(s.Language) << QVariant(u"built_in"_s);
    QTest::newRow("PreviousTip") << QVariant(s.PreviousTip) << QVariant(-1);
    QTest::newRow("RememberCurs") << QVariant(s.RememberCurs) << QVariant(true);
    QTest::newRow("DblClkMail") << QVariant(s.DblClkMail) << QVariant(true);
    QTest::newRow("WorkingDir") << QVariant(s.WorkingDir) << QVariant(QString());
    QTest::newRow("RecentFolders") << QVariant(s.RecentFolders) << QVariant(QStringList());
    // Catches settings without a row above. It also ties two sets of defaults together: the ones
    // read() falls back to and the ones a new Settings object starts with.
    QTest::newRow("nothing else differs") << QVariant(s == Settings{}) << QVariant(true);
}

void SettingsTest::firstStartDefaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// Each row stores one text under one name and gives the value that reading must make of it. Where
// a row expects a default, the text was refused as a whole; no row expects part of a text to be
// used.
void SettingsTest::readingRules_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("expected");

    const QString sizes = u"Pennard\\Sizes"_s;
    const QString text = u"Pennard\\Text"_s;
    const QString view = u"Pennard\\View"_s;
    const QString options = u"Pennard\\Options"_s;
    const QVariant fontColor(int(0x80000008u));
    // Takes the expected value as a QVariant, so the rows can pass an int, a bool or a QString
    // directly.
    const auto row = [](const char *tag, const QString &group, const char16_t *name, const QString &stored,
                        const QVariant &expected) {
        QTest::newRow(tag) << group << QString::fromUtf16(name) << stored << expected;
    };

    // Numbers outside 2 to 20 are moved to the nearer end, so 50 gives 20 and -5 gives 2. A text
    // that is no number gives the default 8 instead, so the parsing has to report failure and not
    // return 0, which would end up as 2.
    row("subtab length 1 becomes 2", sizes, u"charactersOnSubtabs", u"1"_s, 2);
    row("subtab length 50 becomes 20", sizes, u"charactersOnSubtabs", u"50"_s, 20);
    row("subtab length letters", sizes, u"charactersOnSubtabs", u"abc"_s, 8);
    row("subtab length negative", sizes, u"charactersOnSubtabs", u"-5"_s, 2);
    row("subtab length in range", sizes, u"charactersOnSubtabs", u"20"_s, 20);

    row("hex colour", text, u"FontColor", u"0x0000FF"_s, 255);
    row("upper hex colour", text, u"FontColor", u"0X00ff00"_s, 0xFF00);
    // From here on the expected value is often the default colour, which shows that a faulty text
    // is refused and not read as 0 or as its leading digits.
    row("hex prefix alone", text, u"FontColor", u"0x"_s, fontColor);
    row("hex with a bad digit", text, u"FontColor", u"0x12G"_s, fontColor);
    row("hex sign after prefix", text, u"FontColor", u"0x-1"_s, fontColor);
    // This number needs 33 bits. Cutting it to 32 would give 0, which is black, so it has to be
    // refused.
    row("hex above 32 bits", text, u"FontColor", u"0x100000000"_s, fontColor);
    // Hex may use all 32 bits, and a set top bit gives a negative int: 0x80000005 is read as
    // -2147483643, the same colour as in the decimal row below. A decimal number has to fit an
    // int, as the FormWidth rows show.
    row("hex system colour", text, u"FontColor", u"0x80000005"_s, int(0x80000005u));
    // The size of the number counts, not how many digits it has.
    row("hex leading zeros", text, u"FontColor", u"0x00000000000000FF"_s, 255);
    row("system colour as stored", text, u"FontColor", u"-2147483643"_s, int(0x80000005u));
    row("digits then letters", text, u"FontColor", u"12abc"_s, fontColor);
    // An empty number counts as no number and gives the default, while an empty text is a value of
    // its own; see the FontName row further down.
    row("empty", text, u"FontColor", QString(), fontColor);
    row("blanks around", text, u"FontColor", u"  0x0000FF  "_s, 255);
    row("quoted", text, u"FontColor", u"'255'"_s, 255);
    // Outer blanks are trimmed before the quotes come off, so a blank inside the quotes stays in
    // the text, and the text is then no number.
    row("blank inside quotes", text, u"FontColor", u"\" 255\""_s, fontColor);

    row("above int range", sizes, u"FormWidth", u"2147483648"_s, 600);
    // The form sizes are not limited while reading, so even the lowest int comes through;
    // placeWindow() deals with sizes that make no sense.
    row("lowest int", sizes, u"FormWidth", u"-2147483648"_s, INT_MIN);
    row("highest int", sizes, u"FormWidth", u"2147483647"_s, INT_MAX);
    row("plus sign", sizes, u"FormWidth", u"+7"_s, 7);
    row("sign alone", sizes, u"FormWidth", u"-"_s, 600);
    row("exponent", sizes, u"FormWidth", u"1e3"_s, 600);
    row("negative tip", options, u"PreviousTip", u"-1"_s, -1);

    // Switches are read as numbers: zero is off and other numbers are on. A word is no number and
    // leaves the default, which is why it is tried on ShowMenu, on by default, and on WrapLines,
    // off by default.
    row("bool 0", view, u"ShowMenu", u"0"_s, false);
    row("bool 7", view, u"ShowMenu", u"7"_s, true);
    row("bool -1", view, u"ShowMenu", u"-1"_s, true);
    row("bool word, default on", view, u"ShowMenu", u"word"_s, true);
    row("bool word, default off", view, u"WrapLines", u"word"_s, false);
    // Repeats 7 and -1 on a setting that is off by default. With ShowMenu alone, a refused number
    // would also give true and go unnoticed.
    row("bool 7, default off", view, u"WrapLines", u"7"_s, true);
    row("bool -1, default off", view, u"WrapLines", u"-1"_s, true);
    row("bool hex zero", view, u"WrapLines", u"0x0"_s, false);
    row("bool hex", view, u"WrapLines", u"0x10"_s, true);
    row("group in other case", u"PENNARD\\view"_s, u"WrapLines", u"1"_s, true);
    row("RandomTips in Options", options, u"RandomTips", u"1"_s, true);
    // The same name in another group does not count, so the setting keeps its default, off.
    row("RandomTips in View is not read", view, u"RandomTips", u"1"_s, false);

    row("string", text, u"FontName", u"Courier New"_s, u"Courier New"_s);
    // A stored empty text wins over the default font name; only an absent value brings "MS Sans
    // Serif".
    row("string stored empty", text, u"FontName", QString(), QString());
    row("string with quotes", text, u"FontName", u"\"Courier New\""_s, u"Courier New"_s);
    row("folder", u"Pennard\\Folders"_s, u"WorkingDir", u"/home/me/notes/"_s, u"/home/me/notes/"_s);
}

void SettingsTest::readingRules()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);

    // The backslash is simply part of the group name. The row's name serves twice, as the key in
    // the file and to find the member in field(), so it has to be spelled as in that table.
    const QByteArray content = "[" + group.toUtf8() + "]\r\n" + name.toUtf8() + "=" + stored.toUtf8() + "\r\n";
    QCOMPARE(field(readFrom(content), name), expected);
}

// The rows give the content of the folders group without its heading, which recentFolders() puts
// in front.
void SettingsTest::recentFolders_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QStringList>("expected");

    QByteArray twelve = "RecentFolders=12\r\n";
    QByteArray elevenWithGap = "RecentFolders=11\r\n";
    QStringList firstNine;
    QStringList nineAfterGap;
    // Fills both long lists together. The first stores /f1/ to /f12/ and expects /f1/ to /f9/. The
    // second stores eleven with number 2 empty and expects /f1/ and /f3/ to /f10/: the limit of
    // nine counts the folders found, not the numbers looked at, so the gap takes up no place and
    // only /f11/ is left out.
    for (int k = 1; k <= 12; ++k) {
        const QByteArray folder = "/f" + QByteArray::number(k) + "/";
        twelve += "RecentFold" + QByteArray::number(k) + "=" + folder + "\r\n";
        if (k <= 9)
            firstNine.append(QString::fromLatin1(folder));
        if (k <= 11) {
            elevenWithGap += "RecentFold" + QByteArray::number(k) + "=" + (k == 2 ? QByteArray() : folder) + "\r\n";
            if (k != 2 && nineAfterGap.size() < 9)
                nineAfterGap.append(QString::fromLatin1(folder));
        }
    }

    // A number without a value is skipped and the later folders move up, so the list has no empty
    // entries.
    QTest::newRow("three with the second missing")
        << "RecentFolders=3\r\nRecentFold1=/a/\r\nRecentFold3=/c/\r\n"_ba << QStringList{u"/a/"_s, u"/c/"_s};
    QTest::newRow("four with the second empty")
        << "RecentFolders=4\r\nRecentFold1=/a/\r\nRecentFold2=\r\nRecentFold3=/c/\r\nRecentFold4=/d/\r\n"_ba
        << QStringList{u"/a/"_s, u"/c/"_s, u"/d/"_s};
    QTest::newRow("more than nine") << twelve << firstNine;
    QTest::newRow("nine held after a gap") << elevenWithGap << nineAfterGap;
    QTest::newRow("count below the stored values")
        << "RecentFolders=2\r\nRecentFold1=/a/\r\nRecentFold2=/b/\r\nRecentFold3=/c/\r\n"_ba
        << QStringList{u"/a/"_s, u"/b/"_s};
    // The count is required: without a usable, positive one the numbered values are ignored, even
    // though they are there.
    QTest::newRow("no count") << "RecentFold1=/a/\r\n"_ba << QStringList{};
    QTest::newRow("count not a number") << "RecentFolders=x\r\nRecentFold1=/a/\r\n"_ba << QStringList{};
    QTest::newRow("negative count") << "RecentFolders=-3\r\nRecentFold1=/a/\r\n"_ba << QStringList{};
    // Only two folders exist, so the limit of nine never ends the search early. Reading must not
    // try every number up to the count, or this row would take more than two thousand million
    // lookups.
    QTest::newRow("huge count") << "RecentFolders=2147483647\r\nRecentFold1=/a/\r\nRecentFold5=/e/\r\n"_ba
                                << QStringList{u"/a/"_s, u"/e/"_s};
    QTest::newRow("hex count") << "RecentFolders=0x2\r\nRecentFold1=/a/\r\nRecentFold2=/b/\r\n"_ba
                               << QStringList{u"/a/"_s, u"/b/"_s};
    // The number in the name sets the order, so a file whose lines were moved around still gives
    // the same list.
    QTest::newRow("by number, not by place in the file")
        << "RecentFolders=3\r\nRecentFold3=/c/\r\nRecentFold1=/a/\r\nRecentFold2=/b/\r\n"_ba
        << QStringList{u"/a/"_s, u"/b/"_s, u"/c/"_s};
    QTest::newRow("names in other case") << "recentfolders=1\r\nRECENTFOLD1=/a/\r\n"_ba << QStringList{u"/a/"_s};
    // Names are compared as text and not by their number: RecentFold01 is not RecentFold1, so
    // number 1 counts as absent and only /b/ is read.
    QTest::newRow("leading zero names another value")
        << "RecentFolders=2\r\nRecentFold01=/x/\r\nRecentFold2=/b/\r\n"_ba << QStringList{u"/b/"_s};
    // Reading does not remove duplicates.
    QTest::newRow("same path twice is kept")
        << "RecentFolders=2\r\nRecentFold1=/a/\r\nRecentFold2=/a/\r\n"_ba << QStringList{u"/a/"_s, u"/a/"_s};
}

void SettingsTest::recentFolders()
{
    QFETCH(QByteArray, values);
    QFETCH(QStringList, expected);

    QCOMPARE(readFrom("[Pennard\\Folders]\r\n" + values).RecentFolders, expected);
}

void SettingsTest::roundTrip_data()
{
    QTest::addColumn<Settings>("original");

    QTest::newRow("defaults") << Settings{};
    QTest::newRow("every value changed") << everyValueChanged();
    // Nine is the most that reading returns, so this is the longest list that can survive a round
    // trip whole.
    Settings nineFolders;
    for (int k = 1; k <= 9; ++k)
        nineFolders.RecentFolders.append(u"/folder %1/"_s.arg(k));
    QTest::newRow("nine recent folders") << nineFolders;
}

void SettingsTest::roundTrip()
{
    QFETCH(Settings, original);

    QTemporaryDir dir;
    const QString path = writeTo(dir, original);
    // A second IniFile object makes sure that the values come from the disk and not from what the
    // writing object still holds.
    ini::IniFile file(path);
    QVERIFY(file.load());
    const Settings reread = Settings::read(file);
    // These values are compared one by one first because QCOMPARE prints both sides when they
    // differ. The comparison of the whole object at the end covers the rest, but can only say that
    // something is different.
    QCOMPARE(reread.RecentFolders, original.RecentFolders);
    QCOMPARE(reread.FontColor, original.FontColor);
    QCOMPARE(reread.Color, original.Color);
    QVERIFY(reread == original);
}

// Pins down the exact text of a newly written file: the order of groups and names and the form of
// each value. Values that equal their default are written too.
void SettingsTest::writtenInExitOrder()
{
    Settings s;
    s.WorkingDir = u"/w/"_s;
    // The count is not a setting of its own; it comes from the length of this list, so two folders
    // give RecentFolders=2 and the values RecentFold1 and RecentFold2.
    s.RecentFolders = {u"/a/"_s, u"/b/"_s};
    QTemporaryDir dir;
    // Splitting at CR LF also checks the line ends, since a bare LF would leave two lines in one
    // entry. Empty parts are dropped, so blank lines between groups make no difference here.
    const QStringList lines = QString::fromLatin1(readFile(writeTo(dir, s))).split(u"\r\n"_s, Qt::SkipEmptyParts);

    // Switches appear as 0 or 1 and colours as signed decimal numbers: 0xF6FFFF is 16187391, and
    // the system colour 0x80000008 is -2147483640. A new setting has to be entered here at the
    // place where it is written.
    const QStringList expected = {
        u"[Pennard\\View]"_s,
        u"WrapLines=0"_s,
        u"ShowMenu=1"_s,
        u"ShowToolbar=1"_s,
        u"StatusBar=1"_s,
        u"TipsBar=1"_s,
        u"TreeBar=0"_s,
        u"TreeBarLeft=1"_s,
        u"TempMemoVis=0"_s,
        u"ShowGoodies=1"_s,
        u"PosOfGoodies=0"_s,
        u"Multilinetabs=0"_s,
        u"ShowSubtabsOnNote=1"_s,
        u"ShowSubtabsOnTable=1"_s,
        u"StayonTop=0"_s,
        u"MinTray=1"_s,
        u"TBarHandPoint=0"_s,
        u"UpTabsHandPoint=0"_s,
        u"BotTabsHandPoint=1"_s,
        u"CoolTexture=0"_s,
        u"PanelTipsGoUp=0"_s,
        u"WindowMin=0"_s,
        u"WindowMax=0"_s,
        u"[Pennard\\Text]"_s,
        u"ColorSubTabs=0"_s,
        u"BoldWordsOnSubTabs=0"_s,
        u"UnderlURLs=0"_s,
        u"UnderlMails=0"_s,
        u"FontSize=8"_s,
        u"FontName=MS Sans Serif"_s,
        u"FontColor=-2147483640"_s,
        u"FontBold=0"_s,
        u"[Pennard\\Colors]"_s,
        u"ColorOnWordsOnSubtabs=255"_s,
        u"ImageBackColor=0"_s,
        u"SubTabsColor=16187391"_s,
        u"Color=-2147483643"_s,
        u"SameColor=1"_s,
        u"[Pennard\\Sizes]"_s,
        u"TreeBarWidth=100"_s,
        u"TempMemoHeight=25"_s,
        u"SubTabsWidth=70"_s,
        u"charactersOnSubtabs=8"_s,
        u"SubtabsSelectedOption=3"_s,
        u"FormHeight=440"_s,
        u"FormWidth=600"_s,
        u"FormTop=10"_s,
        u"FormLeft=10"_s,
        u"[Pennard\\Tables]"_s,
        u"TableVLines=0"_s,
        u"TableHLines=1"_s,
        u"[Pennard\\Folders]"_s,
        u"WorkingDir=/w/"_s,
        u"RecentFolders=2"_s,
        u"RecentFold1=/a/"_s,
        u"RecentFold2=/b/"_s,
        u"[Pennard\\Options]"_s,
        u"RandomTips=0"_s,
        u"LastUsedCategory=0"_s,
        u"LastUsedTab=0"_s,
        u"DblClkMail=1"_s,
        u"DisplayCursorPos=1"_s,
        u"LockTabs=0"_s,
        u"LockText=0"_s,
        u"Language=built_in"_s,
        u"PreviousTip=-1"_s,
        u"RememberCurs=1"_s,
        u"ShowMessageOnMenuHide=1"_s,
        u"ShowPathInCaption=1"_s,
        u"CipherMultiplierOffset=52845"_s,
        u"CipherAddendBase=22719"_s,
    };
    QCOMPARE(lines, expected);
}

// Writing a shorter list replaces the count and the values it needs, and leaves the higher numbers
// in the file. They do no harm because reading stops at the count. Groups of other programs have
// to survive as well.
void SettingsTest::higherRecentFoldValuesStay()
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "[Pennard\\Folders]\r\nRecentFolders=5\r\n"
                                           "RecentFold1=/1/\r\nRecentFold2=/2/\r\nRecentFold3=/3/\r\n"
                                           "RecentFold4=/4/\r\nRecentFold5=/5/\r\n"
                                           "[Another Program]\r\nx=1\r\n");
    {
        // The inner block ends the life of this object before the file is loaded again below, so
        // the checks see what was really saved.
        ini::IniFile file(path);
        QVERIFY(file.load());
        Settings s = Settings::read(file);
        QCOMPARE(s.RecentFolders.size(), 5);
        s.RecentFolders = {u"/new/"_s, u"/1/"_s};
        s.write(file);
        QVERIFY(file.save());
    }

    ini::IniFile file(path);
    QVERIFY(file.load());
    // Five folders were stored and two are written: numbers 1 and 2 are new, while 3 and 5 still
    // hold their old paths.
    QCOMPARE(file.value(u"Pennard\\Folders", u"RecentFolders"), u"2"_s);
    QCOMPARE(file.value(u"Pennard\\Folders", u"RecentFold1"), u"/new/"_s);
    QCOMPARE(file.value(u"Pennard\\Folders", u"RecentFold2"), u"/1/"_s);
    QCOMPARE(file.value(u"Pennard\\Folders", u"RecentFold3"), u"/3/"_s);
    QCOMPARE(file.value(u"Pennard\\Folders", u"RecentFold5"), u"/5/"_s);
    QCOMPARE(file.value(u"Another Program", u"x"), u"1"_s);
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two folders would split the macro argument.
    QCOMPARE(Settings::read(file).RecentFolders, (QStringList{u"/new/"_s, u"/1/"_s}));
}

// A file in Windows-1252 has to stay in it: the single byte E9 is read as é and written back as
// the same byte, so a program that expects the old encoding can still read the folder.
void SettingsTest::windows1252FolderKeepsItsByte()
{
    QTemporaryDir dir;
    const QString path = writeFixture(dir, "[Pennard\\Folders]\r\nWorkingDir=/home/ren\xe9/\r\n"
                                           "RecentFolders=1\r\nRecentFold1=/home/ren\xe9/\r\n");
    {
        ini::IniFile file(path);
        QVERIFY(file.load());
        const Settings s = Settings::read(file);
        QCOMPARE(s.WorkingDir, u"/home/ren\u00e9/"_s);
        QCOMPARE(s.RecentFolders, QStringList{u"/home/ren\u00e9/"_s});
        s.write(file);
        QVERIFY(file.save());
    }
    const QByteArray bytes = readFile(path);
    // The content of the file is passed as the message, so a failure shows what was written
    // instead.
    QVERIFY2(bytes.contains("WorkingDir=/home/ren\xe9/\r\n"), bytes.constData());
    QVERIFY2(bytes.contains("RecentFold1=/home/ren\xe9/\r\n"), bytes.constData());
    // In UTF-8 the é would be the two bytes C3 A9, so a C3 anywhere would mean that the file had
    // changed its encoding.
    QVERIFY(!bytes.contains("\xc3"));
}

void SettingsTest::settingsFilePath_data()
{
    // Tells a variable that is absent from one that is set but empty. Both have to lead to the
    // folder in the home directory, yet the program could treat them differently, so each has a
    // row.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expected"); // "~" stands for the home folder

    QTest::newRow("absolute") << true << "/tmp/cfg"_ba << u"/tmp/cfg/Orvane.ini"_s;
    QTest::newRow("trailing slash") << true << "/tmp/cfg/"_ba << u"/tmp/cfg/Orvane.ini"_s;
    // A relative path would depend on the folder the program was started from, so it is treated as
    // if the variable were not set.
    QTest::newRow("relative is ignored") << true << "cfg"_ba << u"~/.config/Orvane.ini"_s;
    QTest::newRow("empty") << true << QByteArray() << u"~/.config/Orvane.ini"_s;
    QTest::newRow("unset") << false << QByteArray() << u"~/.config/Orvane.ini"_s;
}

void SettingsTest::settingsFilePath()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expected);

    // Keeps "not set" apart from "set to nothing", so that restore() can remove a variable that
    // was absent before instead of leaving it behind empty.
    const auto saved = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    };
    const auto restore = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const std::optional<QByteArray> home = saved("HOME");
    const std::optional<QByteArray> config = saved("XDG_CONFIG_HOME");
    // The environment belongs to the whole process, so later tests would see the changes. QCOMPARE
    // leaves the function when it fails, and the guard restores the variables on that way out too.
    // It captures by reference and therefore has to come after the values it uses and before the
    // first change.
    const auto cleanup = qScopeGuard([&] {
        restore("HOME", home);
        restore("XDG_CONFIG_HOME", config);
    });

    QTemporaryDir dir;
    // With the home folder pointed at a temporary one, the result does not depend on who runs the
    // test.
    qputenv("HOME", QFile::encodeName(dir.path()));
    if (set)
        qputenv("XDG_CONFIG_HOME", configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // The temporary path is known only now, so the table holds a placeholder that is replaced
    // here.
    expected.replace(u"~"_s, dir.path());
    QCOMPARE(settings::settingsFilePath(), expected);
}

QUILLMARK_TEST(SettingsTest)

// Where the window opens from its stored place and size.
class WindowPlaceTest : public QObject
{
    Q_OBJECT
private slots:
    void placeWindow_data();
    void placeWindow();
};

void WindowPlaceTest::placeWindow_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    // The rectangles are given as left, top, width and height.
    const QList<QRect> one{QRect(0, 0, 1280, 1024)};
    // Two screens side by side, the second one wider and higher.
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, -200, 1920, 1080)};

    QTest::newRow("fits: kept") << QRect(10, 10, 600, 440) << one << QRect(10, 10, 600, 440);
    // The window reaches from 1000 to 1600 on a screen 1280 wide. 280 pixels of the title bar can
    // still be grabbed, so it is not moved.
    QTest::newRow("partly off the right edge, title bar held: kept")
        << QRect(1000, 100, 600, 440) << one << QRect(1000, 100, 600, 440);
    QTest::newRow("title bar above the screen") << QRect(10, -20, 600, 440) << one << QRect(10, 0, 600, 440);
    // Each direction is corrected by itself: left goes to 0, and top to 584, where the lower edge
    // of the window meets that of the screen.
    QTest::newRow("far off to the left and below")
        << QRect(-5000, 100000, 600, 440) << one << QRect(0, 1024 - 440, 600, 440);
    // Only 16 pixels are left on the screen, too few to hold the window by. It is then moved in
    // completely, not just far enough to be grabbed: 1280 - 600 gives 680.
    QTest::newRow("only a sliver on screen") << QRect(1264, 10, 600, 440) << one << QRect(680, 10, 600, 440);
    QTest::newRow("too large for the screen") << QRect(0, 0, 100000, 100000) << one << QRect(0, 0, 1280, 1024);
    // The default size is the 600 by 440 of a first start. Only the size is replaced; the stored
    // place is kept.
    QTest::newRow("no size takes the default") << QRect(10, 10, 0, 0) << one << QRect(10, 10, 600, 440);
    QTest::newRow("negative size takes the default") << QRect(10, 10, -300, -5) << one << QRect(10, 10, 600, 440);
    // The top is negative but lies below the upper edge of this screen at -200, so a test against
    // zero would move the window wrongly.
    QTest::newRow("on the second screen: kept") << QRect(1400, -150, 800, 600) << two << QRect(1400, -150, 800, 600);
    QTest::newRow("above the second screen") << QRect(1400, -900, 800, 600) << two << QRect(1400, -200, 800, 600);
    // The second screen ends at 3200 to the right and 880 below. Taking off the window's 800 and
    // 600 gives 2400 and 280.
    QTest::newRow("far away goes to the nearest screen")
        << QRect(5000, 5000, 800, 600) << two << QRect(2400, 280, 800, 600);
    // Only the left edge changes; 300 + 600 still fits the height of 1024.
    QTest::newRow("far left goes to the first screen") << QRect(-9000, 300, 800, 600) << two << QRect(0, 300, 800, 600);
    // Without a screen there is nothing to fit the window to, so even the empty size stays and no
    // default is filled in.
    QTest::newRow("no screens known: as stored") << QRect(-5, -5, 0, 0) << QList<QRect>{} << QRect(-5, -5, 0, 0);
}

void WindowPlaceTest::placeWindow()
{
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QCOMPARE(settings::placeWindow(stored, screens), expected);
}

QUILLMARK_TEST(WindowPlaceTest)

#include "tst_settings.moc"
