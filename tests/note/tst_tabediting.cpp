// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tab editing through the real main window: the tab list, the note files and the position values
// move together.

#include "core/navigation.h"
#include "dialogs/movetocategorydialog.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// Category 0 with tabs "t0".."t3" and notes "zero".."three".
void writeFourTabs(FormFixture &fx)
{
    fx.writeFile(u"tab0.tbs"_s, "t0\r\nt1\r\nt2\r\nt3\r\n");
    // The texts differ from one another and from the tab names, so a file's content tells which
    // tab it came from after a move or a delete.
    const char *notes[] = {"zero", "one", "two", "three"};
    for (int t = 0; t < 4; ++t)
        fx.writeFile(u"0-%1.txt"_s.arg(t), notes[t]);
}

// A failing QCOMPARE returns from this helper only, not from the test that called it; the test
// runs on with the failure recorded.
void goToTab(MainWindow &form, int tab)
{
    QTest::mouseClick(form.ui().tabRow, Qt::LeftButton, {}, form.ui().tabRow->tabRect(tab).center());
    QCOMPARE(form.position().currentTab, tab);
}

// Loads CursPos.ini from disk at each call, so a test sees the values that were written and not
// those the window holds in memory.
QString positionValue(const FormFixture &fx, const QString &section, const QString &key)
{
    ini::IniFile file(fx.path(u"CursPos.ini"_s));
    file.load();
    return file.value(section, key, u"<none>"_s);
}

// Answers the Move to Category dialog by choosing a row and pressing OK.
void chooseCategory(FormFixture &fx, int row)
{
    // The row is captured by value because the lambda runs later, when the dialog opens and
    // chooseCategory has already returned. The cast is unchecked, so the next dialog to open must
    // be a TFormCategories.
    fx.prompts.answerDialog([row](QDialog &d) {
        auto &dialog = static_cast<TFormCategories &>(d);
        dialog.ListBox1->setCurrentRow(row);
        dialog.OKButton->click();
        return dialog.result();
    });
}
} // namespace

// Each slot fills a new FormFixture with tab lists, notes named by category and tab number, and
// sometimes CursPos.ini, then starts the window. Answers to prompts are queued before the action
// is triggered, since the prompt opens inside trigger(). The checks then compare the tab row, the
// tree, the shown note and the files, because a tab command has to keep these in step.
class TabEditingTest : public QObject
{
    Q_OBJECT
private slots:
    void newTabProposesTheNextNumberAndShowsAnEmptyNote();
    void cancelledNewTabChangesNothing();
    void renameChangesOnlyTheTabList();
    void treeLabelEditRenamesTheTab();
    void deleteMiddleTabRenumbersNotesAndPositions();
    void deleteLastTabShowsTheNewLast();
    void deleteOnlyTabKeepsOneEmptyTab();
    void cancelledDeleteChangesNothing();
    void moveRightExchangesNotesAndKeepsTheCursor();
    void moveLeftCarriesAnUnsavedEdit();
    void duplicateTableNoteCopiesItsText();
    void moveOnlyTabToAnotherCategory();
    void moveTabToItsOwnCategoryPutsItLast();
    void moveDialogNeedsAChoice();
    void lockedTabsTakeNoTabCommands();
    void unwritableNotebookFailsBeforeAnythingMoves();
};

void TabEditingTest::newTabProposesTheNextNumberAndShowsAnEmptyNote()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    // This text is still unsaved when the command runs; finding it in 0-0.txt below shows that the
    // old note is written before the new one is shown.
    typeText(form.ui().memo1, u"first"_s);
    fx.prompts.answerText(u"Fresh"_s);
    form.actions().newTab->trigger();
    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"Add New Tab"_s);
    QCOMPARE(asked[0].text, u"Enter the Name of the new Tab"_s);
    // The notebook starts with three tabs, so the proposed name carries the number 3 + 1.
    QCOMPARE(asked[0].value, u"tab4"_s);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first"));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\nFresh\r\n"));
    QCOMPARE(form.position().currentTab, 3);
    QCOMPARE(form.ui().tabRow->currentIndex(), 3);
    QCOMPARE(form.ui().tabRow->tabText(3), u"Fresh"_s);
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    QCOMPARE(form.navigation().currentCategoryNode()->childCount(), 4);
}

void TabEditingTest::cancelledNewTabChangesNothing()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    fx.prompts.cancelText();
    form.actions().newTab->trigger();
    QCOMPARE(form.ui().tabRow->count(), 3);
    // Both the visible row and the list on disk are checked, as either one could change without
    // the other.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\n"));
}

void TabEditingTest::renameChangesOnlyTheTabList()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, "a\r\nb");
    MainWindow &form = fx.start();
    fx.prompts.answerText(u"Prices"_s);
    form.actions().renameTab->trigger();
    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked[0].caption, u"Rename The Current Tab"_s);
    QCOMPARE(asked[0].text, u"Enter the new name"_s);
    QCOMPARE(asked[0].value, u"Prices#"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("Prices\r\nother\r\n"));
    QCOMPARE(form.ui().tabRow->tabText(0), u"Prices"_s);
    QCOMPARE(form.navigation().currentCategoryNode()->child(0)->text(0), u"Prices"_s);
    // The name lost its "#", but a rename touches the tab list alone: the note keeps its bytes.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("a\r\nb"));
    // The kind changes when the note is next shown.
    goToTab(form, 1);
    // Going away and back makes the window read the name again; without the "#" it now gives a
    // simple note.
    goToTab(form, 0);
    QCOMPARE(form.note().kind(), NoteKind::Simple);
}

void TabEditingTest::treeLabelEditRenamesTheTab()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QTreeWidgetItem *node = form.navigation().currentCategoryNode()->child(0);
    // QTreeWidget emits itemChanged for setText just as it does when a label edit ends, so this
    // takes the path of an edit in the tree without opening an editor.
    node->setText(0, u"Renamed in tree"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("Renamed in tree\r\nnote2\r\n...\r\n"));
    QCOMPARE(form.ui().tabRow->tabText(0), u"Renamed in tree"_s);
}

void TabEditingTest::deleteMiddleTabRenumbersNotesAndPositions()
{
    FormFixture fx;
    writeFourTabs(fx);
    // Each value equals the number of its tab, so after the delete a value tells which tab it came
    // from.
    fx.writeFile(u"CursPos.ini"_s, "[Tabs]\r\n0-1=1\r\n0-2=2\r\n0-3=3\r\n");
    MainWindow &form = fx.start();
    goToTab(form, 1);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"yesCancel"_s).first().text, u"Delete tab <t1>\n DELETES NOTES IN TAB"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t0\r\nt2\r\nt3\r\n"));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("zero"));
    // The notes behind the deleted one move down by one number: "two" goes from 2 to 1, "three"
    // from 3 to 2, and the file numbered 3 goes away.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("two"));
    QCOMPARE(fx.readFile(u"0-2.txt"_s), QByteArray("three"));
    QVERIFY(!fx.exists(u"0-3.txt"_s));
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"two"_s);
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"t0"_s, u"t2"_s, u"t3"_s}));
    QCOMPARE(form.navigation().currentCategoryNode()->childCount(), 3);
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-1"_s), u"2"_s);
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-2"_s), u"3"_s);
    // The position values are copied down as the notes are: 0-1 takes 2 and 0-2 takes 3. The last
    // key has nothing behind it to copy and keeps its old value.
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-3"_s), u"3"_s);
}

void TabEditingTest::deleteLastTabShowsTheNewLast()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    goToTab(form, 3);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    // Index 3 no longer exists, so the view falls back to the new last tab, 2, where moving right
    // has to be disabled.
    QCOMPARE(form.position().currentTab, 2);
    QCOMPARE(form.ui().memo1->noteText(), u"two"_s);
    QVERIFY(!fx.exists(u"0-3.txt"_s));
    QVERIFY(!form.actions().moveRight->isEnabled());
}

void TabEditingTest::deleteOnlyTabKeepsOneEmptyTab()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "only\r\n");
    fx.writeFile(u"0-0.txt"_s, "content");
    MainWindow &form = fx.start();
    fx.prompts.answerYes();
    // Two prompts follow one another: the yes goes to the delete question, and this text to the
    // name prompt that comes up because the category would be left without a tab.
    fx.prompts.answerText(u"renamed"_s);
    form.actions().deleteTab->trigger();
    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"Enter the name of the first Tab "_s);
    QCOMPARE(asked[0].text, u"(You must have at least one Tab in every category)"_s);
    // The old name is offered again as the default for the tab that remains.
    QCOMPARE(asked[0].value, u"only"_s);
    QCOMPARE(form.ui().tabRow->tabs(), QStringList{u"renamed"_s});
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("renamed\r\n"));
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray());
}

void TabEditingTest::cancelledDeleteChangesNothing()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    fx.prompts.answerNo();
    form.actions().deleteTab->trigger();
    QCOMPARE(form.ui().tabRow->count(), 4);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("zero"));
}

void TabEditingTest::moveRightExchangesNotesAndKeepsTheCursor()
{
    FormFixture fx;
    writeFourTabs(fx);
    // Different values for the two tabs make the exchange visible; with equal ones it could not be
    // told from no exchange.
    fx.writeFile(u"CursPos.ini"_s, "[Tabs]\r\n0-0=2\r\n0-1=3\r\n");
    MainWindow &form = fx.start();
    // Tab 0 has no left neighbour. After the move the same note is tab 1, and the action must be
    // enabled again.
    QVERIFY(!form.actions().moveLeft->isEnabled());
    form.actions().moveRight->trigger();
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().tabRow->currentIndex(), 1);
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"t1"_s, u"t0"_s, u"t2"_s, u"t3"_s}));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t1\r\nt0\r\nt2\r\nt3\r\n"));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one"));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("zero"));
    QCOMPARE(form.ui().memo1->noteText(), u"zero"_s); // the note moved with its tab
    QVERIFY(!fx.exists(u"27121968.987"_s));
    QVERIFY(form.actions().moveLeft->isEnabled());
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-0"_s), u"3"_s);
    // The values travel with their notes: "zero" had position 2 under 0-0 and now has it under
    // 0-1, while "one" took its 3 to 0-0.
    QCOMPARE(positionValue(fx, u"Tabs"_s, u"0-1"_s), u"2"_s);
}

void TabEditingTest::moveLeftCarriesAnUnsavedEdit()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    goToTab(form, 2);
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, u" edited"_s);
    form.actions().moveLeft->trigger();
    QCOMPARE(form.position().currentTab, 1);
    // Leaving the note writes what is still pending, so the files are compared only after this
    // step. The edit must end up under the new number 1, not under 2 where it was typed.
    goToTab(form, 3);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("two edited"));
    QCOMPARE(fx.readFile(u"0-2.txt"_s), QByteArray("one"));
}

void TabEditingTest::duplicateTableNoteCopiesItsText()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "Prices#\r\n");
    fx.writeFile(u"0-0.txt"_s, "Item\r\n__________\r\nBread\r\n");
    MainWindow &form = fx.start();
    // The copy's name decides its kind too: with the "#" kept, the new tab opens as a table note.
    fx.prompts.answerText(u"Prices#"_s);
    form.actions().duplicateNote->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"input"_s).first().value, u"Prices#"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("Prices#\r\nPrices#\r\n"));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("Item\r\n__________\r\nBread\r\n"));
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.note().kind(), NoteKind::Table);
    // The editor's text uses "\n" where the file has CR LF, so the same note is compared in two
    // forms.
    QCOMPARE(form.ui().memo1->noteText(), u"Item\n__________\nBread\n"_s);
}

void TabEditingTest::moveOnlyTabToAnotherCategory()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\nC\r\n");
    fx.writeFile(u"tab0.tbs"_s, "solo\r\n");
    fx.writeFile(u"0-0.txt"_s, "solo text");
    fx.writeFile(u"tab2.tbs"_s, "c0\r\n");
    fx.writeFile(u"2-0.txt"_s, "c zero");
    MainWindow &form = fx.start();
    // Rows count from 0, so row 2 is category C. It already has one tab, and the moved note
    // becomes its tab 1, stored as 2-1.txt.
    chooseCategory(fx, 2);
    // Category A loses its sole tab, so the name of a replacement is asked for after the dialog.
    fx.prompts.answerText(u"fresh"_s);
    form.actions().moveToCategory->trigger();
    // Checked first, so that a prompt problem is reported with its own message instead of as a
    // confusing mismatch further down.
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
    QCOMPARE(fx.prompts.askedOfKind(u"dialog"_s).first().caption, u"Move to Category"_s);
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"solo text"_s);
    QCOMPARE(fx.readFile(u"tab2.tbs"_s), QByteArray("c0\r\nsolo\r\n"));
    QCOMPARE(fx.readFile(u"2-1.txt"_s), QByteArray("solo text"));
    QCOMPARE(fx.readFile(u"2-0.txt"_s), QByteArray("c zero"));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("fresh\r\n"));
    // The replacement tab in A starts empty; the text went with the moved tab and must not remain
    // here as well.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray());
    QVERIFY(!fx.exists(u"98786726.945"_s));
}

void TabEditingTest::moveTabToItsOwnCategoryPutsItLast()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    goToTab(form, 1);
    chooseCategory(fx, 0);
    form.actions().moveToCategory->trigger();
    // Taking t1 out and adding it at the end gives the order 0, 2, 3, 1, and the note files are
    // renumbered to match.
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t0\r\nt2\r\nt3\r\nt1\r\n"));
    const QByteArray expected[] = {"zero", "two", "three", "one"};
    for (int t = 0; t < 4; ++t)
        QCOMPARE(fx.readFile(u"0-%1.txt"_s.arg(t)), expected[t]);
    QCOMPARE(form.position().currentTab, 3);
    QCOMPARE(form.ui().memo1->noteText(), u"one"_s);
}

void TabEditingTest::moveDialogNeedsAChoice()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    bool stayedOpen = false;
    // Capturing by reference works here because the dialog opens and closes inside trigger()
    // below, while stayedOpen is still in scope.
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = static_cast<TFormCategories &>(d);
        dialog.OKButton->click();
        // The result is read before Cancel is pressed: a dialog that had taken OK without a chosen
        // row would be Accepted at this point.
        stayedOpen = dialog.result() != QDialog::Accepted;
        dialog.CancelButton->click();
        return dialog.result();
    });
    form.actions().moveToCategory->trigger();
    QVERIFY(stayedOpen);
    const auto info = fx.prompts.askedOfKind(u"information"_s);
    QCOMPARE(info.size(), 1);
    QCOMPARE(info[0].text, u"Select a Category first"_s);
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t0\r\nt1\r\nt2\r\nt3\r\n"));
}

void TabEditingTest::lockedTabsTakeNoTabCommands()
{
    FormFixture fx;
    writeFourTabs(fx);
    MainWindow &form = fx.start();
    goToTab(form, 1);
    form.actions().lockTabsPosition->trigger();
    QVERIFY(form.actions().lockTabsPosition->isChecked());
    // Qt delivers shortcuts to the active window only; without this step the keys could do nothing
    // for the wrong reason.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const char *keys : {"Ctrl+N", "Ctrl+M", "Ctrl+D", "Ctrl+L", "Ctrl+R"})
        QTest::keySequence(form.ui().memo1, QKeySequence(QString::fromLatin1(keys)));
    // A command that asks something would leave an entry here; one that moves a tab without asking
    // would show in tab0.tbs on the next line.
    QVERIFY(fx.prompts.asked().isEmpty());
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t0\r\nt1\r\nt2\r\nt3\r\n"));
    // Moving between tabs keeps them locked; unlocking restores them by place.
    goToTab(form, 0);
    // Tab 0 has a right neighbour, so it is the lock that keeps this action off. After unlocking,
    // its place decides again: right is enabled, left is not.
    QVERIFY(!form.actions().moveRight->isEnabled());
    form.actions().lockTabsPosition->trigger();
    QVERIFY(form.actions().moveRight->isEnabled());
    QVERIFY(!form.actions().moveLeft->isEnabled());
    QVERIFY(form.actions().newTab->isEnabled());
}

void TabEditingTest::unwritableNotebookFailsBeforeAnythingMoves()
{
    FormFixture fx;
    writeFourTabs(fx);
    // A position file that cannot be replaced stops the renumbering before it starts.
    QVERIFY(QDir(fx.startFolder()).mkpath(u"CursPos.ini/inside"_s));
    MainWindow &form = fx.start();
    fx.prompts.clear();
    goToTab(form, 1);
    // Drops what starting and changing tabs recorded with the broken position file, so the single
    // error counted below belongs to the delete.
    fx.prompts.clear();
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains(u"CursPos.ini"_s), qPrintable(errors[0].text));
    for (int t = 0; t < 4; ++t)
        QVERIFY(fx.exists(u"0-%1.txt"_s.arg(t)));
    // Existing files are not proof enough: a half-done renumbering would have put "two" into
    // number 1.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("one"));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("t0\r\nt1\r\nt2\r\nt3\r\n"));
    QCOMPARE(form.ui().tabRow->count(), 4);
}

QUILLMARK_TEST(TabEditingTest)
#include "tst_tabediting.moc"
