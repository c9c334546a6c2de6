// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lang {
class LanguageTexts;
}

// The rules of the tips bar: the tips file read as plain lines, which tip comes next, and the
// text shown for a tip. Tip numbers are line indexes from 0; the number of the tip on screen is
// the setting `PreviousTip`, -1 before any tip was shown.
namespace tips {

inline const QString TipsFileName = QStringLiteral("tips.ini");

// The lines of a tips file, decoded as notes are (UTF-8 or Windows-1252) and split at CR LF, a
// lone CR or a lone LF; a byte-order mark before the first line is dropped. Nothing when the
// file is missing, is no file (a folder in its place), cannot be read, or is too large to be a
// tips file. An empty file gives an empty list.
std::optional<QStringList> readTipsFile(const QString &path);

// The two tips in the language in use, for a start folder without a tips file.
QStringList builtInTips(const lang::LanguageTexts &texts);

// Draws a whole number from `lowest` to `highest`, both included.
using Draw = std::function<int(int lowest, int highest)>;
// A draw of the process's random generator, which is seeded from the system at start.
int drawAtRandom(int lowest, int highest);

// The tip after `previous` in a list of `count` tips: the following one; past the last one the
// count starts again at tip 1, so tip 0 (the first line, which points to the help) comes only
// first. At random the tip is drawn from 1 to count - 1. A list of one tip always shows tip 0;
// a number below -1 (from a hand-edited settings file or a negative jump) counts as -1. Nothing
// for an empty list.
std::optional<int> nextTip(int previous, qsizetype count, bool random, const Draw &draw = drawAtRandom);

// What the jump prompt's answer makes `PreviousTip`, before the next tip is taken: the number
// typed less one, so that typing t shows tip t. Text that is no number counts as 0; a negative
// number counts as 0 too, as there is no tip before the first.
int previousForJump(const QString &typed);

// The text shown for tip `number`: the number, ". " and the tip's line. Empty for a number
// outside the list.
QString shownTip(int number, const QStringList &tips);

} // namespace tips
