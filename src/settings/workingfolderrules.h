// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace lang {
class LanguageTexts;
}

// The rules of the working folders on plain paths: the list of recent folders and the folder the
// program starts in.
namespace folders {

// The list with `path` at its front: every other entry of the same text is taken out (paths are
// compared as they are written, so "/a/" and "/A/" or "/a" are different folders), and the list
// keeps at most nine entries.
QStringList withRecentFolder(const QStringList &list, const QString &path);

// The caption of recent-folder command `number` (1 to 9): its digit as the access key, then the
// path, whose own "&" are doubled so that none of them becomes an access key.
QString recentFolderCaption(int number, const QString &path);

// Where the user's notebook goes when the program is started from the home folder:
// $XDG_DATA_HOME/quillmark/, by default ~/.local/share/quillmark/. Ends in "/".
QString userDataFolder();

// The name of the sample notebook, in the program-wide folders and in the start folder.
inline const QString SampleNotebook = QStringLiteral("notes1");

struct StartFolder
{
    QString folder; // ends in "/"
    QString error;  // what went wrong making the data folder; empty when nothing did
};

// Whether a program started in `current` (ending in "/") starts in the user data folder. A desktop
// menu starts programs in the home folder; when neither the stored working folder nor "notes1/"
// is there to open, the home folder would become the notebook.
bool startsInUserDataFolder(const QString &current, const QString &storedWorkingDir);

// The start folder for a program started in `current` (ending in "/"): the user data folder when
// startsInUserDataFolder() says so, made on first use (while missing or empty) with a copy of the
// sample notebook, the first of `sampleFolders` that is there. Any other start keeps `current`.
StartFolder startFolder(const QString &current, const QString &storedWorkingDir, const QStringList &sampleFolders,
                        const lang::LanguageTexts &texts);

// Copies the folder `from` with everything in it to `to`, which must not exist yet. The copy is
// made under a scratch name beside `to` and renamed at the end, so `to` is either whole or not
// there. False with a message when the system refuses.
bool copyFolder(const QString &from, const QString &to, const lang::LanguageTexts &texts, QString *error);

} // namespace folders
