#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class TCard;
class tCardGroup;

// The choices of the advanced search page.
struct tAdvancedSearchSettings
{
    QString SearchFor;
    bool IncludeTitles = true;
    bool MatchCase = false;
    bool WholeWords = false;
    bool Created = false;
    QString CreatedFrom;
    QString CreatedTo;
    bool Modified = false;
    QString ModifiedFrom;
    QString ModifiedTo;
};

// A date box whose text is no card time.
class EAdvancedSearchDateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Searches the bodies (and titles) of cards for the terms of a search text and keeps the result in a
// group. Card bodies are read through the document XML into a buffer document of the search's own, so
// the card on screen and its styles are never touched.
class tAdvancedSearch
{
public:
    explicit tAdvancedSearch(tAdvancedSearchSettings settings);

    // The plain text of a card's body; a body that cannot be read gives no text.
    static QString CardBodyText(const TCard *card);
    bool SearchInCardText(const QString &body, const QString &term) const;
    bool TitleContains(const QString &title, const QString &term) const;

    // Fills Group from Cards (the whole card file, in order) and narrows it. ListedCards rebuilds the
    // list and gives the cards now in it (the group's members that pass the filter box). Throws
    // EAdvancedSearchDateError for a date box that cannot be read; cards removed before stay removed.
    void Run(const std::vector<TCard *> &cards, tCardGroup &group,
             const std::function<std::vector<TCard *>()> &listedCards) const;

private:
    // Body: the card's plain text once read; read here when the term may be in it.
    bool FoundInCard(const TCard *card, std::optional<QString> &body, const QString &term) const;

    tAdvancedSearchSettings fSettings;
};
