/*
 * Loads the FluidSynth shared library at run time and fills a table with one function pointer per
 * name in BEATSMITH_FLUID_FUNCTIONS. It returns that table, or nullptr with a message in `error`
 * that names the library, the reason and the package to install.
 */
#include "playback/FluidLibrary.h"

#include <dlfcn.h>

std::unique_ptr<const FluidLibrary> FluidLibrary::open(QString& error, const char* fileName)
{
    // With no name given, the library name built against is used.
    if (!fileName)
        fileName = BEATSMITH_FLUIDSYNTH_SONAME;
    const auto cannot = [&error, fileName](const QString& why) {
        error = QStringLiteral("The built-in playback needs the FluidSynth library %1, which could not be "
                               "loaded (%2): install the package %3.")
                    .arg(QString::fromLocal8Bit(fileName), why, QStringLiteral(BEATSMITH_FLUIDSYNTH_PACKAGE));
        return nullptr;
    };
    // RTLD_NOW resolves every symbol now, so a library with unresolved dependencies fails here and
    // not later in playback.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return cannot(QString::fromLocal8Bit(::dlerror()));
    auto library = std::make_unique<FluidLibrary>();
    QString missing;
// Every name is looked up, but only the first missing one is kept for the message.
#define BEATSMITH_FLUID_FIND(name)                                                                                     \
    library->name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                       \
    if (!library->name && missing.isEmpty())                                                                           \
        missing = QStringLiteral(#name);
    BEATSMITH_FLUID_FUNCTIONS(BEATSMITH_FLUID_FIND)
#undef BEATSMITH_FLUID_FIND
    // RTLD_NODELETE keeps the library mapped: the functions stay valid.
    ::dlclose(handle);
    // One missing function fails the whole open, and the partly filled table is freed here.
    if (!missing.isEmpty())
        return cannot(QStringLiteral("it has no function %1: it is older than FluidSynth 2.2").arg(missing));
    return library;
}
