// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testservers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs real SSH and HTTPS servers and an ssh-agent on the local machine, so that tests can talk to
// them. Each server class writes its keys and configuration into its own folder, picks a free
// loopback port and hands the command line to a ServerProcess. That class spawns the program,
// polls a readiness check until it holds, and later ends the program with its descendants, which
// it finds through /proc. Failures are reported as text through `why`, usually with the end of the
// server's log. A restart reuses the files and the port of an earlier start, so start has to come
// first.
extern char **environ;

using namespace Qt::StringLiterals;

namespace testservers {

namespace {

QString currentUser()
{
    // The name comes from the effective user id, so it fits the account the servers run under even
    // when USER is unset or differs.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The flush makes a write error that buffering would hide show up in the result.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString tail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"(no log at %1)"_s.arg(path);
    const QByteArray bytes = file.readAll();
    // At most the last 4000 bytes are returned, which keeps failure messages short; a shorter log
    // comes back whole.
    return QString::fromLocal8Bit(bytes.right(4000));
}

// Probes a loopback port by connecting and closing at once, without sending anything. The server
// sees this as a client that leaves immediately.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The processes under `root`, read from /proc: each one's parent is the fourth field of its stat.
QList<pid_t> treeOf(pid_t root)
{
    // Maps a parent to its children, so one pass over /proc is enough to follow the tree from any
    // root.
    QMultiMap<pid_t, pid_t> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(entry));
        // A process can end between the folder listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name stands in parentheses and may itself hold spaces or ")", so parsing
        // starts after the last one. From "42 (my prog) S 7 42" the rest is "S 7 42", and
        // fields[1] is the parent, 7.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1)
            children.insert(pid_t(fields[1].toInt()), pid);
    }
    QList<pid_t> tree{root};
    // The list grows while it is walked, so the loop goes by index and reads the size again each
    // time. Children are appended behind their parents until no process adds more.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree[i]);
    return tree;
}

bool isGone(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // A zombie (state "Z") counts as gone: it has released its files and locks and merely waits
    // for its parent to collect it.
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

QString findProgram(const QString &program)
{
    QString found = QStandardPaths::findExecutable(program);
    // Server programs and git's helpers often lie outside a user's PATH, so these folders are
    // tried once PATH has given nothing.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(program, {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/lib/git-core"_s});
    return found;
}

bool inCi()
{
    return qEnvironmentVariable("CI") == u"true"_s;
}

// Runs a program to its end, for at most 60 seconds, and returns its output. Success with no
// output is an empty array inside the optional, so callers test whether there is a value. `why` is
// written on failure and must not be null.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, QString *why,
                              const QStringList &environment)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The split is at the first "=", so "A=b=c" sets A to "b=c". These pairs override inherited
    // variables of the same name.
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
    // Error output is merged into the normal output so that the failure text below includes what
    // the program complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findProgram(program).isEmpty() ? program : findProgram(program), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = u"%1 %2 failed: %3 %4"_s.arg(program, arguments.join(u' '), process.errorString(),
                                            QString::fromLocal8Bit(process.readAll()));
        return std::nullopt;
    }
    return process.readAll();
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The address still has port 0, which asks the kernel to choose a free port; getsockname then
    // tells which one it chose. The result stays 0 if any step fails.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    // The socket is closed by now, so the port is no longer reserved; the servers' start methods
    // try again when another process has taken it.
    return port;
}

// --- ServerProcess ------------------------------------------------------------------------------

ServerProcess::~ServerProcess()
{
    stop();
}

bool ServerProcess::start(const QString &program, const QStringList &arguments, const std::function<bool()> &ready,
                          const QString &logFile, QString *why)
{
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        *why = u"%1 is not installed"_s.arg(program);
        return false;
    }
    // These arrays own the bytes that argv and envp point into, so they must stay alive and
    // unchanged until posix_spawn has returned.
    QList<QByteArray> args{QFile::encodeName(path)};
    for (const QString &a : arguments)
        args << a.toLocal8Bit();
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e)
        env << QByteArray(*e);
    std::vector<char *> argv, envp;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of both lists by a null pointer.
    argv.push_back(nullptr);
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const QByteArray log = QFile::encodeName(logFile);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // The log is opened for appending, so a restart keeps the earlier output. Descriptor 2 is
    // copied from 1 afterwards, which is why the order of these actions matters.
    posix_spawn_file_actions_addopen(&files, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // With group 0 the child leads a new process group, so a Ctrl+C in the terminal that runs the
    // tests does not reach it directly.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = ::posix_spawn(&m_pid, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself and does not set errno. The pid is then
    // unspecified, so it is put back to -1, the mark for no process.
    if (rc != 0) {
        m_pid = -1;
        *why = u"%1 cannot be started: %2"_s.arg(path, QString::fromLocal8Bit(::strerror(rc)));
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Checked before the readiness test, so a server that quits early is reported at once with
        // its log instead of using up the 10 seconds.
        if (!isRunning()) {
            *why = u"%1 ended at its start. Its log:\n%2"_s.arg(path, tail(logFile));
            return false;
        }
        if (ready())
            return true;
        QThread::msleep(20);
    }
    *why = u"%1 did not listen within 10 s. Its log:\n%2"_s.arg(path, tail(logFile));
    kill();
    return false;
}

bool ServerProcess::isRunning() const
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // waitpid gives 0 while the child runs. Once it has ended, this call collects it, and later
    // calls give -1, which also counts as not running.
    return ::waitpid(m_pid, &status, WNOHANG) == 0;
}

void ServerProcess::kill()
{
    if (m_pid <= 0)
        return;
    // Stopped first, so that nothing forks or gets a new parent while the tree is read.
    QList<pid_t> tree = treeOf(m_pid);
    // Processes forked before their parent was stopped appear in the next reading. The rounds end
    // when two readings agree, compared as sets because their order may differ, or after five.
    for (int round = 0; round < 5; ++round) {
        for (pid_t pid : tree)
            ::kill(pid, SIGSTOP);
        const QList<pid_t> again = treeOf(m_pid);
        if (QSet<pid_t>(again.begin(), again.end()) == QSet<pid_t>(tree.begin(), tree.end()))
            break;
        tree = again;
    }
    // SIGKILL also ends stopped processes, so no SIGCONT is needed first.
    for (pid_t pid : tree)
        ::kill(pid, SIGKILL);
    // Collects the direct child, which would otherwise remain a zombie.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // What the server's processes held (a half-written pack, a lock) is let go once they are gone.
    const QDeadlineTimer deadline(5000);
    // The descendants are not children of this program and cannot be waited for with waitpid, so
    // /proc is polled. The 5 seconds are shared by the whole tree.
    for (pid_t pid : tree) {
        while (!isGone(pid) && !deadline.hasExpired())
            QThread::msleep(10);
    }
}

void ServerProcess::stop()
{
    if (m_pid <= 0)
        return;
    // Read before the signal: once the server has ended, its children get another parent and could
    // no longer be found from its pid.
    const QList<pid_t> tree = treeOf(m_pid);
    ::kill(m_pid, SIGTERM);
    const QDeadlineTimer deadline(3000);
    while (isRunning() && !deadline.hasExpired())
        QThread::msleep(10);
    // A server that has not ended 3 seconds after SIGTERM is killed with its whole tree, and kill
    // also resets the pid.
    if (m_pid > 0 && isRunning()) {
        kill();
        return;
    }
    m_pid = -1;
    // The server itself has ended in time; this ends descendants from the earlier reading that
    // outlived it, such as open sessions.
    for (pid_t pid : tree)
        ::kill(pid, SIGKILL);
}

// --- SshServer ----------------------------------------------------------------------------------

SshServer::SshServer(const QString &folder, const QString &hostKeyType)
    : m_folder(folder)
    , m_type(hostKeyType)
{}

// Makes the keys, authorizes the user key, writes the configuration and starts sshd. The host key
// is new at each call, so a known-hosts line taken before a second start no longer matches.
bool SshServer::start(QString *why)
{
    QDir().mkpath(m_folder);
    const QString hostKey = m_folder + u"/host_key"_s;
    QStringList keyArguments{u"-q"_s, u"-N"_s, QString(), u"-t"_s, m_type, u"-f"_s, hostKey};
    if (m_type == u"rsa"_s)
        keyArguments << u"-b"_s << u"2048"_s;
    // ssh-keygen asks before it overwrites a key, so the old pair is removed first. The user key
    // is made just once and reused while its file exists.
    QFile::remove(hostKey);
    QFile::remove(hostKey + u".pub"_s);
    if (!QFileInfo::exists(userKey()) &&
        !run(u"ssh-keygen"_s, {u"-q"_s, u"-N"_s, QString(), u"-t"_s, u"ed25519"_s, u"-f"_s, userKey()}, why))
        return false;
    if (!run(u"ssh-keygen"_s, keyArguments, why))
        return false;
    // QFile::copy refuses to replace an existing file, so the one from an earlier start has to go.
    QFile::remove(m_folder + u"/authorized_keys"_s);
    if (!QFile::copy(userKey() + u".pub"_s, m_folder + u"/authorized_keys"_s)) {
        *why = u"authorized_keys cannot be written"_s;
        return false;
    }
    // sshd's unprivileged child chroots into this folder; the package makes it at boot.
    if (::geteuid() == 0)
        ::mkdir("/run/sshd", 0755);
    // Another process can take the port between freePort and sshd's own bind, so a new port and
    // configuration are tried up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        QByteArray config = "Port " + QByteArray::number(m_port) + "\nListenAddress 127.0.0.1\n";
        config += "HostKey " + QFile::encodeName(hostKey) + "\n";
        config += "PidFile " + QFile::encodeName(m_folder) + "/sshd.pid\n";
        config += "AuthorizedKeysFile " + QFile::encodeName(m_folder) + "/authorized_keys\n";
        // StrictModes is off because sshd otherwise rejects key files in folders with loose
        // permissions, as temporary test folders can be. Root may log in with a key, for test runs
        // under that account.
        config += "StrictModes no\nPermitRootLogin prohibit-password\nUsePAM no\nPasswordAuthentication no\n"
                  "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\nX11Forwarding no\nPrintMotd no\n"
                  "LogLevel VERBOSE\n";
        // libssh2 1.10 signs with RSA over SHA-1 only ("ssh-rsa"), which OpenSSH no longer offers by
        // default; servers that still take RSA keys from such clients say so the same way.
        if (m_type == u"rsa"_s)
            config += "HostKeyAlgorithms +ssh-rsa\nPubkeyAcceptedAlgorithms +ssh-rsa\n";
        const QString configFile = m_folder + u"/sshd_config"_s;
        if (!writeFile(configFile, config)) {
            *why = u"sshd_config cannot be written"_s;
            return false;
        }
        // -D keeps sshd in the foreground, so the spawned pid stays the server's, and -e sends its
        // messages to stderr and thereby into the log file.
        if (m_process.start(
                u"sshd"_s, {u"-D"_s, u"-e"_s, u"-f"_s, configFile}, [this] { return accepts(m_port); }, log(), why))
            return true;
        // `why` holds the end of the log, where sshd names the port clash; another port would not
        // cure a different failure.
        if (!why->contains(u"Address already in use"_s))
            return false;
    }
    return false;
}

// Starts again from the configuration already written, so the port, the host key and earlier URLs
// remain valid.
bool SshServer::restart(QString *why)
{
    m_process.stop();
    return m_process.start(
        u"sshd"_s, {u"-D"_s, u"-e"_s, u"-f"_s, m_folder + u"/sshd_config"_s}, [this] { return accepts(m_port); }, log(),
        why);
}

QString SshServer::url(const QString &path) const
{
    return u"ssh://%1@127.0.0.1:%2%3"_s.arg(currentUser()).arg(m_port).arg(path);
}

QString SshServer::knownHostsLine(bool hashed) const
{
    QFile file(hostPublicKey());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    // A public key file holds type, key and comment; the comment is dropped. The brackets around
    // the host are how known_hosts writes a port other than 22.
    const QString line = u"[127.0.0.1]:%1 %2 %3"_s.arg(m_port).arg(QString::fromLatin1(fields.value(0)),
                                                                   QString::fromLatin1(fields.value(1)));
    if (!hashed)
        return line;
    // Hashed as OpenSSH hashes its own file.
    const QString scratch = m_folder + u"/hashed_known_hosts"_s;
    QFile::remove(scratch);
    QString why;
    // ssh-keygen -H rewrites the scratch file in place, so the hashed line is read back from the
    // same path.
    if (!writeFile(scratch, line.toLatin1() + "\n") || !run(u"ssh-keygen"_s, {u"-H"_s, u"-f"_s, scratch}, &why))
        return {};
    QFile hashedFile(scratch);
    if (!hashedFile.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &l : hashedFile.readAll().split('\n')) {
        // "|1|" begins a hashed entry, which passes over the empty piece after the last newline.
        if (l.startsWith("|1|"))
            return QString::fromLatin1(l.trimmed());
    }
    return {};
}

QString SshServer::log() const
{
    return m_folder + u"/sshd.log"_s;
}

// --- SshAgent -----------------------------------------------------------------------------------

SshAgent::SshAgent(const QString &folder)
    : m_folder(folder)
    , m_socket(folder + u"/agent.socket"_s)
{}

bool SshAgent::start(QString *why)
{
    QDir().mkpath(m_folder);
    // A socket file left by an earlier agent would satisfy the readiness check before the new
    // agent listens.
    QFile::remove(m_socket);
    return m_process.start(
        u"ssh-agent"_s, {u"-D"_s, u"-a"_s, m_socket}, [this] { return QFileInfo::exists(m_socket); },
        m_folder + u"/agent.log"_s, why);
}

bool SshAgent::add(const QString &keyFile, QString *why)
{
    // The socket is named in the environment of ssh-add alone, so this program's own SSH_AUTH_SOCK
    // does not change.
    return run(u"ssh-add"_s, {keyFile}, why, {u"SSH_AUTH_SOCK="_s + m_socket}).has_value();
}

// --- HttpServer ---------------------------------------------------------------------------------

HttpServer::HttpServer(const QString &folder, const QString &projectRoot, const QString &user, const QString &token)
    : m_folder(folder)
    , m_root(projectRoot)
    , m_user(user)
    , m_token(token)
{}

// The steps build on each other: the authority signs the server's request, and the configuration
// names the resulting certificate, the user file and the git backend.
bool HttpServer::start(QString *why)
{
    QDir().mkpath(m_folder);
    const QString f = m_folder + u'/';
    // An authority of the test's own and the server's certificate signed by it, for 127.0.0.1.
    if (!run(u"openssl"_s,
             {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
              u"-nodes"_s, u"-keyout"_s, f + u"ca.key"_s, u"-out"_s, caFile(), u"-days"_s, u"2"_s, u"-subj"_s,
              u"/CN=Quillmark test authority"_s, u"-addext"_s, u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
              u"keyUsage=critical,keyCertSign,cRLSign"_s},
             why) ||
        !run(u"openssl"_s,
             {u"req"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
              u"-keyout"_s, f + u"server.key"_s, u"-out"_s, f + u"server.csr"_s, u"-subj"_s, u"/CN=127.0.0.1"_s},
             why))
        return false;
    if (!writeFile(f + u"server.ext"_s, "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                        "extendedKeyUsage=serverAuth\n") ||
        !run(u"openssl"_s,
             {u"x509"_s, u"-req"_s, u"-in"_s, f + u"server.csr"_s, u"-CA"_s, caFile(), u"-CAkey"_s, f + u"ca.key"_s,
              u"-CAcreateserial"_s, u"-out"_s, f + u"server.pem"_s, u"-days"_s, u"2"_s, u"-extfile"_s,
              f + u"server.ext"_s},
             why))
        return false;
    // The plain backend reads one "user:password" pair a line; the token takes the password's
    // place.
    if (!writeFile(f + u"users"_s, (m_user + u':' + m_token + u'\n').toUtf8())) {
        *why = u"the user file cannot be written"_s;
        return false;
    }
    const QString backend = findProgram(u"git-http-backend"_s);
    if (backend.isEmpty()) {
        *why = u"git-http-backend is not installed"_s;
        return false;
    }
    // lighttpd holds back every 401 for a second against guessing; libgit2 asks without the
    // token first, as git does, so every request would wait. The tests' server answers at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // %1 is the project root, %2 the port, %3 the server's folder and %4 the backend. The
        // folder already ends in "/", so "%3users" needs no separator. The empty cgi.assign
        // handler makes lighttpd execute the aliased backend itself.
        const QString config =
            uR"(server.modules = ("mod_alias", "mod_setenv", "mod_auth", "mod_authn_file", "mod_cgi", "mod_openssl")
server.document-root = "%1"
server.bind = "127.0.0.1"
server.port = %2
server.pid-file = "%3lighttpd.pid"
server.errorlog = "%3error.log"
server.upload-dirs = ("%3")
server.feature-flags = ("auth.delay-invalid-creds" => "disable")
ssl.engine = "enable"
ssl.pemfile = "%3server.pem"
ssl.privkey = "%3server.key"
auth.backend = "plain"
auth.backend.plain.userfile = "%3users"
auth.require = ("/git/" => ("method" => "basic", "realm" => "git", "require" => "valid-user"))
alias.url = ("/git/" => "%4/")
$HTTP["url"] =~ "^/git/" {
    cgi.assign = ("" => "")
    setenv.add-environment = ("GIT_PROJECT_ROOT" => "%1", "GIT_HTTP_EXPORT_ALL" => "")
}
)"_s.arg(m_root)
                .arg(m_port)
                .arg(f, backend);
        if (!writeFile(f + u"lighttpd.conf"_s, config.toUtf8())) {
            *why = u"lighttpd.conf cannot be written"_s;
            return false;
        }
        if (m_process.start(
                u"lighttpd"_s, {u"-D"_s, u"-f"_s, f + u"lighttpd.conf"_s}, [this] { return accepts(m_port); },
                f + u"lighttpd.log"_s, why)) {
            return true;
        }
        *why += u"\nerror.log:\n"_s + tail(f + u"error.log"_s);
        // lighttpd may report a port clash in error.log instead of its captured output, so the
        // test comes after that log has been appended to `why`.
        if (!why->contains(u"Address already in use"_s))
            return false;
    }
    return false;
}

bool HttpServer::restart(QString *why)
{
    // The old process has to be gone first, because the new one binds the same port from the
    // unchanged configuration.
    m_process.stop();
    const QString f = m_folder + u'/';
    return m_process.start(
        u"lighttpd"_s, {u"-D"_s, u"-f"_s, f + u"lighttpd.conf"_s}, [this] { return accepts(m_port); },
        f + u"lighttpd.log"_s, why);
}

QString HttpServer::url(const QString &repository) const
{
    // The URL carries the user name but not the token, so a client has to supply the token when
    // the server asks for it.
    return u"https://%1@127.0.0.1:%2/git/%3"_s.arg(m_user).arg(m_port).arg(repository);
}

QString HttpServer::log() const
{
    // This is the log lighttpd writes itself; its captured standard output and error go to
    // lighttpd.log.
    return m_folder + u"/error.log"_s;
}

} // namespace testservers
