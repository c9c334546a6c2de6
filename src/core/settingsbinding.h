// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settings.h"

#include <QColor>
#include <QObject>

struct Actions;
struct MainWidgets;
class NoteLifecycle;
class NotebookSession;
class QMainWindow;
class SettingsModel;

// Shows the settings in the main window and reads back what the user changed there. Applying the
// view can run again at any time (whenever the settings change); the window's place and the
// sizes of its panes are applied once, at start. The settings file is read and written by the
// start and exit sequence, not here.
class SettingsBinding : public QObject
{
    Q_OBJECT
public:
    SettingsBinding(QMainWindow &window, const MainWidgets &ui, Actions &actions, const SettingsModel &settings,
                    const NotebookSession &session, const NoteLifecycle &lifecycle);

    // Menus, bars, fonts, colours, cursors, the tree's side and the check marks of the settings.
    void applyView();
    // The window's place, size and state, and the sizes of the panes.
    void applyGeometry();
    // The settings with what the window shows now: fonts, sizes, the place, the position.
    settings::Settings collect(const NotebookSession &session) const;
    // The background of the editor and the grid: `Color` for every note, or while `SameColor` is
    // off the palette's colour of the shown note's tab. Runs again each time a note is shown.
    void ApplyTabColor();
    // The editor font from the settings (what they do not hold, such as italic, stays as it is);
    // the grid takes a copy of it, with rows twice the font size high.
    void applyEditorFont();

private:
    void setStaysOnTop(bool on);

    QMainWindow &m_window;
    const MainWidgets &m_ui;
    Actions &m_actions;
    const SettingsModel &m_settings;
    const NotebookSession &m_session;
};
