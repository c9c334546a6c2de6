// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Searching the note, the category and the notebook through the real main window: the find
// dialog, Search Next, the end-of-search messages and the switch to the note that holds a match.

#include "output/finddialog.h"
#include "output/searchcommands.h"
#include "special/locking/notecipher.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three categories: "Work" with three tabs, "Home" with two, "Misc" without a tab list file.
void writeNotebook(const FormFixture &fx)
{
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\nMisc\r\n");
    fx.writeFile(u"tab0.tbs"_s, "a\r\nb\r\nc\r\n");
    fx.writeFile(u"tab1.tbs"_s, "d\r\ne\r\n");
}

void goToCategory(MainWindow &form, int category)
{
    while (form.position().currentCategory < category)
        form.actions().nextCategory->trigger();
}

void select(MainWindow &form, int start, int end)
{
    QTextCursor cursor = form.ui().memo1->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    form.ui().memo1->setTextCursor(cursor);
}

// Starts a search with one of the three start commands and leaves the dialog filled in, unanswered.
void openSearch(MainWindow &form, QAction *command, const QString &text, bool matchCase = false, bool wholeWord = false)
{
    command->trigger();
    FindDialog &dialog = form.searches().dialog();
    QVERIFY(dialog.isVisible());
    dialog.TextEdit->clear();
    QTest::keyClicks(dialog.TextEdit, text);
    dialog.MatchCase->setChecked(matchCase);
    dialog.WholeWord->setChecked(wholeWord);
}

void clickFind(MainWindow &form)
{
    FindDialog &dialog = form.searches().dialog();
    QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void runSearch(MainWindow &form, QAction *command, const QString &text, bool matchCase = false, bool wholeWord = false)
{
    openSearch(form, command, text, matchCase, wholeWord);
    clickFind(form);
}

// The search hands the focus back to the editor; it must not merely have kept it.
void moveFocusAway(MainWindow &form)
{
    form.ui().tabRow->setFocus();
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(form.ui().tabRow));
}

// F3 typed in the editor of the active main window.
void pressF3(MainWindow &form)
{
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.ui().memo1, Qt::Key_F3);
}

struct Place
{
    int category = -1;
    int tab = -1;
    int start = -1;
    int end = -1;
};

Place placeOf(MainWindow &form)
{
    const QTextCursor cursor = form.ui().memo1->textCursor();
    return {form.position().currentCategory, form.position().currentTab, cursor.selectionStart(),
            cursor.selectionEnd()};
}

QStringList informations(const FormFixture &fx)
{
    QStringList texts;
    for (const ScriptedPrompts::Asked &asked : fx.prompts.askedOfKind(u"information"_s))
        texts << asked.text;
    return texts;
}

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT
private slots:
    void matchAtTheCaretIsFoundButPassedOverByNext();
    void startingPlaceIsTakenWhenTheSearchStarts();
    void overlappingMatchesAreFoundOneAfterTheOther();
    void shownNoteIsSearchedWithItsUnsavedText();
    void matchInLaterCategorySavesAndSwitches();
    void categoryWithoutTabListCountsThreeTabs();
    void endOfSearchKeepsNoteAndSelection_data();
    void endOfSearchKeepsNoteAndSelection();
    void matchCaseAndWholeWord_data();
    void matchCaseAndWholeWord();
    void linkedNoteIsSearchedInItsTarget();
    void lockedNoteIsSearchedAsStored();
    void regularExpressionSelectsEachMatchWhole();
    void badPatternIsReportedAndNothingSearched();
};

void SearchTest::matchAtTheCaretIsFoundButPassedOverByNext()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "xx cat cat");
    MainWindow &form = fx.start();
    select(form, 3, 3);
    moveFocusAway(form);
    runSearch(form, form.actions().searchThisNote, u"cat"_s);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"cat"_s);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 3);
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(form.ui().memo1));

    // With the caret (no selection) at the same place, Search Next begins one character further.
    select(form, 3, 3);
    form.actions().searchNext->trigger();
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 7);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 10);
    QVERIFY(informations(fx).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void SearchTest::startingPlaceIsTakenWhenTheSearchStarts()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "cat and cat");
    MainWindow &form = fx.start();
    select(form, 0, 0);
    openSearch(form, form.actions().searchThisNote, u"cat"_s);
    select(form, 5, 5); // moving the caret while the dialog is open does not move the start
    clickFind(form);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 0);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 3);
}

void SearchTest::overlappingMatchesAreFoundOneAfterTheOther()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "aaa");
    MainWindow &form = fx.start();
    select(form, 0, 0);
    runSearch(form, form.actions().searchThisNote, u"aa"_s);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 0);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 2);
    pressF3(form);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 1);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 3);
    pressF3(form);
    QCOMPARE(informations(fx), QStringList{u"End of search for \"aa\"\nin this Note"_s});
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 1);
    QCOMPARE(form.ui().memo1->textCursor().selectionEnd(), 3);
}

void SearchTest::shownNoteIsSearchedWithItsUnsavedText()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, "stored text");
    fx.writeFile(u"0-1.txt"_s, "typed");
    MainWindow &form = fx.start();
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, u" typed"_s);
    select(form, 0, 0);
    runSearch(form, form.actions().searchThisCategory, u"typed"_s);
    // Found in the editor's text, not in the file, and nothing was saved for it.
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 12);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"typed"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("stored text"));
}

void SearchTest::matchInLaterCategorySavesAndSwitches()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, "first needle");
    fx.writeFile(u"0-1.txt"_s, "nothing here");
    fx.writeFile(u"1-1.txt"_s, "line one\r\nhere is a needle");
    fx.writeFile(u"2-0.txt"_s, "needle again");
    MainWindow &form = fx.start();
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, u" edited"_s);
    moveFocusAway(form);

    // The caret is past the match in the first note; earlier text is not searched.
    runSearch(form, form.actions().searchAllCategories, u"needle"_s);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first needle edited"));
    QCOMPARE(form.position().currentCategory, 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().tabRow->currentIndex(), 1);
    QCOMPARE(form.ui().memo1->noteText(), u"line one\nhere is a needle"_s);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 19);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"needle"_s);
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(form.ui().memo1));
    QVERIFY(!form.note().modified());

    // Search Next goes on in the same mode into the next category.
    pressF3(form);
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 0);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"needle"_s);
    QVERIFY(informations(fx).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void SearchTest::categoryWithoutTabListCountsThreeTabs()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"2-2.txt"_s, "the third default tab: needle");
    fx.writeFile(u"2-3.txt"_s, "needle beyond the defaults");
    MainWindow &form = fx.start();
    QVERIFY(!fx.exists(u"tab2.tbs"_s));
    runSearch(form, form.actions().searchAllCategories, u"needle"_s);
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.position().currentTab, 2);
    QCOMPARE(form.ui().tabRow->count(), 3);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 23);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"needle"_s);

    // A fourth note file of that category is not one of its tabs.
    form.actions().searchNext->trigger();
    QCOMPARE(informations(fx), QStringList{u"End of search for \"needle\""_s});
    QCOMPARE(form.position().currentTab, 2);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 23);
}

void SearchTest::endOfSearchKeepsNoteAndSelection_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");

    // Every start note has its only "x" before the selection; later notes beyond the range have one.
    QTest::newRow("this note") << 0 << 0 << u"Searchthisnote1"_s << u"End of search for \"x\"\nin this Note"_s;
    QTest::newRow("this category, from its last tab")
        << 0 << 2 << u"SearchthisCategory1"_s << u"End of search for \"x\" \nin this category"_s;
    QTest::newRow("all categories, from the last category") << 2 << 1 << u"Search2"_s << u"End of search for \"x\""_s;
}

void SearchTest::endOfSearchKeepsNoteAndSelection()
{
    QFETCH(int, category);
    QFETCH(int, tab);
    QFETCH(QString, command);
    QFETCH(QString, message);

    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, "x then nothing");
    fx.writeFile(u"0-1.txt"_s, "an x");
    fx.writeFile(u"0-2.txt"_s, "x then nothing");
    fx.writeFile(u"1-0.txt"_s, "an x");
    fx.writeFile(u"2-1.txt"_s, "x then nothing");
    MainWindow &form = fx.start();
    goToCategory(form, category);
    clickTab(form, tab);
    QCOMPARE(form.position().currentCategory, category);
    QCOMPARE(form.position().currentTab, tab);
    select(form, 2, 6);
    const QString text = form.ui().memo1->noteText();

    QAction *action = form.findChild<QAction *>(command);
    QVERIFY(action);
    runSearch(form, action, u"x"_s);
    QCOMPARE(informations(fx), QStringList{message});
    const Place place = placeOf(form);
    QCOMPARE(place.category, category);
    QCOMPARE(place.tab, tab);
    QCOMPARE(place.start, 2);
    QCOMPARE(place.end, 6);
    QCOMPARE(form.ui().memo1->noteText(), text);
    QVERIFY(!form.note().modified());

    // Search Next keeps the mode and ends with the same message.
    form.actions().searchNext->trigger();
    QCOMPARE(informations(fx), (QStringList{message, message}));
    QCOMPARE(placeOf(form).start, 2);
    QCOMPARE(placeOf(form).end, 6);
}

void SearchTest::matchCaseAndWholeWord_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<int>>("found");

    // In "concat Cat cats CAT cat_x cat" the text "cat" starts at 3, 7, 11, 16, 20 and 26.
    QTest::newRow("neither") << false << false << QList<int>{3, 7, 11, 16, 20, 26};
    QTest::newRow("match case") << true << false << QList<int>{3, 11, 20, 26};
    QTest::newRow("whole word") << false << true << QList<int>{7, 16, 26};
    QTest::newRow("both") << true << true << QList<int>{26};
}

void SearchTest::matchCaseAndWholeWord()
{
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<int>, found);

    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "concat Cat cats CAT cat_x cat");
    MainWindow &form = fx.start();
    select(form, 0, 0);
    runSearch(form, form.actions().searchThisNote, u"cat"_s, matchCase, wholeWord);
    QList<int> seen;
    while (informations(fx).isEmpty() && seen.size() <= found.size()) {
        seen << form.ui().memo1->textCursor().selectionStart();
        QCOMPARE(form.ui().memo1->textCursor().selectedText().size(), 3);
        form.actions().searchNext->trigger();
    }
    QCOMPARE(seen, found);
    QCOMPARE(informations(fx), QStringList{u"End of search for \"cat\"\nin this Note"_s});
    // The options stay in the dialog for the next search.
    QCOMPARE(form.searches().dialog().MatchCase->isChecked(), matchCase);
    QCOMPARE(form.searches().dialog().WholeWord->isChecked(), wholeWord);
}

void SearchTest::linkedNoteIsSearchedInItsTarget()
{
    FormFixture fx;
    writeNotebook(fx);
    // The link line names "needle.txt" itself; only the target's text may match.
    fx.writeFile(u"needle.txt"_s, "far, far away: needle");
    fx.writeFile(u"0-1.txt"_s, "#FILELINK=needle.txt");
    MainWindow &form = fx.start();
    runSearch(form, form.actions().searchThisCategory, u"needle"_s);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.note().kind(), NoteKind::Linked);
    QCOMPARE(form.ui().memo1->noteText(), u"far, far away: needle"_s);
    QCOMPARE(form.ui().memo1->textCursor().selectionStart(), 15);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"needle"_s);
    QVERIFY(informations(fx).isEmpty());
}

void SearchTest::lockedNoteIsSearchedAsStored()
{
    FormFixture fx;
    writeNotebook(fx);
    const QByteArray locked =
        cipher::lock("needle inside", cipher::makeKey(cipher::codesOf(u"word"_s), cipher::CipherConstants{}));
    fx.writeFile(u"0-1.txt"_s, locked);
    MainWindow &form = fx.start();
    runSearch(form, form.actions().searchThisCategory, u"needle"_s);
    // Passing over a locked note neither asks for the key word nor finds its deciphered text.
    QVERIFY(fx.prompts.askedOfKind(u"maskedInput"_s).isEmpty());
    QCOMPARE(informations(fx), QStringList{u"End of search for \"needle\" \nin this category"_s});
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), locked);
}

void SearchTest::regularExpressionSelectsEachMatchWhole()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, "order 12 and 3456\r\n");
    fx.writeFile(u"0-2.txt"_s, "x (7) y");
    MainWindow &form = fx.start();
    select(form, 0, 0);
    // Off by default: the same text is looked for as it stands, and is not there.
    openSearch(form, form.actions().searchThisCategory, u"[0-9]+"_s);
    QVERIFY(!form.searches().dialog().RegularExpression->isChecked());
    clickFind(form);
    QCOMPARE(informations(fx), QStringList{u"End of search for \"[0-9]+\" \nin this category"_s});

    select(form, 0, 0);
    openSearch(form, form.actions().searchThisCategory, u"[0-9]+"_s);
    form.searches().dialog().RegularExpression->setChecked(true);
    clickFind(form);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"12"_s);
    form.actions().searchNext->trigger();
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"3456"_s);
    // The next match is in a later tab: the note is switched and the match selected.
    form.actions().searchNext->trigger();
    QCOMPARE(form.position().currentTab, 2);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"7"_s);
    QCOMPARE(informations(fx).size(), 1);
}

void SearchTest::badPatternIsReportedAndNothingSearched()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "a(b");
    MainWindow &form = fx.start();
    select(form, 0, 0);
    openSearch(form, form.actions().searchThisNote, u"a(b"_s);
    FindDialog &dialog = form.searches().dialog();
    QVERIFY(dialog.PatternError->isHidden()); // plain text: nothing wrong with it
    dialog.RegularExpression->setChecked(true);
    QVERIFY(!dialog.PatternError->isHidden());
    QVERIFY2(dialog.PatternError->text().startsWith(u"The regular expression is not valid: "_s),
             qPrintable(dialog.PatternError->text()));
    QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
    // The dialog stays open with the fault, nothing is selected and no message ends a search.
    QVERIFY(dialog.isVisible());
    QVERIFY(!form.ui().memo1->textCursor().hasSelection());
    QVERIFY(fx.prompts.asked().isEmpty());
    // Search Next brings the dialog back rather than searching.
    dialog.hide();
    form.actions().searchNext->trigger();
    QVERIFY(dialog.isVisible());
    QVERIFY(!form.ui().memo1->textCursor().hasSelection());
    // Corrected, the pattern searches again; the same text as plain text is found too.
    dialog.TextEdit->setText(u"a\\(b"_s);
    QVERIFY(dialog.PatternError->isHidden());
    clickFind(form);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"a(b"_s);
    QVERIFY(fx.prompts.asked().isEmpty());
}

QUILLMARK_TEST(SearchTest)
#include "tst_search.moc"
