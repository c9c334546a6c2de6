// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QStringView>

namespace clipbook {

inline const QString TopName = QStringLiteral("[TOP]");

// The parts of a note as the ClipBook steps through them: names and texts, index for index.
// Item 0 is "[TOP]", the lines before the first SubTab (the whole note when it has none); item
// k is SubTab k, named by the first n characters of its title line.
struct Parts
{
    QStringList names;
    QStringList texts;
};

// The parts of a note whose lines end at "\n". A text is its lines joined by "\n" with no break
// after the last; separator and title lines belong to no text.
Parts splitNote(QStringView text, int n);

} // namespace clipbook
