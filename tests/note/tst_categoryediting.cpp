// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Category editing in the Edit dialog, through the real main window.

#include "dialogs/categoriesdialog.h"
#include "store/inifile.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Categories A..D, each with two tabs and notes naming category and tab.
void writeFourCategories(FormFixture &fx)
{
    // The position in this list is the category number used in all file names: B is number 1, so
    // its tab names are in tab1.tbs and its notes in 1-0.txt and 1-1.txt.
    fx.writeFile(u"categori"_s, "A\r\nB\r\nC\r\nD\r\n");
    for (int c = 0; c < 4; ++c) {
        // The contents repeat the number a category started with, for c = 2 the tabs x2 and y2.
        // After renumbering, a file's content therefore still tells where it came from.
        fx.writeFile(u"tab%1.tbs"_s.arg(c), QByteArray("x") + char('0' + c) + "\r\ny" + char('0' + c) + "\r\n");
        for (int t = 0; t < 2; ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), QByteArray("note ") + char('A' + c) + char('0' + t));
    }
}

// Maps each file name in the start folder to its bytes, so two states of a notebook can be
// compared as a whole. The iterator does not descend into subfolders, and what lies there takes no
// part in the comparison.
QMap<QString, QByteArray> snapshot(const FormFixture &fx)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(fx.startFolder(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        files.insert(it.fileName(), fx.readFile(it.fileName()));
    }
    return files;
}

// Runs the Edit dialog with a script of clicks, ending with Close.
void editCategories(FormFixture &fx, MainWindow &form, std::function<void(TEditForm &)> clicks)
{
    // The answer is set up before the command is triggered, because the dialog is run and closed
    // within that call. The scripts capture the tests' local variables by reference, so they must
    // run before the test method returns.
    fx.prompts.answerDialog([clicks](QDialog &d) {
        auto &dialog = static_cast<TEditForm &>(d);
        clicks(dialog);
        // Close is clicked here rather than in each script, and the result handed back is the one
        // the dialog set itself.
        dialog.CloseChanges->click();
        return dialog.result();
    });
    form.actions().editCategories->trigger();
}
} // namespace

// Each test writes a notebook folder, starts the main window on it and drives the Edit dialog by
// scripted answers. It then compares the files on disk with what the window shows, as both must
// agree once the dialog is closed.
class CategoryEditingTest : public QObject
{
    Q_OBJECT
private slots:
    void dialogShowsACopyWithTheCurrentRowSelected();
    void deleteCategoryRenumbersLaterCategories();
    void addAndDeleteInOneDialogChangesNothing();
    void renameChangesOnlyTheCategoryList();
    void commandsWithoutASelectionSaySo();
    void closingUnchangedShowsTheSameNote();
    void addedCategoryGetsTheDefaultTabs();
    void escapeClosesLikeClose();
    void deletingEveryCategoryLeavesTheDefault();
    void closeOnAReadOnlyNotebookSaysSoOnce();
};

// Moves to category 1 before opening the dialog, so a row taken over from the window can be told
// from the default row 0. Values are only collected inside the script and compared afterwards,
// where a failing QCOMPARE leaves the test method itself.
void CategoryEditingTest::dialogShowsACopyWithTheCurrentRowSelected()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    form.actions().nextCategory->trigger();
    QStringList rows;
    int selected = -1;
    QStringList buttons;
    editCategories(fx, form, [&](TEditForm &d) {
        for (int i = 0; i < d.ListBox1->count(); ++i)
            rows << d.ListBox1->item(i)->text();
        selected = d.ListBox1->currentRow();
        buttons = {d.AddTabName->text(), d.DeleteTabName->text(), d.EditTabName->text(), d.CloseChanges->text()};
    });
    QCOMPARE(rows, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    QCOMPARE(selected, 1);
    QCOMPARE(buttons, (QStringList{u"Add"_s, u"Delete"_s, u"Rename"_s, u"Close"_s}));
    QCOMPARE(fx.prompts.askedOfKind(u"dialog"_s).first().caption, u"Categories"_s);
}

void CategoryEditingTest::deleteCategoryRenumbersLaterCategories()
{
    FormFixture fx;
    writeFourCategories(fx);
    // Seeds positions that must move with their categories. Once category 1 is deleted, the key
    // 2-0=20 has to become 1-0=20, 3-1=31 has to become 2-1=31, and 3=1 under Categories has to
    // become 2=1.
    fx.writeFile(u"CursPos.ini"_s, "[Categories]\r\n1=1\r\n2=0\r\n3=1\r\n[Tabs]\r\n2-0=20\r\n3-1=31\r\n");
    MainWindow &form = fx.start();
    editCategories(fx, form, [&](TEditForm &d) {
        d.ListBox1->setCurrentRow(1);
        // The answer has to be waiting before the click, since the question is asked while the
        // click is handled.
        fx.prompts.answerYes();
        d.DeleteTabName->click();
        // A failing QCOMPARE returns from this lambda only. The test is still marked as failed,
        // but Close is clicked and the checks after the dialog run too.
        QCOMPARE(d.ListBox1->count(), 3);
        QCOMPARE(d.ListBox1->selectedItems().size(), 0);
    });
    QVERIFY2(fx.prompts.failures().isEmpty(), qPrintable(fx.prompts.failures().join(u'\n')));
    QCOMPARE(fx.prompts.askedOfKind(u"yesCancel"_s).first().text,
             u"Delete the Category B\nand the Corresponding Notes into it?"_s);
    // C and D each move down by one, with tab file and notes together. The last number, 3, must be
    // free afterwards, or D would exist twice.
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("A\r\nC\r\nD\r\n"));
    QCOMPARE(fx.readFile(u"tab1.tbs"_s), QByteArray("x2\r\ny2\r\n"));
    QCOMPARE(fx.readFile(u"tab2.tbs"_s), QByteArray("x3\r\ny3\r\n"));
    QVERIFY(!fx.exists(u"tab3.tbs"_s));
    QCOMPARE(fx.readFile(u"1-0.txt"_s), QByteArray("note C0"));
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("note C1"));
    QCOMPARE(fx.readFile(u"2-0.txt"_s), QByteArray("note D0"));
    QCOMPARE(fx.readFile(u"2-1.txt"_s), QByteArray("note D1"));
    QVERIFY(!fx.exists(u"3-0.txt"_s));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note A0"));
    // Category 0 lies before the deleted one, so its number does not shift and the window stays on
    // it.
    QCOMPARE(form.position().currentCategory, 0);
    QCOMPARE(form.ui().Categories->count(), 3);
    QCOMPARE(form.ui().TreeView1->topLevelItemCount(), 3);
    // Reads the positions back from the file, so the check covers what was stored and not just
    // what the window holds in memory.
    ini::IniFile positions(fx.path(u"CursPos.ini"_s));
    QVERIFY(positions.load());
    QCOMPARE(positions.value(u"Tabs"_s, u"1-0"_s), u"20"_s);
    QCOMPARE(positions.value(u"Tabs"_s, u"2-1"_s), u"31"_s);
    QCOMPARE(positions.value(u"Categories"_s, u"2"_s), u"1"_s);
}

void CategoryEditingTest::addAndDeleteInOneDialogChangesNothing()
{
    FormFixture fx;
    writeFourCategories(fx);
    fx.start();
    fx.close(); // the first start and end write their positions and settings
    MainWindow &again = fx.start();
    // Taken after the second start, so anything written while starting is in both snapshots and
    // cannot look like a change made by the dialog.
    const auto before = snapshot(fx);
    editCategories(fx, again, [&](TEditForm &d) {
        fx.prompts.answerText(u"Extra"_s);
        d.AddTabName->click();
        QCOMPARE(d.ListBox1->count(), 5);
        // A new category is appended, so behind rows 0 to 3 it is row 4.
        d.ListBox1->setCurrentRow(4);
        fx.prompts.answerYes();
        d.DeleteTabName->click();
    });
    QCOMPARE(snapshot(fx), before);
    QCOMPARE(again.ui().Categories->count(), 4);
}

void CategoryEditingTest::renameChangesOnlyTheCategoryList()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    auto before = snapshot(fx);
    editCategories(fx, form, [&](TEditForm &d) {
        d.ListBox1->setCurrentRow(2);
        fx.prompts.answerText(u"Renamed"_s);
        // Calls the rename directly instead of clicking EditTabName; the button itself is clicked
        // in commandsWithoutASelectionSaySo().
        d.renameCategory();
    });
    const auto asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.first().caption, u"Rename the Category"_s);
    QCOMPARE(asked.first().text, u"Enter the Name of the new Item"_s);
    // The prompt starts with the old name, which also shows that row 2 was the one taken.
    QCOMPARE(asked.first().value, u"C"_s);
    auto after = snapshot(fx);
    // take() returns the entry and removes it from the map, so the comparison below covers the
    // remaining files only.
    QCOMPARE(after.take(u"categori"_s), QByteArray("A\r\nB\r\nRenamed\r\nD\r\n"));
    before.remove(u"categori"_s);
    // Opening the dialog saves the shown note, which records its cursor.
    after.remove(u"CursPos.ini"_s);
    before.remove(u"CursPos.ini"_s);
    QCOMPARE(after, before);
    // No category was chosen before the dialog opened; the window moves to the row that was
    // selected when Close was clicked.
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.ui().Categories->itemText(2), u"Renamed"_s);
}

void CategoryEditingTest::commandsWithoutASelectionSaySo()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    editCategories(fx, form, [&](TEditForm &d) {
        // clearSelection() leaves the list's current row as it is. The commands must therefore go
        // by the selection, since the current row alone would still point at a category.
        d.ListBox1->clearSelection();
        d.EditTabName->click();
        // No answer is prepared for a name or a confirmation: both commands have to stop at the
        // message, one for each click.
        d.DeleteTabName->click();
    });
    const auto info = fx.prompts.askedOfKind(u"information"_s);
    QCOMPARE(info.size(), 2);
    QCOMPARE(info[0].text, u"Select a Category first"_s);
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("A\r\nB\r\nC\r\nD\r\n"));
}

void CategoryEditingTest::closingUnchangedShowsTheSameNote()
{
    FormFixture fx;
    writeFourCategories(fx);
    // With this option off, even the saving done around the dialog must not create CursPos.ini,
    // which the last check confirms.
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n"_s);
    MainWindow &form = fx.start();
    form.actions().nextCategory->trigger();
    form.actions().nextTab->trigger();
    typeText(form.ui().memo1, u"typed "_s);
    editCategories(fx, form, [](TEditForm &) {});
    QCOMPARE(form.position().currentCategory, 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"typed note B1"_s);
    // Nothing here saves the note explicitly. The typed text must reach the file through the
    // dialog command and still be in the editor afterwards.
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("typed note B1"));
    QVERIFY(!fx.exists(u"CursPos.ini"_s));
}

void CategoryEditingTest::addedCategoryGetsTheDefaultTabs()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    editCategories(fx, form, [&](TEditForm &d) {
        fx.prompts.answerText(u"New one"_s);
        d.AddTabName->click();
        QCOMPARE(fx.prompts.askedOfKind(u"input"_s).first().caption, u"New"_s);
    });
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("A\r\nB\r\nC\r\nD\r\nNew one\r\n"));
    // Adding a category writes its name only. The tab file appears when the category is first
    // shown, which the following lines bring about.
    QVERIFY(!fx.exists(u"tab4.tbs"_s));
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the signal is emitted by hand.
    form.ui().Categories->setCurrentIndex(4);
    emit form.ui().Categories->activated(4);
    QCOMPARE(fx.readFile(u"tab4.tbs"_s), QByteArray("note1\r\nnote2\r\n...\r\n"));
}

void CategoryEditingTest::escapeClosesLikeClose()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    // editCategories() cannot be used here because it ends by clicking Close. QDialog answers the
    // Escape key by calling reject(), and the deletion must be stored on that path as well.
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = static_cast<TEditForm &>(d);
        dialog.ListBox1->setCurrentRow(3);
        fx.prompts.answerYes();
        dialog.DeleteTabName->click();
        dialog.reject();
        return dialog.result();
    });
    form.actions().editCategories->trigger();
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("A\r\nB\r\nC\r\n"));
    QCOMPARE(form.ui().Categories->count(), 3);
    QVERIFY(!fx.exists(u"tab3.tbs"_s));
}

void CategoryEditingTest::deletingEveryCategoryLeavesTheDefault()
{
    FormFixture fx;
    // With a single category, deleting it empties the list. The list file then disappears, and the
    // window falls back to category1 with the three default tabs.
    fx.writeFile(u"categori"_s, "Only\r\n");
    fx.writeFile(u"tab0.tbs"_s, "t\r\n");
    fx.writeFile(u"0-0.txt"_s, "gone");
    MainWindow &form = fx.start();
    editCategories(fx, form, [&](TEditForm &d) {
        d.ListBox1->setCurrentRow(0);
        fx.prompts.answerYes();
        d.DeleteTabName->click();
    });
    QVERIFY(!fx.exists(u"0-0.txt"_s));
    QVERIFY(!fx.exists(u"categori"_s));
    QCOMPARE(form.ui().Categories->count(), 1);
    QCOMPARE(form.ui().Categories->itemText(0), u"category1"_s);
    QCOMPARE(form.ui().tabRow->tabs(), (QStringList{u"note1"_s, u"note2"_s, u"..."_s}));
}

void CategoryEditingTest::closeOnAReadOnlyNotebookSaysSoOnce()
{
    FormFixture fx;
    writeFourCategories(fx);
    MainWindow &form = fx.start();
    form.ui().Categories->setCurrentIndex(1);
    emit form.ui().Categories->activated(1);
    const QMap<QString, QByteArray> before = snapshot(fx);
    // Without write permission on the folder no file in it can be created, renamed or removed. The
    // execute bit stays, as it is needed to open files by path.
    QVERIFY(QFile::setPermissions(fx.startFolder(), QFile::ReadOwner | QFile::ExeOwner));
    {
        const faults::PermissionsEnforced enforced;
        // The checks below mean something only while permissions really hold, so the test stops
        // here if the guard is not valid.
        QVERIFY(enforced.isValid());
        // Errors are counted from this point, so messages given earlier do not disturb the
        // expected two.
        const qsizetype errorsBefore = fx.prompts.askedOfKind(u"error"_s).size();
        editCategories(fx, form, [&fx](TEditForm &dialog) {
            fx.prompts.answerText(u"New one"_s);
            dialog.AddTabName->click();
            // Selects the added row, which the window would normally move to on Close. As the list
            // cannot be saved, row 4 does not exist on disk and the window must stay on category
            // 1.
            dialog.ListBox1->setCurrentRow(4);
        });
        // The position file could not take the cursor either; that is said once, not at every move.
        const auto errors = fx.prompts.askedOfKind(u"error"_s).mid(errorsBefore);
        // The order matters too: the cursor position fails first, when the dialog opens, and the
        // category list second, when it closes.
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].text.contains(fx.path(u"CursPos.ini"_s)), qPrintable(errors[0].text));
        QVERIFY2(errors[1].text.contains(fx.path(u"categori"_s)), qPrintable(errors[1].text));
        // The window offers what is on disk and stays where it was.
        const QStringList onDisk{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        QCOMPARE(form.categoryList().entries, onDisk);
        QCOMPARE(form.ui().Categories->count(), 4);
        QCOMPARE(form.ui().TreeView1->topLevelItemCount(), 4);
        QCOMPARE(form.position().currentCategory, 1);
        QCOMPARE(form.ui().Categories->currentIndex(), 1);
        QCOMPARE(form.ui().memo1->noteText(), u"note B0"_s);
        // Choosing another category shows it without a word.
        form.ui().Categories->setCurrentIndex(3);
        emit form.ui().Categories->activated(3);
        QCOMPARE(form.ui().memo1->noteText(), u"note D0"_s);
        // Still the same two errors, so the change of category added none although the position
        // file remains unwritable.
        QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), errorsBefore + 2);
    }
    QVERIFY(QFile::setPermissions(fx.startFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Equal snapshots show that the failed save left neither a changed file nor a leftover one
    // behind.
    QCOMPARE(snapshot(fx), before);
    QVERIFY(fx.prompts.failures().isEmpty());
}

// The class is declared in a .cpp file, so its generated moc code has to be included here as well.
QUILLMARK_TEST(CategoryEditingTest)
#include "tst_categoryediting.moc"
