// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace store {

class PositionFile;

// The renumbering of a notebook's files when tabs or categories change place, so that tab t of
// category c always keeps its note in <c>-<t>.txt. Each step tests for existence first; a missing
// file simply has nothing to move. The position values move with their tabs in the given
// position file (in memory; the caller saves it once).
//
// All functions take the working folder and return false with a message when a
// step the system should have allowed fails; the steps before it stay done.

// Before any renumbering: the folder can take new files and, when the position file is used, it
// can be written too. False with a clear message naming what cannot be written.
bool checkNotebookWritable(const QString &folder, const PositionFile &positions, QString *error);

// Tab d of category c (of n tabs) goes: its note is deleted, the notes of the later tabs move down
// one number, and their cursor values with them ("Tabs" c-(k-1) := c-k, rising).
bool removeTabFiles(const QString &folder, int category, int tab, int tabCount, PositionFile &positions,
                    QString *error);

// Tabs a and b of category c exchange their notes through the scratch name "27121968.987", and
// their cursor values. A file already under the scratch name stops it (see scratchIsFree).
bool swapTabFiles(const QString &folder, int category, int a, int b, PositionFile &positions, QString *error);

// Category d of n goes: its tab list and its notes are deleted; the tab lists and notes of the
// later categories move down one number, with their position values.
bool deleteCategoryFiles(const QString &folder, int category, int categoryCount, PositionFile &positions,
                         QString *error);

// Moving a tab to another category: its note waits under the scratch name "98786726.945" (taken,
// it stops the move) while the tab leaves its category, then takes the number of
// its new place. A stray file already under that number is kept aside as "<name>~" rather than
// overwritten.
bool setNoteAside(const QString &folder, int category, int tab, QString *error);
bool takeNoteBack(const QString &folder, int category, int tab, QString *error);

// A scratch file left by an interrupted move may hold the only copy of a note: it is never
// removed to make room. False, with a message, when the scratch name is taken.
bool scratchIsFree(const QString &folder, const QString &scratch, QString *error);

inline const QString SwapScratchFile = QStringLiteral("27121968.987");
inline const QString MoveScratchFile = QStringLiteral("98786726.945");

} // namespace store
