#pragma once

#include "platform/richview/RVItem.h"

#include <memory>
#include <vector>

// The items behind the editor's characters, addressed by the key a character format carries:
// the properties of a text item apart from its text, an inline object as a whole, a table's own
// and its cells' properties. Entries are never changed or removed while a document is shown, so
// that undo can bring back any character and find its item again; loading a new document clears
// the store.
class TRVItemStore
{
public:
    // Keeps a copy of Item and returns its key (1 or more).
    int Add(const TCustomRVItemInfo &item);
    int Add(std::unique_ptr<TCustomRVItemInfo> item);
    // The item of Key, or nullptr for 0 and unknown keys.
    const TCustomRVItemInfo *Get(int key) const;
    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::unique_ptr<TCustomRVItemInfo>> fItems;
};
