// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/locking/strongcipher.h"

#include <QStringEncoder>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace strong {

namespace {

// The line before the header's numbers: the marker and CR LF.
constexpr char MarkerLine[] = "#locked2\r\n";
constexpr int MarkerLineBytes = 10;
constexpr int VersionAt = MarkerLineBytes;
constexpr int OperationsAt = VersionAt + 1;
constexpr int MemoryAt = OperationsAt + 8;
constexpr int SaltAt = MemoryAt + 8;
constexpr int KeyCheckAt = SaltAt + SaltBytes;
constexpr int NonceAt = KeyCheckAt + KeyCheckBytes;
constexpr int HeaderSumAt = NonceAt + NonceBytes;
static_assert(HeaderSumAt + HeaderSumBytes == HeaderBytes);
static_assert(SaltBytes == crypto_pwhash_SALTBYTES);
static_assert(NonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(TagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

constexpr std::size_t MasterKeyBytes = crypto_kdf_KEYBYTES;
constexpr std::size_t SealKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// Two keys from the derived one: the key that seals the text, and the check stored in the file.
constexpr char KdfContext[crypto_kdf_CONTEXTBYTES + 1] = "QmNote01";
constexpr std::uint64_t SealKeyId = 1;
constexpr std::uint64_t KeyCheckId = 2;
// Keys kept for the notes of one run; past this the oldest goes (and is derived again if needed).
constexpr std::size_t MaxKeysKept = 256;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::uint64_t readNumber(QByteArrayView bytes, int at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void writeNumber(char *out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

const unsigned char *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// The check sum of a header's bytes before the sum itself.
void headerSum(const char *header, unsigned char *sum)
{
    crypto_generichash(sum, HeaderSumBytes, reinterpret_cast<const unsigned char *>(header), HeaderSumAt, nullptr, 0);
}

// Whether the header's check sum holds; `header` holds at least HeaderBytes.
bool headerSumHolds(QByteArrayView header)
{
    unsigned char sum[HeaderSumBytes];
    headerSum(header.data(), sum);
    return sodium_memcmp(sum, bytesOf(header) + HeaderSumAt, HeaderSumBytes) == 0;
}

} // namespace

bool limitsAllowed(const Limits &limits)
{
    if (limits.operations < crypto_pwhash_argon2id_OPSLIMIT_MIN || limits.operations > MaxOperations)
        return false;
    if (limits.memoryBytes < crypto_pwhash_argon2id_MEMLIMIT_MIN || limits.memoryBytes > MaxMemoryBytes)
        return false;
    // Both within their bounds, so the product cannot overflow.
    return limits.operations * limits.memoryBytes <= MaxCost;
}

Limits defaultLimits()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

bool isStrongLocked(QByteArrayView bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.first(end) == QByteArrayView(Marker);
}

std::optional<Params> readParams(QByteArrayView locked)
{
    if (locked.size() < Overhead || !locked.startsWith(QByteArrayView(MarkerLine, MarkerLineBytes)))
        return std::nullopt;
    if (!sodiumReady())
        return std::nullopt;
    if (!headerSumHolds(locked))
        return std::nullopt;
    if (static_cast<unsigned char>(locked[VersionAt]) != Version)
        return std::nullopt;
    Params params;
    params.limits = {readNumber(locked, OperationsAt), readNumber(locked, MemoryAt)};
    if (!limitsAllowed(params.limits))
        return std::nullopt;
    params.salt = locked.sliced(SaltAt, SaltBytes).toByteArray();
    return params;
}

bool isStrongUnderOldMarker(QByteArrayView bytes)
{
    // The old form's first line, "#locked", then the CR and LF that end it, and the one that took
    // the place of the "2".
    constexpr QByteArrayView OldMarker("#locked");
    if (!bytes.startsWith(OldMarker) || !sodiumReady())
        return false;
    qsizetype at = OldMarker.size();
    while (at < bytes.size() && at < OldMarker.size() + 3 && (bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    const qsizetype rest = HeaderBytes - MarkerLineBytes;
    if (at == OldMarker.size() || bytes.size() - at < rest)
        return false;
    QByteArray restored(MarkerLine, MarkerLineBytes);
    restored.append(bytes.sliced(at, rest));
    return headerSumHolds(restored);
}

QByteArray withHeaderSum(QByteArrayView locked)
{
    QByteArray bytes = locked.toByteArray();
    if (bytes.size() >= HeaderBytes && sodiumReady())
        headerSum(bytes.constData(), reinterpret_cast<unsigned char *>(bytes.data()) + HeaderSumAt);
    return bytes;
}

SecretBytes::SecretBytes(std::size_t size)
{
    if (!sodiumReady())
        return;
    // sodium_malloc locks the pages (sodium_mlock) and fences them with guard pages.
    m_data = static_cast<unsigned char *>(sodium_malloc(size));
    if (m_data)
        m_size = size;
}

SecretBytes::~SecretBytes()
{
    if (m_data)
        sodium_free(m_data); // wipes, unlocks and frees
}

void wipe(QString &text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.resize(0);
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    bytes.resize(0);
}

struct KeyRing::Derived
{
    Params params;
    SecretBytes keys{SealKeyBytes + KeyCheckBytes}; // the seal key, then the key check

    const unsigned char *sealKey() const { return keys.data(); }
    const unsigned char *keyCheck() const { return keys.data() + SealKeyBytes; }
};

KeyRing::KeyRing() = default;

KeyRing::~KeyRing()
{
    forget();
}

bool KeyRing::setKeyWord(QString &word)
{
    forget();
    // A word already composed comes back sharing its buffer: detached, the wipe of `word` reaches
    // the buffer the prompt handed over, and the copy is wiped on its own.
    QString composed = word.normalized(QString::NormalizationForm_C);
    composed.detach();
    wipe(word);
    QStringEncoder encoder(QStringEncoder::Utf8);
    // At least one byte, so that an empty key word still has its (empty) place.
    auto buffer = std::make_unique<SecretBytes>(std::max<qsizetype>(1, encoder.requiredSpace(composed.size())));
    if (!buffer->isValid()) {
        wipe(composed);
        return false;
    }
    char *out = reinterpret_cast<char *>(buffer->data());
    m_keyWordLength = std::size_t(encoder.appendToBuffer(out, composed) - out);
    wipe(composed);
    m_keyWord = std::move(buffer);
    return true;
}

void KeyRing::forget()
{
    m_keyWord.reset();
    m_keyWordLength = 0;
    m_derived.clear();
}

const KeyRing::Derived *KeyRing::keyFor(const Params &params)
{
    for (const std::unique_ptr<Derived> &derived : m_derived)
        if (derived->params == params)
            return derived.get();
    if (!m_keyWord || !limitsAllowed(params.limits) || params.salt.size() != SaltBytes)
        return nullptr;
    SecretBytes master(MasterKeyBytes);
    auto derived = std::make_unique<Derived>();
    if (!master.isValid() || !derived->keys.isValid())
        return nullptr;
    // Fails only when the memory the cost asks for cannot be had.
    if (crypto_pwhash(master.data(), MasterKeyBytes, reinterpret_cast<const char *>(m_keyWord->data()), m_keyWordLength,
                      bytesOf(params.salt), params.limits.operations, std::size_t(params.limits.memoryBytes),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return nullptr;
    crypto_kdf_derive_from_key(derived->keys.data(), SealKeyBytes, SealKeyId, KdfContext, master.data());
    crypto_kdf_derive_from_key(derived->keys.data() + SealKeyBytes, KeyCheckBytes, KeyCheckId, KdfContext,
                               master.data());
    derived->params = params;
    ++m_derivations;
    if (m_derived.size() >= MaxKeysKept)
        m_derived.erase(m_derived.begin());
    m_derived.push_back(std::move(derived));
    return m_derived.back().get();
}

Opened KeyRing::open(QByteArrayView locked, QByteArray *plain)
{
    plain->clear();
    const std::optional<Params> params = readParams(locked);
    if (!params)
        return Opened::Corrupted;
    if (!m_keyWord)
        return Opened::WrongKey;
    const Derived *key = keyFor(*params);
    if (!key)
        return Opened::NoMemory;
    if (sodium_memcmp(bytesOf(locked) + KeyCheckAt, key->keyCheck(), KeyCheckBytes) != 0)
        return Opened::WrongKey;
    const qsizetype sealed = locked.size() - HeaderBytes;
    QByteArray out(sealed - TagBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    // An empty text still needs a buffer to write to.
    unsigned char scratch = 0;
    unsigned char *target = out.isEmpty() ? &scratch : reinterpret_cast<unsigned char *>(out.data());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(target, &length, nullptr, bytesOf(locked) + HeaderBytes,
                                                   (unsigned long long)sealed, bytesOf(locked), HeaderBytes,
                                                   bytesOf(locked) + NonceAt, key->sealKey()) != 0)
        return Opened::Corrupted;
    out.truncate(qsizetype(length));
    *plain = out.isNull() ? QByteArray("") : std::move(out);
    return Opened::Open;
}

std::optional<QByteArray> KeyRing::seal(QByteArrayView plain, Params *params)
{
    if (!m_keyWord)
        return std::nullopt;
    Params used = *params;
    if (used.isNull()) {
        used.salt = QByteArray(SaltBytes, Qt::Uninitialized);
        randombytes_buf(used.salt.data(), SaltBytes);
        if (used.limits == Limits{})
            used.limits = defaultLimits();
    }
    const Derived *key = keyFor(used);
    if (!key)
        return std::nullopt;
    QByteArray out(HeaderBytes + plain.size() + TagBytes, Qt::Uninitialized);
    char *header = out.data();
    std::memcpy(header, MarkerLine, MarkerLineBytes);
    header[VersionAt] = char(Version);
    writeNumber(header + OperationsAt, used.limits.operations);
    writeNumber(header + MemoryAt, used.limits.memoryBytes);
    std::memcpy(header + SaltAt, used.salt.constData(), SaltBytes);
    std::memcpy(header + KeyCheckAt, key->keyCheck(), KeyCheckBytes);
    randombytes_buf(header + NonceAt, NonceBytes);
    headerSum(header, reinterpret_cast<unsigned char *>(header + HeaderSumAt));
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(header + HeaderBytes), &length, bytesOf(plain),
        (unsigned long long)plain.size(), reinterpret_cast<const unsigned char *>(header), HeaderBytes, nullptr,
        reinterpret_cast<const unsigned char *>(header + NonceAt), key->sealKey());
    *params = used;
    return out;
}

} // namespace strong
