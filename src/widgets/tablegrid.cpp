// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/tablegrid.h"

#include "table/tablemodel.h"
#include "table/tabletext.h"
#include "widgets/contrast.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

TableGrid::TableGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new TableModel(this))
{
    setObjectName(u"TableStringGrid1"_s);
    setModel(m_model);
    setItemDelegate(new GridLinesDelegate(this));
    setShowGrid(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(64);
    // The header row is drawn on white; a palette keeps it following the grid's font, which a
    // style sheet would not.
    contrast::setBackground(*horizontalHeader(), {QPalette::Button, QPalette::Window}, Qt::white);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(EditTriggersWhenWritable);
    setTabKeyNavigation(true);
}

void TableGrid::setCellLines(bool horizontal, bool vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    viewport()->update();
}

namespace {
// Widths of the first 256 characters in one font, to tell cheaply which texts cannot widen a
// column: a text's width is close to the sum of its characters' advances.
class AdvanceTable
{
public:
    explicit AdvanceTable(const QFontMetrics &metrics)
    {
        for (int c = 0; c < 256; ++c)
            m_advance[c] = metrics.horizontalAdvance(QChar(c));
    }
    // The summed advances, or -1 when the text holds a character outside the table.
    int estimate(const QString &text) const
    {
        int width = 0;
        for (const QChar c : text) {
            if (c.unicode() > 255)
                return -1;
            width += m_advance[c.unicode()];
        }
        return width;
    }

private:
    int m_advance[256] = {};
};
} // namespace

void TableGrid::fitColumns()
{
    const table::Grid &grid = m_model->grid();
    const QFontMetrics metrics(font());
    QHeaderView *header = horizontalHeader();
    const QFontMetrics headerMetrics(header->font());
    const AdvanceTable cellAdvances(metrics);
    const AdvanceTable headerAdvances(headerMetrics);
    // A cell draws its text inside a margin on both sides; the widened column leaves the text
    // its 5 pixels beyond that, so it is shown whole.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // Shaping can make a text a little wider than its summed advances; only texts that come
    // this close to the column's width are measured exactly.
    constexpr int Slack = 4;
    for (int c = 0; c < grid.columnCount(); ++c) {
        int width = 64;
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString &text = grid.cell(c, r);
            if (text.isEmpty())
                continue;
            const int estimate = (r == 0 ? headerAdvances : cellAdvances).estimate(text);
            if (estimate >= 0 && estimate + Slack + margin + 5 <= width)
                continue;
            const int measured = (r == 0 ? headerMetrics : metrics).horizontalAdvance(text) + margin;
            if (measured > width)
                width = measured + 5;
        }
        header->resizeSection(c, width);
    }
}

int TableGrid::focusedGridRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

int TableGrid::focusedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void TableGrid::focusCell(int gridRow, int column)
{
    setCurrentIndex(m_model->index(gridRow - 1, qBound(0, column, m_model->columnCount() - 1)));
}

void TableGrid::commitEditing()
{
    // The editor stays open with its caret: saving in the middle of typing a cell goes on typing.
    if (m_editor && state() == QAbstractItemView::EditingState)
        commitData(m_editor);
}

void TableGrid::showTable(const QStringList &lines)
{
    const QFontMetrics metrics(font());
    verticalHeader()->setDefaultSectionSize(metrics.boundingRect(u"yR"_s).height() * 4 / 3);
    horizontalHeader()->setDefaultSectionSize(64);
    m_model->setGrid(table::textToGrid(lines));
    fitColumns();
    setCurrentIndex(m_model->index(0, 0));
}

QStringList TableGrid::tableLines()
{
    commitEditing();
    return table::gridToText(m_model->grid());
}

void TableGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Escape)
        emit escapeReleased();
}

GridLinesDelegate::GridLinesDelegate(TableGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{}

void GridLinesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    if (m_grid->m_horizontal)
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (m_grid->m_vertical)
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QWidget *GridLinesDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        connect(line, &QLineEdit::textEdited, m_grid, &TableGrid::cellTextEdited);
    m_grid->m_editor = editor;
    emit m_grid->cellEditorOpened(editor);
    return editor;
}
