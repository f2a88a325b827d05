#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVTypes.h"

#include <QFlags>
#include <QString>

#include <memory>
#include <optional>
#include <typeinfo>

enum TRVItemOption {
    rvioSameAsPrev = 0x1,
    rvioBR = 0x2,
    rvioPageBreakBefore = 0x4,
    rvioClearLeft = 0x8,
    rvioClearRight = 0x10,
    rvioUnicode = 0x20
};
Q_DECLARE_FLAGS(TRVItemOptions, TRVItemOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRVItemOptions)

// An item's tag: a number, or a text when the document keeps text tags (rvoTagsArePChars).
// Both are kept so that switching the document's tag mode loses nothing.
struct TRVTag
{
    int Number = 0;
    QString Text;
    bool IsEmpty() const { return Number == 0 && Text.isEmpty(); }
    bool operator==(const TRVTag &) const = default;
};

struct TRVCheckpoint
{
    TRVTag Tag;
    QString Name;
    bool RaiseEvent = true;
    bool operator==(const TRVCheckpoint &) const = default;
};

// The base of every item. StyleNo is the text style of a text item and the kind code (rvsBreak,
// rvsPicture, ...) of every other item, fixed by its class. ItemText is the characters of a text
// item and the name of any other item.
class TCustomRVItemInfo
{
public:
    virtual ~TCustomRVItemInfo() = default;

    int StyleNo() const { return fStyleNo; }
    bool IsText() const { return fStyleNo >= 0; }

    int ParaNo = 0;
    TRVItemOptions ItemOptions;
    TRVTag Tag;
    QString Hint;
    int DeleteProtect = 0;
    std::optional<TRVCheckpoint> Checkpoint;
    QString ItemText;

    bool SameAsPrev() const { return ItemOptions.testFlag(rvioSameAsPrev); }
    void SetSameAsPrev(bool on) { ItemOptions.setFlag(rvioSameAsPrev, on); }
    bool BR() const { return ItemOptions.testFlag(rvioBR); }
    void SetBR(bool on) { ItemOptions.setFlag(rvioBR, on); }
    bool PageBreakBefore() const { return ItemOptions.testFlag(rvioPageBreakBefore); }
    void SetPageBreakBefore(bool on) { ItemOptions.setFlag(rvioPageBreakBefore, on); }
    bool ClearLeft() const { return ItemOptions.testFlag(rvioClearLeft); }
    void SetClearLeft(bool on) { ItemOptions.setFlag(rvioClearLeft, on); }
    bool ClearRight() const { return ItemOptions.testFlag(rvioClearRight); }
    void SetClearRight(bool on) { ItemOptions.setFlag(rvioClearRight, on); }

    // Horizontal lines and tables take a whole line: nothing continues their line.
    virtual bool IsFullWidth() const { return false; }
    // The text style the item uses: its StyleNo for text, TextStyleNo for labels and tabs, -1 for
    // items without one.
    virtual int AssociatedTextStyleNo() const { return -1; }
    virtual void SetAssociatedTextStyleNo(int) {}
    // The documents the item holds (the cells of a table, the document of a note).
    virtual void ForEachSubDocument(const std::function<void(TCustomRVData &)> &) {}
    virtual void ForEachSubDocument(const std::function<void(const TCustomRVData &)> &) const {}
    // Checks what the item holds beyond its own style references (table spans, limits).
    virtual void ValidateContent() const {}

    virtual std::unique_ptr<TCustomRVItemInfo> Clone() const = 0;
    // Same class and every property and nested document equal.
    virtual bool IsEqualTo(const TCustomRVItemInfo &other) const = 0;

    bool operator==(const TCustomRVItemInfo &) const = default;

protected:
    explicit TCustomRVItemInfo(int styleNo)
        : fStyleNo(styleNo)
    {}
    TCustomRVItemInfo(const TCustomRVItemInfo &) = default;
    TCustomRVItemInfo &operator=(const TCustomRVItemInfo &) = default;
    int fStyleNo;
};

// Gives an item class its copy and comparison from its own copy constructor and ==.
template <typename Derived, typename Base> class TRVItemImpl : public Base
{
public:
    using Base::Base;
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override
    {
        const auto *o = dynamic_cast<const Derived *>(&other);
        return o && typeid(other) == typeid(Derived) && static_cast<const Derived &>(*this) == *o;
    }
    bool operator==(const TRVItemImpl &) const = default;
};

class TRVTextItemInfo : public TRVItemImpl<TRVTextItemInfo, TCustomRVItemInfo>
{
public:
    explicit TRVTextItemInfo(int styleNo = 0, const QString &text = QString());
    void SetStyleNo(int styleNo) { fStyleNo = styleNo; }
    int AssociatedTextStyleNo() const override { return fStyleNo; }
    void SetAssociatedTextStyleNo(int styleNo) override { fStyleNo = styleNo; }
    bool operator==(const TRVTextItemInfo &) const = default;
};

enum TRVBreakStyle { rvbsLine, rvbsRectangle, rvbs3d, rvbsDotted, rvbsDashed };

// A horizontal line.
class TRVBreakItemInfo : public TRVItemImpl<TRVBreakItemInfo, TCustomRVItemInfo>
{
public:
    TRVBreakItemInfo()
        : TRVItemImpl(rvsBreak)
    {}
    std::uint8_t LineWidth = 1;
    TColor Color = clNone;
    TRVBreakStyle Style = rvbsLine;
    bool IsFullWidth() const override { return true; }
    bool operator==(const TRVBreakItemInfo &) const = default;
};

// Items drawn as rectangles: pictures, bullets, hotspots, controls, labels and their kin, list
// markers, tabs.
class TRVRectItemInfo : public TCustomRVItemInfo
{
public:
    TRVVAlign VAlign = rvvaBaseline;
    int VShift = 0;
    bool VShiftAbs = false;
    int Spacing = 1;
    bool operator==(const TRVRectItemInfo &) const = default;

protected:
    using TCustomRVItemInfo::TCustomRVItemInfo;
};

// The properties of a picture item; the picture keeps its original bytes and class name.
class TRVGraphicItemInfo : public TRVItemImpl<TRVGraphicItemInfo, TRVRectItemInfo>
{
public:
    TRVGraphicItemInfo()
        : TRVItemImpl(rvsPicture)
    {}
    TRVGraphic Image;
    int ImageWidth = 0;
    int ImageHeight = 0;
    int MinHeightOnPage = 0;
    bool NoHTMLImageSize = false;
    QString Alt;
    QString ImageFileName;
    int Interval = 0;
    int Resizable = 1;
    bool operator==(const TRVGraphicItemInfo &) const = default;

protected:
    explicit TRVGraphicItemInfo(int styleNo)
        : TRVItemImpl(styleNo)
    {}
};

// A picture that is a hyperlink.
class TRVHotGraphicItemInfo : public TRVGraphicItemInfo
{
public:
    TRVHotGraphicItemInfo()
        : TRVGraphicItemInfo(rvsHotPicture)
    {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVHotGraphicItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override
    {
        return typeid(other) == typeid(TRVHotGraphicItemInfo) &&
               static_cast<const TRVGraphicItemInfo &>(*this) ==
                   static_cast<const TRVGraphicItemInfo &>(other);
    }
};

// A picture taken from a shared image list.
class TRVBulletItemInfo : public TRVItemImpl<TRVBulletItemInfo, TRVRectItemInfo>
{
public:
    TRVBulletItemInfo()
        : TRVItemImpl(rvsBullet)
    {}
    TRVImageListRef ImageList;
    int ImageIndex = 0;
    bool NoHTMLImageSize = false;
    QString Alt;
    bool operator==(const TRVBulletItemInfo &o) const;

protected:
    explicit TRVBulletItemInfo(int styleNo)
        : TRVItemImpl(styleNo)
    {}
};

// A hyperlink picture with a normal and a hot image of its image list.
class TRVHotspotItemInfo : public TRVBulletItemInfo
{
public:
    TRVHotspotItemInfo()
        : TRVBulletItemInfo(rvsHotspot)
    {}
    int HotImageIndex = 0;
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVHotspotItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override
    {
        const auto *o = dynamic_cast<const TRVHotspotItemInfo *>(&other);
        return o && typeid(other) == typeid(TRVHotspotItemInfo) &&
               static_cast<const TRVBulletItemInfo &>(*this) == *o && HotImageIndex == o->HotImageIndex;
    }
};

// An embedded control. Controls cannot run here, so the item keeps the class name and the stored
// data exactly as read, to be written back unchanged.
class TRVControlItemInfo : public TRVItemImpl<TRVControlItemInfo, TRVRectItemInfo>
{
public:
    TRVControlItemInfo()
        : TRVItemImpl(rvsComponent)
    {}
    QString ControlClassName;
    QString ControlData;
    int Resizable = 0;
    int Visible = 1;
    bool operator==(const TRVControlItemInfo &) const = default;
};

// A text shown as one object in a text style of its own.
class TRVLabelItemInfo : public TRVItemImpl<TRVLabelItemInfo, TRVRectItemInfo>
{
public:
    TRVLabelItemInfo()
        : TRVItemImpl(rvsLabel)
    {}
    int TextStyleNo = 0;
    int MinWidth = 0;
    bool RemoveInternalLeading = false;
    TAlignment Alignment = taLeftJustify;
    bool ProtectTextStyleNo = false;
    QString Text;
    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int styleNo) override { TextStyleNo = styleNo; }
    bool operator==(const TRVLabelItemInfo &) const = default;

protected:
    explicit TRVLabelItemInfo(int styleNo)
        : TRVItemImpl(styleNo)
    {}
};

enum TRVSeqType { rvseqDecimal, rvseqLowerAlpha, rvseqUpperAlpha, rvseqLowerRoman, rvseqUpperRoman };

// A numbered label of a named sequence.
class TRVSeqItemInfo : public TRVLabelItemInfo
{
public:
    TRVSeqItemInfo()
        : TRVLabelItemInfo(rvsSeqItem)
    {}
    QString SeqName;
    TRVSeqType NumberType = rvseqDecimal;
    bool Reset = false;
    int StartFrom = 0;
    QString FormatString;
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVSeqItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override;
    bool operator==(const TRVSeqItemInfo &) const = default;
};

// A footnote or endnote mark; the note's text is a document of its own.
class TRVNoteItemInfo : public TRVLabelItemInfo
{
public:
    TCustomRVData Document;
    void ForEachSubDocument(const std::function<void(TCustomRVData &)> &visit) override { visit(Document); }
    void ForEachSubDocument(const std::function<void(const TCustomRVData &)> &visit) const override
    {
        visit(Document);
    }
    bool operator==(const TRVNoteItemInfo &) const = default;

protected:
    explicit TRVNoteItemInfo(int styleNo)
        : TRVLabelItemInfo(styleNo)
    {}
};

class TRVFootnoteItemInfo : public TRVNoteItemInfo
{
public:
    TRVFootnoteItemInfo()
        : TRVNoteItemInfo(rvsFootnote)
    {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVFootnoteItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override;
};

class TRVEndnoteItemInfo : public TRVNoteItemInfo
{
public:
    TRVEndnoteItemInfo()
        : TRVNoteItemInfo(rvsEndnote)
    {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVEndnoteItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override;
};

// A reference to the note it stands in (shows the note's number).
class TRVNoteReferenceItemInfo : public TRVLabelItemInfo
{
public:
    TRVNoteReferenceItemInfo()
        : TRVLabelItemInfo(rvsNoteReference)
    {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override
    {
        return std::make_unique<TRVNoteReferenceItemInfo>(*this);
    }
    bool IsEqualTo(const TCustomRVItemInfo &other) const override;
};

// The marker of a list paragraph: list style ListNo (-1 for none) at Level.
class TRVMarkerItemInfo : public TRVItemImpl<TRVMarkerItemInfo, TRVRectItemInfo>
{
public:
    TRVMarkerItemInfo(int listNo = -1, int level = 0, int startFrom = 1, bool reset = false);
    int ListNo = -1;
    int Level = 0;
    int StartFrom = 1;
    bool Reset = false;
    bool NoHTMLImageSize = false;
    bool operator==(const TRVMarkerItemInfo &) const = default;
};

class TRVTabItemInfo : public TRVItemImpl<TRVTabItemInfo, TRVRectItemInfo>
{
public:
    TRVTabItemInfo()
        : TRVItemImpl(rvsTab)
    {}
    int TextStyleNo = 0;
    int AssociatedTextStyleNo() const override { return TextStyleNo; }
    void SetAssociatedTextStyleNo(int styleNo) override { TextStyleNo = styleNo; }
    bool operator==(const TRVTabItemInfo &) const = default;
};
