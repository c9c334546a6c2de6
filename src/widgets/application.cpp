// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/application.h"
#include "widgets/compiledicons.h"
#include "widgets/iconstyle.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

void setUpApplication()
{
    setUpCoreApplication();
    QApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    // The installed icon of the desktop's theme, or the same drawing compiled in; only where
    // there are windows (the command-line modes run on a core application).
    loadIconResources();
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setWindowIcon(
            QIcon::fromTheme(QString::fromLatin1(DesktopId), compiledIcon(QString::fromLatin1(DesktopId))));
        // The style chosen for the desktop (or by -style), with our own extension buttons.
        QApplication::setStyle(new IconStyle(QApplication::style()->name()));
    }
    // No display name: Qt would append it to every window title that does not end with it, and
    // the titles are the program's own.
}
