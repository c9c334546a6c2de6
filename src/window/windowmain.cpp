// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"
#include "app/modules.h"
#include "app/notebooklock.h"
#include "app/qtprompts.h"
#include "widgets/application.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

// For the start-up benchmark only: ends the process as soon as the first note has been painted,
// without the orderly end, so that only the way to the first note is timed.
class EndAfterFirstPaint : public QObject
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
                    std::fflush(stderr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }
};

} // namespace

// The program's window: loaded by the program (main.cpp) when its command line asks for no mode
// without a window.
extern "C" __attribute__((visibility("default"))) int quillmark_window_main(int argc, char **argv,
                                                                            void (*awaitFontConfiguration)())
{
    static_assert(std::is_same_v<decltype(&quillmark_window_main), WindowEntry>);
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    const cli::Request request = cli::parse(arguments);

    // A notebook named on the command line opens in place of the stored one.
    const QString folder = request.folder.isEmpty() ? QString() : cli::notebookFolder(request);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "quillmark: no notebook folder %s\n", qPrintable(folder));
        return cli::ExitError;
    }

    // Before the toolkit's X11 connection takes the startup id out of the environment.
    NotebookLock::readStartLaunch();
    QApplication app(argc, argv);
    setUpApplication();
    // The window's first text needs the font configuration; the toolkit would read it a second
    // time if it came to it before the program's thread is done.
    awaitFontConfiguration();

    QtPrompts prompts;
    MainWindow form(prompts);
    prompts.setParent(&form);
    if (!folder.isEmpty())
        form.setStartFolder(folder);
    // A notebook open in another window: that window comes to the front and this program ends
    // before it shows a window of its own.
    if (!form.ClaimWorkingFolder())
        return 0;
    if (qEnvironmentVariableIsSet("QUILLMARK_QUIT_AFTER_PAINT"))
        form.ui().memo1->viewport()->installEventFilter(new EndAfterFirstPaint(&form));
    form.show();
    if (!form.OpenWorkingFolder())
        return 0;
    // For the smoke tests only: name the note shown, then close the window after that many ms.
    const int ms = qEnvironmentVariableIntValue("QUILLMARK_QUIT_AFTER_MS");
    if (ms > 0 || qEnvironmentVariableIsSet("QUILLMARK_QUIT_AFTER_PAINT")) {
        const TabRow &tabs = *form.ui().tabRow;
        std::fprintf(stderr, "shown: %s\n", qUtf8Printable(tabs.tabText(tabs.currentIndex())));
    }
    if (ms > 0)
        QTimer::singleShot(ms, &form, &MainWindow::close);
    return app.exec();
}
