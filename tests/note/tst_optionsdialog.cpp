// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options dialog through the real main window: every control acts on the window at once, OK
// keeps the changes until they are written at exit, Cancel puts everything back.

#include "note/optionsscript.h"
#include "support/testregistry.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

// One group of options: what the user changes in the dialog, what the window then shows (at
// once, with the dialog still open, and after OK), and what is written at exit.
struct OptionGroup
{
    // Doubles as the row name in the test data, so it has to be unique enough to find a failing
    // group in the output.
    const char *name;
    // Runs while the dialog is open. An answer must be queued on the prompts before the click that
    // asks for it, because the question is dealt with inside that click.
    std::function<void(TFormOptions &, ScriptedPrompts &)> change;
    // Called twice, with the dialog open and again after OK, so it may only look at the window and
    // must not change it. A failed check inside returns from this function alone, which is why the
    // caller asks for the test state afterwards.
    std::function<void(MainWindow &)> shows;
    // These keys must be absent when the window has started and hold the given values after exit.
    // A neighbouring option that keeps its default can be listed too, to show that the change did
    // not spill over.
    QList<Stored> stored;
};

// The list is built on the first call and lives until the program ends, so callers may keep
// references to its entries. Test rows refer to a group by its position here.
const QList<OptionGroup> &optionGroups()
{
    static const QList<OptionGroup> groups{
        {"bars and windows",
         [](TFormOptions &d, ScriptedPrompts &) {
             // A click toggles, so the stored values follow from the defaults: the two bars and
             // the status bar start on and go to 0, the tree and the temporary panel start off and
             // go to 1.
             d.ShowToolbar2->click();
             d.ShowTheGoodiesToolBar1->click();
             d.StatusBar2->click();
             d.TreeBar->click();
             d.TemporaryWin1->click();
         },
         [](MainWindow &form) {
             const MainWidgets &ui = form.ui();
             QVERIFY(!ui.CoolBar1->isVisible());
             QVERIFY(!ui.CoolBarVertical->isVisible());
             QVERIFY(!ui.StatusBar1->isVisible());
             QVERIFY(ui.TreeView1->isVisible());
             QVERIFY(ui.PanelTemp->isVisible());
         },
         {{View, u"ShowToolbar"_s, u"0"_s},
          {View, u"ShowGoodies"_s, u"0"_s},
          {View, u"StatusBar"_s, u"0"_s},
          {View, u"TreeBar"_s, u"1"_s},
          {View, u"TempMemoVis"_s, u"1"_s}}},
        {"menu off, reminder kept",
         [](TFormOptions &d, ScriptedPrompts &prompts) {
             // Yes keeps the reminder on, so the stored flag stays 1 although the menu itself goes
             // to 0.
             prompts.answerYes();
             d.ShowMenu2->click();
         },
         [](MainWindow &form) {
             QVERIFY(!form.menuBar()->isVisible());
             for (QMenu *menu : form.ui().topMenus)
                 QVERIFY(!menu->menuAction()->isVisible());
             // The commands still work by their keys.
             QVERIFY(form.actions().save->shortcut() == QKeySequence(u"Ctrl+S"_s));
         },
         {{View, u"ShowMenu"_s, u"0"_s}, {Options, u"ShowMessageOnMenuHide"_s, u"1"_s}}},
        {"vertical bar at the bottom",
         [](TFormOptions &d, ScriptedPrompts &) { d.BottomTheToolbar1->click(); },
         [](MainWindow &form) {
             // Qt recalculates layouts from posted events. Delivering the waiting layout requests
             // for all objects here makes the positions below current instead of those from before
             // the click.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
             const MainWidgets &ui = form.ui();
             // Edges that just meet also count as below, so no gap between the two widgets is
             // required.
             QVERIFY(placeOf(form, ui.CoolBarVertical).top() >= placeOf(form, ui.TabControl1).bottom());
             QCOMPARE(ui.VerticalBar->orientation(), Qt::Horizontal);
         },
         {{View, u"PosOfGoodies"_s, u"3"_s}}},
        {"vertical bar at the right",
         [](TFormOptions &d, ScriptedPrompts &) { d.RightTheToolbar1->click(); },
         [](MainWindow &form) {
             // As for the bottom position, the move has to be laid out before it can be measured.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
             const MainWidgets &ui = form.ui();
             QVERIFY(placeOf(form, ui.CoolBarVertical).left() >= placeOf(form, ui.ListBoxSubTabs).right());
             QCOMPARE(ui.VerticalBar->orientation(), Qt::Vertical);
         },
         {{View, u"PosOfGoodies"_s, u"1"_s}}},
        {"hand pointers",
         [](TFormOptions &d, ScriptedPrompts &) {
             // The first two clicks switch a hand pointer on, the third switches off one that is
             // on by default. Hence the stored values 1, 1, 0 and the plain arrow expected over
             // the SubTab list.
             d.ToolbarHandPoint1->click();
             d.UpTabs1->click();
             d.BottomTabs1->click();
         },
         [](MainWindow &form) {
             const MainWidgets &ui = form.ui();
             // The casts give the braced list a single element type; without them the loop would
             // not compile, since the widgets are of different classes.
             for (QWidget *bar : {static_cast<QWidget *>(ui.ToolBar), static_cast<QWidget *>(ui.ToolBar1),
                                  static_cast<QWidget *>(ui.VerticalBar), static_cast<QWidget *>(ui.tabRow)})
                 QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
             QCOMPARE(ui.ListBoxSubTabs->cursor().shape(), Qt::ArrowCursor);
         },
         {{View, u"TBarHandPoint"_s, u"1"_s},
          {View, u"UpTabsHandPoint"_s, u"1"_s},
          {View, u"BotTabsHandPoint"_s, u"0"_s}}},
        {"multi-row tabs",
         [](TFormOptions &d, ScriptedPrompts &) { d.Multilinetabs2->click(); },
         [](MainWindow &form) { QVERIFY(form.ui().tabRow->isMultiRow()); },
         {{View, u"Multilinetabs"_s, u"1"_s}}},
        {"SubTab list off on notes",
         [](TFormOptions &d, ScriptedPrompts &) { d.ShowSubtabsNote1->click(); },
         [](MainWindow &form) { QVERIFY(!form.ui().ListBoxSubTabs->isVisible()); },
         {{View, u"ShowSubtabsOnNote"_s, u"0"_s}, {View, u"ShowSubtabsOnTable"_s, u"1"_s}}},
        {"wrap lines",
         [](TFormOptions &d, ScriptedPrompts &) { d.Wraplines2->click(); },
         [](MainWindow &form) {
             // Wrapping at the widget's width leaves nothing to scroll sideways, so the horizontal
             // bar must be off as well.
             QCOMPARE(form.ui().memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
             QCOMPARE(form.ui().memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
         },
         {{View, u"WrapLines"_s, u"1"_s}}},
        {"SubTab titles coloured and bold",
         [](TFormOptions &d, ScriptedPrompts &prompts) {
             d.ColoredwordsofSubtabs1->click();
             d.BoldWordsOnSubTabs1->click();
             // Colours are written as one decimal number with red in the lowest byte, then green,
             // then blue. Here that is 0 + 128 * 256 + 255 * 65536 = 16744448.
             prompts.answerColor(QColor(0, 128, 255));
             d.ColorOnWordsOnSubtabs1->click();
         },
         [](MainWindow &form) {
             QCOMPARE(formatAt(form, 2, 0).foreground().color(), QColor(0, 128, 255));
             QCOMPARE(formatAt(form, 2, 0).fontWeight(), int(QFont::Bold));
             // Colouring the titles changes only how the note is shown. It must not mark the note
             // as modified.
             QVERIFY(!form.note().modified());
         },
         {{Text, u"ColorSubTabs"_s, u"1"_s},
          {Text, u"BoldWordsOnSubTabs"_s, u"1"_s},
          {Colors, u"ColorOnWordsOnSubtabs"_s, QString::number(0 | 128 << 8 | 255 << 16)}}},
        {"web addresses underlined",
         [](TFormOptions &d, ScriptedPrompts &) { d.underlineURLs1->click(); },
         [](MainWindow &form) {
             // The first position lies inside a web address, the second in ordinary text. Both are
             // needed, as underlining the whole line would satisfy the first check alone.
             QVERIFY(formatAt(form, 0, 8).fontUnderline());
             QVERIFY(!formatAt(form, 0, 1).fontUnderline());
         },
         {{Text, u"UnderlURLs"_s, u"1"_s}, {Text, u"UnderlMails"_s, u"0"_s}}},
        {"one colour for every note",
         [](TFormOptions &d, ScriptedPrompts &prompts) {
             prompts.answerColor(QColor(10, 20, 30));
             d.Color1->click();
         },
         [](MainWindow &form) {
             // One choice has to reach the note, the table and the sample in the dialog. The
             // stored number is 10 + 20 * 256 + 30 * 65536 = 1971210.
             QCOMPARE(base(form.ui().memo1), QColor(10, 20, 30));
             QCOMPARE(base(form.ui().TableStringGrid1), QColor(10, 20, 30));
             QCOMPARE(swatchColor(form.optionsDialog().Shape1), QColor(10, 20, 30));
         },
         {{Colors, u"Color"_s, QString::number(10 | 20 << 8 | 30 << 16)}, {Colors, u"SameColor"_s, u"1"_s}}},
        {"colour by tab",
         [](TFormOptions &d, ScriptedPrompts &) { d.Randomcolor2->click(); },
         [](MainWindow &form) { QCOMPARE(base(form.ui().memo1), QColor(255, 255, 240)); },
         {{Colors, u"SameColor"_s, u"0"_s}}},
        {"SubTab list and picture backgrounds",
         [](TFormOptions &d, ScriptedPrompts &prompts) {
             // Each colour is queued just before the click that uses it, which ties the first to
             // the SubTab list and the second to the picture background.
             prompts.answerColor(QColor(1, 2, 3));
             d.SubTabsColor1->click();
             prompts.answerColor(QColor(40, 50, 60));
             d.BackgroundColor2->click();
         },
         [](MainWindow &form) {
             QCOMPARE(base(form.ui().ListBoxSubTabs), QColor(1, 2, 3));
             QCOMPARE(swatchColor(form.optionsDialog().Shape2), QColor(1, 2, 3));
             QCOMPARE(form.ui().Panel1->background(), QColor(40, 50, 60));
             QCOMPARE(swatchColor(form.optionsDialog().Shape3), QColor(40, 50, 60));
         },
         {{Colors, u"SubTabsColor"_s, QString::number(1 | 2 << 8 | 3 << 16)},
          {Colors, u"ImageBackColor"_s, QString::number(40 | 50 << 8 | 60 << 16)}}},
        {"table lines",
         [](TFormOptions &d, ScriptedPrompts &) {
             // The vertical lines start off and the horizontal ones on, so the two clicks move
             // them in opposite directions and a mix-up of the two options would show.
             d.ShowVerticalLinesinthetable1->click();
             d.ShowHorizontalLinesinthetable1->click();
         },
         [](MainWindow &form) {
             QVERIFY(form.ui().TableStringGrid1->verticalLines());
             QVERIFY(!form.ui().TableStringGrid1->horizontalLines());
         },
         {{Tables, u"TableVLines"_s, u"1"_s}, {Tables, u"TableHLines"_s, u"0"_s}}},
        {"SubTab titles to the first word",
         [](TFormOptions &d, ScriptedPrompts &) { d.SubFirstWord1->click(); },
         [](MainWindow &form) { QCOMPARE(form.held().SubtabsSelectedOption, 2); },
         {{SizesGroup, u"SubtabsSelectedOption"_s, u"2"_s}}},
        {"no working folder in the title",
         [](TFormOptions &d, ScriptedPrompts &) { d.ShowPathInCaption1->click(); },
         [](MainWindow &form) { QCOMPARE(form.windowTitle(), u"Quillmark  [category1]  "_s); },
         {{Options, u"ShowPathInCaption"_s, u"0"_s}}},
        {"no cursor position",
         [](TFormOptions &d, ScriptedPrompts &) { d.ShowCursorPos->click(); },
         [](MainWindow &form) {
             QVERIFY(panel(form, 0).isEmpty());
             QVERIFY(panel(form, 1).isEmpty());
             // Hiding the position must not disable the editing commands along with it.
             QVERIFY(form.actions().cut->isEnabled());
             QVERIFY(form.actions().copy->isEnabled());
         },
         {{Options, u"DisplayCursorPos"_s, u"0"_s}}},
        // These steer parts that read them when they act; the window shows nothing of them.
        {"settings read when used",
         [](TFormOptions &d, ScriptedPrompts &) {
             d.RandomTips1->click();
             d.RememberCursorPosition1->click();
             d.DblClickForMailOrHttp1->click();
             d.TipsBar1->click();
             // This click works only because the test reports a tray before the window starts; Qt
             // ignores a click on a disabled button.
             d.MinimizeonTray1->click();
             d.CoolbarTexture1->click();
             d.PanelTipsGoUp1->click();
         },
         [](MainWindow &form) {
             // With nothing to see in the window, the settings it holds in memory are checked
             // instead, still before anything is written.
             const settings::Settings &s = form.held();
             QVERIFY(s.RandomTips && !s.RememberCurs && !s.DblClkMail && !s.TipsBar && !s.MinTray);
             QVERIFY(s.CoolTexture && s.PanelTipsGoUp);
         },
         {{Options, u"RandomTips"_s, u"1"_s},
          {Options, u"RememberCurs"_s, u"0"_s},
          {Options, u"DblClkMail"_s, u"0"_s},
          {View, u"TipsBar"_s, u"0"_s},
          {View, u"MinTray"_s, u"0"_s},
          {View, u"CoolTexture"_s, u"1"_s},
          {View, u"PanelTipsGoUp"_s, u"1"_s}}},
    };
    return groups;
}

// What the window looks like, as far as the options reach.
QStringList lookOf(MainWindow &form)
{
    // The snapshot ends with a bar position, so waiting layout work is done first. Otherwise two
    // snapshots of the same state could differ.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const MainWidgets &ui = form.ui();
    QStringList look;
    // The object name goes in with the state, so a differing entry tells which widget it belongs
    // to. Entries without a cast are already plain widget pointers.
    for (QWidget *w : {static_cast<QWidget *>(form.menuBar()), ui.CoolBar1, static_cast<QWidget *>(ui.CoolBarVertical),
                       static_cast<QWidget *>(ui.StatusBar1), static_cast<QWidget *>(ui.TreeView1), ui.PanelTemp,
                       static_cast<QWidget *>(ui.ListBoxSubTabs)})
        look << w->objectName() + (w->isVisible() ? u" shown"_s : u" hidden"_s);
    look << base(ui.memo1).name() << base(ui.TableStringGrid1).name() << base(ui.ListBoxSubTabs).name()
         << ui.Panel1->background().name();
    // Flags and enum values go in as numbers, for example 1 for a multi-row tab bar and 0 for a
    // single row. The order of entries matters only in that both snapshots share it.
    look << QString::number(ui.memo1->lineWrapMode()) << QString::number(ui.tabRow->isMultiRow())
         << QString::number(ui.TableStringGrid1->verticalLines()) << form.windowTitle()
         << QString::number(ui.tabRow->cursor().shape()) << panel(form, 0)
         << QString::number(placeOf(form, ui.CoolBarVertical).left());
    return look;
}
} // namespace

// Each test builds its own fixture and window, so the slots do not depend on one another's
// settings or files. The class sits in a source file, which is why the moc output is included at
// the end.
class OptionsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void eachGroupActsAtOnceAndIsWritten_data();
    void eachGroupActsAtOnceAndIsWritten();
    void cancelPutsEverythingBack_data();
    void cancelPutsEverythingBack();
    void menuReminder_data();
    void menuReminder();
    void controlsSetFromTheSettingsActOnNothing();
};

void OptionsDialogTest::eachGroupActsAtOnceAndIsWritten_data()
{
    QTest::addColumn<int>("group");
    for (int i = 0; i < optionGroups().size(); ++i)
        QTest::newRow(optionGroups().at(i).name) << i;
}

// Follows one group through its whole life: keys absent at the start, effect visible with the
// dialog open, effect still there after OK, values written on closing.
void OptionsDialogTest::eachGroupActsAtOnceAndIsWritten()
{
    QFETCH(int, group);
    const OptionGroup &g = optionGroups().at(group);
    FormFixture fx;
    // The note must exist before the window starts, since the groups check the formatting of its
    // text.
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    fx.prompts.trayAvailable = true; // "Minimize on Tray" can be used only where there is a tray
    MainWindow &form = fx.start();
    // Nothing of it shows before.
    for (const Stored &s : g.stored)
        QVERIFY2(storedValue(fx, s.group, s.key) == u"<missing>"_s, qPrintable(s.key));

    // Shows that the script below really ran. Without the flag, a dialog that never opened would
    // skip the checks inside without any failure.
    bool checkedWhileOpen = false;
    runOptions(fx, [&](TFormOptions &dialog) {
        g.change(dialog, fx.prompts);
        g.shows(form);
        checkedWhileOpen = true;
    });
    QVERIFY(checkedWhileOpen);
    // A failed check in the group's function leaves only that function, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    // Kept after OK, and the note shown again with them.
    g.shows(form);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(fx.prompts.failures().isEmpty());
    // An answer left over means an expected question was never asked.
    QVERIFY(fx.prompts.scriptUsedUp());
    // The file has CR LF line ends and the editor gives plain LF, so the expected text is
    // converted first. This catches a redisplay that loses or alters text.
    QCOMPARE(form.ui().memo1->noteText(), QString::fromLatin1(FirstNote).replace(u"\r\n"_s, u"\n"_s));

    // Closing comes before the stored values are read, because they are written only at exit.
    fx.close();
    for (const Stored &s : g.stored)
        QVERIFY2(storedValue(fx, s.group, s.key) == s.value,
                 qPrintable(s.key + u": "_s + storedValue(fx, s.group, s.key)));
    // The note file was not touched by showing it again.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), FirstNote);
}

void OptionsDialogTest::cancelPutsEverythingBack_data()
{
    // The way of closing travels as a number and is cast back to the enum when the dialog is run.
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << int(Close::Cancel);
    QTest::newRow("Escape") << int(Close::Escape);
    QTest::newRow("window closed") << int(Close::WindowClosed);
}

// Changes options of many kinds, leaves the dialog without OK, then compares the window, the held
// settings, the colour palette and finally the written file with the starting state.
void OptionsDialogTest::cancelPutsEverythingBack()
{
    QFETCH(int, how);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, FirstNote);
    MainWindow &form = fx.start();
    const QStringList before = lookOf(form);
    // A copy, not a reference: it has to keep the old values while the dialog changes the live
    // ones.
    const settings::Settings held = form.held();
    // The custom colours belong to QColorDialog and are shared by the whole program, so neither
    // the window snapshot nor the settings would show a change in them.
    const QColor firstCustom = QColorDialog::customColor(0);

    runOptions(
        fx,
        [&](TFormOptions &d) {
            d.ShowToolbar2->click();
            d.TreeBar->click();
            d.ShowSubtabsNote1->click();
            // No switches the reminder off, which gives Cancel a second setting to restore besides
            // the menu itself. The defaults below expect it back at 1.
            fx.prompts.answerNo();
            d.ShowMenu2->click();
            d.Wraplines2->click();
            d.Multilinetabs2->click();
            d.ShowVerticalLinesinthetable1->click();
            d.ShowPathInCaption1->click();
            d.UpTabs1->click();
            d.ShowCursorPos->click();
            d.TopTheToolbar1->click();
            d.ColoredwordsofSubtabs1->click();
            fx.prompts.answerColor(QColor(9, 9, 9));
            d.SubTabsColor1->click();
            fx.prompts.answerColor(QColor(8, 8, 8));
            d.BackgroundColor2->click();
            d.Randomcolor2->click();
            // The user edits the palette in the colour dialog.
            QColorDialog::setCustomColor(0, QColor(7, 7, 7));
            // Colour by tab is already chosen, so choosing it again would change nothing. Going to
            // the single colour and back makes it act anew and pick up the edited palette.
            d.RadioColor1->click();
            d.Randomcolor2->click();
            d.ComboCharsOnSub1->setCurrentText(u"3"_s);
            // Proves that the changes took effect. If they had not, the equality after closing
            // would hold without Cancel restoring anything.
            QVERIFY(lookOf(form) != before);
            QCOMPARE(base(form.ui().memo1), QColor(7, 7, 7));
        },
        Close(how));

    QCOMPARE(lookOf(form), before);
    // Covers the options that leave no trace in the snapshot, such as the number of characters in
    // SubTab titles.
    QVERIFY(form.held() == held);
    QCOMPARE(QColorDialog::customColor(0), firstCustom);
    // A fresh format supplies the expected weight, so the title must be back to unformatted text.
    QCOMPARE(formatAt(form, 2, 0).fontWeight(), QTextCharFormat().fontWeight());
    QCOMPARE(form.optionsDialog().result(), int(QDialog::Rejected));
    QVERIFY(fx.prompts.failures().isEmpty());

    fx.close();
    // Exit writes these keys even when nothing was changed, so the defaults must be found and not
    // missing keys. The SubTab list colour is 255 + 255 * 256 + 246 * 65536 = 16187391.
    const QList<Stored> defaults{
        {View, u"ShowToolbar"_s, u"1"_s},
        {View, u"ShowMenu"_s, u"1"_s},
        {View, u"TreeBar"_s, u"0"_s},
        {View, u"WrapLines"_s, u"0"_s},
        {View, u"Multilinetabs"_s, u"0"_s},
        {View, u"PosOfGoodies"_s, u"0"_s},
        {Options, u"ShowMessageOnMenuHide"_s, u"1"_s},
        {Options, u"DisplayCursorPos"_s, u"1"_s},
        {Colors, u"SameColor"_s, u"1"_s},
        {Colors, u"SubTabsColor"_s, QString::number(255 | 255 << 8 | 246 << 16)},
        {Text, u"ColorSubTabs"_s, u"0"_s},
        {SizesGroup, u"charactersOnSubtabs"_s, u"8"_s},
        {SizesGroup, u"SubtabsSelectedOption"_s, u"3"_s},
    };
    for (const Stored &s : defaults)
        QVERIFY2(storedValue(fx, s.group, s.key) == s.value, qPrintable(s.key));
}

// The second column is the total number of questions over two hidings of the menu: the reminder
// comes back after Yes, but not after No.
void OptionsDialogTest::menuReminder_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("questions");
    QTest::newRow("Yes: asked every time") << true << 2;
    QTest::newRow("No: asked once") << false << 1;
}

// Hides the menu, shows it, and hides it again. The answer to the first question decides whether
// the second hiding asks too.
void OptionsDialogTest::menuReminder()
{
    QFETCH(bool, yes);
    QFETCH(int, questions);
    FormFixture fx;
    MainWindow &form = fx.start();
    runOptions(fx, [&](TFormOptions &d) {
        yes ? fx.prompts.answerYes() : fx.prompts.answerNo();
        d.ShowMenu2->click();
        // The menu goes away after either answer; the answer only concerns the reminder.
        QVERIFY(!form.menuBar()->isVisible());
        QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1);
        // Ticking it again asks nothing.
        d.ShowMenu2->click();
        QVERIFY(form.menuBar()->isVisible());
        QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1);
        // A second answer is queued only where a second question is due.
        if (yes)
            fx.prompts.answerYes();
        d.ShowMenu2->click();
        QVERIFY(!form.menuBar()->isVisible());
    });
    const QList<ScriptedPrompts::Asked> asked = fx.prompts.askedOfKind(u"yesNo"_s);
    // The count is checked before the first entry is read, as an empty list has none.
    QCOMPARE(asked.size(), questions);
    QCOMPARE(asked.first().text,
             u"You can bring up the menu by right\nclicking on the text note\nShow That message again?"_s);
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
    QCOMPARE(storedValue(fx, Options, u"ShowMessageOnMenuHide"_s), yes ? u"1"_s : u"0"_s);
    // The last click hid the menu, so this is 0 in both rows.
    QCOMPARE(storedValue(fx, View, u"ShowMenu"_s), u"0"_s);
}

// Loads settings that differ from the defaults, changes some more from outside the dialog, and
// checks that the controls show them without behaving as if the user had clicked.
void OptionsDialogTest::controlsSetFromTheSettingsActOnNothing()
{
    FormFixture fx;
    // Written before the start so that the window reads it. The doubled backslash is a single one
    // in the file.
    fx.writeSettings(u"[Pennard\\View]\nPosOfGoodies=2\nTreeBar=1\n"
                     "[Pennard\\Colors]\nSameColor=0\n"
                     "[Pennard\\Sizes]\ncharactersOnSubtabs=5\nSubtabsSelectedOption=2\n"_s);
    MainWindow &form = fx.start();
    // Changed elsewhere: the controls follow without acting, so no question is asked and the
    // number box chooses no size mode.
    form.settings().change([](settings::Settings &s) {
        s.ShowMenu = false;
        // Different from the 5 in the file, so the box must follow the later change and not just
        // the loaded value.
        s.charactersOnSubtabs = 6;
    });
    // Taken before the dialog opens, so the comparison at the end also shows that opening and
    // accepting it unchanged alters no setting.
    const settings::Settings held = form.held();
    // With the reminder on, a menu box that acted would ask its question. Only then does the
    // absence of questions below mean anything.
    QVERIFY(held.ShowMessageOnMenuHide);
    QVERIFY(!form.optionsDialog().ShowMenu2->isChecked());
    runOptions(fx, [&](TFormOptions &d) {
        QVERIFY(!d.ShowMenu2->isChecked());
        QVERIFY(d.TreeBar->isChecked());
        // Position 2 selects the top button, as 1 and 3 go with right and bottom.
        QVERIFY(d.TopTheToolbar1->isChecked());
        QVERIFY(d.Randomcolor2->isChecked());
        QVERIFY(d.SubFirstWord1->isChecked());
        QCOMPARE(d.ComboCharsOnSub1->currentText(), u"6"_s);
        // Not set in the file, so this one shows its default among the loaded values.
        QVERIFY(d.ShowSubtabsNote1->isChecked());
    });
    QVERIFY(fx.prompts.askedOfKind(u"yesNo"_s).isEmpty());
    QVERIFY(form.held() == held);
    // Still the mode from the file: following the new number must not switch the titles to a
    // length in characters.
    QCOMPARE(form.held().SubtabsSelectedOption, 2);
    QVERIFY(fx.prompts.failures().isEmpty());
}

QUILLMARK_TEST(OptionsDialogTest)
#include "tst_optionsdialog.moc"
