// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "history/historystore.h"
#include "store/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>

// The synced form of a notebook: the notebook by its notes' ids instead of by their places. A
// note's file is named by its place, so a tab moved swaps two files' bytes; here a move changes
// one line of the layout and no note. What stays on one machine is never part of it: the
// position file, the settings, and a linked note's target (its note is its link line).
namespace notesync {

struct Tab
{
    QString name;
    QByteArray id; // the note's id (32 hex digits)
    friend bool operator==(const Tab &, const Tab &) = default;
};

struct Category
{
    QString name; // the entry as the category list holds it (a tab width after "%" included)
    QList<Tab> tabs;
    friend bool operator==(const Category &, const Category &) = default;
};

struct Layout
{
    QList<Category> categories;
    friend bool operator==(const Layout &, const Layout &) = default;
};

// The notebook by identity: its layout and each note's bytes as on disk (a locked note in its
// locked form). A tab whose note has no file has no bytes here.
struct Snapshot
{
    Layout layout;
    QMap<QByteArray, QByteArray> notes; // by id
    // How this machine's lists are written (a list read from the notebook keeps its own).
    store::TextEncoding listEncoding = store::TextEncoding::Windows1252;
    // No tab in any category: a new notebook's one default category, or a remote never filled.
    bool isEmpty() const
    {
        return std::all_of(layout.categories.cbegin(), layout.categories.cend(),
                           [](const Category &c) { return c.tabs.isEmpty(); });
    }
    friend bool operator==(const Snapshot &a, const Snapshot &b) { return a.layout == b.layout && a.notes == b.notes; }
};

// The layout file, line by line, UTF-8, each line ending in LF:
//
//     quillmark layout 1
//     category <name>
//     tab <id> <name>
//
// Each category's tabs follow it in their order. A name is kept as it is, but for "\" written as
// "\\" and a control character as "\xHH", so that every name stays on its line.
QByteArray layoutText(const Layout &layout);
// False with the reason for a text that is not such a layout (an unknown line, a tab before any
// category, an id of the wrong form or given twice).
bool parseLayout(QByteArrayView text, Layout *layout, QString *error);

// The notebook in `folder` as its lists and note files stand, with the ids of `ids` (by place,
// from HistoryStore::noteIdentities()). A category without a tab list has no tabs. Nothing in the
// notebook is written. False with the reason when a list or a note cannot be read, or a note has
// no id.
bool readNotebook(const QString &folder, const QMap<history::Place, QByteArray> &ids, Snapshot *snapshot,
                  QString *error);

} // namespace notesync
