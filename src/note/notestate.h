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

// The flags that guard the shown note. The note lifecycle writes them; other parts read them.
struct ShownNote
{
    QString shownFileName;
    SaveTarget saveTarget = SaveTarget::Normal;
    QString linkTarget;       // as the note names it
    QString linkPath;         // where the linked text is read and written
    bool linkMissing = false; // the link target is not there yet; the first save makes it
    NoteKind kind = NoteKind::Simple;
    ViewMode view = ViewMode::Text;
    bool lockedOrigin = false;
    // The locked form the note is written back in, and a strong one's salt and cost (not
    // secret), so that its key is not derived again.
    notes::LockForm lockForm = notes::LockForm::None;
    strong::Params lockParams;
    // False when the note's text cannot be written back (its file or link target could not be
    // read, or a locked note stayed closed). The editor then takes no typing, and the reason is
    // shown in the status bar.
    bool savePermission = true;
    QString readOnlyReason;
    // A large note's text is still arriving: the note is read-only, and nothing saves it.
    bool loading = false;
    bool modified = false;
    // On while the note is shown; off while it is loaded, so that filling the editor and marking
    // titles and links never counts as an edit.
    bool changeTracking = false;
    // The encoding the note's file was read in, so saving writes it back the same way.
    store::TextEncoding encoding = store::TextEncoding::Windows1252;
    // How the file is written back ends its lines: CR LF for a note, a link target's own style.
    store::LineEnds lineEnds = store::LineEnds::CrLf;
    // The file the text was read from (or last written to), as it was then; saving checks that
    // no other program changed it since.
    notes::FileStamp readStamp;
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
// texts of the dialogs. Every part may read it; the position has one writer, the navigation,
// which the compiler holds to.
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
