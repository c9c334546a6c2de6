// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/panefocus.h"

#include "texttools/subtablist.h"
#include "widgets/mainwidgets.h"
#include "widgets/tabrow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>

PaneFocus::PaneFocus(const MainWidgets &ui, SubTabList &subTabs, QObject *parent)
    : QObject(parent)
    , m_ui(ui)
    , m_subTabs(subTabs)
{
    ui.ListBoxSubTabs->installEventFilter(this);
    connect(ui.tabRow, &TabRow::entered, this, &PaneFocus::focusNote);
}

QList<PaneFocus::Pane> PaneFocus::panes() const
{
    // The note pane is whatever the viewing panel shows; the HTML view's page is its browser.
    QWidget *shown = m_ui.viewingPanel->currentWidget();
    if (shown == m_ui.PanelHTML)
        shown = m_ui.PreviewHTML1;
    return {{m_ui.viewingPanel, shown},         {m_ui.ListBoxSubTabs, m_ui.ListBoxSubTabs},
            {m_ui.tabRow, m_ui.tabRow},         {m_ui.TreeView1, m_ui.TreeView1},
            {m_ui.Categories, m_ui.Categories}, {m_ui.MemoTemporary, m_ui.MemoTemporary}};
}

QList<QWidget *> PaneFocus::shownPanes() const
{
    QList<QWidget *> shown;
    for (const Pane &pane : panes()) {
        // A picture takes no keys, and a pane the settings hide is passed over.
        QWidget *target = pane.target;
        if (target && target->isVisible() && target->isEnabled() && (target->focusPolicy() & Qt::TabFocus))
            shown << target;
    }
    return shown;
}

void PaneFocus::nextPane()
{
    move(1);
}

void PaneFocus::previousPane()
{
    move(-1);
}

void PaneFocus::move(int step)
{
    const QList<QWidget *> shown = shownPanes();
    if (shown.isEmpty())
        return;
    // The pane that holds the focus, by its area: a cell's editor belongs to the note pane. From
    // outside every pane (a tool bar), the first pane comes next and the last one before.
    const QWidget *focus = QApplication::focusWidget();
    int here = -1;
    for (const Pane &pane : panes()) {
        if (focus && (pane.area == focus || pane.area->isAncestorOf(focus))) {
            here = int(shown.indexOf(pane.target));
            break;
        }
    }
    const int count = int(shown.size());
    const int next = here < 0 ? (step > 0 ? 0 : count - 1) : (here + step + count) % count;
    shown.at(next)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void PaneFocus::focusNote()
{
    QWidget *note = panes().constFirst().target;
    if (shownPanes().contains(note))
        note->setFocus(Qt::OtherFocusReason);
}

bool PaneFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.ListBoxSubTabs && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (const int row = m_ui.ListBoxSubTabs->currentRow(); row >= 0)
                m_subTabs.goToChosenSubTab(row);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
