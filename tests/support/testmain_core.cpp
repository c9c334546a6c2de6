// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testregistry.h"

#include <QCoreApplication>

// Runs the scenario named in the environment, or else the registered tests, while a
// QCoreApplication exists.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> result = testing::runScenario())
        return *result;
    return testing::runRegisteredTests(argc, argv);
}
