// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/knownhosts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

// The first string of the wire form: a 32-bit big-endian length and the algorithm's name.
QByteArray firstString(const QByteArray &blob)
{
    if (blob.size() < 4)
        return {};
    const quint32 length = (quint32(uchar(blob[0])) << 24) | (quint32(uchar(blob[1])) << 16) |
                           (quint32(uchar(blob[2])) << 8) | quint32(uchar(blob[3]));
    if (length > quint32(blob.size() - 4) || length > 64)
        return {};
    return blob.mid(4, qsizetype(length));
}

// OpenSSH's wildcards: * any run of characters, ? one character; compared without case.
bool wildcardMatch(QStringView pattern, QStringView text)
{
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toLower() == text[t].toLower())) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// |1|base64(salt)|base64(HMAC-SHA1(salt, name))
bool hashedMatch(const QByteArray &entry, const QString &name)
{
    const QList<QByteArray> parts = entry.split('|');
    if (parts.size() != 4 || parts[1] != "1")
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2]);
    const QByteArray hash = QByteArray::fromBase64(parts[3]);
    if (salt.isEmpty() || hash.size() != 20)
        return false;
    return QMessageAuthenticationCode::hash(name.toUtf8(), salt, QCryptographicHash::Sha1) == hash;
}

} // namespace

QString HostKey::algorithm() const
{
    return QString::fromLatin1(firstString(blob));
}

QString HostKey::typeName() const
{
    const QString a = algorithm();
    if (a == u"ssh-ed25519"_s)
        return u"ED25519"_s;
    if (a.startsWith(u"ecdsa-sha2-"_s))
        return u"ECDSA"_s;
    if (a == u"ssh-rsa"_s)
        return u"RSA"_s;
    if (a == u"ssh-dss"_s)
        return u"DSA"_s;
    return a.toUpper();
}

QString HostKey::fingerprint() const
{
    QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64();
    while (digest.endsWith('='))
        digest.chop(1);
    return u"SHA256:"_s + QString::fromLatin1(digest);
}

QStringList defaultKnownHostsFiles()
{
    const QString ssh = QDir::homePath() + u"/.ssh/"_s;
    return {ssh + u"known_hosts"_s, ssh + u"known_hosts2"_s, u"/etc/ssh/ssh_known_hosts"_s,
            u"/etc/ssh/ssh_known_hosts2"_s};
}

bool hostPatternsMatch(const QByteArray &patterns, const QString &name)
{
    if (patterns.startsWith("|1|"))
        return hashedMatch(patterns, name);
    bool matched = false;
    for (const QByteArray &raw : patterns.split(',')) {
        const bool negated = raw.startsWith('!');
        const QString pattern = QString::fromUtf8(negated ? raw.mid(1) : raw);
        if (pattern.isEmpty() || !wildcardMatch(pattern, name))
            continue;
        // A negated pattern that matches rules the line out, whatever else it lists.
        if (negated)
            return false;
        matched = true;
    }
    return matched;
}

HostKeyCheck checkHostKey(const QStringList &files, const QString &name, const HostKey &key)
{
    const QByteArray algorithm = firstString(key.blob);
    HostKeyCheck known{HostKeyMatch::Unknown, {}, 0};
    HostKeyCheck changed{HostKeyMatch::Unknown, {}, 0};
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            ++number;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            QList<QByteArray> fields = line.simplified().split(' ');
            QByteArray marker;
            if (fields.first().startsWith('@'))
                marker = fields.takeFirst();
            if (fields.size() < 3 || !hostPatternsMatch(fields[0], name))
                continue;
            // Lines of certificate authorities vouch for certificates, which a plain key is not.
            if (marker == "@cert-authority")
                continue;
            const QByteArray blob = QByteArray::fromBase64(fields[2]);
            if (marker == "@revoked") {
                if (blob == key.blob)
                    return {HostKeyMatch::Revoked, path, number};
                continue;
            }
            if (!marker.isEmpty() || fields[1] != algorithm)
                continue;
            if (blob == key.blob)
                known = {HostKeyMatch::Known, path, number};
            else if (changed.match == HostKeyMatch::Unknown)
                changed = {HostKeyMatch::Changed, path, number};
        }
    }
    // As OpenSSH does, a line that holds the key wins over another line of the same type that
    // does not (a host may be listed twice, once under its name and once under a pattern).
    return known.match == HostKeyMatch::Known ? known : changed;
}

} // namespace notesync
