// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "history/historystore.h"

#include <QDialog>

class Navigation;
class NoteVersions;
class NotebookSession;
class Prompts;
class QListWidget;
class QPushButton;
class TabEditing;

namespace lang {
class LanguageTexts;
}

// The Restore from Trash dialog: the deleted tabs and categories, newest first. Restore ends it
// with Accepted and the entry chosen.
class TFormTrash : public QDialog
{
    Q_OBJECT
public:
    TFormTrash(const lang::LanguageTexts &texts, QWidget *parent = nullptr);
    void setEntries(const QList<history::TrashEntry> &entries);
    int chosenRow() const;

    QListWidget *List = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    const lang::LanguageTexts &m_texts;
};

// "Restore from Trash...": a deleted tab comes back at the end of its category, a deleted
// category at the end of the list, with their notes and their earlier versions, through the
// same steps as the tab and category commands. A note file that stands in the way is kept aside
// as "<name>~", as a move does.
class TrashCommands
{
public:
    TrashCommands(NotebookSession &session, Navigation &navigation, TabEditing &tabEditing, NoteVersions &versions,
                  Prompts &prompts);

    void restoreFromTrash();
    // Restores one entry of the trash; false (and reported) when it could not be restored.
    bool restore(const QString &trashId);

private:
    bool restoreTab(const history::TrashEntry &entry);
    bool restoreCategory(const history::TrashEntry &entry);
    // Writes a restored file where a stray one may stand; false with the message shown.
    bool putFile(const QString &path, const QByteArray *bytes);

    NotebookSession &m_session;
    Navigation &m_navigation;
    TabEditing &m_tabEditing;
    NoteVersions &m_versions;
    Prompts &m_prompts;
};
