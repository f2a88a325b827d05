/*
 * Checks the rich view document model. A sample document holding every item kind must validate and
 * compare equal to its copies. Copies must be deep, so changing any part of a copy, down to a
 * nested table cell or a note's own document, makes it unequal and leaves the source as it was.
 * Further tests cover equality across item kinds, clones that keep their dynamic type, picture
 * bytes that survive whether or not Qt can decode them, image lists shared between holders, and
 * the offsets and line flags of plain item data.
 */
#include "RVTestDocuments.h"

#include <QBuffer>

#include <functional>
#include <gtest/gtest.h>

using namespace rvtest;

namespace {

// Reaches an item through its concrete type. A dynamic_cast to a reference throws std::bad_cast
// when the item at itemNo has another type, so a test written against the wrong index fails
// loudly.
template <typename T> T &ItemAs(TRVDocument &doc, int itemNo)
{
    return dynamic_cast<T &>(doc.RVData.Item(itemNo));
}

// Returns the index of the first item of doc.RVData whose style number equals kind, or -1 when
// none does. Items inside cells or notes are not scanned.
int FindKind(const TRVDocument &doc, int kind)
{
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        if (doc.RVData.GetItemStyle(i) == kind)
            return i;
    }
    return -1;
}

} // namespace

TEST(RVDocument, EveryKindIsValidAndCopiesEqual)
{
    const TRVDocument doc = EveryKind();
    // Validate reports a broken document by throwing, so this passes only if the sample fits its
    // own style sheet.
    EXPECT_NO_THROW(doc.RVData.Validate(doc.Style()));
    // Each listed kind must appear in the top-level items. The streamed number names the kind that
    // is missing.
    for (int kind : {rvsBreak, rvsPicture, rvsHotspot, rvsComponent, rvsBullet, rvsHotPicture, rvsListMarker,
                     rvsTab, rvsTable, rvsLabel, rvsSeqItem, rvsFootnote, rvsEndnote, rvsNoteReference})
        EXPECT_GE(FindKind(doc, kind), 0) << kind;
    // The sample contains nested content, so the reported depth is 2 rather than 1.
    EXPECT_EQ(doc.RVData.NestingDepth(), 2);

    const TRVDocument copy(doc);
    EXPECT_TRUE(copy == doc);
    // Equality compares the sheets by content, so two different StylePtr values with == still true
    // show that the copy cloned the sheet.
    EXPECT_NE(copy.StylePtr(), doc.StylePtr()) << "a copy has its own style sheet";
    // Assignment into an existing document is checked apart from copy construction, since both
    // must copy deeply.
    TRVDocument assigned;
    assigned = doc;
    EXPECT_TRUE(assigned == doc);
}

// Every kind of change, made to a copy, makes it unequal and leaves the original as it was.
TEST(RVDocument, CopiesAreDeepAndEqualitySeesEveryChange)
{
    const TRVDocument original = EveryKind();
    // pristine is built on its own, so comparing it with original after each change catches any
    // part that a copy still shares with the original.
    const TRVDocument pristine = EveryKind();
    // The table and the footnote are looked up by kind. The other changes use fixed indices into
    // EveryKind, such as 3 for the picture, so reordering the sample makes those casts throw.
    const int table = FindKind(original, rvsTable);
    const int footnote = FindKind(original, rvsFootnote);
    // Each entry names one change and applies it to one field reachable from the document: item
    // fields, typed item fields, table rows, cells, a cell of a nested table, a note's document,
    // the style sheet and the document properties.
    const std::vector<std::pair<const char *, std::function<void(TRVDocument &)>>> changes{
        {"item text", [](TRVDocument &d) { d.RVData.Item(0).ItemText += "!"; }},
        {"paragraph", [](TRVDocument &d) { d.RVData.Item(0).ParaNo = 1; }},
        {"flag", [](TRVDocument &d) { d.RVData.Item(0).SetPageBreakBefore(true); }},
        {"text tag", [](TRVDocument &d) { d.RVData.Item(1).Tag.Text = "other"; }},
        {"number tag", [](TRVDocument &d) { d.RVData.Item(1).Tag.Number = 3; }},
        {"hint", [](TRVDocument &d) { d.RVData.Item(1).Hint.clear(); }},
        {"checkpoint", [](TRVDocument &d) { d.RVData.Item(1).Checkpoint->RaiseEvent = true; }},
        {"delete protection", [](TRVDocument &d) { d.RVData.Item(2).DeleteProtect = 1; }},
        {"line", [](TRVDocument &d) { ItemAs<TRVBreakItemInfo>(d, 2).LineWidth = 3; }},
        {"picture bytes", [](TRVDocument &d) { ItemAs<TRVGraphicItemInfo>(d, 3).Image.Data[0] = 'x'; }},
        {"picture class",
         [](TRVDocument &d) { ItemAs<TRVGraphicItemInfo>(d, 3).Image.ClassName = "TBitmap"; }},
        {"vertical alignment", [](TRVDocument &d) { ItemAs<TRVGraphicItemInfo>(d, 3).VAlign = rvvaAbsTop; }},
        {"spacing", [](TRVDocument &d) { ItemAs<TRVGraphicItemInfo>(d, 3).Spacing = 5; }},
        {"image list content",
         [](TRVDocument &d) {
             // Image lists are held by shared pointer and copies share them. The change therefore
             // installs an altered copy of the list; editing the shared list in place would change
             // the original too.
             auto list = std::make_shared<TRVImageList>(*ItemAs<TRVBulletItemInfo>(d, 5).ImageList);
             list->Images[0].Masked = false;
             ItemAs<TRVBulletItemInfo>(d, 5).ImageList = list;
         }},
        {"hot image index", [](TRVDocument &d) { ItemAs<TRVHotspotItemInfo>(d, 6).HotImageIndex = 1; }},
        {"control data", [](TRVDocument &d) { ItemAs<TRVControlItemInfo>(d, 7).ControlData += " "; }},
        {"marker level", [](TRVDocument &d) { ItemAs<TRVMarkerItemInfo>(d, 8).Level = 1; }},
        {"label text", [](TRVDocument &d) { ItemAs<TRVLabelItemInfo>(d, 9).Text = "other"; }},
        {"sequence", [](TRVDocument &d) { ItemAs<TRVSeqItemInfo>(d, 10).NumberType = rvseqUpperRoman; }},
        {"tab style", [](TRVDocument &d) { ItemAs<TRVTabItemInfo>(d, 11).TextStyleNo = 1; }},
        {"table property", [table](TRVDocument &d) { ItemAs<TRVTableItemInfo>(d, table).CellPadding = 4; }},
        {"row", [table](TRVDocument &d) { ItemAs<TRVTableItemInfo>(d, table).Rows[1].VAlign = rvcBottom; }},
        {"cell property",
         [table](TRVDocument &d) { ItemAs<TRVTableItemInfo>(d, table).Cells(1, 0)->VAlign = rvcMiddle; }},
        {"cell text",
         [table](TRVDocument &d) { ItemAs<TRVTableItemInfo>(d, table).Cells(1, 0)->Item(0).ItemText = "x"; }},
        {"nested table cell",
         [table](TRVDocument &d) {
             // The table inside cell (1, 1) is reached by casting that cell's first item, so this
             // change lands two table levels down.
             auto &inner =
                 dynamic_cast<TRVTableItemInfo &>(ItemAs<TRVTableItemInfo>(d, table).Cells(1, 1)->Item(0));
             inner.Cells(0, 0)->Item(0).ItemText = "changed";
         }},
        {"note document",
         [footnote](TRVDocument &d) { ItemAs<TRVFootnoteItemInfo>(d, footnote).Document.Clear(); }},
        {"style sheet", [](TRVDocument &d) { d.Style().TextStyles[1].Size = 30; }},
        {"document property", [](TRVDocument &d) { d.Properties.LeftMargin = 40; }},
        {"string tags", [](TRVDocument &d) { d.Properties.Options |= rvoTagsArePChars; }},
    };
    // Each change gets a fresh copy, so the changes stay independent. The first check shows that
    // equality sees the change; the second shows that the change did not reach the original.
    for (const auto &[what, change] : changes) {
        TRVDocument copy(original);
        change(copy);
        EXPECT_FALSE(copy == original) << what;
        EXPECT_TRUE(original == pristine) << what << " reached the original";
    }
}

TEST(RVDocument, ItemsOfDifferentKindsAreNeverEqual)
{
    const TRVGraphicItemInfo picture;
    const TRVHotGraphicItemInfo hot;
    const TRVBulletItemInfo bullet;
    const TRVHotspotItemInfo hotspot;
    const TRVLabelItemInfo label;
    const TRVSeqItemInfo seq;
    const TRVFootnoteItemInfo footnote;
    const TRVEndnoteItemInfo endnote;
    const TRVNoteReferenceItemInfo noteref;
    // Nine default-constructed items of distinct classes are compared. Only their types can tell
    // them apart, so IsEqualTo must be true exactly when i equals j.
    const std::vector<const TCustomRVItemInfo *> all{&picture, &hot,      &bullet,  &hotspot, &label,
                                                     &seq,     &footnote, &endnote, &noteref};
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = 0; j < all.size(); ++j)
            EXPECT_EQ(all[i]->IsEqualTo(*all[j]), i == j) << i << " " << j;
        EXPECT_TRUE(all[i]->Clone()->IsEqualTo(*all[i])) << i;
        // Clone returns a base-class pointer. Taking references first lets typeid see the dynamic
        // type of both objects, so a clone of the wrong class fails here.
        const std::unique_ptr<TCustomRVItemInfo> clone = all[i]->Clone();
        const TCustomRVItemInfo &copy = *clone;
        const TCustomRVItemInfo &original = *all[i];
        EXPECT_EQ(typeid(copy), typeid(original)) << i;
    }
}

TEST(RVDocument, PicturesKeepTheirBytesAndDecodeWithQt)
{
    // The 5 by 7 PNG must keep its signature bytes and decode back to the same size.
    const TRVGraphic png = PngGraphic(5, 7);
    EXPECT_TRUE(png.Data.startsWith("\x89PNG"));
    EXPECT_EQ(png.ToImage().size(), QSize(5, 7));

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    struct Case
    {
        QString className;
        QByteArray magic;
    };
    // The class name chooses the encoding that FromImage writes, which is checked by the leading
    // bytes of the result. Every encoding must decode back to the 3 by 2 source.
    for (const Case &c :
         std::vector<Case>{{"TBitmap", "BM"}, {"TJPEGImage", "\xFF\xD8"}, {"TPNGObject", "\x89PNG"}}) {
        const TRVGraphic g = TRVGraphic::FromImage(image, c.className);
        EXPECT_EQ(g.ClassName, c.className);
        EXPECT_TRUE(g.Data.startsWith(c.magic)) << c.className.toStdString();
        EXPECT_EQ(g.ToImage().size(), QSize(3, 2)) << c.className.toStdString();
    }
    EXPECT_TRUE(TRVGraphic::FromImage(image, "TBitmap").IsBitmap());

    // A class Qt cannot show is still kept whole.
    TRVGraphicItemInfo metafile;
    metafile.Image.ClassName = "TMetafile";
    // The explicit length keeps the bytes after the embedded zero bytes, which the plain C-string
    // constructor would cut off.
    metafile.Image.Data = QByteArray("\x01\x00\x00\x00 not a picture Qt reads", 28);
    // ToImage gives a null image for bytes Qt cannot read. Clone must still carry ClassName and
    // Data unchanged.
    EXPECT_TRUE(metafile.Image.ToImage().isNull());
    const auto copy = metafile.Clone();
    EXPECT_EQ(dynamic_cast<const TRVGraphicItemInfo &>(*copy).Image, metafile.Image);
}

TEST(RVDocument, ImageListsAreSharedAndOutliveTheirFirstHolder)
{
    auto list = std::make_shared<TRVImageList>();
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, qRgb(0, 0, 0));
    list->Images.push_back({TRVGraphic::FromImage(image, "TBitmap"), true});
    // ref becomes a second owner before list lets go, so the list lives on through ref alone.
    TRVImageListRef ref = list;
    list.reset();

    auto first = std::make_unique<TRVBulletItemInfo>();
    first->ImageList = ref;
    auto second = first->Clone();
    // Dropping the first item and then ref leaves the clone as the list's only owner. The reads
    // below would fail if Clone had not kept the list alive.
    first.reset();
    ref.reset();
    const auto &bullet = dynamic_cast<const TRVBulletItemInfo &>(*second);
    ASSERT_TRUE(bullet.ImageList);
    const QImage shown = bullet.ImageList->Image(0);
    // Image applies the mask: the white top-left pixel comes back with alpha 0, while the black
    // pixel at (1, 1) stays opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the top-left colour is the mask";
    EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 255);
    // An index past the single image gives a null image.
    EXPECT_TRUE(bullet.ImageList->Image(1).isNull());

    TRVBulletItemInfo sameContent;
    // A separate list with equal content makes the bullets equal, so IsEqualTo compares the lists'
    // content, not their pointers.
    sameContent.ImageList = std::make_shared<TRVImageList>(*bullet.ImageList);
    EXPECT_TRUE(sameContent.IsEqualTo(bullet)) << "lists compare by content";
}

TEST(RVDocument, OffsetsAndLines)
{
    TCustomRVData data;
    // The spec yields three text items (abc, de, f); the break item appended after them is item 3.
    for (auto &item : Items("/P0 abc@0 de@0 /L0 f@0"))
        data.AddItem(std::move(item));
    data.AddItem(std::make_unique<TRVBreakItemInfo>());
    // Text offsets run from 1 before the first character to length + 1 after the last, so "abc"
    // spans 1 to 4. A non-text item such as the break has only offsets 0 and 1.
    EXPECT_EQ(data.GetOffsBeforeItem(0), 1);
    EXPECT_EQ(data.GetOffsAfterItem(0), 4);
    EXPECT_EQ(data.GetOffsBeforeItem(3), 0);
    EXPECT_EQ(data.GetOffsAfterItem(3), 1);
    EXPECT_TRUE(data.IsParaStart(0));
    // de continues abc's line, and f starts a new line (/L0) without starting a paragraph. The
    // appended break counts as a paragraph start.
    EXPECT_FALSE(data.IsFromNewLine(1));
    EXPECT_TRUE(data.IsFromNewLine(2));
    EXPECT_FALSE(data.IsParaStart(2));
    EXPECT_TRUE(data.IsParaStart(3));
}
