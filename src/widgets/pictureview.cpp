// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/pictureview.h"

#include "settings/languagetexts.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

// Shows one image inside a sunken frame and lets the left button drag it in whichever direction it
// is larger than the view. layOut() works out the resting offset and the directions that can move,
// and runs again on a new picture, a new background colour or a resize. During a drag m_dragged is
// the offset drawn, and the release copies it to m_left and m_top. Offsets count from the top-left
// corner of contentsRect(), not of the widget.
PictureView::PictureView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"Panel1"_s);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setCursor(Qt::OpenHandCursor);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"PopupMenuImage"_s);
    // Neither command is built: deleting an image SubTab and choosing the colour here.
    m_deleteImage = m_menu->addAction(QString());
    m_deleteImage->setObjectName(u"DeleteImageNote1"_s);
    m_deleteImage->setEnabled(false);
    m_backgroundColor = m_menu->addAction(QString());
    m_backgroundColor->setObjectName(u"BackgroundColor1"_s);
    m_backgroundColor->setEnabled(false);
    // Both actions must exist by now, since retranslate() writes to them.
    retranslate(lang::LanguageTexts::builtIn());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint pos) { m_menu->popup(mapToGlobal(pos)); });
}

void PictureView::retranslate(const lang::LanguageTexts &texts)
{
    m_deleteImage->setText(texts.text(lang::Menu::DeleteImageNote));
    m_backgroundColor->setText(texts.text(lang::Menu::ImageBackgroundColor));
}

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    // Ends a drag under way, so that later mouse moves cannot shift the new picture by a distance
    // begun on the old one.
    m_dragging = false;
    layOut();
    update();
}

void PictureView::clear()
{
    setPicture({});
}

void PictureView::setBackground(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    layOut();
    update();
}

void PictureView::layOut()
{
    // Each direction on its own: a picture larger than the view starts at its edge and can be
    // moved, a smaller one is centred and stays.
    const QSize view = contentsRect().size();
    const QSize size = m_picture.size();
    m_panAcross = view.width() < size.width();
    // The halves are rounded down separately: a view 301 wide and a picture 100 wide give 150 - 50
    // = 100.
    m_left = m_panAcross ? 0 : view.width() / 2 - size.width() / 2;
    m_panDown = view.height() < size.height();
    m_top = m_panDown ? 0 : view.height() / 2 - size.height() / 2;
    m_dragged = {m_left, m_top};
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    const QPoint at = m_dragging ? m_dragged : QPoint(m_left, m_top);
    // The fill is left out when the picture covers the whole area.
    if (at.x() > 0 || at.y() > 0 || m_picture.isNull() || m_picture.width() < area.width() ||
        m_picture.height() < area.height())
        painter.fillRect(area, m_background);
    if (!m_picture.isNull())
        painter.drawImage(area.topLeft() + at, m_picture);
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layOut();
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_moved = false;
    m_press = event->position().toPoint();
    m_dragged = {m_left, m_top};
    setCursor(Qt::ClosedHandCursor);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint delta = event->position().toPoint() - m_press;
    // Small moves of the hand are no drag.
    if (qAbs(delta.x()) < 4 && qAbs(delta.y()) < 4)
        return;
    const QSize view = contentsRect().size();
    // The offset stays between view minus picture and 0, so no gap opens at either edge: view 300,
    // picture 500 and m_left -50 moved by -200 would give -250 and stops at -200. The distance is
    // counted from the press each time, so moves do not add up.
    const int left = m_panAcross ? qBound(view.width() - m_picture.width(), m_left + delta.x(), 0) : m_left;
    const int top = m_panDown ? qBound(view.height() - m_picture.height(), m_top + delta.y(), 0) : m_top;
    m_dragged = {left, top};
    m_moved = true;
    update();
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // A press without a real move keeps the offset it found.
    if (m_moved) {
        m_left = m_dragged.x();
        m_top = m_dragged.y();
    }
    setCursor(Qt::OpenHandCursor);
    update();
}
