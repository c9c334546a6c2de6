// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Each test file registers its classes; the program's main runs them all, or only the classes
// named first on the command line (`tst_store TextCodecTest -v2`, `tst_note NavigationTest goToTab`).
// `--list-classes` prints their names.
namespace testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
int registerTest(const char *name, TestFactory factory);
int runRegisteredTests(int argc, char **argv);

// A scenario is what a test runs in a child process of its own program (one it kills, say):
// with QUILLMARK_TEST_SCENARIO set to its name, main runs it instead of the tests and returns
// its result.
using Scenario = std::function<int()>;
int registerScenario(const char *name, Scenario scenario);
// The scenario named by QUILLMARK_TEST_SCENARIO, or nothing when none is named.
std::optional<int> runScenario();

} // namespace testing

#define QUILLMARK_TEST(Class)                                                                                          \
    [[maybe_unused]] static const int Class##Registered =                                                              \
        ::testing::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
