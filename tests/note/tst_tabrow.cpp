// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "widgets/tabrow.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Counts from 1, so the tab at index i is called "note" plus i + 1: index 2 holds "note3". The
// expected names in the removal tests rely on this shift. A count of 0 gives an empty list.
QStringList numberedNames(int count, const QString &stem = u"note"_s)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

// A shown row of the given width, as the window would hold it.
std::unique_ptr<TabRow> shownRow(const QStringList &names, int width, bool multiRow = false)
{
    auto row = std::make_unique<TabRow>();
    row->setMultiRow(multiRow);
    row->setTabs(names);
    // The height is asked for last, because with several rows it depends on the mode, the names
    // and the width.
    row->resize(width, row->heightForWidth(width));
    row->show();
    return row;
}

// True when the area holds more than one colour, i.e. something was drawn there.
bool drawnIn(const QImage &image, const QRect &area)
{
    // Clipped to the image first, since QImage::pixel() must not be asked for a point outside it.
    // An area wholly outside counts as not drawn.
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return false;
    // The top left pixel is the reference, and one pixel that differs from it is enough. An area
    // painted in a single flat colour therefore gives false, just like one that was left alone.
    const QRgb first = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The row painted into an image of its size; with a region, only that part is painted, in place.
QImage rendered(TabRow &row, const QRegion &region = QRegion())
{
    QImage image(row.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The fill gives unpainted parts one known, uniform
    // colour, so drawnIn() reports them as empty and image comparisons give the same result on
    // each run.
    image.fill(Qt::magenta);
    // An empty region stands for the whole row, so this helper can't be used to ask for no
    // painting at all.
    const QRegion source = region.isEmpty() ? QRegion(row.rect()) : region;
    // render() moves the top left corner of the region's bounding rectangle to the given offset.
    // Passing that same corner keeps the part where it belongs: an area starting at x = 120 lands
    // at x = 120 in the image, not at 0, and can be compared with a full rendering by the same
    // rectangle.
    row.render(&image, source.boundingRect().topLeft(), source);
    return image;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them one after the other. A
// slot ending in _data fills a table first, and the slot of the same name then runs once for each
// row of that table. The tests share no state: each builds its own TabRow, so they may be
// reordered or run alone. A new test has to be declared under the private slots to be run.
class TabRowTest : public QObject
{
    Q_OBJECT

private slots:
    void clickSelects_data();
    void clickSelects();
    void setCurrentIndexIsSilent_data();
    void setCurrentIndexIsSilent();
    void keysMoveBetweenTabs_data();
    void keysMoveBetweenTabs();
    void rightClickReportsPositionAndKeepsTab_data();
    void rightClickReportsPositionAndKeepsTab();
    void menuKeyReportsCurrentTab();
    void fixedAndAutomaticWidths_data();
    void fixedAndAutomaticWidths();
    void multiRowWrapsTabs();
    void multiRowGetsItsHeightFromLayout();
    void singleRowScrollsCurrentIntoView();
    void scrollButtonsScrollWithoutSelecting();
    void editsRelayout();
    void removeTabKeepsSensibleCurrent_data();
    void removeTabKeepsSensibleCurrent();
    void emptyRow();
    void fontChangeRelayouts();
    void tabAtOutsideTabs();
    void ampersandIsShownAsTyped();
    void tabsBelowCurrentAreDrawn();
    void partialPaintMatchesFullPaint_data();
    void partialPaintMatchesFullPaint();
    void shownTabsHaveTheirMeasuredWidths();
};

void TabRowTest::clickSelects_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("clicked"); // -1: the empty part of the row right of the last tab
    QTest::addColumn<int>("expectedCurrent");
    // The indexes that tabSelected should carry, in order. A list checks the number of signals and
    // their arguments in one comparison.
    QTest::addColumn<QList<int>>("expectedSignals");

    QTest::newRow("another tab") << 0 << 3 << 3 << QList<int>{3};
    QTest::newRow("first tab from the last") << 4 << 0 << 0 << QList<int>{0};
    // Clicking the tab that is already current changes nothing, so no signal may come.
    QTest::newRow("the current tab") << 2 << 2 << 2 << QList<int>{};
    QTest::newRow("empty area") << 1 << -1 << 1 << QList<int>{};
}

void TabRowTest::clickSelects()
{
    QFETCH(int, start);
    QFETCH(int, clicked);
    QFETCH(int, expectedCurrent);
    QFETCH(QList<int>, expectedSignals);

    auto row = shownRow(numberedNames(5), 1000);
    // Set before the spy is attached, so that the spy can hold nothing but the effects of the
    // click.
    row->setCurrentIndex(start);
    QSignalSpy selected(row.get(), &TabRow::tabSelected);
    // With five short names in a row 1000 pixels wide, x = 990 is meant to lie right of the last
    // tab.
    const QPoint pos = clicked >= 0 ? row->tabRect(clicked).center() : QPoint(990, row->height() / 2);
    // Whether that point is really empty depends on the font, so it is checked first. Otherwise
    // the "empty area" case might click a tab without anyone noticing.
    QVERIFY(clicked >= 0 || row->tabAt(pos) == -1);

    QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, pos);

    QCOMPARE(row->currentIndex(), expectedCurrent);
    QList<int> emitted;
    // A spy is a list of signals, each of them a list of arguments; the tab's index is the first
    // argument.
    for (const QList<QVariant> &args : selected)
        emitted.append(args.at(0).toInt());
    QCOMPARE(emitted, expectedSignals);
}

void TabRowTest::setCurrentIndexIsSilent_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedCurrent");

    QTest::newRow("valid") << 3 << 3;
    QTest::newRow("last") << 4 << 4;
    // Five tabs make 0 to 4 the valid indexes. A value outside is dropped, not clamped: 5 leaves
    // the current tab at 0 and doesn't move it to 4.
    QTest::newRow("negative is ignored") << -1 << 0;
    QTest::newRow("past the end is ignored") << 5 << 0;
}

void TabRowTest::setCurrentIndexIsSilent()
{
    QFETCH(int, index);
    QFETCH(int, expectedCurrent);

    auto row = shownRow(numberedNames(5), 1000);
    QSignalSpy selected(row.get(), &TabRow::tabSelected);
    row->setCurrentIndex(index);
    QCOMPARE(row->currentIndex(), expectedCurrent);
    // Only a user's choice is announced. A caller that sets the index from code gets no signal
    // back, even when the current tab has changed.
    QCOMPARE(selected.count(), 0);
}

void TabRowTest::keysMoveBetweenTabs_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<bool>("emitted");

    QTest::newRow("right") << 1 << int(Qt::Key_Right) << int(Qt::NoModifier) << 2 << true;
    QTest::newRow("left") << 3 << int(Qt::Key_Left) << int(Qt::NoModifier) << 2 << true;
    // Movement stops at both ends and doesn't wrap round, and a key that leads nowhere sends no
    // signal.
    QTest::newRow("left at the first tab") << 0 << int(Qt::Key_Left) << int(Qt::NoModifier) << 0 << false;
    QTest::newRow("right at the last tab") << 4 << int(Qt::Key_Right) << int(Qt::NoModifier) << 4 << false;
    // With Alt held the arrow must leave the current tab alone, so that the combination stays free
    // for the window.
    QTest::newRow("alt+right is the window's") << 1 << int(Qt::Key_Right) << int(Qt::AltModifier) << 1 << false;
    QTest::newRow("home") << 3 << int(Qt::Key_Home) << int(Qt::NoModifier) << 0 << true;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << int(Qt::NoModifier) << 4 << true;
    QTest::newRow("home at the first tab") << 0 << int(Qt::Key_Home) << int(Qt::NoModifier) << 0 << false;
    QTest::newRow("end at the last tab") << 4 << int(Qt::Key_End) << int(Qt::NoModifier) << 4 << false;
    // The keypad modifier only tells where the key sits on the keyboard. It must not be treated
    // like Ctrl or Alt, or End on the keypad would stop working.
    QTest::newRow("keypad end") << 1 << int(Qt::Key_End) << int(Qt::KeypadModifier) << 4 << true;
    QTest::newRow("ctrl+end is the window's") << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << 1 << false;
    QTest::newRow("return chooses nothing") << 2 << int(Qt::Key_Return) << int(Qt::NoModifier) << 2 << false;
}

void TabRowTest::keysMoveBetweenTabs()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedCurrent);
    QFETCH(bool, emitted);

    auto row = shownRow(numberedNames(5), 1000);
    row->setCurrentIndex(start);
    row->setFocus();
    QSignalSpy selected(row.get(), &TabRow::tabSelected);

    QSignalSpy entered(row.get(), &TabRow::entered);

    QTest::keyClick(row.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(row->currentIndex(), expectedCurrent);
    QCOMPARE(selected.count(), emitted ? 1 : 0);
    // The argument is read only where a signal is expected, because an empty spy has no first
    // entry.
    if (emitted)
        QCOMPARE(selected.at(0).at(0).toInt(), expectedCurrent);
    // Return and Enter say the choice is made.
    QCOMPARE(entered.count(), key == Qt::Key_Return ? 1 : 0);
}

void TabRowTest::rightClickReportsPositionAndKeepsTab_data()
{
    QTest::addColumn<int>("tab"); // -1: the empty part of the row
    QTest::newRow("on another tab") << 3;
    QTest::newRow("on the current tab") << 1;
    QTest::newRow("beside the tabs") << -1;
}

void TabRowTest::rightClickReportsPositionAndKeepsTab()
{
    QFETCH(int, tab);

    auto row = shownRow(numberedNames(5), 1000);
    row->setCurrentIndex(1);
    QSignalSpy selected(row.get(), &TabRow::tabSelected);
    QSignalSpy right(row.get(), &TabRow::rightClicked);
    // The offset (5, 3) is neither a corner nor the centre of the tab, so the comparison below
    // passes only if the signal carries the clicked point itself and not one derived from the tab.
    const QPoint pos = tab >= 0 ? row->tabRect(tab).topLeft() + QPoint(5, 3) : QPoint(950, 4);

    QTest::mouseClick(row.get(), Qt::RightButton, Qt::NoModifier, pos);

    QCOMPARE(right.count(), 1);
    QCOMPARE(right.at(0).at(0).toPoint(), pos);
    // In the "on another tab" case the click lands on tab 3 while tab 1 is current, and tab 1 has
    // to stay current.
    QCOMPARE(row->currentIndex(), 1);
    QCOMPARE(selected.count(), 0);
}

void TabRowTest::menuKeyReportsCurrentTab()
{
    auto row = shownRow(numberedNames(5), 1000);
    row->setCurrentIndex(2);
    QSignalSpy right(row.get(), &TabRow::rightClicked);

    // The menu key opens the menu at the current tab; the event a right press leaves behind
    // must not report a second time.
    QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, QPoint(0, 0), row->mapToGlobal(QPoint(0, 0)));
    // sendEvent() delivers at once and doesn't take ownership, so the event can live on the stack
    // and the spy can be read without running the event loop.
    QCoreApplication::sendEvent(row.get(), &fromKey);
    QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, QPoint(3, 3), row->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(row.get(), &fromMouse);

    QCOMPARE(right.count(), 1);
    // The key event carried the point (0, 0), far from tab 2. A reported point inside tab 2 shows
    // that it was taken from the current tab and not from the event.
    QVERIFY(row->tabRect(2).contains(right.at(0).at(0).toPoint()));
    QVERIFY(fromKey.isAccepted());
    // The mouse event reports nothing, yet it must still be accepted: Qt passes an ignored context
    // menu event on to the parent widget, which could then open a menu of its own.
    QVERIFY(fromMouse.isAccepted());
}

void TabRowTest::fixedAndAutomaticWidths_data()
{
    QTest::addColumn<bool>("multiRow");
    QTest::newRow("one row") << false;
    QTest::newRow("several rows") << true;
}

void TabRowTest::fixedAndAutomaticWidths()
{
    QFETCH(bool, multiRow);
    // The first three names grow in length so that their automatic widths must grow too. The last
    // one has an ampersand, whose text is read back at the end.
    const QStringList names{u"a"_s, u"abcdef"_s, u"a much longer tab name"_s, u"R&D"_s};
    auto row = shownRow(names, 2000, multiRow);

    QVERIFY(row->tabRect(0).width() < row->tabRect(1).width());
    QVERIFY(row->tabRect(1).width() < row->tabRect(2).width());
    const int automaticLong = row->tabRect(2).width();

    // Each width replaces the one before without a reset in between. QRect::right() is the last
    // column inside the rectangle, so a tab of width 40 that starts at 0 ends at 39 and its
    // neighbour has to start at 40.
    for (int width : {40, 80, 200}) {
        row->setFixedTabWidth(width);
        QCOMPARE(row->fixedTabWidth(), width);
        for (int i = 0; i < row->count(); ++i) {
            QCOMPARE(row->tabRect(i).width(), width);
            QCOMPARE(row->tabRect(i).height(), row->tabRect(0).height());
        }
        // Side by side, no gaps and no overlaps.
        for (int i = 1; i < row->count(); ++i)
            QCOMPARE(row->tabRect(i).left(), row->tabRect(i - 1).right() + 1);
    }

    // Zero means automatic. The long tab must come back to exactly the width it had before any
    // fixed width was set.
    row->setFixedTabWidth(0);
    QCOMPARE(row->tabRect(2).width(), automaticLong);
    QVERIFY(row->tabRect(0).width() < row->tabRect(1).width());
    QCOMPARE(row->tabText(3), u"R&D"_s);
}

void TabRowTest::multiRowWrapsTabs()
{
    const int width = 300;
    auto row = shownRow(numberedNames(60), width, true);
    // So wide that all 60 tabs fit side by side, which makes this the height of a single row and
    // the unit for the checks below.
    const int oneRow = row->heightForWidth(100000);

    QVERIFY(row->hasHeightForWidth());
    QCOMPARE(oneRow, row->tabRect(0).height());
    QVERIFY(row->heightForWidth(width) > oneRow);
    QVERIFY(row->heightForWidth(width / 2) > row->heightForWidth(width));
    QCOMPARE(row->height(), row->heightForWidth(width));

    // Collects the distinct y positions; as tabs in one row share their y, the size of the set is
    // the number of rows.
    std::set<int> rows;
    for (int i = 0; i < row->count(); ++i) {
        const QRect r = row->tabRect(i);
        rows.insert(r.y());
        QVERIFY2(r.left() >= 0 && r.right() < width, qPrintable(QString::number(i)));
        // tabRect() and tabAt() have to agree: the centre of a tab's rectangle leads back to the
        // same index.
        QCOMPARE(row->tabAt(r.center()), i);
        if (i > 0) {
            const QRect before = row->tabRect(i - 1);
            // Either next on the same row, or first on the next one.
            QVERIFY(r.y() == before.y() ? r.left() == before.right() + 1 : r.left() == 0 && r.y() > before.y());
        }
    }
    // Without this the loop above would also pass for a row that never wrapped.
    QVERIFY(rows.size() > 1);
    // The rows are stacked with no space between them or around them: 4 rows of 20 pixels, say,
    // must make a height of exactly 80.
    QCOMPARE(int(rows.size()) * oneRow, row->heightForWidth(width));

    // Back to one row: a single y, and a row of one tab's height.
    row->setMultiRow(false);
    QVERIFY(!row->hasHeightForWidth());
    std::set<int> ys;
    for (int i = 0; i < row->count(); ++i)
        ys.insert(row->tabRect(i).y());
    QCOMPARE(ys.size(), size_t(1));
    // The size hint has to follow the change of mode as well, or a layout would go on reserving
    // room for several rows.
    QCOMPARE(row->sizeHint().height(), oneRow);
}

void TabRowTest::multiRowGetsItsHeightFromLayout()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new TabRow;
    row->setMultiRow(true);
    row->setTabs(numberedNames(80));
    // The layout gives the row to the window as a child, and the window deletes it; that is why it
    // is created with a plain new.
    layout->addWidget(row);
    // The stretch factor lets this plain widget take the height left over, so that the row is held
    // to the height it asks for.
    layout->addWidget(new QWidget, 1);
    window.resize(300, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const int oneRow = row->heightForWidth(100000);
    // Layouts are brought up to date through the event loop. QTRY_COMPARE keeps that loop running
    // and tries again until the height is right or the time is up.
    QTRY_COMPARE(row->height(), row->heightForWidth(row->width()));
    QVERIFY(row->height() > oneRow);

    // Wider, the row needs fewer rows and gives the room back.
    window.resize(100000, 600);
    QTRY_COMPARE(row->height(), oneRow);
    window.resize(300, 600);
    // Going back to 300 shows that the height also grows again after it has shrunk.
    QTRY_COMPARE(row->height(), row->heightForWidth(300));
}

void TabRowTest::singleRowScrollsCurrentIntoView()
{
    auto row = shownRow(numberedNames(200), 400);
    const int last = row->count() - 1;
    // The button is found by its object name, so renaming it in the widget breaks this test. Its x
    // position marks where the room for tabs ends.
    auto *buttons = row->findChild<QToolButton *>(u"scrollLeft"_s);
    QVERIFY(buttons && buttons->isVisible());
    // The tabs show left of the scroll buttons; what lies under them is no tab for the mouse.
    const QRect visible(0, 0, buttons->x(), row->height());
    QVERIFY(visible.width() < 400);
    QCOMPARE(row->tabAt(QPoint(buttons->x() + 2, row->height() / 2)), -1);

    std::set<int> ys;
    for (int i = 0; i < row->count(); ++i)
        ys.insert(row->tabRect(i).y());
    // However many tabs there are, a single row never wraps; they share one y.
    QCOMPARE(ys.size(), size_t(1));
    QCOMPARE(row->heightForWidth(400), row->tabRect(0).height());

    // The jumps go both ways and over long and shorter distances: index 199, back to 0, into the
    // middle, to the end again and back to 3.
    for (int index : {last, 0, 117, last, 3}) {
        row->setCurrentIndex(index);
        const QRect r = row->tabRect(index);
        // The whole rectangle must be in view, not just a part of it.
        QVERIFY2(visible.contains(r), qPrintable(QString::number(index)));
        // Not hidden under the scroll buttons either.
        QCOMPARE(row->tabAt(r.center()), index);
    }

    // A user's move is scrolled into view too.
    row->setCurrentIndex(last - 1);
    row->setFocus();
    QTest::keyClick(row.get(), Qt::Key_Right);
    QCOMPARE(row->currentIndex(), last);
    QCOMPARE(row->tabAt(row->tabRect(last).center()), last);

    // Narrowing the row keeps the current tab in view.
    row->resize(250, row->height());
    // The button's position is read anew here, because the buttons move when the row gets
    // narrower; the rectangle from above would be out of date.
    QVERIFY(QRect(0, 0, buttons->x(), row->height()).contains(row->tabRect(last)));
}

void TabRowTest::scrollButtonsScrollWithoutSelecting()
{
    auto row = shownRow(numberedNames(50), 400);
    auto *left = row->findChild<QToolButton *>(u"scrollLeft"_s);
    auto *right = row->findChild<QToolButton *>(u"scrollRight"_s);
    QVERIFY(left && right);
    QVERIFY(left->isVisible() && right->isVisible());
    // At the start there is nothing further left, so only the right button can be used.
    QVERIFY(!left->isEnabled());
    QVERIFY(right->isEnabled());

    QSignalSpy selected(row.get(), &TabRow::tabSelected);
    const int startX = row->tabRect(0).x();
    right->click();
    right->click();
    // tabRect() is in the widget's coordinates and moves with the scrolling: after a scroll to the
    // right the first tab lies further left than before.
    QVERIFY(row->tabRect(0).x() < startX);
    QVERIFY(left->isEnabled());
    // Scrolling changes what is seen, not what is chosen, even if the current tab leaves the view.
    QCOMPARE(row->currentIndex(), 0);
    QCOMPARE(selected.count(), 0);

    // Each step ends with a tab flush to the left edge, so every tab can be reached.
    left->click();
    // A point one pixel inside the left edge finds the tab that is first in view after the step.
    const int first = row->tabAt(QPoint(1, row->height() / 2));
    QVERIFY(first >= 0);
    QCOMPARE(row->tabRect(first).x(), 0);
    while (left->isEnabled())
        left->click();
    QCOMPARE(row->tabRect(0).x(), 0);

    // The guard ends the loop if the button never becomes disabled, so the check after it fails
    // instead of the test hanging. 100 clicks are twice the number of tabs.
    for (int guard = 0; right->isEnabled() && guard < 100; ++guard)
        right->click();
    QVERIFY(!right->isEnabled());
    const int last = row->count() - 1;
    // tabAt() gives -1 for what lies under the buttons, so this also shows that the last tab is
    // clear of them.
    QCOMPARE(row->tabAt(row->tabRect(last).center()), last);

    // When everything fits, the buttons go and nothing is scrolled.
    row->setTabs(numberedNames(2));
    QVERIFY(!left->isVisible() && !right->isVisible());
    QCOMPARE(row->tabRect(0).x(), 0);
}

void TabRowTest::editsRelayout()
{
    auto row = shownRow({u"one"_s, u"two"_s, u"three"_s, u"four"_s}, 2000);
    row->setCurrentIndex(1);
    QSignalSpy selected(row.get(), &TabRow::tabSelected);

    // Copies taken before the edit, as tabRect() answers for the layout of the moment.
    const QRect oldSecond = row->tabRect(1);
    const QRect oldThird = row->tabRect(2);
    row->setTabText(1, u"a much longer name for two"_s);
    QCOMPARE(row->tabText(1), u"a much longer name for two"_s);
    QVERIFY(row->tabRect(1).width() > oldSecond.width());
    QCOMPARE(row->tabRect(2).left(), row->tabRect(1).right() + 1);
    QVERIFY(row->tabRect(2).left() > oldThird.left());
    QCOMPARE(row->tabAt(row->tabRect(2).center()), 2);

    const QRect removedAt = row->tabRect(0);
    row->removeTab(0);
    QCOMPARE(row->tabs(), (QStringList{u"a much longer name for two"_s, u"three"_s, u"four"_s}));
    QCOMPARE(row->tabRect(0).left(), removedAt.left());
    // The current tab was at index 1 and the one before it went away, so the index drops to 0
    // while the same tab stays current.
    QCOMPARE(row->currentIndex(), 0);
    QCOMPARE(row->tabText(row->currentIndex()), u"a much longer name for two"_s);

    row->addTab(u"five"_s);
    QCOMPARE(row->count(), 4);
    QCOMPARE(row->tabText(3), u"five"_s);
    QCOMPARE(row->tabRect(3).left(), row->tabRect(2).right() + 1);
    QCOMPARE(row->tabAt(row->tabRect(3).center()), 3);
    QCOMPARE(row->currentIndex(), 0);

    // Indexes outside the tabs are ignored.
    row->setTabText(9, u"x"_s);
    row->removeTab(-1);
    // With four tabs left the last valid index is 3, so 4 is the nearest one past the end.
    row->removeTab(4);
    QCOMPARE(row->count(), 4);
    // Reading outside the tabs gives an empty string and an empty rectangle.
    QCOMPARE(row->tabText(9), QString());
    QCOMPARE(row->tabRect(9), QRect());

    // The spy has watched all the edits above; none of them may look like a choice by the user.
    QCOMPARE(selected.count(), 0);
}

void TabRowTest::removeTabKeepsSensibleCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<QString>("expectedName");

    // The current tab is note3 at index 2. Removing index 0 moves it to index 1, and the index
    // follows the tab.
    QTest::newRow("before the current") << 2 << 0 << 1 << u"note3"_s;
    // When the current tab itself goes, the next one slides into its place: the index stays 2 but
    // now names note4.
    QTest::newRow("the current") << 2 << 2 << 2 << u"note4"_s;
    // There is no next tab after the last one, so the one before it becomes current: index 4 turns
    // into 3, which is note4.
    QTest::newRow("the current, last") << 4 << 4 << 3 << u"note4"_s;
    QTest::newRow("after the current") << 2 << 4 << 2 << u"note3"_s;
}

void TabRowTest::removeTabKeepsSensibleCurrent()
{
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(int, expectedCurrent);
    QFETCH(QString, expectedName);

    auto row = shownRow(numberedNames(5), 1000);
    row->setCurrentIndex(current);
    QSignalSpy selected(row.get(), &TabRow::tabSelected);
    row->removeTab(removed);
    QCOMPARE(row->currentIndex(), expectedCurrent);
    QCOMPARE(row->tabText(row->currentIndex()), expectedName);
    QCOMPARE(selected.count(), 0);
}

void TabRowTest::emptyRow()
{
    auto row = shownRow({u"only"_s}, 400);
    row->removeTab(0);
    QCOMPARE(row->count(), 0);
    // -1 stands for no current tab, which is possible only while the row is empty.
    QCOMPARE(row->currentIndex(), -1);
    QCOMPARE(row->tabAt(QPoint(5, 5)), -1);
    // Mouse and keys must also do no harm when there is no tab to hit or to move from.
    QTest::mouseClick(row.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(row.get(), Qt::Key_Right);
    QCOMPARE(row->currentIndex(), -1);
    // An empty row keeps some height, so that it doesn't collapse in a layout.
    QVERIFY(row->heightForWidth(400) > 0);

    row->addTab(u"again"_s);
    // The first tab added to an empty row becomes current by itself; nobody has to call
    // setCurrentIndex().
    QCOMPARE(row->currentIndex(), 0);
    row->setTabs({});
    QCOMPARE(row->currentIndex(), -1);
    row->setTabs({u"x"_s, u"y"_s});
    QCOMPARE(row->currentIndex(), 0);
}

void TabRowTest::fontChangeRelayouts()
{
    auto row = shownRow({u"alpha"_s, u"beta"_s}, 2000);
    const QRect before0 = row->tabRect(0);
    const QRect before = row->tabRect(1);
    QFont bigger = row->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2.5);
    row->setFont(bigger);

    QVERIFY(row->tabRect(0).width() > before0.width());
    QVERIFY(row->tabRect(1).width() > before.width());
    QVERIFY(row->tabRect(1).height() > before.height());
    QCOMPARE(row->tabRect(1).left(), row->tabRect(0).right() + 1);
    // The height the row asks for has to grow with its tabs, or a layout would cut them off.
    QCOMPARE(row->sizeHint().height(), row->tabRect(1).height());

    // A fixed width stays fixed whatever the font.
    row->setFixedTabWidth(70);
    // A default QFont undoes the enlargement, so the text gets measured again and the width must
    // still be 70.
    row->setFont(QFont());
    QCOMPARE(row->tabRect(1).width(), 70);
}

void TabRowTest::tabAtOutsideTabs()
{
    auto row = shownRow(numberedNames(3), 800);
    const QRect first = row->tabRect(0);
    QCOMPARE(row->tabAt(first.topLeft()), 0);
    // The corners of a QRect belong to it, so the last pixel on both axes still hits the tab.
    QCOMPARE(row->tabAt(first.bottomRight()), 0);
    // One pixel further right is already the next tab; there is no dead column between two tabs.
    QCOMPARE(row->tabAt(first.topRight() + QPoint(1, 0)), 1);
    // From here on each side is tried just outside: left of the first tab, above it, below it, and
    // right of the last one.
    QCOMPARE(row->tabAt(QPoint(-1, first.center().y())), -1);
    QCOMPARE(row->tabAt(QPoint(first.center().x(), -1)), -1);
    QCOMPARE(row->tabAt(QPoint(first.center().x(), first.bottom() + 1)), -1);
    QCOMPARE(row->tabAt(QPoint(row->tabRect(2).right() + 1, first.center().y())), -1);
}

void TabRowTest::ampersandIsShownAsTyped()
{
    // Taken as a mnemonic, a lone "&" would leave its tab as blank as a tab without a name.
    // Both stand in the middle, away from the current tab, so that only their names differ.
    auto row = shownRow({u"current"_s, u"a"_s, u"&"_s, u"b"_s, u""_s, u"c"_s}, 800);
    // One width for all gives image copies of equal size. With automatic widths the two could
    // differ by size alone, and the comparison would prove nothing about the drawn names.
    row->setFixedTabWidth(80);
    const QImage full = rendered(*row);
    QVERIFY(full.copy(row->tabRect(2)) != full.copy(row->tabRect(4)));
    QCOMPARE(row->tabText(2), u"&"_s);
}

void TabRowTest::tabsBelowCurrentAreDrawn()
{
    // Equal names at a fixed width look alike, wherever they stand; the current tab must not
    // spill over the tabs in the rows under it.
    auto row = shownRow(QStringList(30, u"same"_s), 300, true);
    // At 300 pixels, tabs of 60 make five to a row, so index i stands in row i / 5 and column i %
    // 5, counted from 0. Tab 6 is in row 1, column 1, with 11, 16 and 21 right below it in the
    // same column; the last row is 25 to 29.
    row->setFixedTabWidth(60);
    row->setCurrentIndex(6);
    // Confirms that layout before the images are compared: tab 11 is one row down and in the same
    // column as the current tab.
    QVERIFY(row->tabRect(11).top() > row->tabRect(6).top());
    QCOMPARE(row->tabRect(11).left(), row->tabRect(6).left());
    const QImage full = rendered(*row);
    const QImage farAway = full.copy(row->tabRect(21)); // above the last row and its base line
    for (int below : {11, 16})
        QCOMPARE(full.copy(row->tabRect(below)), farAway);
}

void TabRowTest::partialPaintMatchesFullPaint_data()
{
    QTest::addColumn<bool>("multiRow");
    QTest::addColumn<int>("current");
    // Index 500 of 1000 is far from both ends, so in one row the tabs must be scrolled to show it,
    // and it has neighbours on both sides.
    QTest::newRow("one row, scrolled") << false << 500;
    QTest::newRow("several rows") << true << 500;
}

void TabRowTest::partialPaintMatchesFullPaint()
{
    QFETCH(bool, multiRow);
    QFETCH(int, current);

    auto row = shownRow(numberedNames(1000), 600, multiRow);
    row->setCurrentIndex(current);
    const QImage full = rendered(*row);

    // The visible tabs around the current one, and a strip cutting through several of them.
    QList<int> shown;
    QRect around;
    for (int i = current - 2; i <= current + 2; ++i) {
        // Skips tabs that are out of view or have their centre under the scroll buttons, as
        // tabAt() doesn't give their index back.
        if (row->tabAt(row->tabRect(i).center()) != i)
            continue;
        shown.append(i);
        around = around.united(row->tabRect(i));
    }
    // At least three of the five candidates must be left, or the comparisons below would cover
    // next to nothing.
    QVERIFY(shown.size() >= 3);
    // Starting 7 pixels in and half as wide, the strip has edges that needn't fall on tab borders,
    // so tabs have to be painted in part.
    const QRect strip(around.left() + 7, around.top(), around.width() / 2, around.height());
    for (const QRect &area : {around, strip}) {
        const QImage part = rendered(*row, QRegion(area));
        for (int i : shown) {
            // Only the part of the tab inside the painted area can be compared; outside it the
            // partial image still has its fill colour.
            const QRect tab = row->tabRect(i).intersected(area);
            if (tab.isEmpty())
                continue;
            // Comparing alone would also pass if neither painting had drawn the tab, so something
            // must be seen there first.
            QVERIFY2(drawnIn(part, tab), qPrintable(QString::number(i)));
            QCOMPARE(part.copy(tab), full.copy(tab));
        }
    }
}

void TabRowTest::shownTabsHaveTheirMeasuredWidths()
{
    // A long row lays its tabs out from the advances of their characters; the tabs in view are
    // measured on the shaped text before they are drawn. Names with pairs that fonts kern.
    QStringList names = numberedNames(600, u"AV Ta WAVY "_s);
    names[3] = u"日本語のノート"_s;
    TabRow reference; // every tab measured as it is added
    reference.resize(100000, 40);
    for (const QString &name : std::as_const(names))
        reference.addTab(name);
    // Here the names are set all at once, unlike in the reference, where they are added one by
    // one.
    auto row = shownRow(names, 700);
    // Outside the table of advances: measured at once.
    QCOMPARE(row->tabRect(3).width(), reference.tabRect(3).width());

    // The image isn't needed. Painting is what makes the row measure the tabs in view, so the
    // widths are compared only after it.
    rendered(*row);
    int shown = 0;
    // Stops at the first tab that starts beyond the 700 pixels of the row, since tabs further on
    // may still have their estimated widths.
    for (int i = 0; i < row->count() && row->tabRect(i).left() < 700; ++i, ++shown)
        QCOMPARE(row->tabRect(i).width(), reference.tabRect(i).width());
    QVERIFY(shown > 3);
    // The tabs at the far end get their widths once scrolled into view.
    row->setCurrentIndex(599);
    // Scrolling alone isn't enough: the tabs that came into view are measured when they are
    // painted.
    rendered(*row);
    QCOMPARE(row->tabRect(599).width(), reference.tabRect(599).width());
    QCOMPARE(row->tabRect(598).width(), reference.tabRect(598).width());
}

QUILLMARK_TEST(TabRowTest)

#include "tst_tabrow.moc"
