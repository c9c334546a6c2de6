// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/clipbook/clipparts.h"

#include "texttools/subtabrules.h"

namespace clipbook {

Parts splitNote(QStringView text, int n)
{
    constexpr QChar lineBreak = u'\n';
    const QList<subtabs::SubTab> found = subtabs::find(text, lineBreak);

    Parts parts;
    parts.names.reserve(found.size() + 1);
    parts.texts.reserve(found.size() + 1);
    parts.names.append(TopName);

    // Where the lines of the part being collected begin; past the end when it has none.
    qsizetype partStart = 0;
    for (const subtabs::SubTab &subTab : found) {
        const qsizetype separator = subtabs::separatorStart(text, subTab, lineBreak);
        // A title line that is itself a separator leaves the part without lines.
        if (partStart < separator)
            parts.texts.append(text.sliced(partStart, separator - 1 - partStart).toString());
        else
            parts.texts.append(QString());
        parts.names.append(subtabs::commandEntry(text.sliced(subTab.titleStart, subTab.titleLength), n));
        partStart = subTab.titleStart + subTab.titleLength + 1;
    }

    QStringView rest = partStart < text.size() ? text.sliced(partStart) : QStringView();
    // A break at the very end of the note ends its last line and adds no empty one.
    if (rest.endsWith(lineBreak))
        rest.chop(1);
    parts.texts.append(rest.toString());
    return parts;
}

} // namespace clipbook
