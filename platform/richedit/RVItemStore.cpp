/*
 * Appends items and hands out 1-based keys; Get maps key k to slot k-1 and rejects anything
 * outside 1..Count.
 */
#include "platform/richedit/RVItemStore.h"

int TRVItemStore::Add(const TCustomRVItemInfo &item)
{
    return Add(item.Clone());
}

int TRVItemStore::Add(std::unique_ptr<TCustomRVItemInfo> item)
{
    fItems.push_back(std::move(item));
    return Count();
}

const TCustomRVItemInfo *TRVItemStore::Get(int key) const
{
    if (key < 1 || key > Count())
        return nullptr;
    return fItems[static_cast<size_t>(key) - 1].get();
}
