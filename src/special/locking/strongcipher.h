// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The strong locked form of a note: the key derived from the key word with Argon2id (a random
// salt per file, the cost stored in the file), the text sealed with XChaCha20-Poly1305, so that a
// changed or cut file is refused instead of shown as garbage. The program's code sees plain types
// only; the library calls stay in strongcipher.cpp.
//
// The file, in order (numbers little-endian):
//   10 bytes  "#locked2" CR LF
//    1 byte   version, 1
//    8 bytes  Argon2id operations limit
//    8 bytes  Argon2id memory limit in bytes
//   16 bytes  salt
//   16 bytes  key check: tells a wrong key word from a damaged file
//   24 bytes  nonce, new for every write
//   16 bytes  header check sum: BLAKE2b of everything before it, so that damage to the header
//             is told at once, before a key is derived, and not taken for a wrong key word
//   N + 16    the sealed text and its tag; the whole header is authenticated with it
namespace strong {

inline constexpr char Marker[] = "#locked2";
inline constexpr int Version = 1;
inline constexpr int SaltBytes = 16;
inline constexpr int KeyCheckBytes = 16;
inline constexpr int NonceBytes = 24;
inline constexpr int TagBytes = 16;
inline constexpr int HeaderSumBytes = 16;
inline constexpr int HeaderBytes = 10 + 1 + 8 + 8 + SaltBytes + KeyCheckBytes + NonceBytes + HeaderSumBytes; // 99
inline constexpr int Overhead = HeaderBytes + TagBytes;

// The cost of deriving a key. A file may state any cost; one below the library's minimum or above
// these ceilings is refused before anything is derived, so a damaged or hostile file cannot make
// the program compute for minutes or claim gigabytes. The ceilings are libsodium's "sensitive"
// level: 4 passes over 1 GiB (and 16 passes over less).
struct Limits
{
    std::uint64_t operations = 0;
    std::uint64_t memoryBytes = 0;
    bool operator==(const Limits &) const = default;
};
inline constexpr std::uint64_t MaxOperations = 16;
inline constexpr std::uint64_t MaxMemoryBytes = std::uint64_t(1) << 30;
inline constexpr std::uint64_t MaxCost = 4 * MaxMemoryBytes; // operations × memory
bool limitsAllowed(const Limits &limits);
// The cost of new locks: libsodium's "interactive" level (2 passes over 64 MiB, about 0.1 s).
Limits defaultLimits();

// What a lock is derived from besides the key word. Not secret; a note written again keeps its
// salt, so its key is not derived again, and only the nonce is new.
struct Params
{
    QByteArray salt; // empty: a new lock, with a fresh salt
    Limits limits;
    bool isNull() const { return salt.isEmpty(); }
    bool operator==(const Params &) const = default;
};

// The first line (up to the first CR or LF) is exactly "#locked2".
bool isStrongLocked(QByteArrayView bytes);
// The salt and cost of a file in the strong form; nothing when its header is cut short, names
// another version, or states a cost outside the limits. Needs no key.
std::optional<Params> readParams(QByteArrayView locked);
// A file of the strong form whose first line was damaged into the old form's "#locked": its
// header's check sum holds once the line is put back. Such a file is damaged, and no key word
// could open it in the old form.
bool isStrongUnderOldMarker(QByteArrayView bytes);
// The same file with its header check sum made anew: for tests and tools that change a header on
// purpose. Bytes too short to hold a header come back as they are.
QByteArray withHeaderSum(QByteArrayView locked);

// Bytes in memory that is locked (never swapped out, left out of core dumps) and wiped when it is
// freed. Reading or writing outside its size stops the program (guard pages).
class SecretBytes
{
public:
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    bool isValid() const { return m_data != nullptr; }
    unsigned char *data() { return m_data; }
    const unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};

// Zeroes a text's characters in place, where no compiler may leave the zeroing out, and empties
// it (keeping its buffer, zeroed, until it is freed). The text is detached first when it is
// shared; its other copies are not reached.
void wipe(QString &text);
void wipe(QByteArray &bytes);

enum class Opened { Open, WrongKey, Corrupted, NoMemory };

// The key word of this run and the keys derived from it, all in locked memory. A key is derived
// once per salt and cost and kept until forget(), so opening and saving a note again does not
// derive it again.
class KeyRing
{
public:
    KeyRing();
    ~KeyRing();
    KeyRing(const KeyRing &) = delete;
    KeyRing &operator=(const KeyRing &) = delete;

    // Takes the key word: its UTF-8 (in composed normal form) goes into locked memory, and
    // `word` is wiped. False when locked memory cannot be had.
    bool setKeyWord(QString &word);
    bool hasKeyWord() const { return m_keyWord != nullptr; }
    // Wipes the key word and every key derived from it.
    void forget();

    // The plain bytes of a file in the strong form. WrongKey when the key word in use (or none)
    // does not open it; Corrupted when the header is damaged or the text was changed or cut.
    Opened open(QByteArrayView locked, QByteArray *plain);
    // The strong form of `plain`, with the salt and cost of `params` (a null salt: a fresh one,
    // with the cost of `params`, or the default cost when that is zero). `params` is set to what
    // was used. Nothing when no key word is in use or the key could not be derived.
    std::optional<QByteArray> seal(QByteArrayView plain, Params *params);

    // How many keys were derived in this run (for tests and the benchmark).
    int derivations() const { return m_derivations; }

private:
    struct Derived;
    const Derived *keyFor(const Params &params);

    std::unique_ptr<SecretBytes> m_keyWord;
    std::size_t m_keyWordLength = 0;
    std::vector<std::unique_ptr<Derived>> m_derived; // the oldest first
    int m_derivations = 0;
};

} // namespace strong
