// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

struct MainWidgets;
class QWidget;
class SubTabList;

// The keyboard's way through the window. Next Pane and Previous Pane take the focus round the
// panes in their order: the note (the editor, the grid or the HTML view, whichever is shown),
// the SubTab list, the tab row, the tree, the category list and the temporary window, passing
// over those not shown. Return in the tab row goes on into the note; Return in the SubTab list
// picks the SubTab, as a click on it does.
//
// Owns nothing; uses the window's widgets and the SubTab list.
class PaneFocus : public QObject
{
    Q_OBJECT
public:
    PaneFocus(const MainWidgets &ui, SubTabList &subTabs, QObject *parent = nullptr);

    void nextPane();
    void previousPane();
    // The widgets that take the focus for the panes shown now, in order.
    QList<QWidget *> shownPanes() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pane
    {
        QWidget *area = nullptr;   // holds the focus when the pane has it
        QWidget *target = nullptr; // takes the focus for the pane
    };
    QList<Pane> panes() const;
    void move(int step);
    void focusNote();

    const MainWidgets &m_ui;
    SubTabList &m_subTabs;
};
