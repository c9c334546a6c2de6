// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/inifile.h"

#include "store/filewrite.h"

#include <QFileInfo>
#include <QStringDecoder>

// The Debian package puts the template bodies behind SI_IMPLEMENTATION; instantiating them here
// keeps the engine private to this file and needs no library of its own.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstring>
#include <string>

using namespace Qt::StringLiterals;

// The engine with the profile file's habits: names compared without regard to ASCII case, no
// multi-line values, "name=value" without blanks around the "=".
class SimpleIniEngine : public CSimpleIniA
{
public:
    SimpleIniEngine()
        : CSimpleIniA(/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false)
    {
        SetSpaces(false);
    }

    void clear()
    {
        Reset();
        leadingComments.clear();
        trailingComments.clear();
        byteOrderMark = false;
    }

    // The engine keeps comments only in front of a section or key; these are the ones it would drop.
    QStringList leadingComments;  // a file that holds comments and no entry at all
    QStringList trailingComments; // the comments after the last entry
    bool byteOrderMark = false;
};

namespace ini {

namespace {

constexpr qsizetype MaxValueLength = 1023;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isCommentLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool isBlankLine(QStringView line)
{
    return line.trimmed().isEmpty();
}

// The value as the profile reader returns it: outer blanks dropped, one pair of enclosing quotes
// removed, cut after 1023 characters.
QString readForm(QString text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (end - begin >= 2 && isQuote(text.at(begin)) && text.at(end - 1) == text.at(begin)) {
        ++begin;
        --end;
    }
    qsizetype length = std::min(end - begin, MaxValueLength);
    // Never leave half of a surrogate pair behind.
    if (length == MaxValueLength && end - begin > MaxValueLength && text.at(begin + length - 1).isHighSurrogate())
        --length;
    if (begin != 0 || length != text.size())
        text = text.mid(begin, length);
    return text;
}

// The text stored for a value so that readForm gives the value back and the line stays one line.
QString fileForm(const QString &value)
{
    QString text = value;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const QChar last = text.back();
    const bool losesBlanks = isBlank(first) || isBlank(last);
    const bool losesQuotes = text.size() >= 2 && isQuote(first) && last == first;
    if (losesBlanks || losesQuotes)
        return u'"' + text + u'"';
    return text;
}

// The engine's strings end at a NUL, so inside it U+0000 is held as C0 80, the long form of NUL
// that valid UTF-8 never holds: a NUL in a name or a value stays in it.
constexpr char EngineNul[] = "\xC0\x80";

QByteArray toEngine(QStringView text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0'))
        utf8.replace(QByteArrayView("\0", 1), QByteArrayView(EngineNul));
    return utf8;
}

// The engine's UTF-8 as text. QString::fromUtf8 would drop a byte-order mark at the start of a
// value, so a value that begins with U+FEFF would not read back as it was set.
QString fromEngine(const char *utf8, qsizetype size = -1)
{
    QByteArrayView bytes(utf8, size < 0 ? qsizetype(std::strlen(utf8)) : size);
    QByteArray withNuls;
    if (bytes.contains(QByteArrayView(EngineNul))) {
        withNuls = bytes.toByteArray().replace(QByteArrayView(EngineNul), QByteArrayView("\0", 1));
        bytes = withNuls;
    }
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

const char *rawValue(const SimpleIniEngine &engine, QStringView section, QStringView key)
{
    const QByteArray sectionName = toEngine(section);
    const QByteArray keyName = toEngine(key);
    return engine.GetValue(sectionName.constData(), keyName.constData(), nullptr);
}

// Runs of blank lines in the engine's output shrink to one blank line.
QString tidyBlankLines(const QString &text)
{
    QString result;
    result.reserve(text.size());
    int newlines = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            if (++newlines > 2)
                continue;
        } else {
            newlines = 0;
        }
        result.append(c);
    }
    return result;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
    , m_ini(std::make_unique<SimpleIniEngine>())
{}

IniFile::~IniFile() = default;

bool IniFile::load(QString *error)
{
    m_ini->clear();
    m_encoding = store::TextEncoding::Windows1252;
    if (!QFileInfo::exists(m_path))
        return true;

    QByteArray bytes;
    if (!store::readFileBytes(m_path, &bytes, error))
        return false;
    return loadBytes(bytes, error);
}

bool IniFile::loadBytes(const QByteArray &bytes, QString *error)
{
    m_ini->clear();
    store::DecodedText decoded = store::decodeText(bytes);
    m_encoding = decoded.encoding;
    QStringList lines = store::splitLines(decoded.text);
    if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) {
        m_ini->byteOrderMark = true;
        lines.front().remove(0, 1);
    }

    qsizetype lastEntry = lines.size() - 1;
    while (lastEntry >= 0 && (isBlankLine(lines.at(lastEntry)) || isCommentLine(lines.at(lastEntry))))
        --lastEntry;
    if (lastEntry < 0) {
        m_ini->leadingComments = lines;
        lines.clear();
    } else {
        for (qsizetype i = lastEntry + 1; i < lines.size(); ++i) {
            if (isCommentLine(lines.at(i)) || !m_ini->trailingComments.isEmpty())
                m_ini->trailingComments.append(lines.at(i));
        }
        while (!m_ini->trailingComments.isEmpty() && isBlankLine(m_ini->trailingComments.back()))
            m_ini->trailingComments.removeLast();
        lines.resize(lastEntry + 1);
    }

    // A NUL would end the engine's reading there (toEngine); a byte-order mark at the start of its
    // text would be taken for one and dropped, though the file's own is gone by now: that one is
    // the start of a name.
    QByteArray utf8 = toEngine(lines.join(u'\n'));
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.prepend('\n');
    // Duplicates are loaded and then hidden behind the first of each key: the profile functions
    // read and update the first occurrence of a key, and the later ones are not written back.
    m_ini->SetMultiKey(true);
    const SI_Error rc = m_ini->LoadData(utf8.constData(), size_t(utf8.size()));
    m_ini->SetMultiKey(false);
    if (rc < 0) {
        m_ini->clear();
        if (error)
            *error = u"Cannot read \"%1\": out of memory"_s.arg(m_path);
        return false;
    }
    return true;
}

bool IniFile::save(QString *error) const
{
    std::string engineText;
    if (m_ini->Save(engineText, false) < 0) {
        if (error)
            *error = u"Unable to write to %1: out of memory"_s.arg(m_path);
        return false;
    }

    QString text;
    if (m_ini->byteOrderMark)
        text.append(QChar(0xFEFF));
    if (!m_ini->leadingComments.isEmpty()) {
        text.append(m_ini->leadingComments.join(u'\n'));
        text.append(engineText.empty() ? u"\n"_s : u"\n\n"_s);
    }
    text.append(tidyBlankLines(fromEngine(engineText.data(), qsizetype(engineText.size()))));
    if (!m_ini->trailingComments.isEmpty()) {
        text.append(u'\n');
        text.append(m_ini->trailingComments.join(u'\n'));
        text.append(u'\n');
    }
    // A file that starts with a name beginning with U+FEFF gets a byte-order mark of its own, as
    // reading takes the first one for the file's.
    if (!m_ini->byteOrderMark && text.startsWith(QChar(0xFEFF)))
        text.prepend(QChar(0xFEFF));
    text.replace(u'\n', u"\r\n"_s);
    return store::writeFileAtomically(m_path, store::encodeText(text, m_encoding), error);
}

bool IniFile::contains(QStringView section, QStringView key) const
{
    return rawValue(*m_ini, section, key) != nullptr;
}

QStringList IniFile::keys(QStringView section) const
{
    CSimpleIniA::TNamesDepend names;
    m_ini->GetAllKeys(toEngine(section).constData(), names);
    QStringList result;
    result.reserve(qsizetype(names.size()));
    for (const CSimpleIniA::Entry &entry : names)
        result.append(fromEngine(entry.pItem));
    return result;
}

QString IniFile::value(QStringView section, QStringView key, const QString &defaultValue) const
{
    const char *raw = rawValue(*m_ini, section, key);
    if (!raw)
        return defaultValue;
    return readForm(fromEngine(raw));
}

int IniFile::intValue(QStringView section, QStringView key, int defaultValue) const
{
    const char *raw = rawValue(*m_ini, section, key);
    if (!raw)
        return defaultValue;
    return profileInt(readForm(fromEngine(raw)), defaultValue);
}

void IniFile::setValue(QStringView section, QStringView key, const QString &value)
{
    const QByteArray sectionName = toEngine(section);
    const QByteArray keyName = toEngine(key);
    const QByteArray text = toEngine(fileForm(value));
    m_ini->SetValue(sectionName.constData(), keyName.constData(), text.constData());
}

void IniFile::setInt(QStringView section, QStringView key, int value)
{
    setValue(section, key, QString::number(value));
}

QString profileValueForm(QString stored)
{
    return readForm(std::move(stored));
}

int profileInt(QStringView text, int defaultValue)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i >= n || text.at(i) < u'0' || text.at(i) > u'9')
        return defaultValue;

    unsigned base = 10;
    if (text.at(i) == u'0' && i + 1 < n && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Arithmetic modulo 2^32, as the system reader does: 0xFFFFFFFF reads as -1.
    quint32 total = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        total = total * base + digit;
    }
    return int(negative ? 0u - total : total);
}

} // namespace ini
