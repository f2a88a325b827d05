#pragma once

#include "model/OldFormatHost.h"
#include "model/v2_oCrd.h"
#include "model/v3_oCrd.h"

#include <QByteArray>
#include <QString>

class TZipMaster;

// The card files of the program's first three versions: which format a file has, reading its
// cards into OldFormatCards (bodies in the working heap), a backup of every old file opened, and
// writing format 3 for the export.
//
// Calling frame: InitOldFormat; then OpenOldFile and the conversion (OldCardConversion.h), or
// NewHeapFile, one TCrd per exported card (StringListToHeap, AddCrd) and SaveVersion3File;
// finally DoneOldFormat, on every path.
//
// Promises at the edges:
// - reading is all or nothing: OldFormatCards, the working heap and CurrentOldFileName change
//   only when the whole file was read and every card's body checked to lie inside the heap;
//   otherwise a message says why and they stay as they were (a date the card model cannot show
//   is left empty by the conversion, not refused here);
// - nothing is written beside the user's files except the backup copy and the exported archive;
//   archive members are read into memory by their exact stored names, and the only file made
//   from them is the working heap, inside this instance's private work folder;
// - reading never touches the protection state (password, encryption) of the zip component
//   handed in: what an old file was protected with is handed back to the caller instead.

// What the format test finds.
struct tQORfileSpec
{
    QString FileName;      // the file tested; empty when it does not exist
    int Version = 0;       // 0 missing or no old card file, else 1, 2 or 3
    QString IndexFile;     // stored name of the format-3 index member
    QString HeapFile;      // stored name of the format-3 heap member
    QString ProtectedFile; // stored name of the member marking a protected format-3 archive
    bool IsProtected = false;
};

// The protection of an old file that was read: the caller opening it as its current file takes
// it over, an import ignores it.
struct TOldFileProtection
{
    bool IsProtected = false;
    QString Password;
};

// Starts old-format work: creates OldFormatCards and this instance's work folder inside
// privateFolder (a folder only this user can enter). zip is the main window's zip component; its
// Password and AddEncrypt decide whether the export encrypts. prompts must be given; progress
// may be null. False (and nothing started) when the work folder cannot be made.
bool InitOldFormat(TZipMaster *zip, const QString &privateFolder, TOldFormatPrompts *prompts,
                   TOldFormatProgress *progress = nullptr, QString *error = nullptr);
// Ends it: frees the cards, deletes the working heap and the work folder. Safe to call twice.
void DoneOldFormat();

TCrdList *OldFormatCards();
TZipMaster *OldFormatZip();

// The format of a file (see tQORfileSpec). An archive whose members are encrypted counts as
// protected even without a marker member, as the format-3 export of older versions wrote it.
void GetOldFileSpec(const QString &fileName, tQORfileSpec &spec);

// Reads the file with the reader of its format, then backs it up (BackupOldFile) when Backup is set and
// the cards were read. Shows its own messages; true when the cards were read. Opening backs up, as the file
// is then saved over in the current format; an import only reads the file and leaves nothing beside it,
// and so does a refused file.
bool OpenOldFile(const QString &fileName, TOldFileProtection *protection = nullptr, bool backup = true);

// Reads a format-1 or format-2 file into OldFormatCards.
bool ReadVersion2File(const QString &fileName, TOldFileProtection *protection = nullptr);
// Reads a format-3 file into OldFormatCards.
bool ReadVersion3File(const tQORfileSpec &spec, TOldFileProtection *protection = nullptr);

// The text of a format-1 file (or the member of a format-2 archive) as records: false when its
// first line lacks "QB7TN Another cardfile" (records then stay empty).
bool ParseVersion2Text(const QByteArray &text, v2_oCrd::TRecords &records);

// The backup name beside the file: "home.qor" of format 2 gives "home.version2.qor.bak".
QString OldFileBackupName(const QString &fileName, int version);
// Copies the file to its backup name, replacing an older copy; format 0 copies nothing. Failures
// are ignored: the backup is a courtesy, never a condition of reading.
void BackupOldFile(const QString &fileName, int version);

// Writes OldFormatCards as a format-3 archive, replacing fileName whole. When the zip component
// encrypts (AddEncrypt with a password), the members are encrypted and the ".~p" marker member is
// added so the archive is known as protected when read. Shows its own error message.
bool SaveVersion3File(const QString &fileName);
