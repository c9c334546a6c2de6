// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringView>

namespace ini {

// A fast reader for profile files of the plain form the program writes itself, such as the
// position file with its ten thousand integers: ASCII lines of sections and "key=value". It reads
// exactly what IniFile reads from the same bytes (the first of duplicate keys, duplicate sections
// merged, names without regard to case, comments and blank lines skipped), without building the
// engine's tables. A file of any other form (a byte outside ASCII, a NUL, a section line without
// its "]") is refused, and the caller reads it with IniFile.
//
// A start asks for three values of a file of a hundred thousand: the first lookups find their
// section's lines through the section headers and the key's bytes (`memmem`), read by the same
// rules, and only a command that reads many values builds the index of every entry.
class ProfileIndex
{
public:
    // Indexes `bytes` (the whole file); false, with nothing indexed, for a file of another form.
    bool parse(const QByteArray &bytes);
    void clear();

    bool contains(QStringView section, QStringView key) const { return find(section, key).start >= 0; }
    // As IniFile::intValue on the same file.
    int intValue(QStringView section, QStringView key, int defaultValue = 0) const;
    // The entries of the file; builds the full index.
    qsizetype size() const;
    // How many lookups are answered from the file's bytes before the full index is built (tests
    // set it high to check those lookups against the INI module).
    void setLookupsBeforeIndex(int lookups) { m_lookupsBeforeIndex = lookups; }

private:
    // A section's header and its lines, up to the next header.
    struct Section
    {
        QByteArray lowerName;
        qsizetype bodyStart = 0;
        qsizetype bodyEnd = 0;
    };
    // Where a value stands in the bytes.
    struct Span
    {
        qsizetype start = -1;
        qsizetype length = 0;
    };
    struct Entry
    {
        int section = 0;
        int keyStart = 0;
        int keyLength = 0;
        int valueStart = 0;
        int valueLength = 0;
    };
    // The value of the first entry of that key; start -1 when there is none.
    Span find(QStringView section, QStringView key) const;
    Span lookUpInBytes(QByteArrayView lowerSection, QByteArrayView lowerKey) const;
    Span lookUpInBody(const Section &section, QByteArrayView lowerKey) const;
    Span valueAfterEquals(qsizetype p) const;
    bool readHeaders();
    void buildEntries() const;
    int sectionId(QByteArrayView lowerName) const;
    QByteArrayView keyOf(const Entry &entry) const;
    static QByteArray tableKey(int section, QByteArrayView lowerKey);
    static constexpr int WalksBeforeTable = 16;

    QByteArray m_bytes;       // the file as read
    qsizetype m_size = 0;     // where the engine's text ends: the last line that is no blank or comment
    QList<Section> m_headers; // in file order, the lines before the first header first
    int m_lookupsBeforeIndex = WalksBeforeTable;
    mutable int m_lookups = 0;
    // The full index, built when many values are read.
    mutable bool m_built = false;
    mutable QByteArray m_lowered;                 // the file, its section and key names in lower case
    mutable QList<QByteArray> m_sections;         // lower case, each once
    mutable QList<Entry> m_entries;               // in file order
    mutable QHash<QByteArray, qsizetype> m_first; // section id and key to the first entry
};

} // namespace ini
