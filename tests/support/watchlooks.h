// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class MainWindow;
class QTimer;

// The looks of the window's watch at the shown note's file. The watch lets a burst of file
// signals settle on a timer of its own, then looks at the file; a look that finds nothing to do
// shows nothing, and "nothing more is asked" is what many tests check. They wait for the look
// itself: each time that timer fires is a look. The timer is known as a timer the watch owns
// (a member of it or a child) that waits a while, as against the one that arms its folder from
// the event loop.
class WatchLooks : public QObject
{
public:
    explicit WatchLooks(MainWindow &form);
    ~WatchLooks() override;
    WatchLooks(const WatchLooks &) = delete;
    WatchLooks &operator=(const WatchLooks &) = delete;

    int count() const { return m_looks; }
    // Makes the watch look once more, with a file made and removed in the folder it watches,
    // and waits until that look has run and nothing is pending: whatever was on disk before
    // the call has been looked at. False when no look came.
    [[nodiscard]] bool lookAgain(int timeoutMs = 10000);
    // Waits until no look is pending and no save is being written, which would put one off.
    [[nodiscard]] bool idle(int timeoutMs = 10000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pending() const;

    MainWindow &m_form;
    QList<QPointer<QTimer>> m_timers; // the watch's settling timers seen so far
    int m_looks = 0;
};
