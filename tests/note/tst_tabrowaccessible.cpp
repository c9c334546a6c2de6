// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tab row as a screen reader sees it: a page tab list of the notes' tabs, the current one
// selected, each tab chosen through its press action as a click chooses it.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessibleRow(TabRow &row)
{
    return QAccessible::queryAccessibleInterface(&row);
}

// The names of the page tabs among the row's children, in order.
QStringList pageTabNames(QAccessibleInterface *list)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        if (child && child->role() == QAccessible::PageTab)
            names << child->text(QAccessible::Name);
    }
    return names;
}

// The indexes of the children that say they are selected.
QList<int> selectedChildren(QAccessibleInterface *list)
{
    QList<int> selected;
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->state().selected)
            selected << i;
    }
    return selected;
}

bool press(QAccessibleInterface *tab)
{
    QAccessibleActionInterface *action = tab ? tab->actionInterface() : nullptr;
    if (!action || !action->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    action->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace

class TabRowAccessibleTest : public QObject
{
    Q_OBJECT
private slots:
    void listsTheTabsByNameWithTheCurrentSelected()
    {
        TabRow row;
        row.setTabs({u"Groceries"_s, u"Ideas & plans"_s, u"Phone numbers"_s});
        row.resize(400, row.sizeHint().height());
        row.show();
        QAccessibleInterface *list = accessibleRow(row);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(pageTabNames(list), row.tabs());
        QCOMPARE(list->indexOfChild(list->child(1)), 1);
        QCOMPARE(list->child(1)->parent(), list);
        QCOMPARE(selectedChildren(list), QList<int>{0});

        row.setCurrentIndex(2);
        QCOMPARE(selectedChildren(list), QList<int>{2});
        QVERIFY(list->child(2)->state().focusable);
        QVERIFY(!list->child(2)->state().focused);
        row.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&row));
        row.setFocus();
        QVERIFY(row.hasFocus());
        QCOMPARE(list->focusChild(), list->child(2));
        QVERIFY(list->child(2)->state().focused);

        // A tab's place on the screen is the one it is drawn at, so a reader's pointer finds it.
        const QRect onScreen = list->child(1)->rect();
        QCOMPARE(onScreen.size(), row.tabRect(1).size());
        QCOMPARE(list->childAt(onScreen.center().x(), onScreen.center().y()), list->child(1));
    }

    void followsRenamedAndRemovedTabs()
    {
        TabRow row;
        row.setTabs({u"one"_s, u"two"_s, u"three"_s});
        QAccessibleInterface *list = accessibleRow(row);
        QAccessibleInterface *third = list->child(2);
        QVERIFY(third->isValid());

        row.setTabText(2, u"drei"_s);
        QCOMPARE(third->text(QAccessible::Name), u"drei"_s);
        row.removeTab(0);
        QCOMPARE(pageTabNames(list), (QStringList{u"two"_s, u"drei"_s}));
        QCOMPARE(selectedChildren(list), QList<int>{0});
        row.setTabs({});
        QCOMPARE(pageTabNames(list), QStringList());
        QVERIFY(selectedChildren(list).isEmpty());
        QVERIFY(!list->child(0) || list->child(0)->role() != QAccessible::PageTab);
    }

    void scrolledOutTabsAreOffscreen()
    {
        QStringList names;
        for (int i = 0; i < 60; ++i)
            names << u"a rather long note name %1"_s.arg(i);
        TabRow row;
        row.setTabs(names);
        row.resize(300, row.sizeHint().height());
        row.show();
        QAccessibleInterface *list = accessibleRow(row);
        QVERIFY(!list->child(0)->state().offscreen);
        QVERIFY(list->child(59)->state().offscreen);
        // The scroll buttons follow the tabs.
        QCOMPARE(list->childCount(), 62);
        QCOMPARE(list->child(60)->role(), QAccessible::Button);
    }

    // The press action is the user's choice: the row reports it as it reports a click.
    void pressChoosesTheTabAsAClickDoes()
    {
        TabRow row;
        row.setTabs({u"a"_s, u"b"_s, u"c"_s});
        QSignalSpy chosen(&row, &TabRow::tabSelected);
        QAccessibleInterface *list = accessibleRow(row);

        QVERIFY(press(list->child(2)));
        QCOMPARE(row.currentIndex(), 2);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);
        // The tab already current is no new choice.
        QVERIFY(press(list->child(2)));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(selectedChildren(list), QList<int>{2});
    }

    void pressInTheWindowShowsThatNote()
    {
        FormFixture fx;
        fx.writeFile(u"categori"_s, "Work\r\n");
        fx.writeFile(u"tab0.tbs"_s, "Monday\r\nTuesday\r\nWednesday\r\n");
        for (int t = 0; t < 3; ++t)
            fx.writeFile(u"0-%1.txt"_s.arg(t), QByteArray("text of note ") + QByteArray::number(t));
        MainWindow &form = fx.start();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form.ui().tabRow);
        QCOMPARE(pageTabNames(list), (QStringList{u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s}));

        QVERIFY(press(list->child(2)));
        QCOMPARE(form.ui().memo1->noteText(), u"text of note 2"_s);
        QCOMPARE(form.position().currentTab, 2);
        QCOMPARE(selectedChildren(list), QList<int>{2});
    }
};

QUILLMARK_TEST(TabRowAccessibleTest)
#include "tst_tabrowaccessible.moc"
