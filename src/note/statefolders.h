// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The folders of this user's state of each notebook (recovery copies, the record of a renumbering
// in progress), for the window and for what works on a notebook without one.
namespace recovery {

// $XDG_STATE_HOME/quillmark/, by default ~/.local/state/quillmark/. Ends in "/".
QString stateFolder();
// The folder of one notebook's copies in the state folder, named by a hash of the notebook's
// canonical path. Ends in "/".
QString notebookFolder(const QString &workingFolder);
// The record of the renumbering step in progress in the notebook in `workingFolder`.
QString renumberRecordPath(const QString &workingFolder);

} // namespace recovery
