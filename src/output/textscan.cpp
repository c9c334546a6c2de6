// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/textscan.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace search::scan {

namespace {

// Finds the first place where a pattern occurs or may begin, testing a block of positions at once
// under SSE2 and the remaining ones singly. The two byte searches take a start as a candidate
// where the needle's first and last bytes fit, then compare it in full. The case-blind one lowers
// only the haystack's bytes, so its needle must arrive in lower case. The character scan returns a
// possible start and leaves the match itself to its caller. No state is kept between calls.
inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

inline bool equalCaseBlind(const char *bytes, const char *lowerNeedle, qsizetype length)
{
    for (qsizetype k = 0; k < length; ++k)
        if (lowerAscii(bytes[k]) != lowerNeedle[k])
            return false;
    return true;
}

// The bit that tells an ASCII letter's two cases apart: x | 0x20 is the lower-case letter for
// exactly its two cases. Other characters are compared as they are.
inline char caseBit(char lower)
{
    // For '[' (0x5B) the bit has to stay clear: 0x5B | 0x20 is 0x7B, so with the bit set a bracket
    // would not match itself.
    return lower >= 'a' && lower <= 'z' ? char(0x20) : char(0);
}

} // namespace

qsizetype findBytes(const char *haystack, qsizetype size, const char *needle, qsizetype length)
{
    // Without this return, needle[length - 1] below would read before the needle.
    if (length == 0)
        return 0;
    if (size < length)
        return -1;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[length - 1]);
    // The second load reads up to index i + length + 14, which must lie inside the haystack. With
    // size 20 and length 3 only i = 0 runs here; starts 16 and 17 are left to the plain loop.
    for (; i + length - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + length - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            // Bit k stands for the start i + k, so taking the lowest set bit first gives the
            // earliest match.
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(haystack + i + bit, needle, size_t(length)) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + length <= size; ++i)
        if (haystack[i] == needle[0] && std::memcmp(haystack + i, needle, size_t(length)) == 0)
            return i;
    return -1;
}

qsizetype findCaseBlind(const char *haystack, qsizetype size, const char *lowerNeedle, qsizetype length)
{
    if (size < length)
        return -1;
    qsizetype i = 0;
#ifdef __SSE2__
    const char f = lowerNeedle[0];
    const char l = lowerNeedle[length - 1];
    const __m128i first = _mm_set1_epi8(f);
    const __m128i last = _mm_set1_epi8(l);
    const __m128i firstBit = _mm_set1_epi8(caseBit(f));
    const __m128i lastBit = _mm_set1_epi8(caseBit(l));
    for (; i + length - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + length - 1));
        // The OR folds 'K' (0x4B) onto 'k' (0x6B) before the comparison with the lower-case needle
        // byte.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstBit), first),
                                                                 _mm_cmpeq_epi8(_mm_or_si128(b, lastBit), last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (equalCaseBlind(haystack + i + bit, lowerNeedle, length))
                return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + length <= size; ++i)
        if (equalCaseBlind(haystack + i, lowerNeedle, length))
            return i;
    return -1;
}

qsizetype nextCaseBlindStart(const char16_t *chars, qsizetype from, qsizetype to, char16_t lower, char16_t upper)
{
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i lo = _mm_set1_epi16(short(lower));
    const __m128i up = _mm_set1_epi16(short(upper));
    const __m128i highBits = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= to; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(c, highBits), zero);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(c, lo), _mm_cmpeq_epi16(c, up)),
                                         _mm_andnot_si128(ascii, _mm_set1_epi16(-1)));
        // The mask has two bits per character, hence the halving: a hit at the third character
        // sets bits 4 and 5, and 4 / 2 is 2.
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hit)))
            return i + __builtin_ctz(mask) / 2;
    }
#endif
    for (; i < to; ++i) {
        const char16_t c = chars[i];
        if (c == lower || c == upper || c >= 0x80)
            return i;
    }
    return to;
}

} // namespace search::scan
