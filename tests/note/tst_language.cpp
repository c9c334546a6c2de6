// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language of the window: the shipped translation at start, changed at run time and back.

#include "app/qtprompts.h"
#include "output/finddialog.h"
#include "output/searchcommands.h"
#include "settings/languagecommands.h"
#include "settings/languagetexts.h"
#include "store/inifile.h"
#include "support/desktoplanguage.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"
#include "window/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs the main window in a fixture with its own settings and language files, and checks which
// language its captions, its dialogs, Qt's file dialog and the default locale end up in. Most
// expected German texts are looked up in the shipped translation, so rewording that file needs no
// change here. A test lays down settings and files before start() when the window has to find them
// there, or sets the prompt's answer and triggers an action to switch language while it runs. The
// stored language is read from disk, after close().
const QString Shipped = u"Ldeutsch.ini"_s;

// Hands over the raw bytes, so a fixture gets an exact copy of the shipped file. A failure ends
// the run through qFatal, because the QVERIFY and QCOMPARE macros return without a value and
// cannot be used in a function that returns one.
QByteArray shippedBytes()
{
    QFile file(QStringLiteral(QUILLMARK_DATA_DIR "/Language/") + Shipped);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped translation is missing");
    return file.readAll();
}

// What the shipped file gives a key, read the way a user's editor would show it.
QString shipped(const char *section, const char *key)
{
    // The copy is made once, on the first call. The directory inside the lambda is static as well:
    // a plain local would delete itself and the file when the lambda returned, leaving a path to
    // nothing.
    static const QString path = [] {
        static QTemporaryDir dir;
        const QString p = dir.filePath(Shipped);
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) || file.write(shippedBytes()) < 0)
            qFatal("cannot copy the translation");
        return p;
    }();
    ini::IniFile file(path);
    if (!file.load())
        qFatal("cannot read the translation");
    return file.value(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Reads the settings file afresh, not the window's memory. A file that does not load gives a null
// string, which equals none of the names the tests expect, so the comparison fails there.
QString storedLanguage(const FormFixture &fx)
{
    ini::IniFile file(fx.settingsFile());
    return file.load() ? file.value(u"Pennard\\Options"_s, u"Language"_s) : QString();
}

// The captions a user sees: commands, their tool tips, menu titles, and the texts of the
// window's own dialogs and labels. The recent folders and the notes of the history are named by
// their paths and names, in no language.
QStringList visibleTexts(const QWidget &root)
{
    // The anchors matter: folder3 and prev21 are left out, while prev2 or folder12 would still be
    // collected.
    static const QRegularExpression named(u"^(folder\\d|prev\\d1|next\\d1)$"_s);
    QStringList texts;
    for (const QAction *action : root.findChildren<QAction *>()) {
        if (action->isSeparator() || action->text().isEmpty() || named.match(action->objectName()).hasMatch())
            continue;
        // Two entries per action, in the order findChildren returns them. The run-time test
        // compares two such lists index by index, so the order and the number of entries must
        // depend on the widgets alone, not on the language.
        texts << action->text() << action->toolTip();
    }
    for (const QMenu *menu : root.findChildren<QMenu *>())
        if (!menu->title().isEmpty())
            texts << menu->title();
    return texts;
}

// The texts of the window's widgets and of every window of the program: titles, labels,
// buttons, group boxes, pages and tool tips.
QStringList widgetTexts(const QWidget &form)
{
    // Besides the form itself, this takes in top-level widgets that are not its children, hidden
    // ones included. A dialog parented to the form is met twice, which does no harm as the texts
    // are only looked up, not counted.
    QList<const QWidget *> windows{&form};
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top != &form)
            windows << top;
    QStringList texts;
    for (const QWidget *window : std::as_const(windows)) {
        QList<const QWidget *> widgets{window};
        for (const QWidget *child : window->findChildren<QWidget *>())
            widgets << child;
        for (const QWidget *w : std::as_const(widgets)) {
            if (w->isWindow())
                texts << w->windowTitle();
            texts << w->toolTip();
            if (auto *label = qobject_cast<const QLabel *>(w))
                texts << label->text();
            if (auto *button = qobject_cast<const QAbstractButton *>(w))
                texts << button->text();
            if (auto *group = qobject_cast<const QGroupBox *>(w))
                texts << group->title();
            // Page titles belong to the tab widget and not to the pages, so they have to be
            // fetched by index.
            if (auto *pages = qobject_cast<const QTabWidget *>(w))
                for (int i = 0; i < pages->count(); ++i)
                    texts << pages->tabText(i);
        }
    }
    // A null QString compares equal to an empty one, so this drops both kinds.
    texts.removeAll(QString());
    return texts;
}

// Takes the texts of a LanguageTexts that has loaded no file as the English ones.
QSet<QString> englishTexts()
{
    QSet<QString> english;
    const lang::LanguageTexts builtIn;
    for (const QString &text : builtIn.all()) {
        english << text;
        const qsizetype bar = text.indexOf(u'|');
        // A hint holds the tool tip, a bar and then the status tip, and widgets show the two
        // apart. From a text such as "Undo|Take back the last change" the set gets the whole and
        // also "Undo", so a tool tip left in English is found.
        if (bar >= 0)
            english << text.left(bar);
    }
    return english;
}

// The buttons of Qt's own file dialog, as the program shows it where the desktop has no dialog of
// its own: accept and cancel, without their mnemonics.
QStringList buttonTexts(const QFileDialog &dialog)
{
    // Looks the box up by the object name Qt gives it. It is there only when Qt draws the dialog
    // itself, so callers must set DontUseNativeDialog first.
    const auto *box = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s);
    if (!box || !box->button(QDialogButtonBox::Open) || !box->button(QDialogButtonBox::Cancel))
        qFatal("Qt's file dialog has no Open and Cancel buttons");
    return {box->button(QDialogButtonBox::Open)->text().remove(u'&'),
            box->button(QDialogButtonBox::Cancel)->text().remove(u'&')};
}

// Builds a new dialog on each call, so the captions come from the translations installed at that
// moment.
QStringList fileDialogButtons()
{
    QFileDialog dialog(nullptr, u"Open"_s, QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    return buttonTexts(dialog);
}

// Both lists keep the order of buttonTexts, accept before cancel. The German pair is Qt's own
// wording, not the shipped file's.
const QStringList QtEnglish{u"Open"_s, u"Cancel"_s};
const QStringList QtGerman{u"Öffnen"_s, u"Abbrechen"_s};

} // namespace

// Qt Test runs each private slot as a test, except that the slot ending in _data supplies the rows
// for the one it is named after. Every test builds its own fixture, so none relies on what another
// left behind.
class LanguageTest : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheStoredLanguage();
    void noVisibleCaptionStaysEnglish();
    void switchedAtRunTimeAndBack();
    void fileOutsideTheLanguageFolder();
    void unreadableLanguageIsSaid();
    void qtDialogsFollowTheLanguage();
    void openDialogOfTheWindowInGerman();
    void firstStartTakesTheDesktopLanguage_data();
    void firstStartTakesTheDesktopLanguage();
    void missingQtTranslationLeavesQtEnglish();
    void ownTextsStayOverQtTexts();
};

void LanguageTest::startsInTheStoredLanguage()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    QCOMPARE(form.actions().newTab->text(), shipped("MainMenu", "NewTab"));
    // The part before the first bar becomes the tool tip and everything after it the status tip:
    // "A|B" gives "A" here and "B" on the next line.
    QCOMPARE(form.actions().undo->toolTip(), shipped("HintButtons", "Undo").section(u'|', 0, 0));
    QCOMPARE(form.actions().undo->statusTip(), shipped("HintButtons", "Undo").section(u'|', 1));
    QCOMPARE(form.ui().topMenus.first()->title(), shipped("MainMenu", "File"));
    // The tab row's menu takes the Tabs menu's captions.
    QVERIFY(form.ui().PopupMenu1->actions().contains(form.actions().newTab));
    fx.close();
    QCOMPARE(storedLanguage(fx), Shipped);
}

void LanguageTest::noVisibleCaptionStaysEnglish()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    // The dialogs built on first use come up in the language too.
    form.optionsDialog();
    // These calls matter only for building the dialogs: the search below sees just the widgets
    // that exist by then.
    form.searches().dialog();
    form.clipBook().window();
    form.editForm();
    form.moveToCategoryDialog();
    form.aboutBox();
    const QSet<QString> english = englishTexts();
    // Words that are the same in both languages.
    const QSet<QString> same{u"OK"_s, u"ClipBook"_s};
    // Collects every leftover before failing, so one run names them all in the message.
    QStringList stillEnglish;
    for (const QString &text : visibleTexts(form) + widgetTexts(form))
        if (english.contains(text) && !same.contains(text))
            stillEnglish << text;
    QVERIFY2(stillEnglish.isEmpty(), qPrintable(stillEnglish.join(u", "_s)));
}

void LanguageTest::switchedAtRunTimeAndBack()
{
    FormFixture fx;
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    const QStringList englishCaptions = visibleTexts(form);
    QCOMPARE(form.actions().newTab->text(), u"&New Tab..."_s);

    // The answer has to be set before the trigger, since the action asks for the file while
    // trigger() is still running.
    fx.prompts.answerFile(fx.path(u"Language/Ldeutsch.ini"_s));
    form.actions().loadFromFile->trigger();
    const auto asked = fx.prompts.askedOfKind(u"open"_s);
    QCOMPARE(asked.size(), 1);
    // Canonical paths keep symbolic links in the temporary folder from making the same directory
    // look different.
    QCOMPARE(QDir(asked[0].value).canonicalPath(), QDir(fx.path(u"Language"_s)).canonicalPath());
    QCOMPARE(form.actions().newTab->text(), shipped("MainMenu", "NewTab"));
    QCOMPARE(form.ui().topMenus.last()->title(), shipped("MainMenu", "HelpMenu"));
    // Every caption changed at once.
    const QStringList germanCaptions = visibleTexts(form);
    // Equal sizes are checked first because the loop below uses one index for both lists.
    QCOMPARE(germanCaptions.size(), englishCaptions.size());
    int unchanged = 0;
    // The comparison adds 1 for each caption that is the same in both languages, so a single one
    // left over fails the test.
    for (int i = 0; i < germanCaptions.size(); ++i)
        unchanged += germanCaptions[i] == englishCaptions[i];
    QCOMPARE(unchanged, 0);
    QCOMPARE(form.held().Language, Shipped);

    form.actions().buildInEnglish->trigger();
    // Compares the whole list, so a caption that stayed German, or an action added or lost on the
    // way, shows up.
    QCOMPARE(visibleTexts(form), englishCaptions);
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
    // English chosen by hand is stored as "none". A window that never had its language changed
    // keeps "built_in" instead, as the next test shows.
    QCOMPARE(storedLanguage(fx), u"none"_s);
}

void LanguageTest::fileOutsideTheLanguageFolder()
{
    FormFixture fx;
    // The file holds a usable caption, so the unchanged New Tab text below shows that it was
    // turned down for its place, not its content.
    fx.writeFile(u"Downloads/Lfremd.ini"_s, "[MainMenu]\r\nNewTab=Fremd\r\n");
    MainWindow &form = fx.start();
    fx.prompts.answerFile(fx.path(u"Downloads/Lfremd.ini"_s));
    form.actions().loadFromFile->trigger();
    const auto told = fx.prompts.askedOfKind(u"information"_s);
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].text.contains(u"Lfremd.ini"_s));
    QCOMPARE(form.actions().newTab->text(), u"&New Tab..."_s);
    QCOMPARE(form.held().Language, u"built_in"_s);
    // Cancel changes nothing either.
    fx.prompts.cancelFile();
    form.actions().loadFromFile->trigger();
    QCOMPARE(form.held().Language, u"built_in"_s);
}

void LanguageTest::unreadableLanguageIsSaid()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nLanguage=Lkaputt.ini\n"_s);
    // Makes a directory with the name of the language file: the name exists, but it cannot be
    // opened and read as a file.
    QVERIFY(QDir().mkpath(fx.path(u"Language/Lkaputt.ini"_s)));
    MainWindow &form = fx.start();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].text.contains(u"Lkaputt.ini"_s));
    QCOMPARE(form.actions().newTab->text(), u"&New Tab..."_s);
}

void LanguageTest::qtDialogsFollowTheLanguage()
{
    FormFixture fx;
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    QCOMPARE(fileDialogButtons(), QtEnglish);
    // A dialog open while the language changes changes with it.
    QFileDialog open(nullptr, u"Open"_s, fx.startFolder());
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.show();

    fx.prompts.answerFile(fx.path(u"Language/Ldeutsch.ini"_s));
    form.actions().loadFromFile->trigger();
    QCOMPARE(form.actions().newTab->text(), shipped("MainMenu", "NewTab"));
    QCOMPARE(fileDialogButtons(), QtGerman);
    // The open dialog gets its language change as a posted event, so the check retries while the
    // event loop runs. The new dialog on the line before needs no wait, as it takes its texts when
    // it is built.
    QTRY_COMPARE(buttonTexts(open), QtGerman);
    QCOMPARE(QLocale().language(), QLocale::German);

    form.actions().buildInEnglish->trigger();
    QCOMPARE(fileDialogButtons(), QtEnglish);
    QTRY_COMPARE(buttonTexts(open), QtEnglish);
    QCOMPARE(QLocale(), QLocale::system());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void LanguageTest::openDialogOfTheWindowInGerman()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    // The window's own Open dialog, as the real prompts show it: read while it runs, then closed.
    QtPrompts real(&form);
    QStringList seen;
    // Must be set up before openFileName, which blocks in the dialog's own event loop. The timer
    // fires in that loop, reads the buttons and rejects the dialog, which ends the call with
    // nullopt. If no file dialog is active, seen stays empty and the last comparison fails.
    QTimer::singleShot(0, &form, [&seen] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = buttonTexts(*dialog);
        dialog->reject();
    });
    QCOMPARE(real.openFileName(u"Open"_s, fx.startFolder(), QString(), u"*.txt"_s), std::nullopt);
    QCOMPARE(seen, QtGerman);
}

void LanguageTest::firstStartTakesTheDesktopLanguage_data()
{
    // The variables that make up the desktop's language, the language in the settings, whether
    // German is expected, and what the settings hold after closing. A null stored value means that
    // no settings file is written.
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("storedAtExit");
    QTest::newRow("German desktop") << u"LANG=de_DE.UTF-8"_s << QString() << true << Shipped;
    // LANGUAGE is a list in order of preference, so its leading de wins over the English LANG.
    QTest::newRow("LANGUAGE=de:en") << u"LANG=en_US.UTF-8 LANGUAGE=de:en"_s << QString() << true << Shipped;
    QTest::newRow("LC_ALL over LANG") << u"LANG=de_DE.UTF-8 LC_ALL=en_GB.UTF-8"_s << QString() << false
                                      << u"built_in"_s;
    // In the C locale LANGUAGE is not consulted, so de has no effect.
    QTest::newRow("C") << u"LANG=C LANGUAGE=de"_s << QString() << false << u"built_in"_s;
    QTest::newRow("a language with no file") << u"LANG=ja_JP.UTF-8"_s << QString() << false << u"built_in"_s;
    QTest::newRow("stored English wins") << u"LANG=de_DE.UTF-8"_s << u"built_in"_s << false << u"built_in"_s;
    QTest::newRow("stored German wins") << u"LANG=en_US.UTF-8"_s << Shipped << true << Shipped;
}

void LanguageTest::firstStartTakesTheDesktopLanguage()
{
    QFETCH(QString, environment);
    QFETCH(QString, stored);
    QFETCH(bool, german);
    QFETCH(QString, storedAtExit);
    FormFixture fx;
    // Has to stand before start(), which is when the window picks its language, and lives to the
    // end of the test, so the checks after close() still run under the same desktop.
    const DesktopLanguage desktop(environment);
    if (!stored.isNull())
        fx.writeSettings(u"[Pennard\\Options]\nLanguage="_s + stored + u"\n"_s);
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    QCOMPARE(form.actions().newTab->text(), german ? shipped("MainMenu", "NewTab") : u"&New Tab..."_s);
    QCOMPARE(fileDialogButtons(), german ? QtGerman : QtEnglish);
    // The desktop's language is taken up, or passed over, without asking or telling the user
    // anything.
    QVERIFY(fx.prompts.asked().isEmpty());
    fx.close();
    QCOMPARE(storedLanguage(fx), storedAtExit);
    // The window gone, Qt speaks as it did before it.
    QCOMPARE(fileDialogButtons(), QtEnglish);
    QCOMPARE(QLocale(), QLocale::system());
}

void LanguageTest::missingQtTranslationLeavesQtEnglish()
{
    FormFixture fx;
    fx.writeFile(u"Language/Ldeutsch.ini"_s, shippedBytes());
    MainWindow &form = fx.start();
    const QTemporaryDir noTranslations;
    // Points the lookup for Qt's translations at an empty folder. It has to come before the
    // language is loaded: the window's own captions then turn German while Qt's stay English.
    form.language().qtTranslations().setFolder(noTranslations.path());
    fx.prompts.answerFile(fx.path(u"Language/Ldeutsch.ini"_s));
    form.actions().loadFromFile->trigger();
    QCOMPARE(form.actions().newTab->text(), shipped("MainMenu", "NewTab"));
    QCOMPARE(fileDialogButtons(), QtEnglish);
    // Nothing said but the file asked for.
    QCOMPARE(fx.prompts.asked().size(), 1);
}

void LanguageTest::ownTextsStayOverQtTexts()
{
    FormFixture fx;
    // Locale=de brings in Qt's German translation, while the Cancel message differs on purpose
    // from Qt's "Abbrechen", so the button shows which of the two won.
    fx.writeFile(u"Language/Lprobe.ini"_s, "[Language]\r\nLocale=de\r\n[Messages]\r\nCancel=Lieber nicht\r\n");
    MainWindow &form = fx.start();
    // Built before the language changes: Qt retranslates its buttons then.
    FindDialog &find = form.searches().dialog();
    fx.prompts.answerFile(fx.path(u"Language/Lprobe.ini"_s));
    form.actions().loadFromFile->trigger();
    QCOMPARE(fileDialogButtons(), QtGerman);
    // Delivers the posted language change to the find dialog. Without it the button would be read
    // before Qt had its chance to put its own text there, and the check would prove nothing.
    QCoreApplication::processEvents();
    QCOMPARE(find.CancelButton->text(), u"Lieber nicht"_s);
}

QUILLMARK_TEST(LanguageTest)
#include "tst_language.moc"
