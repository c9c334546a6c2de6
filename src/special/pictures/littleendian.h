// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace pictures {

// Little-endian reads that give 0 outside the bytes; callers check the sizes they rely on first.
struct Bytes
{
    QByteArrayView data;

    qsizetype size() const { return data.size(); }
    bool has(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= data.size() && count <= data.size() - offset;
    }
    quint8 u8(qint64 offset) const { return has(offset, 1) ? quint8(data[offset]) : 0; }
    quint16 u16(qint64 offset) const
    {
        return has(offset, 2) ? quint16(quint8(data[offset]) | quint8(data[offset + 1]) << 8) : 0;
    }
    qint16 s16(qint64 offset) const { return qint16(u16(offset)); }
    quint32 u32(qint64 offset) const { return quint32(u16(offset)) | quint32(u16(offset + 2)) << 16; }
    qint32 s32(qint64 offset) const { return qint32(u32(offset)); }
    QByteArrayView slice(qint64 offset, qint64 count) const
    {
        return has(offset, count) ? data.sliced(offset, count) : QByteArrayView();
    }
    QByteArrayView from(qint64 offset) const { return has(offset, 0) ? data.sliced(offset) : QByteArrayView(); }
};

} // namespace pictures
