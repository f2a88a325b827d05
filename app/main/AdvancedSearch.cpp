/*
 * Fills a card group from a search string and then narrows it. Run sorts the terms into positive,
 * "+" required and "-" excluded ones, adds each card matching any positive term, then removes
 * cards holding an excluded term, lacking a required one, or dated outside the chosen created or
 * modified range. The removal passes walk the list that listedCards returns, fetched again after
 * the exclusion and requirement passes. A term matches a card's body as plain text, or its title
 * when IncludeTitles is set.
 */
#include "app/main/AdvancedSearch.h"

#include "docxml/RichViewXML.h"
#include "model/QORstrng.h"
#include "model/oCrd.h"
#include "platform/richview/RVTextWriter.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

tAdvancedSearch::tAdvancedSearch(tAdvancedSearchSettings settings)
    : fSettings(std::move(settings))
{}

QString tAdvancedSearch::CardBodyText(const TCard *card)
{
    // A null card or a card with no stored XML gives an empty text, which SearchInCardText counts
    // as no match.
    if (!card || !card->XMLtag())
        return {};
    TRVDocument buffer;
    TRichViewXML xml;
    xml.SetRichView(&buffer);
    try {
        xml.LoadFromXML(card->XMLtag());
    } catch (const ERichViewXMLError &) {
        // A body that cannot be read holds nothing to find; the card itself is left as it is.
        return {};
    }
    return RVGetText(buffer.RVData, buffer.Style(), 80);
}

bool tAdvancedSearch::SearchInCardText(const QString &body, const QString &term) const
{
    if (term.isEmpty() || body.isEmpty())
        return false;
    // The editor's own text search, so that whole words and letter case mean what they mean there.
    QTextDocument document;
    document.setPlainText(body);
    QTextDocument::FindFlags flags;
    if (fSettings.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (fSettings.WholeWords)
        flags |= QTextDocument::FindWholeWords;
    return !document.find(term, 0, flags).isNull();
}

bool tAdvancedSearch::TitleContains(const QString &title, const QString &term) const
{
    QString t = title;
    QString s = term;
    if (!fSettings.MatchCase) {
        // Without MatchCase both the title and the term are upper-cased in the current locale, so
        // the comparison below ignores case.
        t = QLocale().toUpper(t);
        s = QLocale().toUpper(s);
    }
    if (fSettings.WholeWords)
        return PosWholeWord(s, t) > 0;
    return t.contains(s);
}

bool tAdvancedSearch::FoundInCard(const TCard *card, const QString &body, const QString &term) const
{
    // The title is tested only when the body misses, and only with IncludeTitles set.
    return SearchInCardText(body, term) || (fSettings.IncludeTitles && TitleContains(card->Title(), term));
}

void tAdvancedSearch::Run(const std::vector<TCard *> &cards, tCardGroup &group,
                          const std::function<std::vector<TCard *>()> &listedCards) const
{
    const QStringList terms = SplitSearchTerms(fSettings.SearchFor);
    QStringList positive, excluded, required;
    for (const QString &term : terms) {
        // "-x" excludes x, while "+x" both requires x and counts as positive, so it also adds
        // cards in the first pass. Example: "a +b -c" gives positive {a, b}, required {b},
        // excluded {c}.
        if (term.startsWith(QLatin1Char('-'))) {
            excluded.append(term.mid(1));
            continue;
        }
        if (term.startsWith(QLatin1Char('+'))) {
            required.append(term.mid(1));
            positive.append(term.mid(1));
        } else {
            positive.append(term);
        }
    }

    for (TCard *card : cards) {
        // With no positive terms (an empty search, or only exclusions) every card is a candidate.
        bool add = positive.isEmpty();
        if (!add) {
            const QString body = CardBodyText(card);
            for (const QString &term : std::as_const(positive)) {
                if (FoundInCard(card, body, term)) {
                    add = true;
                    break;
                }
            }
        }
        // Cards already in the group are skipped, so Run adds no duplicates.
        if (add && !group.ContainsCard(card))
            group.AddCard(card);
    }
    std::vector<TCard *> listed = listedCards();

    if (!excluded.isEmpty()) {
        for (TCard *card : listed) {
            const QString body = CardBodyText(card);
            for (const QString &term : std::as_const(excluded)) {
                if (FoundInCard(card, body, term)) {
                    group.RemoveCard(card);
                    break;
                }
            }
        }
        listed = listedCards();
    }

    if (!required.isEmpty()) {
        for (TCard *card : listed) {
            const QString body = CardBodyText(card);
            for (const QString &term : std::as_const(required)) {
                if (!FoundInCard(card, body, term)) {
                    group.RemoveCard(card);
                    break;
                }
            }
        }
        listed = listedCards();
    }

    // A from or to text that CardStrToDateTime cannot parse throws EAdvancedSearchDateError out of
    // Run; the group keeps what the earlier passes did to it.
    const auto readDate = [](const QString &text) {
        bool ok = false;
        const TDateTime value = CardStrToDateTime(text, &ok);
        if (!ok)
            throw EAdvancedSearchDateError(
                QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
        return value;
    };
    const auto applyRange = [&](const QString &fromText, const QString &toText, auto cardTime) {
        const TDateTime from = readDate(fromText);
        const TDateTime to = readDate(toText);
        for (TCard *card : listed) {
            const TDateTime t = CardStrToDateTime(cardTime(card));
            // Both ends are inclusive: a card dated exactly at from or at to stays.
            if (t < from || t > to)
                group.RemoveCard(card);
        }
    };
    if (fSettings.Created)
        applyRange(fSettings.CreatedFrom, fSettings.CreatedTo, [](const TCard *c) { return c->CreatedAt(); });
    if (fSettings.Modified)
        applyRange(fSettings.ModifiedFrom, fSettings.ModifiedTo,
                   [](const TCard *c) { return c->ModifiedAt(); });
    if (fSettings.Created || fSettings.Modified)
        listedCards();
}
