// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue of the program's texts: one key per text and section, an English text for each,
// and the typed keys reaching their own entries.

#include "settings/languagetexts.h"
#include "store/inifile.h"

#include "support/testregistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One item of the typed lists, seen from two sides: english is what the list says, text is what
// the lookup through the enum returns. They agree when the enum value leads to its own entry.
struct TypedKey
{
    lang::Section section;
    QString key;
    QString english;
    QString text; // what LanguageTexts gives for the typed key
};

// Every key of every list, asked for through its enum, next to what the list says.
QList<TypedKey> typedKeys(const lang::LanguageTexts &texts)
{
    // The blocks below must stay in the section order of lang::catalogue(), since
    // typedKeysReachTheirOwnTexts compares the two lists position by position.
    QList<TypedKey> keys;
// Expands to a lambda that appends one TypedKey. It is a macro because the type of its last
// parameter differs for each section, and that type selects the overload of texts.text(). The
// lambda refers to keys and texts, so it must not outlive this function.
#define QUILLMARK_TYPED(section, type)                                                                                 \
    [&](const char *name, const char *english, type key) {                                                             \
        keys.append({section, QString::fromLatin1(name), QString::fromUtf8(english), texts.text(key)});                \
    }
    {
        // Each section has its own block so that the name add can be declared again with another
        // enum type.
        auto add = QUILLMARK_TYPED(lang::Section::MainMenu, lang::Menu);
// The name as a string and the enum value come from the same token, so they cannot drift apart.
// For example, NewTab with "&New Tab..." becomes add("NewTab", "&New Tab...", lang::Menu::NewTab).
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Menu::key);
        // The list macro applies the macro it is given to each of its entries. A new text in the
        // list is therefore tested without a change here; a new section needs a block of its own.
        QUILLMARK_MAINMENU_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
    {
        auto add = QUILLMARK_TYPED(lang::Section::HintButtons, lang::Hint);
// Defined anew for each section because the enum is written into it; the #undef after each block
// makes that possible.
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Hint::key);
        QUILLMARK_HINTBUTTONS_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
    {
        auto add = QUILLMARK_TYPED(lang::Section::Dialogs, lang::Dialog);
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Dialog::key);
        QUILLMARK_DIALOGS_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
    {
        auto add = QUILLMARK_TYPED(lang::Section::DialogButt, lang::Button);
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Button::key);
        QUILLMARK_DIALOGBUTT_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
    {
        auto add = QUILLMARK_TYPED(lang::Section::OptionsWin, lang::Option);
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Option::key);
        QUILLMARK_OPTIONSWIN_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
    {
        auto add = QUILLMARK_TYPED(lang::Section::Messages, lang::Message);
#define QUILLMARK_ITEM(key, english) add(#key, english, lang::Message::key);
        QUILLMARK_MESSAGES_TEXTS(QUILLMARK_ITEM)
#undef QUILLMARK_ITEM
    }
#undef QUILLMARK_TYPED
    return keys;
}

// Writes the bytes to a file, reads it back as an ini file and applies it to texts. The texts are
// taken by value, so the caller's object stays as it was and the result is a new one. Without the
// last argument the start is plain English.
lang::LanguageTexts applied(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes,
                            lang::LanguageTexts texts = {})
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // qFatal rather than QVERIFY: the Qt Test macros leave with a bare return, which a function
    // with a return value cannot have.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the language file");
    // The file is closed first so that its bytes are on disk when IniFile opens the same path.
    file.close();
    ini::IniFile ini(path);
    if (!ini.load())
        qFatal("cannot read the language file");
    texts.apply(ini);
    return texts;
}

} // namespace

class LanguageCatalogueTest : public QObject
{
    Q_OBJECT
private slots:
    // The other tests rest on what this one checks: a key without an English text would have
    // nothing to fall back on.
    void everyKeyOnceInItsSectionWithEnglish();
    void typedKeysReachTheirOwnTexts();
    void placeholdersAreNumberedFromOne();
    void messagesComeFromTheFileOrTheBuiltInEnglish();
};

// A language file's keys compare without regard to case, so two keys that differ only in case
// would be one text to every language file.
void LanguageCatalogueTest::everyKeyOnceInItsSectionWithEnglish()
{
    QSet<QString> seen;
    for (const lang::Entry &e : lang::catalogue()) {
        const QString key = QString::fromLatin1(e.key);
        const QString where = lang::sectionName(e.section) + u'/' + key;
        QVERIFY2(!key.isEmpty(), qPrintable(where));
        QVERIFY2(*e.english != '\0', qPrintable(where + u" has no English text"_s));
        // The section stays in the folded name, so the same key may occur in two sections. Cancel
        // and CANCEL in one section would both fold to "cancel" and fail.
        const QString folded = lang::sectionName(e.section) + u'/' + key.toLower();
        QVERIFY2(!seen.contains(folded), qPrintable(where + u" is there twice"_s));
        seen.insert(folded);
    }
    QCOMPARE(seen.size(), lang::catalogue().size());
}

void LanguageCatalogueTest::typedKeysReachTheirOwnTexts()
{
    // No file is applied, so each lookup must return exactly the English of its list.
    const lang::LanguageTexts english;
    const QList<TypedKey> keys = typedKeys(english);
    const QList<lang::Entry> &entries = lang::catalogue();
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps
    // entries[i] below within range.
    QCOMPARE(keys.size(), entries.size());
    QCOMPARE(english.all().size(), entries.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const TypedKey &k = keys[i];
        const QString where = lang::sectionName(k.section) + u'/' + k.key;
        // Section and key are checked before the text: if the orders differ, the failure points to
        // the position rather than to a wrong text.
        QCOMPARE(entries[i].section, k.section);
        QCOMPARE(QString::fromLatin1(entries[i].key), k.key);
        // An enum value that is one place off would return its neighbour's text, and the message
        // shows which text came instead.
        QVERIFY2(k.text == k.english, qPrintable(where + u" gives "_s + k.text));
    }
}

// A text with %2 but no %1 takes its arguments in the wrong places.
void LanguageCatalogueTest::placeholdersAreNumberedFromOne()
{
    static const QRegularExpression placeholder(u"%(\\d+)"_s);
    for (const lang::Entry &e : lang::catalogue()) {
        const QString english = QString::fromUtf8(e.english);
        // A set, so that a placeholder used twice in a text counts once.
        QSet<int> numbers;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(english))
            numbers.insert(m.captured(1).toInt());
        // With n different numbers, they must be exactly 1 to n. A text with %1 and %3 has two, so
        // 1 passes and 2 fails. A text without placeholders skips the loop.
        for (int n = 1; n <= int(numbers.size()); ++n)
            QVERIFY2(numbers.contains(n),
                     qPrintable(lang::sectionName(e.section) + u'/' + QString::fromLatin1(e.key) + u": "_s + english));
    }
}

void LanguageCatalogueTest::messagesComeFromTheFileOrTheBuiltInEnglish()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    using lang::Message;
    // Section and key names in any case; an empty value is no text.
    const lang::LanguageTexts first = applied(dir, u"La.ini"_s,
                                              "[messages]\r\n"
                                              "findcaption = Suchen\r\n"
                                              "OverwriteFile=\"Datei da! \xC3\x9C"
                                              "berschreiben?\"\r\n"
                                              "Cancel=\r\n"
                                              "[Dialogs]\r\n"
                                              "FindCaption=not this section\r\n");
    // The value comes from the lower-case names, without the blanks around the equals sign. The
    // same key under [Dialogs] later in the file must not replace it.
    QCOMPARE(first.text(Message::FindCaption), u"Suchen"_s);
    // The quotes around the value are dropped. The bytes C3 9C are Ü in UTF-8; the literal above
    // is split after them because the following b would be taken as another hex digit of the
    // escape.
    QCOMPARE(first.text(Message::OverwriteFile), u"Datei da! Überschreiben?"_s);
    // The key is in the file with nothing after the equals sign, while OK in the next line is not
    // there at all. Both end in the built-in English.
    QCOMPARE(first.text(Message::Cancel), u"Cancel"_s);
    QCOMPARE(first.text(Message::OK), u"OK"_s);

    // A second file without a message gives its English again, not the first file's text.
    const lang::LanguageTexts second = applied(dir, u"Lb.ini"_s, "[Messages]\r\nOverwriteFile=Ersetzen?\r\n", first);
    // The second file was applied to a copy of first, where this text was "Suchen", so "Find"
    // shows that applying it reset the messages.
    QCOMPARE(second.text(Message::FindCaption), u"Find"_s);
    QCOMPARE(second.text(Message::OverwriteFile), u"Ersetzen?"_s);
}

QUILLMARK_TEST(LanguageCatalogueTest)

#include "tst_languagecatalogue.moc"
