#include "app/import/OldFormatHost.h"
#include "app/main/window/Tf_Main.h"
#include "cardlogic/import/ImportedCard.h"
#include "model/OldCardConversion.h"
#include "model/oCrdCardFile.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/TZipMaster.h"

#include <QScopeGuard>

// Opening a card file of the program's first three versions: its cards are read by the old-format
// reader and converted one by one into a card file of its own, which replaces the open one only
// when every card came through. A failure shows why and leaves the open file, its cards and its
// protection as they were.

// vers 0: the cards go into the new untitled file of an import, whose protection stays as it is;
// otherwise the converted file becomes the open file and takes over the old file's protection.
bool Tf_Main::Open_v1_3(const QString &fName, int vers)
{
    TAppOldFormatPrompts prompts(this);
    TAppOldFormatProgress progress;
    QString error;
    if (!InitOldFormat(fZipMaster.get(), GetPrivateTempDir(), &prompts, &progress, &error)) {
        ShowError(error);
        return false;
    }
    const auto done = qScopeGuard([] { DoneOldFormat(); });

    TOldFileProtection protection;
    // Backed up below, once the cards have also converted: nothing is left beside a refused file.
    if (!OpenOldFile(fName, &protection, false))
        return false;

    tCardFile converted;
    const auto addCard = [&converted, this](const TOldCardValues &values, QString *why) {
        return AddOldFormatCard(converted, values, CustomStyles(), true, why);
    };
    int emptyDates = 0;
    if (!ConvertOldCards(*OldFormatCards(), CurrentHeapFileName(), addCard, &progress, &error, &emptyDates)) {
        ShowError(QStringLiteral("file %1 cannot be converted: %2").arg(fName, error));
        return false;
    }
    if (emptyDates > 0)
        ShowPlainMessage(OldDatesLeftEmptyMessage(emptyDates));

    if (vers != 0)
        BackupOldFile(fName, vers);
    ReleaseCardViews();
    // Through the saved form, not by moving the tree over: reading gives every element with children the
    // one-space value that a file read from disk has, so the first save of the converted file writes what
    // every later save and reopening writes.
    fCardFile->LoadFromBytes(converted.SaveToBytes());
    if (vers != 0) {
        fZipMaster->SetZipFileName(fName);
        fZipMaster->SetPassword(protection.IsProtected ? protection.Password : QString());
        fZipMaster->SetAddEncrypt(protection.IsProtected);
        fPasswordOnDisk = fZipMaster->Password();
    }
    return true;
}
