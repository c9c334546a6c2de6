// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/iconstyle.h"

#include "widgets/compiledicons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOption>

using namespace Qt::StringLiterals;

QIcon IconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    QString stem;
    switch (icon) {
    case SP_ToolBarVerticalExtensionButton:
        stem = u"actions/quillmark-toolbar-extension-down"_s;
        break;
    case SP_ToolBarHorizontalExtensionButton:
        stem = QGuiApplication::isRightToLeft() ? u"actions/quillmark-toolbar-extension-left"_s
                                                : u"actions/quillmark-toolbar-extension"_s;
        break;
    // The tree's pictures: the desktop's theme where it has them, as the style would take them.
    case SP_DirIcon:
        if (!QIcon::hasThemeIcon(u"folder"_s))
            stem = u"actions/quillmark-folder"_s;
        break;
    case SP_FileIcon:
        if (!QIcon::hasThemeIcon(u"text-x-generic"_s))
            stem = u"actions/quillmark-note"_s;
        break;
    default:
        break;
    }
    if (!stem.isEmpty()) {
        const QIcon picture = compiledIcon(stem);
        if (!picture.isNull())
            return picture;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void IconStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (control != CC_ScrollBar || !painter || !option) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Clipped to its own rectangle, a scroll bar's fills are the same pixels, but the raster
    // engine no longer hands them to its worker threads and waits for them: a horizontal bar
    // paints in a sixth of the time, and the first paint does not start those threads for it.
    painter->save();
    painter->setClipRect(option->rect, Qt::IntersectClip);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    painter->restore();
}
