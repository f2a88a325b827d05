/*
 * Checks spelling against Hunspell dictionaries, a user word list and a session ignore list. A
 * TDictionary's Load only finds its .aff and .dic pair; the Hunspell checker is built on the first
 * Spell or Suggest, which also fixes the character set that words are converted to and from.
 * TRVHunSpell keeps its dictionaries as shared pointers behind one mutex that every public member
 * takes, and it builds a replacement set outside that mutex before swapping it in. User words live
 * in fCustomWords, with fCustomSet for lookups, while fUnsavedWords and fUnsavedFileName hold what
 * still has to be merged into the file those words were added for.
 */
#include "platform/richedit/RVHunSpell.h"

#include "platform/codepage/CodePage.h"
#include "platform/richedit/HunspellOnDemand.h"
#include "platform/richedit/SpellDictionaries.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Hunspell names some character sets without the hyphen ICU expects ("ISO8859-1").
QByteArray EncodingName(const std::string &name)
{
    // For example, an empty name gives ISO-8859-1 and a name the encoder knows is kept. If
    // "iso8859-15" were unknown, "ISO-" plus "8859-15" would give "ISO-8859-15". Any other unknown
    // name falls back to ISO-8859-1.
    QByteArray result = QByteArray::fromStdString(name).trimmed();
    if (result.isEmpty())
        return QByteArrayLiteral("ISO-8859-1");
    if (QStringEncoder(result.constData()).isValid())
        return result;
    if (result.toUpper().startsWith("ISO8859")) {
        const QByteArray fixed = "ISO-" + result.mid(3);
        if (QStringEncoder(fixed.constData()).isValid())
            return fixed;
    }
    return QByteArrayLiteral("ISO-8859-1");
}

bool IsReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The whole file is decoded as UTF-8, and one invalid sequence makes the whole file be read again
// in the ANSI code page. Trimming each line also drops the carriage return of CRLF files; blank
// lines are skipped and duplicates are kept.
QStringList ParseCustomDic(const QByteArray &bytes)
{
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    if (utf8.hasError())
        text = CodePageToUnicode(CP_ACP, bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList words;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// The Other_Control category also holds tabs, carriage returns and line feeds, so a word
// containing a tab is refused.
bool HasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

TDictionary::TDictionary(const QString &language)
    : fLanguage(language)
{}

TDictionary::~TDictionary() = default;

// Clears the paths and any checker already built, so a failed Load leaves Loaded() false. It only
// records the pair; the files are read in Checker.
bool TDictionary::Load(const QString &dictDir)
{
    fHunspell.reset();
    fAffFile.clear();
    fDicFile.clear();
    if (dictDir.isEmpty() || fLanguage.isEmpty())
        return false;
    QString aff, dic;
    // The program's own folder first, so that a dictionary the user added wins over the system's.
    for (const QString &dir : QStringList{dictDir} + SystemDictionaryDirs()) {
        const QString base = dir + QLatin1Char('/') + fLanguage;
        // Hunspell itself only complains on stderr about missing files and then accepts nothing.
        if (IsReadableFile(base + QStringLiteral(".aff")) && IsReadableFile(base + QStringLiteral(".dic"))) {
            aff = base + QStringLiteral(".aff");
            dic = base + QStringLiteral(".dic");
            break;
        }
    }
    if (aff.isEmpty())
        return false;
    fAffFile = aff;
    fDicFile = dic;
    return true;
}

// Takes the character set from the dictionary itself. fEncoding stays empty until this first call,
// which is why Spell and Suggest call Checker before Encode.
tHunspellChecker &TDictionary::Checker() const
{
    if (!fHunspell) {
        auto hunspell = std::make_unique<tHunspellChecker>(QFile::encodeName(fAffFile).constData(),
                                                           QFile::encodeName(fDicFile).constData());
        fEncoding = EncodingName(hunspell->DictionaryEncoding());
        fHunspell = std::move(hunspell);
    }
    return *fHunspell;
}

// A word the set cannot hold is refused rather than checked in a damaged form, whether the encoder
// reports an error or quietly writes "?". A word that itself contains "?" passes the second test.
bool TDictionary::Encode(const QString &word, std::string *bytes) const
{
    QStringEncoder encoder(fEncoding.constData());
    const QByteArray encoded = encoder.encode(word);
    if (encoder.hasError())
        return false;
    // A character the set cannot hold comes out as "?" without an error from some converters.
    if (encoded.contains('?') && !word.contains(QLatin1Char('?')))
        return false;
    *bytes = encoded.toStdString();
    return true;
}

QString TDictionary::Decode(const std::string &bytes) const
{
    QStringDecoder decoder(fEncoding.constData());
    return decoder.decode(QByteArray::fromStdString(bytes));
}

// An unloaded dictionary rejects the word at once, without building a checker from empty paths.
bool TDictionary::Spell(const QString &word) const
{
    std::string bytes;
    if (!Loaded())
        return false;
    tHunspellChecker &checker = Checker();
    if (!Encode(word, &bytes))
        return false;
    return checker.Spell(bytes);
}

QStringList TDictionary::Suggest(const QString &word) const
{
    std::string bytes;
    if (!Loaded())
        return {};
    tHunspellChecker &checker = Checker();
    if (!Encode(word, &bytes))
        return {};
    QStringList result;
    for (const std::string &suggestion : checker.Suggest(bytes))
        result << Decode(suggestion);
    return result;
}

TRVHunSpell::TRVHunSpell() = default;

TRVHunSpell::~TRVHunSpell()
{
    QMutexLocker lock(&fLock);
    SaveCustomDicLocked(nullptr);
}

QString TRVHunSpell::DictDir() const
{
    QMutexLocker lock(&fLock);
    return fDictDir;
}

void TRVHunSpell::SetDictDir(const QString &dictDir)
{
    QMutexLocker lock(&fLock);
    fDictDir = dictDir;
}

QString TRVHunSpell::CustomDictionaryFileName() const
{
    QMutexLocker lock(&fLock);
    return fCustomFileName;
}

void TRVHunSpell::SetCustomDictionaryFileName(const QString &fileName)
{
    QMutexLocker lock(&fLock);
    fCustomFileName = fileName;
}

// Pending words are written first to the file they were added for, so switching files loses none.
// A file that exists but cannot be opened leaves only the kept words, and the result is false.
bool TRVHunSpell::LoadCustomDic()
{
    QMutexLocker lock(&fLock);
    SaveCustomDicLocked(nullptr);
    // Words that could not be saved stay accepted for the session rather than vanish.
    const QStringList keep = fUnsavedWords;
    fCustomWords.clear();
    fCustomSet.clear();
    bool ok = true;
    if (!fCustomFileName.isEmpty() && QFileInfo::exists(fCustomFileName)) {
        QFile file(fCustomFileName);
        if (file.open(QIODevice::ReadOnly))
            fCustomWords = ParseCustomDic(file.readAll());
        else
            ok = false;
    }
    for (const QString &word : keep) {
        if (!fCustomWords.contains(word))
            fCustomWords << word;
    }
    fCustomSet = QSet<QString>(fCustomWords.cbegin(), fCustomWords.cend());
    return ok;
}

bool TRVHunSpell::SaveCustomDic(QString *error)
{
    QMutexLocker lock(&fLock);
    return SaveCustomDicLocked(error);
}

// Expects fLock to be held. It writes to fUnsavedFileName, not to the current name, and re-reads
// that file so its words stay first and only new ones are appended: a file "a", "b" with "b", "c"
// pending becomes "a", "b", "c". Output is always UTF-8. On failure the pending list is kept, so a
// later call tries again.
bool TRVHunSpell::SaveCustomDicLocked(QString *error)
{
    if (fUnsavedWords.isEmpty())
        return true;
    const QString fileName = fUnsavedFileName;
    if (fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("No user dictionary file is set.");
        return false;
    }
    QStringList words;
    if (QFileInfo::exists(fileName)) {
        QFile current(fileName);
        if (!current.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(fileName, current.errorString());
            return false;
        }
        words = ParseCustomDic(current.readAll());
    }
    for (const QString &word : std::as_const(fUnsavedWords)) {
        if (!words.contains(word))
            words << word;
    }
    QByteArray bytes;
    for (const QString &word : std::as_const(words))
        bytes += word.toUtf8() + '\n';
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    fUnsavedWords.clear();
    fUnsavedFileName.clear();
    return true;
}

bool TRVHunSpell::CustomDicModified() const
{
    QMutexLocker lock(&fLock);
    return !fUnsavedWords.isEmpty();
}

QStringList TRVHunSpell::CustomWords() const
{
    QMutexLocker lock(&fLock);
    return fCustomWords;
}

// Trimming happens before the control-character test, so a trailing line feed is dropped rather
// than refused. A word already known returns true without being marked unsaved.
bool TRVHunSpell::AddToDictionary(const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty() || HasControlCharacter(trimmed))
        return false;
    QMutexLocker lock(&fLock);
    if (fCustomSet.contains(trimmed))
        return true;
    // Words added for one file are never written into another one set later.
    if (!fUnsavedWords.isEmpty() && fUnsavedFileName != fCustomFileName)
        SaveCustomDicLocked(nullptr);
    fCustomWords << trimmed;
    fCustomSet.insert(trimmed);
    fUnsavedWords << trimmed;
    fUnsavedFileName = fCustomFileName;
    return true;
}

void TRVHunSpell::IgnoreAll(const QString &word)
{
    QMutexLocker lock(&fLock);
    if (!word.isEmpty())
        fIgnored.insert(word);
}

void TRVHunSpell::ClearIgnoreList()
{
    QMutexLocker lock(&fLock);
    fIgnored.clear();
}

// DictDir takes fLock itself and QMutex is not recursive, so the directory is read before the lock
// is taken here. Load touches only the new dictionary, which no other thread can reach yet.
bool TRVHunSpell::AddDictionary(const QString &name)
{
    auto dictionary = std::make_shared<TDictionary>(name);
    const bool loaded = dictionary->Load(DictDir());
    QMutexLocker lock(&fLock);
    fDictionaries.push_back(std::move(dictionary));
    return loaded;
}

// Only a dictionary that loaded is reused; one that failed is tried again as a fresh object. The
// outgoing set is swapped into old and released when the function returns, after the lock.
void TRVHunSpell::ReplaceDictionaries(const QStringList &names)
{
    std::vector<std::shared_ptr<TDictionary>> current;
    QString dir;
    {
        QMutexLocker lock(&fLock);
        current = fDictionaries;
        dir = fDictDir;
    }
    // Loading takes a while; the set in use keeps serving checks meanwhile. A dictionary kept
    // from it is shared, never used outside the lock.
    std::vector<std::shared_ptr<TDictionary>> fresh;
    for (const QString &name : names) {
        const auto reuse =
            std::find_if(current.cbegin(), current.cend(), [&](const std::shared_ptr<TDictionary> &d) {
                return d->Language() == name && d->Loaded();
            });
        if (reuse != current.cend()) {
            fresh.push_back(*reuse);
            continue;
        }
        auto dictionary = std::make_shared<TDictionary>(name);
        dictionary->Load(dir);
        fresh.push_back(std::move(dictionary));
    }
    std::vector<std::shared_ptr<TDictionary>> old;
    {
        QMutexLocker lock(&fLock);
        old.swap(fDictionaries);
        fDictionaries = std::move(fresh);
    }
}

// old is declared before the locker, so the dictionaries are released after the lock is freed.
void TRVHunSpell::UnloadAll()
{
    std::vector<std::shared_ptr<TDictionary>> old;
    QMutexLocker lock(&fLock);
    old.swap(fDictionaries);
}

int TRVHunSpell::DictionaryCount() const
{
    QMutexLocker lock(&fLock);
    return int(fDictionaries.size());
}

QStringList TRVHunSpell::DictionaryLanguages() const
{
    QMutexLocker lock(&fLock);
    QStringList names;
    for (const auto &dictionary : fDictionaries)
        names << dictionary->Language();
    return names;
}

// Matches names in use whether or not their files loaded; IsDictionaryUsable adds that test.
bool TRVHunSpell::IsDictionaryLoaded(const QString &name) const
{
    return DictionaryLanguages().contains(name);
}

bool TRVHunSpell::IsDictionaryUsable(const QString &name) const
{
    QMutexLocker lock(&fLock);
    for (const auto &dictionary : fDictionaries) {
        if (dictionary->Language() == name && dictionary->Loaded())
            return true;
    }
    return false;
}

// Expects fLock to be held and a non-empty word, which Spell ensures before the first letter is
// indexed. With "paris" stored, "Paris" and "PARIS" pass and "pArIs" fails; a stored "Paris" does
// not accept "paris".
bool TRVHunSpell::InCustomDictionary(const QString &word) const
{
    if (fCustomSet.contains(word))
        return true;
    const QString lower = word.toLower();
    if (lower == word || !fCustomSet.contains(lower))
        return false;
    QString capitalised = lower;
    capitalised[0] = capitalised.at(0).toUpper();
    return word == capitalised || word == word.toUpper();
}

// The cheap tests come first: the ignore list, then the user words, then each dictionary in order
// until one accepts.
bool TRVHunSpell::Spell(const QString &word) const
{
    if (word.isEmpty())
        return true;
    QMutexLocker lock(&fLock);
    if (fIgnored.contains(word) || InCustomDictionary(word))
        return true;
    for (const auto &dictionary : fDictionaries) {
        if (dictionary->Spell(word))
            return true;
    }
    return false;
}

// Each dictionary's suggestions are appended in turn, skipping any already seen, so the first
// dictionary's order leads.
QStringList TRVHunSpell::Suggest(const QString &word) const
{
    QMutexLocker lock(&fLock);
    QStringList result;
    for (const auto &dictionary : fDictionaries) {
        for (const QString &suggestion : dictionary->Suggest(word)) {
            if (!result.contains(suggestion))
                result << suggestion;
        }
    }
    return result;
}
