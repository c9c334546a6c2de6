// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// The work of a start that the first sight of the note need not wait for (the watch of a folder
// of many thousand files, the socket that answers other starts) runs right after the editor's
// first paint. When the editor is not on screen at start (a table or picture note, a window not
// shown) it runs from the event loop; and at the latest after a second.
//
// Owns only its timers; uses the editor's viewport, whose paints it watches.
class AfterFirstPaint : public QObject
{
    Q_OBJECT
public:
    AfterFirstPaint(QWidget &editor, QWidget &viewport, std::function<void()> work, QObject *parent = nullptr);

    bool done() const { return m_done; }
    // Runs the work now, if it has not run.
    void run();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_editor;
    QWidget &m_viewport;
    std::function<void()> m_work;
    QTimer m_notShown;
    QTimer m_latest;
    bool m_queued = false;
    bool m_done = false;
};
