// The window's style over the desktop's: what it draws in place of the desktop style's own must
// not change a pixel of it.

#include "app/iconstyle.h"
#include "support/testregistry.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QImage paintScrollBar(const QStyle &style, const QScrollBar &bar, int position, const QRegion &painted)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A widget's paint is clipped to the part to paint again.
    if (!painted.isEmpty())
        painter.setClipRegion(painted);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

} // namespace

class IconStyleTest : public QObject
{
    Q_OBJECT
private slots:
    void scrollBarsAreTheDesktopStylesPixels_data();
    void scrollBarsAreTheDesktopStylesPixels();
};

void IconStyleTest::scrollBarsAreTheDesktopStylesPixels_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("position");
    QTest::addColumn<QRegion>("painted");
    for (const QString &name : QStyleFactory::keys()) {
        QTest::addRow("%s vertical, top", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 420) << 0 << QRegion();
        QTest::addRow("%s vertical, middle", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 420) << 450 << QRegion();
        QTest::addRow("%s vertical, part painted again", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 420) << 450 << QRegion(0, 100, 16, 200);
        QTest::addRow("%s horizontal, end", qPrintable(name))
            << name << int(Qt::Horizontal) << QSize(640, 16) << 900 << QRegion();
        QTest::addRow("%s horizontal, two parts painted again", qPrintable(name))
            << name << int(Qt::Horizontal) << QSize(640, 16) << 300
            << (QRegion(0, 0, 50, 16) + QRegion(400, 0, 120, 16));
        QTest::addRow("%s short", qPrintable(name)) << name << int(Qt::Vertical) << QSize(16, 40) << 10 << QRegion();
    }
}

void IconStyleTest::scrollBarsAreTheDesktopStylesPixels()
{
    QFETCH(QString, styleName);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(int, position);
    QFETCH(QRegion, painted);
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(styleName));
    QVERIFY(desktop);
    IconStyle ours(QStyleFactory::create(styleName));
    QScrollBar bar{Qt::Orientation(orientation)};
    bar.resize(size);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    const QImage expected = paintScrollBar(*desktop, bar, position, painted);
    const QImage got = paintScrollBar(ours, bar, position, painted);
    QCOMPARE(got, expected);
    // The picture is not empty: the test compares a drawn scroll bar.
    QImage blank(expected.size(), expected.format());
    blank.fill(Qt::transparent);
    QVERIFY(expected != blank);
}

QUILLMARK_TEST(IconStyleTest)
#include "tst_iconstyle.moc"
