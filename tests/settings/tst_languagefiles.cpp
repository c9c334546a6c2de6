// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Language files read into the texts: which text wins, and files that are no language file.

#include "settings/languagetexts.h"
#include "store/inifile.h"

#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using lang::LanguageTexts;

namespace {

// Returns the full path so that a call can stand directly where a path is wanted, as in
// matchingRulesOfTheProfile. The name may contain folders, as in the test of languageFilePath.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

// Starts from fresh English texts on each call, so nothing carries over between loads. A failed
// load is only logged, and the texts are returned as they are; the caller's comparisons then show
// the difference.
LanguageTexts loaded(const QString &path, bool withOptionsMenuKeys = false)
{
    LanguageTexts texts;
    QString error;
    if (!lang::loadLanguage(texts, path, withOptionsMenuKeys, &error))
        qWarning() << error;
    return texts;
}

} // namespace

class LanguageFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void givenKeysReplaceTheirTexts();
    void secondFileKeepsTheFirstOnesCaptions();
    void matchingRulesOfTheProfile_data();
    void matchingRulesOfTheProfile();
    void olderKeysOfTheOptionsDialog();
    void filesThatAreNoLanguageFile_data();
    void filesThatAreNoLanguageFile();
    void theFileIsFoundByItsNameOnly();
    void shippedTranslationIsComplete();
};

void LanguageFilesTest::givenKeysReplaceTheirTexts()
{
    QTemporaryDir dir;
    const QString path = write(dir, u"Lmine.ini"_s,
                               "[MainMenu]\r\nNewTab=&Neuer Reiter...\r\n[Dialogs]\r\nAddNewTab=Neuer Reiter\r\n"
                               "[HintButtons]\r\nUndo=Zurück|Die letzte Änderung zurücknehmen\r\n");
    const LanguageTexts texts = loaded(path);
    QCOMPARE(texts.text(lang::Menu::NewTab), u"&Neuer Reiter..."_s);
    QCOMPARE(texts.text(lang::Menu::DeleteTab), u"&Delete Tab..."_s); // not in the file
    QCOMPARE(texts.text(lang::Dialog::AddNewTab), u"Neuer Reiter"_s);
    // Its section is in the file but the key is not, so a section that is present replaces single
    // keys, not the whole section.
    QCOMPARE(texts.text(lang::Dialog::NameOfTab), u"Enter the Name of the new Tab"_s);
    QCOMPARE(texts.text(lang::Hint::Undo), u"Zurück|Die letzte Änderung zurücknehmen"_s);
    // The hint None has an empty text by design, and a file that sets other hints does not change
    // that.
    QCOMPARE(texts.text(lang::Hint::None), QString());
}

void LanguageFilesTest::secondFileKeepsTheFirstOnesCaptions()
{
    QTemporaryDir dir;
    const QString first = write(
        dir, u"La.ini"_s, "[MainMenu]\nFonts=Schriften...\n[Dialogs]\nCalendar=Kalender\n[OptionsWin]\nSame=Gleich\n");
    const QString second = write(dir, u"Lb.ini"_s, "[MainMenu]\nSave=Sichern\n");
    LanguageTexts texts;
    // Both loads go into the same object, since the test is about what the second leaves of the
    // first. A null error pointer is allowed when the message is not wanted.
    QVERIFY(lang::loadLanguage(texts, first, true, nullptr));
    QVERIFY(lang::loadLanguage(texts, second, true, nullptr));
    // Captions and hints keep what the first file gave; messages go back to English.
    QCOMPARE(texts.text(lang::Menu::Fonts), u"Schriften..."_s);
    QCOMPARE(texts.text(lang::Menu::Save), u"Sichern"_s);
    QCOMPARE(texts.text(lang::Option::Same), u"Gleich"_s);
    // The second file has no [Dialogs] section, yet the text from the first is gone: texts of this
    // section return to English on each load, while those of MainMenu and OptionsWin above stay.
    QCOMPARE(texts.text(lang::Dialog::Calendar), u"Calendar"_s);
    // Loading another file does not clear the kept captions, so this call is what brings back the
    // English for them.
    texts.resetToEnglish();
    QCOMPARE(texts.text(lang::Menu::Fonts), u"F&onts..."_s);
}

void LanguageFilesTest::matchingRulesOfTheProfile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("newTab");
    QTest::newRow("another case") << "[mainmenu]\r\nNEWTAB=Neu\r\n"_ba << u"Neu"_s;
    // Blanks outside the quotes are dropped and those inside are kept; the quotes themselves are
    // not part of the text.
    QTest::newRow("blanks and quotes") << "[MainMenu]\r\nNewTab =  \"  Neu  \"  \r\n"_ba << u"  Neu  "_s;
    QTest::newRow("UTF-8") << "[MainMenu]\r\nNewTab=Neuer Reiter für Notizen\r\n"_ba << u"Neuer Reiter für Notizen"_s;
    // The byte FC cannot occur in UTF-8, so the file is read as Windows-1252. There FC is ü and 80
    // is the euro sign, which tells this encoding from Latin-1, where 80 is a control character.
    QTest::newRow("Windows-1252") << "[MainMenu]\r\nNewTab=Neuer Reiter f\xFCr Notizen \x80\r\n"_ba
                                  << u"Neuer Reiter für Notizen €"_s;
    // A key given without text would leave the command without a caption.
    QTest::newRow("empty value") << "[MainMenu]\r\nNewTab=\r\n"_ba << u"&New Tab..."_s;
    // The file holds a backslash and an n, two characters, which the loaded text turns into one
    // real line break.
    QTest::newRow("line break") << "[MainMenu]\r\nNewTab=Neuer\\nReiter\r\n"_ba << u"Neuer\nReiter"_s;
    // A value that is too long is cut, not refused: of 5000 characters the first 1023 remain.
    QTest::newRow("over-long value") << "[MainMenu]\r\nNewTab="_ba + QByteArray(5000, 'x') + "\r\n"_ba
                                     << QString(1023, u'x');
}

void LanguageFilesTest::matchingRulesOfTheProfile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, newTab);
    QTemporaryDir dir;
    QCOMPARE(loaded(write(dir, u"Lx.ini"_s, bytes)).text(lang::Menu::NewTab), newTab);
}

void LanguageFilesTest::olderKeysOfTheOptionsDialog()
{
    QTemporaryDir dir;
    // ShowSubm and SameColor stand under [MainMenu] but belong to options with other names, View
    // and Color. ShowToolbar stands in both sections with different texts, to show which one is
    // taken.
    const QString path = write(dir, u"Lold.ini"_s,
                               "[MainMenu]\nShowSubm=Ansicht\nSameColor=&Farbe...\nShowToolbar=Werkzeugleiste\n"
                               "[OptionsWin]\nShowToolbar=&Werkzeugleiste\n");
    // Read only when a file is loaded by the user, and the dialog's own section wins.
    const LanguageTexts atStart = loaded(path, false);
    // Without the flag the file's ShowSubm is ignored and the option keeps its English.
    QCOMPARE(atStart.text(lang::Option::View), u"&View"_s);
    const LanguageTexts chosen = loaded(path, true);
    QCOMPARE(chosen.text(lang::Option::View), u"Ansicht"_s);
    QCOMPARE(chosen.text(lang::Option::Color), u"&Farbe..."_s);
    QCOMPARE(chosen.text(lang::Option::ShowToolbar), u"&Werkzeugleiste"_s);
}

void LanguageFilesTest::filesThatAreNoLanguageFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    // An empty file counts as read: it has no keys, so nothing is replaced and no error is given.
    QTest::newRow("empty") << QByteArray() << true;
    QByteArray garbage(64 * 1024, '\0');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &c : garbage)
        c = char(random.bounded(256));
    QTest::newRow("binary") << garbage << true;
    // The _ba literal takes its length from the literal itself, so the NUL bytes and what follows
    // them are kept. A QByteArray made from a plain char pointer would end at the first NUL.
    QTest::newRow("NUL in the middle") << "[MainMenu]\r\nSave=\0\0\r\nNewTab=Neu\r\n"_ba << true;
    // At 5 MiB the file is refused because of its size, while the 64 KiB of the binary row are
    // still read.
    QTest::newRow("huge") << QByteArray(5 * 1024 * 1024, 'x') << false;
}

void LanguageFilesTest::filesThatAreNoLanguageFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = write(dir, u"Lbad.ini"_s, bytes);
    LanguageTexts texts;
    QString error;
    QCOMPARE(lang::loadLanguage(texts, path, true, &error), read);
    // The message and the result go together: no message on success, one that names the file on
    // failure.
    QCOMPARE(error.isEmpty(), read);
    if (!read)
        QVERIFY(error.contains(path));
    // Whatever the file held, no text is left empty.
    for (const QString &text : texts.all())
        QVERIFY(!text.isEmpty());
    // No row gives a text for Open, so it must still be English, even where another key was
    // replaced.
    QCOMPARE(texts.text(lang::Menu::Open), u"&Open..."_s);

    // A folder in place of the file cannot be read: said, and nothing changes.
    QVERIFY(QDir().mkpath(dir.filePath(u"Lfolder.ini"_s)));
    QVERIFY(!lang::loadLanguage(texts, dir.filePath(u"Lfolder.ini"_s), true, &error));
    // error may still hold the message about Lbad.ini from the first load; looking for the
    // folder's name shows that it was set anew.
    QVERIFY(error.contains(u"Lfolder.ini"_s));
    QCOMPARE(texts.text(lang::Menu::Open), u"&Open..."_s);
}

void LanguageFilesTest::theFileIsFoundByItsNameOnly()
{
    QTemporaryDir start, data;
    // Lstart.ini is in both folders and Ldata.ini only in the second, so the results show both the
    // order of the search and that it goes on. Lother.ini lies outside any Language folder.
    write(start, u"Language/Lstart.ini"_s, "[MainMenu]\n");
    write(data, u"Language/Lstart.ini"_s, "[MainMenu]\n");
    write(data, u"Language/Ldata.ini"_s, "[MainMenu]\n");
    write(start, u"elsewhere/Lother.ini"_s, "[MainMenu]\n");
    const QStringList folders{start.path(), data.path()};
    QCOMPARE(lang::languageFilePath(u"Lstart.ini"_s, folders), start.filePath(u"Language/Lstart.ini"_s));
    QCOMPARE(lang::languageFilePath(u"Ldata.ini"_s, folders), data.filePath(u"Language/Ldata.ini"_s));
    // A folder in the setting is not followed.
    QCOMPARE(lang::languageFilePath(u"../elsewhere/Ldata.ini"_s, folders), data.filePath(u"Language/Ldata.ini"_s));
    // Even a full path to a file that exists gives nothing: it is reduced to Lother.ini, which is
    // in neither Language folder.
    QCOMPARE(lang::languageFilePath(start.filePath(u"elsewhere/Lother.ini"_s), folders), QString());
    // These settings mean that no file is wanted, and the answer is an empty path, the same as for
    // a file that is not found.
    for (const QString &none : {u"built_in"_s, u"none"_s, u"NONE"_s, QString()})
        QCOMPARE(lang::languageFilePath(none, folders), QString());
}

void LanguageFilesTest::shippedTranslationIsComplete()
{
    // Read as a bare ini file, not through LanguageTexts, where the English fallback would hide a
    // missing key.
    ini::IniFile file(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
    QVERIFY(file.load());
    QStringList missing;
    for (const lang::Entry &e : lang::catalogue()) {
        const QString section = lang::sectionName(e.section), key = QString::fromLatin1(e.key);
        // A key that is absent and one without a text both count as missing. They are collected
        // first so that one run names them all.
        if (file.value(section, key).isEmpty())
            missing << section + u'/' + key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
    // The placeholders of every message are there to be filled.
    const LanguageTexts german = loaded(file.path());
    const LanguageTexts english;
    // Both lists are in the same order, so index i is the same text in each. The comparison works
    // both ways: the translation may neither lose a placeholder nor have one that the English
    // lacks.
    for (int i = 0; i < english.all().size(); ++i)
        for (const QString &placeholder : {u"%1"_s, u"%2"_s, u"%3"_s})
            QCOMPARE(german.all()[i].contains(placeholder), english.all()[i].contains(placeholder));
}

QUILLMARK_TEST(LanguageFilesTest)
#include "tst_languagefiles.moc"
