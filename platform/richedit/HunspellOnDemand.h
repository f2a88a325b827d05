#pragma once

#include <memory>
#include <string>
#include <vector>

// One Hunspell checker made from an .aff/.dic pair, through the library's C interface. The library is
// loaded when the first checker is made, not when the program starts: a start that checks no word never
// needs it, and its loading was part of the start-up's time in the dynamic loader. A library that cannot be
// loaded ends the program with a message naming it, as the dynamic loader did when it was linked.
class tHunspellChecker
{
public:
    tHunspellChecker(const char *affFile, const char *dicFile);
    ~tHunspellChecker();
    tHunspellChecker(const tHunspellChecker &) = delete;
    tHunspellChecker &operator=(const tHunspellChecker &) = delete;

    // The character set the dictionary's words are in, as its .aff file names it.
    std::string DictionaryEncoding() const;
    // Words are in DictionaryEncoding(). A word holding a NUL byte is no word of any dictionary.
    bool Spell(const std::string &word) const;
    std::vector<std::string> Suggest(const std::string &word) const;

private:
    struct tHandle;
    std::unique_ptr<tHandle> fHandle;
};

// Whether the spelling library has been loaded into the process.
bool HunspellLoaded();
// Loads the spelling library now, if not yet loaded. Called soon after start-up, so that a library that
// cannot be loaded ends the program before the user has done any work.
void LoadHunspell();
