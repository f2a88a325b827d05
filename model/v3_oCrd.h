#pragma once

#include "model/OldFormatHost.h"
#include "model/v2_oCrd.h"
#include "platform/richview/RVTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

// Cards of the third card-file format. A card's body is not held in memory: ADR and SIZ place it
// in a heap file, the bodies of all cards back to back, each line followed by CR LF in the ANSI
// code page. The index file lists the cards as tagged lines.
//
// While an old file is read, converted or exported, the bodies live in the working heap file:
// GetHeapFileName of CurrentOldFileName, inside the old-format work folder. That folder belongs
// to this instance alone (InitOldFormat makes it inside the user's private folder), so two
// instances working on the same old file never share or delete each other's heap.

class TCrd
{
public:
    // Created now (UniqueNow), with an identifier made from that time, no colour and an empty
    // body at offset 1.
    TCrd();

    QString UID() const { return fUID; }
    void SetUID(const QString &value) { fUID = value; }
    QString PUID() const { return fPUID; }
    void SetPUID(const QString &value) { fPUID = value; }
    QString ID() const { return fID; }
    void SetID(const QString &value) { fID = value; }
    qint32 ADR() const { return fADR; }
    void SetADR(qint32 value)
    {
        fADR = value;
        fADRText.clear();
    }
    qint32 SIZ() const { return fSIZ; }
    void SetSIZ(qint32 value)
    {
        fSIZ = value;
        fSIZText.clear();
    }
    // The place of the body as the index gave it, for messages: an offset or size that is no
    // 32-bit number reads as -1 (no body can lie there), and the text is kept as it was read.
    QString ADRText() const { return fADRText.isEmpty() ? QString::number(fADR) : fADRText; }
    QString SIZText() const { return fSIZText.isEmpty() ? QString::number(fSIZ) : fSIZText; }
    TColor Color() const { return fColor; }
    void SetColor(TColor value) { fColor = value; }
    double CreatedAt() const { return fCreatedAt; }
    void SetCreatedAt(double value) { fCreatedAt = value; }
    double LastOpenAt() const { return fLastOpenAt; }
    void SetLastOpenAt(double value) { fLastOpenAt = value; }
    QString PhoneNr() const { return fPhoneNr; }
    void SetPhoneNr(const QString &value) { fPhoneNr = value; }

    // Applies one index line; a line without a known tag changes nothing.
    void ParseString(const QString &line);
    // The card's index entry: its tagged lines and a closing empty line, each ended by CR LF, in
    // the ANSI code page. Line breaks inside the texts become blanks, so an entry never spills.
    QByteArray IndexEntry() const;
    bool AddToFile(QIODevice &file) const;

    // The body's bytes from the named heap file, or from the working heap. False with *error
    // when the heap cannot be read or the body does not lie inside it.
    bool ReadHeapToStringStream(const QString &heapFile, QByteArray &body, QString *error) const;
    bool HeapToStringStream(QByteArray &body, QString *error) const;
    // The body as lines (CR LF, CR or LF end a line).
    bool ReadHeapToStringList(const QString &heapFile, QStringList &lines, QString *error) const;
    bool HeapToStringList(QStringList &lines, QString *error) const;

    // Appends the lines at the device's position, which becomes ADR; SIZ becomes their size.
    bool WriteStringsToHeap(QIODevice &heap, const QStringList &lines, QString *error);
    // Appends the lines to the end of the named heap file, or of the working heap.
    bool WriteStringListToHeap(const QString &heapFile, const QStringList &lines, QString *error);
    bool StringListToHeap(const QStringList &lines, QString *error);

private:
    static void ReadPlace(const QString &text, qint32 &value, QString &asRead);

    QString fUID;
    QString fPUID;
    QString fID;
    qint32 fADR = 1;
    qint32 fSIZ = 0;
    QString fADRText;
    QString fSIZText;
    TColor fColor = clNone;
    double fCreatedAt = 0;
    double fLastOpenAt = 0;
    QString fPhoneNr;
};

// The cards of an old file in list order, each under its title (not sorted, titles may repeat).
// The list owns its cards.
class TCrdList
{
public:
    TCrdList() = default;
    TCrdList(const TCrdList &) = delete;
    TCrdList &operator=(const TCrdList &) = delete;

    int Count() const { return static_cast<int>(fItems.size()); }
    TCrd *Crd(int index) const { return fItems.at(static_cast<std::size_t>(index)).Crd.get(); }
    QString Title(int index) const { return fItems.at(static_cast<std::size_t>(index)).Title; }

    // Appends the card under its title.
    void AddCrd(std::unique_ptr<TCrd> crd);
    // Frees every card and deletes the working heap file.
    void ClearCards();
    // Frees every card and nothing else.
    void Clear() { fItems.clear(); }
    void Swap(TCrdList &other) noexcept { fItems.swap(other.fItems); }

    // The index file's text: the version line, then every card's entry.
    QByteArray IndexText() const;
    // Writes the index file whole (a temporary file renamed over it, owner-only permissions).
    bool SaveListToFile(const QString &indexFile, QString *error) const;
    // Appends the cards of an index text (a UTF-8 or UTF-16 byte-order mark is honoured, else
    // the ANSI code page). A first line that does not announce version 3 is reported as
    // "incorrect file version" and reading goes on; cards without a body (SIZ 0 or less) are
    // dropped.
    void ReadListFromText(const QByteArray &text, TOldFormatPrompts *prompts, TOldFormatProgress *progress);
    bool ReadListFromFile(const QString &indexFile, TOldFormatPrompts *prompts, TOldFormatProgress *progress,
                          QString *error);

    // Whether every card's body lies inside a heap of heapSize bytes. *error names the first card
    // that fails. (Times the card model cannot show are the conversion's business.)
    bool CheckCards(qint64 heapSize, QString *error) const;

    // Writes the listed bodies, in list order, into the destination heap (the first at 0), and
    // the same bytes over the source heap; every ADR then points into either. Nothing changes
    // when a body cannot be read or a file cannot be written.
    bool CopyHeap(const QString &sourceHeap, const QString &destinationHeap, QString *error);

    // Empties the list, starts a new working heap and appends one card per record.
    bool ImportVersion2xRecords(const v2_oCrd::TRecords &records, QString *error);
    // Appends one card per record, its body added to the working heap.
    bool MergeVersion2xRecords(const v2_oCrd::TRecords &records, QString *error);
    // The same with the bodies appended to a heap held in memory.
    bool MergeVersion2xRecords(const v2_oCrd::TRecords &records, QByteArray &heap, QString *error);

private:
    struct Item
    {
        QString Title;
        std::unique_ptr<TCrd> Crd;
    };
    std::vector<Item> fItems;
};

// The folder in which the working heap lives, with a trailing "/"; empty while no old-format work
// is going on (InitOldFormat sets it, DoneOldFormat clears it).
QString OldFormatWorkDir();
void SetOldFormatWorkDir(const QString &folder);

// The old card file in work; it names the working heap ("NEW.QOR" at first).
QString CurrentOldFileName();
void SetCurrentOldFileName(const QString &fileName);

// The work folder, StringCRC32Hex of the name and ".~h"; empty without a work folder.
QString GetHeapFileName(const QString &cardFileName);
QString CurrentHeapFileName();
// Deletes the working heap (a missing one is no error).
void DeleteHeapFile();
// Starts the working heap empty, readable by its owner only.
bool NewHeapFile(QString *error);

// The current time made unique: each call adds the next step of 1e-10 days (counting 0 to 10001,
// then from 0 again).
double UniqueNow();
// "40123.25" gives "40123-25": the integer part, "-", and the general-format text of the fraction
// without its leading "0.".
QString DateTimeToUID(double dateTime);
// Fixed-point text with ten decimals, "40123.2500000000".
QString DateTimeToIndexText(double dateTime);

// Body bytes as the heap stores lines, and back.
QByteArray StringsToHeapBytes(const QStringList &lines);
QStringList HeapBytesToStrings(const QByteArray &bytes);
// Lines of a text where CR LF, a lone CR or a lone LF ends a line; a final line break adds no line.
QStringList SplitOldTextLines(const QString &text);
