// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The inner loops of search, sixteen bytes (or eight characters) at a time with SSE2 where the
// processor has it: a candidate is a place where the pattern's first and last units match, and
// only candidates are compared in full.
namespace search::scan {

// Where `needle` first occurs in `haystack`, byte for byte; -1 when nowhere. An empty needle is
// found at 0.
qsizetype findBytes(const char *haystack, qsizetype size, const char *needle, qsizetype length);

// Where `lowerNeedle` (ASCII, its letters in lower case, not empty) first occurs in `haystack` with
// ASCII letters compared regardless of case; -1 when nowhere. A byte of 0x80 or above matches no
// byte of the needle.
qsizetype findCaseBlind(const char *haystack, qsizetype size, const char *lowerNeedle, qsizetype length);

// The first index in [from, to) where chars[index] is `lower`, `upper` or any character of 0x80 or
// above; `to` when there is none. The places where a case-blind match of a pattern beginning with
// an ASCII character may begin (a non-ASCII character may fold to it, as the Kelvin sign does to "k").
qsizetype nextCaseBlindStart(const char16_t *chars, qsizetype from, qsizetype to, char16_t lower, char16_t upper);

} // namespace search::scan
