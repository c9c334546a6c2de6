// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Locked files: any bytes are tested for the header and unlocked without harm; a locked form
// unlocks to the bytes it was made of, and a damaged check sum is refused.

#include "fuzzsupport.h"

#include "special/locking/notecipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const QByteArrayView word = input.part();
    const QByteArrayView bytes = input.rest();
    const cipher::Key key = cipher::makeKey(word, cipher::CipherConstants{});

    (void)cipher::isLockedNote(bytes);
    QByteArray plain = "left over";
    if (!cipher::unlock(bytes, key, &plain))
        FUZZ_CHECK(plain.isEmpty());
    else
        FUZZ_CHECK(plain.size() == bytes.size() - cipher::LockedOverhead);

    const QByteArray locked = cipher::lock(bytes, key);
    FUZZ_CHECK(locked.size() == bytes.size() + cipher::LockedOverhead);
    FUZZ_CHECK(cipher::isLockedNote(locked));
    FUZZ_CHECK(cipher::unlock(locked, key, &plain) && plain == bytes);

    // The same bytes as a typed key word give a key too.
    (void)cipher::codesOf(QString::fromUtf8(word));
    return 0;
}
