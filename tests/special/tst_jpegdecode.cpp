// JPEG decoding: real pictures and broken files.

#include "special/imagefiles/jpegdecode.h"
#include "support/testregistry.h"

#include <QTest>

class JpegDecodeTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("the JPEG decoder's tests come with the decoder"); }
};

QUILLMARK_TEST(JpegDecodeTest)
#include "tst_jpegdecode.moc"
