// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/coreapplication.h"

#include <QCoreApplication>

#include <csignal>

void setUpCoreApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // A write past the user's file size limit must fail with an error the program reports, not
    // end the program with the unsaved notes in it.
    std::signal(SIGXFSZ, SIG_IGN);
}
