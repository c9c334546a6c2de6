#pragma once

#include <QObject>

class TForm1;
class QMenu;
class QAction;

// The SubTab list beside the note: one entry per SubTab between "[TOP]" and "[BOTTOM]", built
// from the shown note in one pass over its lines, with the title and link marks applied as
// display formats only. Owns the list's pop-up menu; uses the editor, the held settings and the
// link rules of TForm1.
class SubTabList : public QObject
{
    Q_OBJECT
public:
    explicit SubTabList(TForm1 &form);

    void BuildSubTabList();
    // Moves the caret and view to list entry k; the line index of that place, or -1.
    int GoToSubTab(int k);
    void ShowLineAtTop(int line);
    void ListBoxSubTabsClick(int k);

    QMenu *menu() const { return m_menu; }
    QAction *SelectSubTab = nullptr;
    QAction *CutSubTab = nullptr;
    QAction *CopySubTab = nullptr;
    QAction *PasteBeforeSubTab = nullptr;

private:
    void showPictureOfSubTab(int separatorLine);
    // Lines of the note: a break at the very end adds no line.
    int lineCount() const;

    TForm1 &m_form;
    QMenu *m_menu = nullptr;
};
