// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>

class QStyleOptionTab;
class QToolButton;

// The row of note tabs above the editor. It owns its tab names and their layout and draws them
// with the current style; it knows nothing of notes. Only a choice made by the user (a click on
// another tab, Left/Right/Home/End while it has the focus) is signalled; changes made by the program are
// silent, so the window never reacts to its own updates.
//
// One row scrolls with two arrow buttons when the tabs do not fit and always brings the current
// tab into view; the multi-row mode wraps the tabs over as many rows as the width needs and
// reports its height through heightForWidth. The layout is worked out once per change, and a
// paint only draws the tabs inside the exposed area, so a category of a thousand tabs stays quick.
class TabRow : public QWidget
{
    Q_OBJECT

public:
    explicit TabRow(QWidget *parent = nullptr);
    ~TabRow() override;

    // Replaces every tab; the first one becomes current (or none when the list is empty).
    void setTabs(const QStringList &names);
    QStringList tabs() const;
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const;
    void setTabText(int index, const QString &text);
    void addTab(const QString &text);
    // The tab that takes the removed one's place becomes current when the current one goes.
    void removeTab(int index);

    int currentIndex() const { return m_current; }
    // Selecting by program emits nothing; an index outside the tabs is ignored.
    void setCurrentIndex(int index);

    // 0: every tab is as wide as its name needs; n > 0: every tab is n pixels, names elided.
    void setFixedTabWidth(int px);
    int fixedTabWidth() const { return m_fixedWidth; }

    void setMultiRow(bool on);
    bool isMultiRow() const { return m_multiRow; }

    // In the row's own coordinates, after scrolling; an empty rect for an index outside the tabs.
    QRect tabRect(int index) const;
    // The tab under a point of the row, or -1 (outside every tab, or under the scroll buttons).
    int tabAt(QPoint pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void tabSelected(int index);
    // Return or Enter while the row has the focus: the user is done choosing.
    void entered();
    void rightClicked(QPoint posInRow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // It chooses tabs for the screen reader as a click does, and lists the scroll buttons after them.
    friend class TabRowAccessible;

    struct Tab
    {
        QString text;
        int natural = 0; // the width the tab needs for its whole name
        // Whether `natural` was measured on the shaped text, or estimated from the advances of
        // its characters; a tab is measured once it is shown.
        bool exact = false;
        QRect rect; // unscrolled
        int row = 0;
    };

    // The width from the summed advances of the characters, which shaping changes by a pixel
    // or so; a name of characters outside the table is measured at once.
    void estimate(Tab &tab);
    void measure(Tab &tab) const;
    void measureAll();
    // The tabs in view measured exactly, and laid out again when a width changed.
    void measureShown();
    int styledWidth(int textWidth) const;
    void layoutTabs();
    void relayout();
    int rowsInLayout() const;
    int rowCount(int width) const;
    int tabWidth(const Tab &tab) const;
    int scrollButtonWidth() const;
    bool scrolling() const;
    int visibleWidth() const;
    void updateScrollButtons();
    void makeCurrentVisible();
    void scrollBy(int direction);
    void selectByUser(int index);
    void initTabOption(QStyleOptionTab &option, int index) const;

    QList<Tab> m_tabs;
    // The advances of the first 256 characters in the row's font, filled as they are needed
    // (negative: not yet).
    std::array<qreal, 256> m_advances{};
    int m_hspace = 0;
    int m_vspace = 0;
    int m_current = -1;
    int m_fixedWidth = 0;
    bool m_multiRow = false;
    int m_scroll = 0;      // pixels of the single row hidden at the left
    int m_rowHeight = 0;   // height of one row of tabs for the current font and style
    int m_overhead = 0;    // width a tab adds around its text
    int m_layoutWidth = 0; // width the multi-row layout was wrapped for
    int m_totalWidth = 0;  // all tabs side by side
    QToolButton *m_leftButton = nullptr;
    QToolButton *m_rightButton = nullptr;
};
