// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settings.h"

#include "store/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace settings {

namespace {

// Reads and writes the program's settings through one table, `Fields`, which ties each stored
// group and value name to a member of `Settings`. `Settings::read` starts from the defaults and
// lets the rows replace them; `Settings::write` walks the same rows the other way, so one new row
// makes a setting both read and stored. The member's type picks the rule: `readIntText`,
// `readBoolText`, plain text or the recent-folders list. The file functions wrap this around an
// `ini::IniFile`, loaded before its values are taken or changed.
static_assert(std::is_same_v<std::int32_t, int>, "colours are held in the same int as every other number");

// A setting as it is stored: its group, its value name and where it lives in Settings.
// The recent-folders list stands for `RecentFolders` and the numbered `RecentFold` values.
struct Field
{
    // The address, not the text: building the table then needs no group string to be constructed
    // before it.
    const QString *group;
    QStringView name;
    // The alternative held decides in `std::visit` how the value is read and written. A member of
    // a further type needs a handler in both `read` and `write`.
    std::variant<bool Settings::*, int Settings::*, QString Settings::*, QStringList Settings::*> member;
};

// Every setting in the order the exit sequence writes them; reading has no order of its own.
const Field Fields[] = {
    {&ViewGroup, u"WrapLines", &Settings::WrapLines},
    {&ViewGroup, u"ShowMenu", &Settings::ShowMenu},
    {&ViewGroup, u"ShowToolbar", &Settings::ShowToolbar},
    {&ViewGroup, u"StatusBar", &Settings::StatusBar},
    {&ViewGroup, u"TipsBar", &Settings::TipsBar},
    {&ViewGroup, u"TreeBar", &Settings::TreeBar},
    {&ViewGroup, u"TreeBarLeft", &Settings::TreeBarLeft},
    {&ViewGroup, u"TempMemoVis", &Settings::TempMemoVis},
    {&ViewGroup, u"ShowGoodies", &Settings::ShowGoodies},
    {&ViewGroup, u"PosOfGoodies", &Settings::PosOfGoodies},
    {&ViewGroup, u"Multilinetabs", &Settings::Multilinetabs},
    {&ViewGroup, u"ShowSubtabsOnNote", &Settings::ShowSubtabsOnNote},
    {&ViewGroup, u"ShowSubtabsOnTable", &Settings::ShowSubtabsOnTable},
    {&ViewGroup, u"StayonTop", &Settings::StayonTop},
    {&ViewGroup, u"MinTray", &Settings::MinTray},
    {&ViewGroup, u"TBarHandPoint", &Settings::TBarHandPoint},
    {&ViewGroup, u"UpTabsHandPoint", &Settings::UpTabsHandPoint},
    {&ViewGroup, u"BotTabsHandPoint", &Settings::BotTabsHandPoint},
    {&ViewGroup, u"CoolTexture", &Settings::CoolTexture},
    {&ViewGroup, u"PanelTipsGoUp", &Settings::PanelTipsGoUp},
    {&ViewGroup, u"WindowMin", &Settings::WindowMin},
    {&ViewGroup, u"WindowMax", &Settings::WindowMax},

    {&TextGroup, u"ColorSubTabs", &Settings::ColorSubTabs},
    {&TextGroup, u"BoldWordsOnSubTabs", &Settings::BoldWordsOnSubTabs},
    {&TextGroup, u"UnderlURLs", &Settings::UnderlURLs},
    {&TextGroup, u"UnderlMails", &Settings::UnderlMails},
    {&TextGroup, u"FontSize", &Settings::FontSize},
    {&TextGroup, u"FontName", &Settings::FontName},
    {&TextGroup, u"FontColor", &Settings::FontColor},
    {&TextGroup, u"FontBold", &Settings::FontBold},

    {&ColorsGroup, u"ColorOnWordsOnSubtabs", &Settings::ColorOnWordsOnSubtabs},
    {&ColorsGroup, u"ImageBackColor", &Settings::ImageBackColor},
    {&ColorsGroup, u"SubTabsColor", &Settings::SubTabsColor},
    {&ColorsGroup, u"Color", &Settings::Color},
    {&ColorsGroup, u"SameColor", &Settings::SameColor},

    {&SizesGroup, u"TreeBarWidth", &Settings::TreeBarWidth},
    {&SizesGroup, u"TempMemoHeight", &Settings::TempMemoHeight},
    {&SizesGroup, u"SubTabsWidth", &Settings::SubTabsWidth},
    {&SizesGroup, u"charactersOnSubtabs", &Settings::charactersOnSubtabs},
    {&SizesGroup, u"SubtabsSelectedOption", &Settings::SubtabsSelectedOption},
    {&SizesGroup, u"FormHeight", &Settings::FormHeight},
    {&SizesGroup, u"FormWidth", &Settings::FormWidth},
    {&SizesGroup, u"FormTop", &Settings::FormTop},
    {&SizesGroup, u"FormLeft", &Settings::FormLeft},

    {&TablesGroup, u"TableVLines", &Settings::TableVLines},
    {&TablesGroup, u"TableHLines", &Settings::TableHLines},

    {&FoldersGroup, u"WorkingDir", &Settings::WorkingDir},
    {&FoldersGroup, u"RecentFolders", &Settings::RecentFolders},

    {&OptionsGroup, u"RandomTips", &Settings::RandomTips},
    {&OptionsGroup, u"LastUsedCategory", &Settings::LastUsedCategory},
    {&OptionsGroup, u"LastUsedTab", &Settings::LastUsedTab},
    {&OptionsGroup, u"DblClkMail", &Settings::DblClkMail},
    {&OptionsGroup, u"DisplayCursorPos", &Settings::DisplayCursorPos},
    {&OptionsGroup, u"LockTabs", &Settings::LockTabs},
    {&OptionsGroup, u"LockText", &Settings::LockText},
    {&OptionsGroup, u"Language", &Settings::Language},
    {&OptionsGroup, u"PreviousTip", &Settings::PreviousTip},
    {&OptionsGroup, u"RememberCurs", &Settings::RememberCurs},
    {&OptionsGroup, u"ShowMessageOnMenuHide", &Settings::ShowMessageOnMenuHide},
    {&OptionsGroup, u"ShowPathInCaption", &Settings::ShowPathInCaption},
    // The two constants of the note cipher: key material, so a setting rather than built in.
    {&OptionsGroup, u"CipherMultiplierOffset", &Settings::CipherMultiplierOffset},
    {&OptionsGroup, u"CipherAddendBase", &Settings::CipherAddendBase},
};

constexpr QStringView RecentFoldPrefix = u"RecentFold";

QString recentFoldKey(int number)
{
    return RecentFoldPrefix + QString::number(number);
}

// Numbers of the `RecentFold` values that are stored, from 1 to `count`, in rising order. Looking
// only at stored keys keeps a damaged count of two billion from turning into two billion lookups.
QList<int> storedRecentFoldNumbers(const ini::IniFile &file, const QString &group, int count)
{
    QList<int> numbers;
    for (const QString &key : file.keys(group)) {
        if (!key.startsWith(RecentFoldPrefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(key).mid(RecentFoldPrefix.size());
        bool ok = false;
        // For the key "RecentFolders" the rest is "ers", which is no number, so the count itself
        // drops out here.
        const int number = digits.toInt(&ok);
        // Only the exact spelling "RecentFold7" is the value numbered 7, not "RecentFold07".
        if (ok && number >= 1 && number <= count && QString::number(number) == digits)
            numbers.append(number);
    }
    // The list needs number order, since number 1 is the most recent folder; sorted as numbers, 2
    // goes before 10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A missing or unreadable count is 0 and gives an empty list. Gaps and empty values close up: with
// a count of 4 and folders under 1, 3 and 4, the result has three entries, which `write` stores as
// 1 to 3.
QStringList readRecentFolders(const ini::IniFile &file, const QString &group, QStringView countName)
{
    const int count = readIntText(file.value(group, countName), 0);
    QStringList folders;
    for (const int number : storedRecentFoldNumbers(file, group, count)) {
        const QString folder = file.value(group, recentFoldKey(number));
        if (folder.isEmpty())
            continue;
        folders.append(folder);
        if (folders.size() == MaxRecentFolders)
            break;
    }
    return folders;
}

// Joins several lambdas into one object whose call operator is overloaded by argument type, so
// that `std::visit` picks the handler for the member pointer held.
template<class... Handlers> struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
template<class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The value of a hexadecimal digit, or -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// Accepts no blanks, trailing letters or partial numbers: "12 " and "12px" both give the default,
// as does empty text. A sign is allowed before decimal digits only, so "-0x10" fails at the x.
int readIntText(const QString &text, int defaultValue)
{
    if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X"))) {
        // Hexadecimal covers the whole 32-bit pattern, so 0x80000005 names the system colour.
        quint64 total = 0;
        for (const QChar c : QStringView(text).mid(2)) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return defaultValue;
            total = total * 16 + quint64(digit);
            // Tested after every digit, so `total` never passes 36 bits and long text cannot
            // overflow it; leading zeros do no harm.
            if (total > 0xFFFFFFFFu)
                return defaultValue;
        }
        // "0x80000005" is 2147483653, more than an `int` holds; the conversion keeps the bit
        // pattern and gives -2147483643, the same value as `SystemWindowColor`.
        return int(quint32(total));
    }

    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return defaultValue;
    qint64 total = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return defaultValue;
        total = total * 10 + (c.unicode() - u'0');
        // The limit is one above the largest `int`, because the sign is not applied yet:
        // "-2147483648" must get through. The check after the loop then turns down "2147483648".
        if (total > qint64(1) << 31)
            return defaultValue;
    }
    if (negative)
        total = -total;
    if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
        return defaultValue;
    return int(total);
}

// The default goes through as 1 or 0, so text that is no number, such as "true", keeps it, while
// "2", "-1" and "0x10" all mean true.
bool readBoolText(const QString &text, bool defaultValue)
{
    return readIntText(text, defaultValue ? 1 : 0) != 0;
}

QString boolText(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

// `s` begins with the default of every member, and each number, switch or text passes its present
// value as its own fallback; the defaults are thus stated once, in the struct.
Settings Settings::read(const ini::IniFile &file)
{
    Settings s;
    for (const Field &field : Fields) {
        const QString &group = *field.group;
        std::visit(
            Overloaded{
                [&](bool Settings::*member) { s.*member = readBoolText(file.value(group, field.name), s.*member); },
                [&](int Settings::*member) { s.*member = readIntText(file.value(group, field.name), s.*member); },
                [&](QString Settings::*member) { s.*member = file.value(group, field.name, s.*member); },
                [&](QStringList Settings::*member) { s.*member = readRecentFolders(file, group, field.name); },
            },
            field.member);
    }
    // A stored 1 becomes 2 and a stored 45 becomes 20. The other numbers are taken over as stored,
    // without a range.
    s.charactersOnSubtabs = std::clamp(s.charactersOnSubtabs, 2, 20);
    return s;
}

void Settings::write(ini::IniFile &file) const
{
    for (const Field &field : Fields) {
        const QString &group = *field.group;
        std::visit(Overloaded{
                       [&](bool Settings::*member) { file.setValue(group, field.name, boolText(this->*member)); },
                       [&](int Settings::*member) { file.setInt(group, field.name, this->*member); },
                       [&](QString Settings::*member) { file.setValue(group, field.name, this->*member); },
                       [&](QStringList Settings::*member) {
                           const QStringList &folders = this->*member;
                           // The count bounds the next reading. When the list shrinks from five to
                           // two, the loop below rewrites numbers 1 and 2 and does not touch 3 to
                           // 5, which `storedRecentFoldNumbers` then passes over.
                           file.setInt(group, field.name, int(folders.size()));
                           for (qsizetype k = 0; k < folders.size(); ++k)
                               file.setValue(group, recentFoldKey(int(k) + 1), folders.at(k));
                       },
                   },
                   field.member);
    }
}

QString settingsFilePath()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules say a relative value is to be ignored.
    const QString folder = !configHome.isEmpty() && QDir::isAbsolutePath(configHome) ? QDir::cleanPath(configHome)
                                                                                     : QDir::homePath() + u"/.config"_s;
    return folder + u"/Orvane.ini"_s;
}

bool readSettingsFile(const QString &path, Settings *values, QString *error)
{
    ini::IniFile file(path);
    // The result is kept aside rather than returned at once, so that `*values` is assigned whether
    // or not the load worked.
    const bool read = file.load(error);
    *values = Settings::read(file);
    return read;
}

// False also when the load fails, so the answer alone does not tell a missing name from an
// unreadable file.
bool storesValue(const QString &path, const QString &group, QStringView name)
{
    ini::IniFile file(path);
    return file.load() && file.contains(group, name);
}

bool writeSettingsFile(const QString &path, const Settings &values, QString *error)
{
    ini::IniFile file(path);
    // Loaded first so that the save puts back what else the file held; after a failed load nothing
    // is saved, as that would replace the contents with these settings alone.
    if (!file.load(error))
        return false;
    values.write(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return file.save(error);
}

// `startFolder` must end in a slash already: "/data/" gives "/data/notes1/", but "/data" would
// give "/datanotes1/". Only the stored folder gets a missing slash added.
QString wantedWorkingFolder(const QString &stored, const QString &startFolder)
{
    if (stored.isEmpty())
        return startFolder + u"notes1/"_s;
    return stored.endsWith(u'/') ? stored : stored + u'/';
}

} // namespace settings
