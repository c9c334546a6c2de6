// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <optional>

class NoteEditor;
class Prompts;
class QTableView;
class QUrl;
class SettingsModel;
class NotebookSession;

// Opens the web and mail addresses of the note: Alt + click (or Ctrl + click) in the editor and
// the "Send Mail" and "OpenHTMLpage" buttons. The rules of where an address begins and ends are
// logic; this class selects in the editor or reads the grid's cell and hands targets to the
// desktop. Owns nothing.
class LinkCommands : public QObject
{
    Q_OBJECT
public:
    LinkCommands(const NotebookSession &session, const SettingsModel &settings, NoteEditor &editor,
                 const QTableView &grid, Prompts &prompts);

    void SelectWordAtCaret();
    bool OpenLinkInSelection();
    // Hands a target to the desktop: a web address, a mail target, a file or a folder.
    void ShellOpen(const QString &target);
    void followEditorPress(Qt::KeyboardModifiers modifiers);
    void sendMail();
    void openHtmlPage();

private:
    void openMail(const QString &address, const std::optional<QString> &subject);
    void openUrl(const QUrl &url, int length);
    QString focusedCellText() const;

    const NotebookSession &m_session;
    const SettingsModel &m_settings;
    NoteEditor &m_editor;
    const QTableView &m_grid;
    Prompts &m_prompts;
};
