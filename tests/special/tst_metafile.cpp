// Metafiles played onto images: generated metafiles and broken files.

#include "special/imagefiles/metafile.h"
#include "support/testregistry.h"

#include <QTest>

class MetafileTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("the metafile player's tests come with the player"); }
};

QUILLMARK_TEST(MetafileTest)
#include "tst_metafile.moc"
