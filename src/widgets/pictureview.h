// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFrame>
#include <QImage>

class QMenu;

namespace lang {
class LanguageTexts;
}

// The picture of an image SubTab, over the note: centred when it is smaller than the view, moved
// with the mouse across or down where it is larger. The background colour fills what the picture
// does not cover.
namespace lang {
class LanguageTexts;
}

class PictureView : public QFrame
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    // Shows a picture; a null image shows nothing.
    void setPicture(const QImage &picture);
    void clear();
    const QImage &picture() const { return m_picture; }
    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

    // Where the picture's top-left corner is drawn, in the view's drawing area.
    QPoint offset() const { return {m_left, m_top}; }
    bool pansAcross() const { return m_panAcross; }
    bool pansDown() const { return m_panDown; }
    QMenu *menu() const { return m_menu; }
    // The pop-up menu's captions in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layOut();

    QImage m_picture;
    QColor m_background = Qt::black;
    int m_left = 0;
    int m_top = 0;
    bool m_panAcross = false;
    bool m_panDown = false;
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_press;
    QPoint m_dragged; // the position drawn during the current drag
    QMenu *m_menu = nullptr;
    QAction *m_deleteImage = nullptr;
    QAction *m_backgroundColor = nullptr;
};
