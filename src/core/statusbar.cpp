// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/statusbar.h"

#include "core/notelifecycle.h"
#include "note/statustext.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "widgets/noteeditor.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;

#include <algorithm>

// Fills the labels of the status bar from the session's note, the editor and the grid, with texts
// made by the status functions in the session's language. Signals of the settings, the editor and
// the note's lifecycle, connected here, each refresh the panels they concern, while
// UpdateKindPanels refreshes every panel but the insert one. No text is set during construction,
// so the panels keep what they had until a signal or a call comes. The labels, widgets and session
// are held by pointer or reference and must outlive this object.
StatusPanels::StatusPanels(QLabel *const (&panels)[6], const NoteEditor &editor, const QTableView &grid,
                           const NotebookSession &session, const SettingsModel &settings,
                           const NoteLifecycle &lifecycle)
    : m_editor(editor)
    , m_grid(grid)
    , m_session(session)
    , m_settings(settings)
    , m_cursorShown(settings.values().DisplayCursorPos)
{
    // Only the pointers are copied. Their order must be that of the Panel enum, because panel()
    // uses the enum value as the index.
    std::copy(std::begin(panels), std::end(panels), m_panels);
    // The cursor panels are filled at once when switched on, and emptied when switched off.
    connect(&settings, &SettingsModel::changed, this, [this] {
        // The signal comes for a change of any setting, so the last known value is kept and only a
        // real switch fills or clears the panels.
        const bool shown = m_settings.values().DisplayCursorPos;
        if (shown == m_cursorShown)
            return;
        m_cursorShown = shown;
        if (shown) {
            UpdateCursorPanels();
        } else {
            panel(Panel::Cursor)->clear();
            panel(Panel::Size)->clear();
        }
    });
    connect(&editor, &QPlainTextEdit::cursorPositionChanged, this, &StatusPanels::UpdateCursorPanels);
    connect(&editor, &QPlainTextEdit::selectionChanged, this, &StatusPanels::UpdateCursorPanels);
    connect(&editor, &NoteEditor::keyReleased, this, &StatusPanels::followKeyRelease);
    // Text put in by a command (an opened file, a dropped path) leaves the caret where it was.
    connect(&lifecycle, &NoteLifecycle::edited, this, &StatusPanels::UpdateCursorPanels);
    connect(&lifecycle, &NoteLifecycle::modifiedChanged, this, [this](bool modified) {
        setModifiedPanel(modified);
        if (!modified)
            updateFilePanel(); // a saved link target is there now
    });
    connect(&lifecycle, &NoteLifecycle::viewModeChanged, this, &StatusPanels::UpdateKindPanels);
    // A large note's load went on: its read-only reason says how far.
    connect(&lifecycle, &NoteLifecycle::loadProgressed, this, &StatusPanels::updateFilePanel);
}

void StatusPanels::UpdateCursorPanels()
{
    // While change tracking is off the two panels keep their last texts.
    if (!m_settings.values().DisplayCursorPos || !m_session.note.changeTracking())
        return;
    if (m_session.note.view() == ViewMode::Table) {
        // Without a current cell the index is invalid with row and column -1, so the panel is
        // given 0 and 0.
        const QModelIndex current = m_grid.currentIndex();
        const QAbstractItemModel *model = m_grid.model();
        panel(Panel::Cursor)->setText(status::cursorPanel(current.row() + 1, current.column() + 1));
        panel(Panel::Size)
            ->setText(status::tableSizePanel(m_session.texts, model ? model->rowCount() + 1 : 0,
                                             model ? model->columnCount() : 0));
        return;
    }
    const qsizetype p = m_editor.crlfCursorPosition();
    int line = 0;
    qsizetype lineStart = 0;
    m_editor.cursorLine(&line, &lineStart);
    // Line and column are shown counted from 1: a caret at offset 25 in a line that starts at 20
    // is in column 6.
    panel(Panel::Cursor)->setText(status::cursorPanel(line + 1, int(p - lineStart + 1)));
    int lines = 0;
    qsizetype characters = 0;
    m_editor.textSize(&lines, &characters);
    panel(Panel::Size)->setText(status::sizePanel(m_session.texts, lines, int(characters)));
}

void StatusPanels::UpdateKindPanels()
{
    const ShownNote &note = m_session.note;
    // This text also tells retranslate that a note has been shown, so it must not be empty once a
    // note is there.
    panel(Panel::Kind)->setText(status::kindPanel(m_session.texts, note.kind()));
    updateFilePanel();
    setModifiedPanel(note.modified());
    UpdateCursorPanels();
}

void StatusPanels::updateFilePanel()
{
    const ShownNote &note = m_session.note;
    // A note saved to a link shows the link's target instead of its own name, and a target that
    // does not exist yet is wrapped in a message saying so.
    QString file = note.saveTarget() == SaveTarget::Link ? note.linkTarget() : note.shownFileName();
    if (note.saveTarget() == SaveTarget::Link && note.linkMissing())
        file = m_session.texts.text(lang::Message::LinkNotThereYet).arg(file);
    panel(Panel::File)->setText(status::filePanel(m_session.texts, file, note.readOnlyReason()));
}

void StatusPanels::retranslate()
{
    // Only the panels that show something now: a panel still empty before the first note stays so.
    if (!panel(Panel::Kind)->text().isEmpty())
        UpdateKindPanels();
    // Checked on its own, because UpdateKindPanels leaves this panel alone and it stays empty
    // until the first key release.
    if (!panel(Panel::Insert)->text().isEmpty())
        followKeyRelease();
}

void StatusPanels::followKeyRelease()
{
    // The mode is read from the editor, not worked out from the key, so it is right after any key.
    panel(Panel::Insert)->setText(status::insertPanel(m_session.texts, m_editor.insertMode()));
}

void StatusPanels::setModifiedPanel(bool modified)
{
    panel(Panel::Modified)
        ->setText(status::modifiedPanel(m_session.texts, modified, !m_session.note.readOnlyReason().isEmpty()));
}
