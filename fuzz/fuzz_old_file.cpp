// A card file of the first three versions, opened as a file: the format test, the format-3 archive
// (index and heap members) or the format-1/2 text, the working heap, and the conversion of every card
// into a card of the current format, as opening such a file does.
#include "cardlogic/import/ImportedCard.h"
#include "fuzz/FuzzSupport.h"
#include "model/OldCardConversion.h"
#include "model/OldFormatHost.h"
#include "model/oCrdCardFile.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "platform/richview/RVStyle.h"
#include "platform/zip/TZipMaster.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A protected file is asked a password once and answered with a wrong one; nothing is shown.
class QuietPrompts : public TOldFormatPrompts
{
public:
    std::optional<QString> AskPassword(const QString &) override { return QStringLiteral("secret"); }
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
};

struct Setup
{
    QTemporaryDir privateFolder;
    QTemporaryDir user;
    TZipMaster zip;
    QuietPrompts prompts;
    TRVStyle custom;

    Setup()
    {
        QString error;
        if (!privateFolder.isValid() || !user.isValid() ||
            !InitOldFormat(&zip, privateFolder.path(), &prompts, nullptr, &error))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const QString name = setup.user.filePath(QStringLiteral("card.qor"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size))
            std::abort();
    }
    TOldFileProtection protection;
    if (!OpenOldFile(name, &protection, false))
        return 0;
    tCardFile converted;
    const auto addCard = [&converted](const TOldCardValues &values, QString *why) {
        return AddOldFormatCard(converted, values, setup.custom, true, why);
    };
    QString error;
    int emptyDates = 0;
    if (ConvertOldCards(*OldFormatCards(), CurrentHeapFileName(), addCard, nullptr, &error, &emptyDates)) {
        tCardFile reopened;
        reopened.LoadFromBytes(converted.SaveToBytes());
    }
    return 0;
}
