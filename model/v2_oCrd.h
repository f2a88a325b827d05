#pragma once

#include "platform/richview/RVTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// One card of the two oldest card-file formats while it is read. Its own namespace keeps it apart
// from the card of the current format, which has the same name.
namespace v2_oCrd {

class TCard
{
public:
    // A card created now (the old-format clock), without colour, title, body or phone.
    TCard();

    QString ID() const { return fID; }
    void SetID(const QString &value) { fID = value; }
    // The body, one string per line.
    const QStringList &SL() const { return fSL; }
    QStringList &SL() { return fSL; }
    void SetSL(const QStringList &value) { fSL = value; }
    TColor Color() const { return fColor; }
    void SetColor(TColor value) { fColor = value; }
    double CreatedAt() const { return fCreatedAt; }
    void SetCreatedAt(double value) { fCreatedAt = value; }
    double LastOpenAt() const { return fLastOpenAt; }
    void SetLastOpenAt(double value) { fLastOpenAt = value; }
    QString PhoneNr() const { return fPhoneNr; }
    void SetPhoneNr(const QString &value) { fPhoneNr = value; }

private:
    QString fID;
    QStringList fSL;
    TColor fColor = clNone;
    double fCreatedAt = 0;
    double fLastOpenAt = 0;
    QString fPhoneNr;
};

// The cards of one old file in file order, each under its title; titles may repeat.
using TRecords = std::vector<std::pair<QString, std::unique_ptr<TCard>>>;

} // namespace v2_oCrd

// The version a card file's first line announces: the number after
// "<~QOR CARDFILE QOR FILE VERSION~>" (0 when none follows), 1 for "QB7TN Another cardfile"
// followed by blanks only, 2 when anything else follows it, 0 for any other line.
int GetFileVersionFromHeader(const QString &line);
