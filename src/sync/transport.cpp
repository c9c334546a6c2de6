// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/transport.h"

#include "git/libgit2_p.h"
#include "sync/knownhosts.h"
#include "sync/remoteurl.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <csignal>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

using libgit2::git;

// Where Debian's libgit2 reads the system's authorities from, for going back to them after a
// transfer that trusted a file of its own.
constexpr char SystemCaFile[] = "/etc/ssl/certs/ca-certificates.crt";

// libgit2 holds one set of trusted authorities for the whole process, replaced (and the old one
// freed) when it is set: https transfers take turns, each with the set it was given.
std::mutex tlsMutex;
QString trustedCaFile; // empty: the system's

template<typename T, void (*Free)(T *)> struct Freer
{
    void operator()(T *p) const { Free(p); }
};
void freeRepository(git_repository *r)
{
    git().repository_free(r);
}
void freeRemote(git_remote *r)
{
    git().remote_free(r);
}
void freeReference(git_reference *r)
{
    git().reference_free(r);
}
using Repository = std::unique_ptr<git_repository, Freer<git_repository, freeRepository>>;
using Remote = std::unique_ptr<git_remote, Freer<git_remote, freeRemote>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, freeReference>>;

QByteArray hexOf(const git_oid &oid)
{
    char hex[GIT_OID_HEXSZ + 1] = {};
    git().oid_tostr(hex, sizeof hex, &oid);
    return QByteArray(hex);
}

QString localUserName()
{
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// openssh-key-v1 with a cipher other than "none", or a PEM key marked as encrypted.
bool isEncryptedKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    if (text.contains("ENCRYPTED"))
        return true;
    const QByteArray begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    const qsizetype start = text.indexOf(begin);
    const qsizetype end = text.indexOf("-----END", start + 1);
    if (start < 0 || end < 0)
        return false;
    const QByteArray body = QByteArray::fromBase64(text.mid(start + begin.size(), end - start - begin.size()));
    const QByteArray magic("openssh-key-v1\0", 15);
    if (!body.startsWith(magic) || body.size() < magic.size() + 4)
        return false;
    const QByteArray cipher = body.mid(magic.size() + 4, 4);
    return cipher != "none";
}

// libgit2 writes to its https sockets without MSG_NOSIGNAL: a server that goes away mid-push
// would end the program with SIGPIPE instead of failing the write. The signal is held back in the
// transferring thread alone (a write's SIGPIPE goes to the thread that wrote), and one raised
// meanwhile is taken before the mask is given back; the process's handlers stay as they were.
class SigpipeHeld
{
public:
    SigpipeHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~SigpipeHeld()
    {
        if (!m_wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec now{0, 0};
                sigtimedwait(&m_pipe, nullptr, &now);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SigpipeHeld(const SigpipeHeld &) = delete;
    SigpipeHeld &operator=(const SigpipeHeld &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

// One transfer: what the callbacks need, and what they decided.
struct Session
{
    RemoteUrl url;
    const TransportOptions *options = nullptr;
    QStringList knownHosts;
    QString shownUrl;

    // ssh: the keys still to offer, in order; an empty name is ssh-agent.
    QStringList keys;
    QStringList offered;
    QString user;
    QByteArray passphrase;

    // https
    int tokenAttempts = 0;
    QList<QByteArray> secrets; // every answer given, kept out of every message

    std::optional<Outcome> refusal;
    bool cancelled = false;

    // push
    QByteArray pushedRef;
    bool confirmed = false;
    QString rejection;
    QStringList serverLines;

    ~Session()
    {
        wipe(passphrase);
        for (QByteArray &secret : secrets)
            wipe(secret);
    }

    QString scrub(QString text) const
    {
        for (const QByteArray &secret : secrets) {
            if (secret.isEmpty())
                continue;
            text.replace(QString::fromUtf8(secret), u"***"_s);
            text.replace(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(secret))), u"***"_s);
        }
        return text;
    }

    void refuse(Status status, const QString &message, const QString &fingerprint = {}, const QString &type = {})
    {
        Outcome o;
        o.status = status;
        o.message = message;
        o.fingerprint = fingerprint;
        o.keyType = type;
        refusal = o;
    }
};

Session *sessionOf(void *payload)
{
    return static_cast<Session *>(payload);
}

int refuseLogin(Session *s, const QString &message)
{
    s->refuse(Status::AuthenticationRefused, message);
    git().error_set_str(GIT_ERROR_SSH, message.toUtf8().constData());
    return GIT_EAUTH;
}

int nextKey(Session *s, git_credential **out, const QByteArray &user)
{
    while (!s->keys.isEmpty()) {
        const QString key = s->keys.takeFirst();
        if (key.isEmpty()) {
            s->offered << u"the keys of ssh-agent"_s;
            return git().credential_ssh_key_from_agent(out, user.constData());
        }
        wipe(s->passphrase);
        if (isEncryptedKey(key)) {
            std::optional<QByteArray> answer;
            if (s->options->credentials) {
                CredentialRequest request;
                request.kind = CredentialRequest::Kind::Passphrase;
                request.url = s->shownUrl;
                request.keyFile = key;
                answer = s->options->credentials(request);
            }
            if (!answer)
                continue; // a key that cannot be opened is one not offered
            s->passphrase = *answer;
            s->secrets << *answer;
            wipe(*answer);
        }
        s->offered << QDir::toNativeSeparators(key);
        const QString publicKey = key + u".pub"_s;
        const QByteArray pub = QFileInfo::exists(publicKey) ? QFile::encodeName(publicKey) : QByteArray();
        return git().credential_ssh_key_new(out, user.constData(), pub.isEmpty() ? nullptr : pub.constData(),
                                            QFile::encodeName(key).constData(),
                                            s->passphrase.isEmpty() ? nullptr : s->passphrase.constData());
    }
    if (s->offered.isEmpty())
        return refuseLogin(s, u"No ssh key to offer %1: no ssh-agent runs (SSH_AUTH_SOCK is not set) and none of "
                              "~/.ssh/id_ed25519, id_ecdsa or id_rsa exists"_s.arg(s->url.host));
    return refuseLogin(s, u"The server %1 refused %2 for the user %3"_s.arg(s->url.host, s->offered.join(u", "_s),
                                                                            QString::fromUtf8(user)));
}

int token(Session *s, git_credential **out, const char *userFromUrl)
{
    if (++s->tokenAttempts > 3)
        return refuseLogin(s, u"The server refused the token for %1 at %2"_s.arg(s->user, s->shownUrl));
    if (s->user.isEmpty() && userFromUrl)
        s->user = QString::fromUtf8(userFromUrl);
    if (s->user.isEmpty() && s->options->credentials) {
        CredentialRequest request;
        request.kind = CredentialRequest::Kind::UserName;
        request.url = s->shownUrl;
        if (std::optional<QByteArray> name = s->options->credentials(request))
            s->user = QString::fromUtf8(*name);
    }
    if (s->user.isEmpty())
        return refuseLogin(s, u"%1 asks for a user and a token, and no user was given"_s.arg(s->shownUrl));
    std::optional<QByteArray> answer;
    if (s->options->credentials) {
        CredentialRequest request;
        request.kind = CredentialRequest::Kind::Token;
        QUrl shown(s->url.address);
        shown.setUserName(s->user);
        request.url = shown.toDisplayString(QUrl::RemovePassword | QUrl::RemovePath | QUrl::RemoveQuery);
        request.user = s->user;
        request.attempt = s->tokenAttempts;
        answer = s->options->credentials(request);
    }
    if (!answer) {
        return refuseLogin(s, s->tokenAttempts > 1
                                  ? u"The server refused the token for %1 at %2"_s.arg(s->user, s->shownUrl)
                                  : u"No token for %1 at %2: none was given (GIT_ASKPASS or SSH_ASKPASS names "
                                    "the program that asks for it)"_s.arg(s->user, s->shownUrl));
    }
    s->secrets << *answer;
    const int rc = git().credential_userpass_plaintext_new(out, s->user.toUtf8().constData(), answer->constData());
    wipe(*answer);
    return rc;
}

int acquire(git_credential **out, const char *, const char *userFromUrl, unsigned int allowed, void *payload)
{
    Session *s = sessionOf(payload);
    if (allowed & GIT_CREDENTIAL_USERNAME) {
        s->user = s->url.user.isEmpty() ? localUserName() : s->url.user;
        return git().credential_username_new(out, s->user.toUtf8().constData());
    }
    if (s->url.transport == RemoteKind::Ssh && (allowed & GIT_CREDENTIAL_SSH_KEY)) {
        const QByteArray user = userFromUrl ? QByteArray(userFromUrl) : s->user.toUtf8();
        return nextKey(s, out, user);
    }
    if (s->url.transport == RemoteKind::Https && (allowed & GIT_CREDENTIAL_USERPASS_PLAINTEXT))
        return token(s, out, userFromUrl);
    return refuseLogin(s, u"%1 asks for a way to log in that is neither a key nor a token"_s.arg(s->shownUrl));
}

int checkCertificate(git_cert *cert, int valid, const char *, void *payload)
{
    Session *s = sessionOf(payload);
    if (cert->cert_type == GIT_CERT_HOSTKEY_LIBSSH2) {
        const auto *hostkey = reinterpret_cast<const git_cert_hostkey *>(cert);
        if (!(hostkey->type & GIT_CERT_SSH_RAW) || !hostkey->hostkey) {
            s->refuse(Status::HostKeyUnknown,
                      u"The key of the server %1 cannot be read to check it"_s.arg(s->url.host));
            return GIT_ECERTIFICATE;
        }
        const HostKey key{QByteArray(hostkey->hostkey, qsizetype(hostkey->hostkey_len))};
        const QString name = s->url.knownHostsName();
        const HostKeyCheck check = checkHostKey(s->knownHosts, name, key);
        const QString fingerprint = key.fingerprint();
        switch (check.match) {
        case HostKeyMatch::Known:
            return 0;
        case HostKeyMatch::Unknown:
            s->refuse(Status::HostKeyUnknown,
                      u"The server %1 is not known: its %2 key is %3. If its owner confirms this fingerprint, "
                      "add the key to ~/.ssh/known_hosts (an ssh login to it asks to); nothing was sent."_s.arg(
                          name, key.typeName(), fingerprint),
                      fingerprint, key.typeName());
            break;
        case HostKeyMatch::Changed:
            s->refuse(
                Status::HostKeyChanged,
                u"The key of the server %1 has changed: it offers the %2 key %3, and %4 line %5 holds another. "
                "Someone may stand between; nothing was sent. If the server's key was replaced, remove the old "
                "line (ssh-keygen -R '%1') and add the new key."_s.arg(name, key.typeName(), fingerprint, check.file)
                    .arg(check.line),
                fingerprint, key.typeName());
            break;
        case HostKeyMatch::Revoked:
            s->refuse(Status::HostKeyChanged,
                      u"The %1 key %2 of the server %3 is revoked (%4 line %5); nothing was sent."_s
                          .arg(key.typeName(), fingerprint, name, check.file)
                          .arg(check.line),
                      fingerprint, key.typeName());
            break;
        }
        git().error_set_str(GIT_ERROR_SSH, s->refusal->message.toUtf8().constData());
        return GIT_ECERTIFICATE;
    }
    if (valid)
        return 0;
    QString fingerprint;
    if (cert->cert_type == GIT_CERT_X509) {
        const auto *x509 = reinterpret_cast<const git_cert_x509 *>(cert);
        const QByteArray der(static_cast<const char *>(x509->data), qsizetype(x509->len));
        fingerprint =
            QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
    }
    s->refuse(
        Status::CertificateRefused,
        u"The certificate of %1 is not trusted: it is not signed by a trusted authority, or not for this name%2; "
        "nothing was sent."_s.arg(s->url.host, fingerprint.isEmpty() ? QString() : u" (SHA-256 %1)"_s.arg(fingerprint)),
        fingerprint);
    git().error_set_str(GIT_ERROR_SSL, s->refusal->message.toUtf8().constData());
    return GIT_ECERTIFICATE;
}

bool report(Session *s, Progress::Stage stage, quint64 objects, quint64 total, quint64 bytes)
{
    if (!s->options->progress)
        return true;
    if (!s->options->progress(Progress{stage, objects, total, bytes})) {
        s->cancelled = true;
        return false;
    }
    return true;
}

int receiving(const git_indexer_progress *stats, void *payload)
{
    return report(sessionOf(payload), Progress::Stage::Receiving, stats->received_objects, stats->total_objects,
                  stats->received_bytes)
               ? 0
               : -1;
}

int sending(unsigned int current, unsigned int total, size_t bytes, void *payload)
{
    return report(sessionOf(payload), Progress::Stage::Sending, current, total, bytes) ? 0 : -1;
}

int serverSaid(const char *text, int length, void *payload)
{
    Session *s = sessionOf(payload);
    const QString said = QString::fromUtf8(text, length);
    for (const QString &line : said.split(QRegularExpression(u"[\r\n]"_s), Qt::SkipEmptyParts)) {
        s->serverLines << line.trimmed();
        if (s->serverLines.size() > 20)
            s->serverLines.removeFirst();
    }
    return 0;
}

int updated(const char *refname, const char *status, void *payload)
{
    Session *s = sessionOf(payload);
    if (s->pushedRef != refname)
        return 0;
    if (status)
        s->rejection = QString::fromUtf8(status);
    else
        s->confirmed = true;
    return 0;
}

git_remote_callbacks callbacksFor(Session &s)
{
    git_remote_callbacks callbacks = GIT_REMOTE_CALLBACKS_INIT;
    callbacks.credentials = acquire;
    callbacks.certificate_check = checkCertificate;
    callbacks.transfer_progress = receiving;
    callbacks.push_transfer_progress = sending;
    callbacks.sideband_progress = serverSaid;
    callbacks.push_update_reference = updated;
    callbacks.payload = &s;
    return callbacks;
}

template<typename T> T outcome(Status status, const QString &message)
{
    T o;
    o.status = status;
    o.message = message;
    return o;
}

// What a failed libgit2 call means for the caller.
template<typename T> T failure(const Session &s, int rc)
{
    T o;
    if (s.refusal) {
        static_cast<Outcome &>(o) = *s.refusal;
        return o;
    }
    if (s.cancelled)
        return outcome<T>(Status::Cancelled, u"The transfer was stopped"_s);
    const git_error *e = git().error_last();
    const QString text = s.scrub(e && e->message ? QString::fromUtf8(e->message).trimmed() : u"error %1"_s.arg(rc));
    const int kind = e ? e->klass : GIT_ERROR_NONE;
    const QString lower = text.toLower();
    // libssh2's refusals of a key (a wrong passphrase, a key it cannot read) come as plain errors.
    if (rc == GIT_EAUTH || lower.contains(u"status code: 401"_s) || lower.contains(u"status code: 403"_s) ||
        lower.contains(u"failed to authenticate"_s))
        return outcome<T>(Status::AuthenticationRefused, u"%1 refused to log in: %2"_s.arg(s.shownUrl, text));
    if (rc == GIT_ENONFASTFORWARD)
        return outcome<T>(Status::RemoteMoved, u"The remote's branch has moved on: %1"_s.arg(text));
    if (rc == GIT_ECERTIFICATE)
        return outcome<T>(Status::CertificateRefused, text);
    if (lower.contains(u"does not appear to be a git repository"_s) || lower.contains(u"status code: 404"_s) ||
        lower.contains(u"repository not found"_s) || lower.contains(u"not a git repository"_s) ||
        lower.contains(u"could not find repository"_s))
        return outcome<T>(Status::NotARepository, u"%1 holds no git repository: %2"_s.arg(s.shownUrl, text));
    if (rc == GIT_EEOF || kind == GIT_ERROR_NET || kind == GIT_ERROR_SSH || kind == GIT_ERROR_OS ||
        kind == GIT_ERROR_SSL || kind == GIT_ERROR_HTTP)
        return outcome<T>(Status::NetworkError, u"The connection to %1 failed: %2"_s.arg(s.shownUrl, text));
    return outcome<T>(Status::Failed, text);
}

bool isBranchName(const QString &name)
{
    static const QRegularExpression valid(u"^[A-Za-z0-9_][A-Za-z0-9._/-]*$"_s);
    return valid.match(name).hasMatch() && !name.contains(u".."_s) && !name.contains(u"//"_s) && !name.endsWith(u'/') &&
           !name.endsWith(u".lock"_s) && !name.endsWith(u'.');
}

// The pieces every transfer needs, or why there are none.
// Given back in the reverse order: the remote (whose end may still write to its socket) before
// the repository, both before the authorities another https transfer may replace, and the
// SIGPIPE mask last.
struct Prepared
{
    SigpipeHeld sigpipe;
    std::unique_lock<std::mutex> tls;
    Repository repository;
    Remote remote;
};

template<typename T>
std::optional<T> prepare(Session &s, Prepared &p, const QString &repository, const QString &url, const QString &branch,
                         const TransportOptions &options)
{
    QString why;
    if (!libgit2::loadLibgit2(&why))
        return outcome<T>(Status::Failed, why);
    s.url = parseRemoteUrl(url);
    s.options = &options;
    if (!s.url.isValid())
        return outcome<T>(Status::Failed, s.url.error);
    s.shownUrl = s.url.transport == RemoteKind::Local ? QDir::toNativeSeparators(s.url.path) : s.url.address;
    if (!isBranchName(branch))
        return outcome<T>(Status::Failed, u"%1 is not a branch name"_s.arg(branch));
    git_repository *repo = nullptr;
    int rc = git().repository_open_ext(&repo, QFile::encodeName(repository).constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                       nullptr);
    if (rc < 0) {
        const git_error *e = git().error_last();
        return outcome<T>(Status::Failed, u"The sync repository %1 cannot be opened: %2"_s.arg(
                                              QDir::toNativeSeparators(repository),
                                              e && e->message ? QString::fromUtf8(e->message) : QString()));
    }
    p.repository.reset(repo);

    switch (s.url.transport) {
    case RemoteKind::Local: {
        // libgit2 takes a path that holds no repository for a URL it does not know.
        git_repository *other = nullptr;
        if (!QFileInfo(s.url.path).isDir() ||
            git().repository_open_ext(&other, QFile::encodeName(s.url.path).constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                      nullptr) < 0)
            return outcome<T>(Status::NotARepository, QFileInfo::exists(s.url.path)
                                                          ? u"%1 holds no git repository"_s.arg(s.shownUrl)
                                                          : u"%1 does not exist"_s.arg(s.shownUrl));
        git().repository_free(other);
        break;
    }
    case RemoteKind::Ssh:
        s.knownHosts = options.knownHostsFiles.isEmpty() ? defaultKnownHostsFiles() : options.knownHostsFiles;
        if (!options.keyFile.isEmpty()) {
            if (!QFileInfo(options.keyFile).isReadable())
                return outcome<T>(Status::Failed,
                                  u"The key file %1 cannot be read"_s.arg(QDir::toNativeSeparators(options.keyFile)));
            s.keys << options.keyFile;
        } else {
            if (!qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK"))
                s.keys << QString();
            for (const char *name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
                const QString file = QDir::homePath() + u"/.ssh/"_s + QLatin1StringView(name);
                if (QFileInfo(file).isReadable())
                    s.keys << file;
            }
        }
        break;
    case RemoteKind::Https: {
        s.user = s.url.user;
        p.tls = std::unique_lock(tlsMutex);
        if (trustedCaFile != options.caFile) {
            const QByteArray file =
                options.caFile.isEmpty() ? QByteArray(SystemCaFile) : QFile::encodeName(options.caFile);
            if (!options.caFile.isEmpty() && !QFileInfo(options.caFile).isReadable())
                return outcome<T>(Status::Failed, u"The authorities' file %1 cannot be read"_s.arg(
                                                      QDir::toNativeSeparators(options.caFile)));
            if (git().libgit2_opts(GIT_OPT_SET_SSL_CERT_LOCATIONS, file.constData(), nullptr) < 0) {
                const git_error *e = git().error_last();
                // Whatever was set before is gone: the next transfer sets its own again.
                trustedCaFile = u"\n"_s;
                return outcome<T>(Status::Failed, u"The authorities of %1 cannot be used: %2"_s.arg(
                                                      QString::fromLocal8Bit(file),
                                                      e && e->message ? QString::fromUtf8(e->message) : QString()));
            }
            trustedCaFile = options.caFile;
        }
        break;
    }
    }

    git_remote *remote = nullptr;
    rc = git().remote_create_anonymous(&remote, p.repository.get(), QFile::encodeName(s.url.address).constData());
    if (rc < 0)
        return failure<T>(s, rc);
    p.remote.reset(remote);
    return std::nullopt;
}

// The remote's commit for `ref`, from the list it sent when the connection was made.
std::optional<git_oid> advertised(git_remote *remote, const QByteArray &ref)
{
    const git_remote_head **heads = nullptr;
    size_t count = 0;
    if (git().remote_ls(&heads, &count, remote) < 0)
        return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        if (ref == heads[i]->name)
            return heads[i]->oid;
    }
    return std::nullopt;
}

std::optional<git_oid> localTarget(git_repository *repo, const QByteArray &ref)
{
    git_oid oid;
    if (git().reference_name_to_id(&oid, repo, ref.constData()) < 0)
        return std::nullopt;
    return oid;
}

} // namespace

QString trackingRef(const QString &branch)
{
    return u"refs/remotes/remote/"_s + branch;
}

QString statusName(Status status)
{
    switch (status) {
    case Status::Done:
        return u"done"_s;
    case Status::RemoteMoved:
        return u"remote moved"_s;
    case Status::AuthenticationRefused:
        return u"authentication refused"_s;
    case Status::HostKeyUnknown:
        return u"server key unknown"_s;
    case Status::HostKeyChanged:
        return u"server key changed"_s;
    case Status::CertificateRefused:
        return u"certificate refused"_s;
    case Status::NetworkError:
        return u"network error"_s;
    case Status::NotARepository:
        return u"not a repository"_s;
    case Status::Cancelled:
        return u"cancelled"_s;
    case Status::Failed:
        return u"failed"_s;
    }
    return {};
}

FetchOutcome fetchBranch(const QString &repository, const QString &url, const QString &branch, const QString &tracking,
                         const TransportOptions &options)
{
    Session s;
    Prepared p;
    if (std::optional<FetchOutcome> early = prepare<FetchOutcome>(s, p, repository, url, branch, options))
        return *early;
    const QByteArray trackingName = tracking.toUtf8();
    if (!trackingName.startsWith("refs/"))
        return outcome<FetchOutcome>(Status::Failed, u"%1 is not a ref's full name"_s.arg(tracking));
    git_remote_callbacks callbacks = callbacksFor(s);
    int rc = git().remote_connect(p.remote.get(), GIT_DIRECTION_FETCH, &callbacks, nullptr, nullptr);
    if (rc < 0)
        return failure<FetchOutcome>(s, rc);
    const QByteArray source = "refs/heads/" + branch.toUtf8();
    const std::optional<git_oid> tip = advertised(p.remote.get(), source);
    if (!tip) {
        git().remote_disconnect(p.remote.get());
        // The tracking ref says what the remote holds, and it holds nothing for the branch.
        if (git_reference *ref = nullptr;
            git().reference_lookup(&ref, p.repository.get(), trackingName.constData()) == 0) {
            Reference owned(ref);
            if ((rc = git().reference_delete(ref)) < 0)
                return failure<FetchOutcome>(s, rc);
        }
        FetchOutcome done;
        done.status = Status::Done;
        return done;
    }
    const QByteArray refMapping = "+" + source + ":" + trackingName;
    char *refMappings[] = {const_cast<char *>(refMapping.constData())};
    const git_strarray mappings{refMappings, 1};
    git_fetch_options fetch = GIT_FETCH_OPTIONS_INIT;
    fetch.callbacks = callbacks;
    fetch.prune = GIT_FETCH_NO_PRUNE;
    fetch.update_fetchhead = 0;
    fetch.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_NONE;
    if ((rc = git().remote_download(p.remote.get(), &mappings, &fetch)) < 0 ||
        (rc = git().remote_update_tips(p.remote.get(), &callbacks, 0, GIT_REMOTE_DOWNLOAD_TAGS_NONE, "fetch")) < 0)
        return failure<FetchOutcome>(s, rc);
    git().remote_disconnect(p.remote.get());
    // Done means the branch is here: the tracking ref at the commit the remote named.
    const std::optional<git_oid> stored = localTarget(p.repository.get(), trackingName);
    if (!stored || git().oid_cmp(&*stored, &*tip) != 0)
        return outcome<FetchOutcome>(
            Status::Failed, u"The fetch of %1 ended without %2 at the remote's commit"_s.arg(branch, tracking));
    FetchOutcome done;
    done.status = Status::Done;
    done.tip = hexOf(*tip);
    return done;
}

PushOutcome pushBranch(const QString &repository, const QString &url, const QString &branch, const QString &tracking,
                       const TransportOptions &options)
{
    Session s;
    Prepared p;
    if (std::optional<PushOutcome> early = prepare<PushOutcome>(s, p, repository, url, branch, options))
        return *early;
    const QByteArray ref = "refs/heads/" + branch.toUtf8();
    const std::optional<git_oid> local = localTarget(p.repository.get(), ref);
    if (!local)
        return outcome<PushOutcome>(Status::Failed, u"The sync repository has no branch %1 to push"_s.arg(branch));
    const QByteArray trackingName = tracking.toUtf8();
    if (!trackingName.isEmpty() && !trackingName.startsWith("refs/"))
        return outcome<PushOutcome>(Status::Failed, u"%1 is not a ref's full name"_s.arg(tracking));

    git_remote_callbacks callbacks = callbacksFor(s);
    int rc = git().remote_connect(p.remote.get(), GIT_DIRECTION_PUSH, &callbacks, nullptr, nullptr);
    if (rc < 0)
        return failure<PushOutcome>(s, rc);
    PushOutcome done;
    done.status = Status::Done;
    done.tip = hexOf(*local);
    const std::optional<git_oid> before = advertised(p.remote.get(), ref);
    if (before && git().oid_cmp(&*before, &*local) == 0) {
        // A server is told of no update that changes nothing, and confirms none.
        git().remote_disconnect(p.remote.get());
        done.upToDate = true;
    } else {
        s.pushedRef = ref;
        const QByteArray refMapping = ref + ":" + ref; // no "+": never by force
        char *refMappings[] = {const_cast<char *>(refMapping.constData())};
        const git_strarray mappings{refMappings, 1};
        git_push_options push = GIT_PUSH_OPTIONS_INIT;
        push.callbacks = callbacks;
        push.pb_parallelism = 0;
        if ((rc = git().remote_upload(p.remote.get(), &mappings, &push)) < 0)
            return failure<PushOutcome>(s, rc);
        git().remote_disconnect(p.remote.get());
        if (!s.rejection.isEmpty()) {
            const QString reason = s.scrub(s.rejection);
            const QString lower = reason.toLower();
            // The server's own test of a moved branch: it moved after the list was sent.
            const bool moved = lower.contains(u"fast-forward"_s) || lower.contains(u"fetch first"_s) ||
                               lower.contains(u"stale"_s) || lower.contains(u"cannot lock"_s) ||
                               lower.contains(u"but expected"_s);
            QString message = u"%1 refused the update of %2: %3"_s.arg(s.shownUrl, branch, reason);
            if (!s.serverLines.isEmpty())
                message += u" (%1)"_s.arg(s.scrub(s.serverLines.join(u"; "_s)));
            return outcome<PushOutcome>(moved ? Status::RemoteMoved : Status::Failed, message);
        }
        if (!s.confirmed)
            return outcome<PushOutcome>(
                Status::Failed,
                u"%1 did not confirm the update of %2: it may or may not have taken it"_s.arg(s.shownUrl, branch));
    }
    if (!trackingName.isEmpty()) {
        git_reference *updatedRef = nullptr;
        if ((rc = git().reference_create(&updatedRef, p.repository.get(), trackingName.constData(), &*local, 1,
                                         "push")) < 0)
            return outcome<PushOutcome>(Status::Failed, u"The push was taken, but %1 cannot follow it: %2"_s.arg(
                                                            tracking, failure<PushOutcome>(s, rc).message));
        git().reference_free(updatedRef);
    }
    return done;
}

} // namespace notesync
