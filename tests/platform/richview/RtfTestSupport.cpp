/*
 * Builds text items for the RTF tests, lists the style properties RTF does not carry, and gives a
 * document's plain text.
 */
#include "RtfTestSupport.h"

#include "platform/richview/RVRTFReader.h"
#include "platform/richview/RVTextWriter.h"

namespace rvtest {

// Every item is marked rvioUnicode, and SameAsPrev is the negation of newPara, so by default an
// item continues the previous one.
std::unique_ptr<TCustomRVItemInfo> U(int styleNo, const QString &text, int paraNo, bool newPara)
{
    auto item = std::make_unique<TRVTextItemInfo>(styleNo, text);
    item->ItemOptions |= rvioUnicode;
    item->ParaNo = paraNo;
    item->SetSameAsPrev(!newPara);
    return item;
}

TRVFontInfoProperties RtfNotCarriedTextProperties()
{
    return {rvfiOverline,    rvfiHoverBackColor,      rvfiHoverColor,  rvfiHoverUnderline, rvfiJumpCursor,
            rvfiNextStyleNo, rvfiProtection,          rvfiBaseStyleNo, rvfiBiDiMode,       rvfiHTMLCode,
            rvfiRTFCode,     rvfiHoverUnderlineColor, rvfiCustom};
}

// Taken from the RTF reader itself, so the tests use the reader's own list of paragraph properties
// it cannot restore.
TRVParaInfoProperties RtfNotCarriedParaProperties()
{
    return RVRTFNotCarriedParaProperties();
}

QString PlainText(const TRVDocument &document)
{
    // Fixed width 80 for the plain-text writer.
    return RVGetText(document.RVData, document.Style(), 80);
}

} // namespace rvtest
