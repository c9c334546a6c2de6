#pragma once

#include "output/notesearch.h"

#include <QObject>

class TForm1;
class FindDialog;

// Search in the note, the category or the notebook: the three start commands, Search Next and
// the find dialog. Owns the search state and the dialog; the traversal over stored notes is
// logic; uses the editor, the lists and the note lifecycle of TForm1.
class SearchCommands : public QObject
{
    Q_OBJECT
public:
    explicit SearchCommands(TForm1 &form);

    void searchstringClick();
    void SearchthisCategory1Click();
    void Searchthisnote1Click();
    void SearchNext1Click();
    void FindDialog1Find();

    FindDialog &dialog() const { return *m_dialog; }
    search::Mode mode() const { return m_mode; }

private:
    void startSearch(search::Mode mode);
    void searchStep();

    TForm1 &m_form;
    FindDialog *m_dialog = nullptr;
    search::Mode m_mode = search::Mode::AllCategories;
    search::Start m_start;
};
