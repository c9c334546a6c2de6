// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/notestate.h"

// Looks up the current names by position and sets the shown note's state for each way a note is
// read. A note read whole takes its state in one step through takeRead. A large one goes through
// takeLoading, which forbids saving, and then takeLoaded, which permits it and leaves the link
// fields, kind and view as takeLoading set them. Both lookups give an empty string for a position
// outside the list.
QString NotebookSession::currentTabName() const
{
    const int t = m_position.currentTab;
    return t >= 0 && t < tabList.entries.size() ? tabList.entries[t] : QString();
}

QString NotebookSession::currentCategoryEntry() const
{
    const int c = m_position.currentCategory;
    return c >= 0 && c < categoryList.entries.size() ? categoryList.entries[c] : QString();
}

void ShownNote::takeRead(const notes::NoteText &read, const QString &fileName, bool table)
{
    m_shownFileName = fileName;
    m_encoding = read.text.encoding;
    m_lineEnds = read.lineEnds;
    setLock(read.locked, read.lockForm, read.lockParams);
    // Never write over a file that could not be read, nor a locked note that stayed closed.
    m_savePermission = read.writable();
    m_readOnlyReason = read.readOnlyReason;
    m_saveTarget = read.linked ? SaveTarget::Link : SaveTarget::Normal;
    m_linkTarget = read.linkTarget;
    m_linkPath = read.linkPath;
    m_linkMissing = read.linkMissing;
    m_readStamp = read.stamp;
    // Table wins over linked: a linked note shown as a table gets NoteKind::Table, and
    // m_saveTarget still tells that it is a link.
    m_kind = table ? NoteKind::Table : read.linked ? NoteKind::Linked : NoteKind::Simple;
    m_view = table ? ViewMode::Table : ViewMode::Text;
}

void ShownNote::takeLoading(const notes::LargeText &large, const QString &fileName, const QString &reason)
{
    m_shownFileName = fileName;
    m_encoding = store::TextEncoding::Windows1252;
    m_lineEnds = store::LineEnds::CrLf;
    m_lockedOrigin = false;
    // Nothing may write the note until all of it is in the editor.
    m_loading = true;
    m_savePermission = false;
    m_readOnlyReason = reason;
    m_saveTarget = large.linked ? SaveTarget::Link : SaveTarget::Normal;
    m_linkTarget = large.linkTarget;
    m_linkPath = large.linked ? large.path : QString();
    m_linkMissing = false;
    // An empty stamp, so that the stamp of the note shown before is not taken for this one's.
    m_readStamp = {};
    m_kind = large.linked ? NoteKind::Linked : NoteKind::Simple;
    m_view = ViewMode::Text;
}

void ShownNote::takeLoaded(store::TextEncoding encoding, store::LineEnds lineEnds, const notes::FileStamp &stamp)
{
    m_encoding = encoding;
    // A normal note keeps the CR LF set by takeLoading, whatever line ends were passed in.
    if (m_saveTarget == SaveTarget::Link)
        m_lineEnds = lineEnds;
    m_readStamp = stamp;
    m_savePermission = true;
    m_readOnlyReason.clear();
}

void ShownNote::setLock(bool locked, notes::LockForm form, const strong::Params &params)
{
    m_lockedOrigin = locked;
    m_lockForm = form;
    m_lockParams = params;
}
