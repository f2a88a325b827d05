#pragma once

// Makes the cards of an import of many plain-text bodies (delimited text, Microsoft Cardfile): each
// card is what AddPlainTextCard makes of its title and text, byte for byte, but the parts every such
// card shares are written once and copied. A body whose lines hold no link keeps the style sheet
// unchanged, so its card is the element written for the first card with its line elements swapped;
// only a body with a link (a new link style, items cut into pieces) goes the whole way through the
// document and its writer.

#include "model/oCrdCard.h"

#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <vector>

class TRVStyle;
class TXMLTag;
class tCardFile;

class tPlainTextCardMaker
{
public:
    // Bodies are made over copies of Style (a fresh style sheet when null), as AddPlainTextCard makes them.
    explicit tPlainTextCardMaker(std::shared_ptr<const TRVStyle> Style = nullptr);
    ~tPlainTextCardMaker();
    tPlainTextCardMaker(const tPlainTextCardMaker &) = delete;
    tPlainTextCardMaker &operator=(const tPlainTextCardMaker &) = delete;

    // A new card on aCardfile's "cards" element, appended to its card list, as AddPlainTextCard
    // makes it.
    TCard *Add(tCardFile &aCardfile, const QString &Title, const QString &Text);

    // Whether cards are made from elements written once (see MakeElement); when not, every card goes the
    // whole way through Add.
    bool MakesElements() const { return fCard != nullptr; }
    // Splits Text into its lines (as SplitPlainTextLines does) into Lines; false when a line holds a link,
    // which only Add makes the card of.
    static bool SplitLinkless(QStringView Text, std::vector<QStringView> &Lines);
    // The element of the card Add makes of Title and a text of Lines (as SplitLinkless splits a text without
    // a link) under the "cards" element Cards, made apart from the document (see TCard::tNewElement), when
    // MakesElements(). Any thread may make one while others do.
    TCard::tNewElement MakeElement(TXMLTag *Cards, const QString &Title,
                                   std::vector<QStringView> &Lines) const;
    // The card of an element MakeElement made for aCardfile's "cards" element, appended to its card list, on
    // the thread that owns the card file.
    static TCard *AddMade(tCardFile &aCardfile, TCard::tNewElement &&Made);

private:
    std::shared_ptr<const TRVStyle> fStyle;
    // The children of a card with one linkless line, after the card's clean-up, the line's element
    // taken out of the document element; null when the text style 0 is not written as Unicode text
    // (every card then goes the whole way).
    std::unique_ptr<TXMLTag> fCard;
    std::unique_ptr<TXMLTag> fLine;
    int fDocumentIndex = -1;
    std::vector<QStringView> fLines;
    // A second holder of every attribute list under fCard (see KeepShared).
    std::deque<TXMLAttrList> fSharedLists;

    void KeepShared(TXMLTag &Tag);
};
