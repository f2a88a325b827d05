#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QStringList>

#include <memory>

enum TBackgroundStyle {
    bsNoBitmap,
    bsStretched,
    bsTiled,
    bsTiledAndScrolled,
    bsCentered,
    bsTopLeft,
    bsTopRight,
    bsBottomLeft,
    bsBottomRight
};

enum TRVOption {
    rvoAllowSelection = 0x1,
    rvoSingleClick = 0x2,
    rvoScrollToEnd = 0x4,
    rvoClientTextWidth = 0x8,
    rvoShowCheckpoints = 0x10,
    rvoShowPageBreaks = 0x20,
    rvoTagsArePChars = 0x40,
    rvoAutoCopyText = 0x80,
    rvoAutoCopyUnicodeText = 0x100,
    rvoAutoCopyRTF = 0x200,
    rvoAutoCopyRVF = 0x400,
    rvoAutoCopyImage = 0x800,
    rvoFormatInvalidate = 0x1000,
    rvoDblClickSelectsWord = 0x2000,
    rvoRClickDeselects = 0x4000
};
Q_DECLARE_FLAGS(TRVOptions, TRVOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVOptions)

enum TRVRTFOption {
    rvrtfSaveStyleSheet = 0x1,
    rvrtfDuplicateUnicode = 0x2,
    rvrtfSaveEMFAsWMF = 0x4,
    rvrtfSaveJpegAsJpeg = 0x8,
    rvrtfSaveBitmapDefault = 0x10,
    rvrtfSaveEMFDefault = 0x20
};
Q_DECLARE_FLAGS(TRVRTFOptions, TRVRTFOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVRTFOptions)

enum TRVFOption {
    rvfoSavePicturesBody = 0x1,
    rvfoSaveControlsBody = 0x2,
    rvfoUseStyleNames = 0x4,
    rvfoSaveTextStyles = 0x8,
    rvfoSaveParaStyles = 0x10,
    rvfoSaveBinary = 0x20,
    rvfoSaveBack = 0x40,
    rvfoSaveLayout = 0x80
};
Q_DECLARE_FLAGS(TRVFOptions, TRVFOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVFOptions)

enum TRVEditorOption {
    rvoClearTagOnStyleApp = 0x1,
    rvoCtrlJumps = 0x2,
    rvoDoNotWantReturns = 0x4,
    rvoWantTabs = 0x8,
    rvoAutoSwitchLang = 0x10
};
Q_DECLARE_FLAGS(TRVEditorOptions, TRVEditorOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVEditorOptions)

enum TCPEventKind { cpeNone, cpeAsSectionStart, cpeWhenVisible };

enum TRVTabNavigationType { rvtnNone, rvtnTab, rvtnCtrlTab };

// The document's own display values (background, margins) and the settings of the view or editor
// that shows it. Every one of them is written to the document XML in every save that writes the
// background, so these defaults only decide what a new document starts with.
struct TRVDocumentProperties
{
    TBackgroundStyle BackgroundStyle = bsNoBitmap;
    TColor Color = clNone;
    TRVGraphic BackgroundBitmap;
    bool HScrollVisible = true;
    bool VScrollVisible = true;
    int VSmallStep = 10;
    int MaxTextWidth = 0;
    int MinTextWidth = 0;
    int LeftMargin = 5;
    int RightMargin = 5;
    int TopMargin = 5;
    int BottomMargin = 5;
    TRVOptions Options =
        TRVOptions(rvoAllowSelection | rvoScrollToEnd | rvoAutoCopyText | rvoAutoCopyUnicodeText |
                   rvoAutoCopyRTF | rvoAutoCopyRVF | rvoAutoCopyImage | rvoFormatInvalidate |
                   rvoDblClickSelectsWord | rvoRClickDeselects);
    TRVRTFOptions RTFOptions = TRVRTFOptions(rvrtfDuplicateUnicode | rvrtfSaveEMFAsWMF | rvrtfSaveJpegAsJpeg);
    TRVFOptions RVFOptions = TRVFOptions(rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveTextStyles |
                                         rvfoSaveParaStyles | rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
    TCPEventKind CPEventKind = cpeNone;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    // Only for a viewer:
    TRVTabNavigationType TabNavigation = rvtnTab;
    // Only for an editor:
    TRVEditorOptions EditorOptions = TRVEditorOptions(rvoCtrlJumps | rvoWantTabs);

    bool operator==(const TRVDocumentProperties &) const = default;
};

// Page settings of a printout; margins and header and footer positions in millimetres.
struct TRVPrint
{
    int LeftMarginMM = 20;
    int RightMarginMM = 20;
    int TopMarginMM = 20;
    int BottomMarginMM = 20;
    int HeaderYMM = 10;
    int FooterYMM = 10;
    bool MirrorMargins = false;
    bool PreviewCorrection = true;
    bool TransparentBackground = false;

    bool operator==(const TRVPrint &) const = default;
};

// Data a file format keeps with a document that the model never looks into (the document XML's
// "meta" element). It is immutable once attached; copies of the document share it.
class TRVDocumentExtra
{
public:
    virtual ~TRVDocumentExtra() = default;
};

// A whole rich-text document as a view or an editor holds it: the items, the style sheet they
// address and the document properties. The style sheet is shared so that the application can
// keep its own reference to it; a copy of the document gets a copy of the sheet.
class TRVDocument
{
public:
    explicit TRVDocument(bool editor = true, std::shared_ptr<TRVStyle> style = nullptr);
    TRVDocument(const TRVDocument &other);
    TRVDocument &operator=(const TRVDocument &other);
    TRVDocument(TRVDocument &&) noexcept = default;
    TRVDocument &operator=(TRVDocument &&) noexcept = default;
    ~TRVDocument();

    // Whether the document is shown in an editor (editor options apply) or a viewer (tab
    // navigation and selection apply).
    bool IsEditor() const { return fEditor; }

    TRVStyle &Style() { return *fStyle; }
    const TRVStyle &Style() const { return *fStyle; }
    const std::shared_ptr<TRVStyle> &StylePtr() const { return fStyle; }
    void SetStyle(std::shared_ptr<TRVStyle> style);

    TCustomRVData RVData;
    TRVDocumentProperties Properties;
    // Kept with the document, not compared.
    std::shared_ptr<const TRVDocumentExtra> Extra;

    bool TagsArePChars() const { return Properties.Options.testFlag(rvoTagsArePChars); }

    // Removes the document's items; the style sheet and properties stay.
    void Clear() { RVData.Clear(); }
    // The insertion protocol of TCustomRVData, against this document's style sheet.
    TRVInsertResult ReplaceItems(TRVItemList items) { return RVData.ReplaceItems(std::move(items), *fStyle); }
    TRVInsertResult AppendItems(TRVItemList items) { return RVData.AppendItems(std::move(items), *fStyle); }
    TRVInsertResult InsertItems(int itemNo, int offset, TRVItemList items)
    {
        return RVData.InsertItems(itemNo, offset, std::move(items), *fStyle);
    }
    void DeleteUnusedStyles(bool textStyles = true, bool paraStyles = true, bool listStyles = true)
    {
        fStyle->DeleteUnusedStyles(textStyles, paraStyles, listStyles, {&RVData});
    }

    // Same kind, equal style sheets (by value), items and properties.
    bool operator==(const TRVDocument &other) const;

private:
    bool fEditor;
    std::shared_ptr<TRVStyle> fStyle;
};
