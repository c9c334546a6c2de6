#include "note/notefile.h"

#include "special/cryptFile/notecipher.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace notes {

std::optional<QString> linkTargetOf(QStringView editorText)
{
    const qsizetype end = editorText.indexOf(u'\n');
    const QStringView first = end < 0 ? editorText : editorText.first(end);
    if (!first.contains(FileLinkMarker))
        return std::nullopt;
    // The first ten characters go, wherever in the line the marker stands.
    return first.sliced(qMin(first.size(), FileLinkMarker.size())).toString();
}

QString linkPath(const QString &folder, const QString &target)
{
    return QDir::isAbsolutePath(target) ? target : store::withTrailingSlash(folder) + target;
}

NoteText readNote(const QString &folder, int category, int tab, const Unlock &unlock)
{
    NoteText note;
    note.path = store::withTrailingSlash(folder) + store::NoteFileName(category, tab);
    QByteArray bytes;
    bool exists = false;
    if (!store::readFileIfPresent(note.path, &bytes, &exists, &note.error)) {
        note.exists = true;
        note.readOnlyReason = note.error;
        return note;
    }
    note.exists = exists;
    if (!exists)
        return note;

    if (unlock && cipher::isLockedNote(bytes)) {
        QByteArray plain;
        if (!unlock(bytes, &plain)) {
            note.closed = true;
            note.readOnlyReason = u"locked, and the key word does not open it"_s;
            return note;
        }
        note.locked = true;
        bytes = std::move(plain);
    }
    note.text = store::decodeEditorText(bytes);

    const std::optional<QString> target = linkTargetOf(note.text.text);
    if (!target)
        return note;
    note.linked = true;
    note.linkTarget = *target;
    note.text = {};
    if (target->isEmpty()) {
        note.readOnlyReason = u"the link names no file"_s;
        return note;
    }
    note.linkPath = linkPath(folder, *target);
    QByteArray linked;
    bool targetExists = false;
    if (!store::readFileIfPresent(note.linkPath, &linked, &targetExists, &note.error)) {
        note.readOnlyReason = note.error;
        return note;
    }
    // A missing target shows empty and is created by the first save.
    if (targetExists)
        note.text = store::decodeEditorText(linked);
    return note;
}

} // namespace notes
