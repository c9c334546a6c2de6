#pragma once

#include "store/textcodec.h"

#include <QString>

// Plain state of the running notebook, owned by the main window and reachable by logic and tests
// without a window.

enum class NoteKind { Simple, Table, Linked };
enum class SaveTarget { Normal, Link };

// Which note is shown, and which numbers the next loading of a list makes current.
struct NotebookPosition
{
    int currentCategory = 0;
    int currentTab = 0;
    int rememberedCategory = 0;
    int rememberedTab = 0;
};

// The flags that guard the shown note.
struct ShownNote
{
    QString shownFileName;
    SaveTarget saveTarget = SaveTarget::Normal;
    QString linkTarget;
    NoteKind kind = NoteKind::Simple;
    bool lockedOrigin = false;
    // False when the note's text cannot be written back (its file or link target could not be
    // read, or a locked note stayed closed). The editor then takes no typing, and the reason is
    // shown in the status bar.
    bool savePermission = true;
    QString readOnlyReason;
    bool modified = false;
    bool changeTracking = false;
    // The editor still holds the note of a category left through the tree, already saved; the
    // next save has nothing to write and no cursor to record.
    bool stale = false;
    // The encoding the note's file was read in, so saving writes it back the same way.
    store::TextEncoding encoding = store::TextEncoding::Windows1252;
};

// Flags that keep change events raised by the program from starting a second show.
struct ListFlags
{
    bool listsReady = false;
    bool treeSwitch = false;
    bool navigating = false; // set while the note history moves to a note
};
