// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

namespace lang {
class LanguageTexts;
}

namespace printing {

// Prints lines one below the other on the printer's pages. A line wider than the page goes on
// over the next printed lines, broken between words (within a word when it is wider than the
// page); the next page starts when a printed line no longer fits. Only the pages of the printer's
// page range are printed. Without a font the lines take the painter's own font on the printer.
// False with a message (in the language of `texts`) when the printer cannot start or fails; the
// print job is ended in any case.
bool printLines(QPrinter &printer, const QStringList &lines, const std::optional<QFont> &font,
                const lang::LanguageTexts &texts, QString *error);

} // namespace printing
