// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/textcodec.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class SimpleIniEngine;

namespace ini {

// An INI file read and written with the rules of the Windows profile functions: section and key
// names compare without regard to case, blanks around a value are dropped, one pair of single or
// double quotes enclosing the whole value is removed, a value is read up to 1023 characters.
// Writing keeps every other section, key and comment of the file, writes CR LF line ends and
// replaces the file atomically, in the encoding the file was read in. All reads and writes work on
// the copy in memory: load once, change as much as needed, save once.
class IniFile
{
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }

    // Reads the file. A missing file is an empty profile; false with a message naming the file
    // only when it exists and cannot be read.
    bool load(QString *error = nullptr);
    // Reads the file from bytes already read from its path.
    bool loadBytes(const QByteArray &bytes, QString *error = nullptr);
    bool save(QString *error = nullptr) const;

    bool contains(QStringView section, QStringView key) const;
    // The key names of a section, each once, in no particular order.
    QStringList keys(QStringView section) const;
    QString value(QStringView section, QStringView key, const QString &defaultValue = {}) const;
    // As the profile integer reader: decimal digits, "0x" read as hexadecimal; a missing key or
    // a value that does not start with a number gives the default.
    int intValue(QStringView section, QStringView key, int defaultValue = 0) const;

    // A value that would lose its outer blanks or quotes when read back is written in quotes, and
    // line breaks become blanks, so every value reads back as it was set (a NUL too) and stays on its
    // line.
    void setValue(QStringView section, QStringView key, const QString &value);
    void setInt(QStringView section, QStringView key, int value);

private:
    QString m_path;
    std::unique_ptr<SimpleIniEngine> m_ini;
    store::TextEncoding m_encoding = store::TextEncoding::Windows1252;
};

// The number reader of the profile functions on its own, for callers that hold the text.
int profileInt(QStringView text, int defaultValue);
// A value as the profile reader returns it from the text stored after the "=": outer blanks
// dropped, one pair of enclosing quotes removed, cut after 1023 characters.
QString profileValueForm(QString stored);

} // namespace ini
