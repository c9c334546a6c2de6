// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class RaiseListener;

// One window per notebook. A window holds the lock of the notebook it shows, a lock file named by
// a hash of the notebook's canonical folder, and listens on a local socket of the same name; both
// live in a private folder of the user's runtime folder, never in the notebook. A second start on
// the same notebook asks the window that holds the lock to come to the front instead of writing
// the same files, and `quillmark --sync` asks it to sync the notebook (syncRequested), waiting on
// the connection for the report. A lock left by a program that crashed is taken over at once.
class NotebookLock : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        Taken,      // this window holds the notebook's lock now
        HandedOver, // another window holds it and came to the front
        InUse,      // another process holds it (and, at start, did not answer)
        Unguarded,  // no lock could be made (no private folder, no permission): open without one
    };

    explicit NotebookLock(QObject *parent = nullptr);
    ~NotebookLock() override;

    // The private folder of the locks: $XDG_RUNTIME_DIR/quillmark/, or quillmark-<uid>/ in the
    // temporary folder when the variable is unset; made with mode 0700 and refused when it is
    // someone else's, a symbolic link or open to others. When the temporary one is refused,
    // quillmark/locks/ in $XDG_STATE_HOME, else in $XDG_CACHE_HOME. Ends in "/"; empty when
    // there is no such folder.
    static QString lockFolder();
    // The lock file and the socket of the notebook in `folder`, in lockFolder().
    static QString lockFilePath(const QString &folder);
    static QString serverPath(const QString &folder);

    // At start: takes the lock of `folder`. When another window holds it, that window is asked to
    // come to the front, and answers within a short time or is taken as not answering (InUse).
    Result takeAtStart(const QString &folder);
    // While running: takes the lock of `folder` in place of the one held, which is kept when the
    // new one cannot be had. The window holding it is not disturbed.
    Result take(const QString &folder);
    // Gives up the lock held, if any.
    void release();
    // While held (at start, until the first note is painted) a lock taken listens for other
    // starts only when released; a second start meanwhile waits for the socket.
    void holdServer(bool held);

    bool holds() const { return m_lock != nullptr; }
    // The process that holds the lock the last take could not have.
    qint64 holder() const { return m_holder; }

    // What a start from the desktop's launcher carries for the window it brings to the front: the
    // Wayland activation token (XDG_ACTIVATION_TOKEN) and the X11 startup id (DESKTOP_STARTUP_ID).
    struct Launch
    {
        QByteArray activationToken;
        QByteArray startupId;
        bool operator==(const Launch &) const = default;
    };
    // Reads the launch of this start from the environment, before the toolkit takes the startup id
    // out of it; a second start hands it to the window it asks to the front. A value that is no
    // token (too long, or other than printable ASCII) is left out.
    static void readStartLaunch();
    // The request a second start sends: "raise", and each token of `launch` as a field.
    static QByteArray raiseRequest(const Launch &launch);
    // The launch a request line (without its line end) carries; nothing when the line is no
    // request: another word, a field unknown or twice, a token too long or with a byte other than
    // printable ASCII. A bare "raise" (what earlier versions send) carries none.
    static std::optional<Launch> parseRaiseRequest(QByteArrayView line);

    // The longest token passed on, and the longest request line.
    static constexpr qsizetype LongestToken = 255;
    static constexpr qsizetype LongestRequest = 640;

    // How long a second start waits for the first window's answer.
    static constexpr int AnswerTimeoutMs = 3000;
    // How long it waits for a holder's socket to appear: a window listens only once it has
    // painted its first note.
    static constexpr int ServerStartMs = 1000;

    // Answers the sync request `ticket` (the report in the form notesync::reportAnswer gives) and
    // closes its connection; false when the caller is gone, or the lock was given up meanwhile.
    bool answerSync(quint64 ticket, const QByteArray &answer);
    // Whether the caller of sync request `ticket` is still there to hear the answer.
    bool syncCallerWaiting(quint64 ticket) const;
    // How often a caller waiting for its sync hears that the window is at work.
    static constexpr int BusyIntervalMs = 1000;

signals:
    // Another start on this notebook asked for the window, with what its launcher gave it.
    void raiseRequested(const NotebookLock::Launch &launch);
    // `quillmark --sync` asked for a sync of this notebook, with the remote it named (an absolute
    // path or a URL; empty for the kept one); the answer goes back with answerSync(ticket).
    void syncRequested(quint64 ticket, const QString &remote);

private:
    void listen(const QString &folder);
    // True when the window answered, false when it closed without an answer (refused the
    // request), nothing when it did not answer in time or could not be reached.
    static std::optional<bool> askToRaise(const QString &serverPath, QByteArrayView request);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<RaiseListener> m_server;
    QString m_canonical;
    bool m_serverHeld = false;
    QString m_heldServerFolder;
    qint64 m_holder = 0;
};
