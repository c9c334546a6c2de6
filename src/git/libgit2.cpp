// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "git/libgit2_p.h"

#include <QHash>

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

using namespace Qt::StringLiterals;

#ifndef QUILLMARK_LIBGIT2_SONAME
#define QUILLMARK_LIBGIT2_SONAME "libgit2.so"
#endif

namespace libgit2 {

namespace {

std::mutex loadMutex;
Libgit2 table;
void *loadedHandle = nullptr;
// What loading each name gave: empty when it loaded. A name is tried once.
QHash<QByteArray, QString> outcomes;

// Every function of the table from the library, or the name of the first one it lacks.
QString resolve(void *library, Libgit2 *out)
{
#define QUILLMARK_LIBGIT2_RESOLVE(name)                                                                                \
    if (void *symbol = ::dlsym(library, "git_" #name))                                                                 \
        out->name = reinterpret_cast<decltype(out->name)>(symbol);                                                     \
    else                                                                                                               \
        return QString::fromLatin1("git_" #name);
    QUILLMARK_LIBGIT2_FUNCTIONS(QUILLMARK_LIBGIT2_RESOLVE)
#undef QUILLMARK_LIBGIT2_RESOLVE
    return {};
}

QString load(const QByteArray &name)
{
    ::dlerror();
    void *library = ::dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *error = ::dlerror();
        return u"%1 cannot be loaded: %2"_s.arg(QString::fromLocal8Bit(name),
                                                error ? QString::fromLocal8Bit(error) : u"unknown error"_s);
    }
    Libgit2 loaded;
    const QString missing = resolve(library, &loaded);
    if (!missing.isEmpty()) {
        ::dlclose(library);
        return u"%1 has no %2"_s.arg(QString::fromLocal8Bit(name), missing);
    }
    if (loadedHandle) {
        // Another name for the library in use is that library; its global state is set up once.
        if (library == loadedHandle)
            return {};
        ::dlclose(library);
        return u"%1 is not the libgit2 in use"_s.arg(QString::fromLocal8Bit(name));
    }
    const int rc = loaded.libgit2_init();
    if (rc < 0) {
        const git_error *e = loaded.error_last();
        return u"%1 does not start: %2"_s.arg(QString::fromLocal8Bit(name),
                                              e && e->message ? QString::fromUtf8(e->message) : QString::number(rc));
    }
    // No configuration of the user's own git is read: the history store's and the sync's
    // repositories are the program's own, and a sync talks to the remote it was given, as it was given.
    for (int level :
         {GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_PROGRAMDATA})
        loaded.libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, "");
    // The store writes every object it names itself; checking each named object again on every
    // commit would read them back for nothing.
    loaded.libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
    // The library stays loaded for the rest of the run; its global state goes at exit.
    table = loaded;
    loadedHandle = library;
    std::atexit([] { table.libgit2_shutdown(); });
    return {};
}

} // namespace

QByteArray libgit2Name()
{
    const QByteArray chosen = qgetenv("QUILLMARK_LIBGIT2");
    return chosen.isEmpty() ? QByteArray(QUILLMARK_LIBGIT2_SONAME) : chosen;
}

const Libgit2 *loadLibgit2(QString *why)
{
    const QByteArray name = libgit2Name();
    std::lock_guard lock(loadMutex);
    const auto known = outcomes.constFind(name);
    const QString error = known != outcomes.cend() ? *known : outcomes.insert(name, load(name)).value();
    if (error.isEmpty())
        return &table;
    *why = error;
    return nullptr;
}

const Libgit2 &git()
{
    return table;
}

} // namespace libgit2
