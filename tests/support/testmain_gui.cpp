// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testregistry.h"

#include "widgets/application.h"

#include <QApplication>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    setUpApplication(); // as the program does
    if (const std::optional<int> result = testing::runScenario())
        return *result;
    return testing::runRegisteredTests(argc, argv);
}
