// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/optionsdialog.h"

#include "core/custompalette.h"
#include "core/navigation.h"
#include "core/prompts.h"
#include "settings/languagetexts.h"
#include "settings/optionvalues.h"
#include "settings/settingsmodel.h"
#include "widgets/contrast.h"
#include "widgets/screenfit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
// Hands back the pointer it was given with its own type, so a widget can be created, named and
// assigned to a typed member in one expression; a plain QWidget pointer would need a cast at the
// call.
template<typename T> T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The fixed size keeps the grid from stretching the sample. Filling the background automatically
// matters because a plain frame does not otherwise paint its Window colour, and that is the colour
// setSwatch changes.
QFrame *swatch(QWidget *parent, const QString &name)
{
    auto *shape = named(new QFrame(parent), name);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setFixedSize(40, 20);
    shape->setAutoFillBackground(true);
    return shape;
}

// Works on a copy of the frame's palette, so nothing shows until the copy is set back at the end.
// The background has to be in place before the text colour is matched to it, as the readable
// choice depends on it.
void setSwatch(QFrame *shape, const QColor &color)
{
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, color);
    // The swatch's frame is drawn in the text colour.
    contrast::makeTextReadable(palette, QPalette::Window);
    shape->setPalette(palette);
}

// Only red, green and blue are passed on, each from 0 to 255; a chosen colour's alpha is dropped.
std::int32_t storedColor(const QColor &color)
{
    return settings::rgb(color.red(), color.green(), color.blue());
}
} // namespace

// The order of the calls matters. buildPages creates the controls that the other steps
// dereference, and wireControls comes after the first fill, so that the handlers are connected to
// controls that already show the settings. The model's signal is connected last, when there is a
// complete dialog to refresh.
TFormOptions::TFormOptions(SettingsModel &settings, Prompts &prompts, Navigation &navigation, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_navigation(navigation)
{
    setObjectName(u"FormOptions"_s);
    setModal(true);
    setSizeGripEnabled(true);
    buildPages();
    retranslate(lang::LanguageTexts::builtIn());
    setControlsFromSettings(true);
    wireControls();
    // Commands elsewhere change some of these settings too; the controls always show them.
    connect(&m_settings, &SettingsModel::changed, this, [this] { setControlsFromSettings(false); });
}

// Must run once, before anything else touches a control. Captions stay empty here, as retranslate
// sets them, and no setting is read or written. The widgets are owned by their Qt parents, so the
// member pointers need no deletion.
void TFormOptions::buildPages()
{
    auto *layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    layout->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OK = named(new QPushButton(this), u"OK"_s);
    // Enter presses OK unless another push button has the focus: push buttons in a dialog are
    // auto-default, so Enter on a focused colour button opens its colour choice instead.
    OK->setDefault(true);
    Cancel = named(new QPushButton(this), u"Cancel"_s);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    // Both buttons only end the dialog with a result. The settings are already changed by then,
    // and it is showOptions that reads the result and puts the old ones back after a rejection.
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The tab is added without a text. retranslate later finds it by its widget and not by its
    // number, so pages can be reordered here without their captions going astray.
    auto page = [this](const QString &name) {
        auto *widget = named(new QWidget(PageControl1), name);
        PageControl1->addTab(widget, QString());
        return widget;
    };
    auto check = [](QWidget *parent, const QString &name) { return named(new QCheckBox(parent), name); };
    auto radio = [](QWidget *parent, const QString &name) { return named(new QRadioButton(parent), name); };
    auto button = [](QWidget *parent, const QString &name) { return named(new QPushButton(parent), name); };
    auto group = [](QWidget *parent, const QString &name) { return named(new QGroupBox(parent), name); };

    // View
    Show1 = page(u"Show1"_s);
    auto *view = new QHBoxLayout(Show1);
    auto *shown = new QVBoxLayout;
    ShowToolbar2 = check(Show1, u"ShowToolbar2"_s);
    ShowMenu2 = check(Show1, u"ShowMenu2"_s);
    ShowTheGoodiesToolBar1 = check(Show1, u"ShowTheGoodiesToolBar1"_s);
    StatusBar2 = check(Show1, u"StatusBar2"_s);
    TipsBar1 = check(Show1, u"TipsBar1"_s);
    TreeBar = check(Show1, u"TreeBar"_s);
    TemporaryWin1 = check(Show1, u"TemporaryWin1"_s);
    ShowSubtabsNote1 = check(Show1, u"ShowSubtabsNote1"_s);
    ShowSubtabsImgTables1 = check(Show1, u"ShowSubtabsImgTables1"_s);
    Multilinetabs2 = check(Show1, u"Multilinetabs2"_s);
    MinimizeonTray1 = check(Show1, u"MinimizeonTray1"_s);
    for (QWidget *w : {ShowToolbar2, ShowMenu2, ShowTheGoodiesToolBar1, StatusBar2, TipsBar1, TreeBar, TemporaryWin1,
                       ShowSubtabsNote1, ShowSubtabsImgTables1, Multilinetabs2, MinimizeonTray1})
        shown->addWidget(w);
    shown->addStretch(1);
    view->addLayout(shown);
    auto *placed = new QVBoxLayout;
    // The group box is the parent of its four radio buttons, and Qt makes radio buttons with the
    // same parent exclusive. Creating them directly on the page would tie them to any other radio
    // button placed there.
    PositionoftheGoodiesTbar1 = group(Show1, u"PositionoftheGoodiesTbar1"_s);
    auto *position = new QVBoxLayout(PositionoftheGoodiesTbar1);
    LeftTheToolbar1 = radio(PositionoftheGoodiesTbar1, u"LeftTheToolbar1"_s);
    RightTheToolbar1 = radio(PositionoftheGoodiesTbar1, u"RightTheToolbar1"_s);
    TopTheToolbar1 = radio(PositionoftheGoodiesTbar1, u"TopTheToolbar1"_s);
    BottomTheToolbar1 = radio(PositionoftheGoodiesTbar1, u"BottomTheToolbar1"_s);
    for (QWidget *w : {LeftTheToolbar1, RightTheToolbar1, TopTheToolbar1, BottomTheToolbar1})
        position->addWidget(w);
    placed->addWidget(PositionoftheGoodiesTbar1);
    Cursor1 = group(Show1, u"Cursor1"_s);
    auto *cursor = new QVBoxLayout(Cursor1);
    ToolbarHandPoint1 = check(Cursor1, u"ToolbarHandPoint1"_s);
    UpTabs1 = check(Cursor1, u"UpTabs1"_s);
    BottomTabs1 = check(Cursor1, u"BottomTabs1"_s);
    for (QWidget *w : {ToolbarHandPoint1, UpTabs1, BottomTabs1})
        cursor->addWidget(w);
    placed->addWidget(Cursor1);
    CoolbarTexture1 = check(Show1, u"CoolbarTexture1"_s);
    PanelTipsGoUp1 = check(Show1, u"PanelTipsGoUp1"_s);
    placed->addWidget(CoolbarTexture1);
    placed->addWidget(PanelTipsGoUp1);
    placed->addStretch(1);
    view->addLayout(placed);

    // Text appearance
    TextAppearTab1 = page(u"TextAppearTab1"_s);
    auto *text = new QVBoxLayout(TextAppearTab1);
    WordsOfSubtabs1 = group(TextAppearTab1, u"WordsOfSubtabs1"_s);
    auto *words = new QVBoxLayout(WordsOfSubtabs1);
    ColoredwordsofSubtabs1 = check(WordsOfSubtabs1, u"ColoredwordsofSubtabs1"_s);
    BoldWordsOnSubTabs1 = check(WordsOfSubtabs1, u"BoldWordsOnSubTabs1"_s);
    words->addWidget(ColoredwordsofSubtabs1);
    words->addWidget(BoldWordsOnSubTabs1);
    text->addWidget(WordsOfSubtabs1);
    underlineURLs1 = check(TextAppearTab1, u"underlineURLs1"_s);
    UnderlineMailAddresses1 = check(TextAppearTab1, u"UnderlineMailAddresses1"_s);
    Wraplines2 = check(TextAppearTab1, u"Wraplines2"_s);
    for (QWidget *w : {underlineURLs1, UnderlineMailAddresses1, Wraplines2})
        text->addWidget(w);
    text->addStretch(1);

    // Colours
    TabColors1 = page(u"TabColors1"_s);
    auto *colors = new QGridLayout(TabColors1);
    // These two radio buttons share GroupBox1 as parent, which makes them an exclusive pair:
    // checking one unchecks the other without further code.
    GroupBox1 = group(TabColors1, u"GroupBox1"_s);
    auto *noteColor = new QGridLayout(GroupBox1);
    RadioColor1 = radio(GroupBox1, u"RadioColor1"_s);
    Color1 = button(GroupBox1, u"Color1"_s);
    Randomcolor2 = radio(GroupBox1, u"Randomcolor2"_s);
    Shape1 = swatch(GroupBox1, u"Shape1"_s);
    noteColor->addWidget(RadioColor1, 0, 0);
    noteColor->addWidget(Color1, 0, 1);
    noteColor->addWidget(Shape1, 0, 2);
    noteColor->addWidget(Randomcolor2, 1, 0, 1, 2);
    colors->addWidget(GroupBox1, 0, 0, 1, 2);
    SubTabsColor1 = button(TabColors1, u"SubTabsColor1"_s);
    Shape2 = swatch(TabColors1, u"Shape2"_s);
    BackgroundColor2 = button(TabColors1, u"BackgroundColor2"_s);
    Shape3 = swatch(TabColors1, u"Shape3"_s);
    ColorOnWordsOnSubtabs1 = button(TabColors1, u"ColorOnWordsOnSubtabs1"_s);
    Shape4 = swatch(TabColors1, u"Shape4"_s);
    colors->addWidget(SubTabsColor1, 1, 0);
    colors->addWidget(Shape2, 1, 1);
    colors->addWidget(BackgroundColor2, 2, 0);
    colors->addWidget(Shape3, 2, 1);
    colors->addWidget(ColorOnWordsOnSubtabs1, 3, 0);
    colors->addWidget(Shape4, 3, 1);
    colors->setRowStretch(4, 1);
    colors->setColumnStretch(2, 1);

    // Tables
    TableOptions1 = page(u"TableOptions1"_s);
    auto *tables = new QVBoxLayout(TableOptions1);
    ShowVerticalLinesinthetable1 = check(TableOptions1, u"ShowVerticalLinesinthetable1"_s);
    ShowHorizontalLinesinthetable1 = check(TableOptions1, u"ShowHorizontalLinesinthetable1"_s);
    tables->addWidget(ShowVerticalLinesinthetable1);
    tables->addWidget(ShowHorizontalLinesinthetable1);
    tables->addStretch(1);

    // Sizes
    Sizes = page(u"Sizes"_s);
    auto *sizes = new QVBoxLayout(Sizes);
    SubTabsSize2 = group(Sizes, u"SubTabsSize2"_s);
    auto *size = new QGridLayout(SubTabsSize2);
    Sizeofthesubtabs1 = radio(SubTabsSize2, u"Sizeofthesubtabs1"_s);
    ComboCharsOnSub1 = named(new QComboBox(SubTabsSize2), u"ComboCharsOnSub1"_s);
    // Being editable also gives the box a line edit, which retranslate relies on when it sets the
    // accessible names.
    ComboCharsOnSub1->setEditable(true);
    // Pressing Enter on a typed number would otherwise add it to the list; this way the list keeps
    // its entries 1 to 20, whatever is typed.
    ComboCharsOnSub1->setInsertPolicy(QComboBox::NoInsert);
    // Adding the first item to the empty box makes "1" its current text. No handler is connected
    // yet, so that writes nothing to the settings, and setControlsFromSettings replaces the text
    // afterwards.
    for (int i = 1; i <= 20; ++i)
        ComboCharsOnSub1->addItem(QString::number(i));
    SubFirstWord1 = radio(SubTabsSize2, u"SubFirstWord1"_s);
    AllTheLineSubTabs1 = radio(SubTabsSize2, u"AllTheLineSubTabs1"_s);
    size->addWidget(Sizeofthesubtabs1, 0, 0);
    size->addWidget(ComboCharsOnSub1, 0, 1);
    size->addWidget(SubFirstWord1, 1, 0, 1, 2);
    size->addWidget(AllTheLineSubTabs1, 2, 0, 1, 2);
    sizes->addWidget(SubTabsSize2);
    sizes->addStretch(1);

    // Other
    OtherTab1 = page(u"OtherTab1"_s);
    auto *other = new QVBoxLayout(OtherTab1);
    RandomTips1 = check(OtherTab1, u"RandomTips1"_s);
    RememberCursorPosition1 = check(OtherTab1, u"RememberCursorPosition1"_s);
    DblClickForMailOrHttp1 = check(OtherTab1, u"DblClickForMailOrHttp1"_s);
    ShowCursorPos = check(OtherTab1, u"ShowCursorPos"_s);
    ShowPathInCaption1 = check(OtherTab1, u"ShowPathInCaption1"_s);
    for (QWidget *w : {RandomTips1, RememberCursorPosition1, DblClickForMailOrHttp1, ShowCursorPos, ShowPathInCaption1})
        other->addWidget(w);
    other->addStretch(1);
}

// Needs the controls from buildPages, but can be run again for another language, since it sets
// texts and leaves checked states and the number alone. A new captioned control needs a row in one
// of these tables, or it stays blank.
void TFormOptions::retranslate(const lang::LanguageTexts &texts)
{
    using lang::Option;
    setWindowTitle(texts.text(Option::OptionsCaption));
    const std::pair<QWidget *, Option> pages[] = {
        {Show1, Option::View},        {TextAppearTab1, Option::TextAppearance},
        {TabColors1, Option::Colors}, {TableOptions1, Option::Tables},
        {Sizes, Option::Sizes},       {OtherTab1, Option::Other},
    };
    // The tab number is looked up from the page widget, so the rows of this table need not follow
    // the order of the tabs.
    for (const auto &[widget, key] : pages)
        PageControl1->setTabText(PageControl1->indexOf(widget), texts.text(key));
    const std::pair<QGroupBox *, Option> groups[] = {
        {PositionoftheGoodiesTbar1, Option::PositionVerticalToolbar},
        {Cursor1, Option::Cursor},
        {WordsOfSubtabs1, Option::WordsOSubTabs},
        {SubTabsSize2, Option::SubTabsSizeGroup},
    };
    for (const auto &[box, key] : groups)
        box->setTitle(texts.text(key));
    const std::pair<QAbstractButton *, Option> buttons[] = {
        {ShowToolbar2, Option::ShowToolbar},
        {ShowMenu2, Option::ShowMenu},
        {ShowTheGoodiesToolBar1, Option::ShowVerticalToolBar},
        {StatusBar2, Option::ShowStatusBar},
        {TipsBar1, Option::ShowTipsBar},
        {TreeBar, Option::TreeViewWin},
        {TemporaryWin1, Option::TempWindow},
        {ShowSubtabsNote1, Option::ShowSubtabsOnNotes},
        {ShowSubtabsImgTables1, Option::ShowSubtabsOnTables},
        {Multilinetabs2, Option::MultiRowTabs},
        {MinimizeonTray1, Option::MinOnTray},
        {LeftTheToolbar1, Option::LeftBar},
        {RightTheToolbar1, Option::RightBar},
        {TopTheToolbar1, Option::TopBar},
        {BottomTheToolbar1, Option::BottomBar},
        {ToolbarHandPoint1, Option::ToolbarHandPoint},
        {UpTabs1, Option::UpTabsHandPoint},
        {BottomTabs1, Option::BottomTabsHandPoint},
        {CoolbarTexture1, Option::CoolbarTexture},
        {PanelTipsGoUp1, Option::TipsAboveToolbar},
        {ColoredwordsofSubtabs1, Option::Colored},
        {BoldWordsOnSubTabs1, Option::Bold},
        {underlineURLs1, Option::UnderlineURLs},
        {UnderlineMailAddresses1, Option::UnderlineMails},
        {Wraplines2, Option::Wraplines},
        {RadioColor1, Option::Same},
        {Color1, Option::Color},
        {Randomcolor2, Option::RandomColor},
        {SubTabsColor1, Option::SubTabsBackColor},
        {BackgroundColor2, Option::ImageBackColor},
        {ColorOnWordsOnSubtabs1, Option::ColorOfSubtabs},
        {ShowVerticalLinesinthetable1, Option::ShowVerticalLines},
        {ShowHorizontalLinesinthetable1, Option::ShowHorizontalLines},
        {Sizeofthesubtabs1, Option::SubTabsSize},
        {SubFirstWord1, Option::EqualToFirstWord},
        {AllTheLineSubTabs1, Option::EqualToAllLine},
        {RandomTips1, Option::RandomTips},
        {RememberCursorPosition1, Option::RememberCursorPos},
        {DblClickForMailOrHttp1, Option::EnableDoubleClick},
        {ShowCursorPos, Option::ShowCursorPosition},
        {ShowPathInCaption1, Option::ShowWorkingDirInCaption},
        {OK, Option::OK},
        {Cancel, Option::Cancel},
    };
    for (const auto &[button, key] : buttons)
        button->setText(texts.text(key));
    // A screen reader names the number box by the choice it belongs to, the pages by the dialog.
    const QString sizeName = texts.text(Option::SubTabsSize).remove(u'&');
    // The casts give the three parts one type, which the braced list needs to be iterated. The
    // line edit exists only because the box was made editable in buildPages; without that, this
    // would dereference null.
    for (QWidget *part : {static_cast<QWidget *>(ComboCharsOnSub1), static_cast<QWidget *>(ComboCharsOnSub1->view()),
                          static_cast<QWidget *>(ComboCharsOnSub1->lineEdit())})
        part->setAccessibleName(sizeName);
    // On Linux a combo box says its value as its name, so its description says what it is.
    ComboCharsOnSub1->setAccessibleDescription(sizeName);
    PageControl1->setAccessibleName(texts.text(Option::OptionsCaption));
    // Kept as a member because the question is asked later, in setMenuShown, where the language
    // texts are not at hand.
    m_menuQuestion = texts.text(Option::MenuHideQuestion);
}

// The way the handlers write to the model: the argument is a callable that receives the settings
// and alters them in place. Fields that belong together should be set in one call, so that they
// change as one edit. Cancel does not come through here but replaces the settings whole.
template<typename Edit> void TFormOptions::changeSettings(Edit &&edit)
{
    m_settings.change(std::forward<Edit>(edit));
}

// Must be called once only: a second call would connect the lambdas again and run them twice for
// one click. The handlers return early while m_settingControls is set, except those of the colour
// buttons, which react to clicks and not to changes of state.
void TFormOptions::wireControls()
{
    using settings::Settings;
    // Pairs a box with a pointer to the bool it stands for, so that one lambda can serve all the
    // rows instead of one handler being written per setting.
    struct Toggle
    {
        QCheckBox *box;
        bool Settings::*value;
        bool marksText; // the note's marks follow only when it is shown again
    };
    // ShowMenu2 is left out because its change has more to do than store a bool. A box added here
    // also needs a row in setControlsFromSettings, or it would write its setting but not show it.
    const Toggle toggles[] = {
        {ShowToolbar2, &Settings::ShowToolbar, false},
        {ShowTheGoodiesToolBar1, &Settings::ShowGoodies, false},
        {StatusBar2, &Settings::StatusBar, false},
        {TipsBar1, &Settings::TipsBar, false},
        {TreeBar, &Settings::TreeBar, false},
        {TemporaryWin1, &Settings::TempMemoVis, false},
        {ShowSubtabsNote1, &Settings::ShowSubtabsOnNote, false},
        {ShowSubtabsImgTables1, &Settings::ShowSubtabsOnTable, false},
        {Multilinetabs2, &Settings::Multilinetabs, false},
        {MinimizeonTray1, &Settings::MinTray, false},
        {ToolbarHandPoint1, &Settings::TBarHandPoint, false},
        {UpTabs1, &Settings::UpTabsHandPoint, false},
        {BottomTabs1, &Settings::BotTabsHandPoint, false},
        {CoolbarTexture1, &Settings::CoolTexture, false},
        {PanelTipsGoUp1, &Settings::PanelTipsGoUp, false},
        {ColoredwordsofSubtabs1, &Settings::ColorSubTabs, true},
        {BoldWordsOnSubTabs1, &Settings::BoldWordsOnSubTabs, true},
        {underlineURLs1, &Settings::UnderlURLs, true},
        {UnderlineMailAddresses1, &Settings::UnderlMails, true},
        {Wraplines2, &Settings::WrapLines, false},
        {ShowVerticalLinesinthetable1, &Settings::TableVLines, false},
        {ShowHorizontalLinesinthetable1, &Settings::TableHLines, false},
        {RandomTips1, &Settings::RandomTips, false},
        {RememberCursorPosition1, &Settings::RememberCurs, false},
        {DblClickForMailOrHttp1, &Settings::DblClkMail, false},
        {ShowCursorPos, &Settings::DisplayCursorPos, false},
        {ShowPathInCaption1, &Settings::ShowPathInCaption, false},
    };
    for (const Toggle &toggle : toggles) {
        // The row is captured by value because the table is a local array that is gone when this
        // method returns, long before a box is clicked.
        connect(toggle.box, &QCheckBox::toggled, this, [this, toggle](bool on) {
            if (m_settingControls)
                return;
            changeSettings([&](Settings &s) { s.*toggle.value = on; });
            // Comes after the change, so the note is loaded again with the new value: ticking
            // underlineURLs1 first stores UnderlURLs as true and then reloads.
            if (toggle.marksText)
                showNoteAgain();
        });
    }
    // Handled apart from the table, as showing the menu also emits a signal and hiding it may ask
    // a question.
    connect(ShowMenu2, &QCheckBox::toggled, this, &TFormOptions::setMenuShown);

    // A radio button writes its value when it becomes the chosen one.
    auto choice = [this](QRadioButton *button, int Settings::*value, int chosen) {
        // Moving the choice from Left to Right makes two buttons emit toggled. The one going off
        // is ignored and the one going on writes 1, so a click gives a single change.
        connect(button, &QRadioButton::toggled, this, [this, value, chosen](bool on) {
            if (m_settingControls || !on)
                return;
            changeSettings([&](Settings &s) { s.*value = chosen; });
        });
    };
    // These numbers are also the positions in the places array of setControlsFromSettings; the two
    // must be changed together.
    choice(LeftTheToolbar1, &Settings::PosOfGoodies, 0);
    choice(RightTheToolbar1, &Settings::PosOfGoodies, 1);
    choice(TopTheToolbar1, &Settings::PosOfGoodies, 2);
    choice(BottomTheToolbar1, &Settings::PosOfGoodies, 3);
    // The numbers 1 to 3 must agree with the test in setControlsFromSettings, where 2 and 3 select
    // their own buttons and anything else selects Sizeofthesubtabs1.
    choice(Sizeofthesubtabs1, &Settings::SubtabsSelectedOption, 1);
    choice(SubFirstWord1, &Settings::SubtabsSelectedOption, 2);
    choice(AllTheLineSubTabs1, &Settings::SubtabsSelectedOption, 3);
    // SameColor is a bool and not an int, so this pair cannot go through the choice lambda, but it
    // follows the same rule: only the button that goes on writes.
    for (const auto &[button, same] : {std::pair{RadioColor1, true}, std::pair{Randomcolor2, false}}) {
        connect(button, &QRadioButton::toggled, this, [this, same](bool on) {
            if (m_settingControls || !on)
                return;
            changeSettings([&](Settings &s) { s.SameColor = same; });
        });
    }

    connect(Color1, &QPushButton::clicked, this, &TFormOptions::chooseNoteColor);
    connect(SubTabsColor1, &QPushButton::clicked, this, &TFormOptions::chooseSubTabsColor);
    connect(BackgroundColor2, &QPushButton::clicked, this, &TFormOptions::chooseBackgroundColor);
    connect(ColorOnWordsOnSubtabs1, &QPushButton::clicked, this, &TFormOptions::chooseSubTabWordsColor);
    // The signal comes for typing as well as for picking from the list, so the setting follows
    // while a number is being entered: typing 15 into the emptied box calls the handler with "1"
    // and then with "15".
    connect(ComboCharsOnSub1, &QComboBox::currentTextChanged, this, &TFormOptions::takeSubTabWidth);
}

// Setting a control emits the same signals as a click, so without the guard a refresh would write
// back to the model while reading from it. The constructor and showOptions pass true to force the
// number box; the model's change signal passes false, as it may come in the middle of typing.
void TFormOptions::setControlsFromSettings(bool numberBoxToo)
{
    // Restores the earlier value on leaving, not simply false, so a nested refresh cannot drop the
    // guard of the outer one.
    const QScopedValueRollback guard(m_settingControls, true);
    const settings::Settings &s = m_settings.values();
    const std::pair<QCheckBox *, bool> boxes[] = {
        {ShowToolbar2, s.ShowToolbar},
        {ShowMenu2, s.ShowMenu},
        {ShowTheGoodiesToolBar1, s.ShowGoodies},
        {StatusBar2, s.StatusBar},
        {TipsBar1, s.TipsBar},
        {TreeBar, s.TreeBar},
        {TemporaryWin1, s.TempMemoVis},
        {ShowSubtabsNote1, s.ShowSubtabsOnNote},
        {ShowSubtabsImgTables1, s.ShowSubtabsOnTable},
        {Multilinetabs2, s.Multilinetabs},
        {MinimizeonTray1, s.MinTray},
        {ToolbarHandPoint1, s.TBarHandPoint},
        {UpTabs1, s.UpTabsHandPoint},
        {BottomTabs1, s.BotTabsHandPoint},
        {CoolbarTexture1, s.CoolTexture},
        {PanelTipsGoUp1, s.PanelTipsGoUp},
        {ColoredwordsofSubtabs1, s.ColorSubTabs},
        {BoldWordsOnSubTabs1, s.BoldWordsOnSubTabs},
        {underlineURLs1, s.UnderlURLs},
        {UnderlineMailAddresses1, s.UnderlMails},
        {Wraplines2, s.WrapLines},
        {ShowVerticalLinesinthetable1, s.TableVLines},
        {ShowHorizontalLinesinthetable1, s.TableHLines},
        {RandomTips1, s.RandomTips},
        {RememberCursorPosition1, s.RememberCurs},
        {DblClickForMailOrHttp1, s.DblClkMail},
        {ShowCursorPos, s.DisplayCursorPos},
        {ShowPathInCaption1, s.ShowPathInCaption},
    };
    // ShowMenu2 is in this list too: its handler sees the guard and returns, so a refresh neither
    // emits menuShown nor asks about hiding the menu.
    for (const auto &[box, on] : boxes)
        box->setChecked(on);

    // Listed in the order of the stored values: 0 left, 1 right, 2 top, 3 bottom.
    QRadioButton *const places[] = {LeftTheToolbar1, RightTheToolbar1, TopTheToolbar1, BottomTheToolbar1};
    // The range check keeps a stored number from indexing outside the array: 2 gives the top
    // button, while 7 or -1 falls back to 0, the left one. With the guard up, that fallback is
    // shown but not written to the setting.
    places[s.PosOfGoodies >= 1 && s.PosOfGoodies <= 3 ? s.PosOfGoodies : 0]->setChecked(true);
    (s.SameColor ? RadioColor1 : Randomcolor2)->setChecked(true);
    (s.SubtabsSelectedOption == 2   ? SubFirstWord1
     : s.SubtabsSelectedOption == 3 ? AllTheLineSubTabs1
                                    : Sizeofthesubtabs1)
        ->setChecked(true);
    // While the dialog is open the box keeps what is being typed into it, as long as that reads
    // as the setting.
    if (numberBoxToo || settings::subTabWidthFromText(ComboCharsOnSub1->currentText()) != s.charactersOnSubtabs)
        ComboCharsOnSub1->setCurrentText(QString::number(s.charactersOnSubtabs));

    // Swatches have no handlers and are updated only here, so a chosen colour reaches its sample
    // by way of the model and not from the method that chose it.
    setSwatch(Shape1, shownColor(s.Color));
    setSwatch(Shape2, shownColor(s.SubTabsColor));
    setSwatch(Shape3, shownColor(s.ImageBackColor));
    setSwatch(Shape4, shownColor(s.ColorOnWordsOnSubtabs));
}

// The controls write to the model at once, so Cancel depends on the copies taken here before the
// dialog runs. Anything that a control can change outside the settings needs a copy of its own, as
// the custom colours have.
void TFormOptions::showOptions()
{
    // Also resets the number box, which may still hold an odd spelling of the number typed the
    // last time the dialog was open.
    setControlsFromSettings(true);
    // A full copy and not a reference: the model's values go on changing while the dialog is open.
    m_opened = m_settings.values();
    m_openedCustomColors = custompalette::colors();
    screenfit::fitWithinScreen(*this);
    if (m_prompts.execDialog(*this) != QDialog::Accepted) {
        // Cancel: the window goes back to the settings it had, palette included.
        custompalette::setColors(m_openedCustomColors);
        m_settings.replace(m_opened);
    }
    // Runs after the restoring, so a cancelled dialog loads the note with the old settings again.
    // This is needed even then, since a text setting tried out in the dialog may already have
    // reloaded the note with the new ones.
    showNoteAgain();
}

void TFormOptions::showNoteAgain()
{
    // A note that cannot be written stays on screen as it is, modified: showing it again from
    // its file would lose the edits.
    if (m_navigation.leave())
        m_navigation.reload();
}

// The setting is written before the signal is emitted and before the question is asked, so both
// find the new state in the model. The answer does not decide whether the menu is hidden; it is
// hidden already.
void TFormOptions::setMenuShown(bool on)
{
    if (m_settingControls)
        return;
    changeSettings([on](settings::Settings &s) { s.ShowMenu = on; });
    if (on)
        emit menuShown();
    // The tests run from left to right, so the question appears only when the menu is being hidden
    // and the message is still wanted. Answering no clears that wish and stops the question from
    // then on, unless the dialog is cancelled, which brings the flag back with the other settings.
    if (!on && m_settings.values().ShowMessageOnMenuHide && !m_prompts.askYesNo(m_menuQuestion))
        changeSettings([](settings::Settings &s) { s.ShowMessageOnMenuHide = false; });
}

// Fetches the application palette on each call, so the next refresh of the swatches follows a
// changed colour scheme. The Base and Text colours are handed over for the conversion to draw on.
QColor TFormOptions::shownColor(std::int32_t value) const
{
    const QPalette system = QApplication::palette();
    return colorOfSetting(value, system.color(QPalette::Base), system.color(QPalette::Text));
}

// The dialog starts from the same converted colour that the swatch shows. A cancelled dialog and
// an invalid colour both give an empty result, on which the callers leave their setting untouched.
std::optional<std::int32_t> TFormOptions::chooseColor(std::int32_t current)
{
    const std::optional<QColor> chosen = m_prompts.chooseColor(shownColor(current));
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    return storedColor(*chosen);
}

// Checking the button goes through its own toggled handler, which stores SameColor as true; if it
// was already checked, no signal comes and nothing is written. This happens before the colour
// dialog opens, so cancelling that dialog does not undo it.
void TFormOptions::chooseNoteColor()
{
    // The colour is the one of every note: "Same" is chosen whether or not a colour is.
    RadioColor1->setChecked(true);
    if (const auto color = chooseColor(m_settings.values().Color))
        changeSettings([&](settings::Settings &s) { s.Color = *color; });
}

// Changes only the stored value; the sample beside the button follows when the model reports the
// change.
void TFormOptions::chooseSubTabsColor()
{
    if (const auto color = chooseColor(m_settings.values().SubTabsColor))
        changeSettings([&](settings::Settings &s) { s.SubTabsColor = *color; });
}

void TFormOptions::chooseBackgroundColor()
{
    if (const auto color = chooseColor(m_settings.values().ImageBackColor))
        changeSettings([&](settings::Settings &s) { s.ImageBackColor = *color; });
}

// This colour affects how the note's text is marked, so the note is shown again, unlike after the
// other colour buttons. When no colour is picked there is nothing new to show, and the reload is
// skipped.
void TFormOptions::chooseSubTabWordsColor()
{
    if (const auto color = chooseColor(m_settings.values().ColorOnWordsOnSubtabs)) {
        changeSettings([&](settings::Settings &s) { s.ColorOnWordsOnSubtabs = *color; });
        showNoteAgain();
    }
}

// Entering a number also chooses the option it belongs to. If SubFirstWord1 was chosen, with value
// 2, a new number stores the width and sets the option to 1 in the same edit, and the refresh
// moves the radio button. Picking the number already in the box changes no text, so it does not
// get here.
void TFormOptions::takeSubTabWidth(const QString &text)
{
    if (m_settingControls)
        return;
    // setControlsFromSettings reads the box with this same function when it compares it with the
    // setting. The two therefore agree after this change, and the refresh leaves the text as typed
    // instead of rewriting it under the cursor.
    const int characters = settings::subTabWidthFromText(text);
    changeSettings([characters](settings::Settings &s) {
        s.charactersOnSubtabs = characters;
        s.SubtabsSelectedOption = 1;
    });
}
