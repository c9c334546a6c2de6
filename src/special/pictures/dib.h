// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace pictures {

// Decodes a packed device-independent bitmap (an info or core header, masks, palette, then the
// rows; 1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed) into an RGB32 image. False with a
// message when a size, count or offset does not fit in the bytes. `rowsTopDown` tells whether the
// bitmap stored its rows from the top.
bool decodeDib(QByteArrayView dib, QImage *image, QString *error, bool *rowsTopDown = nullptr);

} // namespace pictures
