// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace cipher {

// The two constants of the note cipher. They are key material, so they are settings (with these
// defaults) rather than fixed in the program; locking and unlocking must use the same two.
struct CipherConstants
{
    std::uint16_t multiplierOffset = 52845;
    std::uint16_t addendBase = 22719;
};

// The key of a run of the program: set by the first key word given, kept in memory only.
struct Key
{
    std::int32_t value = 0;       // v
    std::uint32_t start = 0;      // K0 = v
    std::uint32_t multiplier = 0; // M = v + multiplier offset
    std::uint32_t addend = 0;     // A = addend base - v
};

// v = w1 * w2 + (w1 + ... + w(n-1)) over the key word's 8-bit character codes; w2 is 0 for a
// one-character word (so v = 0). 32-bit arithmetic with wrap-around.
std::int32_t keyWordValue(QByteArrayView word);
Key makeKey(QByteArrayView word, const CipherConstants &constants);
// The 8-bit codes of a typed key word or password (Windows-1252; other characters as UTF-8 bytes).
QByteArray codesOf(const QString &text);

inline constexpr char LockedHeader[] = "#locked\r"; // 8 bytes, no line feed
inline constexpr int LockedOverhead = 10;           // header and two check sum bytes

// The first line (up to the first CR or LF) is exactly "#locked"; an empty file is not locked.
bool isLockedNote(QByteArrayView bytes);
// The locked form of a note file's bytes: header, enciphered bytes, check sum low and high byte.
QByteArray lock(QByteArrayView plain, const Key &key);
// The plain bytes of a locked form; false when the check sum does not match or the form is shorter
// than header and trailer (then *plain is left empty).
bool unlock(QByteArrayView locked, const Key &key, QByteArray *plain);

// Encoded text: a first line holding "#ENCODED=" at index 0 or 1, then the shifted lines.
inline const QString EncodedMarker = QStringLiteral("#ENCODED=");
// Index of the marker in the first line (0 or 1), or -1.
int encodedMarkerIndex(QStringView firstLine);
// The check sum the marker line expects: the line without the marker read as a decimal number,
// -1 when it is not one.
qint64 expectedSum(QStringView firstLine);

struct Decoded
{
    bool stopped = false; // a code fell below 0: nothing is to change
    QStringList lines;
    qint64 sum = 0; // the sum of the encoded codes
};
// Undoes the encoding of the lines after the marker line: the password index runs on across lines
// and does not move on empty lines. A character outside Windows-1252, a code that would fall below
// 0, or any character to decode with an empty password stops the decoding.
Decoded decodeLines(const QStringList &lines, QByteArrayView password);
// The encoding that decodeLines undoes (for tests and tools), with the sum for the marker line.
// Text it cannot encode (a character outside Windows-1252, a code shifted past 255, an empty
// password) gives no lines and *sum = -1.
QStringList encodeLines(const QStringList &lines, QByteArrayView password, qint64 *sum);
// The first line of an encoded text file: the marker followed by the sum in decimal.
QString markerLine(qint64 sum);

} // namespace cipher
