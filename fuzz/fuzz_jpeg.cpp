// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The JPEG path: any bytes decode or give a message, and the decoder writes only inside the
// memory it was given.

#include "fuzzsupport.h"

#include "settings/languagetexts.h"
#include "special/pictures/jpegdecode.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const lang::LanguageTexts texts;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<uchar> pixels;
    int asked = 0;
    const pictures::RasterBuffer buffer = [&](int width, int height, qsizetype *bytesPerLine) -> uchar * {
        ++asked;
        FUZZ_CHECK(width > 0 && height > 0);
        // Large pictures are refused, as a full memory would refuse them: it keeps the run fast.
        if (qint64(width) * height > 4'000'000)
            return nullptr;
        *bytesPerLine = qsizetype(width) * 3;
        pixels.assign(size_t(*bytesPerLine) * size_t(height), 0);
        return pixels.data();
    };
    QString error;
    if (pictures::decodeJpeg(bytes, buffer, texts, &error))
        FUZZ_CHECK(asked == 1 && !pixels.empty());
    else
        FUZZ_CHECK(!error.isEmpty() && asked <= 1);
    return 0;
}
