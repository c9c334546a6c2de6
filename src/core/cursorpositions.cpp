// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cursorpositions.h"

#include "core/prompts.h"
#include "settings/settingsmodel.h"
#include "store/positionfile.h"
#include "widgets/noteeditor.h"

#include <QFileInfo>
#include <QScrollBar>

// Every read and write of a remembered place goes through file(), which replaces the in-memory
// copy when the working folder or the setting changed, and rereads it when the file on disk did.
// The Save methods change that copy and then call save(), which passes through file() again before
// it writes. RestoreCursor(), lastTab() and lastCategory() only read. A reference from file()
// holds until a later call replaces the copy.
CursorPositions::CursorPositions(const NotebookSession &session, const SettingsModel &settings, NoteEditor &editor,
                                 Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_editor(editor)
    , m_prompts(prompts)
{}

// Defined here because the header only forward-declares PositionFile, and unique_ptr needs the
// whole type to delete it.
CursorPositions::~CursorPositions() = default;

CursorPositions::Stamp CursorPositions::stampOnDisk() const
{
    const QFileInfo info(m_folder + store::PositionFileName);
    // A missing file gives the default stamp, so its later appearance or removal counts as a
    // change.
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

bool CursorPositions::enabled() const
{
    return m_settings.values().RememberCurs;
}

store::PositionFile &CursorPositions::file()
{
    const QString &folder = m_session.folders.working;
    const bool on = enabled();
    if (!m_file || folder != m_folder || on != m_enabled) {
        m_folder = folder;
        m_enabled = on;
        m_file = std::make_unique<store::PositionFile>(folder, on);
        m_file->load();
        m_stamp = stampOnDisk();
        return *m_file;
    }
    // Reading the file costs far more than looking at it: read it again only when it changed.
    if (m_enabled && !m_file->hasUnsavedChanges()) {
        // The stamp is taken before the reading: a write that lands during load() leaves the older
        // stamp here, and the next call reads again.
        const Stamp now = stampOnDisk();
        if (!(now == m_stamp)) {
            m_file->load();
            m_stamp = now;
        }
    }
    return *m_file;
}

bool CursorPositions::save()
{
    // After a setter this gives the same copy with its pending change, since file() does not
    // reread over unsaved changes.
    store::PositionFile &positions = file();
    QString error;
    const bool saved = positions.save(&error);
    // Taken anew after the write, so that file() does not mistake this class's own write for a
    // change from outside.
    m_stamp = stampOnDisk();
    // A cursor place is no note: a position file that cannot be written is reported once, not at
    // every move through a read-only notebook, and again only after it could be written.
    if (!saved && !m_failureReported)
        m_prompts.error(error);
    m_failureReported = !saved;
    return saved;
}

void CursorPositions::SaveCursor()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    const NotebookPosition &pos = m_session.position();
    positions.setCursor(pos.currentCategory, pos.currentTab, int(m_editor.crlfCursorPosition()));
    save();
}

void CursorPositions::RestoreCursor()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    const NotebookPosition &pos = m_session.position();
    m_editor.setCrlfCursorPosition(positions.cursor(pos.currentCategory, pos.currentTab));
    if (m_editor.crlfCursorPosition() > 300) {
        QScrollBar *bar = m_editor.verticalScrollBar();
        bar->setValue(bar->value() + 1);
    }
}

void CursorPositions::SaveLastTab()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    positions.setLastTab(m_session.position().currentCategory, m_session.position().currentTab);
    save();
}

void CursorPositions::SaveLastCategory()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    positions.setLastCategory(m_session.position().currentCategory);
    save();
}

int CursorPositions::lastTab(int category)
{
    store::PositionFile &positions = file();
    // -1 is no valid tab; Navigation's clampedTab() turns it into 0.
    return positions.enabled() ? positions.lastTab(category) : -1;
}

int CursorPositions::lastCategory()
{
    store::PositionFile &positions = file();
    return positions.enabled() ? positions.lastCategory() : -1;
}
