// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/remote.h"

#include "history/gitobjects_p.h"
#include "store/filewrite.h"
#include "sync/remoteurl.h"
#include "sync/syncrepository.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace history::gitstore;

namespace notesync {

namespace {

using Remote = Owned<git_remote, &Libgit2::remote_free>;

// A remote is reached in two ways here, and both leave the fetched branch under RemoteRef in the
// local sync repository. LocalTransport has libgit2 fetch and push with mappings of its own, while
// NetworkTransport hands the repository's folder to fetchBranch() and pushBranch() and turns their
// outcomes into the same results. The repository is opened before each use, so a transport keeps
// nothing between calls but the address and, for the network, its options. A push turned down by a
// moved branch sets `refused` as well as the error.
class LocalTransport : public Transport
{
public:
    explicit LocalTransport(const QString &url)
        : m_url(QFile::encodeName(url))
    {}

    bool fetch(Repository &repo, std::optional<QByteArray> *remoteHead, QString *error) override
    {
        remoteHead->reset();
        Remote remote;
        if (!connect(repo, &remote, error))
            return false;
        // The leading + lets the tracking reference follow a remote branch whose history was
        // rewritten. The target has to stay the same name as RemoteRef, which is read back after
        // the fetch.
        char refMapping[] = "+refs/heads/notebook:refs/remotes/origin/notebook";
        char *refMappings[] = {refMapping};
        const git_strarray mappings{refMappings, 1};
        git_fetch_options options = GIT_FETCH_OPTIONS_INIT;
        options.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_NONE;
        options.prune = GIT_FETCH_PRUNE; // a remote without the branch leaves none here
        if (const int rc = git().remote_fetch(remote.get(), &mappings, &options, "fetch"); rc < 0) {
            store::setError(error, u"The remote %1 cannot be read: %2"_s.arg(QFile::decodeName(m_url), gitError(rc)));
            return false;
        }
        *remoteHead = repo.reference(RemoteRef, error);
        // reference() gives nothing both for an absent branch and for a failed look-up, and only
        // the error text tells them apart, so the caller's string has to be empty on entry.
        return error == nullptr || error->isEmpty();
    }

    bool push(Repository &repo, const QByteArray &commit, bool *refused, QString *error) override
    {
        *refused = false;
        Remote remote;
        if (!connect(repo, &remote, error))
            return false;
        // What is pushed stands on a branch of its own first: a push names references.
        if (!repo.setReference("refs/heads/outgoing", commit, error))
            return false;
        // Without a leading + the push is refused unless `commit` follows what the remote's branch
        // holds, so another machine's commits are not overwritten.
        char refMapping[] = "refs/heads/outgoing:refs/heads/notebook";
        char *refMappings[] = {refMapping};
        const git_strarray mappings{refMappings, 1};
        git_push_options options = GIT_PUSH_OPTIONS_INIT;
        // Within this method the name hides the Status that the network outcomes use.
        struct Status
        {
            QString rejected;
        } status;
        // A null message means the remote took the reference. The callback returns 0 even on a
        // rejection, so remote_push() can succeed and the refusal is then known from `rejected`
        // alone.
        options.callbacks.push_update_reference = [](const char *, const char *message, void *data) {
            if (message)
                static_cast<Status *>(data)->rejected = QString::fromUtf8(message);
            return 0;
        };
        options.callbacks.payload = &status;
        const int rc = git().remote_push(remote.get(), &mappings, &options);
        // A refusal comes in two forms: libgit2 finds by itself that the push is no fast-forward,
        // or the exchange succeeds (rc >= 0) and the remote rejects the reference.
        if (rc == GIT_ENONFASTFORWARD || (rc >= 0 && !status.rejected.isEmpty())) {
            *refused = true;
            store::setError(error, u"The remote moved meanwhile."_s);
            return false;
        }
        if (rc < 0) {
            store::setError(error,
                            u"The remote %1 cannot be written: %2"_s.arg(QFile::decodeName(m_url), gitError(rc)));
            return false;
        }
        return true;
    }

private:
    // The repository is opened first because handle() is null until then. The remote is anonymous,
    // so no entry for it is written to the repository's configuration.
    bool connect(Repository &repo, Remote *remote, QString *error)
    {
        if (!repo.open(error))
            return false;
        if (const int rc = git().remote_create_anonymous(remote->out(), repo.handle(), m_url.constData()); rc < 0) {
            store::setError(error, u"The remote %1 cannot be used: %2"_s.arg(QFile::decodeName(m_url), gitError(rc)));
            return false;
        }
        return true;
    }

    QByteArray m_url;
};

class NetworkTransport : public Transport
{
public:
    NetworkTransport(const QString &url, TransportOptions options)
        : m_url(url)
        , m_options(std::move(options))
    {}

    bool fetch(Repository &repo, std::optional<QByteArray> *remoteHead, QString *error) override
    {
        remoteHead->reset();
        if (!repo.open(error))
            return false;
        const FetchOutcome got = fetchBranch(repo.folder(), m_url, Branch, QString::fromLatin1(RemoteRef), m_options);
        if (!got.ok()) {
            store::setError(error, failure(u"The remote %1 cannot be read"_s, got));
            return false;
        }
        // An empty tip is a remote without the branch: still a success, with `remoteHead` left as
        // nothing.
        if (!got.tip.isEmpty())
            *remoteHead = got.tip;
        return true;
    }

    bool push(Repository &repo, const QByteArray &commit, bool *refused, QString *error) override
    {
        *refused = false;
        if (!repo.open(error))
            return false;
        // pushBranch sends the branch itself: the step pushes what it just made the branch, and
        // anything else would send a commit other than the one asked for.
        const std::optional<QByteArray> branch = repo.reference(BranchRef, error);
        if (!branch || *branch != commit) {
            store::setError(error, u"The sync repository %1 does not hold the commit to push on its branch."_s.arg(
                                       QDir::toNativeSeparators(repo.folder())));
            return false;
        }
        const PushOutcome sent = pushBranch(repo.folder(), m_url, Branch, QString::fromLatin1(RemoteRef), m_options);
        if (sent.ok())
            return true;
        *refused = sent.status == Status::RemoteMoved;
        store::setError(error, failure(u"The remote %1 cannot be written"_s, sent));
        return false;
    }

private:
    static constexpr QLatin1StringView Branch{"notebook"};

    QString failure(const QString &what, const Outcome &outcome) const
    {
        const QString shown = parseRemoteUrl(m_url).address;
        // All three parts go in with one arg() call, so a sequence such as %20 in an address is
        // not taken for a place marker.
        return u"%1 (%2): %3"_s.arg(what.arg(shown), statusName(outcome.status), outcome.message);
    }

    QString m_url;
    TransportOptions m_options;
};

} // namespace

std::unique_ptr<Transport> localTransport(const QString &url)
{
    return std::make_unique<LocalTransport>(url);
}

std::unique_ptr<Transport> networkTransport(const QString &url, TransportOptions options)
{
    return std::make_unique<NetworkTransport>(url, std::move(options));
}

} // namespace notesync
