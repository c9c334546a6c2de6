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
class ProfileIndex
{
public:
    // Indexes `bytes` (the whole file); false, with nothing indexed, for a file of another form.
    bool parse(const QByteArray &bytes);
    void clear();

    bool contains(QStringView section, QStringView key) const { return find(section, key) >= 0; }
    // As IniFile::intValue on the same file.
    int intValue(QStringView section, QStringView key, int defaultValue = 0) const;
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry
    {
        int section = 0;
        int keyStart = 0;
        int keyLength = 0;
        int valueStart = 0;
        int valueLength = 0;
    };
    // The index of the first entry of that key, or -1.
    qsizetype find(QStringView section, QStringView key) const;
    int sectionId(QByteArrayView lowerName);
    QByteArrayView keyOf(const Entry &entry) const;
    static QByteArray tableKey(int section, QByteArrayView lowerKey);
    static constexpr int WalksBeforeTable = 16;

    QByteArray m_bytes;           // the file, its section and key names in lower case
    QList<QByteArray> m_sections; // lower case, each once
    QList<Entry> m_entries;       // in file order
    // Built on first use: section id and key to the first entry.
    mutable QHash<QByteArray, qsizetype> m_first;
    mutable bool m_hashed = false;
    mutable int m_walks = 0;
};

} // namespace ini
