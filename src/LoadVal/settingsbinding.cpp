/*
 * Carries the settings between the settings file, the copy held by the form and the widgets.
 * Loading fills the held copy from the file and then sets up the widgets from it, showing the
 * window only once its place and panes are set. Saving goes the other way: it updates the held
 * copy from the widgets and writes it into the file. What saving does not collect is written as
 * the held copy has it, so loading has to come first.
 */
#include "LoadVal/settingsbinding.h"

#include "store/inifile.h"
#include "LoadVal/windowplace.h"
#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/tabrow.h"
#include "note/tform1.h"
#include "table/tablegrid.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// A stored colour: 0x00BBGGRR, or a system colour when the top bit is set.
QColor colorOf(std::int32_t value, const QColor &systemWindow, const QColor &systemText)
{
    if (value == settings::SystemWindowColor)
        return systemWindow;
    if (value == settings::SystemWindowTextColor)
        return systemText;
    // System colours other than the two above fall back to the window colour.
    if (value < 0)
        return systemWindow;
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int pointsToPixels(int points)
{
    return 2 * points;
}
} // namespace

void SettingsBinding::applyEditorFont()
{
    TForm1 &f = m_form;
    const settings::Settings &s = f.held();
    QFont font(s.FontName);
    // QFont needs a size above zero, so a stored size of 0 or less becomes 8 points.
    font.setPointSize(s.FontSize > 0 ? s.FontSize : 8);
    if (s.FontBold)
        font.setBold(true);
    f.ui().memo1->setFont(font);
    // The grid takes a copy of the editor font; its rows are twice the font size high.
    f.ui().TableStringGrid1->setFont(font);
    // Taken from the font, not from the setting, so a stored size of 0 gives rows of 16 pixels.
    f.ui().TableStringGrid1->verticalHeader()->setDefaultSectionSize(pointsToPixels(font.pointSize()));
}

void SettingsBinding::applyEditorColors()
{
    TForm1 &f = m_form;
    const settings::Settings &s = f.held();
    NoteEditor *editor = f.ui().memo1;
    // The application's palette, not the editor's own, so that system colours do not resolve to a
    // colour set here earlier.
    const QPalette system = QApplication::palette(editor);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, colorOf(s.FontColor, system.color(QPalette::Base), system.color(QPalette::Text)));
    // Without SameColor the editor keeps the background its palette already has.
    if (s.SameColor)
        palette.setColor(QPalette::Base, colorOf(s.Color, system.color(QPalette::Base), system.color(QPalette::Text)));
    editor->setPalette(palette);
}

void SettingsBinding::LoadSettings()
{
    TForm1 &f = m_form;
    TForm1::Widgets &ui = f.ui();
    Actions &a = f.actions();

    ini::IniFile file(settings::settingsFilePath());
    QString error;
    // A failed load is reported but does not stop the start: the settings are then read from what
    // the file object holds.
    if (!file.load(&error))
        f.reportError(error);
    f.held() = settings::Settings::read(file);
    const settings::Settings &s = f.held();

    ui.memo1->setLineWrapMode(s.WrapLines ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    ui.memo1->setHorizontalScrollBarPolicy(s.WrapLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (QMenu *menu : std::as_const(ui.topMenus))
        menu->menuAction()->setVisible(s.ShowMenu);
    f.menuBar()->setVisible(s.ShowMenu);
    ui.CoolBar1->setVisible(s.ShowToolbar);
    ui.tabRow->setMultiRow(s.Multilinetabs);
    a.StayonTop2->setChecked(s.StayonTop);
    // Changing this flag hides a window that is already visible; the show() in
    // ResolveWorkingFolder() brings it back.
    f.setWindowFlag(Qt::WindowStaysOnTopHint, s.StayonTop);

    const Qt::CursorShape toolCursor = s.TBarHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor;
    for (QWidget *bar : {static_cast<QWidget *>(ui.ToolBar), static_cast<QWidget *>(ui.ToolBar1),
                         static_cast<QWidget *>(ui.VerticalBar)})
        bar->setCursor(toolCursor);
    ui.tabRow->setCursor(s.UpTabsHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
    ui.ListBoxSubTabs->setCursor(s.BotTabsHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);

    ui.CoolBarVertical->setVisible(s.ShowGoodies);
    if (auto *noteArea = qobject_cast<QBoxLayout *>(ui.CoolBarVertical->parentWidget()->layout())) {
        // A stored place outside 0 to 3 counts as 0, which keeps the index below inside the array.
        const int place = s.PosOfGoodies >= 0 && s.PosOfGoodies <= 3 ? s.PosOfGoodies : 0;
        const QBoxLayout::Direction directions[4] = {QBoxLayout::LeftToRight, QBoxLayout::RightToLeft,
                                                     QBoxLayout::TopToBottom, QBoxLayout::BottomToTop};
        noteArea->setDirection(directions[place]);
        // Places 0 and 1 put the bar beside the note, so it runs vertically; 2 and 3 put it above
        // or below.
        ui.VerticalBar->setOrientation(place <= 1 ? Qt::Vertical : Qt::Horizontal);
    }
    ui.StatusBar1->setVisible(s.StatusBar);

    applyEditorFont();

    QList<QRect> screens;
    // The primary screen goes first in the list, and the loop skips it so that it is not listed
    // twice.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    const QRect place = settings::placeWindow(QRect(s.FormLeft, s.FormTop, s.FormWidth, s.FormHeight), screens);
    // move() places the frame while resize() sets the size without it, matching the pos() and
    // geometry() that SaveSettings() stores.
    f.move(place.topLeft());
    f.resize(place.size());

    // The note gets what the list leaves: 800 wide with a list of 150 gives 650 and 150. qMax
    // keeps the share at 1 or more when the list is stored wider than the window.
    ui.Splitter2->setSizes({qMax(1, s.FormWidth - s.SubTabsWidth), s.SubTabsWidth});
    ui.ListBoxSubTabs->setVisible(s.ShowSubtabsOnNote);

    applyEditorColors();
    QPalette subTabs = ui.ListBoxSubTabs->palette();
    subTabs.setColor(QPalette::Base,
                     colorOf(s.SubTabsColor, subTabs.color(QPalette::Base), subTabs.color(QPalette::Text)));
    ui.ListBoxSubTabs->setPalette(subTabs);
    QPalette picture = ui.Panel1->palette();
    picture.setColor(QPalette::Window, colorOf(s.ImageBackColor, Qt::black, Qt::white));
    ui.Panel1->setPalette(picture);
    // Without this a child widget does not paint its Window colour by itself.
    ui.Panel1->setAutoFillBackground(true);

    ui.TreeView1->setVisible(s.TreeBar);
    // Inserting a widget the splitter already holds moves it, so this picks the side. The sizes
    // set next must follow the same order.
    ui.Splitter1->insertWidget(s.TreeBarLeft ? 0 : 1, ui.TreeView1);
    if (s.TreeBarLeft)
        ui.Splitter1->setSizes({s.TreeBarWidth, qMax(1, s.FormWidth - s.TreeBarWidth)});
    else
        ui.Splitter1->setSizes({qMax(1, s.FormWidth - s.TreeBarWidth), s.TreeBarWidth});

    ui.PanelTemp->setVisible(s.TempMemoVis);
    ui.Splitter4->setSizes({qMax(1, s.FormHeight - s.TempMemoHeight), s.TempMemoHeight});

    ui.TableStringGrid1->setCellLines(s.TableHLines, s.TableVLines);

    // This also shows the window, so it comes after the placing and the pane sizes.
    ResolveWorkingFolder();

    a.LockTabsPosition1->setChecked(s.LockTabs);
    f.navigation().ApplyTabLock();
    a.LockText1->setChecked(s.LockText);
    // Either reason is enough to make the editor read-only.
    ui.memo1->setReadOnly(s.LockText || !f.note().savePermission);

    f.position().rememberedCategory = s.LastUsedCategory;
    f.position().rememberedTab = s.LastUsedTab;

    // The size set before maximizing is the one the window returns to: a screen of 1920 by 1080
    // gives 1820 by 1030, in place of the stored size.
    if (s.WindowMax) {
        if (QScreen *screen = f.screen())
            f.resize(screen->size().width() - 100, screen->size().height() - 50);
        f.showMaximized();
    }
    // Comes after the maximizing, as showMaximized() would clear the minimized state.
    if (s.WindowMin)
        f.showMinimized();
}

void SettingsBinding::ResolveWorkingFolder()
{
    TForm1 &f = m_form;
    Folders &folders = f.folders();
    const QString stored = f.held().WorkingDir;
    const QString wanted = stored.isEmpty() ? folders.start + u"notes1/"_s : store::withTrailingSlash(stored);
    // The conditions run in order, and the folders change only once the process has really entered
    // the wanted one.
    if (wanted != folders.working && QFileInfo(wanted).isDir() && QDir::setCurrent(wanted)) {
        folders.working = wanted;
        folders.lastDialog = wanted;
    }
    // Also covers a wanted folder that equals the working one or could not be entered: the process
    // then goes to the working folder.
    QDir::setCurrent(folders.working);
    f.show();
    // A stored folder that cannot be entered is left to the opening of the notebook, which
    // falls back to the folder the program is in.
    if (!stored.isEmpty() && !QFileInfo(wanted).isDir())
        folders.working = folders.start;
}

void SettingsBinding::SaveSettings()
{
    TForm1 &f = m_form;
    const TForm1::Widgets &ui = f.ui();
    settings::Settings &s = f.held();

    const QFont font = ui.memo1->font();
    s.FontSize = font.pointSize();
    // The stored spelling is kept while it stands for the same family as the editor's font.
    s.FontName = font.family() == QFont(s.FontName).family() ? s.FontName : font.family();
    s.FontBold = font.bold();
    // A hidden pane has no useful width, so the held one stays. The same goes for the two panes
    // below.
    if (ui.ListBoxSubTabs->isVisible())
        s.SubTabsWidth = ui.ListBoxSubTabs->width();
    if (ui.TreeView1->isVisible())
        s.TreeBarWidth = ui.TreeView1->width();
    if (ui.PanelTemp->isVisible())
        s.TempMemoHeight = ui.PanelTemp->height();
    s.WindowMin = f.isMinimized();
    s.WindowMax = f.isMaximized();
    // A minimized window is stored with its normal bounds; a maximized one is stored with its
    // maximized size.
    const QRect bounds = f.isMinimized() ? f.normalGeometry() : f.geometry();
    s.FormHeight = bounds.height();
    s.FormWidth = bounds.width();
    s.FormTop = f.isMinimized() ? bounds.top() : f.pos().y();
    s.FormLeft = f.isMinimized() ? bounds.left() : f.pos().x();
    s.LockTabs = f.actions().LockTabsPosition1->isChecked();
    s.LockText = f.actions().LockText1->isChecked();
    s.LastUsedCategory = f.position().rememberedCategory;
    s.LastUsedTab = f.position().rememberedTab;
    s.WorkingDir = f.folders().working;

    ini::IniFile file(settings::settingsFilePath());
    QString error;
    // Stops before writing, so that a file that could not be read is not replaced.
    if (!file.load(&error)) {
        f.reportError(error);
        return;
    }
    s.write(file);
    // Creates the settings folder when it does not exist yet; if that fails, the save below is
    // left to report it.
    QDir().mkpath(QFileInfo(file.path()).absolutePath());
    if (!file.save(&error))
        f.reportError(error);
}
