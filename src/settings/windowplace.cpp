// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/windowplace.h"

#include "settings/settings.h"

#include <limits>

namespace settings {

namespace {

// The part of the title bar a user could take hold of on this screen.
int gripOn(const QRect &window, const QRect &screen)
{
    const QRect titleBar(window.left(), window.top(), window.width(), TitleBarHeight);
    const QRect onScreen = titleBar.intersected(screen);
    return onScreen.height() == TitleBarHeight ? onScreen.width() : 0;
}

qint64 distanceTo(const QPoint &point, const QRect &area)
{
    const qint64 dx = point.x() < area.left()    ? qint64(area.left()) - point.x()
                      : point.x() > area.right() ? qint64(point.x()) - area.right()
                                                 : 0;
    const qint64 dy = point.y() < area.top()      ? qint64(area.top()) - point.y()
                      : point.y() > area.bottom() ? qint64(point.y()) - area.bottom()
                                                  : 0;
    return dx + dy;
}

int fitted(int wanted, int minimum, int fallback, int room)
{
    const int size = wanted < minimum ? fallback : wanted;
    return qMax(1, qMin(size, room));
}

} // namespace

QRect placeWindow(const QRect &stored, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return stored;
    const Settings defaults;
    // The screen that holds most of the title bar; when none holds any, the one nearest to it.
    QRect screen = screens.first();
    int bestGrip = 0;
    for (const QRect &candidate : screens) {
        const int grip = gripOn(stored, candidate);
        if (grip > bestGrip) {
            bestGrip = grip;
            screen = candidate;
        }
    }
    if (bestGrip == 0) {
        const QPoint title(stored.left() + stored.width() / 2, stored.top() + TitleBarHeight / 2);
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &candidate : screens) {
            const qint64 distance = distanceTo(title, candidate);
            if (distance < nearest) {
                nearest = distance;
                screen = candidate;
            }
        }
    }

    QRect window = stored;
    window.setWidth(fitted(stored.width(), MinimumWindowWidth, defaults.FormWidth, screen.width()));
    window.setHeight(fitted(stored.height(), MinimumWindowHeight, defaults.FormHeight, screen.height()));
    if (window.size() == stored.size() && gripOn(window, screen) >= qMin(window.width(), TitleBarGrip))
        return window;
    // Moved just enough to lie wholly on the screen.
    const int left = qBound(screen.left(), window.left(), screen.right() + 1 - window.width());
    const int top = qBound(screen.top(), window.top(), screen.bottom() + 1 - window.height());
    window.moveTo(left, top);
    return window;
}

} // namespace settings
