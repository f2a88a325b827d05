/*
 * Checks for the RTF signature, and reads RTF into cloned items against a working copy of a style
 * sheet. The caller's sheet is replaced only after the items are validated. RVLoadRTF and
 * RVInsertRTF follow the same copy-then-commit order with the document's sheet, so a throw at any
 * step leaves the document's styles as they were.
 */
#include "platform/richview/RVRTFReader.h"

#include "platform/richview/RVRTFParser.h"

using rvrtf::Parser;

bool RVIsRTF(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

TRVRTFReader::TRVRTFReader(TRVStyle &style)
    : fStyle(style)
{}

TRVItemList TRVRTFReader::Read(QByteArrayView rtf)
{
    // The parser adds styles to this copy, so a throw while parsing leaves fStyle untouched.
    TRVStyle work = fStyle;
    Parser parser(rtf, work);
    TCustomRVData data = parser.Run();
    TRVItemList items;
    items.reserve(static_cast<size_t>(data.ItemCount()));
    for (int i = 0; i < data.ItemCount(); ++i)
        items.push_back(data.Item(i).Clone());
    TCustomRVData::ValidateItems(items, work);
    // Reached only when parsing and validation did not throw; only then does the caller's sheet
    // change.
    fStyle = std::move(work);
    return items;
}

void RVLoadRTF(TRVDocument &document, QByteArrayView rtf)
{
    TRVStyle work = document.Style();
    TRVItemList items = TRVRTFReader(work).Read(rtf);
    // Replacing checks the items first and changes nothing when they do not fit; only then may
    // the sheet take the styles they use.
    document.RVData.ReplaceItems(std::move(items), work);
    document.Style() = std::move(work);
}

TRVInsertResult RVInsertRTF(TRVDocument &document, int itemNo, int offset, QByteArrayView rtf)
{
    TRVStyle work = document.Style();
    TRVItemList items = TRVRTFReader(work).Read(rtf);
    // If insertion throws, the document's sheet is never assigned and keeps its old styles.
    const TRVInsertResult result = document.RVData.InsertItems(itemNo, offset, std::move(items), work);
    document.Style() = std::move(work);
    return result;
}

TRVParaInfoProperties RVRTFNotCarriedParaProperties()
{
    return {rvpiNextParaNo,
            rvpiDefStyleNo,
            rvpiBackground_BO_Left,
            rvpiBackground_BO_Top,
            rvpiBackground_BO_Right,
            rvpiBackground_BO_Bottom,
            rvpiBorder_InternalWidth,
            rvpiNoWrap,
            rvpiReadOnly,
            rvpiStyleProtect,
            rvpiDoNotWantReturns,
            rvpiBiDiMode,
            rvpiOutlineLevel,
            rvpiCustom};
}
