// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A language applied while the program runs: the window's parts, its dialogs and its messages
// take the new texts at once, and the built-in English brings every one of them back.

#include "app/qtprompts.h"
#include "dialogs/about.h"
#include "dialogs/categoriesdialog.h"
#include "dialogs/movetocategorydialog.h"
#include "output/finddialog.h"
#include "output/printing/selecttabsdialog.h"
#include "output/searchcommands.h"
#include "settings/languagetexts.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/pictureview.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A language file in the INI format of language files, with texts of every kind of part.
const char LanguageFile[] = "[MainMenu]\r\n"
                            "DeleteImageNote=Bild &l\xC3\xB6schen...\r\n"
                            "ImageBackgroundColor=Bild&hintergrund...\r\n"
                            "[HintButtons]\r\n"
                            "Categories=Kategorien\r\n"
                            "PasteToTemp=Vom Hauptfenster|Kopiert den markierten Text\r\n"
                            "[Dialogs]\r\n"
                            "MoveToCategory=In Kategorie verschieben\r\n"
                            "SelCatFirstMes=Erst eine Kategorie w\xC3\xA4hlen\r\n"
                            "PrTabs=Tabs drucken\r\n"
                            "[DialogButt]\r\n"
                            "AddCat=Neu\r\n"
                            "CloseButton=Schlie\xC3\x9F"
                            "en\r\n"
                            "[Messages]\r\n"
                            "OK=Gut\r\n"
                            "Cancel=Abbrechen\r\n"
                            "ResizeTreeTip=Ziehen, um den Baum zu \xC3\xA4ndern\r\n"
                            "StatusBarHint=Position, Gr\xC3\xB6\xC3\x9F"
                            "e, Zustand\r\n"
                            "ModifiedPanel=Ge\xC3\xA4ndert\r\n"
                            "SimpleNotePanel=EINFACHE NOTIZ\r\n"
                            "SizePanel=Zeilen: %1   Zeichen: %2\r\n"
                            "InsertPanel=Einf\r\n"
                            "FindCaption=Suchen\r\n"
                            "FindWhat=&Suchen nach:\r\n"
                            "MatchCase=&Gro\xC3\x9F/klein\r\n"
                            "FindNext=&Weiter\r\n"
                            "ClipBookCaption=Ablage\r\n"
                            "ClipboardOnly=Nur in die Zwischenablage.\r\n"
                            "AboutVersion=Ausgabe %1\r\n"
                            "AboutLine=Notizen in Textdateien.\r\n"
                            "AboutLicence=Freie Software (GPL 3 oder neuer)\r\n"
                            "EndOfSearchNote=Suche nach \"%1\" zu Ende\r\n"
                            "OpenCaption=\xC3\x96"
                            "ffnen\r\n"
                            "Yes=&Ja\r\n"
                            "No=&Nein\r\n";

// Writes the bytes to disk and reads them back through IniFile, so the tests take in a language
// the way a file gives it, not from texts set by hand. A failure ends the whole run with qFatal:
// QVERIFY returns without a value, so it cannot be used in a function that returns one.
lang::LanguageTexts textsOf(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The order matters: write() is reached only when the file is open, and fewer bytes written
    // than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the language file");
    // QFile buffers what is written; closing it puts the bytes on disk before IniFile opens the
    // same path.
    file.close();
    ini::IniFile ini(path);
    QString error;
    if (!ini.load(&error))
        qFatal("cannot read the language file: %s", qPrintable(error));
    // Starts from the default-constructed texts, the same value the tests apply later to get the
    // built-in English back, and lays the file's texts over them.
    lang::LanguageTexts texts;
    texts.apply(ini);
    return texts;
}

// One text the window shows, as the language file gives it and as the built-in English has it.
struct Shown
{
    // Names the row in the failure message; it is not compared with anything.
    const char *what;
    // Reads the text from the window at each call and keeps nothing, so one row serves before,
    // during and after the translation.
    std::function<QString(MainWindow &)> read;
    QString translated;
    QString english;
};

// Builds the table that one test walks three times. The panel rows depend on what the caller has
// typed: they expect a modified note of 1 line and 7 characters. The size row also shows how
// numbers go in: "Zeilen: %1" becomes "Zeilen:   1", as the number is padded with spaces to three
// places.
QList<Shown> shownTexts()
{
    // Taken from the build's own version, so the two "About version" rows need no edit when the
    // version changes.
    const QString version = QStringLiteral(QUILLMARK_VERSION);
    // Finds a label of the About box by its object name. The result is used at once, so the name
    // must be one the box really gives to a QLabel.
    auto label = [](MainWindow &form, const char *name) {
        return form.aboutBox().findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    // Picks the entry by its position in the menu: 0 is the delete entry, 1 the colour entry. An
    // entry put in front of them shifts both rows.
    auto pictureMenu = [](MainWindow &form, int item) { return form.ui().Panel1->menu()->actions().at(item)->text(); };
    return {
        {"Move to Category caption", [](MainWindow &f) { return f.moveToCategoryDialog().windowTitle(); },
         u"In Kategorie verschieben"_s, u"Move to Category"_s},
        {"Move to Category OK", [](MainWindow &f) { return f.moveToCategoryDialog().OKButton->text(); }, u"Gut"_s,
         u"OK"_s},
        {"Move to Category Cancel", [](MainWindow &f) { return f.moveToCategoryDialog().CancelButton->text(); },
         u"Abbrechen"_s, u"Cancel"_s},
        {"picture menu, delete", [pictureMenu](MainWindow &f) { return pictureMenu(f, 0); }, u"Bild &löschen..."_s,
         u"&Delete Image Note..."_s},
        {"picture menu, colour", [pictureMenu](MainWindow &f) { return pictureMenu(f, 1); }, u"Bild&hintergrund..."_s,
         u"Image &Background Color..."_s},
        {"tree splitter tip", [](MainWindow &f) { return f.ui().Splitter1->toolTip(); },
         u"Ziehen, um den Baum zu ändern"_s, u"Drag to resize the tree"_s},
        {"status bar hint", [](MainWindow &f) { return f.ui().StatusBar1->toolTip(); }, u"Position, Größe, Zustand"_s,
         u"Cursor position, Number of total Lines and Characters, Text status, Insert key Status, Kind of the "
         u"note, Filename of the note"_s},
        {"category box tip", [](MainWindow &f) { return f.ui().Categories->toolTip(); }, u"Kategorien"_s,
         u"Categories"_s},
        // A hint with a bar: the part before it is the tool tip.
        {"temporary window button tip", [](MainWindow &f) { return f.ui().PasteToTemp1->toolTip(); },
         u"Vom Hauptfenster"_s, u"Copy selected text from main window"_s},
        {"modified panel", [](MainWindow &f) { return panel(f, 2); }, u"Geändert"_s, u"Modified"_s},
        {"insert panel", [](MainWindow &f) { return panel(f, 3); }, u"Einf"_s, u"Ins"_s},
        {"kind panel", [](MainWindow &f) { return panel(f, 4); }, u"EINFACHE NOTIZ"_s, u"SIMPLE NOTE"_s},
        {"size panel", [](MainWindow &f) { return panel(f, 1); }, u"Zeilen:   1   Zeichen:   7"_s,
         u"Lines:   1   Chars:   7"_s},
        {"find caption", [](MainWindow &f) { return f.searches().dialog().windowTitle(); }, u"Suchen"_s, u"Find"_s},
        {"find, match case", [](MainWindow &f) { return f.searches().dialog().MatchCase->text(); }, u"&Groß/klein"_s,
         u"Match &case"_s},
        {"find, find next", [](MainWindow &f) { return f.searches().dialog().FindButton->text(); }, u"&Weiter"_s,
         u"&Find Next"_s},
        {"find, cancel", [](MainWindow &f) { return f.searches().dialog().CancelButton->text(); }, u"Abbrechen"_s,
         u"Cancel"_s},
        {"ClipBook caption", [](MainWindow &f) { return f.clipBook().window()->windowTitle(); }, u"Ablage"_s,
         u"ClipBook"_s},
        {"ClipBook note",
         [](MainWindow &f) { return f.clipBook().window()->findChild<QLabel *>(u"ClipboardOnlyNote"_s)->text(); },
         u"Nur in die Zwischenablage."_s,
         u"No window to paste into is followed here: the parts go to the clipboard only."_s},
        {"About version", [label](MainWindow &f) { return label(f, "VersionLine"); }, u"Ausgabe "_s + version,
         u"Version "_s + version},
        {"About line", [label](MainWindow &f) { return label(f, "DescriptionLine"); }, u"Notizen in Textdateien."_s,
         u"Notes in plain text files, by category and tab."_s},
        {"About licence", [label](MainWindow &f) { return label(f, "LicenceLine"); },
         u"Freie Software (GPL 3 oder neuer)"_s,
         u"Free software under the GNU General Public License, version 3 or later:\nyou may share and change it "
         u"under its terms.\nRead the licence at https://www.gnu.org/licenses/gpl-3.0.html\nor in the LICENSE file "
         u"that comes with Quillmark."_s},
    };
}

// The dialogs made when they are shown, and the messages: what each showed, in order.
QStringList runDialogsAndMessages(FormFixture &fx, MainWindow &form)
{
    // Dialog texts are added while each dialog runs, message texts only at the end from the
    // prompts' record. A run without trouble gives nine entries: three from the Edit dialog, three
    // from Print Tabs, then two messages and the caption of the file dialog.
    QStringList seen;
    // The same fixture goes through this function three times; without clearing, the record would
    // still hold the messages of the run before.
    fx.prompts.clear();

    // The Edit dialog: its caption and buttons.
    fx.prompts.answerDialog([&seen](QDialog &d) {
        // The cast is unchecked: it holds only because the action triggered right after this
        // handler is set opens a TEditForm. Handlers and triggers must stay paired in this order.
        auto &dialog = static_cast<TEditForm &>(d);
        seen << dialog.windowTitle() << dialog.AddTabName->text() << dialog.CloseChanges->text();
        // Closes the dialog through its own button, so the result handed back is the one the
        // dialog set itself.
        dialog.CloseChanges->click();
        return dialog.result();
    });
    form.actions().editCategories->trigger();

    // Print Tabs: its caption and OK; cancelled.
    fx.prompts.answerDialog([&seen](QDialog &d) {
        auto &dialog = static_cast<TSelectTabsForPrint &>(d);
        seen << dialog.windowTitle() << dialog.Button1->text() << dialog.Button2->text();
        // Answers as Cancel would, so the run does not go on to print.
        return int(QDialog::Rejected);
    });
    form.actions().printTabs->trigger();

    // Move to Category with no category chosen: the message, then Cancel.
    fx.prompts.answerDialog([](QDialog &d) {
        auto &dialog = static_cast<TFormCategories &>(d);
        // The press with nothing selected brings up the message. It is not noted here, since the
        // loop at the end finds it in the record.
        dialog.OKButton->click();
        return int(QDialog::Rejected);
    });
    form.actions().moveToCategory->trigger();

    // A search that ends in the note, and the file dialog of Open.
    form.actions().searchThisNote->trigger();
    // The word must not occur in the note: only then does Find Next run to the end and give the
    // message that quotes it.
    form.searches().dialog().TextEdit->setText(u"absent"_s);
    form.searches().dialog().FindButton->click();
    // Set before the trigger, as the file dialog is answered while the action runs. Cancelling
    // opens no file, so the next run starts from the same note.
    fx.prompts.cancelFile();
    form.actions().open->trigger();

    // Entries of the kind "dialog" are skipped because their handlers have already noted the
    // texts. The file dialog is known by its caption, the others by their text, which gives "open:
    // Öffnen" but "information: Erst eine Kategorie wählen".
    for (const ScriptedPrompts::Asked &asked : fx.prompts.asked()) {
        if (asked.kind != u"dialog"_s)
            seen << asked.kind + u": "_s + (asked.kind == u"open"_s ? asked.caption : asked.text);
    }
    // A prompt that went wrong becomes one more entry, so the caller's comparison of the lists
    // fails and prints the reason.
    if (!fx.prompts.failures().isEmpty())
        seen << u"failures: "_s + fx.prompts.failures().join(u"; "_s);
    return seen;
}

// Runs a prompt of the real implementation; from its event loop, notes the texts of the buttons of
// the modal box and presses the one named `press` (none: closes the box).
QStringList buttonsOfModalBox(const std::function<void()> &prompt, const QString &press)
{
    // The prompt blocks until its box is closed, so the work on the box is queued first and runs
    // inside the box's own event loop. The lambda may hold `seen` by reference because it runs
    // before prompt() returns.
    QStringList seen;
    QTimer::singleShot(0, qApp, [&seen, press] {
        QWidget *box = QApplication::activeModalWidget();
        // With no box open nothing is noted, and the caller's comparison fails on the empty list.
        if (!box)
            return;
        // The button is only remembered in the loop and pressed after it, so all texts are noted
        // before the box begins to close.
        QPushButton *pressed = nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            seen << button->text();
            if (button->text() == press)
                pressed = button;
        }
        if (pressed)
            pressed->click();
        else
            box->close();
    });
    prompt();
    // The order of the buttons may differ with the platform's style, so the texts are sorted by
    // character code. That puts "&Ja" before "Abbrechen", as "&" comes before the letters, and the
    // expected lists must be written in this order.
    seen.sort();
    return seen;
}

} // namespace

// Qt Test runs each private slot as a test. Each one makes its own FormFixture, so a language
// applied in one does not reach the next.
class LanguageTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void partsShowTheLanguageAndEnglishAgain();
    void dialogsAndMessagesShowTheLanguage();
    void realPromptsNameTheirButtons();
};

// Walks the same table over one window in English, in German and in English again. The first pass
// also asks for the dialogs, so the language has to reach ones that were already in use, and the
// last shows that no German text stays behind.
void LanguageTextsTest::partsShowTheLanguageAndEnglishAgain()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    typeAtEnd(form, u"hello"_s); // modified, the size and insert panels shown
    const lang::LanguageTexts german = textsOf(fx.path(u"Ltest.ini"_s), LanguageFile);

    const QList<Shown> shown = shownTexts();
    for (const Shown &s : shown)
        QVERIFY2(s.read(form) == s.english, qPrintable(QString::fromLatin1(s.what) + u": "_s + s.read(form)));

    // The window is neither closed nor started again between the passes; this call alone must
    // change every text in the table.
    form.setLanguageTexts(german);
    for (const Shown &s : shown)
        QVERIFY2(s.read(form) == s.translated, qPrintable(QString::fromLatin1(s.what) + u": "_s + s.read(form)));

    form.setLanguageTexts(lang::LanguageTexts());
    for (const Shown &s : shown)
        QVERIFY2(s.read(form) == s.english, qPrintable(QString::fromLatin1(s.what) + u": "_s + s.read(form)));
}

void LanguageTextsTest::dialogsAndMessagesShowTheLanguage()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // The order is that of runDialogsAndMessages. The messages carry their kind in front, and the
    // word searched for stands where the text has its %1. The English text breaks the line before
    // "in this Note"; the German one replaces the whole of it, so that ending is gone there.
    const QStringList english{u"Categories"_s,
                              u"Add"_s,
                              u"Close"_s,
                              u"Print Tabs"_s,
                              u"OK"_s,
                              u"Cancel"_s,
                              u"information: Select a Category first"_s,
                              u"information: End of search for \"absent\"\nin this Note"_s,
                              u"open: Open"_s};
    QCOMPARE(runDialogsAndMessages(fx, form), english);

    form.setLanguageTexts(textsOf(fx.path(u"Ltest.ini"_s), LanguageFile));
    const QStringList german{u"Kategorien"_s,
                             u"Neu"_s,
                             u"Schließen"_s,
                             u"Tabs drucken"_s,
                             u"Gut"_s,
                             u"Abbrechen"_s,
                             u"information: Erst eine Kategorie wählen"_s,
                             u"information: Suche nach \"absent\" zu Ende"_s,
                             u"open: Öffnen"_s};
    QCOMPARE(runDialogsAndMessages(fx, form), german);

    // The third run needs the same list as the first, which also shows that the runs before left
    // the note and the categories fit for repeating.
    form.setLanguageTexts(lang::LanguageTexts());
    QCOMPARE(runDialogsAndMessages(fx, form), english);
}

// The window gives the prompts its texts; the real message and input boxes name their buttons so.
void LanguageTextsTest::realPromptsNameTheirButtons()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // Compares addresses, not contents: the prompts look at the session's own texts, so a language
    // applied later reaches them without another setTexts.
    QCOMPARE(fx.prompts.texts(), &form.session().texts);
    form.setLanguageTexts(textsOf(fx.path(u"Ltest.ini"_s), LanguageFile));

    // The fixture's prompts are scripted and show no box. This second object shows real ones, and
    // the window knows nothing of it, so it has to be given the texts here.
    QtPrompts real(&form);
    Prompts &prompts = real; // as the window asks: with the interface's default captions
    prompts.setTexts(form.session().texts);
    std::optional<bool> answer;
    // Starts with a value that the box does not give, so the check at the end proves that the
    // answer was written.
    std::optional<QString> entered = u"not asked"_s;
    QCOMPARE(buttonsOfModalBox([&] { answer = prompts.askYesCancel(u"Go on?"_s); }, u"&Ja"_s),
             (QStringList{u"&Ja"_s, u"Abbrechen"_s}));
    QCOMPARE(answer, true);
    // An empty name matches neither button, so the box is closed without a press, and that counts
    // as No. The answer was true before, so false can only come from this call.
    QCOMPARE(buttonsOfModalBox([&] { answer = prompts.askYesNo(u"Go on?"_s); }, QString()),
             (QStringList{u"&Ja"_s, u"&Nein"_s}));
    QCOMPARE(answer, false);
    QCOMPARE(buttonsOfModalBox([&] { prompts.information(u"Done."_s); }, QString()), QStringList{u"Gut"_s});
    QCOMPARE(buttonsOfModalBox([&] { prompts.error(u"Failed."_s); }, QString()), QStringList{u"Gut"_s});
    // Pressing OK without typing gives back the text the box was opened with, "x".
    QCOMPARE(buttonsOfModalBox([&] { entered = prompts.inputBox(u"Name"_s, u"Enter a name"_s, u"x"_s); }, u"Gut"_s),
             (QStringList{u"Abbrechen"_s, u"Gut"_s}));
    QCOMPARE(entered, u"x"_s);
}

QUILLMARK_TEST(LanguageTextsTest)

#include "tst_languagetexts.moc"
