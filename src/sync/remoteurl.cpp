// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/remoteurl.h"

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace notesync {

// A remote's text is sorted into a local path, git's short ssh form or a URL with a scheme, and
// each branch fills a RemoteUrl or ends in invalid(), which sets the error alone. Callers
// therefore ask isValid() before they rely on the other members. knownHostsName() works from the
// parts so found: host Example.org on port 22 gives example.org, on port 2222 [example.org]:2222.
QString RemoteUrl::knownHostsName() const
{
    const QString name = host.toLower();
    return port == 22 ? name : u"[%1]:%2"_s.arg(name).arg(port);
}

namespace {

// Starts from a fresh RemoteUrl so that no half-read parts leave with the error; `transport` is
// then Local merely by default.
RemoteUrl invalid(const QString &why)
{
    RemoteUrl url;
    url.error = why;
    return url;
}

RemoteUrl local(const QString &path)
{
    RemoteUrl url;
    url.transport = RemoteKind::Local;
    // An absolute path stays absolute and a relative one is fixed to the current folder now: from
    // /home/a, ../notes/ becomes /home/notes.
    url.path = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    url.address = url.path;
    return url;
}

// git's rule for the short ssh form: a colon before any slash, and more than one letter before
// it (a single letter before a colon is a drive on other systems; git reads it as a path too).
bool isScpLike(const QString &text)
{
    // git@host:notes has its colon at 8 and no slash, so it is ssh; c:/notes (colon at 1) and
    // ./a:b (slash before the colon) are paths.
    const qsizetype colon = text.indexOf(u':');
    const qsizetype slash = text.indexOf(u'/');
    return colon > 1 && (slash < 0 || colon < slash) && !text.startsWith(u'[');
}

} // namespace

RemoteUrl parseRemoteUrl(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return invalid(u"no remote was given"_s);
    const qsizetype schemeEnd = text.indexOf(u"://"_s);
    if (schemeEnd < 0) {
        if (text.startsWith(u'/') || text.startsWith(u'.') || !isScpLike(text))
            return local(text.startsWith(u"~/"_s) ? QDir::homePath() + text.mid(1) : text);
        // user@host:path
        RemoteUrl url;
        url.transport = RemoteKind::Ssh;
        const qsizetype colon = text.indexOf(u':');
        const QString authority = text.left(colon);
        // The last @ splits, so a@b@host is user a@b on host. Without one, `at` is -1 and mid(0)
        // takes the whole authority as the host.
        const qsizetype at = authority.lastIndexOf(u'@');
        url.user = at < 0 ? QString() : authority.left(at);
        url.host = authority.mid(at + 1);
        url.port = 22;
        url.path = text.mid(colon + 1);
        url.address = text;
        if (url.host.isEmpty() || url.path.isEmpty())
            return invalid(u"%1 names no host or no repository on it"_s.arg(text));
        return url;
    }
    const QString scheme = text.left(schemeEnd).toLower();
    if (scheme == u"file"_s) {
        const QUrl file(text);
        if (!file.isValid() || !file.host().isEmpty())
            return invalid(u"%1 is no local path"_s.arg(text));
        return local(file.toLocalFile());
    }
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return invalid(u"%1 is not a URL that names a host"_s.arg(text));
    RemoteUrl url;
    // The parts are decoded (my%20notes becomes my notes) while `address` stays as written, since
    // that is what libgit2 is given.
    url.user = parsed.userName(QUrl::FullyDecoded);
    url.host = parsed.host(QUrl::FullyDecoded);
    url.path = parsed.path(QUrl::FullyDecoded);
    url.address = text;
    if (url.path.isEmpty() || url.path == u"/"_s)
        return invalid(u"%1 names no repository"_s.arg(text));
    if (scheme == u"ssh"_s || scheme == u"ssh+git"_s || scheme == u"git+ssh"_s) {
        url.transport = RemoteKind::Ssh;
        url.port = parsed.port(22);
    } else if (scheme == u"https"_s) {
        url.transport = RemoteKind::Https;
        url.port = parsed.port(443);
    } else if (scheme == u"http"_s) {
        return invalid(
            u"%1 would send the token unencrypted: use https://"_s.arg(parsed.toDisplayString(QUrl::RemovePassword)));
    } else {
        return invalid(u"%1: the remote is reached by ssh, https or a local path"_s.arg(scheme));
    }
    // A token written into the URL would be kept wherever the URL is kept, and shown with it.
    if (!parsed.password().isEmpty())
        return invalid(u"%1 holds a password: leave it out, it is asked for when needed"_s.arg(
            parsed.toDisplayString(QUrl::RemovePassword)));
    return url;
}

} // namespace notesync
