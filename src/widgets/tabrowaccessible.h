// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TabRow;

// What a screen reader sees of the tab row: a page tab list whose children are the tabs, by
// name, the current one selected, each with a press action that chooses it as a click does.
// The two scroll buttons follow the tabs. The tabs' interfaces are made when first asked for
// and kept under their index, so a client holds the same object while the tab is there.
class TabRowAccessible : public QAccessibleWidget
{
public:
    explicit TabRowAccessible(TabRow *row);
    ~TabRowAccessible() override;

    // The factory for QAccessible::installFactory; installed once by the first row made.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    // What the row reports: its tabs or their names changed, or another tab became current.
    static void tabsChanged(TabRow *row);
    static void tabRenamed(TabRow *row, int index);
    static void currentChanged(TabRow *row);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    TabRow *row() const;
    // Chooses a tab as the user's click does; the row says so to the window.
    void choose(int index) const;

private:
    // Forgets the interfaces of tabs that are gone.
    void dropTabsFrom(int count);

    // The key of this interface among the rows' ones, still known while the row is destroyed.
    const TabRow *m_key;
    // The tab last announced as selected, which is told it no longer is.
    int m_announced = -1;
    mutable QHash<int, QAccessible::Id> m_tabs;
};
