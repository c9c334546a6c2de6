// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace lang {
class LanguageTexts;
}

// What the two print commands put on paper, as lines of text; the page layout is the window's.
namespace printing {

// The default header of a print: a tab or category name, two blanks, and the date and time in
// brackets as the system shows them (short date, long time).
QString defaultHeader(const QString &name, const QDateTime &when);

// One tab chosen for Print Tabs: its name and its note file's text as stored, in the editor's form
// (line breaks as "\n").
struct TabToPrint
{
    QString name;
    QString storedText;
    bool exists = false; // the note file is there
};

// The lines of Print Tabs: "-----header-----" when the header is not empty, then for each tab
// "====name====" and every line of its stored text.
QStringList printTabsLines(const QString &header, const QList<TabToPrint> &tabs);

// The note of tab `tab` in `category` exactly as its file holds it: a locked note in its locked
// form, a linked note with its "#FILELINK=" line rather than the target's text. False with a
// message naming the file when the file is there but cannot be read.
bool readTabToPrint(const QString &folder, int category, int tab, const QString &name, const lang::LanguageTexts &texts,
                    TabToPrint *result, QString *error);

} // namespace printing
