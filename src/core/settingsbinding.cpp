// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settingsbinding.h"

#include "core/custompalette.h"
#include "core/notelifecycle.h"
#include "note/notestate.h"
#include "settings/settingsmodel.h"
#include "settings/windowplace.h"
#include "widgets/actions.h"
#include "widgets/contrast.h"
#include "widgets/mainwidgets.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/stayontop.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
int pointsToPixels(int points)
{
    // A fixed factor that takes no account of the screen's resolution: 8 points give 16 pixels.
    return 2 * points;
}

void setChecked(QAction *action, bool checked)
{
    // The blocker keeps toggled from being emitted, so that showing a setting does not run the
    // slots that answer a user's click.
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}
} // namespace

// `lifecycle` serves only for the connection and is not kept. As `this` is the receiver, the
// connection ends with the binding.
SettingsBinding::SettingsBinding(QMainWindow &window, const MainWidgets &ui, Actions &actions,
                                 const SettingsModel &settings, const NotebookSession &session,
                                 const NoteLifecycle &lifecycle)
    : m_window(window)
    , m_ui(ui)
    , m_actions(actions)
    , m_settings(settings)
    , m_session(session)
{
    // Each note shown takes its tab's colour.
    connect(&lifecycle, &NoteLifecycle::noteShown, this, &SettingsBinding::ApplyTabColor);
}

// Starts from the font the editor has, so the attributes that are not set here stay as they are.
void SettingsBinding::applyEditorFont()
{
    const settings::Settings &s = m_settings.values();
    // The font dialog's style name goes: it would outweigh the boldness of the settings.
    QFont font = m_ui.memo1->font();
    font.setStyleName(QString());
    font.setFamily(s.FontName);
    // QFont takes no point size of 0 or less, so a stored 0 or -3 becomes 8.
    font.setPointSize(s.FontSize > 0 ? s.FontSize : 8);
    // bold() is true for a range of weights, and setBold would force the weight to plain bold or
    // normal. It is called only on a difference, so that a weight already on the right side is
    // kept.
    if (font.bold() != s.FontBold)
        font.setBold(s.FontBold);
    m_ui.memo1->setFont(font);
    // The grid takes a copy of the editor font; its rows are twice the font size high.
    m_ui.TableStringGrid1->setFont(font);
    QHeaderView *rows = m_ui.TableStringGrid1->verticalHeader();
    // Read from the font just set, so the fallback size counts too. At 8 points the height is 16:
    // a minimum of 20 goes down to 16, while one of 12 stays, as the minimum is never raised here.
    const int rowHeight = pointsToPixels(font.pointSize());
    // The hidden row header's own minimum, from its label font, would keep small fonts' rows high.
    rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), rowHeight));
    rows->setDefaultSectionSize(rowHeight);
}

// Runs for each note shown and from applyView. The background is one colour for all notes with
// SameColor, else that of the current tab, so the session's position must already be the shown
// note's.
void SettingsBinding::ApplyTabColor()
{
    const settings::Settings &s = m_settings.values();
    NoteEditor *editor = m_ui.memo1;
    // The application's palette, not the editor's own: the last call wrote its colours into that
    // one, and the previous tab's would then serve as the system's.
    const QPalette system = QApplication::palette(editor);
    const QColor background = s.SameColor
                                  ? colorOfSetting(s.Color, system.color(QPalette::Base), system.color(QPalette::Text))
                                  : custompalette::tabColor(m_session.position().currentTab);
    // The font colour is kept where it can be read on the note's background; black or white
    // stands in for it where it cannot (a light theme's text on a dark note, a dark one's on a pale
    // tab). A colour of the user's own is kept down to the least legible contrast.
    const QColor text = contrast::readableOn(
        background, colorOfSetting(s.FontColor, system.color(QPalette::Base), system.color(QPalette::Text)),
        s.FontColor >= 0 ? contrast::Legible : contrast::Readable);
    // A copy of the widget's palette with two roles replaced, so that the others, such as the
    // selection's colours, stay.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    editor->setPalette(palette);
    // The grid shows the same note, so it takes the same background; only one of the two is shown.
    QPalette grid = m_ui.TableStringGrid1->palette();
    grid.setColor(QPalette::Text, text);
    grid.setColor(QPalette::Base, background);
    m_ui.TableStringGrid1->setPalette(grid);
}

void SettingsBinding::setStaysOnTop(bool on)
{
    stayontop::setStaysOnTop(m_window, on);
}

// Brings the widgets into line with the settings and can be run again after any change of them.
// Pane sizes and the window's place are left to applyGeometry.
void SettingsBinding::applyView()
{
    const MainWidgets &ui = m_ui;
    const settings::Settings &s = m_settings.values();

    ui.memo1->setLineWrapMode(s.WrapLines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines are never wider than the view, so the bar has nothing to scroll.
    ui.memo1->setHorizontalScrollBarPolicy(s.WrapLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (QMenu *menu : std::as_const(ui.topMenus))
        menu->menuAction()->setVisible(s.ShowMenu);
    m_window.menuBar()->setVisible(s.ShowMenu);
    ui.CoolBar1->setVisible(s.ShowToolbar);
    ui.tabRow->setMultiRow(s.Multilinetabs);
    setChecked(m_actions.stayOnTop, s.StayonTop);
    // Compared with the window's real flag, so that applying the view again does not touch the
    // window when nothing changed.
    if (m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != s.StayonTop)
        setStaysOnTop(s.StayonTop);

    const Qt::CursorShape toolCursor = s.TBarHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (QWidget *bar : {static_cast<QWidget *>(ui.ToolBar), static_cast<QWidget *>(ui.ToolBar1),
                         static_cast<QWidget *>(ui.VerticalBar)})
        bar->setCursor(toolCursor);
    ui.tabRow->setCursor(s.UpTabsHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ui.ListBoxSubTabs->setCursor(s.BotTabsHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);

    ui.CoolBarVertical->setVisible(s.ShowGoodies);
    // The cast gives null when the parent's layout is not a box layout; direction and orientation
    // then stay as they are.
    if (auto *noteArea = qobject_cast<QBoxLayout *>(ui.CoolBarVertical->parentWidget()->layout())) {
        // Also the guard for the array index below: a stored 7 or -1 becomes 0.
        const int place = s.PosOfGoodies >= 0 && s.PosOfGoodies <= 3 ? s.PosOfGoodies : 0;
        const QBoxLayout::Direction directions[4] = {QBoxLayout::LeftToRight, QBoxLayout::RightToLeft,
                                                     QBoxLayout::TopToBottom, QBoxLayout::BottomToTop};
        noteArea->setDirection(directions[place]);
        // Places 0 and 1 put the bar beside the note, so it runs vertically; 2 and 3 stack the
        // two, so it lies flat.
        ui.VerticalBar->setOrientation(place <= 1 ? Qt::Vertical : Qt::Horizontal);
    }
    ui.StatusBar1->setVisible(s.StatusBar);

    applyEditorFont();
    ApplyTabColor();
    QPalette subTabs = ui.ListBoxSubTabs->palette();
    subTabs.setColor(QPalette::Base,
                     colorOfSetting(s.SubTabsColor, subTabs.color(QPalette::Base), subTabs.color(QPalette::Text)));
    // Must follow the setting of Base, the background that the text has to be readable on.
    contrast::makeTextReadable(subTabs, QPalette::Base);
    ui.ListBoxSubTabs->setPalette(subTabs);
    ui.Panel1->setBackground(colorOfSetting(s.ImageBackColor, Qt::black, Qt::white));

    ui.TreeView1->setVisible(s.TreeBar);
    // insertWidget moves a widget the splitter already holds. With the tree at index 1 and
    // TreeBarLeft set, 1 differs from 0 and it moves to the front; when in place it is left alone.
    if (ui.Splitter1->indexOf(ui.TreeView1) != (s.TreeBarLeft ? 0 : 1))
        ui.Splitter1->insertWidget(s.TreeBarLeft ? 0 : 1, ui.TreeView1);
    ui.PanelTemp->setVisible(s.TempMemoVis);
    ui.TableStringGrid1->setCellLines(s.TableHLines, s.TableVLines);

    setChecked(m_actions.lockTabsPosition, s.LockTabs);
    setChecked(m_actions.lockText, s.LockText);
}

// Puts back what collect saved of the window and its panes. applyView has to come first, as the
// tree's sizes below go by the pane order it sets.
void SettingsBinding::applyGeometry()
{
    const MainWidgets &ui = m_ui;
    const settings::Settings &s = m_settings.values();
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    // The primary screen heads the list already, so the loop passes over it to list it once.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    const QRect place = settings::placeWindow(QRect(s.FormLeft, s.FormTop, s.FormWidth, s.FormHeight), screens);
    m_window.move(place.topLeft());
    m_window.resize(place.size());

    // The splitter shares out its real width in proportion to these. A width of 800 with 150 for
    // the list gives 650 and 150; with 300 and 400 the note gets 1, not -100.
    ui.Splitter2->setSizes({qMax(1, s.FormWidth - s.SubTabsWidth), s.SubTabsWidth});
    ui.ListBoxSubTabs->setVisible(s.ShowSubtabsOnNote);
    // Sizes are given by pane index, so the tree's width goes first or second with its side.
    if (s.TreeBarLeft)
        ui.Splitter1->setSizes({s.TreeBarWidth, qMax(1, s.FormWidth - s.TreeBarWidth)});
    else
        ui.Splitter1->setSizes({qMax(1, s.FormWidth - s.TreeBarWidth), s.TreeBarWidth});
    ui.Splitter4->setSizes({qMax(1, s.FormHeight - s.TempMemoHeight), s.TempMemoHeight});

    // The state takes effect when the window is shown.
    if (s.WindowMax) {
        // Replaces the size set above before the window is maximized: a screen of 1920 by 1080
        // gives 1820 by 1030.
        if (QScreen *screen = m_window.screen())
            m_window.resize(screen->size().width() - 100, screen->size().height() - 50);
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }
    // Added to the state, not put in its place: with both settings on, the window starts minimized
    // and keeps its maximized flag.
    if (s.WindowMin)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMinimized);
}

// Starts from a copy of the current values, so settings that are not read back here pass through
// unchanged. The result is only returned; m_settings is not written.
settings::Settings SettingsBinding::collect(const NotebookSession &session) const
{
    const MainWidgets &ui = m_ui;
    settings::Settings s = m_settings.values();

    const QFont font = ui.memo1->font();
    s.FontSize = font.pointSize();
    // The stored name is kept as written while a font made from it reports the editor's family.
    s.FontName = font.family() == QFont(s.FontName).family() ? s.FontName : font.family();
    s.FontBold = font.bold();
    // A hidden pane has no width worth keeping, so the stored one stays for when it is shown
    // again. The same goes for the two panes below.
    if (ui.ListBoxSubTabs->isVisible())
        s.SubTabsWidth = ui.ListBoxSubTabs->width();
    if (ui.TreeView1->isVisible())
        s.TreeBarWidth = ui.TreeView1->width();
    if (ui.PanelTemp->isVisible())
        s.TempMemoHeight = ui.PanelTemp->height();
    const QMainWindow &w = m_window;
    s.WindowMin = w.isMinimized();
    s.WindowMax = w.isMaximized();
    // A minimized window's own geometry is not the one to come back to, so the normal one is
    // taken.
    const QRect bounds = w.isMinimized() ? w.normalGeometry() : w.geometry();
    s.FormHeight = bounds.height();
    s.FormWidth = bounds.width();
    // pos() counts the window's frame and geometry() does not. applyGeometry restores with move(),
    // which counts it too; saving geometry()'s top would shift the window down by the title bar's
    // height at each start.
    s.FormTop = w.isMinimized() ? bounds.top() : w.pos().y();
    s.FormLeft = w.isMinimized() ? bounds.left() : w.pos().x();
    s.LastUsedCategory = session.position().currentCategory;
    s.LastUsedTab = session.position().currentTab;
    s.WorkingDir = session.folders.working;
    return s;
}
