// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

// One drawing rendered at build time at one size: side × side premultiplied ARGB pixels, row by
// row (the layout of QImage::Format_ARGB32_Premultiplied).
struct CompiledPicture
{
    const char *name; // the drawing's file name without ".svg"
    int side;
    const std::uint32_t *pixels;
};

// Every drawing at every size, sorted by name and then by size. Made by the build from the SVG
// drawings where it has Qt's SVG module (QUILLMARK_PIXEL_ICONS).
std::span<const CompiledPicture> compiledPictures();
