// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/textcodec.h"

#include <QString>
#include <QStringList>

// The notebook as HTML pages in its own folder, to be read in a web browser: a frameset with the
// list of categories, the tabs of one category and the note file itself. Names are written as
// they stand but for "&", "<" and ">", escaped; each page's head names the encoding it is written
// in.
namespace htmlexport {

inline const QString FramesetPage = QStringLiteral("quillmark.html");
inline const QString CategoryPage = QStringLiteral("category.html");
QString tabPageName(int category); // "tab3.html"

// `notes` is the way from the pages to the notebook's note files: empty when the pages are in the
// notebook folder, else a relative folder path ending in "/". `encoding` is the one the head
// declares.
QStringList framesetLines(const QString &notes = {}, store::TextEncoding encoding = store::TextEncoding::Windows1252);
QStringList categoryPageLines(const QStringList &categories,
                              store::TextEncoding encoding = store::TextEncoding::Windows1252);
QStringList tabPageLines(int category, const QString &categoryName, const QStringList &tabs, const QString &notes = {},
                         store::TextEncoding encoding = store::TextEncoding::Windows1252);

// Writes the pages into the notebook folder, each one whole (every line ended by CR LF) and
// atomically; a category whose tab list file does not exist gets no tab page. False with a
// message at the first file that cannot be read or written, the pages before it staying; a
// folder that cannot take files is reported before anything is written. With `out`, the pages go
// into that folder instead and lead to the note files in the notebook folder.
bool writePages(const QString &folder, const QStringList &categories, QString *error, const QString &out = {});

} // namespace htmlexport
