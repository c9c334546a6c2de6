// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/viewcommands.h"

#include "core/navigation.h"
#include "core/prompts.h"
#include "core/settingsbinding.h"
#include "settings/optionsdialog.h"
#include "settings/settingsmodel.h"
#include "widgets/actions.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

const QString ViewCommands::FixedFace = u"Fixedsys"_s;
const QString ViewCommands::ProportionalFace = u"MS Sans Serif"_s;

namespace {
// The font size steps of "Increase" and "Decrease", and the smallest size "Decrease" starts from.
constexpr int FontStep = 2;
constexpr int SmallestToDecrease = 9;
} // namespace

QPixmap builtInTexture(const QColor &base)
{
    constexpr int Side = 64;
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(base);
    // A fixed grain, the same in every run: lighter and darker specks and a faint weave.
    quint32 seed = 0x2545F491u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            int shade = int(next() % 17) - 8;
            if ((x + y) % 8 == 0)
                shade -= 6;
            const QColor c = base;
            image.setPixel(x, y,
                           qRgb(qBound(0, c.red() + shade, 255), qBound(0, c.green() + shade, 255),
                                qBound(0, c.blue() + shade - 2, 255)));
        }
    }
    return QPixmap::fromImage(image);
}

ViewCommands::ViewCommands(Widgets widgets, Actions &actions, SettingsModel &settings, SettingsBinding &binding,
                           Navigation &navigation, Prompts &prompts, std::function<TFormOptions &()> options,
                           QString texturePath)
    : m_ui(widgets)
    , m_actions(actions)
    , m_settings(settings)
    , m_binding(binding)
    , m_navigation(navigation)
    , m_prompts(prompts)
    , m_options(std::move(options))
    , m_texturePath(std::move(texturePath))
{
    for (QWidget *strip : {m_ui.toolStrip, m_ui.verticalStrip})
        strip->installEventFilter(this);
    connect(&m_settings, &SettingsModel::changed, this, &ViewCommands::followSettings);
    followSettings();
}

void ViewCommands::followSettings()
{
    const settings::Settings &s = m_settings.values();
    {
        const QSignalBlocker blocker(m_actions.showMenuBar);
        m_actions.showMenuBar->setChecked(s.ShowMenu);
    }
    if (s.CoolTexture != !m_texture.isNull())
        applyTexture(s.CoolTexture);
}

template<typename Edit> void ViewCommands::changeFont(Edit &&edit)
{
    const bool saved = m_navigation.leave();
    m_settings.change(std::forward<Edit>(edit));
    if (saved)
        m_navigation.reload();
}

void ViewCommands::ChooseEditorFont()
{
    const std::optional<QFont> chosen = m_prompts.chooseFont(m_ui.editor->font());
    if (!chosen)
        return;
    const int size = chosen->pointSize() > 0 ? chosen->pointSize() : m_ui.editor->font().pointSize();
    const bool saved = m_navigation.leave();
    // The editor takes the whole font; the settings keep its face, size and boldness. The grid
    // follows even when only what the settings do not hold (italic) changed.
    m_ui.editor->setFont(*chosen);
    m_settings.change([&](settings::Settings &s) {
        s.FontName = chosen->family();
        s.FontSize = size;
        s.FontBold = chosen->bold();
    });
    m_binding.applyEditorFont();
    if (saved)
        m_navigation.reload();
}

void ViewCommands::IncreaseFontSize()
{
    const int size = m_ui.editor->font().pointSize();
    changeFont([size](settings::Settings &s) { s.FontSize = size + FontStep; });
}

void ViewCommands::DecreaseFontSize()
{
    const int size = m_ui.editor->font().pointSize();
    if (size < SmallestToDecrease)
        return;
    changeFont([size](settings::Settings &s) { s.FontSize = size - FontStep; });
}

void ViewCommands::SetFontFace(const QString &face)
{
    changeFont([&face](settings::Settings &s) { s.FontName = face; });
}

void ViewCommands::ToggleStayOnTop()
{
    const bool on = m_actions.stayOnTop->isChecked();
    m_navigation.leave();
    QWidget &window = *m_ui.window;
    if (window.isMaximized()) {
        // The size the window returns to when it is restored: the screen's, less a margin.
        if (const QScreen *screen = window.screen()) {
            const Qt::WindowStates state = window.windowState();
            window.setWindowState(state & ~Qt::WindowMaximized);
            window.resize(screen->size() - QSize(100, 50));
            window.setWindowState(state);
        }
    }
    m_settings.change([on](settings::Settings &s) { s.StayonTop = on; });
}

void ViewCommands::refresh()
{
    if (m_navigation.leave())
        m_navigation.reload();
}

void ViewCommands::toggleMenuBar()
{
    m_options().ShowMenu2->setChecked(m_actions.showMenuBar->isChecked());
    // The dialog's handler may have been refused; the mark shows what holds.
    const QSignalBlocker blocker(m_actions.showMenuBar);
    m_actions.showMenuBar->setChecked(m_settings.values().ShowMenu);
}

void ViewCommands::ToggleMinView()
{
    // On, only the tabs and the note stay; off, all seven parts come back, whatever they were.
    const bool shown = !m_actions.minView->isChecked();
    TFormOptions &o = m_options();
    for (QCheckBox *box : {o.TipsBar1, o.ShowToolbar2, o.ShowMenu2, o.ShowTheGoodiesToolBar1, o.StatusBar2,
                           o.ShowSubtabsNote1, o.ShowSubtabsImgTables1})
        box->setChecked(shown);
}

void ViewCommands::applyTexture(bool on)
{
    m_texture = QPixmap();
    if (on) {
        const QImage picture = QFileInfo::exists(m_texturePath) ? QImage(m_texturePath) : QImage();
        m_texture = picture.isNull() ? builtInTexture(m_ui.toolStrip->palette().color(QPalette::Window))
                                     : QPixmap::fromImage(picture);
    }
    m_ui.toolStrip->update();
    m_ui.verticalStrip->update();
}

bool ViewCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The strips hold the tool bars, which draw no background of their own: the texture drawn
    // under them shows between and behind the buttons.
    if (event->type() == QEvent::Paint && !m_texture.isNull()) {
        auto *strip = static_cast<QWidget *>(watched);
        QPainter painter(strip);
        painter.drawTiledPixmap(strip->rect(), m_texture);
    }
    return QObject::eventFilter(watched, event);
}
