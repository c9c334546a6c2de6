// The picture view of image SubTabs, through the main window.

#include "support/testregistry.h"

#include <QTest>

class PictureViewTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("the picture view's tests come with the view"); }
};

QUILLMARK_TEST(PictureViewTest)
#include "tst_pictureview.moc"
