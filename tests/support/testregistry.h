#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Each test file registers its classes; the program's main runs them all, or only the classes
// named on the command line (`tst_store TextCodecTest -v2`).
namespace testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;
int registerTest(const char *name, TestFactory factory);
int runRegisteredTests(int argc, char **argv);

} // namespace testing

#define QUILLMARK_TEST(Class)                                                                                          \
    [[maybe_unused]] static const int Class##Registered =                                                              \
        ::testing::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
