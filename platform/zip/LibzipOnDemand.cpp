/*
 * Defines the libzip functions the program calls, each one passing its call on to the real
 * function in a libzip loaded only when it is first needed. Library() loads the library under a
 * mutex and publishes the handle in gLibrary with a double-checked atomic, so later calls take no
 * lock. LibzipLoaded only reads that handle, and LoadLibzip forces the load early. Each forwarder
 * resolves its own symbol through Real on its first call and keeps the pointer in a function-local
 * static, so the first call of any forwarder is also what loads the library.
 * zip_source_make_command_bitmap is built here instead, because a variadic call cannot be passed
 * on.
 */
#include "platform/zip/LibzipOnDemand.h"

#include "platform/io/LibraryOnDemand.h"

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <zip.h>

namespace {

// Null until the library is loaded. It is read with acquire, so a thread that sees the handle also
// sees the library loaded behind it.
std::atomic<void *> gLibrary{nullptr};

void *Library()
{
    // Fast path: once the handle is published, no lock is taken.
    if (void *library = gLibrary.load(std::memory_order_acquire))
        return library;
    static std::mutex lock;
    const std::lock_guard guard(lock);
    // Checked again under the lock, because another thread may have loaded the library while this
    // one waited; without this check the library would be loaded twice.
    if (void *library = gLibrary.load(std::memory_order_acquire))
        return library;
    void *library = LoadLibraryOrEnd(QOR_LIBZIP_SONAME, "archive");
    gLibrary.store(library, std::memory_order_release);
    return library;
}

// Only the type of the first argument is used, to give the pointer the signature of the libzip
// declaration. Its value, &::name inside a forwarder, is that forwarder itself and must never be
// called.
template <typename F> F Real(F, const char *name)
{
    return reinterpret_cast<F>(LibraryFunctionOrEnd(Library(), name, "archive"));
}

} // namespace

bool LibzipLoaded()
{
    return gLibrary.load(std::memory_order_acquire) != nullptr;
}

void LoadLibzip()
{
    Library();
}

// Each function looks its counterpart up once; the pointer is kept in a static of its own.
#define QOR_FORWARD(result, name, params, args)                                                              \
    result name params                                                                                       \
    {                                                                                                        \
        static const auto real = Real(&::name, #name);                                                       \
        return real args;                                                                                    \
    }

extern "C" {

// Each function-local static is initialised once, even when first calls race, as C++ guarantees
// for such statics.
QOR_FORWARD(int, zip_close, (zip_t * a), (a))
QOR_FORWARD(void, zip_discard, (zip_t * a), (a))
QOR_FORWARD(zip_error_t *, zip_get_error, (zip_t * a), (a))
QOR_FORWARD(void, zip_error_clear, (zip_t * a), (a))
QOR_FORWARD(int, zip_error_code_zip, (const zip_error_t *a), (a))
QOR_FORWARD(void, zip_error_fini, (zip_error_t * a), (a))
QOR_FORWARD(void, zip_error_init, (zip_error_t * a), (a))
QOR_FORWARD(void, zip_error_init_with_code, (zip_error_t * a, int b), (a, b))
QOR_FORWARD(void, zip_error_set, (zip_error_t * a, int b, int c), (a, b, c))
QOR_FORWARD(const char *, zip_error_strerror, (zip_error_t * a), (a))
QOR_FORWARD(zip_int64_t, zip_error_to_data, (const zip_error_t *a, void *b, zip_uint64_t c), (a, b, c))
QOR_FORWARD(int, zip_fclose, (zip_file_t * a), (a))
QOR_FORWARD(zip_int64_t, zip_file_add, (zip_t * a, const char *b, zip_source_t *c, zip_flags_t d),
            (a, b, c, d))
QOR_FORWARD(zip_error_t *, zip_file_get_error, (zip_file_t * a), (a))
QOR_FORWARD(int, zip_file_get_external_attributes,
            (zip_t * a, zip_uint64_t b, zip_flags_t c, zip_uint8_t *d, zip_uint32_t *e), (a, b, c, d, e))
QOR_FORWARD(int, zip_file_set_encryption, (zip_t * a, zip_uint64_t b, zip_uint16_t c, const char *d),
            (a, b, c, d))
QOR_FORWARD(zip_file_t *, zip_fopen_index_encrypted,
            (zip_t * a, zip_uint64_t b, zip_flags_t c, const char *d), (a, b, c, d))
QOR_FORWARD(zip_int64_t, zip_fread, (zip_file_t * a, void *b, zip_uint64_t c), (a, b, c))
QOR_FORWARD(zip_int64_t, zip_get_num_entries, (zip_t * a, zip_flags_t b), (a, b))
QOR_FORWARD(zip_t *, zip_open, (const char *a, int b, int *c), (a, b, c))
QOR_FORWARD(zip_t *, zip_open_from_source, (zip_source_t * a, int b, zip_error_t *c), (a, b, c))
QOR_FORWARD(zip_source_t *, zip_source_buffer_create, (const void *a, zip_uint64_t b, int c, zip_error_t *d),
            (a, b, c, d))
QOR_FORWARD(int, zip_source_close, (zip_source_t * a), (a))
QOR_FORWARD(zip_error_t *, zip_source_error, (zip_source_t * a), (a))
QOR_FORWARD(void, zip_source_free, (zip_source_t * a), (a))
QOR_FORWARD(zip_source_t *, zip_source_function, (zip_t * a, zip_source_callback b, void *c), (a, b, c))
QOR_FORWARD(int, zip_source_is_deleted, (zip_source_t * a), (a))
QOR_FORWARD(void, zip_source_keep, (zip_source_t * a), (a))
QOR_FORWARD(int, zip_source_open, (zip_source_t * a), (a))
QOR_FORWARD(zip_int64_t, zip_source_read, (zip_source_t * a, void *b, zip_uint64_t c), (a, b, c))
QOR_FORWARD(int, zip_stat_index, (zip_t * a, zip_uint64_t b, zip_flags_t c, zip_stat_t *d), (a, b, c, d))
QOR_FORWARD(void, zip_stat_init, (zip_stat_t * a), (a))
QOR_FORWARD(int, zip_compression_method_supported, (zip_int32_t a, int b), (a, b))
QOR_FORWARD(int, zip_encryption_method_supported, (zip_uint16_t a, int b), (a, b))

// Variadic, so it cannot be passed on; it is what libzip's own does: a bit for each command up to the -1
// that ends the list.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t first, ...)
{
    // The first command is a named parameter, so it is added before the variadic list is walked.
    zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(first);
    va_list commands;
    va_start(commands, first);
    for (;;) {
        // Enum values passed through the ellipsis arrive promoted to int, so they are read as int.
        // The -1 that ends the list is required, or the loop never stops.
        const int command = va_arg(commands, int);
        if (command < 0)
            break;
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    }
    va_end(commands);
    return bitmap;
}

} // extern "C"
