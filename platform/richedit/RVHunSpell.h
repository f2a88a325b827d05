#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class tHunspellChecker;

// One Hunspell dictionary: a pair of files "<Language>.aff" and "<Language>.dic". Not safe for use
// from several threads at once; TRVHunSpell serialises every use.
class TDictionary
{
public:
    explicit TDictionary(const QString &language);
    ~TDictionary();
    TDictionary(const TDictionary &) = delete;
    TDictionary &operator=(const TDictionary &) = delete;

    QString Language() const { return fLanguage; }

    // Loads dictDir + "/" + Language() + ".aff" and ".dic", or, when dictDir has no such pair, the pair
    // of the system's dictionary folders (SystemDictionaryDirs). False, and nothing loaded, when no
    // folder has both files readable. Reading the pair takes a good part of a second for a large
    // dictionary, so it waits for the first word checked: a dictionary named in the settings costs the
    // start-up nothing.
    bool Load(const QString &dictDir);
    bool Loaded() const { return !fAffFile.isEmpty(); }

    // Whether the dictionary accepts the word. A dictionary that is not loaded accepts nothing,
    // nor does one whose character set cannot hold the word.
    bool Spell(const QString &word) const;
    QStringList Suggest(const QString &word) const;

private:
    // The checker, made from the pair on the first call. Like every use of a dictionary, under the
    // spell checker's lock.
    tHunspellChecker &Checker() const;
    bool Encode(const QString &word, std::string *bytes) const;
    QString Decode(const std::string &bytes) const;

    QString fLanguage;
    QString fAffFile;
    QString fDicFile;
    mutable QByteArray fEncoding;
    mutable std::unique_ptr<tHunspellChecker> fHunspell;
};

// The spell checker the editor and the spelling dialog talk to: the dictionaries in use (in the
// order they were added), the user dictionary and the session's ignore list.
//
// Spell may be called from the editor's background thread while the user-interface thread loads
// or replaces dictionaries: every member takes one lock, and ReplaceDictionaries makes the new set
// before it swaps it in, so a word is never checked against a half-replaced set. A dictionary reads
// its files on the first check, under that lock.
//
// The user dictionary is a UTF-8 text file, one word per line. Added words are kept in memory and
// written on SaveCustomDic, before another file is loaded and when the checker is destroyed. Saving
// merges with the file as it is then, so words another instance added meanwhile are kept; the file
// is replaced atomically.
class TRVHunSpell
{
public:
    TRVHunSpell();
    ~TRVHunSpell();
    TRVHunSpell(const TRVHunSpell &) = delete;
    TRVHunSpell &operator=(const TRVHunSpell &) = delete;

    QString DictDir() const;
    void SetDictDir(const QString &dictDir);
    QString CustomDictionaryFileName() const;
    void SetCustomDictionaryFileName(const QString &fileName);

    // Saves words still unsaved (to the file they were added for), then reads the user dictionary
    // from CustomDictionaryFileName. A missing file is an empty dictionary; false when the file
    // exists but cannot be read. Text that is not UTF-8 is read in the ANSI code page.
    bool LoadCustomDic();
    // Writes the user dictionary. True also when there was nothing to write; false with *error set
    // when no file name is set or the file cannot be written (the words stay in memory).
    bool SaveCustomDic(QString *error = nullptr);
    bool CustomDicModified() const;
    QStringList CustomWords() const;

    // Adds a word to the user dictionary. Blanks around it are dropped; an empty text or one
    // holding line breaks or other control characters is refused (false).
    bool AddToDictionary(const QString &word);

    // Words accepted for the rest of the session only.
    void IgnoreAll(const QString &word);
    void ClearIgnoreList();

    // Appends a dictionary and loads it from DictDir. The dictionary stays in use when loading
    // fails (it then accepts nothing); the result tells whether it loaded.
    bool AddDictionary(const QString &name);
    // The dictionaries in use become the named ones, in that order. Those already loaded are
    // kept, the others are loaded first; the set is swapped in at once.
    void ReplaceDictionaries(const QStringList &names);
    void UnloadAll();

    int DictionaryCount() const;
    // The Language of each dictionary in use, in order.
    QStringList DictionaryLanguages() const;
    bool IsDictionaryLoaded(const QString &name) const;
    // Whether the named dictionary in use actually loaded its files.
    bool IsDictionaryUsable(const QString &name) const;

    // True when the word is empty, ignored, in the user dictionary or accepted by any dictionary in
    // use, tried in order. With no dictionary in use every other word is misspelt. A word in the
    // user dictionary written in lower case is also accepted capitalised or in capitals.
    bool Spell(const QString &word) const;
    // Suggestions of every dictionary in use, in order, each suggestion once.
    QStringList Suggest(const QString &word) const;

private:
    bool SaveCustomDicLocked(QString *error);
    bool InCustomDictionary(const QString &word) const;

    mutable QMutex fLock;
    QString fDictDir;
    QString fCustomFileName;
    std::vector<std::shared_ptr<TDictionary>> fDictionaries;
    QStringList fCustomWords;
    QSet<QString> fCustomSet;
    QStringList fUnsavedWords;
    QString fUnsavedFileName;
    QSet<QString> fIgnored;
};
