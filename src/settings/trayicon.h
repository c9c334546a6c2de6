// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class Prompts;
class QAction;
class QCheckBox;
class QMenu;
class QWidget;
class SettingsModel;

namespace lang {
class LanguageTexts;
}

// The program's icon in the desktop's notification area. While `MinTray` is on and the desktop
// has a notification area, a minimised window leaves the task bar and the icon shows in its
// place; a left click on the icon, or "Restore" in its menu, brings the window back to the front
// and the icon goes. Where the desktop has no notification area, minimising works as usual and
// the Options dialog's check box is disabled with a tool tip that says why. Uses the window, the
// settings, the prompts (whether there is a notification area), the two commands of its menu and
// the Options check box once the dialog is built; owns the icon and its menu.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(QWidget &window, const SettingsModel &settings, Prompts &prompts, QAction &restore, QAction &exit);

    // The Options dialog's box, once the dialog is built.
    void watchOption(QCheckBox &option);

    // The window out of its minimised state, shown and in front; the icon goes.
    void RestoreFromTray();
    // The window is hidden, and the icon stands for it.
    bool inTray() const { return m_icon.isVisible(); }
    QSystemTrayIcon &icon() { return m_icon; }
    QMenu &menu() { return *m_menu; }
    void retranslate(const lang::LanguageTexts &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active() const;
    void moveToTray();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    // The Options check box can be used only where there is a notification area.
    void describeOption();

    QWidget &m_window;
    const SettingsModel &m_settings;
    Prompts &m_prompts;
    QCheckBox *m_option = nullptr;
    QSystemTrayIcon m_icon;
    QMenu *m_menu = nullptr; // PopupMenu2Tray
    QString m_noTrayTip;
};
