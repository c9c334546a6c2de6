// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Packed bitmaps (the pictures of metafiles and .bmp files): any bytes decode without harm.

#include "fuzzsupport.h"

#include "special/pictures/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage image;
    QString error;
    bool topDown = false;
    if (pictures::decodeDib(bytes, &image, &error, &topDown))
        FUZZ_CHECK(!image.isNull());
    else
        FUZZ_CHECK(!error.isEmpty());
    return 0;
}
