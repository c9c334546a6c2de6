// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "output/notesearch.h"

#include <QObject>

class FindDialog;
namespace lang {
class LanguageTexts;
}
class Navigation;
class NoteLifecycle;
class NoteEditor;
class NotebookSession;
class Prompts;
class QWidget;

// Search in the note, the category or the notebook: the three start commands, Search Next and
// the find dialog. Owns the search state and the dialog; the traversal over stored notes is
// logic; a match in another note is reached through the navigation.
class SearchCommands : public QObject
{
    Q_OBJECT
public:
    SearchCommands(const NotebookSession &session, NoteEditor &editor, Navigation &navigation, NoteLifecycle &lifecycle,
                   Prompts &prompts, QWidget *dialogParent);

    void searchAll();
    void searchThisCategory();
    void searchThisNote();
    void searchNext();
    void findNext();

    // The find dialog, built when first asked for.
    FindDialog &dialog();
    // Its texts in `texts`, once it is built (a dialog built later takes the session's texts).
    void retranslate(const lang::LanguageTexts &texts);
    search::Mode mode() const { return m_mode; }

private:
    void startSearch(search::Mode mode);
    void searchStep();

    const NotebookSession &m_session;
    NoteEditor &m_editor;
    Navigation &m_navigation;
    NoteLifecycle &m_lifecycle;
    Prompts &m_prompts;
    QWidget *m_dialogParent;
    FindDialog *m_dialog = nullptr;
    search::Mode m_mode = search::Mode::AllCategories;
    search::Start m_start;
};
