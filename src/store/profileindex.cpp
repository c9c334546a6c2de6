// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/profileindex.h"

#include "store/inifile.h"

#include <cstring>
#include <limits>

#include <string.h> // memmem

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
// comment, as IniFile cuts it before the engine sees the lines. Read from the end, so that only
// the last lines are looked at; a CR LF is taken as two breaks around an empty line, which is blank.
qsizetype endOfLastEntry(const char *data, qsizetype size)
{
    qsizetype end = size;
    while (end > 0) {
        qsizetype start = end;
        while (start > 0 && !lineEnd(data[start - 1]))
            --start;
        qsizetype first = start;
        while (first < end && trimmedSpace(data[first]))
            ++first;
        if (first < end && data[first] != ';' && data[first] != '#')
            return end;
        end = start - 1;
    }
    return 0;
}

// A file of ASCII without NUL, eight bytes at a time.
bool plainAscii(const char *data, qsizetype size)
{
    constexpr quint64 High = 0x8080808080808080ULL;
    constexpr quint64 Ones = 0x0101010101010101ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if ((word & High) || ((word - Ones) & ~word & High))
            return false;
    }
    for (; i < size; ++i)
        if (data[i] == 0 || (data[i] & 0x80))
            return false;
    return true;
}

bool equalsLower(QByteArrayView text, QByteArrayView lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerName[i])
            return false;
    return true;
}

// Keys of digits and "-" (the position file's own) have no case, so their bytes are searched.
bool searchable(QByteArrayView lowerKey)
{
    if (lowerKey.isEmpty())
        return false;
    for (const char c : lowerKey)
        if (!(c == '-' || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

void ProfileIndex::clear()
{
    m_bytes.clear();
    m_size = 0;
    m_headers.clear();
    m_lookups = 0;
    m_built = false;
    m_lowered.clear();
    m_sections.clear();
    m_entries.clear();
    m_first.clear();
}

int ProfileIndex::sectionId(QByteArrayView lowerName) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i) == lowerName)
            return int(i);
    m_sections.append(lowerName.toByteArray());
    return int(m_sections.size() - 1);
}

QByteArrayView ProfileIndex::keyOf(const Entry &entry) const
{
    return QByteArrayView(m_lowered.constData() + entry.keyStart, entry.keyLength);
}

bool ProfileIndex::parse(const QByteArray &bytes)
{
    clear();
    if (bytes.size() > std::numeric_limits<int>::max() / 2 || !plainAscii(bytes.constData(), bytes.size()))
        return false;
    m_bytes = bytes;
    m_size = endOfLastEntry(m_bytes.constData(), m_bytes.size());
    if (!readHeaders()) {
        clear();
        return false;
    }
    return true;
}

// The section headers, as the engine reads them: a "[" that starts a line (after blanks) and is
// not part of the header before it. The name may start on a later line; a header without its
// "]" refuses the file, since what the engine then reads depends on the lines after it.
bool ProfileIndex::readHeaders()
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_size;
    m_headers.append({QByteArray(), 0, size});
    qsizetype from = 0;
    while (from < size) {
        const void *hit = std::memchr(data + from, '[', size_t(size - from));
        if (!hit)
            break;
        const qsizetype open = static_cast<const char *>(hit) - data;
        from = open + 1;
        qsizetype before = open;
        while (before > 0 && (data[before - 1] == ' ' || data[before - 1] == '\t'))
            --before;
        if (before > 0 && !lineEnd(data[before - 1]))
            continue; // inside a line: a key, a value or a comment
        qsizetype p = open + 1;
        while (p < size && engineSpace(data[p]))
            ++p;
        const qsizetype nameStart = p;
        while (p < size && data[p] != ']' && !lineEnd(data[p]))
            ++p;
        if (p >= size || data[p] != ']')
            return false;
        qsizetype nameEnd = p;
        while (nameEnd > nameStart && engineSpace(data[nameEnd - 1]))
            --nameEnd;
        QByteArray name(data + nameStart, nameEnd - nameStart);
        for (char &c : name)
            c = lower(c);
        while (p < size && !lineEnd(data[p]))
            ++p;
        m_headers.last().bodyEnd = open;
        m_headers.append({name, p, size});
        from = p;
    }
    return true;
}

void ProfileIndex::buildEntries() const
{
    if (m_built)
        return;
    m_built = true;
    m_lowered = m_bytes;
    m_lowered.detach();
    char *data = m_lowered.data();
    const qsizetype size = m_size;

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
        if (c == '[') { // readHeaders() has made sure it ends with "]"
            ++p;
            while (p < size && engineSpace(data[p]))
                ++p;
            const qsizetype nameStart = p;
            while (p < size && data[p] != ']' && !lineEnd(data[p]))
                ++p;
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
        const Span value = valueAfterEquals(p);
        p = value.start + value.length;
        while (p < size && !lineEnd(data[p]))
            ++p;
        for (qsizetype i = keyStart; i < keyEnd; ++i)
            data[i] = lower(data[i]);
        m_entries.append({section, int(keyStart), int(keyEnd - keyStart), int(value.start), int(value.length)});
    }
    m_first.reserve(m_entries.size());
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        m_first.insert(tableKey(m_entries.at(i).section, keyOf(m_entries.at(i))), i);
}

qsizetype ProfileIndex::size() const
{
    buildEntries();
    return m_entries.size();
}

// The value of the entry whose "=" is at `equals`: blanks after it skipped, engine blanks at its
// end dropped.
ProfileIndex::Span ProfileIndex::valueAfterEquals(qsizetype equals) const
{
    const char *data = m_bytes.constData();
    qsizetype p = equals + 1;
    while (p < m_size && (data[p] == ' ' || data[p] == '\t'))
        ++p;
    const qsizetype valueStart = p;
    while (p < m_size && !lineEnd(data[p]))
        ++p;
    qsizetype valueEnd = p;
    while (valueEnd > valueStart && engineSpace(data[valueEnd - 1]))
        --valueEnd;
    return {valueStart, valueEnd - valueStart};
}

// The first entry of the key among the lines of one section, read as buildEntries() reads them.
// A body holds no header, so every line is a comment, an entry or no entry.
ProfileIndex::Span ProfileIndex::lookUpInBody(const Section &section, QByteArrayView lowerKey) const
{
    const char *data = m_bytes.constData();
    const qsizetype end = section.bodyEnd;
    if (searchable(lowerKey)) {
        qsizetype from = section.bodyStart;
        while (from < end) {
            const void *hit = memmem(data + from, size_t(end - from), lowerKey.data(), size_t(lowerKey.size()));
            if (!hit)
                return {};
            const qsizetype at = static_cast<const char *>(hit) - data;
            from = at + 1;
            qsizetype before = at;
            while (before > 0 && (data[before - 1] == ' ' || data[before - 1] == '\t'))
                --before;
            if (before > 0 && !lineEnd(data[before - 1]))
                continue;
            qsizetype p = at + lowerKey.size();
            while (p < end && (data[p] == ' ' || data[p] == '\t'))
                ++p;
            if (p < end && data[p] == '=')
                return valueAfterEquals(p);
        }
        return {};
    }
    qsizetype p = section.bodyStart;
    while (p < end) {
        while (p < end && engineSpace(data[p]))
            ++p;
        if (p >= end)
            break;
        if (data[p] == ';' || data[p] == '#') {
            while (p < end && !lineEnd(data[p]))
                ++p;
            continue;
        }
        const qsizetype keyStart = p;
        while (p < end && data[p] != '=' && !lineEnd(data[p]))
            ++p;
        if (p >= end || data[p] != '=')
            continue;
        qsizetype keyEnd = p;
        while (keyEnd > keyStart && engineSpace(data[keyEnd - 1]))
            --keyEnd;
        if (keyEnd > keyStart && equalsLower(QByteArrayView(data + keyStart, keyEnd - keyStart), lowerKey))
            return valueAfterEquals(p);
        while (p < end && !lineEnd(data[p]))
            ++p;
    }
    return {};
}

ProfileIndex::Span ProfileIndex::lookUpInBytes(QByteArrayView lowerSection, QByteArrayView lowerKey) const
{
    // Sections of one name are one section: the first of its entries counts.
    for (const Section &section : m_headers) {
        if (section.lowerName != lowerSection)
            continue;
        const Span value = lookUpInBody(section, lowerKey);
        if (value.start >= 0)
            return value;
    }
    return {};
}

ProfileIndex::Span ProfileIndex::find(QStringView section, QStringView key) const
{
    QByteArray lowerSection(section.size(), Qt::Uninitialized);
    QByteArray lowerKey(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char16_t c = section[i].unicode();
        if (c == 0 || c >= 0x80)
            return {}; // the file holds ASCII only
        lowerSection[i] = lower(char(c));
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c == 0 || c >= 0x80)
            return {};
        lowerKey[i] = lower(char(c));
    }
    if (!m_built && ++m_lookups <= m_lookupsBeforeIndex)
        return lookUpInBytes(lowerSection, lowerKey);
    buildEntries();
    const qsizetype id = m_sections.indexOf(lowerSection);
    if (id < 0)
        return {};
    const qsizetype i = m_first.value(tableKey(int(id), lowerKey), -1);
    if (i < 0)
        return {};
    const Entry &entry = m_entries.at(i);
    return {entry.valueStart, entry.valueLength};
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
    const Span value = find(section, key);
    if (value.start < 0)
        return defaultValue;
    return profileInt(profileValueForm(QString::fromLatin1(m_bytes.constData() + value.start, value.length)),
                      defaultValue);
}

} // namespace ini
