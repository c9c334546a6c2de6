// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "note/notestate.h"

#include <QDateTime>
#include <QString>

#include <memory>

class NoteEditor;
class Prompts;
class SettingsModel;

namespace store {
class PositionFile;
}

// Where the user was: the cursor in every note, the last tab of every category and the last
// category, kept in the working folder's position file while `RememberCurs` is on. Owns the one
// in-memory copy of that file, read when first needed and again only when it changed on disk,
// and written at once after every change; the renumbering commands move their values in it too.
class CursorPositions
{
public:
    CursorPositions(const NotebookSession &session, const SettingsModel &settings, NoteEditor &editor,
                    Prompts &prompts);
    ~CursorPositions();

    bool enabled() const;
    // Records the editor's cursor for the shown note, and puts it back when the note is shown.
    void SaveCursor();
    void RestoreCursor();
    // Records the current tab as its category's last one, and the current category as the last.
    void SaveLastTab();
    void SaveLastCategory();
    // What was recorded; -1 when nothing is remembered (the setting is off).
    int lastTab(int category);
    int lastCategory();

    // The working folder's position file, up to date with the disk.
    store::PositionFile &file();
    // Writes the changes made to file(); false when the system refuses, reported the first time.
    bool save();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };
    Stamp stampOnDisk() const;

    const NotebookSession &m_session;
    const SettingsModel &m_settings;
    NoteEditor &m_editor;
    Prompts &m_prompts;
    std::unique_ptr<store::PositionFile> m_file;
    QString m_folder;
    bool m_enabled = false;
    Stamp m_stamp;
    bool m_failureReported = false;
};
