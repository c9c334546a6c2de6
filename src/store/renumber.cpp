/*
 * Renumbers note files, tab lists and remembered positions when a tab or category is deleted or
 * two tabs change places. Files are renamed on disk at once, while positions change only in the
 * PositionFile's memory, so the caller has to save that object afterwards. Each operation stops at
 * the first failing step and leaves earlier steps done, except that an exchange tries to undo its
 * first rename. checkNotebookWritable() is meant to run beforehand, to find a folder or position
 * file that cannot be written before anything moves.
 */
#include "store/renumber.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"

#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Reads a category's tab list when the file is there. `exists` tells whether it was.
bool readTabNames(const QString &path, bool *exists, QStringList *names, QString *error)
{
    *exists = nameIsTaken(path);
    // Callers reuse one list for several categories, so the names of the previous one must not
    // remain.
    names->clear();
    if (!*exists)
        return true;
    // Read without loadTabList(), which would create a default list. An empty file still counts as
    // existing, with no names.
    ListFile list;
    if (!readListFile(path, &list, error))
        return false;
    *names = std::move(list.entries);
    return true;
}

} // namespace

bool checkNotebookWritable(const QString &folder, const PositionFile &positions, QString *error)
{
    const QString dir = withTrailingSlash(folder);
    // An empty path is no directory to QFileInfo, so the current folder is named explicitly.
    const QFileInfo dirInfo(dir.isEmpty() ? u"."_s : dir);
    const QString shown = dirInfo.absoluteFilePath();
    if (!dirInfo.isDir()) {
        setError(error, u"The notebook folder \"%1\" does not exist."_s.arg(shown));
        return false;
    }
    // Permission bits say nothing to a privileged user or on some file systems: only creating a
    // file proves that the renumbering can create and rename files here.
    {
        // The temporary file is deleted when this block ends, so the probe leaves nothing behind.
        QTemporaryFile probe(dir + u".quillmark-probe-XXXXXX"_s);
        if (!probe.open()) {
            setError(error, u"Cannot create files in the notebook folder \"%1\": %2"_s.arg(shown, probe.errorString()));
            return false;
        }
    }
    if (positions.enabled()) {
        const QFileInfo info(positions.path());
        // exists() is false for a link whose target is missing; the link test catches it, and
        // isFile() then refuses it. A position file that is simply absent passes.
        if (info.exists() || info.isSymLink()) {
            if (!info.isFile()) {
                setError(error, u"Unable to write to %1: it is not a regular file."_s.arg(info.absoluteFilePath()));
                return false;
            }
            if (!info.isWritable()) {
                setError(error, u"Unable to write to %1: the file is read-only."_s.arg(info.absoluteFilePath()));
                return false;
            }
        }
    }
    return true;
}

bool removeTabFiles(const QString &folder, int category, int tab, int tabCount, PositionFile &positions, QString *error)
{
    // tabCount is the number of tabs before the removal.
    if (category < 0 || tab < 0 || tab >= tabCount) {
        setError(error, u"There is no tab %1 in category %2."_s.arg(tab).arg(category));
        return false;
    }
    const QString dir = withTrailingSlash(folder);
    auto note = [&](int t) -> QString { return dir + NoteFileName(category, t); };

    if (!removeIfExists(note(tab), error))
        return false;
    // Going upwards, each target number has just been vacated. Removing tab 2 of 5 moves note 3 to
    // 2, then 4 to 3; the cursors follow in the same order, each read before it is overwritten.
    for (int k = tab + 1; k < tabCount; ++k) {
        if (!renameIfExists(note(k), note(k - 1), error))
            return false;
        // The old last key keeps its value: nothing reads it until a tab takes that number again.
        positions.copyCursor(category, k, k - 1);
    }
    return removeIfExists(note(tabCount - 1), error);
}

bool swapTabFiles(const QString &folder, int category, int a, int b, PositionFile &positions, QString *error)
{
    // The number of tabs is not known here, so the caller must pass tabs within the list.
    if (category < 0 || a < 0 || b < 0) {
        setError(error, u"There is no tab %1 or %2 in category %3."_s.arg(a).arg(b).arg(category));
        return false;
    }
    const QString dir = withTrailingSlash(folder);
    const QString scratch = dir + SwapScratchFile;
    const QString noteA = dir + NoteFileName(category, a);
    const QString noteB = dir + NoteFileName(category, b);

    // A leftover of an interrupted exchange would block the scratch name.
    if (!removeIfExists(scratch, error) || !renameIfExists(noteB, scratch, error))
        return false;
    if (!renameIfExists(noteA, noteB, error)) {
        // Put b's note back so that both notes stay under their own numbers.
        renameIfExists(scratch, noteB, nullptr);
        return false;
    }
    if (!renameIfExists(scratch, noteA, error))
        return false;
    // Cursors change only after all three renames, so a failed exchange leaves them as they were.
    positions.swapCursors(category, a, category, b);
    return true;
}

bool deleteCategoryFiles(const QString &folder, int category, int categoryCount, PositionFile &positions,
                         QString *error)
{
    if (category < 0 || category >= categoryCount) {
        setError(error, u"There is no category %1."_s.arg(category));
        return false;
    }
    const QString dir = withTrailingSlash(folder);
    auto tabList = [&](int c) -> QString { return dir + TabListFileName(c); };
    auto note = [&](int c, int t) -> QString { return dir + NoteFileName(c, t); };

    bool exists = false;
    QStringList names;
    if (!readTabNames(tabList(category), &exists, &names, error))
        return false;
    if (exists) {
        if (!removeIfExists(tabList(category), error))
            return false;
        // The length of the tab list is the only guide to which notes belong to the category.
        for (int t = 0; t < names.size(); ++t) {
            if (!removeIfExists(note(category, t), error))
                return false;
        }
    }

    for (int k = category + 1; k < categoryCount; ++k) {
        // Repeated swaps carry the deleted category's last tab to the end: deleting 1 of 4 with
        // values 5, 6, 7, 8 gives 5, 7, 6, 8 and then 5, 7, 8, 6.
        positions.swapLastTabs(k - 1, k);
        if (!removeIfExists(tabList(k - 1), error))
            return false;
        if (!readTabNames(tabList(k), &exists, &names, error))
            return false;
        if (!exists)
            continue;
        // The names are already in memory, so the list can move before its notes.
        if (!renameIfExists(tabList(k), tabList(k - 1), error))
            return false;
        for (int t = 0; t < names.size(); ++t) {
            if (!removeIfExists(note(k - 1, t), error) || !renameIfExists(note(k, t), note(k - 1, t), error))
                return false;
            positions.swapCursors(k, t, k - 1, t);
        }
    }
    return true;
}

bool setNoteAside(const QString &folder, int category, int tab, QString *error)
{
    // The folder is joined as given, here and in takeNoteBack(), so it must be empty or end in
    // "/". Removing an old scratch file first keeps takeNoteBack() from restoring a stale note.
    const QString scratch = folder + MoveScratchFile;
    return removeIfExists(scratch, error) && renameIfExists(folder + NoteFileName(category, tab), scratch, error);
}

bool takeNoteBack(const QString &folder, int category, int tab, QString *error)
{
    const QString scratch = folder + MoveScratchFile;
    // No scratch file means there is nothing to restore, which counts as success.
    if (!nameIsTaken(scratch))
        return true;
    const QString destination = folder + NoteFileName(category, tab);
    if (nameIsTaken(destination)) {
        // A note already under that number is kept as, for example, "2-5.txt~", replacing an
        // earlier file of that name.
        const QString aside = destination + u"~"_s;
        if (!removeIfExists(aside, error) || !renameIfExists(destination, aside, error))
            return false;
    }
    return renameIfExists(scratch, destination, error);
}

} // namespace store
