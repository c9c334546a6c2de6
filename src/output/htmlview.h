// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class Navigation;
class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class Prompts;
class QAction;
class QStackedWidget;
class QTextBrowser;
class QUrl;
class SettingsModel;
class TabRow;

// The notebook's HTML pages (written into the notebook folder, opened with the desktop's
// browser) and the HTML view, which shows the shown note rendered as HTML over the editor. The
// view renders from memory: a locked note's text never reaches the disk.
class HtmlView : public QObject
{
    Q_OBJECT
public:
    HtmlView(const NotebookSession &session, const SettingsModel &settings, Navigation &navigation,
             const NoteLifecycle &lifecycle, const NoteEditor &editor, QStackedWidget &viewingPanel, QWidget &panel,
             QTextBrowser &browser, TabRow &tabRow, QAction &toggle, Prompts &prompts);

    void makeHtmlPage();
    void testHtmlPage();
    // Switches the HTML view; the note is saved first and shown again.
    void toggleHtmlView();
    bool isOn() const { return m_on; }
    // After a note is shown: the view shows it rendered while it is on.
    void noteShown();

private:
    void linkClicked(const QUrl &url);

    const NotebookSession &m_session;
    const SettingsModel &m_settings;
    Navigation &m_navigation;
    const NoteEditor &m_editor;
    QStackedWidget &m_viewingPanel;
    QWidget &m_panel;
    QTextBrowser &m_browser;
    TabRow &m_tabRow;
    QAction &m_toggle;
    Prompts &m_prompts;
    bool m_on = false;
};
