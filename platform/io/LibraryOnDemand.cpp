/*
 * Opens shared libraries with dlopen and looks up their functions with dlsym, aborting with a
 * stderr message that names the library and any missing function.
 */
#include "platform/io/LibraryOnDemand.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

void *LoadLibraryOrEnd(const char *soname, const char *what)
{
    // RTLD_NOW resolves every symbol at once, so a broken library fails here and not at a later
    // call.
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "qorcardfile: the %s library cannot be loaded: %s\n", what, dlerror());
        std::abort();
    }
    return library;
}

void *LibraryFunctionOrEnd(void *library, const char *name, const char *what)
{
    void *function = dlsym(library, name);
    if (!function) {
        std::fprintf(stderr, "qorcardfile: the %s library lacks %s\n", what, name);
        std::abort();
    }
    return function;
}
