#pragma once

// The "bullets" element: the pictures of bullet items, one image list per distinct picture, which
// bullet elements name by position.

#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVGraphic.h"

#include <vector>

// An ordered list of image lists. The lists are shared with the items that use them, so a list
// lives as long as any item refers to it, whoever made it.
class TImgListList
{
public:
    int Count() const { return static_cast<int>(fLists.size()); }
    // Throws ERichViewXMLError for a position outside the list.
    const TRVImageListRef &Items(int index) const;
    void Add(TRVImageListRef list) { fLists.push_back(std::move(list)); }

    // The position of the list made for image ImageIndex of List, -1 when there is none.
    int IndexOf(const TRVImageListRef &list, int imageIndex) const;

    // Fills the list from a "bullets" element; children other than "img" and "imgsource" take no
    // position. Throws ERichViewXMLError on a picture that cannot be read.
    void LoadFromXML(TXMLTag *node);
    // Writes the lists as "img" (or, with SaveToFiles, "imgsource") children of Node.
    void SaveToXML(TXMLTag *node, bool saveToFiles) const;

private:
    struct Source
    {
        const TRVImageList *list;
        int imageIndex;
    };
    std::vector<TRVImageListRef> fLists;
    std::vector<Source> fSources;

    friend void CollectBulletImageLists(const TCustomRVData &rvData, TImgListList &imgListList,
                                        int startItemNo, int endItemNo);
};

// Collects the picture of every bullet of the items from StartItemNo to EndItemNo (and of the
// tables and notes among them) into ImgListList, one list per distinct picture. The document is
// not changed: the writer finds a bullet's position with IndexOf.
void CollectBulletImageLists(const TCustomRVData &rvData, TImgListList &imgListList, int startItemNo,
                             int endItemNo);
