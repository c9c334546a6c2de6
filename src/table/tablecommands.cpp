#include "table/tablecommands.h"

#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/notelifecycle.h"
#include "note/statusbar.h"
#include "note/tabediting.h"
#include "note/tform1.h"
#include "store/textcodec.h"
#include "table/tablegrid.h"
#include "table/tablemodel.h"
#include "texttools/subtablist.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

TableCommands::TableCommands(TForm1 &form)
    : m_form(form)
{
    TableGrid *grid = form.ui().TableStringGrid1;
    PopupMenuOnGrid2 = new QMenu(grid);
    PopupMenuOnGrid2->setObjectName(u"PopupMenuOnGrid2"_s);
    PopupMenuOnGrid2->addActions(form.actions().tableCommands());
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](QPoint pos) { PopupMenuOnGrid2->popup(grid->viewport()->mapToGlobal(pos)); });
    connect(grid, &TableGrid::cellTextEdited, this, &TableCommands::TableStringGrid1SetEditText);
    connect(grid->tableModel(), &TableModel::cellEdited, this, &TableCommands::TableStringGrid1SetEditText);
    connect(grid, &QAbstractItemView::clicked, this, &TableCommands::TableStringGrid1Click);
    connect(grid, &TableGrid::escapeReleased, this, &TableCommands::TableStringGrid1KeyUp);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, &form.status(),
            &StatusPanels::UpdateCursorPanels);
}

void TableCommands::TextToGrid()
{
    TForm1 &f = m_form;
    TableGrid *grid = f.ui().TableStringGrid1;
    const QFontMetrics metrics(grid->font());
    grid->verticalHeader()->setDefaultSectionSize(metrics.boundingRect(u"yR"_s).height() * 4 / 3);
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->tableModel()->setGrid(table::textToGrid(store::splitLines(f.ui().memo1->noteText())));
    grid->fitColumns();
    f.ui().viewingPanel->setCurrentWidget(grid);
    grid->setCurrentIndex(grid->tableModel()->index(0, 0));
}

void TableCommands::GridToText()
{
    TForm1 &f = m_form;
    f.ui().TableStringGrid1->commitEditing();
    if (!f.note().modified)
        return;
    const QStringList lines = table::gridToText(f.ui().TableStringGrid1->tableModel()->grid());
    const bool tracking = f.note().changeTracking;
    f.note().changeTracking = false;
    f.ui().memo1->setNoteText(lines.join(u'\n'));
    f.note().changeTracking = tracking;
}

void TableCommands::HideGrid()
{
    if (m_form.ui().viewingPanel->currentWidget() == m_form.ui().TableStringGrid1)
        m_form.ui().viewingPanel->setCurrentWidget(m_form.ui().memo1);
}

void TableCommands::ToggleTableView()
{
    TForm1 &f = m_form;
    QAction *view = f.actions().ShowInTableForm1;
    // The action's own check mark has already flipped when the user triggered it.
    const bool toTable = view->isChecked();
    const QString name = f.navigation().currentTabName();
    if (toTable) {
        f.lifecycle().SetTableCommands(true);
        f.tabEditing().setCurrentTabName(name + u'#');
        TextToGrid();
        f.note().kind = NoteKind::Table;
    } else {
        f.lifecycle().SetTableCommands(false);
        f.tabEditing().setCurrentTabName(name.left(name.size() - 1));
        GridToText();
        HideGrid();
        f.note().kind = NoteKind::Simple;
    }
    f.status().UpdateKindPanels();
    if (f.held().ShowSubtabsOnNote != f.held().ShowSubtabsOnTable)
        f.subTabs().BuildSubTabList();
}

void TableCommands::AddTableNote()
{
    TForm1 &f = m_form;
    if (!f.lifecycle().SaveCurrentNote())
        return;
    f.tabEditing().defaultName.clear();
    if (!f.tabEditing().AskTabName())
        return;
    f.tabEditing().AppendTab(f.tabEditing().defaultName);
    f.actions().ShowInTableForm1->setChecked(true);
    ToggleTableView();
    f.lifecycle().ShowCurrentNote();
}

void TableCommands::markModified()
{
    ShownNote &note = m_form.note();
    const bool tracking = note.changeTracking;
    note.changeTracking = true;
    m_form.lifecycle().memo1Change();
    note.changeTracking = tracking;
}

void TableCommands::TableStringGrid1SetEditText()
{
    TForm1 &f = m_form;
    if (!f.note().changeTracking)
        return;
    if (!f.note().modified)
        f.lifecycle().memo1Change();
    TableGrid *grid = f.ui().TableStringGrid1;
    if (grid->focusedGridRow() == grid->tableModel()->grid().rowCount() - 1)
        grid->tableModel()->appendRow();
}

void TableCommands::TableStringGrid1Click()
{
    const TableGrid *grid = m_form.ui().TableStringGrid1;
    m_undoValue = grid->tableModel()->grid().cell(grid->focusedColumn(), grid->focusedGridRow());
    m_form.status().UpdateCursorPanels();
}

void TableCommands::TableStringGrid1KeyUp()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    if (grid->currentIndex().isValid())
        grid->tableModel()->setData(grid->currentIndex(), m_undoValue, Qt::EditRole);
}

void TableCommands::afterCommand(bool modifies)
{
    if (modifies)
        markModified();
    m_form.status().UpdateCursorPanels();
}

void TableCommands::AddBlankColumn2Click()
{
    m_form.ui().TableStringGrid1->tableModel()->change([](table::Grid &g) { table::addBlankColumn(g); });
    afterCommand(true);
}

void TableCommands::AddBlankRow2Click()
{
    m_form.ui().TableStringGrid1->tableModel()->change([](table::Grid &g) { table::addBlankRow(g); });
    afterCommand(true);
}

void TableCommands::InsertColumn1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([c](table::Grid &g) { table::insertBlankColumn(g, c); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::InsertRow1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([r](table::Grid &g) { table::insertBlankRow(g, r); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::CutColumn1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    grid->tableModel()->change([this, c](table::Grid &g) { m_rowClipboard = table::cutColumn(g, c); });
    afterCommand(true);
}

void TableCommands::CopyColumn1Click()
{
    const TableGrid *grid = m_form.ui().TableStringGrid1;
    m_rowClipboard = table::copyColumn(grid->tableModel()->grid(), grid->focusedColumn());
    afterCommand(false);
}

void TableCommands::PasteColumn1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([this, c](table::Grid &g) { table::pasteColumn(g, c, m_rowClipboard); });
    grid->focusCell(r, c);
    afterCommand(true);
}

void TableCommands::CutRow1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([this, r](table::Grid &g) { m_rowClipboard = table::cutRow(g, r); });
    grid->focusCell(qMin(r, grid->tableModel()->grid().rowCount() - 1), c);
    afterCommand(true);
}

void TableCommands::CopyRow1Click()
{
    const TableGrid *grid = m_form.ui().TableStringGrid1;
    m_rowClipboard = table::copyRow(grid->tableModel()->grid(), grid->focusedGridRow());
    afterCommand(false);
}

void TableCommands::PasteRow1Click()
{
    TableGrid *grid = m_form.ui().TableStringGrid1;
    const int c = grid->focusedColumn();
    const int r = grid->focusedGridRow();
    grid->tableModel()->change([this, r](table::Grid &g) { table::pasteRow(g, r, m_rowClipboard); });
    grid->focusCell(r, c);
    afterCommand(true);
}
