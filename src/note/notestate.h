// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notefile.h"
#include "settings/languagetexts.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"

#include <QString>

// Plain state of the running notebook, owned by the main window and reachable by logic and tests
// without a window.

enum class NoteKind { Simple, Table, Linked };
enum class SaveTarget { Normal, Link };
// What shows the note: the editor, the grid, the HTML view or the picture view.
enum class ViewMode { Text, Table, Html, Picture };

// Which note is shown.
struct NotebookPosition
{
    int currentCategory = 0;
    int currentTab = 0;
    bool operator==(const NotebookPosition &) const = default;
};

class NoteLifecycle;
class NoteSaver;

// The flags that guard the shown note. The note lifecycle (and its saver) write them, which the
// compiler holds to; other parts read them.
class ShownNote
{
public:
    const QString &shownFileName() const { return m_shownFileName; }
    SaveTarget saveTarget() const { return m_saveTarget; }
    const QString &linkTarget() const { return m_linkTarget; } // as the note names it
    const QString &linkPath() const { return m_linkPath; }     // where the linked text is read and written
    // The link target is not there yet; the first save makes it.
    bool linkMissing() const { return m_linkMissing; }
    NoteKind kind() const { return m_kind; }
    ViewMode view() const { return m_view; }
    bool lockedOrigin() const { return m_lockedOrigin; }
    // The locked form the note is written back in, and a strong one's salt and cost (not
    // secret), so that its key is not derived again.
    notes::LockForm lockForm() const { return m_lockForm; }
    const strong::Params &lockParams() const { return m_lockParams; }
    // False when the note's text cannot be written back (its file or link target could not be
    // read, or a locked note stayed closed). The editor then takes no typing, and the reason is
    // shown in the status bar.
    bool savePermission() const { return m_savePermission; }
    const QString &readOnlyReason() const { return m_readOnlyReason; }
    // A large note's text is still arriving: the note is read-only, and nothing saves it.
    bool loading() const { return m_loading; }
    bool modified() const { return m_modified; }
    // On while the note is shown; off while it is loaded, so that filling the editor and marking
    // titles and links never counts as an edit.
    bool changeTracking() const { return m_changeTracking; }
    // The encoding the note's file was read in, so saving writes it back the same way.
    store::TextEncoding encoding() const { return m_encoding; }
    // How the file is written back ends its lines: CR LF for a note, a link target's own style.
    store::LineEnds lineEnds() const { return m_lineEnds; }
    // The file the text was read from (or last written to), as it was then; saving checks that
    // no other program changed it since.
    const notes::FileStamp &readStamp() const { return m_readStamp; }

private:
    friend class NoteLifecycle;
    friend class NoteSaver;
    // Taken whole only by its writers.
    ShownNote &operator=(const ShownNote &) = default;
    // A note read whole from its file, `fileName`, shown as a table or as text.
    void takeRead(const notes::NoteText &read, const QString &fileName, bool table);
    // A large note whose text is still arriving from its file: read-only, for `reason`.
    void takeLoading(const notes::LargeText &large, const QString &fileName, const QString &reason);
    // A large note's text is all there, read in `encoding`, from a file that ends its lines in
    // `lineEnds` (kept for a link target) and was as `stamp` says.
    void takeLoaded(store::TextEncoding encoding, store::LineEnds lineEnds, const notes::FileStamp &stamp);
    void setLock(bool locked, notes::LockForm form, const strong::Params &params);

    QString m_shownFileName;
    SaveTarget m_saveTarget = SaveTarget::Normal;
    QString m_linkTarget;
    QString m_linkPath;
    bool m_linkMissing = false;
    NoteKind m_kind = NoteKind::Simple;
    ViewMode m_view = ViewMode::Text;
    bool m_lockedOrigin = false;
    notes::LockForm m_lockForm = notes::LockForm::None;
    strong::Params m_lockParams;
    bool m_savePermission = true;
    QString m_readOnlyReason;
    bool m_loading = false;
    bool m_modified = false;
    bool m_changeTracking = false;
    store::TextEncoding m_encoding = store::TextEncoding::Windows1252;
    store::LineEnds m_lineEnds = store::LineEnds::CrLf;
    notes::FileStamp m_readStamp;
};

// The folders the program works with; all end in "/".
struct Folders
{
    QString start;      // the current folder at start: program-wide files are looked up here first
    QString working;    // the open notebook
    QString temporary;  // private to this run, removed at exit
    QString lastDialog; // where the next Open or Save As dialog opens
    QString helpFile;
    QString dataFolder; // the installed program-wide files
};

class Navigation;

// The running notebook: its folders, its two lists, the note shown and where it is, and the
// texts of the dialogs. Every part may read it; the position has one writer, the navigation, and
// the shown note's flags another, the note lifecycle, which the compiler holds to.
class NotebookSession
{
public:
    Folders folders;
    store::ListFile categoryList;
    store::ListFile tabList;
    ShownNote note;
    lang::LanguageTexts texts;

    const NotebookPosition &position() const { return m_position; }
    int categoryCount() const { return int(categoryList.entries.size()); }
    int tabCount() const { return int(tabList.entries.size()); }
    // The current tab's name and the current category's entry; empty outside the lists.
    QString currentTabName() const;
    QString currentCategoryEntry() const;

private:
    friend class Navigation;
    NotebookPosition m_position;
};
