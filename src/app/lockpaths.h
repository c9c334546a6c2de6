// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where the lock and the socket of a notebook live (NotebookLock takes and serves them; work on a
// notebook without a window takes the same lock, so that there is never a second writer).
namespace locks {

// The private folder of the locks: $XDG_RUNTIME_DIR/quillmark/, or quillmark-<uid>/ in the
// temporary folder when the variable is unset; made with mode 0700 and refused when it is
// someone else's, a symbolic link or open to others. When the temporary one is refused,
// quillmark/locks/ in $XDG_STATE_HOME, else in $XDG_CACHE_HOME. Ends in "/"; empty when
// there is no such folder.
QString lockFolder();
// The lock file and the socket of the notebook in `folder`, in lockFolder().
QString lockFilePath(const QString &folder);
QString serverPath(const QString &folder);
// The notebook's name among the locks: the same folder reached by any path gives the same name.
QString keyOf(const QString &folder);

} // namespace locks
