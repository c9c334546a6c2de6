// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/languagetexts.h"

#include "store/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace lang {

namespace {

// A value is one line; "\n" in it stands for a line break.
QString withLineBreaks(QString value)
{
    return value.replace(u"\\n"_s, u"\n"_s);
}

// Lays the texts of all sections end to end in one list. The lookups index it by section start
// plus int(key), so the blocks must follow the order of Section, and each text list the order of
// its key enum.
QList<Entry> buildCatalogue()
{
    QList<Entry> entries;
// Gives a lambda that has the section fixed and appends to `entries`; the braces around each block
// let every section name its own one `add`.
#define QUILLMARK_ADD(section)                                                                                         \
    [&entries](const char *key, const char *english) { entries.append(Entry{section, key, english}); }
    {
        auto add = QUILLMARK_ADD(Section::MainMenu);
// Calls whichever `add` is in scope, so one macro serves all the lists. #key makes the identifier
// itself the key looked up in a language file, so renaming it changes what files must contain.
#define QUILLMARK_ITEM(key, english) add(#key, english);
        QUILLMARK_MAINMENU_TEXTS(QUILLMARK_ITEM)
    }
    {
        auto add = QUILLMARK_ADD(Section::HintButtons);
        QUILLMARK_HINTBUTTONS_TEXTS(QUILLMARK_ITEM)
    }
    {
        auto add = QUILLMARK_ADD(Section::Dialogs);
        QUILLMARK_DIALOGS_TEXTS(QUILLMARK_ITEM)
    }
    {
        auto add = QUILLMARK_ADD(Section::DialogButt);
        QUILLMARK_DIALOGBUTT_TEXTS(QUILLMARK_ITEM)
    }
    {
        auto add = QUILLMARK_ADD(Section::OptionsWin);
        QUILLMARK_OPTIONSWIN_TEXTS(QUILLMARK_ITEM)
    }
    {
        auto add = QUILLMARK_ADD(Section::Messages);
        QUILLMARK_MESSAGES_TEXTS(QUILLMARK_ITEM)
    }
#undef QUILLMARK_ITEM
#undef QUILLMARK_ADD
    return entries;
}

// Where each section starts in the catalogue.
const std::array<int, SectionCount + 1> &offsets()
{
    // Computed once, in a single pass that relies on the catalogue being sorted by section. The
    // extra last element holds the total count.
    static const std::array<int, SectionCount + 1> starts = [] {
        std::array<int, SectionCount + 1> result{};
        const QList<Entry> &entries = catalogue();
        int section = 0;
        for (int i = 0; i < entries.size(); ++i) {
            // A loop rather than a test, so that a section without entries gets the start of the
            // next one. With three sections of 3, 0 and 2 entries the starts are 0, 3, 3 and the
            // closing 5.
            while (int(entries[i].section) >= section)
                result[section++] = i;
        }
        while (section <= SectionCount)
            result[section++] = int(entries.size());
        return result;
    }();
    return starts;
}

// The older keys of section "MainMenu" for the Options dialog, in the order they are applied.
struct OlderKey
{
    const char *key;
    // The text in section "OptionsWin" that the older key sets; its name may differ from the
    // key's, as Color does for "SameColor".
    Option target;
};
const OlderKey olderOptionKeys[] = {
    {"ShowSubm", Option::View},
    {"ShowToolbar", Option::ShowToolbar},
    {"ShowMenu", Option::ShowMenu},
    {"MultiRowTabs", Option::MultiRowTabs},
    {"Wraplines", Option::Wraplines},
    {"ShowVerticalToolBar", Option::ShowVerticalToolBar},
    {"PositionVerticalToolbar", Option::PositionVerticalToolbar},
    {"LeftBar", Option::LeftBar},
    {"RightBar", Option::RightBar},
    {"ShowSubtabsOnNotes", Option::ShowSubtabsOnNotes},
    {"ShowSubtabsOnTables", Option::ShowSubtabsOnTables},
    {"MinOnTray", Option::MinOnTray},
    {"EnableDoubleClick", Option::EnableDoubleClick},
    {"ImageBackColor", Option::ImageBackColor},
    {"SubtabsSize", Option::SubTabsSize},
    {"TableOptions", Option::Tables},
    {"ShowVerticalLines", Option::ShowVerticalLines},
    {"ShowHorizontalLines", Option::ShowHorizontalLines},
    {"SameColor", Option::Color},
    {"RandomColor", Option::RandomColor},
    {"Cursor", Option::Cursor},
    {"ToolbarHandPoint", Option::ToolbarHandPoint},
    {"UpTabsHandPoint", Option::UpTabsHandPoint},
    {"BottomTabsHandPoint", Option::BottomTabsHandPoint},
    {"CoolbarTexture", Option::CoolbarTexture},
};

// A language file is a few kilobytes; anything past this is no language file.
constexpr qint64 LargestLanguageFile = 4 * 1024 * 1024;

} // namespace

const QList<Entry> &catalogue()
{
    // Built on the first call and not changed afterwards, so positions in it stay valid as indexes
    // into every m_texts.
    static const QList<Entry> entries = buildCatalogue();
    return entries;
}

QString sectionName(Section section)
{
    // Indexed by the section's value, so the names must stand in the order of Section.
    static const QString names[SectionCount] = {u"MainMenu"_s,   u"HintButtons"_s, u"Dialogs"_s,
                                                u"DialogButt"_s, u"OptionsWin"_s,  u"Messages"_s};
    return names[int(section)];
}

LanguageTexts::LanguageTexts()
{
    resetToEnglish();
}

const LanguageTexts &LanguageTexts::builtIn()
{
    static const LanguageTexts english;
    return english;
}

int LanguageTexts::offset(Section section)
{
    return offsets()[int(section)];
}

QString LanguageTexts::text(Hint key) const
{
    // Hint::None has no catalogue entry to look up and gives an empty string.
    return key == Hint::None ? QString() : m_texts[offset(Section::HintButtons) + int(key)];
}

QString LanguageTexts::english(Menu key)
{
    // Read from the catalogue and not from m_texts, so the answer stays English whatever language
    // file has been applied.
    return QString::fromUtf8(catalogue()[offset(Section::MainMenu) + int(key)].english);
}

QString LanguageTexts::english(Option key)
{
    return QString::fromUtf8(catalogue()[offset(Section::OptionsWin) + int(key)].english);
}

void LanguageTexts::resetToEnglish()
{
    m_texts.clear();
    m_texts.reserve(catalogue().size());
    // Appending in catalogue order keeps m_texts[i] the text of catalogue()[i], which every lookup
    // by offset depends on.
    for (const Entry &e : catalogue())
        m_texts.append(QString::fromUtf8(e.english));
}

void LanguageTexts::apply(const ini::IniFile &file)
{
    const QList<Entry> &entries = catalogue();
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        // In these three sections a text the file leaves out stays as it is; in the others it
        // returns to English. After a German file, one that lacks a menu key and a message key
        // leaves the menu text German and makes the message English.
        const bool keepsPresent =
            e.section == Section::MainMenu || e.section == Section::HintButtons || e.section == Section::OptionsWin;
        const QString fallback = keepsPresent ? m_texts[i] : QString::fromUtf8(e.english);
        const QString value = file.value(sectionName(e.section), QString::fromLatin1(e.key), fallback);
        // A key given with no text would leave a control without a caption.
        m_texts[i] = value.isEmpty() ? fallback : withLineBreaks(value);
    }
}

void LanguageTexts::applyOptionsMenuKeys(const ini::IniFile &file)
{
    const QString section = sectionName(Section::MainMenu);
    for (const OlderKey &older : olderOptionKeys) {
        // A reference into m_texts: the key is read from "MainMenu", but the assignment below
        // changes the "OptionsWin" text. An empty value leaves that text alone.
        QString &present = m_texts[offset(Section::OptionsWin) + int(older.target)];
        const QString value = file.value(section, QString::fromLatin1(older.key), present);
        if (!value.isEmpty())
            present = withLineBreaks(value);
    }
}

bool namesNoLanguage(const QString &setting)
{
    // The folder part is dropped before the comparison, so "Language/None" names no language, and
    // neither does "Language/", whose file name is empty.
    const QString name = QFileInfo(setting).fileName();
    return name.isEmpty() || name.compare(u"built_in"_s, Qt::CaseInsensitive) == 0 ||
           name.compare(u"none"_s, Qt::CaseInsensitive) == 0;
}

// The first folder that has the file wins, so the order of `folders` decides between files of the
// same name. An empty result means either that no language is named or that no folder has the
// file.
QString languageFilePath(const QString &setting, const QStringList &folders)
{
    // Only the name counts: a setting with a folder in it still reads from the Language folder.
    if (namesNoLanguage(setting))
        return {};
    const QString name = QFileInfo(setting).fileName();
    for (const QString &folder : folders) {
        // An empty name would make QDir look in the process's current directory.
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(u"Language/"_s + name);
        // Something of that name that cannot be read is still the file meant, and is said.
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Both failures return before `texts` is changed, so the caller keeps the language it had, and the
// error is worded in that language. `error` may be null when the caller wants no message.
bool loadLanguage(LanguageTexts &texts, const QString &path, bool withOptionsMenuKeys, QString *error)
{
    // A missing file has size 0 here and passes; it is left to load() to report.
    if (QFileInfo(path).size() > LargestLanguageFile) {
        if (error)
            *error = texts.text(Message::LanguageTooLarge).arg(path);
        return false;
    }
    ini::IniFile file(path);
    QString reason;
    if (!file.load(&reason)) {
        if (error)
            *error = texts.text(Message::LanguageUnreadable).arg(path, reason);
        return false;
    }
    // The older keys must go first: apply() then overrides them with the file's own "OptionsWin"
    // keys, and keeps what they set where the file has no such key.
    if (withOptionsMenuKeys)
        texts.applyOptionsMenuKeys(file);
    texts.apply(file);
    return true;
}

} // namespace lang
