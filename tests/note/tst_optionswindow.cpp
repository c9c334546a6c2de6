// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options dialog and the shown note: colours by tab, the SubTab list and its title length,
// the cursor panels, tabs on several rows, edits that must not be lost, and the dialog's texts.

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "note/optionsscript.h"
#include "settings/languagetexts.h"
#include "support/faults.h"
#include "support/testregistry.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace optionstest;

// The tests drive a MainWindow through FormFixture: a test writes the files it needs, start()
// gives the window showing them, and runOptions() hands the open Options dialog to a callback.
// Checks inside the callback show that a click works at once, checks after it that the effect
// outlives the dialog, and checks after fx.close() read what was stored.
class OptionsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void colourByTabNumber();
    void numberBox_data();
    void numberBox();
    void editsBeforeTheDialogAreSaved_data();
    void editsBeforeTheDialogAreSaved();
    void noteThatCannotBeSavedKeepsItsEdits();
    void subTabListFollowsTheViewShown();
    void cursorPanelsFollowAtOnce();
    void sixtyTabsOnSeveralRows();
    void captionsComeFromTheLanguage();
};

// Samples tabs 0, 9, 10, 15 and 17 of eighteen, enough to see separate colours and the palette
// starting over. The "#" after t10 makes that one tab a table, so the same rule is checked on the
// grid as well as on the editor.
void OptionsWindowTest::colourByTabNumber()
{
    FormFixture fx;
    QByteArray tabs;
    for (int i = 0; i < 18; ++i)
        tabs += "t" + QByteArray::number(i) + (i == 10 ? "#\r\n" : "\r\n");
    fx.writeFile(u"tab0.tbs"_s, tabs);
    MainWindow &form = fx.start();
    QVERIFY(form.navigation().goToTab(9));
    // A check that fails inside the callback returns from the callback only, and the test body
    // goes on after runOptions(). The colour is therefore compared both here and once the dialog
    // has closed.
    runOptions(fx, [&](TFormOptions &d) {
        d.Randomcolor2->click();
        QCOMPARE(base(form.ui().memo1), QColor(200, 255, 255));
    });
    QCOMPARE(base(form.ui().memo1), QColor(200, 255, 255));
    // Each note shown takes the colour of its tab; a table note shows it in the grid.
    clickTab(form, 0);
    QCOMPARE(base(form.ui().memo1), QColor(255, 255, 240));
    clickTab(form, 10);
    QVERIFY(form.lifecycle().tableViewOn());
    QCOMPARE(base(form.ui().TableStringGrid1), QColor(255, 255, 200));
    QVERIFY(form.navigation().goToTab(15));
    QCOMPARE(base(form.ui().memo1), QColor(255, 200, 200));

    // A custom colour changed in the colour dialog changes the palette for the rest of the run.
    QColorDialog::setCustomColor(1, QColor(1, 2, 3));
    // Tab 17 shows custom colour 1, so the palette repeats along the tabs: 17 leaves 1 whether it
    // starts over after 8 tabs or after 16.
    QVERIFY(form.navigation().goToTab(17));
    QCOMPARE(base(form.ui().memo1), QColor(1, 2, 3));
    fx.close();
    // SameColor is read after the close and holds 0, the state chosen by the click on
    // Randomcolor2.
    QCOMPARE(storedValue(fx, Colors, u"SameColor"_s), u"0"_s);

    // The next run starts from the program's own palette again.
    MainWindow &again = fx.start();
    // Both runs share one process, and QColorDialog keeps its custom colours in static storage.
    // The changed entry would still be there if starting did not set the palette again. The dialog
    // is not opened this time, so colouring by tab comes from the stored setting.
    QVERIFY(again.navigation().goToTab(9));
    QCOMPARE(base(again.ui().memo1), QColor(200, 255, 255));
}

void OptionsWindowTest::numberBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("entry");
    // Too large a number is cut to 20. "Shopping list" has 13 characters, so the entry is still
    // whole.
    QTest::newRow("25") << u"25"_s << 20 << u"Shopping list"_s;
    QTest::newRow("0") << u"0"_s << 1 << u"S"_s;
    // Text that is no number counts as 1, the same as 0 does, so the title never becomes empty.
    QTest::newRow("letters") << u"ab"_s << 1 << u"S"_s;
    QTest::newRow("5") << u"5"_s << 5 << u"Shopp"_s;
    QTest::newRow("1") << u"1"_s << 1 << u"S"_s;
}

// Follows one typed value through four places: the held setting, the box itself, the list entry
// and the stored settings. For "25" these are 20, "25", the whole title and "20".
void OptionsWindowTest::numberBox()
{
    QFETCH(QString, typed);
    QFETCH(int, characters);
    QFETCH(QString, entry);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    MainWindow &form = fx.start();
    // Entry 0 is [TOP], so the note's first title is entry 1.
    QCOMPARE(entries(form).value(1), u"Shopping list"_s); // the whole line
    runOptions(fx, [&](TFormOptions &d) {
        QVERIFY(d.AllTheLineSubTabs1->isChecked());
        QLineEdit *edit = d.ComboCharsOnSub1->lineEdit();
        // The first key replaces the selected text; without the selection the digits would be
        // added to what the box already holds.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(form.held().charactersOnSubtabs, characters);
        // Typing a number also moves the choice from the whole line to a limited size, with no
        // click on the radio button.
        QCOMPARE(form.held().SubtabsSelectedOption, 1);
        QVERIFY(d.Sizeofthesubtabs1->isChecked());
        // What is typed stays as typed.
        QCOMPARE(d.ComboCharsOnSub1->currentText(), typed);
    });
    // The list is built with it when the note is shown again.
    QCOMPARE(entries(form).value(1), entry);
    fx.close();
    QCOMPARE(storedValue(fx, SizesGroup, u"charactersOnSubtabs"_s), QString::number(characters));
    QCOMPARE(storedValue(fx, SizesGroup, u"SubtabsSelectedOption"_s), u"1"_s);
}

void OptionsWindowTest::editsBeforeTheDialogAreSaved_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("OK") << int(Close::OK);
    QTest::newRow("Cancel") << int(Close::Cancel);
}

// Showing the note again reads its file, so edits made before the dialog opened have to be written
// first. Cancel is held to the same result as OK.
void OptionsWindowTest::editsBeforeTheDialogAreSaved()
{
    QFETCH(int, how);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    MainWindow &form = fx.start();
    typeAtEnd(form, u"eggs"_s);
    QVERIFY(form.note().modified());
    runOptions(
        fx,
        [](TFormOptions &d) {
            d.Wraplines2->click();
            d.ColoredwordsofSubtabs1->click(); // the note is shown again while the dialog is open
        },
        Close(how));
    QVERIFY(!form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), FirstNote + "eggs");
    QVERIFY(form.ui().memo1->noteText().endsWith(u"milk\neggs"_s));
    QVERIFY(fx.prompts.failures().isEmpty());
}

// The save is made to fail by a limit on file size: 400 typed characters cannot fit in 100 bytes.
void OptionsWindowTest::noteThatCannotBeSavedKeepsItsEdits()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    MainWindow &form = fx.start();
    const QString typed(400, u'x');
    typeAtEnd(form, typed);
    {
        // The limit lasts only for this block. It must be gone before fx.close(), whose save has
        // to succeed.
        faults::FileSizeLimit limit(100);
        QVERIFY(limit.isValid());
        runOptions(fx, [](TFormOptions &d) { d.Wraplines2->click(); });
    }
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    // Not shown again from its file: the edits are still there, to be saved later.
    QVERIFY(form.note().modified());
    QVERIFY(form.ui().memo1->noteText().endsWith(typed));
    QCOMPARE(fx.readFile(u"0-0.txt"_s), FirstNote);
    // The wrap option still takes effect, although the note was not loaded again.
    QCOMPARE(form.ui().memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), FirstNote + typed.toLatin1());
}

// The list has separate switches for text notes and for tables, and a switch for the kind not
// shown must leave the list alone until such a note is opened.
void OptionsWindowTest::subTabListFollowsTheViewShown()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "words\r\nPrices#\r\n");
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    fx.writeFile(u"0-1.txt"_s, "Item\tPrice\r\nmilk\t1\r\n");
    MainWindow &form = fx.start();
    QListWidget *list = form.ui().ListBoxSubTabs;
    runOptions(fx, [&](TFormOptions &d) {
        d.ShowSubtabsImgTables1->click();
        // The shown note is text: the list stays.
        QVERIFY(list->isVisible());
        QVERIFY(!form.held().ShowSubtabsOnTable);
    });
    QVERIFY(list->isVisible());
    clickTab(form, 1);
    QVERIFY(form.lifecycle().tableViewOn());
    QVERIFY(!list->isVisible());
    clickTab(form, 0);
    QVERIFY(list->isVisible());

    // Switched off and on again while the note is shown, the list comes back built.
    runOptions(fx, [&](TFormOptions &d) {
        d.ShowSubtabsNote1->click();
        QVERIFY(!list->isVisible());
        d.ShowSubtabsNote1->click();
        QVERIFY(list->isVisible());
        QCOMPARE(entries(form), (QStringList{u"[TOP]"_s, u"Shopping list"_s, u"[BOTTOM]"_s}));
    });
}

void OptionsWindowTest::cursorPanelsFollowAtOnce()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    MainWindow &form = fx.start();
    QVERIFY(!panel(form, 0).isEmpty());
    QVERIFY(!form.actions().cut->isEnabled()); // nothing selected
    runOptions(fx, [&](TFormOptions &d) {
        d.ShowCursorPos->click();
        QVERIFY(panel(form, 0).isEmpty());
        // With the cursor display off, Cut stays enabled even without a selection; switching it
        // back on disables Cut again.
        QVERIFY(form.actions().cut->isEnabled());
        // A caret move must not fill the panel again while the option is off.
        form.ui().memo1->moveCursor(QTextCursor::Down);
        QVERIFY(panel(form, 0).isEmpty());
        d.ShowCursorPos->click();
        QVERIFY(!panel(form, 0).isEmpty());
        QVERIFY(!panel(form, 1).isEmpty());
        QVERIFY(!form.actions().cut->isEnabled());
    });
}

void OptionsWindowTest::sixtyTabsOnSeveralRows()
{
    FormFixture fx;
    QByteArray tabs;
    for (int i = 1; i <= 60; ++i)
        tabs += "Tab " + QByteArray::number(i) + "\r\n";
    fx.writeFile(u"tab0.tbs"_s, tabs);
    fx.writeFile(u"0-59.txt"_s, "the last note");
    MainWindow &form = fx.start();
    TabRow *row = form.ui().tabRow;
    QCOMPARE(row->count(), 60);
    // On one row they do not fit.
    QVERIFY(!row->rect().contains(row->tabRect(59)));

    runOptions(fx, [](TFormOptions &d) { d.Multilinetabs2->click(); });
    // The new layout is only posted as an event. Delivering it now makes the sizes below those of
    // the several rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(row->isMultiRow());
    QVERIFY(row->height() >= row->heightForWidth(row->width()));
    QVERIFY(row->height() > 2 * row->tabRect(0).height());
    for (QToolButton *arrow : row->findChildren<QToolButton *>())
        QVERIFY(!arrow->isVisible());
    // The visible region is clipped by the parent widgets, so a tab inside the row's own rectangle
    // but cut off by the window fails too.
    const QRect shown = row->visibleRegion().boundingRect();
    for (int i = 0; i < 60; ++i) {
        const QRect tab = row->tabRect(i);
        QVERIFY2(row->rect().contains(tab) && shown.contains(tab), qPrintable(QString::number(i)));
        QCOMPARE(row->tabAt(tab.center()), i);
    }
    // The note below still has room, and the last tab is one click away.
    QVERIFY(form.ui().memo1->height() > 50);
    clickTab(form, 59);
    QCOMPARE(form.position().currentTab, 59);
    QCOMPARE(form.ui().memo1->noteText(), u"the last note"_s);
}

void OptionsWindowTest::captionsComeFromTheLanguage()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    TFormOptions &d = form.optionsDialog();
    QCOMPARE(d.windowTitle(), u"Options"_s);
    QCOMPARE(d.PageControl1->count(), 6);
    for (int i = 0; i < d.PageControl1->count(); ++i)
        QVERIFY(!d.PageControl1->tabText(i).isEmpty());
    for (const QAbstractButton *button : d.findChildren<QAbstractButton *>())
        if (!button->inherits("QToolButton")) // the page row's own scroll arrows
            QVERIFY2(!button->text().isEmpty(), qPrintable(button->objectName()));
    for (const QGroupBox *box : d.findChildren<QGroupBox *>())
        if (box != d.GroupBox1) // the colour group has no caption
            QVERIFY2(!box->title().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(d.SubFirstWord1->text(), u"Equal to the first word in every subtab"_s);

    // Cancel and the toolbar caption are left out on purpose, to show below that a missing key
    // keeps the English text.
    fx.writeFile(u"Lang.ini"_s, "[OptionsWin]\r\nView=Ansicht\r\nShowMenu=Men&ue\r\nSubTabsSizeGroup=Groesse\r\n"
                                "OK=Gut\r\nColors=Farben\r\n");
    lang::LanguageTexts texts;
    QString error;
    QVERIFY2(lang::loadLanguage(texts, fx.path(u"Lang.ini"_s), false, &error), qPrintable(error));
    d.retranslate(texts);
    // Pages are looked up by widget, so the check does not depend on their order.
    QCOMPARE(d.PageControl1->tabText(d.PageControl1->indexOf(d.Show1)), u"Ansicht"_s);
    QCOMPARE(d.PageControl1->tabText(d.PageControl1->indexOf(d.TabColors1)), u"Farben"_s);
    QCOMPARE(d.ShowMenu2->text(), u"Men&ue"_s);
    QCOMPARE(d.SubTabsSize2->title(), u"Groesse"_s);
    QCOMPARE(d.OK->text(), u"Gut"_s);
    QCOMPARE(d.Cancel->text(), u"Cancel"_s);
    QCOMPARE(d.ShowToolbar2->text(), u"&Toolbar"_s);
}

QUILLMARK_TEST(OptionsWindowTest)
#include "tst_optionswindow.moc"
