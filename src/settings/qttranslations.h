// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (the file, font, colour and print dialogs, the editors' menus) in the language
// of the language file in use, and the default locale with them. The program's own texts come
// from its language files; only Qt's are switched here. What was there before comes back when
// the language is English again and when this object ends.
class QtTranslations
{
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Qt in the language named as Qt names locales ("de", "pt_BR"). English, an empty name or a
    // language Qt has no translation for leave Qt's texts English, without a word.
    void use(const QString &locale);
    void useEnglish();

    // Where Qt's translations are looked for; tests point it elsewhere.
    void setFolder(const QString &folder) { m_folder = folder; }
    // The language Qt's texts are in: empty for English.
    QString language() const { return m_language; }

private:
    void removeTranslator();

    const QLocale m_startLocale;
    QString m_folder;
    QString m_language;
    std::unique_ptr<QTranslator> m_translator;
};
