#pragma once

#include <QIcon>

// The program's own drawings compiled in: as PNGs rendered at build time at the sizes the window
// paints (16, 32 and 48 pixels), or as the SVGs where the build had no SVG module. A PNG is
// decoded only when a size of the icon is first painted, so building the actions costs no image
// work and a start loads neither the SVG module nor its icon engine.
//
// `stem` is the file name without its extension under `:/icons/` (`actions/edit-cut`); a null
// icon when there is no such drawing.
QIcon compiledIcon(const QString &stem);
