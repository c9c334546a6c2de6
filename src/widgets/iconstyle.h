// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

// The desktop's style, with the menu bar's and the tool bars' extension buttons, and the tree's
// folder and note pictures where the desktop's theme has none, drawn from our compiled-in
// pictures: the style's own are PNGs read without a named format, which loads and asks every
// image plugin (the SVG one loads Qt SVG) while the window is built. Scroll bars are drawn
// clipped to themselves, which keeps their fills on the window's thread.
class IconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
