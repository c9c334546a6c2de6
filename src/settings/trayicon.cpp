// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/trayicon.h"

#include "core/prompts.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
QIcon programIcon(const QWidget &window)
{
    if (!window.windowIcon().isNull())
        return window.windowIcon();
    const QIcon themed = QIcon::fromTheme(u"quillmark"_s);
    return themed.isNull() ? window.style()->standardIcon(QStyle::SP_FileDialogDetailedView) : themed;
}
} // namespace

TrayIcon::TrayIcon(QWidget &window, const SettingsModel &settings, Prompts &prompts, QAction &restore, QAction &exit)
    : m_window(window)
    , m_settings(settings)
    , m_prompts(prompts)
{
    m_menu = new QMenu(&window);
    m_menu->setObjectName(u"PopupMenu2Tray"_s);
    m_menu->addAction(&restore);
    m_menu->addSeparator();
    m_menu->addAction(&exit);
    m_icon.setIcon(programIcon(window));
    m_icon.setToolTip(u"Quillmark"_s);
    m_icon.setContextMenu(m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::iconActivated);
    window.installEventFilter(this);
    // Switched off while the window is in the tray, the window comes back.
    connect(&settings, &SettingsModel::changed, this, [this] {
        if (inTray() && !m_settings.values().MinTray)
            RestoreFromTray();
    });
}

bool TrayIcon::active() const
{
    return m_settings.values().MinTray && m_prompts.systemTrayAvailable();
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && m_window.isMinimized() && active()) {
        // Hidden once the window manager is done minimising it; a window minimised at start
        // goes to the tray once it has been shown.
        QTimer::singleShot(0, this, &TrayIcon::moveToTray);
    } else if (watched == m_option && event->type() == QEvent::Show) {
        describeOption(); // a notification area may have come or gone since
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::moveToTray()
{
    if (!m_window.isMinimized() || !active())
        return;
    m_icon.show();
    m_window.hide();
}

void TrayIcon::RestoreFromTray()
{
    m_icon.hide();
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A right click opens the menu, which the icon does itself.
    if (reason == QSystemTrayIcon::Trigger && inTray())
        RestoreFromTray();
}

void TrayIcon::retranslate(const lang::LanguageTexts &texts)
{
    m_noTrayTip = texts.text(lang::Message::NoSystemTray);
    describeOption();
}

void TrayIcon::watchOption(QCheckBox &option)
{
    m_option = &option;
    option.installEventFilter(this);
    describeOption();
}

void TrayIcon::describeOption()
{
    if (!m_option)
        return;
    const bool available = m_prompts.systemTrayAvailable();
    m_option->setEnabled(available);
    m_option->setToolTip(available ? QString() : m_noTrayTip);
}
