// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace settings {

// The sixteen custom colours of the colour dialog ("ColorA" to "ColorP") as each run starts them,
// as 0x00BBGGRR. The user may change them in the colour dialog; they are kept for the run only.
inline constexpr std::array<std::int32_t, 16> CustomColorDefaults = {
    0xf0ffff, 0xffffc8, 0xc8ffff, 0xffc8ff, 0xc8ff64, 0x64c8ff, 0xffc864, 0xc8c8ff,
    0xc8ffc8, 0xffc8c8, 0x00c8c8, 0xc8c800, 0x8aabb8, 0x03c503, 0x8aafd0, 0xbbbbbb,
};

// While `SameColor` is off, each note takes one of the first eight custom colours by its tab number.
inline constexpr int TabPaletteSize = 8;
constexpr int tabPaletteIndex(int tab)
{
    return ((tab % TabPaletteSize) + TabPaletteSize) % TabPaletteSize;
}

// The length of a SubTab title typed into the Options dialog's number box: 1 to 20; text that is
// not a number gives 1. (A stored 1 is raised to 2 when the settings are read; typed, it holds for
// the run.)
int subTabWidthFromText(const QString &text);

} // namespace settings
