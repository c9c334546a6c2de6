// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files in the strong locked form: any bytes are tested for the header and read without harm, and
// a header that reads states a cost within the limits; a text sealed with a key word opens to its
// bytes, and once any byte of the sealed file changes, or it is cut short, it no longer opens.

#include "fuzzsupport.h"

#include "special/locking/strongcipher.h"

namespace {

// The least cost of libsodium's Argon2id (one pass over 8 KiB): a derivation takes a moment, so
// the fuzzer keeps its pace. Files stating more are read but not derived for.
const strong::Limits Cheapest{1, 8192};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const unsigned at = input.byte() | (unsigned(input.byte()) << 8);
    const unsigned char mask = input.byte() | 1;
    QString word = QString::fromUtf8(input.part());
    const QByteArrayView bytes = input.rest();

    (void)strong::isStrongLocked(bytes);
    const std::optional<strong::Params> params = strong::readParams(bytes);
    if (params)
        FUZZ_CHECK(strong::limitsAllowed(params->limits));
    FUZZ_CHECK(strong::limitsAllowed(Cheapest));

    if (word.isEmpty())
        word = QStringLiteral("k");
    strong::KeyRing ring;
    if (!ring.setKeyWord(word))
        return 0; // no locked memory to be had here
    FUZZ_CHECK(word.isEmpty());
    QByteArray plain;
    if (params && params->limits.operations <= Cheapest.operations &&
        params->limits.memoryBytes <= Cheapest.memoryBytes)
        (void)ring.open(bytes, &plain);

    strong::Params chosen{{}, Cheapest};
    const std::optional<QByteArray> sealed = ring.seal(bytes, &chosen);
    FUZZ_CHECK(sealed.has_value());
    FUZZ_CHECK(strong::isStrongLocked(*sealed));
    FUZZ_CHECK(strong::readParams(*sealed) == std::optional<strong::Params>(chosen));
    FUZZ_CHECK(ring.open(*sealed, &plain) == strong::Opened::Open && plain == bytes);

    QByteArray changed = *sealed;
    changed[qsizetype(at % unsigned(changed.size()))] ^= char(mask);
    FUZZ_CHECK(ring.open(changed, &plain) != strong::Opened::Open);
    FUZZ_CHECK(ring.open(QByteArrayView(*sealed).first(qsizetype(at % unsigned(sealed->size()))), &plain) !=
               strong::Opened::Open);
    return 0;
}
