// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The modes without a window, on the core library alone: the launcher (launcher.cpp) loads this
// module for any command line but the window's plainest.

#include "app/commandline.h"
#include "app/coreapplication.h"
#include "app/modules.h"

#include <QCoreApplication>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int quillmark_cli_main(int argc, char **argv)
{
    static_assert(std::is_same_v<decltype(&quillmark_cli_main), CommandLineEntry>);
    static_assert(cli::ExitError == LaunchFailed && cli::ExitError != WindowWanted);
    // The command line is read before any window exists; the modes without a window need no
    // display and run on a core application.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    const cli::Request request = cli::parse(arguments);
    if (!request.headless())
        return WindowWanted;
    QCoreApplication app(argc, argv);
    setUpCoreApplication();
    return cli::run(request);
}
