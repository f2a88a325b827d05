/*
 * Finds the dictionaries folder, lists the ".dic" files of that folder and of the system's
 * folders, and names each dictionary after its file. It builds the choice rows and the lists of
 * names to load from those files, and it sets up a TRVHunSpell with the folder and the user
 * dictionary. It also picks a dictionary for a locale and installs a chosen ".dic" file, with its
 * ".aff" file, into the folder. The list overloads without a folder look it up each time through
 * GetDictionariesDir(true).
 */
#include "platform/richedit/SpellDictionaries.h"

#include "platform/richedit/RVHunSpell.h"
#include "platform/system/EnumFiles.h"
#include "platform/system/QORpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace {

// QSaveFile replaces the target only on commit, so the target is left as it was on any failure.
// The error text is set only when error is non-null.
bool CopyFileAtomically(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString());
        return false;
    }
    char buffer[64 * 1024];
    // The loop reads 64 KiB at a time until read returns 0 at the end; a negative result is a read
    // error.
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString());
            return false;
        }
        if (got == 0)
            break;
        // A short write counts as a failure.
        if (out.write(buffer, got) != got) {
            if (error)
                *error = QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString());
            return false;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString());
        return false;
    }
    return true;
}

bool IsSameFile(const QString &a, const QString &b)
{
    // A missing file has an empty canonical path, so it never counts as the same file as anything.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString DictionariesDirFor(bool portable, const QString &programDir, const QString &commonAppDataDir)
{
    const QString base = portable ? programDir : commonAppDataDir;
    // An empty base gives no folder, rather than a relative "/dictionaries".
    if (base.isEmpty())
        return QString();
    return portable ? base + QStringLiteral("/dictionaries")
                    : base + QStringLiteral("/qorCardfile/dictionaries");
}

QString GetDictionariesDir(bool create)
{
    const QString folder = DictionariesDirFor(
        IsRunningFromRemovableDrive(), QCoreApplication::applicationDirPath(), GetCommonAppDataFolder());
    if (folder.isEmpty())
        return QString();
    if (QFileInfo(folder).isDir())
        return folder;
    // The folder is checked again after mkpath, so only a real folder is returned.
    if (create && QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return folder;
    return QString();
}

QStringList SystemDictionaryDirs()
{
    if (qEnvironmentVariableIsSet("DICPATH"))
        return qEnvironmentVariable("DICPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell")};
}

void ListDictionaryFiles(QStringList &list)
{
    ListDictionaryFiles(list, GetDictionariesDir(true));
}

void ListDictionaryFiles(QStringList &list, const QString &folder)
{
    // Folder listings came in name order where the program grew up; the choice list and the load
    // order stay that way instead of following the file system's hash order.
    const auto byName = [](const QString &a, const QString &b) {
        // The order ignores letter case, so "de_DE.dic" comes before "EN_us.dic".
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    QStringList files;
    EnumFiles(files, folder, QStringLiteral("/*.dic"));
    std::sort(files.begin(), files.end(), byName);
    QStringList names;
    for (const QString &file : std::as_const(files))
        names << DictionaryNameOfFile(file);
    QStringList system;
    for (const QString &dir : SystemDictionaryDirs()) {
        QStringList found;
        EnumFiles(found, dir, QStringLiteral("/*.dic"));
        for (const QString &file : std::as_const(found)) {
            const QString name = DictionaryNameOfFile(file);
            // A system file is skipped when its name is already known, ignoring letter case:
            // either from the program's folder or from an earlier DICPATH folder. For example,
            // en_US.dic in the program's folder hides /usr/share/hunspell/en_US.dic.
            if (!names.contains(name, Qt::CaseInsensitive)) {
                names << name;
                system << file;
            }
        }
    }
    // The system files are sorted only after this pruning, so folder order decides which copy is
    // kept, while name order decides where it is listed.
    std::sort(system.begin(), system.end(), byName);
    // Files are appended after whatever the list already holds.
    list += files;
    list += system;
}

QString DictionaryNameOfFile(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // For example, "en_US.dic" gives "en_US"; "EN.DIC" is left whole because the removal respects
    // letter case.
    name.remove(QStringLiteral(".dic"), Qt::CaseSensitive);
    return name;
}

void InitSpellChecker(TRVHunSpell &speller, const QString &folder)
{
    // The order matters: the checker is emptied, then given the folder and the user dictionary's
    // path, and only then is the user dictionary loaded. An empty folder gives an empty path.
    speller.UnloadAll();
    speller.SetDictDir(folder);
    speller.SetCustomDictionaryFileName(
        folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QString::fromUtf16(CustomDictionaryFile));
    speller.LoadCustomDic();
}

void InitSpellChecker(TRVHunSpell &speller)
{
    InitSpellChecker(speller, GetDictionariesDir(true));
}

QList<TDictionaryChoice> ListDictionaryChoices(const TRVHunSpell &speller, const QStringList &files)
{
    const QStringList inUse = speller.DictionaryLanguages();
    QList<TDictionaryChoice> choices;
    for (const QString &file : files) {
        const QString name = DictionaryNameOfFile(file);
        // A row is checked only on an exact, letter-case match with a language in use.
        choices.append({name, inUse.contains(name)});
    }
    return choices;
}

QList<TDictionaryChoice> ListDictionaryChoices(const TRVHunSpell &speller)
{
    QStringList files;
    ListDictionaryFiles(files);
    return ListDictionaryChoices(speller, files);
}

void LoadDictionariesInUse(TRVHunSpell &speller, const QStringList &namesInUse, const QStringList &files)
{
    // The dictionaries already in use come first; the matching files follow in the order of files,
    // matched ignoring letter case.
    QStringList names = speller.DictionaryLanguages();
    for (const QString &file : files) {
        const QString name = DictionaryNameOfFile(file);
        if (namesInUse.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    speller.ReplaceDictionaries(names);
}

void LoadDictionariesInUse(TRVHunSpell &speller, const QStringList &namesInUse)
{
    QStringList files;
    ListDictionaryFiles(files);
    LoadDictionariesInUse(speller, namesInUse, files);
}

QString DictionaryForLocale(const QStringList &files, const QLocale &locale)
{
    QStringList names;
    for (const QString &file : files)
        names << DictionaryNameOfFile(file);
    // The key maps "-" to "_" and lowers the case, so "de-AT" becomes "de_at". The language is the
    // key before its first "_", so "de_at" gives "de".
    const auto key = [](QString name) { return name.replace(QLatin1Char('-'), QLatin1Char('_')).toLower(); };
    const auto language = [&key](const QString &name) { return key(name).section(QLatin1Char('_'), 0, 0); };
    const QString wanted = key(locale.name());
    const QString wantedLanguage = language(locale.name());
    const auto first = [&names](const std::function<bool(const QString &)> &fits) {
        const auto found = std::find_if(names.cbegin(), names.cend(), fits);
        return found == names.cend() ? QString() : *found;
    };
    // The tests are tried in order, and within each test the first name in the order of files
    // wins. For example, with locale de_AT and files de_DE and en_US: no "de_at", no plain "de",
    // then the third test gives "de_DE".
    for (const auto &fits : std::initializer_list<std::function<bool(const QString &)>>{
             [&](const QString &n) { return key(n) == wanted; },
             [&](const QString &n) { return key(n) == wantedLanguage; },
             [&](const QString &n) { return language(n) == wantedLanguage; },
             [&](const QString &n) { return key(n) == QLatin1String("en_us"); },
             [&](const QString &n) { return language(n) == QLatin1String("en"); },
         }) {
        if (const QString name = first(fits); !name.isEmpty())
            return name;
    }
    return QString();
}

QLocale SpellingLocale()
{
    // The first variable with a non-empty value wins, even when a later one names another locale.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // "de_AT.UTF-8@euro" names the locale "de_AT".
        const QString value =
            qEnvironmentVariable(variable).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (!value.isEmpty())
            return QLocale(value);
    }
    return QLocale::system();
}

void ApplyDictionaryChoices(TRVHunSpell &speller, const QList<TDictionaryChoice> &choices)
{
    QStringList names;
    for (const TDictionaryChoice &choice : choices) {
        // Checked rows keep their row order, and that becomes the load order.
        if (choice.Checked)
            names << choice.Name;
    }
    speller.ReplaceDictionaries(names);
}

QStringList DictionaryNamesInUse(const TRVHunSpell &speller)
{
    QStringList names;
    // The first spelling of a name is kept; for example, ["en_US", "EN_us"] gives ["en_US"].
    for (const QString &name : speller.DictionaryLanguages()) {
        // The settings file cannot hold two keys differing in letter case only.
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

bool InstallDictionary(const QString &dicPath, QString *error)
{
    const QString folder = GetDictionariesDir(true);
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("The dictionaries folder cannot be created.");
        return false;
    }
    return InstallDictionaryInto(dicPath, folder, error);
}

bool InstallDictionaryInto(const QString &dicPath, const QString &folder, QString *error)
{
    // mkpath also succeeds for a folder that already exists, so only a folder that cannot be made
    // fails here.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The dictionaries folder cannot be created.");
        return false;
    }
    const QFileInfo dic(dicPath);
    const QString target = folder + QLatin1Char('/') + dic.fileName();
    // Copying a file onto itself is refused and reported.
    if (IsSameFile(dicPath, target)) {
        if (error)
            *error = QStringLiteral("\"%1\" is already in the dictionaries folder.").arg(dic.fileName());
        return false;
    }
    if (!CopyFileAtomically(dicPath, target, error))
        return false;
    // The ".aff" path takes the ".dic" file's complete base name in its own folder, so
    // "a/en_US.dic" gives "a/en_US.aff". It is copied only when it exists, and a failure there is
    // ignored.
    const QString aff = dic.path() + QLatin1Char('/') + dic.completeBaseName() + QStringLiteral(".aff");
    const QString affTarget = folder + QLatin1Char('/') + QFileInfo(aff).fileName();
    if (QFileInfo(aff).isFile() && !IsSameFile(aff, affTarget))
        CopyFileAtomically(aff, affTarget, nullptr);
    return true;
}
