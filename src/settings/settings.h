// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ini {
class IniFile;
}

namespace settings {

// Colours are 0x00BBGGRR; a value with the top bit set names a system colour.
inline constexpr std::int32_t SystemWindowColor = std::int32_t(0x80000005u);
inline constexpr std::int32_t SystemWindowTextColor = std::int32_t(0x80000008u);
inline constexpr std::int32_t rgb(int r, int g, int b)
{
    return std::int32_t(r | (g << 8) | (b << 16));
}

inline const QString ViewGroup = QStringLiteral("Pennard\\View");
inline const QString TextGroup = QStringLiteral("Pennard\\Text");
inline const QString ColorsGroup = QStringLiteral("Pennard\\Colors");
inline const QString SizesGroup = QStringLiteral("Pennard\\Sizes");
inline const QString TablesGroup = QStringLiteral("Pennard\\Tables");
inline const QString FoldersGroup = QStringLiteral("Pennard\\Folders");
inline const QString OptionsGroup = QStringLiteral("Pennard\\Options");

inline constexpr int MaxRecentFolders = 9;

// Every user setting of the program, under its stored value name, with its default.
struct Settings
{
    // Pennard\View
    bool WrapLines = false;
    bool ShowMenu = true;
    bool ShowToolbar = true;
    bool Multilinetabs = false;
    bool StayonTop = false;
    bool TBarHandPoint = false;
    bool UpTabsHandPoint = false;
    bool BotTabsHandPoint = true;
    bool ShowGoodies = true;
    int PosOfGoodies = 0;
    bool StatusBar = true;
    bool ShowSubtabsOnNote = true;
    bool ShowSubtabsOnTable = true;
    bool WindowMin = false;
    bool WindowMax = false;
    bool MinTray = true;
    bool TipsBar = true;
    bool TreeBar = false;
    bool TreeBarLeft = true;
    bool TempMemoVis = false;
    bool PanelTipsGoUp = false;
    bool CoolTexture = false;

    // Pennard\Text
    bool ColorSubTabs = false;
    bool BoldWordsOnSubTabs = false;
    bool UnderlURLs = false;
    bool UnderlMails = false;
    int FontSize = 8;
    QString FontName = QStringLiteral("MS Sans Serif");
    std::int32_t FontColor = SystemWindowTextColor;
    bool FontBold = false;

    // Pennard\Sizes
    int FormHeight = 440;
    int FormWidth = 600;
    int FormTop = 10;
    int FormLeft = 10;
    int charactersOnSubtabs = 8; // clamped to 2..20 when read
    int SubtabsSelectedOption = 3;
    int SubTabsWidth = 70;
    int TreeBarWidth = 100;
    int TempMemoHeight = 25;

    // Pennard\Colors
    std::int32_t Color = SystemWindowColor;
    bool SameColor = true;
    std::int32_t ColorOnWordsOnSubtabs = 255;
    std::int32_t ImageBackColor = 0;
    std::int32_t SubTabsColor = rgb(255, 255, 246);

    // Pennard\Tables
    bool TableVLines = false;
    bool TableHLines = true;

    // Pennard\Folders
    QString WorkingDir;
    QStringList RecentFolders; // most recent first, at most nine; stored as RecentFolders + RecentFold<k>

    // Pennard\Options
    bool RandomTips = false;
    int LastUsedCategory = 0;
    int LastUsedTab = 0;
    bool DblClkMail = true;
    bool DisplayCursorPos = true;
    bool LockTabs = false;
    bool LockText = false;
    QString Language = QStringLiteral("built_in");
    int PreviousTip = -1;
    bool RememberCurs = true;
    bool ShowMessageOnMenuHide = true;
    bool ShowPathInCaption = true;
    // The note cipher's two 16-bit constants; locking and unlocking must use the same values.
    int CipherMultiplierOffset = 52845;
    int CipherAddendBase = 22719;

    // Reads every setting with the reading rules; anything missing or unreadable keeps its default.
    static Settings read(const ini::IniFile &file);
    // Writes every setting, group by group, in the order of the exit sequence.
    void write(ini::IniFile &file) const;

    bool operator==(const Settings &) const = default;
};

// The reading rules, one for every value. They are the settings file's own: the whole text must
// be a number, or the default holds. The position file is read with the INI module's profile
// integer (`ini::profileInt`, `IniFile::intValue`), which skips leading blanks and reads the
// leading digits of a longer text, as the system profile reader does.
int readIntText(const QString &text, int defaultValue);    // "0x.." hexadecimal, else decimal, else default
bool readBoolText(const QString &text, bool defaultValue); // an int that is not 0
QString boolText(bool value);                              // "1" / "0"

// Where the settings live: $XDG_CONFIG_HOME/Orvane.ini, or ~/.config/Orvane.ini.
QString settingsFilePath();

// Reads the settings file; a missing file gives the defaults. False with a message when the file
// is there and cannot be read (the values are then the defaults).
bool readSettingsFile(const QString &path, Settings *values, QString *error);
// Whether the settings file holds a value of that name at all: at a first start it has no
// `Language`, and the program picks the desktop's.
bool storesValue(const QString &path, const QString &group, QStringView name);
// Writes every setting into the file, keeping whatever else it holds; its folder is made when
// missing. False with a message when the file cannot be read or written.
bool writeSettingsFile(const QString &path, const Settings &values, QString *error);

// The notebook folder the stored `WorkingDir` asks for: the stored folder, or "notes1/" in the
// start folder when none is stored. Ends in "/".
QString wantedWorkingFolder(const QString &stored, const QString &startFolder);

} // namespace settings
