// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace lang {
class LanguageTexts;
}

// Windows metafiles (.wmf), played onto an image with QPainter, for the picture view.
namespace pictures {

// Plays a metafile's records onto an image of the picture's own size: the placeable header's
// bounding box at 96 pixels an inch, else the first window extent, else 640 × 480; at most 8192
// pixels a side and 16 million pixels, keeping the aspect ratio. The picture starts white.
//
// False with a message and *image untouched for bytes that are no metafile (bad headers). False
// with a message and *image holding what was drawn so far when the records are cut short or
// broken, or the file asks for more work than a picture may take. Records it does not know, and
// records whose counts or bitmaps do not fit in them, are passed over by their size. Messages are
// in the language of `texts`.
bool renderMetafile(QByteArrayView bytes, QImage *image, const lang::LanguageTexts &texts, QString *error);

} // namespace pictures
