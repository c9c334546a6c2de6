// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testregistry.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testing {
namespace {
struct Entry
{
    const char *name;
    TestFactory factory;
};
std::vector<Entry> &registry()
{
    // Built on the first call, so a static initialiser in another source file can register before
    // this file's own statics are set up.
    static std::vector<Entry> entries;
    return entries;
}
std::vector<std::pair<const char *, Scenario>> &scenarios()
{
    static std::vector<std::pair<const char *, Scenario>> entries;
    return entries;
}
} // namespace

int registerScenario(const char *name, Scenario scenario)
{
    scenarios().emplace_back(name, std::move(scenario));
    return int(scenarios().size());
}

std::optional<int> runScenario()
{
    const QByteArray wanted = qgetenv("QUILLMARK_TEST_SCENARIO");
    if (wanted.isEmpty())
        return std::nullopt;
    for (const auto &[name, scenario] : scenarios())
        if (wanted == name)
            return scenario();
    qWarning("no scenario named %s", wanted.constData());
    return 2;
}

int registerTest(const char *name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return int(registry().size());
}

int runRegisteredTests(int argc, char **argv)
{
    // The build checks that its CTest entries run every class of a program once.
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const Entry &entry : registry())
            std::printf("%s\n", entry.name);
        return 0;
    }
    // Leading arguments that name test classes pick those classes; the rest go to Qt Test, test
    // functions of theirs among them (`tst_note NavigationTest goToTab`). A first word that
    // names no class is a typo or a class renamed, which would leave tests out unnoticed.
    auto isClass = [](const char *name) {
        return std::any_of(registry().begin(), registry().end(),
                           [name](const Entry &entry) { return std::strcmp(name, entry.name) == 0; });
    };
    std::vector<const char *> chosen;
    int first = 1;
    while (first < argc && argv[first][0] != '-' && isClass(argv[first])) {
        chosen.push_back(argv[first]);
        ++first;
    }
    if (chosen.empty() && first < argc && argv[first][0] != '-') {
        qWarning("no test class named %s", argv[first]);
        return 1;
    }
    std::vector<char *> args{argv[0]};
    for (int i = first; i < argc; ++i)
        args.push_back(argv[i]);

    int failures = 0;
    int ran = 0;
    for (const Entry &entry : registry()) {
        if (!chosen.empty()) {
            bool wanted = false;
            for (const char *name : chosen)
                wanted = wanted || std::strcmp(name, entry.name) == 0;
            if (!wanted)
                continue;
        }
        std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), int(args.size()), args.data()) != 0 ? 1 : 0;
        ++ran;
    }
    if (ran == 0) {
        qWarning("no test class matched");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace testing
