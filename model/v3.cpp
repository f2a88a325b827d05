/*
 * Reads card files of versions 1 to 3 into one process-wide session and writes version 3 back.
 * InitOldFormat must come first: it makes and locks a private work folder and fills the shared
 * state that every other function reads through State(), and DoneOldFormat tears it all down.
 * OpenOldFile learns the version from GetOldFileSpec, then hands versions 1 and 2 to
 * ReadVersion2File and version 3 to ReadVersion3File. Both build cards and a heap in memory and
 * make them current only through CommitOldFile. SaveVersion3File writes the index, the heap and,
 * for an encrypted archive, a marker in the work folder, then adds them to the archive.
 */
#include "model/v3.h"

#include "model/OldFormatValues.h"
#include "model/QORfile.h"
#include "platform/codepage/CodePage.h"
#include "platform/io/WholeWrite.h"
#include "platform/zip/TZipMaster.h"
#include "platform/zip/ZipNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything a session holds between InitOldFormat and DoneOldFormat; Cards and WorkDir are owned
// here, while Zip, Prompts and Progress are kept as given and never deleted here.
struct OldFormatState
{
    std::unique_ptr<TCrdList> Cards;
    TZipMaster *Zip = nullptr;
    TOldFormatPrompts *Prompts = nullptr;
    TOldFormatProgress *Progress = nullptr;
    std::unique_ptr<QTemporaryDir> WorkDir;
    // The lock this run holds on its work folder for as long as it lives (-1: none).
    int WorkDirLock = -1;
};

// A function-local static, made on first use and shared by every function of this file.
OldFormatState &State()
{
    static OldFormatState state;
    return state;
}

// With no prompts set, as before InitOldFormat or after DoneOldFormat, the message is dropped
// without a word.
void ShowError(const QString &text)
{
    if (State().Prompts)
        State().Prompts->ShowError(text);
}

// The extension of a stored member name, from its last ".".
QString MemberExtension(const QString &name)
{
    // Example: "cards.~i" gives ".~i", "a.b.TMP" gives ".TMP", and a name without a dot gives an
    // empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

std::optional<QString> AskPassword(const QString &fileName)
{
    // No prompts set counts as no password given, and callers then refuse the file.
    if (!State().Prompts)
        return std::nullopt;
    return State().Prompts->AskPassword(fileName);
}

// Makes a completely read old file the one in work: its heap becomes the working heap, its
// cards OldFormatCards. Nothing changes unless every card checks out and the heap was written.
bool CommitOldFile(const QString &fileName, TCrdList &cards, const QByteArray &heap, QString *error)
{
    // Checked first against the heap's size, so a list that fails leaves the working heap and
    // cards as they were.
    if (!cards.CheckCards(heap.size(), error))
        return false;
    const QString newHeap = GetHeapFileName(fileName);
    // An empty heap name is taken to mean that no session was set up by InitOldFormat.
    if (newHeap.isEmpty()) {
        *error = QStringLiteral("No old-format work is going on.");
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier heap of that name whole.
    QSaveFile file(newHeap);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot create %1: %2").arg(newHeap, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(heap) != heap.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(newHeap, file.errorString());
        file.cancelWriting();
        return false;
    }
    // The old heap goes only after the new one is committed; when both names match, the commit has
    // already replaced it.
    const QString oldHeap = CurrentHeapFileName();
    if (oldHeap != newHeap)
        QFile::remove(oldHeap);
    // Swap, then Clear: the old cards end up in the caller's list and are dropped there, so the
    // caller gets its list back empty.
    State().Cards->Swap(cards);
    cards.Clear();
    SetCurrentOldFileName(fileName);
    SetFileHidden(newHeap);
    // The file's folder becomes the process's current folder, which changes how relative paths
    // resolve from here on.
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
    return true;
}

QString CannotOpen(const QString &fileName, const QString &reason)
{
    return fileName + QStringLiteral(" cannot be opened.\r") + reason;
}

QString NotQorFile(const QString &fileName)
{
    return fileName + QStringLiteral(" is not QOR Cardfile file.");
}

// Members are named by bare or relative names; one that climbs out of its folder or names an
// absolute path comes from a hostile archive and is not read.
bool IsSafeMemberName(const QString &name)
{
    // An empty name, or any name that ZipSafeRelativePath would change, is refused.
    return !name.isEmpty() && ZipSafeRelativePath(name) == name;
}

QString UnsafeMember(const QString &fileName, const QString &member)
{
    return CannotOpen(fileName, QStringLiteral("It holds a member with an unsafe name: %1").arg(member));
}

// A work folder holds decrypted card text. Each run holds a lock on its own folder while it lives, and the
// system lets go of it however the run ends; a folder nobody holds was left by a run that was killed, and
// is removed.
int OpenWorkFolder(const QString &path)
{
    // O_DIRECTORY and O_NOFOLLOW make the open fail on a plain file or a symbolic link, so such an
    // entry is never locked or followed; O_CLOEXEC keeps the descriptor, and with it the lock, out
    // of child processes.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void RemoveStaleWorkFolders(const QString &privateFolder)
{
    // Runs before this run makes its own folder, so the sweep can never meet that folder.
    const QDir folder(privateFolder);
    const QStringList names = folder.entryList(
        {QStringLiteral("oldformat-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        // A name that cannot be opened as a folder, such as one removed meanwhile, is skipped;
        // LOCK_NB makes a folder held by a live run fail at once, so it is left alone instead of
        // waited for.
        const int fd = OpenWorkFolder(folder.filePath(name));
        if (fd < 0)
            continue;
        // Removed while it is held, so that a run that has just made it and waits for its lock finds it gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(folder.filePath(name)).removeRecursively();
        ::close(fd);
    }
}

// Locks the work folder at path for this run: -1 when it cannot be locked, or when another run removed it
// as stale before the lock was had.
int LockWorkFolder(const QString &path)
{
    // flock here waits until the lock is had. An st_nlink of 0 means the folder was removed after
    // it was opened, as by another run's sweep, so the descriptor no longer names a folder on
    // disk.
    const int fd = OpenWorkFolder(path);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Shown both for a missing index and for a refused password, since with a wrong password the index
// cannot be extracted either.
const QString kIndexNotFound =
    QStringLiteral("Index not found.\rIf file was protected, probably, you entered wrong password");

} // namespace

bool InitOldFormat(TZipMaster *zip, const QString &privateFolder, TOldFormatPrompts *prompts,
                   TOldFormatProgress *progress, QString *error)
{
    // Any earlier session ends first, so a failed call leaves no session at all; error may be
    // null.
    DoneOldFormat();
    if (privateFolder.isEmpty() || !QFileInfo(privateFolder).isDir()) {
        if (error)
            *error = QStringLiteral("There is no private folder for temporary files.");
        return false;
    }
    RemoveStaleWorkFolders(privateFolder);
    std::unique_ptr<QTemporaryDir> workDir;
    int lock = -1;
    // Another run sweeping stale folders may take a new one before its lock is had: make another.
    for (int attempt = 0; attempt < 3 && lock < 0; ++attempt) {
        // Each try makes a fresh folder from the XXXXXX pattern; assigning to workDir destroys the
        // previous QTemporaryDir, which removes the folder that could not be locked.
        workDir =
            std::make_unique<QTemporaryDir>(QDir(privateFolder).filePath(QStringLiteral("oldformat-XXXXXX")));
        if (!workDir->isValid()) {
            if (error)
                *error = QStringLiteral("Cannot create a work folder in %1: %2")
                             .arg(privateFolder, workDir->errorString());
            return false;
        }
        // Access for the owner only, set before anything is written into the folder.
        QFile::setPermissions(workDir->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        lock = LockWorkFolder(workDir->path());
    }
    if (lock < 0) {
        if (error)
            *error = QStringLiteral("Cannot lock a work folder in %1").arg(privateFolder);
        return false;
    }
    // The state is filled only once the lock is held; until then it stays as the opening
    // DoneOldFormat left it.
    OldFormatState &state = State();
    state.WorkDir = std::move(workDir);
    state.WorkDirLock = lock;
    state.Cards = std::make_unique<TCrdList>();
    state.Zip = zip;
    state.Prompts = prompts;
    state.Progress = progress;
    SetOldFormatWorkDir(state.WorkDir->path());
    return true;
}

void DoneOldFormat()
{
    // May be called with no session open, since each step checks or resets its part.
    OldFormatState &state = State();
    if (state.Cards)
        state.Cards.reset();
    DeleteHeapFile();
    // The folder is removed before its lock is closed, so no other run's sweep can take the folder
    // while it is still in use.
    state.WorkDir.reset();
    if (state.WorkDirLock >= 0)
        ::close(state.WorkDirLock);
    state.WorkDirLock = -1;
    SetOldFormatWorkDir(QString());
    state.Zip = nullptr;
    state.Prompts = nullptr;
    state.Progress = nullptr;
}

TCrdList *OldFormatCards()
{
    return State().Cards.get();
}

TZipMaster *OldFormatZip()
{
    return State().Zip;
}

void GetOldFileSpec(const QString &fileName, tQORfileSpec &spec)
{
    // Starts from an empty spec, so a missing file keeps Version 0, which OpenOldFile reports as
    // not found.
    spec = tQORfileSpec();
    if (!QFileInfo(fileName).isFile())
        return;
    spec.FileName = fileName;
    if (!IsZipFile(fileName)) {
        QFile file(fileName);
        // A file that is not a zip counts as version 1 only when its first line, read up to the 1
        // << 20 limit, holds the version-1 header.
        if (file.open(QIODevice::ReadOnly) &&
            file.readLine(1 << 20).contains(QByteArrayLiteral("QB7TN Another cardfile")))
            spec.Version = 1;
        return;
    }
    TZipMaster zip;
    zip.SetZipFileName(fileName);
    // Later members overwrite earlier findings: a ".~i" member sets version 3, yet a later ".TMP"
    // or ".~QO" sets it back to 2. Only ".TMP" is matched in any case.
    for (const TZipEntry &entry : zip.Entries()) {
        const QString ext = MemberExtension(entry.Name);
        if (ext.toUpper() == QLatin1String(".TMP") || ext == QLatin1String(".~QO"))
            spec.Version = 2;
        if (ext == QLatin1String(".~QO") || ext == QLatin1String(".~p"))
            spec.IsProtected = true;
        if (ext == QLatin1String(".~i")) {
            spec.Version = 3;
            spec.IndexFile = entry.Name;
        }
        if (ext == QLatin1String(".~h"))
            spec.HeapFile = entry.Name;
        if (ext == QLatin1String(".~p"))
            spec.ProtectedFile = entry.Name;
    }
    // Any encrypted entry marks a recognised archive as protected; an unrecognised one keeps
    // Version 0.
    if (spec.Version != 0 && zip.HasEncryptedEntries())
        spec.IsProtected = true;
}

bool OpenOldFile(const QString &fileName, TOldFileProtection *protection, bool backup)
{
    tQORfileSpec spec;
    GetOldFileSpec(fileName, spec);
    bool result = false;
    switch (spec.Version) {
    case 0:
        ShowError(fileName + QStringLiteral(" not found."));
        break;
    case 1:
    case 2:
        result = ReadVersion2File(fileName, protection);
        break;
    case 3:
        result = ReadVersion3File(spec, protection);
        break;
    default:
        break;
    }
    // Runs whatever the outcome, on whichever heap is current, so after a refused file the
    // previous session's heap is hidden too.
    SetFileHidden(CurrentHeapFileName());
    // Only once read: nothing is left beside a file that is refused.
    if (result && backup)
        BackupOldFile(fileName, spec.Version);
    return result;
}

bool ParseVersion2Text(const QByteArray &text, v2_oCrd::TRecords &records)
{
    // Fills records afresh and returns false only when the first line lacks the version-1 header.
    records.clear();
    // Decoded with the system's ANSI code page (CP_ACP).
    const QString decoded = CodePageToUnicode(CP_ACP, text);
    // Lines end with CR LF or a lone LF; a lone CR stays part of its line.
    QStringList lines = decoded.split(QLatin1Char('\n'));
    // Example: "a\r\nb\n" splits into "a\r", "b" and ""; the trailing empty piece is dropped and
    // the CR chopped, leaving "a" and "b".
    if (decoded.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.isEmpty() || !lines.first().contains(QLatin1String("QB7TN Another cardfile")))
        return false;

    static const QString title = QStringLiteral("<TITLE>");
    static const QString color = QStringLiteral("<COLOR>");
    static const QString count = QStringLiteral("<CARDS>");
    static const QString created = QStringLiteral("<CREATED>");
    static const QString lastOpen = QStringLiteral("<LAST OPEN>");
    static const QString phone = QStringLiteral("<PHONE>");

    // A card count on the second line is skipped; lines before the first title are dropped, and an
    // unmarked line after it becomes a body line of the current card.
    qsizetype i = 1;
    if (i < lines.size() && lines.at(i).startsWith(count))
        ++i;
    v2_oCrd::TCard *card = nullptr;
    // Gives a card without body lines one empty line; it runs before each new title and once after
    // the last line.
    auto finish = [&] {
        if (card && card->SL().isEmpty())
            card->SL().append(QString());
    };
    for (; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(title)) {
            finish();
            auto record = std::make_unique<v2_oCrd::TCard>();
            // The text after the title tag becomes both the ID and the record's key, and a
            // repeated title makes a second record rather than merging into the first.
            record->SetID(line.mid(title.size()));
            card = record.get();
            records.emplace_back(record->ID(), std::move(record));
        } else if (!card) {
            continue;
        } else if (line.startsWith(color)) {
            // clNone is the fallback handed to OldStrToIntDef for the colour.
            card->SetColor(OldStrToIntDef(line.mid(color.size()), clNone));
        } else if (line.startsWith(count)) {
        } else if (line.startsWith(created)) {
            card->SetCreatedAt(OldStrToFloatDef(line.mid(created.size()), 0));
        } else if (line.startsWith(lastOpen)) {
            card->SetLastOpenAt(OldStrToFloatDef(line.mid(lastOpen.size()), 0));
        } else if (line.startsWith(phone)) {
            card->SetPhoneNr(line.mid(phone.size()));
        } else {
            card->SL().append(line);
        }
    }
    finish();
    return true;
}

bool ReadVersion2File(const QString &fileName, TOldFileProtection *protection)
{
    QByteArray text;
    TOldFileProtection found;
    if (!IsZipFile(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowError(CannotOpen(fileName, file.errorString()));
            return false;
        }
        text = file.readAll();
    } else {
        TZipMaster zip;
        zip.SetPasswordReqCount(0);
        zip.SetZipFileName(fileName);
        // Only an archive of exactly one member is an old card file.
        if (zip.Count() != 1 || zip.Entry(0).IsFolder) {
            ShowError(NotQorFile(fileName));
            return false;
        }
        const TZipEntry &member = zip.Entry(0);
        if (!IsSafeMemberName(member.Name)) {
            ShowError(UnsafeMember(fileName, member.Name));
            return false;
        }
        // A ".~QO" member or an encrypted entry asks for a password; a refused prompt reports the
        // file as not a card file.
        if (MemberExtension(member.Name) == QLatin1String(".~QO") || member.Encrypted) {
            const std::optional<QString> password = AskPassword(fileName);
            if (!password) {
                ShowError(NotQorFile(fileName));
                return false;
            }
            zip.SetPassword(*password);
            found.IsProtected = true;
            found.Password = *password;
        }
        // A wrong password shows up here, as a member that cannot be extracted.
        if (!zip.ExtractFileToStream(member.Name, text)) {
            ShowError(NotQorFile(fileName));
            return false;
        }
    }

    v2_oCrd::TRecords records;
    if (!ParseVersion2Text(text, records)) {
        ShowError(NotQorFile(fileName));
        return false;
    }
    TCrdList cards;
    QByteArray heap;
    QString error;
    // MergeVersion2xRecords builds a list and a heap in memory only; nothing of the session
    // changes unless CommitOldFile succeeds.
    if (!cards.MergeVersion2xRecords(records, heap, &error) ||
        !CommitOldFile(fileName, cards, heap, &error)) {
        ShowError(CannotOpen(fileName, error));
        return false;
    }
    if (protection)
        *protection = found;
    return true;
}

bool ReadVersion3File(const tQORfileSpec &spec, TOldFileProtection *protection)
{
    // Member names are checked before the archive is touched, and only spec.IsProtected leads to a
    // password prompt.
    for (const QString &member : {spec.IndexFile, spec.HeapFile, spec.ProtectedFile}) {
        if (!member.isEmpty() && !IsSafeMemberName(member)) {
            ShowError(UnsafeMember(spec.FileName, member));
            return false;
        }
    }
    TZipMaster zip;
    zip.SetPasswordReqCount(0);
    zip.SetZipFileName(spec.FileName);
    TOldFileProtection found;
    if (spec.IsProtected) {
        const std::optional<QString> password = AskPassword(spec.FileName);
        if (!password) {
            ShowError(kIndexNotFound);
            return false;
        }
        zip.SetPassword(*password);
        found.IsProtected = true;
        found.Password = *password;
    }
    QByteArray index;
    if (spec.IndexFile.isEmpty() || !zip.ExtractFileToStream(spec.IndexFile, index)) {
        ShowError(kIndexNotFound);
        return false;
    }
    QByteArray heap;
    if (spec.HeapFile.isEmpty()) {
        ShowError(CannotOpen(spec.FileName, QStringLiteral("The archive holds no heap member (\".~h\").")));
        return false;
    }
    if (!zip.ExtractFileToStream(spec.HeapFile, heap)) {
        ShowError(CannotOpen(spec.FileName, zip.ErrorMessage()));
        return false;
    }

    TCrdList cards;
    // The result of ReadListFromText is not checked here; it is CheckCards inside CommitOldFile
    // that can refuse the list.
    cards.ReadListFromText(index, State().Prompts, State().Progress);
    QString error;
    if (!CommitOldFile(spec.FileName, cards, heap, &error)) {
        ShowError(CannotOpen(spec.FileName, error));
        return false;
    }
    if (protection)
        *protection = found;
    return true;
}

QString OldFileBackupName(const QString &fileName, int version)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // Example: "/d/notes.qor" with version 2 gives "/d/notes.version2.qor.bak"; a name without a
    // dot is kept whole as the base.
    return QDir(info.path()).filePath(base + QStringLiteral(".version%1.qor.bak").arg(version));
}

void BackupOldFile(const QString &fileName, int version)
{
    // Any failure just leaves no backup and shows no message; the whole file is read into memory
    // first.
    if (version == 0)
        return;
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return;
    QSaveFile backup(OldFileBackupName(fileName, version));
    if (!OpenReplacingLink(backup))
        return;
    // The backup takes on the source's permissions.
    backup.setPermissions(source.permissions());
    if (backup.write(bytes) != bytes.size() || !backup.commit())
        backup.cancelWriting();
}

bool SaveVersion3File(const QString &fileName)
{
    TCrdList *cards = OldFormatCards();
    const QString workDir = OldFormatWorkDir();
    if (!cards || workDir.isEmpty()) {
        ShowError(QStringLiteral("No old-format work is going on."));
        return false;
    }
    // The members are built in the private work folder under the names they get in the archive,
    // so nothing is left beside the target, whatever happens.
    const QString outDir = workDir + QStringLiteral("export/");
    // If the folder cannot be made, the writes into it fail below and are reported.
    QDir().mkpath(outDir);
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: for "/d/notes.qor" the members are notes.~i, notes.~h and notes.~p in the export
    // folder.
    const QString base = outDir + (dot < 0 ? name : name.left(dot));
    const QString indexFile = base + QStringLiteral(".~i");
    const QString heapFile = base + QStringLiteral(".~h");
    const QString markerFile = base + QStringLiteral(".~p");
    auto cleanUp = [&] {
        QFile::remove(indexFile);
        QFile::remove(heapFile);
        QFile::remove(markerFile);
    };

    const QString workingHeap = CurrentHeapFileName();
    QString error;
    // The heap is copied first; if that fails, nothing else has changed yet.
    if (!cards->CopyHeap(workingHeap, heapFile, &error)) {
        cleanUp();
        ShowError(fileName + QStringLiteral(" cannot be written.\r") + error);
        return false;
    }
    // From here on the session follows the new file name even if the archive write below fails,
    // and the working heap is renamed to go with it, replacing any file under that name.
    SetCurrentOldFileName(fileName);
    const QString newWorkingHeap = CurrentHeapFileName();
    if (newWorkingHeap != workingHeap) {
        QFile::remove(newWorkingHeap);
        QFile::rename(workingHeap, newWorkingHeap);
    }

    TZipMaster zip;
    // The encryption settings come from the session's zip when there is one; otherwise they stay
    // at TZipMaster's defaults.
    if (TZipMaster *owner = OldFormatZip()) {
        zip.SetPassword(owner->Password());
        zip.SetAddEncrypt(owner->AddEncrypt());
    }
    QStringList members{indexFile, heapFile};
    bool ok = cards->SaveListToFile(indexFile, &error);
    // The ".~p" marker is added only when encrypting with a non-empty password, and GetOldFileSpec
    // later reads it as protected; 11 is the byte length of "protected\r\n".
    if (ok && zip.AddEncrypt() && !zip.Password().isEmpty()) {
        QFile marker(markerFile);
        ok = marker.open(QIODevice::WriteOnly) && marker.write("protected\r\n") == 11;
        if (!ok)
            error = QStringLiteral("Cannot write %1: %2").arg(markerFile, marker.errorString());
        members << markerFile;
    }
    if (ok) {
        zip.SetZipFileName(fileName);
        ok = zip.AddFiles(members, TZipWriteMode::Replace);
        if (!ok)
            error = zip.ErrorMessage();
    }
    // The built members are removed whatever the result, so the archive is the only thing left
    // behind.
    cleanUp();
    if (!ok)
        ShowError(fileName + QStringLiteral(" cannot be written.\r") + error);
    return ok;
}
