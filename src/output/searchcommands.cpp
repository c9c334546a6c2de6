// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/searchcommands.h"

#include "core/notelifecycle.h"

#include "core/navigation.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "output/finddialog.h"
#include "widgets/noteeditor.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

SearchCommands::SearchCommands(const NotebookSession &session, NoteEditor &editor, Navigation &navigation,
                               NoteLifecycle &lifecycle, Prompts &prompts, QWidget *dialogParent)
    : m_session(session)
    , m_editor(editor)
    , m_navigation(navigation)
    , m_lifecycle(lifecycle)
    , m_prompts(prompts)
    , m_dialogParent(dialogParent)
{}

FindDialog &SearchCommands::dialog()
{
    if (!m_dialog) {
        m_dialog = new FindDialog(m_session.texts, m_dialogParent);
        connect(m_dialog, &FindDialog::find, this, &SearchCommands::findNext);
    }
    return *m_dialog;
}

void SearchCommands::retranslate(const lang::LanguageTexts &texts)
{
    if (m_dialog)
        m_dialog->retranslate(texts);
}

void SearchCommands::startSearch(search::Mode mode)
{
    // Kept for later steps: Search Next has no scope of its own and goes on in this one.
    m_mode = mode;
    const NotebookPosition &pos = m_session.position();
    // One before the caret, so that a match beginning at the caret is found.
    m_start = {pos.currentCategory, pos.currentTab, m_editor.textCursor().selectionStart() - 1};
    FindDialog &shown = dialog();
    shown.show();
    shown.raise();
    shown.activateWindow();
    shown.TextEdit->setFocus();
    // With the old pattern selected, typing replaces it.
    shown.TextEdit->selectAll();
}

void SearchCommands::searchAll()
{
    startSearch(search::Mode::AllCategories);
}
void SearchCommands::searchThisCategory()
{
    startSearch(search::Mode::ThisCategory);
}
void SearchCommands::searchThisNote()
{
    startSearch(search::Mode::ThisNote);
}

void SearchCommands::searchNext()
{
    const NotebookPosition &pos = m_session.position();
    // From the selection's start: a selected match is passed over. A regular expression goes on
    // after the selected match, or its tail ("2" of "12") would be the next match.
    const QTextCursor cursor = m_editor.textCursor();
    const bool afterMatch = dialog().regularExpression() && cursor.hasSelection();
    m_start = {pos.currentCategory, pos.currentTab, afterMatch ? cursor.selectionEnd() - 1 : cursor.selectionStart()};
    searchStep();
}

void SearchCommands::findNext()
{
    searchStep();
}

void SearchCommands::searchStep()
{
    const search::Options options = dialog().options();
    if (options.text.isEmpty())
        return; // nothing to look for yet
    const search::Matcher matcher(options);
    if (!matcher.isValid()) {
        // Search Next with a pattern that does not compile: the dialog says why.
        startSearch(m_mode);
        return;
    }
    const NotebookPosition &pos = m_session.position();
    const search::Result result =
        search::runStep(m_session.folders.working, m_session.categoryCount(), m_mode, m_start, matcher,
                        pos.currentCategory, pos.currentTab, m_editor.noteText(), m_session.texts);
    if (result.outcome == search::Result::Failed) {
        m_prompts.error(result.error);
        return;
    }
    if (result.outcome != search::Result::Found) {
        m_prompts.information(search::endMessage(m_session.texts, result.outcome, options.text));
        return;
    }
    // The position counts within the match's own note, so that note must be shown before anything
    // is selected. When goTo returns false, the selection is left alone.
    if ((result.category != pos.currentCategory || result.tab != pos.currentTab) &&
        !m_navigation.goTo(result.category, result.tab))
        return;
    m_editor.setFocus();
    m_lifecycle.selectInNote(result.position, result.length);
}
