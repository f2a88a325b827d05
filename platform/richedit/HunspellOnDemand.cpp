/*
 * Wraps Hunspell's C interface behind a checker class whose library is opened on first use.
 * Library() resolves the six functions into one static table once and publishes it through an
 * atomic pointer. Each checker's handle binds a reference to that table when it is made, so making
 * the first checker loads the library, and every later call only reads the table. LoadHunspell
 * forces the same loading early, and HunspellLoaded only looks at the pointer.
 */
#include "platform/richedit/HunspellOnDemand.h"

#include "platform/io/LibraryOnDemand.h"

#include <atomic>
#include <hunspell/hunspell.h>
#include <mutex>

namespace {

struct tHunspellLibrary
{
    decltype(&Hunspell_create) Create = nullptr;
    decltype(&Hunspell_destroy) Destroy = nullptr;
    decltype(&Hunspell_get_dic_encoding) Encoding = nullptr;
    decltype(&Hunspell_spell) Spell = nullptr;
    decltype(&Hunspell_suggest) Suggest = nullptr;
    decltype(&Hunspell_free_list) FreeList = nullptr;
};

std::atomic<const tHunspellLibrary *> gLibrary{nullptr};

template <typename F> void Find(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(LibraryFunctionOrEnd(library, name, "spelling"));
}

const tHunspellLibrary &Library()
{
    // Fast path: the acquire load pairs with the release store below, so a non-null pointer means
    // every function pointer in the table is already set.
    if (const tHunspellLibrary *loaded = gLibrary.load(std::memory_order_acquire))
        return *loaded;
    static std::mutex lock;
    static tHunspellLibrary functions;
    const std::lock_guard guard(lock);
    // Checked again under the lock, since another thread may have finished loading while this one
    // waited for it.
    if (const tHunspellLibrary *loaded = gLibrary.load(std::memory_order_acquire))
        return *loaded;
    void *library = LoadLibraryOrEnd(QOR_HUNSPELL_SONAME, "spelling");
    Find(library, functions.Create, "Hunspell_create");
    Find(library, functions.Destroy, "Hunspell_destroy");
    Find(library, functions.Encoding, "Hunspell_get_dic_encoding");
    Find(library, functions.Spell, "Hunspell_spell");
    Find(library, functions.Suggest, "Hunspell_suggest");
    Find(library, functions.FreeList, "Hunspell_free_list");
    // Published only after all six lookups succeeded; a failed lookup has already ended the
    // program, so no half-filled table is ever seen.
    gLibrary.store(&functions, std::memory_order_release);
    return functions;
}

} // namespace

struct tHunspellChecker::tHandle
{
    const tHunspellLibrary &Functions = Library();
    Hunhandle *Checker = nullptr;
};

tHunspellChecker::tHunspellChecker(const char *affFile, const char *dicFile)
    : fHandle(std::make_unique<tHandle>())
{
    // A null handle from Create is allowed for. Every method then treats the checker as empty: no
    // encoding, no word spelled, no suggestions.
    fHandle->Checker = fHandle->Functions.Create(affFile, dicFile);
}

tHunspellChecker::~tHunspellChecker()
{
    if (fHandle->Checker)
        fHandle->Functions.Destroy(fHandle->Checker);
}

std::string tHunspellChecker::DictionaryEncoding() const
{
    const char *encoding = fHandle->Checker ? fHandle->Functions.Encoding(fHandle->Checker) : nullptr;
    return encoding ? std::string(encoding) : std::string();
}

bool tHunspellChecker::Spell(const std::string &word) const
{
    // A NUL inside the string would cut c_str() short, so the word checked would not be the one
    // asked about.
    if (!fHandle->Checker || word.find('\0') != std::string::npos)
        return false;
    return fHandle->Functions.Spell(fHandle->Checker, word.c_str()) != 0;
}

std::vector<std::string> tHunspellChecker::Suggest(const std::string &word) const
{
    std::vector<std::string> result;
    if (!fHandle->Checker || word.find('\0') != std::string::npos)
        return result;
    char **list = nullptr;
    // The count says how many entries of list are filled; each is copied into a std::string before
    // the library frees them.
    const int count = fHandle->Functions.Suggest(fHandle->Checker, &list, word.c_str());
    for (int i = 0; i < count; ++i)
        result.emplace_back(list[i]);
    // The list was allocated by the library and is handed back to it to free, with the same count.
    if (list)
        fHandle->Functions.FreeList(fHandle->Checker, &list, count);
    return result;
}

bool HunspellLoaded()
{
    return gLibrary.load(std::memory_order_acquire) != nullptr;
}

void LoadHunspell()
{
    Library();
}
