// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/qttranslations.h"

#include <QObject>
#include <QString>
#include <QStringList>

class NotebookSession;
class Prompts;
class SettingsModel;

// The language in use: read at start from the setting `Language` (at a first start, the desktop's
// where a language file speaks it), changed by "Build in English" and "Load from File...". Owns the
// choice and Qt's own texts in that language; the program's texts live in the session, and the
// window shows them again when languageChanged() is announced.
class LanguageCommands : public QObject
{
    Q_OBJECT
public:
    LanguageCommands(NotebookSession &session, SettingsModel &settings, Prompts &prompts, QStringList programFolders,
                     QObject *parent = nullptr);

    // The language of the settings, at start. A file that is named but cannot be read is said.
    // With no language stored yet, the desktop's languages choose among the language files.
    void applyAtStart();
    void useBuiltInEnglish();
    void loadLanguageFile();

    // The Language folders, first the one a user's own files go to.
    QStringList languageFolders() const;
    QtTranslations &qtTranslations() { return m_qt; }

signals:
    void languageChanged();

private:
    void applyDesktopLanguage();

    NotebookSession &m_session;
    SettingsModel &m_settings;
    Prompts &m_prompts;
    QStringList m_programFolders;
    QtTranslations m_qt;
};
