#pragma once

#include <QObject>
#include <QStringList>

class TForm1;
class QMenu;

// Table view: turns the note's text into the grid and back, switches a note between text and
// table view, adds table notes, and runs the row and column commands with their private row
// clipboard. Owns the row clipboard, the undo value and the grid's pop-up menu; uses the grid,
// the editor, the shown-note flags and the tab editing of TForm1.
class TableCommands : public QObject
{
    Q_OBJECT
public:
    explicit TableCommands(TForm1 &form);

    void TextToGrid();
    void GridToText();
    void HideGrid();
    void ToggleTableView();
    void AddTableNote();

    void TableStringGrid1SetEditText();
    void TableStringGrid1Click();
    void TableStringGrid1KeyUp();

    void AddBlankColumn2Click();
    void AddBlankRow2Click();
    void InsertColumn1Click();
    void InsertRow1Click();
    void CutColumn1Click();
    void CopyColumn1Click();
    void PasteColumn1Click();
    void CutRow1Click();
    void CopyRow1Click();
    void PasteRow1Click();

    const QStringList &rowClipboard() const { return m_rowClipboard; }
    QMenu *PopupMenuOnGrid2 = nullptr;

private:
    void markModified();
    void afterCommand(bool modifies);

    TForm1 &m_form;
    QStringList m_rowClipboard;
    QString m_undoValue;
};
