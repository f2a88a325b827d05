#pragma once

// Makes the cards of an import of many plain-text bodies (delimited text, Microsoft Cardfile): each
// card is what AddPlainTextCard makes of its title and text, byte for byte, but the parts every such
// card shares are written once and copied. A body whose lines hold no link keeps the style sheet
// unchanged, so its card is the element written for the first card with its line elements swapped;
// only a body with a link (a new link style, items cut into pieces) goes the whole way through the
// document and its writer.

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class TCard;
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

private:
    // Splits Text into fLines; false when a line holds a link.
    bool SplitLinkless(QStringView Text);

    std::shared_ptr<const TRVStyle> fStyle;
    // The children of a card with one linkless line, after the card's clean-up, the line's element
    // taken out of the document element; null when the text style 0 is not written as Unicode text
    // (every card then goes the whole way).
    std::unique_ptr<TXMLTag> fCard;
    std::unique_ptr<TXMLTag> fLine;
    int fDocumentIndex = -1;
    std::vector<QStringView> fLines;
};
