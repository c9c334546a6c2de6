#include "output/searchcommands.h"

#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "note/prompts.h"
#include "note/tform1.h"
#include "output/finddialog.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

SearchCommands::SearchCommands(TForm1 &form)
    : m_form(form)
    , m_dialog(new FindDialog(&form))
{
    connect(m_dialog, &FindDialog::find, this, &SearchCommands::FindDialog1Find);
}

void SearchCommands::startSearch(search::Mode mode)
{
    m_mode = mode;
    const NotebookPosition &pos = m_form.position();
    // One before the caret, so that a match beginning at the caret is found.
    m_start = {pos.currentCategory, pos.currentTab, m_form.ui().memo1->textCursor().selectionStart() - 1};
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    m_dialog->TextEdit->setFocus();
    m_dialog->TextEdit->selectAll();
}

void SearchCommands::searchstringClick()
{
    startSearch(search::Mode::AllCategories);
}
void SearchCommands::SearchthisCategory1Click()
{
    startSearch(search::Mode::ThisCategory);
}
void SearchCommands::Searchthisnote1Click()
{
    startSearch(search::Mode::ThisNote);
}

void SearchCommands::SearchNext1Click()
{
    const NotebookPosition &pos = m_form.position();
    // From the selection's start: a selected match is passed over.
    m_start = {pos.currentCategory, pos.currentTab, m_form.ui().memo1->textCursor().selectionStart()};
    searchStep();
}

void SearchCommands::FindDialog1Find()
{
    searchStep();
}

void SearchCommands::searchStep()
{
    TForm1 &f = m_form;
    const search::Options options{m_dialog->findText(), m_dialog->matchCase(), m_dialog->wholeWord()};
    if (options.text.isEmpty())
        return; // nothing to look for yet
    NotebookPosition &pos = f.position();
    const search::Result result =
        search::runStep(f.folders().working, int(f.categoryList().entries.size()), m_mode, m_start, options,
                        pos.currentCategory, pos.currentTab, f.ui().memo1->noteText());
    if (result.outcome == search::Result::Failed) {
        f.reportError(result.error);
        return;
    }
    if (result.outcome != search::Result::Found) {
        f.prompts().information(search::endMessage(result.outcome, options.text));
        return;
    }
    if (result.category != pos.currentCategory || result.tab != pos.currentTab) {
        if (!f.lifecycle().SaveCurrentNote())
            return;
        pos.currentCategory = result.category;
        pos.rememberedTab = result.tab;
        f.navigation().LoadTabs();
        pos.currentTab = result.tab;
        f.lifecycle().ShowCurrentNote();
    }
    NoteEditor *editor = f.ui().memo1;
    editor->setFocus();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(result.position));
    cursor.setPosition(int(result.position + options.text.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}
