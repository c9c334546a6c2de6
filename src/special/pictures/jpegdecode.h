// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace lang {
class LanguageTexts;
}

// JPEG pictures decoded with libjpeg, for the picture view of image SubTabs.
namespace pictures {

// Gives the decoder the memory of the picture: `width` × `height` pixels of three bytes (red,
// green, blue), rows top down, `*bytesPerLine` bytes apart (at least width × 3). Null refuses
// the picture (too large).
using RasterBuffer = std::function<uchar *(int width, int height, qsizetype *bytesPerLine)>;

// Decodes a JPEG file's bytes into the buffer the caller gives; grey, colour and CMYK files all
// come out as RGB. False with a message for bytes that are no JPEG, are cut short or corrupt, a
// picture over 100 megapixels, or one the buffer refuses; never ends the program. After false the
// buffer may hold part of the picture. The buffer is asked for only once the file's headers read
// well. The message is in the language of `texts`.
bool decodeJpeg(QByteArrayView bytes, const RasterBuffer &buffer, const lang::LanguageTexts &texts, QString *error);

} // namespace pictures
