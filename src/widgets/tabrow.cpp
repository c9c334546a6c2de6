// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/tabrow.h"

#include "widgets/tabrowaccessible.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Draws a row of tabs by itself, either as one line that scrolls or wrapped over several lines.
// Each tab keeps its text width, its row and a rectangle in unscrolled coordinates; m_scroll is
// taken off only when a position on the widget is needed. A change of names, widths or mode goes
// through relayout(), which places the tabs, then sets the scroll buttons, then brings the current
// tab into view. Long lists start with estimated widths, and painting replaces them by exact ones
// for the tabs it shows. A choice by mouse or keys emits tabSelected, while one made by the
// program does not.
TabRow::TabRow(QWidget *parent)
    : QWidget(parent)
{
    // The static initialiser runs once, so the factory is installed with the first row built and
    // not again for later ones.
    static const bool accessible = (QAccessible::installFactory(&TabRowAccessible::create), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_leftButton = new QToolButton(this);
    m_leftButton->setObjectName(u"scrollLeft"_s);
    m_leftButton->setArrowType(Qt::LeftArrow);
    m_rightButton = new QToolButton(this);
    m_rightButton->setObjectName(u"scrollRight"_s);
    m_rightButton->setArrowType(Qt::RightArrow);
    for (QToolButton *button : {m_leftButton, m_rightButton}) {
        button->setAutoRepeat(true);
        // A click on a scroll button must not take the keyboard focus away from the row.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(m_leftButton, &QToolButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_rightButton, &QToolButton::clicked, this, [this] { scrollBy(1); });

    // Sets the row height and the paddings and empties the advance cache, all of which estimate()
    // and measure() rely on; it has to run before the first tab comes in.
    measureAll();
}

TabRow::~TabRow() = default;

// Replaces all tabs and makes the first one current, or none (-1) for an empty list. Widths are
// only estimated here, and tabSelected is not emitted.
void TabRow::setTabs(const QStringList &names)
{
    m_tabs.clear();
    m_tabs.reserve(names.size());
    for (const QString &name : names) {
        Tab tab;
        tab.text = name;
        estimate(tab);
        m_tabs.append(tab);
    }
    m_current = m_tabs.isEmpty() ? -1 : 0;
    m_scroll = 0;
    relayout();
    TabRowAccessible::tabsChanged(this);
}

QStringList TabRow::tabs() const
{
    QStringList names;
    names.reserve(m_tabs.size());
    for (const Tab &tab : m_tabs)
        names.append(tab.text);
    return names;
}

QString TabRow::tabText(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).text : QString();
}

void TabRow::setTabText(int index, const QString &text)
{
    if (index < 0 || index >= count() || m_tabs.at(index).text == text)
        return;
    m_tabs[index].text = text;
    // A single name is cheap to measure exactly, so no estimate is needed as in setTabs().
    measure(m_tabs[index]);
    relayout();
    TabRowAccessible::tabRenamed(this, index);
}

void TabRow::addTab(const QString &text)
{
    Tab tab;
    tab.text = text;
    measure(tab);
    m_tabs.append(tab);
    // The first tab of an empty row becomes the current one.
    if (m_current < 0)
        m_current = 0;
    relayout();
    TabRowAccessible::tabsChanged(this);
}

void TabRow::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    m_tabs.removeAt(index);
    // Keeps the same tab current when one before it goes: with current 2 of three tabs, removing 0
    // gives 1. Removing the current last tab moves to the one before it, and removing the only tab
    // gives -1. When a current tab further left goes, the index stays and now means the tab that
    // followed.
    if (index < m_current || m_current >= count())
        --m_current;
    relayout();
    TabRowAccessible::tabsChanged(this);
}

// The program's way to choose a tab. It does what selectByUser() does but stays silent, so a
// caller that follows tabSelected does not hear its own change.
void TabRow::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    makeCurrentVisible();
    update();
    TabRowAccessible::currentChanged(this);
}

void TabRow::setFixedTabWidth(int px)
{
    // Zero, and anything below it, means that each tab is as wide as its name needs.
    px = std::max(px, 0);
    if (px == m_fixedWidth)
        return;
    m_fixedWidth = px;
    relayout();
}

void TabRow::setMultiRow(bool on)
{
    if (on == m_multiRow)
        return;
    m_multiRow = on;
    QSizePolicy policy = sizePolicy();
    // Layouts ask heightForWidth() only when the size policy says so, and only wrapped rows have a
    // height that depends on the width.
    policy.setHeightForWidth(on);
    setSizePolicy(policy);
    m_scroll = 0;
    relayout();
}

QRect TabRow::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_tabs.at(index).rect.translated(-m_scroll, 0);
}

int TabRow::tabAt(QPoint pos) const
{
    // In a scrolling row the strip under the two buttons belongs to no tab, even where a cut-off
    // tab runs on beneath it.
    if (m_tabs.isEmpty() || !rect().contains(pos) || pos.x() >= visibleWidth())
        return -1;
    const QPoint p = pos + QPoint(m_scroll, 0);
    const int row = p.y() / std::max(m_rowHeight, 1);
    // Tabs are ordered by row and then by x, so the first tab not wholly before the point is the
    // only one that can hold it.
    const auto it = std::partition_point(m_tabs.cbegin(), m_tabs.cend(), [&](const Tab &tab) {
        return tab.row < row || (tab.row == row && tab.rect.right() < p.x());
    });
    // The tab found is only a candidate: for a point right of the last tab in a row it is the
    // first tab of the next row, so its rectangle is still checked.
    return it != m_tabs.cend() && it->rect.contains(p) ? int(it - m_tabs.cbegin()) : -1;
}

QSize TabRow::sizeHint() const
{
    return {m_totalWidth, m_multiRow ? heightForWidth(width()) : m_rowHeight};
}

QSize TabRow::minimumSizeHint() const
{
    // One row scrolls and several rows wrap, so neither needs the room of all its tabs.
    return {std::min(m_totalWidth, 3 * scrollButtonWidth()), m_rowHeight};
}

bool TabRow::hasHeightForWidth() const
{
    return m_multiRow;
}

int TabRow::heightForWidth(int width) const
{
    return m_multiRow ? rowCount(width) * m_rowHeight : m_rowHeight;
}

void TabRow::paintEvent(QPaintEvent *event)
{
    // Comes before anything is drawn, because exact widths can move the tabs, change the number of
    // rows and change the scroll position.
    measureShown();
    QStylePainter painter(this);
    const int rows = rowsInLayout();

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    base.rect = QRect(0, rows * m_rowHeight - overlap, width(), overlap);
    base.tabBarRect = QRect(0, 0, width(), rows * m_rowHeight);
    // The gap under the current tab belongs in the base line only when that tab stands on it.
    if (m_current >= 0 && m_tabs.at(m_current).row == rows - 1)
        base.selectedTabRect = tabRect(m_current);
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    if (m_tabs.isEmpty())
        return;
    // Keeps a tab that is cut off at the right from being drawn under the scroll buttons.
    if (scrolling())
        painter.setClipRect(QRect(0, 0, visibleWidth(), height()));

    // Styles draw a pixel or two past a tab's rect (the current tab most), so the neighbours of
    // the exposed area are drawn too; the painter is clipped to the area anyway.
    const int spill = 4;
    // The exposed area is moved into unscrolled coordinates, the ones the tab rectangles use.
    const QRect exposed = event->rect().translated(m_scroll, 0).adjusted(-spill, -spill, spill, spill);
    const int firstRow = std::max(exposed.top(), 0) / std::max(m_rowHeight, 1);
    const int lastRow = exposed.bottom() / std::max(m_rowHeight, 1);
    auto it = std::partition_point(m_tabs.cbegin(), m_tabs.cend(), [&](const Tab &tab) {
        return tab.row < firstRow || (tab.row == firstRow && tab.rect.right() < exposed.left());
    });
    bool currentExposed = false;
    for (; it != m_tabs.cend() && it->row <= lastRow; ++it) {
        if (it->row == lastRow && it->rect.left() > exposed.right())
            break;
        // The search and the loop's end trim only the start of the first row and the end of the
        // last; tabs beside the exposed area in the rows between are dropped here.
        if (!it->rect.intersects(exposed))
            continue;
        const int index = int(it - m_tabs.cbegin());
        // The current tab is drawn last, as it overlaps its neighbours in most styles.
        if (index == m_current) {
            currentExposed = true;
            continue;
        }
        QStyleOptionTab option;
        initTabOption(option, index);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
    if (currentExposed) {
        QStyleOptionTab option;
        initTabOption(option, m_current);
        // Some styles draw the current tab down into the rows below it, meant for the page it
        // opens onto; here that would cover the tabs underneath.
        painter.save();
        // The bottom edge gets no spill, unlike the other three sides.
        painter.setClipRect(option.rect.adjusted(-spill, -spill, spill, 0), Qt::IntersectClip);
        painter.drawControl(QStyle::CE_TabBarTab, option);
        painter.restore();
    }
}

void TabRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wrapping depends on the width alone, so a change of height does not place the tabs anew.
    if (m_multiRow && width() != m_layoutWidth) {
        const int rows = rowsInLayout();
        layoutTabs();
        // The height follows the number of rows, so the layout only needs asking when that changes.
        if (rowsInLayout() != rows)
            updateGeometry();
        update();
        return;
    }
    // In a single row the rectangles do not depend on the widget's width; only the buttons and the
    // scroll range do.
    updateScrollButtons();
    makeCurrentVisible();
}

void TabRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightClicked(event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0)
            selectByUser(index);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TabRow::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is ignored, so the arrows and Enter of the number pad work like the
    // others.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit entered();
        event->accept();
        return;
    }
    const bool moves = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if (!plain || !moves || m_current < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrows do not wrap round: left of the first tab gives -1 and right of the last gives
    // count(), and selectByUser() ignores both.
    const int target = key == Qt::Key_Left    ? m_current - 1
                       : key == Qt::Key_Right ? m_current + 1
                       : key == Qt::Key_Home  ? 0
                                              : count() - 1;
    // Whoever hears the choice may move the focus (the window gives it to the note shown); the
    // next key still belongs to the row.
    const bool focused = hasFocus();
    selectByUser(target);
    if (focused && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    event->accept();
}

void TabRow::contextMenuEvent(QContextMenuEvent *event)
{
    // A right press has already been reported; the menu key is reported at the current tab. The
    // event stops here so that no parent opens a menu of its own as well.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit rightClicked(m_current >= 0 ? tabRect(m_current).center() : rect().center());
    event->accept();
}

void TabRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Row height, paddings and cached advances all belong to the old font or style, so they
        // are renewed before the tabs are placed.
        measureAll();
        relayout();
    }
}

// Turns the width of a text into the width of its tab: the style's padding is added first, then
// the style may enlarge the result. Both measure() and estimate() go through here, so their
// results differ only by the text width.
int TabRow::styledWidth(int textWidth) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    const QSize contents(textWidth + m_hspace, fontMetrics().height() + m_vspace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).width();
}

void TabRow::measure(Tab &tab) const
{
    tab.natural = styledWidth(fontMetrics().horizontalAdvance(tab.text));
    tab.exact = true;
}

// Sums the advances of the single characters instead of shaping the whole name, and leaves the tab
// marked as not exact. A name with a character outside the cache is measured exactly at once.
void TabRow::estimate(Tab &tab)
{
    // Shaping a name costs microseconds; a row of a thousand names would take milliseconds
    // before the first paint.
    qreal width = 0;
    const QFontMetricsF metrics(font());
    for (const QChar c : std::as_const(tab.text)) {
        if (c.unicode() >= m_advances.size()) {
            measure(tab);
            return;
        }
        qreal &advance = m_advances[c.unicode()];
        // A negative advance means not asked yet; each character is looked up once and then reused
        // for all names until measureAll() empties the cache.
        if (advance < 0)
            advance = metrics.horizontalAdvance(c);
        width += advance;
    }
    // Rounded up so that fractions are not lost: a sum of 40.2 counts as 41.
    tab.natural = styledWidth(int(std::ceil(width)));
    tab.exact = false;
}

// Replaces estimated widths by exact ones for the tabs in view, or for all tabs when they wrap,
// since any width can then change the rows. Tabs already exact are skipped, so after the first
// paint there is little left to do.
void TabRow::measureShown()
{
    // A few passes at most: a width that changed moves the tabs after it into or out of view.
    for (int pass = 0; pass < 4; ++pass) {
        // Worked out anew in each pass, because makeCurrentVisible() may have scrolled the row in
        // the one before.
        const int left = m_multiRow ? 0 : m_scroll;
        const int right = m_multiRow ? std::numeric_limits<int>::max() : m_scroll + visibleWidth();
        auto it = std::partition_point(m_tabs.begin(), m_tabs.end(),
                                       [&](const Tab &tab) { return !m_multiRow && tab.rect.right() < left; });
        bool changed = false;
        for (; it != m_tabs.end() && (m_multiRow || it->rect.left() < right); ++it) {
            if (it->exact)
                continue;
            const int before = it->natural;
            measure(*it);
            changed = changed || it->natural != before;
        }
        // Estimates that proved right leave every rectangle where it was, so nothing needs placing
        // again.
        if (!changed)
            return;
        layoutTabs();
        updateScrollButtons();
        makeCurrentVisible();
        if (m_multiRow)
            updateGeometry();
        // The paint under way may cover only a part of the row, while the moved tabs can touch all
        // of it.
        update();
    }
}

void TabRow::measureAll()
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    const QFontMetrics metrics = fontMetrics();
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    // The size of a tab without text: its height becomes the row height, and its width is what
    // initTabOption() takes off the room for a name.
    const QSize empty =
        style()->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(hspace, metrics.height() + vspace), this);
    m_overhead = empty.width();
    m_rowHeight = empty.height();
    m_hspace = hspace;
    m_vspace = vspace;
    m_advances.fill(-1);
    // Must follow the lines above, as estimate() uses the new paddings and the emptied cache.
    for (Tab &tab : m_tabs)
        estimate(tab);
}

// Places the tabs from left to right, wrapping when the next one would pass the edge. With 200
// pixels and widths 80, 90 and 50, the third would end at 220 and so starts row 1. The order by
// row and then by x that results is what the binary searches in this class depend on.
void TabRow::layoutTabs()
{
    const int avail = std::max(width(), 1);
    int x = 0;
    int row = 0;
    m_totalWidth = 0;
    for (Tab &tab : m_tabs) {
        int w = tabWidth(tab);
        m_totalWidth += w;
        if (m_multiRow) {
            // A tab wider than the widget is cut to one whole row; m_totalWidth above still counts
            // its full width.
            w = std::min(w, avail);
            if (x > 0 && x + w > avail) {
                ++row;
                x = 0;
            }
        }
        tab.rect = QRect(x, row * m_rowHeight, w, m_rowHeight);
        tab.row = row;
        x += w;
    }
    // resizeEvent() compares against this to see whether the wrapping is out of date.
    m_layoutWidth = width();
}

// The order matters: the buttons need the new total width, and bringing the current tab into view
// needs the new rectangles and scroll range.
void TabRow::relayout()
{
    layoutTabs();
    updateScrollButtons();
    makeCurrentVisible();
    updateGeometry();
    update();
}

// Rows as last placed. An empty row still counts as one, so it keeps its height.
int TabRow::rowsInLayout() const
{
    return m_tabs.isEmpty() ? 1 : m_tabs.constLast().row + 1;
}

// Counts the rows for a width that is only being considered, without touching the rectangles. It
// must wrap by the same rule as layoutTabs(), or the height given to the layout would not match
// the rows drawn.
int TabRow::rowCount(int width) const
{
    const int avail = std::max(width, 1);
    int x = 0;
    int rows = 1;
    for (const Tab &tab : m_tabs) {
        const int w = std::min(tabWidth(tab), avail);
        if (x > 0 && x + w > avail) {
            ++rows;
            x = 0;
        }
        x += w;
    }
    return rows;
}

int TabRow::tabWidth(const Tab &tab) const
{
    return m_fixedWidth > 0 ? m_fixedWidth : tab.natural;
}

int TabRow::scrollButtonWidth() const
{
    return style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
}

bool TabRow::scrolling() const
{
    // Compared with the full width, not the width left beside the buttons, so showing the buttons
    // cannot change the answer.
    return !m_multiRow && m_totalWidth > width();
}

int TabRow::visibleWidth() const
{
    // Both buttons stand at the right end: a widget 300 wide with buttons of 16 leaves 268 for
    // tabs.
    return scrolling() ? std::max(width() - 2 * scrollButtonWidth(), 0) : width();
}

void TabRow::updateScrollButtons()
{
    if (!scrolling()) {
        // A row that fits again, or one that wraps, must not stay shifted.
        m_scroll = 0;
        m_leftButton->hide();
        m_rightButton->hide();
        return;
    }
    const int buttonWidth = scrollButtonWidth();
    const int buttonHeight = std::min(m_rowHeight, height());
    m_leftButton->setGeometry(width() - 2 * buttonWidth, 0, buttonWidth, buttonHeight);
    m_rightButton->setGeometry(width() - buttonWidth, 0, buttonWidth, buttonHeight);
    const int maxScroll = std::max(m_totalWidth - visibleWidth(), 0);
    // Tabs may have gone or the widget grown since the last call. With a total of 500 and 268
    // visible the scroll ends at 232.
    m_scroll = std::clamp(m_scroll, 0, maxScroll);
    m_leftButton->setEnabled(m_scroll > 0);
    m_rightButton->setEnabled(m_scroll < maxScroll);
    m_leftButton->show();
    m_rightButton->show();
}

void TabRow::makeCurrentVisible()
{
    if (!scrolling() || m_current < 0)
        return;
    const QRect current = m_tabs.at(m_current).rect;
    const int visible = visibleWidth();
    // Scrolls no further than needed. With 268 visible, a tab from 300 to 379 gives 380 - 268 =
    // 112. A tab wider than the view would push its own start out, so its left edge is the limit.
    if (current.left() < m_scroll)
        m_scroll = current.left();
    else if (current.right() + 1 > m_scroll + visible)
        m_scroll = std::min(current.right() + 1 - visible, current.left());
    updateScrollButtons();
    update();
}

void TabRow::scrollBy(int direction)
{
    if (!scrolling())
        return;
    const int visible = visibleWidth();
    if (direction < 0) {
        // Bring the tab that is cut off at the left fully into view.
        const auto it = std::partition_point(m_tabs.cbegin(), m_tabs.cend(),
                                             [&](const Tab &tab) { return tab.rect.left() < m_scroll; });
        if (it != m_tabs.cbegin())
            m_scroll = std::prev(it)->rect.left();
    } else {
        // Moves on until the first tab not wholly shown ends at the right edge. With tabs of 100,
        // 250 visible and no scroll, the third ends at 300 and the scroll becomes 50; a click to
        // the left then returns to 0.
        const int edge = m_scroll + visible;
        const auto it = std::partition_point(m_tabs.cbegin(), m_tabs.cend(),
                                             [&](const Tab &tab) { return tab.rect.right() + 1 <= edge; });
        if (it != m_tabs.cend())
            m_scroll = std::min(it->rect.right() + 1 - visible, it->rect.left());
    }
    updateScrollButtons();
    update();
}

void TabRow::selectByUser(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    makeCurrentVisible();
    update();
    TabRowAccessible::currentChanged(this);
    // Emitted last, when the row's own state is complete, because a listener may call back into
    // the row.
    emit tabSelected(index);
}

void TabRow::initTabOption(QStyleOptionTab &option, int index) const
{
    const Tab &tab = m_tabs.at(index);
    option.initFrom(this);
    // initFrom() reports focus and mouse for the whole widget, which would mark every tab; focus
    // is given back below to the current tab alone.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.rect = tabRect(index);
    option.shape = QTabBar::RoundedNorth;
    option.row = tab.row;
    // A name is cut to a fixed width, or to a whole row when it is wider.
    const int room = option.rect.width() < tabWidth(tab)              ? option.rect.width()
                     : m_fixedWidth > 0 && tab.natural > m_fixedWidth ? m_fixedWidth
                                                                      : -1;
    // -1 means the name fits. Otherwise the padding comes off first: a fixed width of 100 with an
    // overhead of 24 leaves 76 pixels for the text. The name is cut before its ampersands are
    // doubled, so the doubling does not count towards the width.
    option.text =
        room < 0 ? tab.text : fontMetrics().elidedText(tab.text, Qt::ElideRight, std::max(room - m_overhead, 0));
    // Names are shown as typed: an "&" is no mnemonic here.
    option.text.replace(u'&', u"&&"_s);

    // First and last are meant within a row, so each wrapped row gets its own end pieces.
    const bool first = index == 0 || m_tabs.at(index - 1).row != tab.row;
    const bool last = index == count() - 1 || m_tabs.at(index + 1).row != tab.row;
    option.position = first && last ? QStyleOptionTab::OnlyOneTab
                      : first       ? QStyleOptionTab::Beginning
                      : last        ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    // Neighbours count only in the same row; the tab that starts a row is not next to the one that
    // ended the row above.
    if (!first && m_current == index - 1)
        option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (!last && m_current == index + 1)
        option.selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
    if (index == m_current) {
        option.state |= QStyle::State_Selected;
        if (hasFocus())
            option.state |= QStyle::State_HasFocus;
    }
}
