// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/textcodec.h"

#include <QString>
#include <QStringList>

namespace store {

inline const QString CategoryListFile = QStringLiteral("categori");
inline const QString PositionFileName = QStringLiteral("CursPos.ini");
inline const QString DefaultCategory = QStringLiteral("category1");
QStringList defaultTabNames(); // "note1", "note2", "..."

QString NoteFileName(int category, int tab); // "2-5.txt"
QString TabListFileName(int category);       // "tab2.tbs"

// A folder path that ends in "/" ("/" itself stays as it is).
QString withTrailingSlash(const QString &folder);

struct ListFile
{
    QStringList entries;
    TextEncoding encoding = TextEncoding::Windows1252;
    bool fromFile = false; // the entries were read from an existing, non-empty file
};

// Reads a list file; a missing file gives no entries and fromFile false.
bool readListFile(const QString &path, ListFile *list, QString *error);
// Writes the entries whole, CR LF after every line, in the list's encoding where it can hold them.
// A line break inside an entry is written as a blank, so the file always holds one line per entry
// and the numbers of the notes stay in step with the list.
bool writeListFile(const QString &path, const ListFile &list, QString *error);

// The category list of a working folder: a missing file gives "category1" and writes nothing; an
// empty file is deleted first.
bool loadCategoryList(const QString &folder, ListFile *list, QString *error);
// The tab list of category c: a missing or empty file is replaced by "note1", "note2", "..." at once.
// When that write fails the list still holds the defaults and the result is false with the message.
bool loadTabList(const QString &folder, int category, ListFile *list, QString *error);

// The tab width a category entry carries: the whole text after its first "%" read as a decimal
// number; 0 (automatic) when there is no "%", nothing after it, no plain decimal number (a second
// "%" included), or a number outside 0..200.
int tabWidthOfEntry(const QString &entry);
// The entry cut before its first "%", with "%n" appended when n > 0.
QString entryWithTabWidth(const QString &entry, int width);

} // namespace store
