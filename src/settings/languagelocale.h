// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Which language a language file is written in, and which of the language files the desktop asks
// for. A language is named as Qt names locales: "de", "pt_BR"; English is the built-in language.
namespace lang {

// The language a file says it is in: the value of [Language] Locale, else what its name says
// ("Ldeutsch.ini" is German). Empty when neither tells.
QString localeOfFile(const QString &path);
QString localeOfFileName(const QString &fileName);

// True for a language that is English, which the program has built in.
bool isEnglish(const QString &locale);

// The languages the desktop asks for, most wanted first, as gettext reads them: the list in
// LANGUAGE, unless the locale (LC_ALL, else LC_MESSAGES, else LANG) is "C" or "POSIX"; otherwise
// that locale. Codesets and modifiers are dropped ("de_DE.UTF-8@euro" is "de_DE"). Empty for
// the C locale.
QStringList desktopLanguages();

// The name of the language file in the Language folders of `folders` that is in the first of
// `languages` the program has a file or its built-in English for. Empty for English, or when no
// file fits.
QString languageFileFor(const QStringList &languages, const QStringList &folders);

} // namespace lang
