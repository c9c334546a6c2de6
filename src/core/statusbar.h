// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QObject>

class CommandStates;
class NoteEditor;
class NoteLifecycle;
class QLabel;
class QTableView;
class SettingsModel;

// The six panels of the status bar: the cursor, the size, modified, insert, the kind of note and
// its file. Reads the editor or the grid and the shown note; writes only the panels.
class StatusPanels : public QObject
{
    Q_OBJECT
public:
    enum class Panel { Cursor, Size, Modified, Insert, Kind, File };

    StatusPanels(QLabel *const (&panels)[6], const NoteEditor &editor, const QTableView &grid,
                 const NotebookSession &session, const SettingsModel &settings, const NoteLifecycle &lifecycle);

    QLabel *panel(Panel which) const { return m_panels[int(which)]; }

    void UpdateCursorPanels();
    // After a note is shown or changes its kind: the kind, the file, modified and the cursor.
    void UpdateKindPanels();
    void followKeyRelease();
    void setModifiedPanel(bool modified);
    // The note's file, and what it says of the file: read-only, or a link target not there yet.
    void updateFilePanel();
    // The panels' texts again, in the language in use.
    void retranslate();

private:
    QLabel *m_panels[6];
    const NoteEditor &m_editor;
    const QTableView &m_grid;
    const NotebookSession &m_session;
    const SettingsModel &m_settings;
    bool m_cursorShown; // the cursor panels are on (`DisplayCursorPos`)
};
