// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tool bars' pictures: the desktop's icon theme where it has the command's name, our own
// drawings where it has not, and the program's icon on the window.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/compiledicons.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
// The commands that have a tool button, in the order of the bars.
QList<QAction *> toolButtonCommands(const MainWindow &form)
{
    QList<QAction *> commands;
    for (const QToolBar *bar : {form.ui().ToolBar, form.ui().ToolBar1, form.ui().VerticalBar}) {
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator() && !bar->widgetForAction(action)->inherits("QComboBox"))
                commands << action;
        }
    }
    return commands;
}

// Keeps the icon theme and its search paths for one test and restores them after it.
struct ThemeScope
{
    ThemeScope(const QString &theme, const QStringList &paths)
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    }
    ~ThemeScope()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }
    QString m_theme = QIcon::themeName();
    QStringList m_paths = QIcon::themeSearchPaths();
};
} // namespace

class ToolBarIconsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyToolButtonHasItsOwnPictureWithoutATheme();
    void theDesktopThemeIsUsedWhereItHasTheName();
    void ownDrawingsAreValidSvg();
    void theWindowCarriesTheProgramIcon();
    void compiledPicturesMatchTheDrawings();
    void disabledPicturesAreGreyed();
};

void ToolBarIconsTest::everyToolButtonHasItsOwnPictureWithoutATheme()
{
    // A desktop whose theme has none of the names: every picture is ours, and no two alike.
    const QTemporaryDir empty;
    const ThemeScope scope(u"no-such-theme"_s, {empty.path()});
    FormFixture fixture;
    MainWindow &form = fixture.start();
    const QList<QAction *> commands = toolButtonCommands(form);
    QVERIFY(commands.size() >= 25);
    QList<QImage> pictures;
    for (QAction *action : commands) {
        const QImage picture = action->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!picture.isNull(), qPrintable(action->objectName()));
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qAlpha(picture.pixel(x, y)) > 128;
        QVERIFY2(inked >= 12, qPrintable(action->objectName() + u" has no picture"_s));
        for (qsizetype k = 0; k < pictures.size(); ++k)
            QVERIFY2(pictures[k] != picture,
                     qPrintable(action->objectName() + u" looks like "_s + commands[k]->objectName()));
        pictures << picture;
    }
}

void ToolBarIconsTest::theDesktopThemeIsUsedWhereItHasTheName()
{
    const ThemeScope scope(u"Adwaita"_s, {u"/usr/share/icons"_s});
    if (!QIcon::hasThemeIcon(u"document-save"_s))
        QSKIP("the Adwaita icon theme is not installed (apt-get install adwaita-icon-theme)");
    FormFixture fixture;
    MainWindow &form = fixture.start();
    const struct
    {
        QAction *action;
        const char *name;
    } cases[] = {
        {form.actions().save, "document-save"},    {form.actions().undo, "edit-undo"},
        {form.actions().cut, "edit-cut"},          {form.actions().copy, "edit-copy"},
        {form.actions().paste, "edit-paste"},      {form.actions().newTab, "list-add"},
        {form.actions().deleteTab, "edit-delete"}, {form.actions().prevWorkNote, "go-previous"},
        {form.actions().nextWorkNote, "go-next"},   {form.actions().sendMail, "mail-send"},
    };
    for (const auto &c : cases)
        QCOMPARE(c.action->icon().name(), QString::fromLatin1(c.name));
}

void ToolBarIconsTest::ownDrawingsAreValidSvg()
{
    // Each drawing reads as an image; a broken file would show an empty button.
    QDirIterator files(u":/icons"_s, {u"*.svg"_s}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        QImageReader reader(file);
        reader.setScaledSize({24, 24});
        QVERIFY2(!reader.read().isNull(), qPrintable(file + u": "_s + reader.errorString()));
        ++count;
    }
    QVERIFY(count >= 30);
}

void ToolBarIconsTest::theWindowCarriesTheProgramIcon()
{
    FormFixture fixture;
    MainWindow &form = fixture.start();
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!form.windowIcon().pixmap(48, 48).isNull());
    QCOMPARE(QApplication::desktopFileName(), u"io.github.quillmark.Quillmark"_s);
}

namespace {
// The pixels of a picture that are mostly opaque.
int inkOf(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            inked += qAlpha(argb.pixel(x, y)) > 128;
    return inked;
}
} // namespace

void ToolBarIconsTest::compiledPicturesMatchTheDrawings()
{
    // The pictures painted at start are made from the drawings at build time: each size the
    // window asks for is there and carries the drawing's shape, not another one or a blank.
    QDirIterator files(u":/icons/actions"_s, {u"*.svg"_s}, QDir::Files);
    int count = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        const QString stem = u"actions/"_s + QFileInfo(file).completeBaseName();
        const QIcon icon = compiledIcon(stem);
        QVERIFY2(!icon.isNull(), qPrintable(stem));
        for (int side : {16, 24, 32, 48}) {
            const QImage picture = icon.pixmap(side, side).toImage();
            QCOMPARE(picture.size(), QSize(side, side));
            QImageReader reader(file);
            reader.setScaledSize({side, side});
            const int drawn = inkOf(reader.read());
            const int compiled = inkOf(picture);
            QVERIFY2(drawn > 0 && std::abs(compiled - drawn) <= drawn / 5 + 2,
                     qPrintable(
                         u"%1 at %2: %3 pixels inked, the drawing %4"_s.arg(stem).arg(side).arg(compiled).arg(drawn)));
        }
        ++count;
    }
    QVERIFY(count >= 29);
    QVERIFY(compiledIcon(u"actions/no-such-drawing"_s).isNull());
    QVERIFY(!compiledIcon(u"io.github.quillmark.Quillmark"_s).pixmap(48, 48).isNull());
}

void ToolBarIconsTest::disabledPicturesAreGreyed()
{
    // A disabled tool button shows its picture greyed, as with any icon made of pixmaps.
    const QIcon icon = compiledIcon(u"actions/edit-cut"_s);
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(disabled.size(), normal.size());
    QVERIFY(disabled != normal);
    bool grey = true;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb p = disabled.pixel(x, y);
            if (qAlpha(p) > 128 && (std::abs(qRed(p) - qGreen(p)) > 8 || std::abs(qGreen(p) - qBlue(p)) > 8))
                grey = false;
        }
    QVERIFY(grey);
}

QUILLMARK_TEST(ToolBarIconsTest)
#include "tst_toolbaricons.moc"
