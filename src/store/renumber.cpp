// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/renumber.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "store/renumberstep.h"

#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace store {

// Carries out the renumbering commands on a notebook's files. Removing a tab, swapping two tabs
// and deleting a category each check their numbers, have a RenumberStep planned from the files as
// they stand, hand it to runStep() and then apply the step's movePositions to the PositionFile in
// memory. When runStep() fails, a swap is undone and leaves the position values alone, while the
// two deleting commands still move them. setNoteAside() and takeNoteBack() work without a plan, as
// the two halves of a move through the scratch name.
bool checkNotebookWritable(const QString &folder, const PositionFile &positions, QString *error)
{
    const QString dir = withTrailingSlash(folder);
    // QFileInfo with an empty path refers to no file at all, so "." stands in for the current
    // folder.
    const QFileInfo dirInfo(dir.isEmpty() ? u"."_s : dir);
    const QString shown = dirInfo.absoluteFilePath();
    if (!dirInfo.isDir()) {
        setError(error, u"The notebook folder \"%1\" does not exist."_s.arg(shown));
        return false;
    }
    // Permission bits say nothing to a privileged user or on some file systems: only creating a
    // file proves that the renumbering can create and rename files here.
    {
        // The X's become a unique part, and the file is deleted when `probe` leaves this block.
        QTemporaryFile probe(dir + u".quillmark-probe-XXXXXX"_s);
        if (!probe.open()) {
            setError(error, u"Cannot create files in the notebook folder \"%1\": %2"_s.arg(shown, probe.errorString()));
            return false;
        }
    }
    if (positions.enabled()) {
        const QFileInfo info(positions.path());
        // exists() follows a link, so a link to nothing is only noticed by isSymLink(); isFile()
        // then refuses it. A position file that is simply absent passes.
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
    if (category < 0 || tab < 0 || tab >= tabCount) {
        setError(error, u"There is no tab %1 in category %2."_s.arg(tab).arg(category));
        return false;
    }
    const RenumberStep step = planRemoveTab(folder, category, tab, tabCount);
    // A half-done removal has deleted the note: the values follow as the lists do.
    const bool done = runStep(folder, step, error);
    step.movePositions(positions);
    return done;
}

bool swapTabFiles(const QString &folder, int category, int a, int b, PositionFile &positions, QString *error)
{
    if (category < 0 || a < 0 || b < 0) {
        setError(error, u"There is no tab %1 or %2 in category %3."_s.arg(a).arg(b).arg(category));
        return false;
    }
    // With the name taken, the plan's first rename would replace that file, or, if tab b has no
    // note, the last one would make it tab a's note.
    if (!scratchIsFree(folder, SwapScratchFile, error))
        return false;
    const RenumberStep step = planSwapTabs(folder, category, a, b);
    if (!runStep(folder, step, error)) {
        // Both notes go back under their own numbers.
        undoStep(folder, step);
        return false;
    }
    step.movePositions(positions);
    return true;
}

bool deleteCategoryFiles(const QString &folder, int category, int categoryCount, PositionFile &positions,
                         QString *error)
{
    if (category < 0 || category >= categoryCount) {
        setError(error, u"There is no category %1."_s.arg(category));
        return false;
    }
    RenumberStep step;
    // A tab list that cannot be read fails here, while every file is still in its place.
    if (!planDeleteCategory(folder, category, categoryCount, &step, error))
        return false;
    const bool done = runStep(folder, step, error);
    step.movePositions(positions);
    return done;
}

bool scratchIsFree(const QString &folder, const QString &scratch, QString *error)
{
    const QString path = withTrailingSlash(folder) + scratch;
    if (!nameIsTaken(path))
        return true;
    setError(error, u"The file \"%1\" is in the way: it may hold a note of an interrupted move."_s.arg(path));
    return false;
}

bool setNoteAside(const QString &folder, int category, int tab, QString *error)
{
    const QString scratch = folder + MoveScratchFile;
    return scratchIsFree(folder, MoveScratchFile, error) &&
           renameIfExists(folder + NoteFileName(category, tab), scratch, error);
}

bool takeNoteBack(const QString &folder, int category, int tab, QString *error)
{
    const QString scratch = folder + MoveScratchFile;
    // Nothing was set aside, as for a tab without a note file, so there is nothing to bring back.
    if (!nameIsTaken(scratch))
        return true;
    const QString destination = folder + NoteFileName(category, tab);
    if (nameIsTaken(destination)) {
        const QString aside = destination + u"~"_s;
        // An older "~" file gives way to the newer stray: 2-5.txt becomes 2-5.txt~. If either call
        // fails, the note stays under the scratch name.
        if (!removeIfExists(aside, error) || !renameIfExists(destination, aside, error))
            return false;
    }
    return renameIfExists(scratch, destination, error);
}

} // namespace store
