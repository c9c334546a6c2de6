// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/qttranslations.h"

#include "settings/languagelocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

QtTranslations::QtTranslations()
    : m_folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{}

QtTranslations::~QtTranslations()
{
    useEnglish();
}

void QtTranslations::use(const QString &locale)
{
    if (locale.isEmpty() || lang::isEnglish(locale)) {
        useEnglish();
        return;
    }
    if (locale == m_language)
        return;
    // The desktop's own formats where it speaks the same language ("de_AT" for a German file).
    const QLocale wanted(locale);
    const QLocale system = QLocale::system();
    const QLocale chosen = system.language() == wanted.language() && locale.indexOf(u'_') < 0 ? system : wanted;
    auto translator = std::make_unique<QTranslator>();
    const bool loaded = translator->load(chosen, u"qtbase"_s, u"_"_s, m_folder);
    removeTranslator();
    if (loaded)
        QCoreApplication::installTranslator(translator.get());
    m_translator = loaded ? std::move(translator) : nullptr;
    QLocale::setDefault(chosen);
    m_language = locale;
    // Qt's widgets take their new texts from posted events; they are delivered now, so that the
    // program's own texts, put on the controls after this, are not replaced by Qt's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void QtTranslations::useEnglish()
{
    if (m_language.isEmpty())
        return;
    removeTranslator();
    QLocale::setDefault(m_startLocale);
    m_language.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void QtTranslations::removeTranslator()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
