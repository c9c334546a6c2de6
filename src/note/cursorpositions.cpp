/*
 * Keeps the position file's in-memory copy in step with the disk and moves cursor, tab and
 * category numbers between it and the form. The saving and loading methods all go through file(),
 * which decides whether to reuse, reread or replace the copy. Savers change that copy and then
 * call save(), which writes it and notes the file's new stamp. When remembering is switched off
 * they return without touching the form or the file's values.
 */
#include "note/cursorpositions.h"

#include "note/noteeditor.h"
#include "note/tform1.h"
#include "store/positionfile.h"

#include <QFileInfo>
#include <QScrollBar>

CursorPositions::CursorPositions(TForm1 &form)
    : m_form(form)
{}

// Defined here because unique_ptr needs the complete PositionFile type to delete it, and the
// header only declares it.
CursorPositions::~CursorPositions() = default;

// Looks in m_folder, which must be set first. A missing file gives the default stamp, so two looks
// at a missing file compare equal.
CursorPositions::Stamp CursorPositions::stampOnDisk() const
{
    const QFileInfo info(m_folder + store::PositionFileName);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

store::PositionFile &CursorPositions::file()
{
    const QString &folder = m_form.folders().working;
    const bool enabled = m_form.held().RememberCurs;
    if (!m_file || folder != m_folder || enabled != m_enabled) {
        m_folder = folder;
        m_enabled = enabled;
        m_file = std::make_unique<store::PositionFile>(folder, enabled);
        m_file->load();
        m_stamp = stampOnDisk();
        return *m_file;
    }
    // Reading the file costs far more than looking at it: read it again only when it changed.
    if (m_enabled && !m_file->hasUnsavedChanges()) {
        // Reached only without unsaved changes, since rereading would overwrite them.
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
    store::PositionFile &positions = file();
    QString error;
    const bool saved = positions.save(&error);
    // Takes the stamp after our own write, so the next file() does not mistake it for a foreign
    // change.
    m_stamp = stampOnDisk();
    // A cursor place is no note: a position file that cannot be written is reported once, not at
    // every move through a read-only notebook, and again only after it could be written.
    if (!saved && !m_failureReported)
        m_form.reportError(error);
    m_failureReported = !saved;
    return saved;
}

void CursorPositions::SaveCursor()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    const NotebookPosition &pos = m_form.position();
    positions.setCursor(pos.currentCategory, pos.currentTab, int(m_form.ui().memo1->crlfCursorPosition()));
    save();
}

void CursorPositions::RestoreCursor()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    const NotebookPosition &pos = m_form.position();
    NoteEditor *editor = m_form.ui().memo1;
    editor->setCrlfCursorPosition(positions.cursor(pos.currentCategory, pos.currentTab));
    // Position 301 scrolls one step further down, 300 does not.
    if (editor->crlfCursorPosition() > 300) {
        QScrollBar *bar = editor->verticalScrollBar();
        bar->setValue(bar->value() + 1);
    }
}

void CursorPositions::SaveLastTab()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    positions.setLastTab(m_form.position().currentCategory, m_form.position().currentTab);
    save();
}

void CursorPositions::LoadLastTab()
{
    store::PositionFile &positions = file();
    if (positions.enabled())
        m_form.position().rememberedTab = positions.lastTab(m_form.position().currentCategory);
}

void CursorPositions::SaveLastCategory()
{
    store::PositionFile &positions = file();
    if (!positions.enabled())
        return;
    positions.setLastCategory(m_form.position().currentCategory);
    save();
}

void CursorPositions::LoadLastCategory()
{
    store::PositionFile &positions = file();
    if (positions.enabled())
        m_form.position().rememberedCategory = positions.lastCategory();
}
