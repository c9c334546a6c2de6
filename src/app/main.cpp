// The program: the modes without a window run here on the core library alone; the window is a
// module of its own (windowmain.cpp), loaded when the command line asks for it, so that a
// command-line run does not load the toolkit's graphical libraries.

#include "app/commandline.h"
#include "app/coreapplication.h"
#include "app/windowmodule.h"

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The folder of the running program, from the kernel's own link; empty when it cannot be read.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string whole(path, std::size_t(n));
    const std::size_t slash = whole.rfind('/');
    return slash == std::string::npos ? std::string() : whole.substr(0, slash);
}

// The toolkit reads the system's font configuration (a few dozen files of XML and the font caches)
// at the window's first text: the longest single step of a window's start, and one that needs
// nothing of the window. A thread reads it while the window's libraries load; the font library
// keeps what it read, and the toolkit finds it read. The thread is never destroyed, so that no end
// of the process can meet it unjoined.
std::thread *fontConfiguration = nullptr;

void startReadingFontConfiguration()
{
    void *library = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return;
    auto init = reinterpret_cast<int (*)()>(::dlsym(library, "FcInit"));
    if (!init)
        return;
    try {
        fontConfiguration = new std::thread(init);
    } catch (const std::system_error &) {
        // No thread to spare: the toolkit reads the configuration itself when it needs it.
    }
}

void awaitFontConfiguration()
{
    if (fontConfiguration && fontConfiguration->joinable())
        fontConfiguration->join();
}

// Loads the window module beside the program (the build folder) or in the program's folder of
// libraries (installed) and runs it.
int runWindow(int argc, char **argv)
{
    const std::string folder = programFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "quillmark: cannot find the program's own folder\n");
        return cli::ExitError;
    }
    const std::string places[] = {folder + '/' + WindowModuleFile,
                                  folder + '/' + QUILLMARK_WINDOW_MODULE_DIR + '/' + WindowModuleFile};
    startReadingFontConfiguration();
    std::string errors;
    for (const std::string &place : places) {
        if (::access(place.c_str(), F_OK) != 0)
            continue;
        void *module = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            errors += std::string("\n  ") + ::dlerror();
            continue;
        }
        auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, WindowEntryName));
        if (!entry) {
            errors += std::string("\n  ") + place + ": no " + WindowEntryName;
            continue;
        }
        const int status = entry(argc, argv, awaitFontConfiguration);
        awaitFontConfiguration();
        return status;
    }
    awaitFontConfiguration();
    std::fprintf(stderr, "quillmark: cannot load the window (%s, beside the program or in %s)%s\n", WindowModuleFile,
                 (folder + '/' + QUILLMARK_WINDOW_MODULE_DIR).c_str(), errors.c_str());
    return cli::ExitError;
}

} // namespace

int main(int argc, char **argv)
{
    // The command line is read before any window exists; the modes without a window need no
    // display and run on a core application.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    const cli::Request request = cli::parse(arguments);
    if (request.headless()) {
        QCoreApplication app(argc, argv);
        setUpCoreApplication();
        return cli::run(request);
    }
    return runWindow(argc, argv);
}
