/*
 * Builds a document from one text item and a 2 by 2 table and checks that a copy of it compares
 * equal.
 */
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"

#include <gtest/gtest.h>

TEST(RVSmoke, Builds)
{
    TRVDocument doc;
    TRVItemList items;
    items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("abc")));
    items.push_back(std::make_unique<TRVTableItemInfo>(2, 2));
    doc.AppendItems(std::move(items));
    TRVDocument copy(doc);
    EXPECT_TRUE(copy == doc);
}
