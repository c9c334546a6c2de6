// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A working folder described by "name:content" entries. A tab list's content is its names joined
// by ","; on disk each name is a CR LF line ("tab1.tbs:" is an empty file). Other files hold their content as it is.
class Notebook
{
public:
    QString path() const { return m_dir.path() + u'/'; }
    QString file(const QString &name) const { return path() + name; }

    void put(const QString &name, const QString &content) const
    {
        QByteArray bytes;
        if (name.endsWith(u".tbs"_s) && !content.isEmpty()) {
            for (const QString &line : content.split(u','))
                bytes += line.toUtf8() + "\r\n";
        } else {
            bytes = content.toUtf8();
        }
        QFile f(file(name));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(name));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    void putAll(const QStringList &entries) const
    {
        for (const QString &entry : entries) {
            const qsizetype colon = entry.indexOf(u':');
            put(entry.left(colon), entry.mid(colon + 1));
        }
    }
    bool has(const QString &name) const { return QFileInfo::exists(file(name)); }
    QString get(const QString &name) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadOnly))
            return u"<missing>"_s;
        QString text = QString::fromUtf8(f.readAll());
        if (name.endsWith(u".tbs"_s)) {
            text.chop(2);
            text.replace(u"\r\n"_s, u","_s);
        }
        return text;
    }
    // Every file of the folder except the position file, as "name:content", sorted.
    QStringList snapshot() const
    {
        QStringList entries;
        const QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : names) {
            if (name != u"CursPos.ini"_s)
                entries << name + u':' + get(name);
        }
        return entries;
    }

private:
    QTemporaryDir m_dir;
};

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
