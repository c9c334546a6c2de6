#pragma once

#include <QtGlobal>

// The inner loops of search, sixteen bytes (or eight characters) at a time with SSE2 where the
// processor has it: a candidate is a place where the pattern's first and last units match, and
// only candidates are compared in full.
namespace search::scan {

// Where `needle` first occurs in `haystack`, byte for byte; -1 when nowhere. An empty needle is
// found at 0.
qsizetype findBytes(const char *haystack, qsizetype size, const char *needle, qsizetype length);

// What a case-blind look for an ASCII needle found in bytes: the needle (letters compared regardless
// of case), no match in bytes that are all ASCII, or a byte of 0x80 or above somewhere (then the
// bytes were not all looked at for a match).
enum class CaseBlind { Found, Absent, NotAscii };
// `needle` must be ASCII, its letters in lower case, and not empty.
CaseBlind findAsciiCaseBlind(const char *haystack, qsizetype size, const char *lowerNeedle, qsizetype length);

// The first index in [from, to) where chars[index] is `lower`, `upper` or any character of 0x80 or
// above; `to` when there is none. The places where a case-blind match of a pattern beginning with
// an ASCII character may begin (a non-ASCII character may fold to it, as the Kelvin sign does to "k").
qsizetype nextCaseBlindStart(const char16_t *chars, qsizetype from, qsizetype to, char16_t lower, char16_t upper);

} // namespace search::scan
