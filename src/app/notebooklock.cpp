#include "app/notebooklock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView RaiseRequest = "raise\n";
constexpr QByteArrayView RaiseAnswer = "ok\n";
// A request is one short line; anything longer is no request of ours.
constexpr qint64 LongestRequest = 64;

// What the lock does, on standard error, for the tests that start the real program.
void trace(const char *what)
{
    if (qEnvironmentVariableIsSet("QUILLMARK_TRACE_NOTEBOOK_LOCK")) {
        std::fprintf(stderr, "quillmark: %s %lld\n", what, static_cast<long long>(QCoreApplication::applicationPid()));
        std::fflush(stderr);
    }
}

// Makes `path` a folder only this user can enter; false when it exists as anything else.
bool makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}

// The notebook's name among the locks: the same folder reached by any path gives the same name.
QString keyOf(const QString &folder)
{
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(folder).absolutePath());
    return canonical;
}

QString hashOf(const QString &canonical)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

NotebookLock::NotebookLock(QObject *parent)
    : QObject(parent)
{}

NotebookLock::~NotebookLock()
{
    release();
}

QString NotebookLock::lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = QDir::cleanPath(runtime) + u"/quillmark"_s;
        if (makePrivateFolder(folder))
            return folder + u'/';
    }
    // No runtime folder: one of our own in the temporary folder, which other users can write to.
    const QString folder = QDir::tempPath() + u"/quillmark-"_s + QString::number(::geteuid());
    return makePrivateFolder(folder) ? folder + u'/' : QString();
}

QString NotebookLock::lockFilePath(const QString &folder)
{
    const QString locks = lockFolder();
    return locks.isEmpty() ? QString() : locks + hashOf(keyOf(folder)) + u".lock"_s;
}

QString NotebookLock::serverPath(const QString &folder)
{
    const QString locks = lockFolder();
    return locks.isEmpty() ? QString() : locks + hashOf(keyOf(folder)) + u".socket"_s;
}

NotebookLock::Result NotebookLock::take(const QString &folder)
{
    const QString canonical = keyOf(folder);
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

NotebookLock::Result NotebookLock::takeAtStart(const QString &folder)
{
    const Result result = take(folder);
    if (result != Result::InUse)
        return result;
    if (askToRaise(serverPath(folder))) {
        trace("handed over to the window holding the notebook");
        return Result::HandedOver;
    }
    // The holder may have ended while it was asked.
    return take(folder);
}

void NotebookLock::release()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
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
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            if (socket->bytesAvailable() > 0)
                answer(socket);
        }
    });
    if (!m_server->listen(path))
        qWarning("A second start on this notebook cannot reach this window: %s", qPrintable(m_server->errorString()));
}

void NotebookLock::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > LongestRequest)
            socket->abort();
        return;
    }
    const QByteArray request = socket->readLine(LongestRequest);
    if (request == RaiseRequest) {
        trace("raise requested");
        emit raiseRequested();
        socket->write(RaiseAnswer.data(), RaiseAnswer.size());
        socket->flush();
    }
    socket->disconnectFromServer();
}

bool NotebookLock::askToRaise(const QString &serverPath)
{
    if (serverPath.isEmpty())
        return false;
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    const QDeadlineTimer serverStart(ServerStartMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        // No socket yet: the holder has not painted its first note.
        if (serverStart.hasExpired() || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    socket.write(RaiseRequest.data(), RaiseRequest.size());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(LongestRequest) == RaiseAnswer;
}
