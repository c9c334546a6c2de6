#include "store/profileindex.h"

#include "store/inifile.h"

#include <limits>

namespace ini {

namespace {

// The engine's blanks, which also run across line ends where it skips them.
bool engineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool lineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A blank as QString::trimmed sees one inside a line (IniFile decides with it which lines at the
// end of the file are blank or comments, and never hands those to the engine).
bool trimmedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Where the text the engine is given ends: after the last line that is neither blank nor a
// comment, as IniFile cuts it before the engine sees the lines.
qsizetype endOfLastEntry(const char *data, qsizetype size)
{
    qsizetype last = 0;
    qsizetype p = 0;
    while (p < size) {
        const qsizetype lineStart = p;
        while (p < size && !lineEnd(data[p]))
            ++p;
        qsizetype first = lineStart;
        while (first < p && trimmedSpace(data[first]))
            ++first;
        if (first < p && data[first] != ';' && data[first] != '#')
            last = p;
        if (p < size)
            p += data[p] == '\r' && p + 1 < size && data[p + 1] == '\n' ? 2 : 1;
    }
    return last;
}

} // namespace

void ProfileIndex::clear()
{
    m_bytes.clear();
    m_sections.clear();
    m_entries.clear();
    m_first.clear();
    m_hashed = false;
}

int ProfileIndex::sectionId(QByteArrayView lowerName)
{
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i) == lowerName)
            return int(i);
    m_sections.append(lowerName.toByteArray());
    return int(m_sections.size() - 1);
}

QByteArrayView ProfileIndex::keyOf(const Entry &entry) const
{
    return QByteArrayView(m_bytes.constData() + entry.keyStart, entry.keyLength);
}

bool ProfileIndex::parse(const QByteArray &bytes)
{
    clear();
    if (bytes.size() > std::numeric_limits<int>::max() / 2)
        return false;
    for (const char c : bytes)
        if (c == 0 || (c & 0x80))
            return false;
    m_bytes = bytes;
    m_bytes.detach();
    char *data = m_bytes.data();
    const qsizetype size = endOfLastEntry(data, m_bytes.size());

    // The engine's reading of the lines, step for step: entries before any section belong to
    // the section without a name.
    int section = sectionId({});
    qsizetype p = 0;
    while (p < size) {
        while (p < size && engineSpace(data[p]))
            ++p;
        if (p >= size)
            break;
        const char c = data[p];
        if (c == ';' || c == '#') {
            while (p < size && !lineEnd(data[p]))
                ++p;
            continue;
        }
        if (c == '[') {
            ++p;
            while (p < size && engineSpace(data[p]))
                ++p;
            const qsizetype nameStart = p;
            while (p < size && data[p] != ']' && !lineEnd(data[p]))
                ++p;
            // The engine keeps a pointer into a line it did not end; what it then reads depends on
            // the lines after it. IniFile reads such a file.
            if (p >= size || data[p] != ']') {
                clear();
                return false;
            }
            qsizetype nameEnd = p;
            while (nameEnd > nameStart && engineSpace(data[nameEnd - 1]))
                --nameEnd;
            for (qsizetype i = nameStart; i < nameEnd; ++i)
                data[i] = lower(data[i]);
            section = sectionId(QByteArrayView(data + nameStart, nameEnd - nameStart));
            while (p < size && !lineEnd(data[p]))
                ++p;
            continue;
        }
        const qsizetype keyStart = p;
        while (p < size && data[p] != '=' && !lineEnd(data[p]))
            ++p;
        if (p >= size || data[p] != '=')
            continue;        // a line without "=" is no entry
        if (p == keyStart) { // nor is one without a name
            while (p < size && !lineEnd(data[p]))
                ++p;
            continue;
        }
        qsizetype keyEnd = p;
        while (keyEnd > keyStart && engineSpace(data[keyEnd - 1]))
            --keyEnd;
        ++p;
        while (p < size && (data[p] == ' ' || data[p] == '\t'))
            ++p;
        const qsizetype valueStart = p;
        while (p < size && !lineEnd(data[p]))
            ++p;
        qsizetype valueEnd = p;
        while (valueEnd > valueStart && engineSpace(data[valueEnd - 1]))
            --valueEnd;
        for (qsizetype i = keyStart; i < keyEnd; ++i)
            data[i] = lower(data[i]);
        m_entries.append({section, int(keyStart), int(keyEnd - keyStart), int(valueStart), int(valueEnd - valueStart)});
    }
    return true;
}

qsizetype ProfileIndex::find(QStringView section, QStringView key) const
{
    QByteArray lowerSection(section.size(), Qt::Uninitialized);
    QByteArray lowerKey(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char16_t c = section[i].unicode();
        if (c == 0 || c >= 0x80)
            return -1; // the file holds ASCII only
        lowerSection[i] = lower(char(c));
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c == 0 || c >= 0x80)
            return -1;
        lowerKey[i] = lower(char(c));
    }
    const qsizetype id = m_sections.indexOf(lowerSection);
    if (id < 0)
        return -1;
    // The few reads of a start-up walk the entries; a command that reads many builds the table
    // once.
    if (!m_hashed && ++m_walks > WalksBeforeTable) {
        m_first.reserve(m_entries.size());
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            m_first.insert(tableKey(m_entries.at(i).section, keyOf(m_entries.at(i))), i);
        m_hashed = true;
    }
    if (m_hashed)
        return m_first.value(tableKey(int(id), lowerKey), -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        if (entry.section == id && keyOf(entry) == lowerKey)
            return i;
    }
    return -1;
}

QByteArray ProfileIndex::tableKey(int section, QByteArrayView lowerKey)
{
    QByteArray key;
    key.reserve(lowerKey.size() + 5);
    key.append(QByteArray::number(section)).append('\0').append(lowerKey);
    return key;
}

int ProfileIndex::intValue(QStringView section, QStringView key, int defaultValue) const
{
    const qsizetype i = find(section, key);
    if (i < 0)
        return defaultValue;
    const Entry &entry = m_entries.at(i);
    return profileInt(profileValueForm(QString::fromLatin1(m_bytes.constData() + entry.valueStart, entry.valueLength)),
                      defaultValue);
}

} // namespace ini
