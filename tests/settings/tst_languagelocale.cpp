// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which language a language file is in, and which file a first start takes for the desktop.

#include "settings/languagelocale.h"

#include "support/desktoplanguage.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the real translation from the data folder, so the tests notice when that file is no longer
// recognised as German. QUILLMARK_DATA_DIR has to be a string literal, because it is joined with
// the rest of the path at compile time. A failed open ends the whole run: this helper returns a
// value and so cannot use QVERIFY.
QByteArray shippedGerman()
{
    QFile file(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped translation is missing");
    return file.readAll();
}

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name with _data. The class
// is declared in a .cpp file, so its moc output has to be included at the end.
class LanguageLocaleTest : public QObject
{
    Q_OBJECT
private slots:
    void languageOfAFile_data();
    void languageOfAFile();
    void desktopLanguages_data();
    void desktopLanguages();
    void fileForTheDesktop_data();
    void fileForTheDesktop();
};

void LanguageLocaleTest::languageOfAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::newRow("the shipped German") << u"Ldeutsch.ini"_s << shippedGerman() << u"de"_s;
    // Group and key are in lower case and blanks surround the equals sign, yet the key is found
    // and beats the German file name.
    QTest::newRow("the key wins over the name")
        << u"Ldeutsch.ini"_s << QByteArray("[language]\r\nlocale = fr\r\n") << u"fr"_s;
    // The result is normalised: the hyphen becomes an underscore and the territory goes to
    // capitals.
    QTest::newRow("a key as the desktop writes it")
        << u"Lx.ini"_s << QByteArray("[Language]\nLocale=pt-br\n") << u"pt_BR"_s;
    QTest::newRow("no key: by its name") << u"Ldeutsch.ini"_s << QByteArray("[MainMenu]\nFile=&Datei\n") << u"de"_s;
    QTest::newRow("a name in its own words") << u"Lfrançais.ini"_s << QByteArray() << u"fr"_s;
    QTest::newRow("a name in English") << u"LGerman.ini"_s << QByteArray() << u"de"_s;
    QTest::newRow("a locale as the name") << u"Lpt_BR.ini"_s << QByteArray() << u"pt_BR"_s;
    // The stored text is no locale and "fremd" names no language, so both sources fail and the
    // result is empty.
    QTest::newRow("a key that is no locale")
        << u"Lfremd.ini"_s << QByteArray("[Language]\nLocale=Klingon!\n") << QString();
    // QQ has the shape of a language code but belongs to no language, so the file name decides
    // instead.
    QTest::newRow("a key of no language there is")
        << u"Ldeutsch.ini"_s << QByteArray("[Language]\nLocale=QQ\n") << u"de"_s;
    QTest::newRow("a key in capitals") << u"Lx.ini"_s << QByteArray("[Language]\nLocale=DE_at\n") << u"de_AT"_s;
    QTest::newRow("a name that says nothing") << u"Lfremd.ini"_s << QByteArray("[MainMenu]\nFile=F\n") << QString();
}

void LanguageLocaleTest::languageOfAFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, locale);
    QTemporaryDir dir;
    // The file keeps the row's own name, since the name decides when no usable key is stored.
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    QCOMPARE(lang::localeOfFile(path), locale);
}

void LanguageLocaleTest::desktopLanguages_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QStringList>("languages");
    // The codeset after the dot is dropped, and so is a modifier after the at sign in the next
    // row.
    QTest::newRow("LANG") << u"LANG=de_DE.UTF-8"_s << QStringList{u"de_DE"_s};
    QTest::newRow("a modifier") << u"LANG=de_DE.UTF-8@euro"_s << QStringList{u"de_DE"_s};
    QTest::newRow("LC_MESSAGES over LANG") << u"LANG=en_GB.UTF-8 LC_MESSAGES=de_AT.UTF-8"_s << QStringList{u"de_AT"_s};
    QTest::newRow("LC_ALL over both") << u"LANG=de_DE.UTF-8 LC_MESSAGES=de_AT LC_ALL=fr_FR.UTF-8"_s
                                      << QStringList{u"fr_FR"_s};
    QTest::newRow("an empty LC_ALL counts as unset") << u"LC_ALL= LANG=de_DE.UTF-8"_s << QStringList{u"de_DE"_s};
    // LANGUAGE replaces the locale instead of going before it: fr_FR does not follow de and en in
    // the result.
    QTest::newRow("LANGUAGE over the locale") << u"LANG=fr_FR.UTF-8 LANGUAGE=de:en"_s << QStringList{u"de"_s, u"en"_s};
    QTest::newRow("LANGUAGE with empty entries")
        << u"LANG=fr_FR.UTF-8 LANGUAGE=:pt_BR::de"_s << QStringList{u"pt_BR"_s, u"de"_s};
    QTest::newRow("C ignores LANGUAGE") << u"LANG=C LANGUAGE=de"_s << QStringList{};
    QTest::newRow("POSIX") << u"LC_ALL=POSIX LANG=de_DE.UTF-8"_s << QStringList{};
    // Alone, C.UTF-8 gives no language, but unlike plain C it lets LANGUAGE count, as the
    // LANGUAGE=de:en row of fileForTheDesktop_data shows.
    QTest::newRow("C.UTF-8 is no language") << u"LANG=C.UTF-8"_s << QStringList{};
    QTest::newRow("nothing set") << QString() << QStringList{};
    QTest::newRow("nothing set ignores LANGUAGE") << u"LANGUAGE=de"_s << QStringList{};
}

void LanguageLocaleTest::desktopLanguages()
{
    QFETCH(QString, environment);
    QFETCH(QStringList, languages);
    // The object needs a name so that it lives through the comparison; a temporary would be
    // destroyed at the end of this statement.
    const DesktopLanguage desktop(environment);
    QCOMPARE(lang::desktopLanguages(), languages);
}

void LanguageLocaleTest::fileForTheDesktop_data()
{
    QTest::addColumn<QString>("environment");
    // An empty name means that no file is taken and the program stays in its built-in English.
    QTest::addColumn<QString>("file");
    QTest::newRow("German desktop") << u"LANG=de_DE.UTF-8"_s << u"Ldeutsch.ini"_s;
    QTest::newRow("Austrian desktop takes its own file") << u"LANG=de_AT.UTF-8"_s << u"Losterreich.ini"_s;
    // No file is marked de_CH, so the search falls back from the territory to the plain language
    // de.
    QTest::newRow("Swiss desktop takes the German") << u"LANG=de_CH.UTF-8"_s << u"Ldeutsch.ini"_s;
    QTest::newRow("LANGUAGE=de:en") << u"LANG=C.UTF-8 LANGUAGE=de:en"_s << u"Ldeutsch.ini"_s;
    // English needs no file, so the search ends at en and does not go on to de.
    QTest::newRow("LANGUAGE=en:de is English") << u"LANG=de_DE.UTF-8 LANGUAGE=en:de"_s << QString();
    // No file is in ja, so it is passed over; fr matches next and de is not reached.
    QTest::newRow("LANGUAGE skips what has no file") << u"LANG=C.UTF-8 LANGUAGE=ja:fr:de"_s << u"Lfrancais.ini"_s;
    QTest::newRow("LC_ALL wins over LANG") << u"LANG=de_DE.UTF-8 LC_ALL=fr_FR.UTF-8"_s << u"Lfrancais.ini"_s;
    QTest::newRow("C") << u"LANG=C LANGUAGE=de"_s << QString();
    QTest::newRow("POSIX") << u"LC_ALL=POSIX LANG=de_DE.UTF-8"_s << QString();
    QTest::newRow("an unknown language is English") << u"LANG=ja_JP.UTF-8"_s << QString();
    QTest::newRow("nonsense is English") << u"LANG=%%%"_s << QString();
}

void LanguageLocaleTest::fileForTheDesktop()
{
    QFETCH(QString, environment);
    QFETCH(QString, file);
    QTemporaryDir start, data;
    // The start folder has a user's own file; the installed folder has the shipped ones.
    writeFile(start.filePath(u"Language/Losterreich.ini"_s), "[Language]\r\nLocale=de_AT\r\n");
    writeFile(data.filePath(u"Language/Ldeutsch.ini"_s), shippedGerman());
    // This file has no Locale key and can be matched to fr only through its name.
    writeFile(data.filePath(u"Language/Lfrancais.ini"_s), "[MainMenu]\r\nFile=&Fichier\r\n");
    // This file and the README must not be picked in any row: one gives no hint of its language,
    // the other is no language file.
    writeFile(data.filePath(u"Language/Lfremd.ini"_s), "[MainMenu]\r\nFile=&Fremd\r\n");
    writeFile(data.filePath(u"Language/README.txt"_s), "not a language file");
    const DesktopLanguage desktop(environment);
    QCOMPARE(lang::languageFileFor(lang::desktopLanguages(), {start.path(), data.path()}), file);
}

QUILLMARK_TEST(LanguageLocaleTest)
#include "tst_languagelocale.moc"
