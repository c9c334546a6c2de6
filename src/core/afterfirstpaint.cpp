// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/afterfirstpaint.h"

#include <QEvent>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget &editor, QWidget &viewport, std::function<void()> work, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_viewport(viewport)
    , m_work(std::move(work))
{
    m_viewport.installEventFilter(this);
    // The first turn of the event loop comes before the first paint: an editor that is not shown
    // then will not be painted soon.
    m_notShown.setSingleShot(true);
    m_notShown.setInterval(0);
    connect(&m_notShown, &QTimer::timeout, this, [this] {
        if (!m_editor.isVisible())
            run();
    });
    m_notShown.start();
    m_latest.setSingleShot(true);
    m_latest.setInterval(1000);
    connect(&m_latest, &QTimer::timeout, this, &AfterFirstPaint::run);
    m_latest.start();
}

void AfterFirstPaint::run()
{
    if (m_done)
        return;
    m_done = true;
    m_viewport.removeEventFilter(this);
    m_notShown.stop();
    m_latest.stop();
    m_work();
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, so that it runs once the paint is on screen.
    if (watched == &m_viewport && event->type() == QEvent::Paint && !m_queued) {
        m_queued = true;
        QMetaObject::invokeMethod(this, &AfterFirstPaint::run, Qt::QueuedConnection);
    }
    return false;
}
