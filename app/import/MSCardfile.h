#pragma once

// Reader of the card files of the Windows Cardfile accessory (".crd", signature "MGC"): one card
// per Cardfile card, taking only the index line as the title and the card text as the body.
//
// Promises at the edges:
// - the whole file is read and checked before the first card is made; in a file damaged near its
//   end (an index entry or a card text past the end) the cards before the damage are kept, and the
//   message names the first card that lies past the end;
// - a file whose index names the same texts over and over, so that its cards would need far more
//   text than the file holds, adds no card at all and says so;
// - pictures on cards are not read (bytes 2 and 3 of a card's data block are taken as the text
//   length in any case).

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TRVStyle;
class tCardFile;

// True when the file can be opened and begins with "MGC".
bool IsMSCardfile(const QString &fName);

// One card as the Cardfile file holds it, its texts converted from Windows-1252.
struct TCRDCard
{
    QString Title;
    QString Text;
};

// Reads the card at index entry Index of the file's Bytes. False with a message in ErrorMessage
// when the entry or the text it points at lies past the end of the file.
bool ReadCRDCard(const QByteArray &Bytes, int Index, TCRDCard &Card, QString *ErrorMessage = nullptr);

// Every card of the Cardfile file's Bytes in index order; false with a message when the file is
// damaged, Cards then holding the cards before the damage.
bool ReadCRDCards(const QByteArray &Bytes, std::vector<TCRDCard> &Cards, QString *ErrorMessage = nullptr);

// Adds one card per Cardfile card of fName to aCardfile, in index order, with the progress window
// "Importing file" showing. Bodies are made as PlainTextBody makes them, over a copy of Style.
// False with a message (for an error box) when the file is no Cardfile file, cannot be read or
// is damaged; aCardfile is unchanged then, except that the cards before damage near the end are
// added (and the message says how many).
bool LoadCardfile_CRD(tCardFile &aCardfile, const QString &fName, QString *ErrorMessage = nullptr,
                      const std::shared_ptr<const TRVStyle> &Style = nullptr);
