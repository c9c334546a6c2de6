// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Moving between categories and tabs through the real main window: the drop-down list, the tab
// row and the tree stay in step, and every move saves the note it leaves.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// What the user does in the drop-down list: the list changes, then reports the choice.
void chooseCategory(MainWindow &form, int index)
{
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
    // signal is sent by hand. The index is set first, so that a handler reading the list already
    // finds the new choice.
    form.ui().Categories->setCurrentIndex(index);
    emit form.ui().Categories->activated(index);
}

// Ends with a line break, so that another settings section can be appended to it or it can be
// appended to one.
const QString TreeShown = u"[Pennard\\View]\nTreeBar=1\n"_s;

// A click on a node, as the user makes it: the tree handles its own press around the program's.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Scrolling comes first because a click outside the visible part would miss the node. Both the
    // item's rectangle and the click use the viewport's coordinates.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    // Lets work that was queued by the click finish before the caller checks the result.
    QCoreApplication::processEvents();
}

// Three categories; the first two with tab lists and notes.
void writeNotebook(FormFixture &fx)
{
    // The number in a tab list's name is the category's index, and a note is named by category and
    // tab: "1-2.txt" belongs to "h2" under "Home". Each note's text repeats its numbers, so the
    // editor's content tells which note is shown. "Misc" gets neither tabs nor notes.
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\nMisc\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\nw2\r\n");
    fx.writeFile(u"tab1.tbs"_s, "h0\r\nh1\r\nh2\r\n");
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < 3; ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), QStringLiteral("note %1-%2").arg(c).arg(t).toLatin1());
}

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// The three controls and the numbers all name the same note.
void verifyInStep(MainWindow &form, int category, int tab)
{
    // Needs the notebook from writeNotebook() and an unedited note, since the last check compares
    // the whole text. A failed check leaves only this helper: the test is marked as failed, but
    // its next lines still run.
    QCOMPARE(form.position().currentCategory, category);
    QCOMPARE(form.position().currentTab, tab);
    QCOMPARE(form.ui().Categories->currentIndex(), category);
    QCOMPARE(form.ui().tabRow->currentIndex(), tab);
    QCOMPARE(form.ui().tabRow->tabs(), form.tabList().entries);
    QTreeWidgetItem *current = form.ui().TreeView1->currentItem();
    QVERIFY(current);
    // A category node has no parent. If one is current, the test fails here instead of using a
    // null pointer below.
    QVERIFY(current->parent());
    QCOMPARE(form.ui().TreeView1->indexOfTopLevelItem(current->parent()), category);
    QCOMPARE(current->parent()->indexOfChild(current), tab);
    QCOMPARE(childTexts(current->parent()), form.tabList().entries);
    QCOMPARE(form.ui().memo1->noteText(), QStringLiteral("note %1-%2").arg(category).arg(tab));
}
} // namespace

// Each test builds its own FormFixture, writes the files it needs and only then calls start(), so
// that the window reads them as it opens. After that the tests act through the helpers or the
// actions, and check the widgets, the position and the files on disk.
class NavigationTest : public QObject
{
    Q_OBJECT
private slots:
    void emptyCategoryListIsDeleted();
    void emptyTabListIsReplacedWhenItsCategoryOpens();
    // Qt Test calls the slot ending in "_data" first and then runs the test of the same name once
    // for each row it added.
    void rememberedNumbersOutsideTheListsFallBackToZero_data();
    void rememberedNumbersOutsideTheListsFallBackToZero();
    void withoutRememberCursEveryCategoryOpensAtItsFirstTab_data();
    void withoutRememberCursEveryCategoryOpensAtItsFirstTab();
    void dropDownTabRowAndTreeStayInStep();
    void choosingTheCurrentCategoryDoesNothing();
    void clickingTheCurrentCategoryNodeSelectsTheCurrentTab();
    void clickingATabNodeOfAnotherCategoryShowsThatTab();
    void clickingAnotherCategoryNodeSelectsItsTab();
    void treeNodeOfATabRemovedOnDiskOpensItsCategory();
    void failedSaveKeepsEveryWidgetOnTheNote_data();
    void failedSaveKeepsEveryWidgetOnTheNote();
    void nextAndPreviousStopAtTheEnds_data();
    void nextAndPreviousStopAtTheEnds();
    void nextCategoryDoesNotRecordTheTabLeft();
    void windowTitleShowsTheEntryAndThePath_data();
    void windowTitleShowsTheEntryAndThePath();
    void tabWidthComesFromTheEntry_data();
    void tabWidthComesFromTheEntry();
    void tabsSizeFollowsTheRules_data();
    void tabsSizeFollowsTheRules();
    void lockTabsPositionKeepsTabCommandsDisabled();
    void rightClickOnTheTabRowOpensItsMenu();
};

void NavigationTest::treeNodeOfATabRemovedOnDiskOpensItsCategory()
{
    // The tree still lists the tabs a category had when it was last open; another program has
    // since shortened its tab list. A click on a node that no longer stands for a tab opens the
    // category at a tab that exists, and the nodes follow the list on disk.
    FormFixture fx;
    writeNotebook(fx);
    // With RememberCurs=0 each category opens at its first tab, which makes the expected tab 0
    // below independent of earlier visits.
    fx.writeSettings(TreeShown + u"[Pennard\\Options]\nRememberCurs=0\n"_s);
    MainWindow &form = fx.start();
    QTreeWidget *tree = form.ui().TreeView1;
    clickNode(tree, tree->topLevelItem(1));
    verifyInStep(form, 1, 0);
    clickNode(tree, tree->topLevelItem(0));
    verifyInStep(form, 0, 0);
    // The three nodes were filled in while category 1 was open and are still there after leaving
    // it. That is the outdated state the test needs.
    QCOMPARE(tree->topLevelItem(1)->childCount(), 3);

    // The list shrinks from three entries to one, so the node at index 2 now stands for no tab.
    // The click must end at tab 0, the only one left, and the node's children must shrink to "h0".
    fx.writeFile(u"tab1.tbs"_s, "h0\r\n");
    clickNode(tree, tree->topLevelItem(1)->child(2));
    verifyInStep(form, 1, 0);
    QCOMPARE(childTexts(tree->topLevelItem(1)), QStringList{u"h0"_s});
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NavigationTest::failedSaveKeepsEveryWidgetOnTheNote_data()
{
    // Each value picks a branch in the test, and any value other than "tab", "list" or "tree" ends
    // in the last one. A new row therefore needs its own branch.
    QTest::addColumn<QString>("how");
    QTest::newRow("tab row") << u"tab"_s;
    QTest::newRow("drop-down list") << u"list"_s;
    QTest::newRow("tree node of another category") << u"tree"_s;
    QTest::newRow("next category") << u"next"_s;
}

void NavigationTest::failedSaveKeepsEveryWidgetOnTheNote()
{
    // Whichever way the user tries to leave, a note that cannot be written keeps the window on
    // it: the position, the drop-down list, the tab row and the tree.
    QFETCH(QString, how);
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(TreeShown);
    MainWindow &form = fx.start();
    QTreeWidget *tree = form.ui().TreeView1;
    // The second category's node lists its tabs once it has been open.
    clickNode(tree, tree->topLevelItem(1));
    // Returns to the first note, so that every way of leaving starts from category 0, tab 0, while
    // category 1 already has the child nodes which the tree row clicks.
    clickNode(tree, tree->topLevelItem(0)->child(0));
    verifyInStep(form, 0, 0);
    // The edit is what makes leaving the note need a save.
    typeAtEnd(form, u"!"_s);
    // The note's file becomes a folder: the save cannot replace it.
    QVERIFY(QFile::remove(fx.path(u"0-0.txt"_s)));
    // The file had to be removed first, because mkdir() fails while a file of that name exists.
    QVERIFY(QDir().mkdir(fx.path(u"0-0.txt"_s)));
    if (how == u"tab")
        clickTab(form, 1);
    else if (how == u"list")
        chooseCategory(form, 1);
    else if (how == u"tree")
        clickNode(tree, tree->topLevelItem(1)->child(2));
    else
        form.actions().nextCategory->trigger();
    // Exactly one message: the widgets going back to the old note must not set off a second
    // attempt to save.
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.position().currentCategory, 0);
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(form.ui().Categories->currentIndex(), 0);
    QCOMPARE(form.ui().tabRow->currentIndex(), 0);
    QTreeWidgetItem *current = tree->currentItem();
    // The null test comes first, so that a tree without a current item fails the check instead of
    // crashing it.
    QVERIFY(current && current->parent() == tree->topLevelItem(0));
    QCOMPARE(current->parent()->indexOfChild(current), 0);
    // The typed "!" is still in the editor and still counts as unsaved, so the failed save has
    // lost nothing.
    QCOMPARE(form.ui().memo1->noteText(), u"note 0-0!"_s);
    QVERIFY(form.note().modified());
}

void NavigationTest::emptyCategoryListIsDeleted()
{
    FormFixture fx;
    // The file exists but has no entries, which is a different case from having no file at all.
    fx.writeFile(u"categori"_s, "");
    MainWindow &form = fx.start();
    QVERIFY(!fx.exists(u"categori"_s));
    // The window falls back to a single default category, and the list and the tree must both show
    // it.
    QCOMPARE(form.ui().Categories->count(), 1);
    QCOMPARE(form.ui().Categories->itemText(0), u"category1"_s);
    QCOMPARE(form.ui().TreeView1->topLevelItemCount(), 1);
    QCOMPARE(form.ui().TreeView1->topLevelItem(0)->text(0), u"category1"_s);
}

void NavigationTest::emptyTabListIsReplacedWhenItsCategoryOpens()
{
    FormFixture fx;
    // Four categories, of which only the last has an empty tab list. The window starts in another
    // category, so the replacement can be seen to happen on opening and not at the start.
    fx.writeFile(u"categori"_s, "a\r\nb\r\nc\r\nd\r\n");
    fx.writeFile(u"tab3.tbs"_s, "");
    MainWindow &form = fx.start();
    QCOMPARE(fx.readFile(u"tab3.tbs"_s), QByteArray()); // not touched before category 3 opens
    chooseCategory(form, 3);
    QCOMPARE(form.position().currentCategory, 3);
    // The default tabs are written to the file as well as shown, so the disk and the tab row
    // agree.
    QCOMPARE(fx.readFile(u"tab3.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\n"));
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"note1"_s, u"note2"_s, u"..."_s}));
    QCOMPARE(form.position().currentTab, 0);
}

void NavigationTest::rememberedNumbersOutsideTheListsFallBackToZero_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QByteArray>("positions");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    // The first placeholder takes the category and the second the tab: arg(1).arg(2) asks for tab
    // 2 of category 1.
    const QString fromSettings = u"[Pennard\\Options]\nRememberCurs=0\nLastUsedCategory=%1\nLastUsedTab=%2\n"_s;
    QTest::newRow("settings within the lists") << fromSettings.arg(1).arg(2) << QByteArray() << 1 << 2;
    // Both lists have three entries, numbered 0 to 2, so 3 is the first number past the end.
    QTest::newRow("settings beyond the lists") << fromSettings.arg(3).arg(3) << QByteArray() << 0 << 0;
    QTest::newRow("settings negative") << fromSettings.arg(-1).arg(-1) << QByteArray() << 0 << 0;
    // The two numbers are judged separately: category 1 exists and is kept, while tab 7 does not
    // and becomes 0.
    QTest::newRow("tab beyond its list") << fromSettings.arg(1).arg(7) << QByteArray() << 1 << 0;
    // The position file holds the last category in one section and a tab for each category in the
    // other. Here category 1 is opened, and its entry "1=2" leads to tab 2.
    QTest::newRow("position file within the lists")
        << QString() << QByteArray("[Category]\r\nCategory=1\r\n[Categories]\r\n1=2\r\n") << 1 << 2;
    // Two fallbacks in a row: category 9 becomes 0, and then the tab remembered for category 0,
    // which is 5, becomes 0 too.
    QTest::newRow("position file beyond the lists")
        << QString() << QByteArray("[Category]\r\nCategory=9\r\n[Categories]\r\n0=5\r\n") << 0 << 0;
}

void NavigationTest::rememberedNumbersOutsideTheListsFallBackToZero()
{
    QFETCH(QString, settings);
    QFETCH(QByteArray, positions);
    QFETCH(int, category);
    QFETCH(int, tab);
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\nMisc\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\nw2\r\n");
    fx.writeFile(u"tab1.tbs"_s, "h0\r\nh1\r\nh2\r\n");
    // An empty column means that the file is not written, so each row tests one source of the
    // numbers without the other.
    if (!settings.isEmpty())
        fx.writeSettings(settings);
    if (!positions.isEmpty())
        fx.writeFile(u"CursPos.ini"_s, positions);
    MainWindow &form = fx.start();
    QCOMPARE(form.position().currentCategory, category);
    QCOMPARE(form.position().currentTab, tab);
    QCOMPARE(form.ui().Categories->currentIndex(), category);
    QCOMPARE(form.ui().tabRow->currentIndex(), tab);
    // The panel names the file of the note being shown. This holds even though the test writes no
    // note files.
    QCOMPARE(form.ui().panels[5]->text(), u"%1-%2.txt"_s.arg(category).arg(tab));
}

void NavigationTest::withoutRememberCursEveryCategoryOpensAtItsFirstTab_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("drop-down list") << u"list"_s;
    QTest::newRow("next category") << u"next"_s;
    QTest::newRow("tree") << u"tree"_s;
}

void NavigationTest::withoutRememberCursEveryCategoryOpensAtItsFirstTab()
{
    QFETCH(QString, move);
    FormFixture fx;
    writeNotebook(fx);
    // The start remembers tab 2 of the last category; no other category remembers anything.
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\nLastUsedCategory=0\nLastUsedTab=2\n"_s + TreeShown);
    MainWindow &form = fx.start();
    // Starting at tab 2 matters: if the start were at tab 0, arriving at tab 0 of the next
    // category would not show that the number was not carried over.
    QCOMPARE(form.position().currentTab, 2);
    if (move == u"list"_s)
        chooseCategory(form, 1);
    else if (move == u"next"_s)
        form.actions().nextCategory->trigger();
    else
        clickNode(form.ui().TreeView1, form.ui().TreeView1->topLevelItem(1));
    verifyInStep(form, 1, 0);
    // With RememberCurs=0 the move must not leave a position file behind either.
    QVERIFY(!fx.exists(u"CursPos.ini"_s));
}

void NavigationTest::dropDownTabRowAndTreeStayInStep()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(TreeShown);
    MainWindow &form = fx.start();
    QVERIFY(form.ui().TreeView1->isVisible());
    verifyInStep(form, 0, 0);

    clickTab(form, 2);
    verifyInStep(form, 0, 2);

    // Category 1 has not been open yet and has no remembered tab, so it opens at tab 0, although
    // category 0 was at tab 2.
    chooseCategory(form, 1);
    verifyInStep(form, 1, 0);
    QCOMPARE(form.windowTitle(), u"Quillmark  [Home]  "_s + fx.startFolder());

    // A tab node of the current category moves the tab row.
    form.ui().TreeView1->setCurrentItem(form.ui().TreeView1->topLevelItem(1)->child(1));
    // The tree's current item was changed by a call and not by a mouse click, so this path depends
    // on the tree reporting a new current item, not on a press.
    verifyInStep(form, 1, 1);

    // The node of another category opens it like the drop-down list does, at the tab it was
    // left on.
    form.ui().TreeView1->setCurrentItem(form.ui().TreeView1->topLevelItem(0));
    // Tab 2 is where category 0 stood when the drop-down list left it. The tree must use that
    // number and not the first tab.
    verifyInStep(form, 0, 2);
    QCOMPARE(form.windowTitle(), u"Quillmark  [Work]  "_s + fx.startFolder());
    QVERIFY(fx.prompts.asked().isEmpty());
}

void NavigationTest::choosingTheCurrentCategoryDoesNothing()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    // Read after the tab change and before the choice, so that a later difference could only come
    // from choosing the category.
    const QByteArray positionsBefore = fx.readFile(u"CursPos.ini"_s);
    typeAtEnd(form, u" typed"_s);
    // Index 0 is already the current category. A save at this point would turn the file into "note
    // 0-1 typed", and reloading the note would lose the typed text; the checks below exclude both.
    chooseCategory(form, 0);
    // Not even a save: the note file, the position file and the flags are as they were.
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("note 0-1"));
    QCOMPARE(fx.readFile(u"CursPos.ini"_s), positionsBefore);
    QVERIFY(form.note().modified());
    QCOMPARE(form.ui().memo1->noteText(), u"note 0-1 typed"_s);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().tabRow->currentIndex(), 1);
}

void NavigationTest::clickingTheCurrentCategoryNodeSelectsTheCurrentTab()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(TreeShown);
    MainWindow &form = fx.start();
    clickTab(form, 2);
    const QByteArray positionsBefore = fx.readFile(u"CursPos.ini"_s);
    typeAtEnd(form, u" typed"_s);
    QTreeWidget *tree = form.ui().TreeView1;
    // A real click is needed here, because the tree makes the pressed category node current by
    // itself. The program has to move the selection on to the tab's node.
    clickNode(tree, tree->topLevelItem(0));
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0)->child(2));
    // The current item and the selected items are separate states in a QTreeWidget, so both are
    // compared. A category node left highlighted would show up here.
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{tree->topLevelItem(0)->child(2)});
    // Nothing new is shown, so nothing was saved either.
    QCOMPARE(form.ui().memo1->noteText(), u"note 0-2 typed"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-2.txt"_s), QByteArray("note 0-2"));
    QCOMPARE(fx.readFile(u"CursPos.ini"_s), positionsBefore);
    QCOMPARE(form.position().currentTab, 2);
}

void NavigationTest::clickingATabNodeOfAnotherCategoryShowsThatTab()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(TreeShown);
    // Category 1 remembers tab 2; a click on its tab 1 must still show tab 1.
    fx.writeFile(u"CursPos.ini"_s, "[Categories]\r\n1=2\r\n");
    MainWindow &form = fx.start();
    QTreeWidget *tree = form.ui().TreeView1;
    chooseCategory(form, 1); // the tree learns category 1's tabs
    QCOMPARE(form.position().currentTab, 2);
    // Leaving category 1 at tab 2 keeps 2 as its remembered tab. The node chosen below stands for
    // tab 1, so the two numbers differ and the test can tell which one was used.
    chooseCategory(form, 0);
    QCOMPARE(childTexts(tree->topLevelItem(1)), (QStringList{u"h0"_s, u"h1"_s, u"h2"_s}));

    typeAtEnd(form, u" edited"_s);
    tree->setCurrentItem(tree->topLevelItem(1)->child(1));
    // The edit was written to the file of the note being left, before the other note took its
    // place in the editor.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note 0-0 edited"));
    verifyInStep(form, 1, 1);
    QVERIFY(!form.note().modified());
    QCOMPARE(form.ui().panels[5]->text(), u"1-1.txt"_s);
    QCOMPARE(form.windowTitle(), u"Quillmark  [Home]  "_s + fx.startFolder());
    // The note now shown is a live one: an edit of it is saved under its own name.
    typeAtEnd(form, u"!"_s);
    clickTab(form, 0);
    // Leaving by the tab row saves the second edit. The next check makes sure that it did not go
    // to the file of the note shown before.
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("note 1-1!"));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note 0-0 edited"));
}

void NavigationTest::clickingAnotherCategoryNodeSelectsItsTab()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(TreeShown);
    // Only category 1 has a remembered tab. Nothing is recorded as the last category, so the
    // window starts in category 0 and the click is a real change.
    fx.writeFile(u"CursPos.ini"_s, "[Categories]\r\n1=2\r\n");
    MainWindow &form = fx.start();
    QTreeWidget *tree = form.ui().TreeView1;
    clickNode(tree, tree->topLevelItem(1));
    // One click on the category node has to open the category, fill in its child nodes and select
    // the third of them.
    verifyInStep(form, 1, 2);
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{tree->topLevelItem(1)->child(2)});
}

void NavigationTest::nextAndPreviousStopAtTheEnds_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("actions") << false;
    QTest::newRow("keys") << true;
}

void NavigationTest::nextAndPreviousStopAtTheEnds()
{
    QFETCH(bool, byKeys);
    FormFixture fx;
    // No note files are written here, so a file that appears during the test proves a save, and a
    // missing one proves that none took place.
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\nw2\r\n");
    fx.writeFile(u"tab1.tbs"_s, "h0\r\nh1\r\n");
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    if (byKeys) {
        // Shortcuts are delivered only in an active window, so the key row has to wait for
        // activation. Triggering the actions directly does not depend on it.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    // Runs the same step either through the action or as Alt with an arrow key sent to the editor,
    // so both rows share one sequence of moves and checks.
    auto go = [&](QAction *action, Qt::Key key) {
        if (byKeys)
            QTest::keyClick(form.ui().memo1, key, Qt::AltModifier);
        else
            action->trigger();
    };

    // The window starts at the first tab of the first category, so neither step back has anywhere
    // to go.
    go(a.prevTab, Qt::Key_Left);
    QCOMPARE(form.position().currentTab, 0);
    go(a.prevCategory, Qt::Key_Up);
    QCOMPARE(form.position().currentCategory, 0);

    typeText(form.ui().memo1, u"first"_s);
    go(a.nextTab, Qt::Key_Right);
    QCOMPARE(form.position().currentTab, 1);
    // The note did not exist before, so its file was created by the move to the next tab.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first"));
    go(a.nextTab, Qt::Key_Right);
    QCOMPARE(form.position().currentTab, 2);
    QCOMPARE(form.ui().tabRow->currentIndex(), 2);

    // At the last tab nothing happens, not even a save.
    typeText(form.ui().memo1, u"last"_s);
    go(a.nextTab, Qt::Key_Right);
    QCOMPARE(form.position().currentTab, 2);
    QVERIFY(form.note().modified());
    // The text typed at the last tab is still only in the editor. It reaches the disk with the
    // next real move, the change of category below.
    QVERIFY(!fx.exists(u"0-2.txt"_s));

    go(a.nextCategory, Qt::Key_Down);
    QCOMPARE(fx.readFile(u"0-2.txt"_s), QByteArray("last"));
    QCOMPARE(form.position().currentCategory, 1);
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(form.ui().Categories->currentIndex(), 1);
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"h0"_s, u"h1"_s}));
    // Category 1 is the last of two, so this second step stays where it is and does not wrap
    // around to the first.
    go(a.nextCategory, Qt::Key_Down);
    QCOMPARE(form.position().currentCategory, 1);

    // The three steps go from tab 0 to 1, back to 0, and then stop at 0.
    go(a.nextTab, Qt::Key_Right);
    go(a.prevTab, Qt::Key_Left);
    go(a.prevTab, Qt::Key_Left);
    QCOMPARE(form.position().currentTab, 0);

    go(a.prevCategory, Qt::Key_Up);
    QCOMPARE(form.position().currentCategory, 0);
    QCOMPARE(form.ui().Categories->currentIndex(), 0);
    // The row has three tabs again after showing two, so it was filled anew from the category's
    // own list.
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"w0"_s, u"w1"_s, u"w2"_s}));
    QVERIFY(fx.prompts.asked().isEmpty());
}

void NavigationTest::nextCategoryDoesNotRecordTheTabLeft()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\nw2\r\n");
    MainWindow &form = fx.start();
    clickTab(form, 2);
    form.actions().nextCategory->trigger();
    form.actions().prevCategory->trigger();
    // Category 0 was left at tab 2, but the next and previous commands bring it back at tab 0,
    // since they do not note the tab they leave.
    QCOMPARE(form.position().currentTab, 0);
    // The drop-down list does record it.
    clickTab(form, 2);
    // The same round trip with the drop-down list ends at tab 2, so the two ways of moving differ
    // on purpose in this test and must not be merged into one without changing it.
    chooseCategory(form, 1);
    chooseCategory(form, 0);
    QCOMPARE(form.position().currentTab, 2);
}

void NavigationTest::windowTitleShowsTheEntryAndThePath_data()
{
    QTest::addColumn<QString>("showPath");
    QTest::addColumn<bool>("withPath");
    // An empty value means that no settings are written at all, which tests the built-in default:
    // the path is shown.
    QTest::newRow("default") << QString() << true;
    QTest::newRow("on") << u"1"_s << true;
    QTest::newRow("off") << u"0"_s << false;
}

void NavigationTest::windowTitleShowsTheEntryAndThePath()
{
    QFETCH(QString, showPath);
    QFETCH(bool, withPath);
    FormFixture fx;
    // The entry carries a width suffix, and the title shows it as it stands, "%80" included.
    fx.writeFile(u"categori"_s, "Work%80\r\nHome\r\n");
    if (!showPath.isEmpty())
        fx.writeSettings(u"[Pennard\\Options]\nShowPathInCaption="_s + showPath + u"\n"_s);
    MainWindow &form = fx.start();
    // Without the path the expected title still ends in the two spaces that follow the bracket.
    const QString path = withPath ? fx.startFolder() : QString();
    QCOMPARE(form.windowTitle(), u"Quillmark  [Work%80]  "_s + path);
    chooseCategory(form, 1);
    QCOMPARE(form.windowTitle(), u"Quillmark  [Home]  "_s + path);
}

void NavigationTest::tabWidthComesFromTheEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("width");
    QTest::newRow("Work%80") << QByteArray("Work%80") << 80;
    QTest::newRow("Work%200") << QByteArray("Work%200") << 200;
    // A percent sign with nothing or with letters after it gives 0, which means automatic widths.
    QTest::newRow("Work%") << QByteArray("Work%") << 0;
    QTest::newRow("Work%abc") << QByteArray("Work%abc") << 0;
    // 200 is accepted and 300 is not. A number that is too large gives 0 and is not reduced to the
    // largest allowed width.
    QTest::newRow("Work%300") << QByteArray("Work%300") << 0;
    // Neither 50 nor 60 is used. The entry counts as having no width.
    QTest::newRow("a second percent is no number") << QByteArray("a%50%60") << 0;
}

void NavigationTest::tabWidthComesFromTheEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, width);
    FormFixture fx;
    fx.writeFile(u"categori"_s, entry + "\r\n");
    // One short and one long name, so that automatic widths are bound to differ and the two cases
    // can be told apart.
    fx.writeFile(u"tab0.tbs"_s, "a\r\na rather long tab name\r\n");
    MainWindow &form = fx.start();
    // The list and the tree show the whole entry, even when its suffix gives no usable width.
    QCOMPARE(form.ui().Categories->itemText(0), QString::fromLatin1(entry));
    QCOMPARE(form.ui().TreeView1->topLevelItem(0)->text(0), QString::fromLatin1(entry));
    QCOMPARE(form.ui().tabRow->fixedTabWidth(), width);
    const TabRow *row = form.ui().tabRow;
    // A fixed width applies to both tabs whatever their names are. With 0 each tab follows its
    // text, so the short one must be narrower.
    if (width > 0) {
        QCOMPARE(row->tabRect(0).width(), width);
        QCOMPARE(row->tabRect(1).width(), width);
    } else {
        QVERIFY(row->tabRect(0).width() < row->tabRect(1).width());
    }
}

void NavigationTest::tabsSizeFollowsTheRules_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("answer"); // empty: Cancel
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QByteArray>("after"); // empty: no "categori" file
    QTest::addColumn<int>("width");
    QTest::newRow("120") << QByteArray("Work\r\nHome\r\n") << u"120"_s << u"0"_s << QByteArray("Work%120\r\nHome\r\n")
                         << 120;
    // The spaces around the number are ignored, and the new suffix takes the place of the old one:
    // "Work%80" becomes "Work%150", not "Work%80%150".
    QTest::newRow("replaces a width") << QByteArray("Work%80\r\nHome\r\n") << u" 150 "_s << u"80"_s
                                      << QByteArray("Work%150\r\nHome\r\n") << 150;
    QTest::newRow("200") << QByteArray("Work\r\n") << u"200"_s << u"0"_s << QByteArray("Work%200\r\n") << 200;
    QTest::newRow("0 removes the suffix")
        << QByteArray("Work%80\r\nHome\r\n") << u"0"_s << u"80"_s << QByteArray("Work\r\nHome\r\n") << 0;
    // Letters count as the number 0 and so remove the suffix, while a number out of range, as in
    // the rows below, leaves the entry alone.
    QTest::newRow("letters are 0") << QByteArray("Work%80\r\nHome\r\n") << u"abc"_s << u"80"_s
                                   << QByteArray("Work\r\nHome\r\n") << 0;
    QTest::newRow("250 is ignored") << QByteArray("Work%80\r\nHome\r\n") << u"250"_s << u"80"_s
                                    << QByteArray("Work%80\r\nHome\r\n") << 80;
    QTest::newRow("-5 is ignored") << QByteArray("Work%80\r\nHome\r\n") << u"-5"_s << u"80"_s
                                   << QByteArray("Work%80\r\nHome\r\n") << 80;
    QTest::newRow("cancel") << QByteArray("Work%80\r\nHome\r\n") << QString() << u"80"_s
                            << QByteArray("Work%80\r\nHome\r\n") << 80;
    // There is no file at first. Setting a width writes the default category out with its suffix,
    // whereas cancelling, in the next row, must not create the file.
    QTest::newRow("default list is written")
        << QByteArray() << u"90"_s << u"0"_s << QByteArray("category1%90\r\n") << 90;
    QTest::newRow("default list cancelled") << QByteArray() << QString() << u"0"_s << QByteArray() << 0;
}

void NavigationTest::tabsSizeFollowsTheRules()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, answer);
    QFETCH(QString, proposed);
    QFETCH(QByteArray, after);
    QFETCH(int, width);
    FormFixture fx;
    if (!before.isEmpty())
        fx.writeFile(u"categori"_s, before);
    MainWindow &form = fx.start();
    // The reply is queued before the trigger, since the action asks for the size while it runs.
    if (answer.isEmpty())
        fx.prompts.cancelText();
    else
        fx.prompts.answerText(answer);
    form.actions().tabsSize->trigger();

    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"Size of the Tabs"_s);
    QCOMPARE(asked[0].text, u"Enter size in pixels (0 means auto sizing)"_s);
    // The box proposes the width in force: 80 for "Work%80", and 0 for an entry without a suffix.
    QCOMPARE(asked[0].value, proposed);
    QVERIFY(fx.prompts.failures().isEmpty());

    // An empty expectation stands for a missing file, so existence is compared apart from the
    // content.
    QCOMPARE(fx.exists(u"categori"_s), !after.isEmpty());
    QCOMPARE(fx.readFile(u"categori"_s), after);
    QCOMPARE(form.ui().tabRow->fixedTabWidth(), width);
    if (width > 0)
        QCOMPARE(form.ui().tabRow->tabRect(0).width(), width);
    // Takes the text up to the first line end, so "Work%120\r\nHome\r\n" gives "Work%120". Without
    // a file the default name is expected.
    const QString firstEntry = after.isEmpty() ? u"category1"_s : QString::fromLatin1(after.left(after.indexOf('\r')));
    QCOMPARE(form.ui().Categories->itemText(0), firstEntry);
    // Rewriting the entry must not lose the choice in the list.
    QCOMPARE(form.ui().Categories->currentIndex(), 0);
}

void NavigationTest::lockTabsPositionKeepsTabCommandsDisabled()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "t0\r\nt1\r\nt2\r\n");
    MainWindow &form = fx.start();
    Actions &a = form.actions();
    // The middle one of three tabs has a neighbour on both sides, so both move commands are
    // enabled before locking. Their being disabled afterwards can then only come from the lock.
    clickTab(form, 1);
    QVERIFY(a.moveLeft->isEnabled());
    QVERIFY(a.moveRight->isEnabled());

    a.lockTabsPosition->trigger();
    QVERIFY(a.lockTabsPosition->isChecked());
    // The lock covers the commands that add, rename, remove or shift tabs. The second list holds
    // commands that must stay available in spite of it.
    const QList<QAction *> locked{a.newTab, a.renameTab, a.deleteTab, a.moveLeft, a.moveRight};
    const QList<QAction *> free{a.duplicateNote, a.moveToCategory, a.tabsSize, a.editCategories};
    for (QAction *action : locked)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // Showing other notes leaves them locked.
    clickTab(form, 2);
    // Each change of note could set the commands' states anew, so three changes are made under the
    // lock. They end at tab 2, which the checks after unlocking rely on.
    clickTab(form, 1);
    form.actions().nextTab->trigger();
    for (QAction *action : locked)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    for (QAction *action : free)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));

    // Unlocked, the move commands follow the tab's place again: tab 2 is the last.
    a.lockTabsPosition->trigger();
    QVERIFY(!a.lockTabsPosition->isChecked());
    // The states are recomputed at once on unlocking: the last tab can go left but not right, with
    // no need to show another note first.
    QVERIFY(a.moveLeft->isEnabled());
    QVERIFY(!a.moveRight->isEnabled());
    for (QAction *action : {a.newTab, a.renameTab, a.deleteTab})
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    clickTab(form, 0);
    // The first tab is the mirror case: it can only move right.
    QVERIFY(!a.moveLeft->isEnabled());
    QVERIFY(a.moveRight->isEnabled());
}

void NavigationTest::rightClickOnTheTabRowOpensItsMenu()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QMenu *menu = form.ui().PopupMenu1;
    QVERIFY(!menu->isVisible());
    // Tab 1 is not the current one, so a right click that selected a tab would be noticed by the
    // position check below.
    const QPoint point = form.ui().tabRow->tabRect(1).center();
    QTest::mouseClick(form.ui().tabRow, Qt::RightButton, {}, point);
    // The menu may open only after further events are handled, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(menu->isVisible());
    // The menu opens 10 pixels to the right of the pointer at the same height: a click at (300,
    // 200) on the screen puts its corner at (310, 200).
    QCOMPARE(menu->pos(), form.ui().tabRow->mapToGlobal(point) + QPoint(10, 0));
    // A right click chooses no tab.
    QCOMPARE(form.position().currentTab, 0);
    // The menu is closed, and its disappearance awaited, so that an open popup does not outlive
    // the test.
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
}

QUILLMARK_TEST(NavigationTest)
#include "tst_navigation.moc"
