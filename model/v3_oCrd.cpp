/*
 * Implements the third-format cards and their working heap. TCrd reads and writes tagged index
 * lines and moves its body between the heap file and memory by the offset ADR and size SIZ;
 * TCrdList reads an index text into cards, checks every body against a heap size, compacts heaps
 * and turns format-2 records into cards. The work folder and the current old file name live in two
 * function-local statics, and the working heap's name is derived from both, so SetOldFormatWorkDir
 * must come before any heap call. UniqueNow's counter is shared by every card created.
 */
#include "model/v3_oCrd.h"

#include "model/CRC32.h"
#include "model/OldFormatValues.h"
#include "model/QORfile.h"
#include "platform/codepage/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

// Stays empty until SetOldFormatWorkDir gives it a folder; while empty, GetHeapFileName returns an
// empty name and NewHeapFile refuses.
QString &WorkDirSlot()
{
    static QString folder;
    return folder;
}

// Until SetCurrentOldFileName is called, the working heap's name is derived from "NEW.QOR".
QString &CurrentOldFileNameSlot()
{
    static QString name = QStringLiteral("NEW.QOR");
    return name;
}

// The step UniqueNow adds to the current time; it cycles from 0 to 10001.
int UniqueNowCounter = 0;

// Each tag is matched as a line prefix and its value is the rest of the line; IndexText writes the
// version line with "3" appended.
const QString kVersionLine = QStringLiteral("<~QOR CARDFILE QOR FILE VERSION~>");
const QString kTitle = QStringLiteral("<~TITLE~>");
const QString kUID = QStringLiteral("<~UID~>");
const QString kPUID = QStringLiteral("<~PUID~>");
const QString kColor = QStringLiteral("<~COLOR~>");
const QString kADR = QStringLiteral("<~ADR~>");
const QString kSIZ = QStringLiteral("<~SIZ~>");
const QString kCreated = QStringLiteral("<~CREATED~>");
const QString kLastOpen = QStringLiteral("<~LAST OPEN~>");
const QString kPhone = QStringLiteral("<~PHONE~>");

// CR and LF each become one blank, so "a\r\nb" becomes "a  b"; a value split over two lines would
// leave an untagged line, which ParseString ignores.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray Ansi(const QString &text)
{
    return UnicodeToCodePage(CP_ACP, text);
}

// The error text is optional; a null pointer just drops it.
void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Whole-file writes of private working data: readable by the owner only, complete or absent.
bool WritePrivateFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; on any failure
    // cancelWriting leaves the previous file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()));
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        SetError(error, QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

QString CardName(const TCrd &crd)
{
    return QStringLiteral("card \"%1\"").arg(crd.ID());
}

} // namespace

// The UID is derived from the construction time; a later SetCreatedAt does not change it.
TCrd::TCrd()
    : fCreatedAt(UniqueNow())
{
    fUID = DateTimeToUID(fCreatedAt);
}

// An offset or a size that is no number (or too large for one) would otherwise read as 0 and
// silently take another card's bytes; it becomes -1, which no check lets through.
void TCrd::ReadPlace(const QString &text, qint32 &value, QString &asRead)
{
    // A number parses the same with either default, so the two results agree; text that is no
    // number gives -1 and 0 and is marked. "120" gives 120 with no kept text; "abc" gives -1 and
    // keeps "abc" for messages.
    value = OldStrToIntDef(text, -1);
    if (value != OldStrToIntDef(text, 0)) {
        value = -1;
        asRead = text.trimmed();
    } else {
        asRead.clear();
    }
}

void TCrd::ParseString(const QString &line)
{
    // The first matching tag wins; an unparsable colour becomes clNone and an unparsable date
    // becomes 0, which IndexEntry later leaves out.
    if (line.startsWith(kTitle))
        fID = line.mid(kTitle.size());
    else if (line.startsWith(kUID))
        fUID = line.mid(kUID.size());
    else if (line.startsWith(kPUID))
        fPUID = line.mid(kPUID.size());
    else if (line.startsWith(kColor))
        fColor = OldStrToIntDef(line.mid(kColor.size()), clNone);
    else if (line.startsWith(kADR))
        ReadPlace(line.mid(kADR.size()), fADR, fADRText);
    else if (line.startsWith(kSIZ))
        ReadPlace(line.mid(kSIZ.size()), fSIZ, fSIZText);
    else if (line.startsWith(kCreated))
        fCreatedAt = OldStrToFloatDef(line.mid(kCreated.size()), 0);
    else if (line.startsWith(kLastOpen))
        fLastOpenAt = OldStrToFloatDef(line.mid(kLastOpen.size()), 0);
    else if (line.startsWith(kPhone))
        fPhoneNr = line.mid(kPhone.size());
}

// Title, UID, ADR and SIZ are always written; PUID, colour, both dates and the phone number only
// when set.
QByteArray TCrd::IndexEntry() const
{
    QStringList lines;
    lines << kTitle + OneLine(fID) << kUID + OneLine(fUID);
    if (!fPUID.isEmpty())
        lines << kPUID + OneLine(fPUID);
    lines << kADR + QString::number(fADR) << kSIZ + QString::number(fSIZ);
    if (fColor != clNone)
        lines << kColor + QString::number(fColor);
    if (fCreatedAt != 0)
        lines << kCreated + DateTimeToIndexText(fCreatedAt);
    if (fLastOpenAt != 0)
        lines << kLastOpen + DateTimeToIndexText(fLastOpenAt);
    if (!fPhoneNr.isEmpty())
        lines << kPhone + OneLine(fPhoneNr);
    // The empty string becomes a bare CR LF, the blank line closing the entry.
    lines << QString();
    return StringsToHeapBytes(lines);
}

bool TCrd::AddToFile(QIODevice &file) const
{
    // True only when the whole entry was written.
    const QByteArray entry = IndexEntry();
    return file.write(entry) == entry.size();
}

bool TCrd::ReadHeapToStringStream(const QString &heapFile, QByteArray &body, QString *error) const
{
    // Cleared first, so on any failure the caller gets an empty body.
    body.clear();
    QFile heap(heapFile);
    if (!heap.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Cannot open the heap file %1: %2").arg(heapFile, heap.errorString()));
        return false;
    }
    // Summed in 64 bits, so an ADR and SIZ near the 32-bit limit cannot wrap; ADR 100 and SIZ 50
    // in a 120-byte heap end at 150 and are refused, and the -1 of ReadPlace fails the sign test.
    if (fADR < 0 || fSIZ < 0 || qint64(fADR) + qint64(fSIZ) > heap.size()) {
        SetError(error,
                 QStringLiteral("The body of %1 (offset %2, size %3) lies outside the heap file (%4 bytes).")
                     .arg(CardName(*this), ADRText(), SIZText())
                     .arg(heap.size()));
        return false;
    }
    // A short read counts as a failure as well as a failed seek.
    if (!heap.seek(fADR) || (body = heap.read(fSIZ)).size() != fSIZ) {
        body.clear();
        SetError(error, QStringLiteral("Cannot read the body of %1 from %2.").arg(CardName(*this), heapFile));
        return false;
    }
    return true;
}

bool TCrd::HeapToStringStream(QByteArray &body, QString *error) const
{
    return ReadHeapToStringStream(CurrentHeapFileName(), body, error);
}

bool TCrd::ReadHeapToStringList(const QString &heapFile, QStringList &lines, QString *error) const
{
    QByteArray body;
    if (!ReadHeapToStringStream(heapFile, body, error))
        return false;
    lines = HeapBytesToStrings(body);
    return true;
}

bool TCrd::HeapToStringList(QStringList &lines, QString *error) const
{
    return ReadHeapToStringList(CurrentHeapFileName(), lines, error);
}

bool TCrd::WriteStringsToHeap(QIODevice &heap, const QStringList &lines, QString *error)
{
    // The position before writing becomes ADR; the limit keeps ADR plus SIZ within qint32, so
    // later bounds checks cannot overflow. ADR and SIZ change only after the whole write
    // succeeded.
    const QByteArray bytes = StringsToHeapBytes(lines);
    const qint64 position = heap.pos();
    if (position + bytes.size() > std::numeric_limits<qint32>::max()) {
        SetError(error, QStringLiteral("The heap file would grow beyond 2 GB."));
        return false;
    }
    if (heap.write(bytes) != bytes.size()) {
        SetError(error, QStringLiteral("Cannot write to the heap file: %1").arg(heap.errorString()));
        return false;
    }
    fADR = static_cast<qint32>(position);
    fSIZ = static_cast<qint32>(bytes.size());
    return true;
}

bool TCrd::WriteStringListToHeap(const QString &heapFile, const QStringList &lines, QString *error)
{
    QFile heap(heapFile);
    // The file is opened read-write and positioned at its end, so each call appends after every
    // body already there; it is closed again when the function returns.
    if (!heap.open(QIODevice::ReadWrite) || !heap.seek(heap.size())) {
        SetError(error, QStringLiteral("Cannot open the heap file %1: %2").arg(heapFile, heap.errorString()));
        return false;
    }
    return WriteStringsToHeap(heap, lines, error);
}

bool TCrd::StringListToHeap(const QStringList &lines, QString *error)
{
    return WriteStringListToHeap(CurrentHeapFileName(), lines, error);
}

void TCrdList::AddCrd(std::unique_ptr<TCrd> crd)
{
    // The title is taken before the card is moved into the list.
    const QString title = crd->ID();
    fItems.push_back(Item{title, std::move(crd)});
}

void TCrdList::ClearCards()
{
    // Unlike Clear, this also removes the working heap from disk.
    fItems.clear();
    DeleteHeapFile();
}

QByteArray TCrdList::IndexText() const
{
    // The version line ends in CR LF like every index line, and the whole text is in the ANSI code
    // page.
    QByteArray text = Ansi(kVersionLine + QLatin1Char('3')) + "\r\n";
    for (const Item &item : fItems)
        text += item.Crd->IndexEntry();
    return text;
}

bool TCrdList::SaveListToFile(const QString &indexFile, QString *error) const
{
    return WritePrivateFile(indexFile, IndexText(), error);
}

void TCrdList::ReadListFromText(const QByteArray &text, TOldFormatPrompts *prompts,
                                TOldFormatProgress *progress)
{
    QString decoded;
    // The byte-order mark is tested as UTF-8 (three bytes), then UTF-16 little-endian, then
    // big-endian, and stripped; without one the ANSI code page is assumed.
    if (text.startsWith("\xEF\xBB\xBF"))
        decoded = QString::fromUtf8(text.mid(3));
    else if (text.startsWith("\xFF\xFE"))
        decoded = QStringDecoder(QStringDecoder::Utf16LE).decode(text.mid(2));
    else if (text.startsWith("\xFE\xFF"))
        decoded = QStringDecoder(QStringDecoder::Utf16BE).decode(text.mid(2));
    else
        decoded = CodePageToUnicode(CP_ACP, text);
    const QStringList lines = SplitOldTextLines(decoded);

    // A wrong or missing version line only gives a message, and none without prompts; the cards
    // are still read.
    if ((lines.isEmpty() || GetFileVersionFromHeader(lines.first()) != 3) && prompts)
        prompts->ShowMessage(QStringLiteral("incorrect file version"));
    if (progress)
        progress->Start(QStringLiteral("Open version 3 file"), static_cast<int>(lines.size()));

    std::unique_ptr<TCrd> current;
    // A card is kept only with SIZ above 0: an entry without a SIZ line keeps the default 0 and is
    // dropped, as is one whose SIZ read as -1.
    auto flush = [&] {
        if (current && current->SIZ() > 0)
            AddCrd(std::move(current));
        current.reset();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (progress)
            progress->SetPosition(static_cast<int>(i));
        const QString &line = lines.at(i);
        // A title line starts a new card, so lines before the first title, such as the version
        // line, are skipped because no card is open.
        if (line.startsWith(kTitle)) {
            flush();
            current = std::make_unique<TCrd>();
            current->ParseString(line);
        } else if (current) {
            current->ParseString(line);
        }
    }
    flush();
    if (progress)
        progress->Finish();
}

bool TCrdList::ReadListFromFile(const QString &indexFile, TOldFormatPrompts *prompts,
                                TOldFormatProgress *progress, QString *error)
{
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Cannot open %1: %2").arg(indexFile, file.errorString()));
        return false;
    }
    // Only a file that cannot be opened fails; problems in its content do not.
    ReadListFromText(file.readAll(), prompts, progress);
    return true;
}

// The same bounds rule as ReadHeapToStringStream; the first failing card ends the check.
bool TCrdList::CheckCards(qint64 heapSize, QString *error) const
{
    for (const Item &item : fItems) {
        const TCrd &crd = *item.Crd;
        if (crd.ADR() < 0 || crd.SIZ() < 0 || qint64(crd.ADR()) + qint64(crd.SIZ()) > heapSize) {
            SetError(error, QStringLiteral(
                                "The body of %1 (offset %2, size %3) lies outside the heap file (%4 bytes).")
                                .arg(CardName(crd), crd.ADRText(), crd.SIZText())
                                .arg(heapSize));
            return false;
        }
    }
    return true;
}

bool TCrdList::CopyHeap(const QString &sourceHeap, const QString &destinationHeap, QString *error)
{
    QFile source(sourceHeap);
    if (!source.open(QIODevice::ReadOnly)) {
        SetError(error,
                 QStringLiteral("Cannot open the heap file %1: %2").arg(sourceHeap, source.errorString()));
        return false;
    }
    // The whole source is read and every card checked before anything is written, so a body
    // outside the heap leaves both files and all offsets untouched.
    const QByteArray old = source.readAll();
    source.close();
    if (!CheckCards(old.size(), error))
        return false;
    QByteArray compacted;
    std::vector<qint32> offsets;
    offsets.reserve(fItems.size());
    for (const Item &item : fItems) {
        if (compacted.size() + item.Crd->SIZ() > std::numeric_limits<qint32>::max()) {
            SetError(error, QStringLiteral("The heap file would grow beyond 2 GB."));
            return false;
        }
        offsets.push_back(static_cast<qint32>(compacted.size()));
        // Bodies are copied back to back in list order and gaps vanish: cards at ADR 40 SIZ 10 and
        // ADR 0 SIZ 20 get offsets 0 and 10 in a 30-byte heap.
        compacted += old.mid(item.Crd->ADR(), item.Crd->SIZ());
    }
    if (!WritePrivateFile(destinationHeap, compacted, error))
        return false;
    // The source receives the same bytes, so the new offsets are valid in either file; offsets are
    // set only after both writes succeeded.
    if (sourceHeap != destinationHeap && !WritePrivateFile(sourceHeap, compacted, error))
        return false;
    for (std::size_t i = 0; i < fItems.size(); ++i)
        fItems[i].Crd->SetADR(offsets[i]);
    return true;
}

bool TCrdList::ImportVersion2xRecords(const v2_oCrd::TRecords &records, QString *error)
{
    // Clear rather than ClearCards, since NewHeapFile deletes and recreates the working heap
    // itself.
    Clear();
    if (!NewHeapFile(error))
        return false;
    return MergeVersion2xRecords(records, error);
}

namespace {

// Only title, dates, colour and phone number are copied; the body is added by the caller and the
// UID comes from the new card's construction.
std::unique_ptr<TCrd> CrdFromRecord(const v2_oCrd::TCard &record)
{
    auto crd = std::make_unique<TCrd>();
    crd->SetID(record.ID());
    crd->SetCreatedAt(record.CreatedAt());
    crd->SetLastOpenAt(record.LastOpenAt());
    crd->SetColor(record.Color());
    crd->SetPhoneNr(record.PhoneNr());
    return crd;
}

} // namespace

bool TCrdList::MergeVersion2xRecords(const v2_oCrd::TRecords &records, QString *error)
{
    // The first failing body ends the merge; cards added before it stay in the list and their
    // bodies in the heap.
    for (const auto &[title, record] : records) {
        std::unique_ptr<TCrd> crd = CrdFromRecord(*record);
        if (!crd->StringListToHeap(record->SL(), error))
            return false;
        AddCrd(std::move(crd));
    }
    return true;
}

bool TCrdList::MergeVersion2xRecords(const v2_oCrd::TRecords &records, QByteArray &heap, QString *error)
{
    // Each card's ADR is the in-memory heap's size just before its body is appended.
    for (const auto &[title, record] : records) {
        std::unique_ptr<TCrd> crd = CrdFromRecord(*record);
        const QByteArray bytes = StringsToHeapBytes(record->SL());
        if (heap.size() + bytes.size() > std::numeric_limits<qint32>::max()) {
            SetError(error, QStringLiteral("The heap file would grow beyond 2 GB."));
            return false;
        }
        crd->SetADR(static_cast<qint32>(heap.size()));
        crd->SetSIZ(static_cast<qint32>(bytes.size()));
        heap += bytes;
        AddCrd(std::move(crd));
    }
    return true;
}

QString OldFormatWorkDir()
{
    return WorkDirSlot();
}

void SetOldFormatWorkDir(const QString &folder)
{
    // A trailing "/" is added so heap names can be appended directly: "/tmp/w" becomes "/tmp/w/".
    WorkDirSlot() =
        folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString CurrentOldFileName()
{
    return CurrentOldFileNameSlot();
}

void SetCurrentOldFileName(const QString &fileName)
{
    CurrentOldFileNameSlot() = fileName;
}

QString GetHeapFileName(const QString &cardFileName)
{
    // The same card file name always yields the same heap name inside the work folder.
    const QString folder = OldFormatWorkDir();
    if (folder.isEmpty())
        return QString();
    return folder + StringCRC32Hex(cardFileName) + QStringLiteral(".~h");
}

QString CurrentHeapFileName()
{
    return GetHeapFileName(CurrentOldFileName());
}

void DeleteHeapFile()
{
    const QString heap = CurrentHeapFileName();
    if (!heap.isEmpty())
        QFile::remove(heap);
}

bool NewHeapFile(QString *error)
{
    // Any old heap of that name is removed first, then an empty owner-only file is written and
    // marked hidden.
    const QString heap = CurrentHeapFileName();
    if (heap.isEmpty()) {
        SetError(error, QStringLiteral("No old-format work is going on."));
        return false;
    }
    DeleteHeapFile();
    if (!WritePrivateFile(heap, QByteArray(), error))
        return false;
    SetFileHidden(heap);
    return true;
}

double UniqueNow()
{
    // The third call of a cycle adds 2e-10 days; after 10001 the counter returns to 0, giving
    // 10002 distinct offsets per cycle.
    const double result = OldFormatNow() + UniqueNowCounter * 1e-10;
    UniqueNowCounter = UniqueNowCounter >= 10001 ? 0 : UniqueNowCounter + 1;
    return result;
}

namespace {

// The general number format of the old program: up to 15 significant digits, no trailing zeros,
// scientific ("1.5E-7") below 0.0001 or when the integer part needs more than 15 digits.
QString GeneralFloatText(double value)
{
    // Zero and values that are not finite both give "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        // The decimals give 15 significant digits: 0.25 has exponent -1 and is printed with 15
        // decimals, then trimmed to "0.25". For exponents above 14 the count stays at 0.
        QString text = QString::number(value, 'f', std::max(0, 14 - exponent));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    // 1.5e-7 prints as "1.50000000000000E-07"; trimming gives mantissa "1.5" and exponent -7, so
    // "1.5E-7".
    QString text = QString::number(value, 'E', 14);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
           QString::number(std::abs(exponent));
}

} // namespace

QString DateTimeToUID(double dateTime)
{
    // Non-finite or too large values would not fit a qint64 and give "0-".
    if (!std::isfinite(dateTime) || std::fabs(dateTime) >= 9.2e18)
        return QStringLiteral("0-");
    const double whole = std::trunc(dateTime);
    // mid(2) drops the leading "0."; a whole number such as 40123.0 has the fraction text "0" and
    // gives "40123-".
    return QString::number(static_cast<qint64>(whole)) + QLatin1Char('-') +
           GeneralFloatText(dateTime - whole).mid(2);
}

QString DateTimeToIndexText(double dateTime)
{
    return QString::number(dateTime, 'f', 10);
}

QByteArray StringsToHeapBytes(const QStringList &lines)
{
    QByteArray bytes;
    // Every line, the last included, ends in CR LF: "a" and "b" give the 6 bytes "a\r\nb\r\n".
    for (const QString &line : lines)
        bytes += Ansi(line) + "\r\n";
    return bytes;
}

QStringList HeapBytesToStrings(const QByteArray &bytes)
{
    return SplitOldTextLines(CodePageToUnicode(CP_ACP, bytes));
}

QStringList SplitOldTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Empty text gives no lines; a lone "\n" gives one empty line, and "a\r\n\r\nb" gives "a", ""
    // and "b".
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        // A CR directly followed by LF is taken as one break, so CR LF does not add an empty line.
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}
