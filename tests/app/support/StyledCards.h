#pragma once

#include "app/uStylesProperties.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrd.h"
#include "model/oCrdCards.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Cards whose body is one paragraph in a text style of their own, and the style their text has once stored:
// how the style and default-formatting tests build the cards they restyle and read back what became of them.
namespace qortest {

// The properties that make two styles the same are program-wide: a test that changed them puts the shipped
// ones back for the next. (The named styles belong to a window and go with it.)
inline void RestoreSameProperties()
{
    SameTextProperties() = DefaultSameTextProperties();
    SameParaProperties() = DefaultSameParaProperties();
}

// A card of file whose body is one paragraph of text in text style font (style 1) and, when para is given, in
// paragraph style para (style 1); otherwise in the default paragraph style of the named styles custom.
inline TCard *AddStyledCard(tCardFile &file, const TRVStyle &custom, const QString &title,
                            const QString &text, const TFontInfo &font,
                            const std::optional<TParaInfo> &para = std::nullopt)
{
    TCard *card = file.Cards->AddNewCard(title);
    TRVDocument doc = NewEditorDocument(custom);
    doc.Style().TextStyles.Add(font);
    if (para)
        doc.Style().ParaStyles.Add(*para);
    TRVItemList items;
    auto item = std::make_unique<TRVTextItemInfo>(1, text);
    if (para)
        item->ParaNo = 1;
    items.push_back(std::move(item));
    doc.ReplaceItems(std::move(items));
    EXPECT_TRUE(StoreCardBody(*card, doc));
    return card;
}

// The card's stored body. A stored body carries its own sheet, which replaces the one it is read into.
inline TRVDocument StoredBody(const TCard *card)
{
    TRVDocument doc;
    EXPECT_TRUE(LoadCardBody(*card, LayoutCustomStyles(), doc));
    return doc;
}

// The text style of the first item of the card's stored body.
inline TFontInfo FirstTextStyle(const TCard *card)
{
    const TRVDocument doc = StoredBody(card);
    return doc.Style().TextStyles[doc.RVData.Item(0).StyleNo()];
}

} // namespace qortest
