/*
 * Refuses every JPEG with a message and leaves the raster buffer untouched.
 */
#include "special/imagefiles/jpegdecode.h"

namespace pictures {

bool decodeJpeg(QByteArrayView, const RasterBuffer &, QString *error)
{
    if (error)
        *error = QStringLiteral("JPEG pictures cannot be read yet.");
    return false;
}

} // namespace pictures
