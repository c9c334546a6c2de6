// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shared pieces of the fuzz targets: a check that stops the run with a message, the input cut
// into parts, and a scratch folder for the parsers that read files.

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// A broken promise of the code under test: libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz {

// The input taken apart from the front: single bytes for choices, then the rest.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size))
    {}

    // The next byte, 0 past the end.
    unsigned char byte()
    {
        if (m_bytes.isEmpty())
            return 0;
        const unsigned char b = static_cast<unsigned char>(m_bytes.front());
        m_bytes = m_bytes.sliced(1);
        return b;
    }
    // Up to the next NUL byte (dropped), or the rest.
    QByteArrayView part()
    {
        const qsizetype end = m_bytes.indexOf('\0');
        if (end < 0)
            return rest();
        const QByteArrayView piece = m_bytes.first(end);
        m_bytes = m_bytes.sliced(end + 1);
        return piece;
    }
    QByteArrayView rest()
    {
        const QByteArrayView piece = m_bytes;
        m_bytes = {};
        return piece;
    }

private:
    QByteArrayView m_bytes;
};

// A folder of the process's own, removed when it ends; in memory where the system has /dev/shm,
// as the files are written and synced thousands of times a second.
inline const QString &scratchFolder()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/quillmark-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quillmark-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

inline void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace fuzz
