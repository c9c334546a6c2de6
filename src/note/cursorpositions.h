#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class TForm1;

namespace store {
class PositionFile;
}

// Where the user was: the cursor in every note, the last tab of every category and the last
// category, kept in the working folder's position file while `RememberCurs` is on. Owns the one
// in-memory copy of that file, read when first needed and again only when it changed on disk,
// and written at once after every change; the renumbering commands move their values in it too.
// Uses the editor and the numbers of TForm1.
class CursorPositions
{
public:
    explicit CursorPositions(TForm1 &form);
    ~CursorPositions();

    void SaveCursor();
    void RestoreCursor();
    void SaveLastTab();
    void LoadLastTab();
    void SaveLastCategory();
    void LoadLastCategory();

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

    TForm1 &m_form;
    std::unique_ptr<store::PositionFile> m_file;
    QString m_folder;
    bool m_enabled = false;
    Stamp m_stamp;
    bool m_failureReported = false;
};
