// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace bench {

// The longest stretch the window's event loop was held up: a 10 ms timer notes the largest gap
// between its ticks from start() until finish(), which first lets the loop run on for 100 ms so
// that the paint after the work belongs to it.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_ticks.setInterval(10);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = qMax(m_longest, now - m_lastTick);
            m_lastTick = now;
        });
    }

    void start()
    {
        m_longest = 0;
        m_lastTick = 0;
        m_ticks.start();
        m_clock.start();
    }
    // Nanoseconds since start().
    qint64 elapsed() const { return m_clock.nsecsElapsed(); }
    // The longest gap, in nanoseconds.
    qint64 finish()
    {
        const qint64 done = m_clock.nsecsElapsed();
        while (m_clock.nsecsElapsed() - done < 100'000'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_ticks.stop();
        return qMax(m_longest, m_clock.nsecsElapsed() - m_lastTick);
    }

private:
    QElapsedTimer m_clock;
    QTimer m_ticks;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};

} // namespace bench
