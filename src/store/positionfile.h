// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace ini {
class IniFile;
class ProfileIndex;
} // namespace ini

namespace store {

// The working folder's "CursPos.ini": the cursor position in every note ("Tabs", key "c-t"), the
// last tab of every category ("Categories", key "c") and the last category ("Category", key
// "Category"). Values are integers, "0x" read as hexadecimal, anything missing reads as 0.
//
// A command opens it once, reads and changes values in memory and saves once, so moving ten
// thousand values costs one write. A disabled file (the option to remember positions is off)
// reads every value as 0, changes nothing and never touches the disk.
class PositionFile
{
public:
    PositionFile(const QString &folder, bool enabled);
    ~PositionFile();
    PositionFile(const PositionFile &) = delete;
    PositionFile &operator=(const PositionFile &) = delete;

    bool enabled() const { return m_enabled; }
    QString path() const; // folder + "CursPos.ini"

    // Reads the file, dropping changes not yet saved; a missing or unreadable file is an empty
    // one. The first read or change loads it when this was not called.
    void load();
    // Writes the file when a value changed since loading; false with "Unable to write to <path>"
    // and the reason when the system refuses. A file that exists but could not be read is never written over,
    // so the values it holds are not lost.
    bool save(QString *error);
    bool hasUnsavedChanges() const { return m_changed; }

    int cursor(int category, int tab) const;
    void setCursor(int category, int tab, int position);
    int lastTab(int category) const;
    void setLastTab(int category, int tab);
    int lastCategory() const;
    void setLastCategory(int category);

    // The moves of the renumbering commands. A missing key reads as 0, so a move that changes
    // nothing a reader could see writes nothing either.
    void copyCursor(int category, int fromTab, int toTab); // c-toTab := c-fromTab
    void swapCursors(int categoryA, int tabA, int categoryB, int tabB);
    void swapLastTabs(int categoryA, int categoryB);

private:
    void ensureLoaded() const;
    // The INI engine holds the file from the first change on.
    void ensureEngine();
    int read(const QString &section, const QString &key) const;
    // `keepZero`: a key that is missing and set to 0 is still written (a plain set of a value
    // creates its key, as the user asked for it); the renumbering moves leave such keys out.
    void write(const QString &section, const QString &key, int value, bool keepZero);

    QString m_folder;
    bool m_enabled = false;
    bool m_changed = false;
    mutable bool m_loaded = false;
    mutable bool m_loadFailed = false;
    std::unique_ptr<ini::IniFile> m_file;
    // Until the first change the values are read from the index of the file's bytes.
    std::unique_ptr<ini::ProfileIndex> m_index;
    mutable QByteArray m_bytes;
    mutable bool m_indexed = false;
};

} // namespace store
