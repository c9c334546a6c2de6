// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/custompalette.h"

#include "settings/optionvalues.h"
#include "settings/settings.h"

#include <QColorDialog>

namespace custompalette {

namespace {
// Turns stored colour numbers into QColor and keeps the tab palette in QColorDialog's static
// custom colours, so no second copy has to follow them. startRun() fills them, tabColor() reads
// one, and colors() with setColors() saves and restores them.
QColor colorOf(std::int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
} // namespace

void startRun()
{
    const int count = std::min(QColorDialog::customCount(), int(settings::CustomColorDefaults.size()));
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, colorOf(settings::CustomColorDefaults[size_t(i)]));
}

QColor tabColor(int tab)
{
    return QColorDialog::customColor(settings::tabPaletteIndex(tab));
}

QList<QColor> colors()
{
    QList<QColor> all;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        all.append(QColorDialog::customColor(i));
    return all;
}

void setColors(const QList<QColor> &colors)
{
    // A shorter list leaves the remaining slots as they are.
    for (int i = 0; i < std::min(int(colors.size()), QColorDialog::customCount()); ++i)
        QColorDialog::setCustomColor(i, colors.at(i));
}

} // namespace custompalette

QColor colorOfSetting(std::int32_t value, const QColor &systemWindow, const QColor &systemText)
{
    // The named values are compared before the sign test; other negative values give the window
    // colour.
    if (value == settings::SystemWindowColor)
        return systemWindow;
    if (value == settings::SystemWindowTextColor)
        return systemText;
    if (value < 0)
        return systemWindow;
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
