// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/contrast.h"

#include <QWidget>

#include <cmath>

namespace contrast {

namespace {
// Measures how well two colours can be told apart and adjusts text colours until they can be.
// Channels are made linear, weighted into a luminance and compared as a ratio; readableOn() and
// distinctOn() use that ratio to keep, tint or replace a colour. setBackground() applies this to a
// widget's palette, role by role.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}
} // namespace

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so white gives 1; alpha plays no part.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {
QColor blackOrWhite(const QColor &background)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The two are equal at a luminance of about 0.18, where each gives about 4.58:1, so the better
    // one always reaches Readable; a higher `needed` may stay unmet.
    return ratio(black, background) >= ratio(white, background) ? black : white;
}
} // namespace

QColor readableOn(const QColor &background, const QColor &preferred, double needed)
{
    return ratio(preferred, background) >= needed ? preferred : blackOrWhite(background);
}

QColor distinctOn(const QColor &background, const QColor &color, double needed)
{
    if (ratio(color, background) >= needed)
        return color;
    const QColor target = blackOrWhite(background);
    // Pure blue on black starts at 2.4:1 and is returned at the fourth step, as (102, 102, 255)
    // with 4.9:1.
    for (int tenths = 1; tenths < 10; ++tenths) {
        const QColor tinted = mixed(color, target, tenths / 10.0);
        if (ratio(tinted, background) >= needed)
            return tinted;
    }
    return target;
}

QPalette::ColorRole textRoleOf(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Window:
        return QPalette::WindowText;
    case QPalette::Base:
    case QPalette::AlternateBase:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    case QPalette::Highlight:
        return QPalette::HighlightedText;
    case QPalette::ToolTipBase:
        return QPalette::ToolTipText;
    default:
        return background;
    }
}

void makeTextReadable(QPalette &palette, QPalette::ColorRole background)
{
    // `background` must be a role that textRoleOf() pairs with a text role; another would be
    // compared with itself, at 1:1, and overwritten.
    const QPalette::ColorRole text = textRoleOf(background);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor ground = palette.color(group, background);
        palette.setColor(group, text, readableOn(ground, palette.color(group, text)));
    }
    // Disabled text is dim on purpose: it keeps the palette's colour while that can be made out;
    // otherwise it goes from the readable colour part of the way towards the background.
    const QColor ground = palette.color(QPalette::Disabled, background);
    const QColor disabled = palette.color(QPalette::Disabled, text);
    // Legible is below Readable, so readableOn() gives black or white here; on white, black moved
    // 0.4 of the way becomes grey 102, at 5.7:1.
    if (ratio(disabled, ground) < Legible)
        palette.setColor(QPalette::Disabled, text, mixed(readableOn(ground, disabled), ground, 0.4));
}

void setBackground(QWidget &widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color)
{
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role : roles) {
        // The background goes in first, for all groups, because makeTextReadable() reads it back
        // from the palette.
        palette.setColor(role, color);
        makeTextReadable(palette, role);
    }
    widget.setPalette(palette);
}

} // namespace contrast
