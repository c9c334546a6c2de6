#include "app/application.h"

#include <QApplication>

#include <csignal>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));
    // No display name: Qt would append it to every window title that does not end with it, and
    // the titles are the program's own.

    // A write past the user's file size limit must fail with an error the program reports, not
    // end the program with the unsaved notes in it.
    std::signal(SIGXFSZ, SIG_IGN);
}
