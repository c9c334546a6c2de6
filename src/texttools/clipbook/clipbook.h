// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/foregroundwindows.h"
#include "texttools/clipbook/clipparts.h"

#include <QObject>
#include <QPoint>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace lang {
class LanguageTexts;
}

// The small window that shows one part of a note at a time and puts it on the clipboard.
class TFormClipBook : public QWidget
{
    Q_OBJECT
public:
    explicit TFormClipBook(ForegroundWindows &windows, QWidget *parent = nullptr);

    // New parts (names and texts of the same length, at least one) and the note's tab.
    void setParts(const clipbook::Parts &parts, const QString &tabName, const QString &categoryEntry);
    // Whether the window says that the parts go to the clipboard only.
    void setClipboardOnlyNote(bool shown);
    // The caption and the note in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

    int currentIndex() const { return m_current; }
    int lastIndex() const { return int(m_parts.names.size()) - 1; }
    quintptr targetWindow() const { return m_target; }

    // From the first part, with the timer running.
    void FormShow();
    void ShowPart();
    void UpdateArrows();
    void showPreviousPart();
    void showNextPart();
    void closeClipBook();
    void followActiveWindow();

signals:
    // "X" was pressed: the window is hidden and its timer stopped.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closed by the window manager (Alt+F4): the same as "X", so the main window comes back.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormMouseDown(QMouseEvent *event);
    void FormMouseMove(QMouseEvent *event);
    void FormMouseUp();
    // As high as its labels wrapped at its width (or higher, when it may only grow).
    void fitToText(bool growOnly = false);
    // A window of this program, which never becomes the target.
    bool isOwnWindow(quintptr window) const;

    ForegroundWindows &m_windows;
    clipbook::Parts m_parts;
    int m_current = 0;
    quintptr m_target = 0;
    bool m_moving = false;
    QPoint m_pressedAt;

    QLabel *m_numberOfItem = nullptr;
    QToolButton *m_up2 = nullptr;
    QToolButton *m_speedButton1 = nullptr;
    QLabel *m_label1 = nullptr;
    QToolButton *m_down2 = nullptr;
    QLabel *m_tabLabel = nullptr;
    QLabel *m_clipboardOnly = nullptr;
    QTimer *m_timer1 = nullptr;
};

// The ClipBook: takes a note's text once, shows its parts in its window in place of the main
// window, and gives the main window back on "X". Later changes of the note do not reach it.
class ClipBook : public QObject
{
    Q_OBJECT
public:
    ClipBook(ForegroundWindows &windows, QWidget *mainWindow, QObject *parent = nullptr);
    ~ClipBook() override;

    // Splits the text into "[TOP]" and one part per SubTab (names of n characters), shows the
    // first part and hides the main window.
    void load(const QString &noteText, int n, const QString &tabName, const QString &categoryEntry);
    const clipbook::Parts &parts() const { return m_parts; }
    // Its window, built when first asked for.
    TFormClipBook *window();
    // The window's texts, now and when it is built later.
    void retranslate(const lang::LanguageTexts &texts);

signals:
    // The window was closed with "X" and the main window is shown again.
    void closed();

private:
    void close();

    ForegroundWindows &m_windows;
    QWidget *m_mainWindow = nullptr;
    TFormClipBook *m_form = nullptr;
    const lang::LanguageTexts *m_texts = nullptr;
    clipbook::Parts m_parts;
    bool m_clipboardOnlySaid = false;
};
