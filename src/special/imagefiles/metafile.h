#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Windows metafiles (.wmf), played onto an image with QPainter, for the picture view.
namespace pictures {

// Plays a metafile's records onto an image of the picture's own size (from the placeable header,
// else the window extent). False with a message for bytes that are no metafile or are cut short;
// records it does not know are passed over by their size.
bool renderMetafile(QByteArrayView bytes, QImage *image, QString *error);

} // namespace pictures
