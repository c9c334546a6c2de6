// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/printing/printlines.h"

#include "note/notefile.h"
#include "store/filewrite.h"
#include "store/textcodec.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace printing {

// Builds the text of a print from a header, tab names and stored notes. PrintCommands::printTabs
// calls readTabToPrint once per chosen tab, collects the results and hands them to printTabsLines
// in the order to print. Nothing here keeps state between calls.
QString defaultHeader(const QString &name, const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    return name + u"  ["_s + locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), QLocale::LongFormat) + u']';
}

QStringList printTabsLines(const QString &header, const QList<TabToPrint> &tabs)
{
    QStringList lines;
    if (!header.isEmpty())
        lines << u"-----"_s + header + u"-----"_s;
    for (const TabToPrint &tab : tabs) {
        lines << u"===="_s + tab.name + u"===="_s;
        // A tab without a note file still prints its name line: a header "A" and a missing tab "B"
        // give "-----A-----" and "====B====".
        if (tab.exists)
            lines << store::splitLines(tab.storedText);
    }
    return lines;
}

bool readTabToPrint(const QString &folder, int category, int tab, const QString &name, const lang::LanguageTexts &texts,
                    TabToPrint *result, QString *error)
{
    // As stored: a locked note in its locked form (no unlock function), a linked note as its
    // "#FILELINK=" line.
    notes::NoteText note = notes::readNote(folder, category, tab, texts, {}, notes::Links::AsStored);
    // On failure *result is left as it was, so the caller must not use it.
    if (!note.error.isEmpty()) {
        store::setError(error, note.error);
        return false;
    }
    *result = TabToPrint{name, std::move(note.text.text), note.exists};
    return true;
}

} // namespace printing
