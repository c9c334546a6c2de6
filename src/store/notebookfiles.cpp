// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/notebookfiles.h"

#include "store/filewrite.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace store {

namespace {

constexpr int MaxTabWidth = 200;

bool listFileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QStringList defaultTabNames()
{
    return {u"note1"_s, u"note2"_s, u"..."_s};
}

QString NoteFileName(int category, int tab)
{
    return QString::number(category) + u'-' + QString::number(tab) + u".txt"_s;
}

QString TabListFileName(int category)
{
    return u"tab"_s + QString::number(category) + u".tbs"_s;
}

QString withTrailingSlash(const QString &folder)
{
    // An empty folder stays empty: the names are then relative to the current folder, not to "/".
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool readListFile(const QString &path, ListFile *list, QString *error)
{
    *list = ListFile{};
    if (!listFileExists(path))
        return true;
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, error))
        return false;
    DecodedText decoded = decodeText(bytes);
    list->entries = splitLines(decoded.text);
    list->encoding = decoded.encoding;
    list->fromFile = !list->entries.isEmpty();
    return true;
}

bool writeListFile(const QString &path, const ListFile &list, QString *error)
{
    qsizetype length = 0;
    for (const QString &entry : list.entries)
        length += entry.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &entry : list.entries) {
        if (entry.contains(u'\r') || entry.contains(u'\n')) {
            QString line = entry;
            line.replace(u'\r', u' ').replace(u'\n', u' ');
            text += line;
        } else {
            text += entry;
        }
        text += u"\r\n"_s;
    }
    return writeFileAtomically(path, encodeText(text, list.encoding), error);
}

bool loadCategoryList(const QString &folder, ListFile *list, QString *error)
{
    const QString path = withTrailingSlash(folder) + CategoryListFile;
    if (!readListFile(path, list, error))
        return false;
    if (list->fromFile)
        return true;
    // An empty list file would otherwise stay behind after the default category is shown.
    if (!removeIfExists(path, error))
        return false;
    *list = ListFile{};
    list->entries = QStringList{DefaultCategory};
    return true;
}

bool loadTabList(const QString &folder, int category, ListFile *list, QString *error)
{
    const QString path = withTrailingSlash(folder) + TabListFileName(category);
    if (!readListFile(path, list, error))
        return false;
    if (list->fromFile)
        return true;
    // The atomic write replaces an empty file in one step, so deleting it first adds nothing.
    *list = ListFile{};
    list->entries = defaultTabNames();
    return writeListFile(path, *list, error);
}

int tabWidthOfEntry(const QString &entry)
{
    const qsizetype percent = entry.indexOf(u'%');
    if (percent < 0)
        return 0;
    // All the text after the first "%" is the number ("a%20%30" is no number, so 0); only plain
    // decimal digits count, as the program itself never writes anything else there.
    const QStringView digits = QStringView(entry).sliced(percent + 1);
    if (digits.isEmpty())
        return 0;
    int width = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        width = width * 10 + (c.unicode() - u'0');
        if (width > MaxTabWidth)
            return 0;
    }
    return width;
}

QString entryWithTabWidth(const QString &entry, int width)
{
    const qsizetype percent = entry.indexOf(u'%');
    const QString name = percent < 0 ? entry : entry.left(percent);
    if (width <= 0)
        return name;
    return name + u'%' + QString::number(width);
}

} // namespace store
