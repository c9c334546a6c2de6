// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's style over the desktop's: what it draws in place of the desktop style's own must
// not change a pixel of it.

#include "support/testregistry.h"
#include "widgets/iconstyle.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Calls the style directly, with an option filled by hand, so that nothing of the widget's own
// paint event takes part. The position comes from the argument and not from the bar, whose value
// the caller leaves at 0.
QImage paintScrollBar(const QStyle &style, const QScrollBar &bar, int position, QColor background)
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
    // initFrom() knows only what any widget has, so the orientation flag has to be added here. A
    // style that reads the state instead of the orientation field would otherwise draw a
    // horizontal bar as a vertical one.
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, two images could differ where the
    // style draws nothing.
    image.fill(background);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

// The bar as the window paints it, only `region` of it when given (as a partial repaint does).
QImage renderScrollBar(QScrollBar &bar, QStyle *style, const QRegion &region)
{
    // The bar does not take ownership of the style. Setting it back to null below leaves the bar
    // with no pointer to a style that belongs to the caller.
    bar.setStyle(style);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x30, 0x30, 0x30));
    // An empty region means the whole bar. With any other, the pixels not painted keep the grey of
    // the fill, alike in both images compared.
    bar.render(&image, QPoint(), region);
    bar.setStyle(nullptr);
    return image;
}

} // namespace

class IconStyleTest : public QObject
{
    Q_OBJECT
private slots:
    void scrollBarsAreTheDesktopStylesPixels_data();
    void scrollBarsAreTheDesktopStylesPixels();
    void scrollBarWidgetsAreTheDesktopStylesPixels_data();
    void scrollBarWidgetsAreTheDesktopStylesPixels();
};

void IconStyleTest::scrollBarsAreTheDesktopStylesPixels_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("position");
    QTest::addColumn<QColor>("background");
    const QColor none(Qt::transparent);
    const QColor window(0xe0, 0xdc, 0xd8);
    // The rows depend on the styles the machine offers: each key gets the same six cases.
    for (const QString &name : QStyleFactory::keys()) {
        QTest::addRow("%s vertical, top", qPrintable(name)) << name << int(Qt::Vertical) << QSize(16, 420) << 0 << none;
        QTest::addRow("%s vertical, middle", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 420) << 450 << none;
        QTest::addRow("%s horizontal, end", qPrintable(name))
            << name << int(Qt::Horizontal) << QSize(640, 16) << 900 << none;
        QTest::addRow("%s short", qPrintable(name)) << name << int(Qt::Vertical) << QSize(16, 40) << 10 << none;
        // An opaque background shows how translucent parts blend with what lies under them, while
        // the transparent rows compare the alpha the style itself leaves.
        QTest::addRow("%s tall, on a window's colour", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 777) << 615 << window;
        QTest::addRow("%s a band and a little more", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(16, 97) << 500 << window;
    }
}

void IconStyleTest::scrollBarsAreTheDesktopStylesPixels()
{
    QFETCH(QString, styleName);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(int, position);
    QFETCH(QColor, background);
    // The factory makes a new object on each call, so the reference and the style wrapped below
    // are two instances of one desktop style and share no object.
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(styleName));
    QVERIFY(desktop);
    IconStyle ours(QStyleFactory::create(styleName));
    QScrollBar bar{Qt::Orientation(orientation)};
    bar.resize(size);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    const QImage expected = paintScrollBar(*desktop, bar, position, background);
    const QImage got = paintScrollBar(ours, bar, position, background);
    QCOMPARE(got, expected);
    // The picture is not empty: the test compares a drawn scroll bar.
    QImage blank(expected.size(), expected.format());
    // The blank needs the row's own background. Against a transparent one, a row on the window's
    // colour would differ even if no bar had been drawn.
    blank.fill(background);
    QVERIFY(expected != blank);
}

void IconStyleTest::scrollBarWidgetsAreTheDesktopStylesPixels_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRegion>("region");
    for (const QString &name : QStyleFactory::keys()) {
        QTest::addRow("%s vertical", qPrintable(name)) << name << int(Qt::Vertical) << QSize(17, 600) << QRegion();
        QTest::addRow("%s horizontal", qPrintable(name)) << name << int(Qt::Horizontal) << QSize(600, 17) << QRegion();
        // Rows 100 to 299 of the 600.
        QTest::addRow("%s vertical, part painted again", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(17, 600) << QRegion(0, 100, 17, 200);
        QTest::addRow("%s vertical, across a band's edge", qPrintable(name))
            << name << int(Qt::Vertical) << QSize(17, 600) << QRegion(0, 60, 17, 70);
        // Columns 0 to 49 and 400 to 519: the clip is two rectangles with a gap between them, not
        // one.
        QTest::addRow("%s horizontal, two parts painted again", qPrintable(name))
            << name << int(Qt::Horizontal) << QSize(600, 17) << (QRegion(0, 0, 50, 17) + QRegion(400, 0, 120, 17));
    }
}

void IconStyleTest::scrollBarWidgetsAreTheDesktopStylesPixels()
{
    // As a window paints them: the widget's own paint, with its painter's pen, font and palette,
    // and the part to paint again as the window system's clip.
    QFETCH(QString, styleName);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QRegion, region);
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(styleName));
    IconStyle ours(QStyleFactory::create(styleName));
    QScrollBar bar{Qt::Orientation(orientation)};
    bar.resize(size);
    bar.setRange(0, 5000);
    bar.setPageStep(400);
    // The range has to be set first, because setValue() clamps: in the default range of 0 to 99,
    // 1234 would become 99.
    bar.setValue(1234);
    // One bar serves both renderings, so size, range and value cannot differ. C++ does not fix
    // which argument is evaluated first, and it does not matter here, since each call sets its
    // style and clears it again.
    QCOMPARE(renderScrollBar(bar, &ours, region), renderScrollBar(bar, desktop.get(), region));
}

QUILLMARK_TEST(IconStyleTest)
#include "tst_iconstyle.moc"
