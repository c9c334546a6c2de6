// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testregistry.h"

#include "widgets/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns about window hints it cannot honour; that says nothing about us.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("propagateSizeHints")))
        return;
    defaultHandler(type, context, message);
}
} // namespace

int main(int argc, char **argv)
{
    // A CTest entry names a runtime folder of its own, so that entries running side by side never
    // share the notebook locks and sockets kept there; it is made here, private as a desktop's is.
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && !QFileInfo::exists(runtime)) {
        if (!QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qFatal("cannot make the runtime folder %s", qPrintable(runtime));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    setUpApplication(); // as the program does
    if (const std::optional<int> result = testing::runScenario())
        return *result;
    return testing::runRegisteredTests(argc, argv);
}
