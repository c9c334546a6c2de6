// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "watchlooks.h"

#include "core/notelifecycle.h"
#include "note/outsidechanges.h"
#include "window/mainwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cstdint>

WatchLooks::WatchLooks(MainWindow &form)
    : m_form(form)
{
    // Timer events reach the timer itself, not its owner: only the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
}

WatchLooks::~WatchLooks()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WatchLooks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Timer)
        return false;
    auto *timer = qobject_cast<QTimer *>(watched);
    if (!timer || timer->interval() == 0)
        return false;
    // A timer held as a member lies within the watch's own bytes.
    const OutsideChanges &watch = m_form.outsideChanges();
    const auto at = reinterpret_cast<std::uintptr_t>(timer);
    const auto start = reinterpret_cast<std::uintptr_t>(&watch);
    const bool member = at >= start && at < start + sizeof(OutsideChanges);
    if (!member && timer->parent() != &watch)
        return false;
    if (!m_timers.contains(timer))
        m_timers.append(timer);
    ++m_looks;
    return false;
}

bool WatchLooks::pending() const
{
    for (const QPointer<QTimer> &timer : m_timers)
        if (timer && timer->isActive())
            return true;
    return m_form.lifecycle().saveInFlight();
}

bool WatchLooks::lookAgain(int timeoutMs)
{
    const OutsideChanges &watch = m_form.outsideChanges();
    // The folder's watch is armed once the window has painted its note.
    const QString file = watch.watchedFile();
    if (file.isEmpty() || !QTest::qWaitFor([&] { return watch.watchesFolder(); }, timeoutMs))
        return false;
    const QString probe = QFileInfo(file).absolutePath() + QStringLiteral("/.watch-probe");
    const int before = m_looks;
    {
        QFile made(probe);
        if (!made.open(QIODevice::WriteOnly))
            return false;
    }
    if (!QFile::remove(probe))
        return false;
    // A look already due when the probe was made may come first: the probe's signal starts the
    // timer again, and the wait goes on until that look has come too.
    return QTest::qWaitFor([&] { return m_looks > before && !pending(); }, timeoutMs);
}

bool WatchLooks::idle(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !pending(); }, timeoutMs);
}
