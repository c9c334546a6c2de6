// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/notebooklock.h"

#include "app/lockpaths.h"
#include "sync/syncrequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView RaiseWord = "raise";
constexpr QByteArrayView RaiseAnswer = "ok\n";
// The request's fields, one per token of the launch.
constexpr QByteArrayView ActivationField = "xdg-activation-token=";
constexpr QByteArrayView StartupField = "desktop-startup-id=";
// A request is one short line; anything longer is no request of ours.
constexpr qint64 LongestRequest = NotebookLock::LongestRequest;

// The launch of this start, read before the toolkit takes the startup id out of the environment.
NotebookLock::Launch startLaunch;

// A token as the launchers make them: printable ASCII without blanks, of a bounded length. It
// comes from another process and only ever goes back to the desktop as it is.
bool isToken(QByteArrayView value)
{
    return !value.isEmpty() && value.size() <= NotebookLock::LongestToken &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// What the lock does, on standard error, for the tests that start the real program.
void trace(const char *what)
{
    if (qEnvironmentVariableIsSet("QUILLMARK_TRACE_NOTEBOOK_LOCK")) {
        std::fprintf(stderr, "quillmark: %s %lld\n", what, static_cast<long long>(QCoreApplication::applicationPid()));
        std::fflush(stderr);
    }
}

// The launch a window was asked to the front with, for the tests that start the real program.
void traceLaunch(const NotebookLock::Launch &launch)
{
    if (qEnvironmentVariableIsSet("QUILLMARK_TRACE_NOTEBOOK_LOCK")) {
        std::fprintf(stderr, "quillmark: launch activation=%s startup=%s\n", launch.activationToken.constData(),
                     launch.startupId.constData());
        std::fflush(stderr);
    }
}

// The address of a socket file; false when the path does not fit.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray name = QFile::encodeName(path);
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

void removeSocketFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The socket a window listens on for other starts on its notebook: a Unix stream socket in the
// private lock folder, each connection answered once its one line has arrived. Plain system calls
// under the event loop's notifiers, so that a start loads no network library for it.
class RaiseListener
{
public:
    RaiseListener(std::function<void(const NotebookLock::Launch &)> raise,
                  std::function<void(quint64, const QString &)> sync)
        : m_raise(std::move(raise))
        , m_sync(std::move(sync))
    {
        // A caller waiting for a sync hears every second that the window is at work: a window
        // whose event loop stands still falls silent, and the caller gives up.
        m_busy.setInterval(NotebookLock::BusyIntervalMs);
        QObject::connect(&m_busy, &QTimer::timeout, &m_busy, [this] {
            for (const Client &client : m_clients)
                if (client.ticket != 0)
                    ::send(client.fd, notesync::BusyLine.data(), size_t(notesync::BusyLine.size()), MSG_NOSIGNAL);
        });
    }
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;
    ~RaiseListener() { close(); }

    bool listen(const QString &path, QString *error)
    {
        sockaddr_un address;
        if (!socketAddress(path, &address)) {
            *error = u"the socket's path is too long"_s;
            return false;
        }
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            *error = systemError();
            close();
            return false;
        }
        m_path = path;
        // The folder is this user's alone already; the socket says so too.
        if (::chmod(address.sun_path, 0600) != 0 || ::listen(m_fd, 8) != 0) {
            *error = systemError();
            close();
            return false;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { accept(); });
        return true;
    }

    // The answer to sync request `ticket`, sent whole, and its connection closed; false when the
    // caller is gone.
    bool answer(quint64 ticket, const QByteArray &bytes)
    {
        auto client =
            std::find_if(m_clients.begin(), m_clients.end(), [ticket](const Client &c) { return c.ticket == ticket; });
        if (ticket == 0 || client == m_clients.end())
            return false;
        // Sent whole even when the report is longer than the socket's buffer: the caller reads as
        // it comes, and one that stops reading is given up after a while.
        const int flags = ::fcntl(client->fd, F_GETFL);
        ::fcntl(client->fd, F_SETFL, flags & ~O_NONBLOCK);
        const timeval limit{10, 0};
        ::setsockopt(client->fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(client->fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += n;
        }
        drop(*client);
        m_clients.erase(client);
        if (std::none_of(m_clients.begin(), m_clients.end(), [](const Client &c) { return c.ticket != 0; }))
            m_busy.stop();
        return sent == bytes.size();
    }

    // Whether the caller of sync request `ticket` still waits: it may have given up while the
    // request waited for the event loop.
    bool waiting(quint64 ticket) const
    {
        auto client =
            std::find_if(m_clients.begin(), m_clients.end(), [ticket](const Client &c) { return c.ticket == ticket; });
        if (ticket == 0 || client == m_clients.end())
            return false;
        char byte = 0;
        const ssize_t got = ::recv(client->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got != 0 && (got > 0 || errno == EAGAIN || errno == EINTR);
    }

    void close()
    {
        m_busy.stop();
        m_notifier.reset();
        for (Client &client : m_clients)
            drop(client);
        m_clients.clear();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_path.isEmpty())
            removeSocketFile(m_path);
        m_path.clear();
    }

private:
    struct Client
    {
        int fd = -1;
        QByteArray line;
        QSocketNotifier *notifier = nullptr;
        quint64 ticket = 0; // a sync request waiting for its answer
    };

    void accept()
    {
        for (;;) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return; // EAGAIN: nothing more waiting, or a connection already gone
            auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
            m_clients.push_back(Client{fd, {}, notifier});
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, fd] { read(fd); });
        }
    }

    void read(int fd)
    {
        auto client = std::find_if(m_clients.begin(), m_clients.end(), [fd](const Client &c) { return c.fd == fd; });
        if (client == m_clients.end())
            return;
        char buffer[LongestRequest];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (client->ticket != 0) {
            // A caller waiting for its sync says nothing more; when it hangs up, its answer has
            // nobody to go to.
            if (got <= 0) {
                drop(*client);
                m_clients.erase(client);
            }
            return;
        }
        if (got > 0)
            client->line.append(buffer, got);
        const qsizetype end = client->line.indexOf('\n');
        const qsizetype longest =
            client->line.startsWith(notesync::RequestWord) ? notesync::LongestRequestLine : LongestRequest;
        if (got > 0 && end < 0 && client->line.size() <= longest)
            return; // the rest of the line is still on its way
        if (end >= 0 && end < longest && client->line.startsWith(notesync::RequestWord)) {
            if (const std::optional<notesync::SyncRequest> sync = notesync::parseRequestLine(client->line.first(end))) {
                // Taken: the caller hears so at once and waits for the report on this connection.
                client->ticket = ++m_tickets;
                client->line.clear();
                ::send(fd, notesync::BusyLine.data(), size_t(notesync::BusyLine.size()), MSG_NOSIGNAL);
                m_busy.start();
                trace("sync requested");
                m_sync(client->ticket, sync->remote);
                return;
            }
        }
        std::optional<NotebookLock::Launch> launch;
        if (end >= 0 && end < LongestRequest)
            launch = NotebookLock::parseRaiseRequest(client->line.first(end));
        if (launch)
            ::send(fd, RaiseAnswer.data(), size_t(RaiseAnswer.size()), MSG_NOSIGNAL);
        drop(*client);
        m_clients.erase(client);
        if (!launch) {
            trace("request refused");
            return;
        }
        // Last: what the window does on the request may well end this listener.
        trace("raise requested");
        traceLaunch(*launch);
        m_raise(*launch);
    }

    static void drop(Client &client)
    {
        client.notifier->setEnabled(false);
        client.notifier->deleteLater();
        ::close(client.fd);
    }

    std::function<void(const NotebookLock::Launch &)> m_raise;
    std::function<void(quint64, const QString &)> m_sync;
    QTimer m_busy;
    quint64 m_tickets = 0;
    int m_fd = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Client> m_clients;
};

NotebookLock::NotebookLock(QObject *parent)
    : QObject(parent)
{}

NotebookLock::~NotebookLock()
{
    release();
}

QString NotebookLock::lockFolder()
{
    return locks::lockFolder();
}

QString NotebookLock::lockFilePath(const QString &folder)
{
    return locks::lockFilePath(folder);
}

QString NotebookLock::serverPath(const QString &folder)
{
    return locks::serverPath(folder);
}

NotebookLock::Result NotebookLock::take(const QString &folder)
{
    const QString canonical = locks::keyOf(folder);
    if (m_lock && canonical == m_canonical)
        return Result::Taken;
    const QString path = lockFilePath(folder);
    if (path.isEmpty()) {
        qWarning("No private folder for the notebook locks: the notebook is opened without one.");
        release();
        return Result::Unguarded;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // A notebook stays open for hours: the lock never ages, and only a lock whose process is
    // gone is stale, which QLockFile then takes over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            m_holder = 0;
            lock->getLockInfo(&m_holder, nullptr, nullptr);
            return Result::InUse;
        }
        qWarning("The notebook lock %s cannot be written: the notebook is opened without one.",
                 qPrintable(QDir::toNativeSeparators(path)));
        release();
        return Result::Unguarded;
    }
    release();
    m_lock = std::move(lock);
    m_canonical = canonical;
    listen(folder);
    trace("notebook lock taken");
    return Result::Taken;
}

void NotebookLock::readStartLaunch()
{
    const QByteArray activation = qgetenv("XDG_ACTIVATION_TOKEN");
    const QByteArray startup = qgetenv("DESKTOP_STARTUP_ID");
    startLaunch = {isToken(activation) ? activation : QByteArray(), isToken(startup) ? startup : QByteArray()};
}

QByteArray NotebookLock::raiseRequest(const Launch &launch)
{
    QByteArray request = RaiseWord.toByteArray();
    if (!launch.activationToken.isEmpty())
        request += ' ' + ActivationField.toByteArray() + launch.activationToken;
    if (!launch.startupId.isEmpty())
        request += ' ' + StartupField.toByteArray() + launch.startupId;
    return request + '\n';
}

std::optional<NotebookLock::Launch> NotebookLock::parseRaiseRequest(QByteArrayView line)
{
    if (!line.startsWith(RaiseWord))
        return std::nullopt;
    line = line.sliced(RaiseWord.size());
    Launch launch;
    while (!line.isEmpty()) {
        if (!line.startsWith(' '))
            return std::nullopt;
        line = line.sliced(1);
        const qsizetype blank = line.indexOf(' ');
        const QByteArrayView field = blank < 0 ? line : line.first(blank);
        line = blank < 0 ? QByteArrayView() : line.sliced(blank);
        QByteArray *token = field.startsWith(ActivationField) ? &launch.activationToken
                            : field.startsWith(StartupField)  ? &launch.startupId
                                                              : nullptr;
        if (!token || !token->isEmpty())
            return std::nullopt;
        const QByteArrayView value =
            field.sliced(token == &launch.activationToken ? ActivationField.size() : StartupField.size());
        if (!isToken(value))
            return std::nullopt;
        *token = value.toByteArray();
    }
    return launch;
}

NotebookLock::Result NotebookLock::takeAtStart(const QString &folder)
{
    const Result result = take(folder);
    if (result != Result::InUse)
        return result;
    const QByteArray request = raiseRequest(startLaunch);
    const QByteArray bare = raiseRequest({});
    std::optional<bool> raised = askToRaise(serverPath(folder), request);
    // A window of an earlier version closes on a request with tokens: it knows the bare one only.
    if (raised == false && request != bare)
        raised = askToRaise(serverPath(folder), bare);
    if (raised == true) {
        trace("handed over to the window holding the notebook");
        // The launch is the other window's now: nothing of this start uses it again.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
        startLaunch = {};
        return Result::HandedOver;
    }
    // The holder may have ended while it was asked.
    return take(folder);
}

bool NotebookLock::syncCallerWaiting(quint64 ticket) const
{
    return m_server && m_server->waiting(ticket);
}

bool NotebookLock::answerSync(quint64 ticket, const QByteArray &answer)
{
    return m_server && m_server->answer(ticket, answer);
}

void NotebookLock::release()
{
    m_server.reset();
    m_lock.reset();
    m_canonical.clear();
    m_heldServerFolder.clear();
}

void NotebookLock::holdServer(bool held)
{
    m_serverHeld = held;
    if (held || m_heldServerFolder.isEmpty())
        return;
    const QString folder = m_heldServerFolder;
    m_heldServerFolder.clear();
    if (m_lock)
        listen(folder);
}

void NotebookLock::listen(const QString &folder)
{
    if (m_serverHeld) {
        m_heldServerFolder = folder;
        return;
    }
    const QString path = serverPath(folder);
    // The lock is ours: a socket left there belongs to a program that ended without removing it.
    removeSocketFile(path);
    m_server = std::make_unique<RaiseListener>(
        [this](const Launch &launch) { emit raiseRequested(launch); },
        [this](quint64 ticket, const QString &remote) { emit syncRequested(ticket, remote); });
    QString error;
    if (!m_server->listen(path, &error)) {
        qWarning("A second start on this notebook cannot reach this window: %s", qPrintable(error));
        m_server.reset();
    }
}

namespace {

// A connection to the socket at `address`, or -1 while nobody listens there.
int connectTo(const sockaddr_un &address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Waits until `fd` can be read or the deadline passes.
bool readable(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd one{fd, POLLIN, 0};
        const int ready = ::poll(&one, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

std::optional<bool> NotebookLock::askToRaise(const QString &serverPath, QByteArrayView request)
{
    sockaddr_un address;
    if (serverPath.isEmpty() || !socketAddress(serverPath, &address))
        return std::nullopt;
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    const QDeadlineTimer serverStart(ServerStartMs);
    int fd = -1;
    while ((fd = connectTo(address)) < 0) {
        // No socket yet: the holder has not painted its first note.
        if (serverStart.hasExpired() || deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
    QByteArray answer;
    bool closed = false;
    bool sent = ::send(fd, request.data(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    while (sent && !answer.contains('\n') && answer.size() <= LongestRequest && readable(fd, deadline)) {
        char buffer[LongestRequest];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        closed = got == 0 || (got < 0 && errno == ECONNRESET);
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    ::close(fd);
    if (answer == RaiseAnswer)
        return true;
    // Closed without the answer: the window refused the request. Anything else: no answer in time.
    return closed ? std::optional<bool>(false) : std::nullopt;
}
