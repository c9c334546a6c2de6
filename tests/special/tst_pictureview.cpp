// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture view of image SubTabs, through the main window: picking a SubTab shows its
// picture, centred or moved by the mouse; anything else hides it.

#include "settings/languagetexts.h"
#include "special/pictures/imagenotes.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "window/mainwindow.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Drives the main window as a user would and checks when the picture view appears, where the
// picture lies in it and when it goes away. The window tests write the settings, the pictures and
// the note 0-0.txt through a FormFixture first and call start after that, so that the window finds
// the files. They then click entries of the SubTab list and read the result from the viewing
// panel, the view's offset and the errors the fixture collected. The last test loads pictures
// directly, without a window.
const QString Plain = u"[Pennard\\Options]\nRememberCurs=0\n"_s;

// Saves a white picture with a red square of at most 10 by 10 pixels at its top left. A failed
// write ends the whole run with qFatal, because QVERIFY leaves a function without a value and
// can't be used where a path is returned.
QString writePicture(FormFixture &fx, const QString &name, QSize size, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A marked corner shows which part of the picture is in view.
    for (int y = 0; y < qMin(10, size.height()); ++y)
        for (int x = 0; x < qMin(10, size.width()); ++x)
            picture.setPixel(x, y, qRgb(200, 0, 0));
    const QString path = fx.path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!picture.save(path, format))
        qFatal("cannot write the picture %s", qPrintable(path));
    return path;
}

// A note with one image SubTab for each path, and a plain SubTab at the end.
QByteArray noteWithPictures(const QStringList &paths)
{
    // The text before the first line of underscores takes row 0 of the SubTab list, so the picture
    // of paths[i] is in row i + 1 and the plain SubTab follows the last picture.
    QString text = u"intro"_s;
    for (const QString &path : paths)
        text += u"\r\n__________\r\n"_s + QFileInfo(path).fileName() + u"\r\n#IMAGE="_s + path + u"\r\n"_s;
    text += u"\r\n__________\r\nPlain\r\ntext"_s;
    return text.toUtf8();
}

// visualItemRect counts from the viewport's corner, so the click goes to the viewport and not to
// the list around it.
void clickEntry(MainWindow &form, int row)
{
    QListWidget *list = form.ui().ListBoxSubTabs;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The viewing panel shows one of its pages at a time: Panel1 is the picture view, and memo1 takes
// its place for a plain SubTab.
bool pictureShown(const MainWindow &form)
{
    return form.ui().viewingPanel->currentWidget() == form.ui().Panel1;
}

// Drags inside the view with the left button, in steps as a hand moves.
void drag(PictureView *view, QPoint from, QPoint by)
{
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + by / 2);
    QTest::mouseMove(view, from + by);
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + by);
}
} // namespace

class PictureViewTest : public QObject
{
    Q_OBJECT
private slots:
    void smallPictureIsCentredAndStays();
    void largePictureMovesWithinItsEdges();
    void pickingAnotherSubTabOrNoteHidesIt();
    void missingOrBrokenPictures_data();
    void missingOrBrokenPictures();
    void jpegAndBitmapPictures_data();
    void jpegAndBitmapPictures();
};

void PictureViewTest::smallPictureIsCentredAndStays()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    const QString path = writePicture(fx, u"small.bmp"_s, QSize(50, 30), "BMP");
    fx.writeFile(u"0-0.txt"_s, noteWithPictures({path}));
    MainWindow &form = fx.start();
    clickEntry(form, 1);
    QVERIFY(pictureShown(form));
    PictureView *view = form.ui().Panel1;
    const QSize area = view->contentsRect().size();
    // Half the area less half the picture: 50 / 2 = 25 and 30 / 2 = 15. In an area 400 wide the
    // picture would start at 175.
    QCOMPARE(view->offset(), QPoint(area.width() / 2 - 25, area.height() / 2 - 15));
    QVERIFY(!view->pansAcross() && !view->pansDown());
    drag(view, view->rect().center(), QPoint(-40, -40));
    QCOMPARE(view->offset(), QPoint(area.width() / 2 - 25, area.height() / 2 - 15));
    // What is drawn: the background around the picture, its corner where it was put.
    const QImage shown = view->grab().toImage();
    // The offset counts from inside the frame, the grabbed image from the widget's own corner, so
    // the corner of contentsRect is added. A bitmap keeps colours exactly, which allows comparing
    // for equality: 2 pixels in is the red square, 3 pixels out the background.
    const QPoint corner = view->contentsRect().topLeft() + view->offset();
    QCOMPARE(QColor(shown.pixel(corner + QPoint(2, 2))), QColor(200, 0, 0));
    QCOMPARE(QColor(shown.pixel(corner - QPoint(3, 3))), QColor(Qt::black));
}

void PictureViewTest::largePictureMovesWithinItsEdges()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    const QString path = writePicture(fx, u"large.bmp"_s, QSize(3000, 2500), "BMP");
    fx.writeFile(u"0-0.txt"_s, noteWithPictures({path}));
    MainWindow &form = fx.start();
    clickEntry(form, 1);
    PictureView *view = form.ui().Panel1;
    const QSize area = view->contentsRect().size();
    QVERIFY(area.width() < 3000 && area.height() < 2500);
    QCOMPARE(view->offset(), QPoint(0, 0));
    QVERIFY(view->pansAcross() && view->pansDown());
    const QPoint middle = view->rect().center();
    drag(view, middle, QPoint(-30, 0));
    QCOMPARE(view->offset(), QPoint(-30, 0));
    // Three pixels is no drag.
    drag(view, middle, QPoint(3, -3));
    QCOMPARE(view->offset(), QPoint(-30, 0));
    // Never past the picture's edges, either way.
    drag(view, middle, QPoint(500, 500));
    QCOMPARE(view->offset(), QPoint(0, 0));
    // Twenty drags ask for 8000 pixels each way, more than the picture has, so the offset ends at
    // its lower limit. An area 800 wide would stop at 800 - 3000 = -2200, with the picture's right
    // edge on its own.
    for (int i = 0; i < 20; ++i)
        drag(view, middle, QPoint(-400, -400));
    QCOMPARE(view->offset(), QPoint(area.width() - 3000, area.height() - 2500));
    // Another button moves nothing.
    QTest::mousePress(view, Qt::RightButton, {}, middle);
    // From the lower limit a move right and down has room, so an unchanged offset shows that the
    // button was ignored and not that an edge held the picture.
    QTest::mouseMove(view, middle + QPoint(50, 50));
    QTest::mouseRelease(view, Qt::RightButton, {}, middle + QPoint(50, 50));
    QCOMPARE(view->offset(), QPoint(area.width() - 3000, area.height() - 2500));
}

void PictureViewTest::pickingAnotherSubTabOrNoteHidesIt()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    // The nextTab action further down needs a second tab to go to.
    fx.writeFile(u"tab0.tbs"_s, "one\r\ntwo\r\n");
    const QString path = writePicture(fx, u"p.bmp"_s, QSize(20, 20), "BMP");
    fx.writeFile(u"0-0.txt"_s, noteWithPictures({path}));
    MainWindow &form = fx.start();
    clickEntry(form, 1);
    QVERIFY(pictureShown(form));
    clickEntry(form, 2); // the plain SubTab
    QVERIFY(!pictureShown(form));
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().memo1);
    clickEntry(form, 1);
    QVERIFY(pictureShown(form));
    clickEntry(form, form.ui().ListBoxSubTabs->count() - 1); // [BOTTOM]
    QVERIFY(!pictureShown(form));
    clickEntry(form, 1);
    form.actions().nextTab->trigger();
    QVERIFY(!pictureShown(form));
    // Hiding the page is not enough: the view must also have let go of its picture.
    QVERIFY(form.ui().Panel1->picture().isNull());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PictureViewTest::missingOrBrokenPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<QString>("problem");  // what the error says of the file; empty: no error
    // A metafile whose polyline claims three points and holds two.
    const QByteArray metafile = QByteArray::fromHex("0100090000031400000000000600000000000800000025030300"
                                                    "000000001e000000030000000000");
    // A missing file and an extension not taken for a picture's leave the view hidden without an
    // error. The files after them have a picture's extension and unreadable content, so each has
    // to name its problem.
    QTest::newRow("missing") << u"gone.bmp"_s << QByteArray() << QString();
    QTest::newRow("not a picture's extension") << u"pic.png"_s << QByteArray("\x89PNG") << QString();
    QTest::newRow("a bitmap of garbage") << u"bad.bmp"_s << QByteArray("BM garbage") << u"no bitmap"_s;
    QTest::newRow("a JPEG of garbage") << u"bad.jpg"_s << QByteArray("\xFF\xD8\xFF garbage") << u"JPEG"_s;
    QTest::newRow("a metafile of garbage") << u"bad.wmf"_s << QByteArray(64, 'x') << u"no metafile"_s;
    QTest::newRow("a metafile claiming points it lacks")
        << u"points.wmf"_s << metafile << u"The metafile is damaged: the record at byte 18 claims more points"_s;
}

// The good picture is in row 1, the one under test in row 2. Row 2 is picked twice, before and
// after a picture was on screen, which is why a file with a problem must give 2 errors. Failing to
// show a picture must not mark the note as modified.
void PictureViewTest::missingOrBrokenPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    FormFixture fx;
    fx.writeSettings(Plain);
    if (!bytes.isEmpty())
        fx.writeFile(name, bytes);
    const QString good = writePicture(fx, u"good.bmp"_s, QSize(20, 20), "BMP");
    fx.writeFile(u"0-0.txt"_s, noteWithPictures({good, fx.path(name)}));
    MainWindow &form = fx.start();
    clickEntry(form, 2);
    QVERIFY(!pictureShown(form));
    // After a picture that could be shown, none stays on screen behind the error.
    clickEntry(form, 1);
    QVERIFY(pictureShown(form));
    clickEntry(form, 2);
    QVERIFY(!pictureShown(form));
    QVERIFY(form.ui().Panel1->picture().isNull());
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), problem.isEmpty() ? 0 : 2);
    for (const auto &error : errors)
        QVERIFY2(error.text.contains(problem), qPrintable(error.text));
    QVERIFY(!form.note().modified());
}

void PictureViewTest::jpegAndBitmapPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bitmap") << u"a.bmp"_s << QByteArray("BMP");
    QTest::newRow("JPEG") << u"b.jpg"_s << QByteArray("JPG");
    QTest::newRow("JPEG, extension in capitals") << u"c.JPG"_s << QByteArray("JPG");
}

// Goes through loadPicture alone. The limits leave room for what JPEG does to colours: the
// square's red of 200 has to stay above 150 and its green and blue of 0 below 60, while the point
// at 40, 40 lies far from the square and must still be nearly white.
void PictureViewTest::jpegAndBitmapPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    FormFixture fx;
    fx.writeSettings(Plain);
    const QString path = writePicture(fx, name, QSize(64, 48), format.constData());
    QImage picture;
    QString error;
    QVERIFY2(ImageNotes::loadPicture(path, lang::LanguageTexts(), &picture, &error), qPrintable(error));
    QCOMPARE(picture.size(), QSize(64, 48));
    // The marked corner comes through (JPEG is lossy: close enough).
    const QColor corner = picture.pixelColor(2, 2);
    QVERIFY2(corner.red() > 150 && corner.green() < 60 && corner.blue() < 60, qPrintable(corner.name()));
    QVERIFY(picture.pixelColor(40, 40).lightness() > 200);
}

QUILLMARK_TEST(PictureViewTest)
#include "tst_pictureview.moc"
