/*
 * Refuses every metafile with a message and leaves the image untouched.
 */
#include "special/imagefiles/metafile.h"

namespace pictures {

bool renderMetafile(QByteArrayView, QImage *, QString *error)
{
    if (error)
        *error = QStringLiteral("Metafiles cannot be read yet.");
    return false;
}

} // namespace pictures
