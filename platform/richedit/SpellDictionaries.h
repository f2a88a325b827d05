#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class TRVHunSpell;

// The dictionaries folder and the choice of dictionaries in use.
//
// A dictionary is a ".dic" file and an ".aff" file of the same name in the dictionaries folder.
// Its name is the ".dic" file's name with every ".dic" in it removed (letter case respected), so
// "EN.DIC" keeps its capital extension in the name. The settings keep the names in use; a name
// there matches a dictionary whatever its letter case, as keys of the settings file do.

// The user dictionary's file name inside the dictionaries folder.
inline constexpr char16_t CustomDictionaryFile[] = u"customdic.txt";

// The dictionaries folder: "dictionaries" in the program's folder in portable mode, else the
// common application-data folder + "/qorCardfile/dictionaries". Empty when the base folder is
// unknown (a folder is never made up from an empty name).
QString DictionariesDirFor(bool portable, const QString &programDir, const QString &commonAppDataDir);

// The dictionaries folder of this run; with create, a missing folder is made with all missing
// parents. The path when the folder exists (or was made), else empty.
QString GetDictionariesDir(bool create);

// The folders of the dictionaries the system's dictionary packages install: the folders of DICPATH
// (separated by ":") when it is set, as Hunspell's own tools take it, else "/usr/share/hunspell".
QStringList SystemDictionaryDirs();

// Appends the full paths of the ".dic" files of the dictionaries folder (made when missing), in
// name order, letter case ignored; then those of the system's folders whose names the program's
// folder does not have, so that the installed dictionaries are offered without copying them.
void ListDictionaryFiles(QStringList &list);
// The same with the dictionaries folder already found (finding it reads the mount table).
void ListDictionaryFiles(QStringList &list, const QString &folder);

// The dictionary name of a ".dic" file's path.
QString DictionaryNameOfFile(const QString &path);

// Empties the checker and points it at the folder: DictDir, the user dictionary
// folder + "/customdic.txt" (none when the folder is empty), which is then loaded.
void InitSpellChecker(TRVHunSpell &speller, const QString &folder);
// The same with GetDictionariesDir(true).
void InitSpellChecker(TRVHunSpell &speller);

// One row of the dictionary choice: every ".dic" file of the folder, checked when in use.
struct TDictionaryChoice
{
    QString Name;
    bool Checked = false;
};
QList<TDictionaryChoice> ListDictionaryChoices(const TRVHunSpell &speller, const QStringList &files);
QList<TDictionaryChoice> ListDictionaryChoices(const TRVHunSpell &speller);

// Loads, in the order of files (as ListDictionaryFiles gives them), each dictionary of files whose name is in
// namesInUse (the settings' "Dictionaries" section), after the ones already in use.
void LoadDictionariesInUse(TRVHunSpell &speller, const QStringList &namesInUse, const QStringList &files);
void LoadDictionariesInUse(TRVHunSpell &speller, const QStringList &namesInUse);

// The dictionary to use when the settings name none: among Files (as ListDictionaryFiles gives them), the one
// named after Locale ("de_AT"), else one named after its language alone ("de"), else another of that
// language ("de_DE"), else an English one ("en_US" first); empty when none fits. Names match whatever
// their letter case, with "-" taken for "_".
QString DictionaryForLocale(const QStringList &files, const QLocale &locale);
// The user's language for spelling: the locale the environment names (LC_ALL, then LC_MESSAGES, then LANG,
// as the C library takes them), read each time it is asked; the system locale when none names one.
QLocale SpellingLocale();

// The dictionaries in use become the checked rows, in row order (the choice confirmed).
void ApplyDictionaryChoices(TRVHunSpell &speller, const QList<TDictionaryChoice> &choices);

// The names to store in the settings' "Dictionaries" section: the dictionaries in use, in order.
QStringList DictionaryNamesInUse(const TRVHunSpell &speller);

// Copies a chosen ".dic" file into the dictionaries folder (made when missing) under its own
// name, replacing a file of that name; only when that worked, the ".aff" file of the same name
// beside it is copied too, whose failure is not reported. Both are written atomically. A file
// that already is the one in the folder is not copied onto itself (false). On failure *error
// says why.
bool InstallDictionary(const QString &dicPath, QString *error = nullptr);
// The same into a given folder.
bool InstallDictionaryInto(const QString &dicPath, const QString &folder, QString *error = nullptr);
