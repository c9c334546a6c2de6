// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/tabrowaccessible.h"

#include "widgets/tabrow.h"

#include <QPointer>
#include <QToolButton>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One tab of the row. It holds its index, not its name, so a renamed tab reads its new name;
// an index past the row's tabs makes it invalid until the row forgets it.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TabRow *row, int index)
        : m_row(row)
        , m_index(index)
    {}

    // The pointer turns null by itself when the row is destroyed. Only the upper bound needs a
    // check, as child() of the row never makes a tab with a negative index.
    bool isValid() const override { return m_row && m_index < m_row->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_row ? m_row->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_row.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_row->tabText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_row->tabRect(m_index);
        // tabRect() already has the scrolling taken off, so mapping the corner is enough; the size
        // carries over unchanged.
        return QRect(m_row->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        const bool current = m_index == m_row->currentIndex();
        s.selected = current;
        s.focused = current && m_row->hasFocus();
        s.disabled = !m_row->isEnabled();
        // A tab scrolled out of the single row is there, but not on the screen.
        if (!m_row->isVisible())
            s.invisible = true;
        // In a row 300 pixels wide, a tab whose rect starts at x = 320 shares no pixel with the
        // row and counts as offscreen.
        if (!m_row->rect().intersects(m_row->tabRect(m_index)))
            s.offscreen = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result travels as a bare void pointer: with two base
        // classes, the action part does not sit at the address of the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isValid())
            return;
        // The cast relies on create() being the factory that answers for a TabRow. Nothing may
        // touch this tab after choose(): if the choice makes the row lose tabs, tabsChanged() can
        // delete this interface.
        if (auto *parentRow = static_cast<TabRowAccessible *>(parent()))
            parentRow->choose(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TabRow> m_row;
    int m_index;
};

// The rows' interfaces that have been asked for: a row nobody asked about builds nothing when its
// tabs change.
QHash<const TabRow *, TabRowAccessible *> &made()
{
    // Holds plain pointers without owning them; the constructor enters each interface and the
    // destructor takes it out, so an entry never outlives its interface.
    static QHash<const TabRow *, TabRowAccessible *> interfaces;
    return interfaces;
}

TabRowAccessible *existing(TabRow *row)
{
    return made().value(row);
}

} // namespace

// Starting from the tab that is current now lets the first change report the tab it leaves: made
// while tab 2 is current, a move to 5 announces 2 and then 5.
TabRowAccessible::TabRowAccessible(TabRow *row)
    : QAccessibleWidget(row, QAccessible::PageTabList)
    , m_key(row)
    , m_announced(row->currentIndex())
{
    made().insert(row, this);
}

TabRowAccessible::~TabRowAccessible()
{
    // Uses the stored key because row() may already give null here. The tabs are registered with
    // Qt on their own and would stay behind without the drop; from 0 takes them all.
    made().remove(m_key);
    dropTabsFrom(0);
}

QAccessibleInterface *TabRowAccessible::create(const QString &className, QObject *object)
{
    // Qt may ask about any object and class name, and null lets it look further. The widget check
    // comes before the downcast.
    if (className == "TabRow"_L1 && object && object->isWidgetType())
        return new TabRowAccessible(static_cast<TabRow *>(object));
    return nullptr;
}

TabRow *TabRowAccessible::row() const
{
    return static_cast<TabRow *>(widget());
}

int TabRowAccessible::childCount() const
{
    // Both scroll buttons count even while hidden, so the numbering does not shift when they come
    // and go.
    return row()->count() + 2;
}

QAccessibleInterface *TabRowAccessible::child(int index) const
{
    const int tabs = row()->count();
    if (index < 0 || index >= tabs + 2)
        return nullptr;
    // With three tabs, 0 to 2 are tabs, 3 is the left button, 4 the right one, and 5 gives null.
    if (index >= tabs)
        return QAccessible::queryAccessibleInterface(index == tabs ? row()->m_leftButton : row()->m_rightButton);
    if (const QAccessible::Id id = m_tabs.value(index))
        return QAccessible::accessibleInterface(id);
    auto *tab = new TabAccessible(row(), index);
    // Registering hands the tab to Qt's cache, which owns it from here; it must go through
    // deleteAccessibleInterface(), as in dropTabsFrom(), and not a plain delete.
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabRowAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // The buttons are told by their object, since their ids are never put in m_tabs; a tab has no
    // object and is found by its id below.
    if (child->object() == row()->m_leftButton)
        return row()->count();
    if (child->object() == row()->m_rightButton)
        return row()->count() + 1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *TabRowAccessible::childAt(int x, int y) const
{
    const QPoint local = row()->mapFromGlobal(QPoint(x, y));
    for (QToolButton *button : {row()->m_leftButton, row()->m_rightButton}) {
        // A hidden button keeps its geometry, so visibility is tested too; otherwise it would hide
        // the tab beneath it.
        if (button->isVisible() && button->geometry().contains(local))
            return QAccessible::queryAccessibleInterface(button);
    }
    const int index = row()->tabAt(local);
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface *TabRowAccessible::focusChild() const
{
    return row()->hasFocus() && row()->currentIndex() >= 0 ? child(row()->currentIndex()) : nullptr;
}

void TabRowAccessible::choose(int index) const
{
    // setCurrentIndex() would not do here: it emits nothing, so the window would not follow the
    // choice.
    row()->selectByUser(index);
}

void TabRowAccessible::dropTabsFrom(int count)
{
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        // With interfaces for 0, 3 and 5 and a count of 4, only 5 goes. One below the count stays
        // even if its tab was removed, and then speaks for the tab now at that index.
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_tabs.erase(it);
        } else {
            ++it;
        }
    }
}

void TabRowAccessible::tabsChanged(TabRow *row)
{
    TabRowAccessible *iface = existing(row);
    if (!iface)
        return;
    // Dropped before the event, so a client that reacts by asking for children meets no stale
    // ones, and dropped even when accessibility is inactive.
    iface->dropTabsFrom(row->count());
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(row, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    currentChanged(row);
}

void TabRowAccessible::tabRenamed(TabRow *row, int index)
{
    if (!QAccessible::isActive() || !existing(row) || index < 0 || index >= row->count())
        return;
    QAccessibleEvent renamed(row, QAccessible::NameChanged);
    renamed.setChild(index);
    QAccessible::updateAccessibility(&renamed);
}

void TabRowAccessible::currentChanged(TabRow *row)
{
    TabRowAccessible *iface = existing(row);
    if (!iface)
        return;
    const int current = row->currentIndex();
    // Stored before the activity check, so the record stays right while nobody listens.
    const int before = std::exchange(iface->m_announced, current);
    if (!QAccessible::isActive())
        return;
    // A tab that no longer exists cannot be announced: when the last of five tabs is removed,
    // before is 4 and the count is 4, so this event is skipped.
    if (before >= 0 && before != current && before < row->count()) {
        // The desktop's bridge tells a tab's selected state as it stands when told of a selection.
        QAccessibleEvent left(row, QAccessible::Selection);
        left.setChild(before);
        QAccessible::updateAccessibility(&left);
    }
    if (current < 0)
        return;
    QAccessibleEvent selection(row, QAccessible::Selection);
    selection.setChild(current);
    QAccessible::updateAccessibility(&selection);
    // With the focus in the row the reader announces the tab the focus moved to.
    if (row->hasFocus()) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        focus.setChild(row->currentIndex());
        QAccessible::updateAccessibility(&focus);
    }
}
