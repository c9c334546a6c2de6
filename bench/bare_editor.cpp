// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The toolkit's floor of a start-up: a bare Qt program that opens a window holding an empty
// QPlainTextEdit of the main window's default size, lets it paint once, and ends. The start-up
// rows time the program against this, both as whole processes.
//
// `bare_editor --parts NOTE [TAB ...]` opens instead a window of the same parts as the program's
// at its first paint, with none of its logic: the nine menu titles, a row of two tool bars of 10
// and 8 buttons around a category list, a line of tips, the vertical bar of 12 buttons, a tab row
// of the names given, the text of NOTE in the desktop's font at 8 points, the SubTab list and six
// status panels. The buttons' pictures are drawn, not read: this floor does less than the program.

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process once the editor has painted, as the program's own hook does.
class EndAfterPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                watched,
                [] {
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }
};

QToolBar *barOf(int buttons, const QIcon &icon, Qt::Orientation orientation)
{
    auto *bar = new QToolBar;
    bar->setOrientation(orientation);
    bar->setIconSize(QSize(16, 16));
    for (int i = 0; i < buttons; ++i)
        bar->addAction(icon, QStringLiteral("Command %1").arg(i + 1));
    return bar;
}

// The program's parts around `editor`, which gets the note's text.
void buildParts(QMainWindow &window, QPlainTextEdit *editor, const QStringList &arguments)
{
    QFile note(arguments.value(2));
    if (!note.open(QIODevice::ReadOnly))
        qFatal("cannot read the note %s", qPrintable(note.fileName()));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    editor->setFont(font);
    editor->setPlainText(QString::fromUtf8(note.readAll()));

    for (const char *title :
         {"&File", "&Edit", "&Search", "&View", "&Tabs", "&Categories", "Ta&ble", "&Goodies", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title));

    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(40, 90, 160));
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    }
    const QIcon icon(picture);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bars = new QWidget;
    auto *barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->addWidget(barOf(10, icon, Qt::Horizontal));
    QToolBar *second = barOf(8, icon, Qt::Horizontal);
    auto *categories = new QComboBox;
    categories->addItem(QStringLiteral("Category 1"));
    categories->setMinimumContentsLength(10);
    second->insertWidget(second->actions().value(5), categories);
    barsLayout->addWidget(second, 1);
    layout->addWidget(bars);
    layout->addWidget(new QLabel(QStringLiteral("Tip: a double click on a tab renames it.")));

    auto *noteArea = new QWidget;
    auto *noteLayout = new QHBoxLayout(noteArea);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(0);
    noteLayout->addWidget(barOf(12, icon, Qt::Vertical));
    auto *split = new QSplitter;
    auto *tabbed = new QWidget;
    auto *tabLayout = new QVBoxLayout(tabbed);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    auto *tabs = new QTabBar;
    for (const QString &name : arguments.mid(3))
        tabs->addTab(name);
    tabLayout->addWidget(tabs);
    tabLayout->addWidget(editor, 1);
    split->addWidget(tabbed);
    split->addWidget(new QListWidget);
    split->setStretchFactor(0, 1);
    noteLayout->addWidget(split, 1);
    layout->addWidget(noteArea, 1);
    window.setCentralWidget(central);

    for (const char *panel : {"1: 1", "", "", "", "", "Note 1"})
        window.statusBar()->addWidget(new QLabel(QString::fromLatin1(panel)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *editor = new QPlainTextEdit(&window);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--parts"))
        buildParts(window, editor, arguments);
    else
        window.setCentralWidget(editor);
    window.resize(600, 440);
    editor->viewport()->installEventFilter(new EndAfterPaint(&window));
    window.show();
    editor->setFocus();
    return app.exec();
}
