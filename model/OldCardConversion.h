#pragma once

#include "model/OldFormatHost.h"
#include "model/v3_oCrd.h"
#include "platform/richview/RVTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// How a card of the old formats becomes a card of the current format.
//
// This unit does everything that needs no card model and no editor: it checks every card first
// (body inside the heap), reads each body, tells RTF bodies from
// plain ones, turns the times into card time texts and the colour into the background value. The
// card itself is made by the caller's sink (a new card on the target card file with the values
// below, its body loaded into the editor as RTF or plain text, links scanned, the document
// stored), so a caller converting into a fresh card file can drop it whole when any card fails.

// One old card, ready to be created as a current card.
struct TOldCardValues
{
    QString Title;
    QString CreatedAt;  // card time text of the old creation time
    QString ModifiedAt; // card time text of the old last change (0 gives 1899.12.30 00:00:00:000)
    QString PhoneNr;
    TColor Background = clNone; // the document's background colour; clNone: none
    QByteArray Body;            // the body's bytes as the heap holds them
    bool BodyIsRtf = false;     // load Body as RTF, else as plain text (OldBodyPlainLines)
};

// True when the body's first five bytes are "{\rtf" (a blank before it makes it plain text).
bool IsRtfBody(const QByteArray &body);

// The paragraphs of a plain body: ANSI code page, each line one paragraph.
QStringList OldBodyPlainLines(const QByteArray &body);

// The values of one card with the given body. A time the card model cannot show is left empty,
// and *DatesLeftEmpty tells whether that happened.
bool OldCardToValues(const TCrd &crd, const QByteArray &body, TOldCardValues &values,
                     bool *DatesLeftEmpty = nullptr);

// What the user is told about the cards whose dates were left empty.
QString OldDatesLeftEmptyMessage(int count);

// Creates one current card; false with *error stops the conversion.
using TOldCardSink = std::function<bool(const TOldCardValues &card, QString *error)>;

// Checks every card of the list against the heap, then hands them to addCard in list order under
// the progress "Converting to version 4" (maximum: the card count minus one). Nothing is handed
// on when any card fails the check; false with *error on the first failure. *DatesLeftEmpty
// counts the cards handed on with a date left empty.
bool ConvertOldCards(const TCrdList &cards, const QString &heapFile, const TOldCardSink &addCard,
                     TOldFormatProgress *progress, QString *error, int *DatesLeftEmpty = nullptr);
