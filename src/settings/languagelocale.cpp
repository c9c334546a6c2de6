// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/languagelocale.h"

#include "store/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lang {

namespace {

// Larger than any language file: a first start does not read a stray huge file to learn its language.
constexpr qint64 LargestLanguageFile = 4 * 1024 * 1024;

// "de", "de_DE", "pt-BR", "sr_Latn_RS" as Qt writes them; anything else is no locale name.
QString localeName(QString text)
{
    static const QRegularExpression form(u"^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,4}){0,2}$"_s);
    text = text.trimmed();
    if (!form.match(text).hasMatch())
        return {};
    text.replace(u'-', u'_');
    const QStringList parts = text.split(u'_');
    if (QLocale(parts.first().toLower()).language() == QLocale::C)
        return {};
    QStringList named{parts.first().toLower()};
    for (qsizetype i = 1; i < parts.size(); ++i)
        named << (parts[i].size() == 4 ? parts[i].left(1).toUpper() + parts[i].mid(1).toLower() : parts[i].toUpper());
    return named.join(u'_');
}

// The language part of a locale name: "de" of "de_AT".
QString languageOf(const QString &locale)
{
    return locale.section(u'_', 0, 0);
}

// The part of a locale value that names the language: "de_DE" of "de_DE.UTF-8@euro".
QString withoutCodeset(const QString &value)
{
    QString name = value.section(u'@', 0, 0);
    return name.section(u'.', 0, 0);
}

bool isCLocale(const QString &value)
{
    return value == u"C"_s || value == u"POSIX"_s;
}

} // namespace

QString localeOfFileName(const QString &fileName)
{
    // Language files are called L<language>.ini, the language in its own words or in English.
    static const struct
    {
        const char16_t *name;
        const char16_t *locale;
    } Names[] = {
        {u"deutsch", u"de"},  {u"german", u"de"},     {u"english", u"en"},   {u"francais", u"fr"},
        {u"français", u"fr"}, {u"french", u"fr"},     {u"espanol", u"es"},   {u"español", u"es"},
        {u"spanish", u"es"},  {u"italiano", u"it"},   {u"italian", u"it"},   {u"nederlands", u"nl"},
        {u"dutch", u"nl"},    {u"portugues", u"pt"},  {u"português", u"pt"}, {u"portuguese", u"pt"},
        {u"polski", u"pl"},   {u"polish", u"pl"},     {u"svenska", u"sv"},   {u"swedish", u"sv"},
        {u"dansk", u"da"},    {u"danish", u"da"},     {u"norsk", u"nb"},     {u"norwegian", u"nb"},
        {u"suomi", u"fi"},    {u"finnish", u"fi"},    {u"cesky", u"cs"},     {u"čeština", u"cs"},
        {u"czech", u"cs"},    {u"magyar", u"hu"},     {u"hungarian", u"hu"}, {u"russian", u"ru"},
        {u"turkce", u"tr"},   {u"türkçe", u"tr"},     {u"turkish", u"tr"},   {u"greek", u"el"},
        {u"japanese", u"ja"}, {u"chinese", u"zh_CN"}, {u"korean", u"ko"},    {u"ukrainian", u"uk"},
    };
    QString stem = QFileInfo(fileName).completeBaseName();
    if (stem.startsWith(u'L') || stem.startsWith(u'l'))
        stem.remove(0, 1);
    for (const auto &entry : Names)
        if (stem.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(entry.locale);
    // A file may be named by the locale itself: "Lde.ini", "Lpt_BR.ini".
    return localeName(stem);
}

QString localeOfFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() <= LargestLanguageFile) {
        ini::IniFile file(path);
        if (file.load()) {
            const QString said = localeName(file.value(u"Language", u"Locale"));
            if (!said.isEmpty())
                return said;
        }
    }
    return localeOfFileName(info.fileName());
}

bool isEnglish(const QString &locale)
{
    return languageOf(locale) == u"en"_s;
}

QStringList desktopLanguages()
{
    QString locale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        if (!locale.isEmpty())
            break;
    }
    // With no locale set the C library runs in the C locale, which ignores LANGUAGE as well.
    if (locale.isEmpty() || isCLocale(locale))
        return {};
    QStringList wanted = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        wanted = {locale};
    QStringList languages;
    for (const QString &value : std::as_const(wanted)) {
        const QString name = localeName(withoutCodeset(value));
        if (!name.isEmpty() && !languages.contains(name))
            languages << name;
    }
    return languages;
}

QString languageFileFor(const QStringList &languages, const QStringList &folders)
{
    // Every language file once by its name, the first folder's where two folders have one.
    QStringList names;
    QStringList locales;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(QDir(folder).filePath(u"Language"_s));
        QStringList found = dir.entryList({u"L*.ini"_s}, QDir::Files | QDir::Readable);
        std::sort(found.begin(), found.end());
        for (const QString &name : std::as_const(found)) {
            if (names.contains(name))
                continue;
            names << name;
            locales << localeOfFile(dir.filePath(name));
        }
    }
    for (const QString &wanted : languages) {
        if (isEnglish(wanted))
            return {};
        // A file of the very locale first ("de_AT"), then one of its language ("de"), then any
        // file of the language at all ("de_CH" for "de").
        const QString language = languageOf(wanted);
        for (int pass = 0; pass < 3; ++pass) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString &locale = locales[i];
                const bool fits = pass == 0   ? locale == wanted
                                  : pass == 1 ? locale == language
                                              : languageOf(locale) == language;
                if (!locale.isEmpty() && fits)
                    return names[i];
            }
        }
    }
    return {};
}

} // namespace lang
