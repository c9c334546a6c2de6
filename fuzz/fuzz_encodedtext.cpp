// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Encoded text: any first line and lines decode without harm, and lines the encoder takes come
// back as they were, with the sum the marker line names.

#include "fuzzsupport.h"

#include "special/locking/notecipher.h"
#include "store/textcodec.h"

// The bytes up to the first NUL are the password, and the rest is decoded into lines. Those lines
// are used twice: first read as if already encoded, then encoded and decoded again with the same
// password.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const QByteArrayView password = input.part();
    const QStringList lines = store::splitLines(store::decodeText(input.rest()).text);

    if (!lines.isEmpty()) {
        const int index = cipher::encodedMarkerIndex(lines.front());
        FUZZ_CHECK(index == -1 || index == 0 || index == 1);
        if (index >= 0)
            (void)cipher::expectedSum(lines.front());
        const cipher::Decoded decoded = cipher::decodeLines(lines.mid(1), password);
        if (!decoded.stopped)
            FUZZ_CHECK(decoded.lines.size() == lines.size() - 1);
    }

    qint64 sum = 0;
    const QStringList encoded = cipher::encodeLines(lines, password, &sum);
    // A negative sum means the encoder refused the lines, and then it must return no lines.
    if (sum >= 0) {
        FUZZ_CHECK(encoded.size() == lines.size());
        const QString marker = cipher::markerLine(sum);
        FUZZ_CHECK(cipher::encodedMarkerIndex(marker) == 0);
        FUZZ_CHECK(cipher::expectedSum(marker) == sum);
        const cipher::Decoded decoded = cipher::decodeLines(encoded, password);
        FUZZ_CHECK(!decoded.stopped);
        FUZZ_CHECK(decoded.lines == lines);
        FUZZ_CHECK(decoded.sum == sum);
    } else {
        FUZZ_CHECK(encoded.isEmpty());
    }
    return 0;
}
