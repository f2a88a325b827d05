#include "cardlogic/CardBodyChanges.h"

#include "cardlogic/CardBody.h"
#include "model/CardBulkWork.h"
#include "model/oCrdCard.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <optional>

tCardRunResult ChangeCardBodies(const QList<TCard *> &cards, const TRVStyle &custom,
                                const std::function<bool(TRVDocument &)> &change,
                                const std::function<void(int)> &progress,
                                const std::function<bool(TRVStyle &)> &sheetMayChange)
{
    tCardRunResult result;
    const tCardBulkWork changing = tCardBulkWork::ChangingBodies();
    for (int n = 0; n < cards.size(); ++n) {
        if (progress)
            progress(n);
        TCard *card = cards[n];
        if (!card)
            continue;
        if (card->Locked()) {
            ++result.SkippedLocked;
            continue;
        }
        // Reading a body takes far longer than reading its sheet; where the sheet says nothing changes,
        // the body is left alone, and where it may, the body's items are read against the sheet already read.
        std::optional<TRVStyle> sheet;
        if (sheetMayChange) {
            sheet.emplace();
            if (LoadCardStyleSheet(*card, custom, *sheet)) {
                TRVStyle asked = *sheet;
                if (!sheetMayChange(asked))
                    continue;
            } else {
                sheet.reset();
            }
        }
        TRVDocument doc;
        try {
            if (!(sheet ? LoadCardBodyOnSheet(*card, *sheet, doc) : LoadCardBody(*card, custom, doc))) {
                result.Unreadable << card->Title();
                continue;
            }
            if (!change(doc))
                continue;
            doc.DeleteUnusedStyles();
        } catch (const ERichViewError &) {
            result.Unreadable << card->Title();
            continue;
        }
        if (!StoreCardBody(*card, std::move(doc))) {
            result.Unreadable << card->Title();
            continue;
        }
        result.Changed << card;
    }
    return result;
}
