// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/languagecommands.h"

#include "core/prompts.h"
#include "note/notestate.h"
#include "settings/languagelocale.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

LanguageCommands::LanguageCommands(NotebookSession &session, SettingsModel &settings, Prompts &prompts,
                                   QStringList programFolders, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_programFolders(std::move(programFolders))
{}

QStringList LanguageCommands::languageFolders() const
{
    QStringList folders;
    for (const QString &folder : m_programFolders)
        folders << QDir(folder).filePath(u"Language"_s);
    return folders;
}

void LanguageCommands::applyAtStart()
{
    const QString setting = m_settings.values().Language;
    if (lang::namesNoLanguage(setting)) {
        applyDesktopLanguage();
        return;
    }
    const QString path = lang::languageFilePath(setting, m_programFolders);
    // A language named in the settings but gone from the folders leaves the English, silently.
    if (path.isEmpty())
        return;
    QString error;
    if (!lang::loadLanguage(m_session.texts, path, false, &error)) {
        m_prompts.error(error);
        return;
    }
    m_qt.use(lang::localeOfFile(path));
    emit languageChanged();
}

void LanguageCommands::applyDesktopLanguage()
{
    const QStringList languages = lang::desktopLanguages();
    // An English desktop reads no language file to learn which language it is in.
    if (languages.isEmpty() || lang::isEnglish(languages.first()))
        return;
    // A language stored, English too, is the user's: only a first start has none.
    if (settings::storesValue(settings::settingsFilePath(), settings::OptionsGroup, u"Language"))
        return;
    const QString name = lang::languageFileFor(languages, m_programFolders);
    const QString path = lang::languageFilePath(name, m_programFolders);
    if (path.isEmpty())
        return;
    // Nobody asked for this language: a file that fails leaves the English without a word.
    if (!lang::loadLanguage(m_session.texts, path, false, nullptr))
        return;
    m_settings.change([&name](settings::Settings &s) { s.Language = name; });
    m_qt.use(lang::localeOfFile(path));
    emit languageChanged();
}

void LanguageCommands::useBuiltInEnglish()
{
    m_settings.change([](settings::Settings &s) { s.Language = u"none"_s; });
    m_session.texts.resetToEnglish();
    m_qt.useEnglish();
    emit languageChanged();
}

void LanguageCommands::loadLanguageFile()
{
    const lang::LanguageTexts &texts = m_session.texts;
    QStringList folders = languageFolders();
    QString start = folders.value(0);
    for (const QString &folder : std::as_const(folders)) {
        if (QFileInfo(folder).isDir()) {
            start = folder;
            break;
        }
    }
    const std::optional<QString> chosen = m_prompts.openFileName(
        texts.text(lang::Message::LanguageCaption), start, u"L*.ini"_s, texts.text(lang::Message::LanguageFileFilter));
    // Note files are addressed from the working folder; a dialog may have moved the process away.
    if (!QDir::setCurrent(m_session.folders.working)) {
        m_prompts.error(texts.text(lang::Message::WorkingFolderGone).arg(m_session.folders.working));
        return;
    }
    if (!chosen)
        return;
    // Only the name is kept: the language is read from a Language folder at every start.
    const QString name = QFileInfo(*chosen).fileName();
    const QString path = lang::languageFilePath(name, m_programFolders);
    if (path.isEmpty()) {
        m_prompts.information(texts.text(lang::Message::LanguageNotInFolder).arg(*chosen, folders.value(0)));
        return;
    }
    QString error;
    lang::LanguageTexts loaded = m_session.texts;
    if (!lang::loadLanguage(loaded, path, true, &error)) {
        m_prompts.error(error);
        return;
    }
    m_session.texts = loaded;
    m_settings.change([&name](settings::Settings &s) { s.Language = name; });
    m_qt.use(lang::localeOfFile(path));
    emit languageChanged();
}
