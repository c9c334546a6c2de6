// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program: a launcher on the C library alone, which loads the module the command line asks
// for (modules.h). It is kept free of Qt and of C++'s library so that a window's start can begin
// to read the font configuration at once, while Qt itself is still being loaded.

#include "app/installpaths.h"
#include "app/modules.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The folder of the running program, from the kernel's own link; false when it cannot be read.
bool programFolder(char (&folder)[PATH_MAX])
{
    const ssize_t n = ::readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (n <= 0)
        return false;
    folder[n] = '\0';
    char *slash = std::strrchr(folder, '/');
    if (!slash)
        return false;
    *slash = '\0';
    return true;
}

// What went wrong on the way to a module, for the message that names the places looked in.
struct Reasons
{
    char text[4096] = "";

    void add(const char *reason)
    {
        const std::size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, "\n  %s", reason);
    }
};

// The entry of the module beside the program (the build folder) or in the program's folder of
// libraries (installed); null when neither place has it.
void *loadEntry(const char *folder, const char *file, const char *entryName, Reasons &reasons)
{
    char places[2][PATH_MAX + 64];
    std::snprintf(places[0], sizeof places[0], "%s/%s", folder, file);
    std::snprintf(places[1], sizeof places[1], "%s/%s/%s", folder, InstalledModuleFolder, file);
    for (const char *place : places) {
        if (::access(place, F_OK) != 0)
            continue;
        void *module = ::dlopen(place, RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            reasons.add(::dlerror());
            continue;
        }
        if (void *entry = ::dlsym(module, entryName))
            return entry;
        char reason[sizeof places + 64];
        std::snprintf(reason, sizeof reason, "%s: no %s", place, entryName);
        reasons.add(reason);
    }
    return nullptr;
}

// The toolkit reads the system's font configuration (a few dozen files of XML and the font caches)
// at the window's first text: the longest single step of a window's start, and one that needs
// nothing of the window. A thread reads it while Qt and the window load; the font library keeps
// what it read, and the toolkit finds it read.
pthread_t fontThread;
bool fontThreadRunning = false;

void *readFontConfiguration(void *init)
{
    reinterpret_cast<int (*)()>(init)();
    return nullptr;
}

void startReadingFontConfiguration()
{
    void *library = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return;
    // Without the library or a thread to spare, the toolkit reads the configuration when it needs it.
    if (void *init = ::dlsym(library, "FcInit"))
        fontThreadRunning = ::pthread_create(&fontThread, nullptr, readFontConfiguration, init) == 0;
}

void awaitFontConfiguration()
{
    if (fontThreadRunning) {
        ::pthread_join(fontThread, nullptr);
        fontThreadRunning = false;
    }
}

// The command lines that can only mean the window: none, or a notebook folder alone. Any other
// goes to the command-line module first, which reads it whole.
bool plainlyTheWindow(int argc, char **argv)
{
    if (argc > 2)
        return false;
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-')
            return false;
    return true;
}

int runWindow(const char *folder, int argc, char **argv)
{
    Reasons reasons;
    auto entry = reinterpret_cast<WindowEntry>(loadEntry(folder, WindowModuleFile, WindowEntryName, reasons));
    if (!entry) {
        awaitFontConfiguration();
        std::fprintf(stderr, "quillmark: cannot load the window (%s, beside the program or in %s/%s)%s\n",
                     WindowModuleFile, folder, InstalledModuleFolder, reasons.text);
        return LaunchFailed;
    }
    const int status = entry(argc, argv, awaitFontConfiguration);
    awaitFontConfiguration();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    char folder[PATH_MAX];
    if (!programFolder(folder)) {
        std::fprintf(stderr, "quillmark: cannot find the program's own folder\n");
        return LaunchFailed;
    }
    if (plainlyTheWindow(argc, argv)) {
        startReadingFontConfiguration();
        return runWindow(folder, argc, argv);
    }
    Reasons reasons;
    auto entry =
        reinterpret_cast<CommandLineEntry>(loadEntry(folder, CommandLineModuleFile, CommandLineEntryName, reasons));
    if (!entry) {
        std::fprintf(stderr, "quillmark: cannot load the command line (%s, beside the program or in %s/%s)%s\n",
                     CommandLineModuleFile, folder, InstalledModuleFolder, reasons.text);
        return LaunchFailed;
    }
    const int status = entry(argc, argv);
    if (status != WindowWanted)
        return status;
    startReadingFontConfiguration();
    return runWindow(folder, argc, argv);
}
