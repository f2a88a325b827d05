#pragma once

// TRichViewXML moves one rich-text document between a TRVDocument and the XML document model: it
// writes the document as children of a given element ("meta", "style", "bullets", "print",
// "document") and reads such children back, replacing the document (Load), adding at its end
// (Append) or inserting at a position (Insert); the same for whole XML files and streams, where
// the children sit under one root element named RootElement.
//
// Promises at the edges:
// - Every load is all or nothing: a load that fails raises ERichViewXMLError and leaves the
//   document (items, style sheet, properties, meta, print settings) as it was.
// - The "meta" element belongs to the document it was read with (TRVDocument::Extra), so one
//   document's meta never reaches another one; Insert leaves the target's meta alone.
// - Picture files named in a document must lie inside the document's folder.
// - Only per-document values (background, margins) are read from "document"; the view's own
//   behaviour settings are written but never taken from a document.

#include "docxml/RVXMLMisc.h"
#include "docxml/RVXMLRoutines.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVDocument.h"

#include <QString>

#include <functional>

class QIODevice;

// A position in a document: the insertion point of Insert. RVData is the document's own data
// when null, else a cell's or note's data inside the document (a cell being edited).
struct TRVXMLCaret
{
    TCustomRVData *RVData = nullptr;
    int ItemNo = 0;
    int Offset = 0;
};

// A range of the document's own data; offsets as the model counts them. A negative StartItemNo
// means nothing is selected.
struct TRVXMLSelection
{
    int StartItemNo = -1;
    int StartItemOffs = -1;
    int EndItemNo = -1;
    int EndItemOffs = -1;
};

// What an Insert placed: the first and last item holding inserted content (after joining), how
// many items the data grew by, and the caret after the inserted content.
struct TRVXMLInsertResult
{
    bool Inserted = false;
    int FirstItemNo = -1;
    int LastItemNo = -1;
    int ItemsAdded = 0;
    int CaretItemNo = -1;
    int CaretOffset = 0;
};

// The document XML component: one rich-text document to and from XML elements, with what it promises as said
// at the top of this file.
class TRichViewXML
{
public:
    using TLoadControlEvent = std::function<bool(TRichViewXML &sender, const QString &className,
                                                 const QString &objectData, TRVControlItemInfo &item)>;
    using TSaveControlEvent =
        std::function<void(TRichViewXML &sender, const TRVControlItemInfo &item, QString &s)>;
    using TUnknownItemEvent = std::function<void(TRichViewXML &sender, const TCustomRVData &rvData,
                                                 int itemNo, const TCustomRVItemInfo &item, TXMLTag *node)>;
    using TUnknownTagEvent = std::function<std::unique_ptr<TCustomRVItemInfo>(
        TRichViewXML &sender, TXMLTag *node, const TRVItemList &items, int itemNo)>;

    using TLongTextEvent =
        std::function<bool(TRichViewXML &sender, const TXMLTag &node, const TCustomRVItemInfo &item)>;

    TRichViewXML();
    TRichViewXML(const TRichViewXML &) = delete;
    TRichViewXML &operator=(const TRichViewXML &) = delete;
    ~TRichViewXML();

    TRVDocument *RichView() const { return fRichView; }
    void SetRichView(TRVDocument *value) { fRichView = value; }
    TRVPrint *RVPrint() const { return fRVPrint; }
    void SetRVPrint(TRVPrint *value) { fRVPrint = value; }
    QString RootElement() const { return fRootElement; }
    void SetRootElement(const QString &value) { fRootElement = value; }
    QString Encoding() const { return fEncoding; }
    void SetEncoding(const QString &value) { fEncoding = value; }
    QString BaseFilePath() const { return fBaseFilePath; }
    void SetBaseFilePath(const QString &value) { fBaseFilePath = value; }

    TRichViewXMLStyle DefaultStyle() const { return fDefaultStyle; }
    void SetDefaultStyle(const TRichViewXMLStyle &value) { fDefaultStyle = value; }
    int DefaultStyleNo() const { return fDefaultStyle.StyleNo; }
    void SetDefaultStyleNo(int value) { fDefaultStyle.StyleNo = value; }
    int DefaultParaNo() const { return fDefaultStyle.ParaNo; }
    void SetDefaultParaNo(int value) { fDefaultStyle.ParaNo = value; }
    TRVVAlign DefaultVAlign() const { return fDefaultStyle.VAlign; }
    void SetDefaultVAlign(TRVVAlign value) { fDefaultStyle.VAlign = value; }
    TColor DefaultBreakColor() const { return fDefaultStyle.BreakColor; }
    void SetDefaultBreakColor(TColor value) { fDefaultStyle.BreakColor = value; }
    std::uint8_t DefaultBreakWidth() const { return fDefaultStyle.BreakWidth; }
    void SetDefaultBreakWidth(std::uint8_t value) { fDefaultStyle.BreakWidth = value; }

    TStyleLoadingMode StyleLoadingMode() const { return fStyleLoadingMode; }
    void SetStyleLoadingMode(TStyleLoadingMode value) { fStyleLoadingMode = value; }
    TStyleLoadingMode InsStyleLoadingMode() const { return fInsStyleLoadingMode; }
    void SetInsStyleLoadingMode(TStyleLoadingMode value) { fInsStyleLoadingMode = value; }
    bool LoadBackground() const { return fLoadBackground; }
    void SetLoadBackground(bool value) { fLoadBackground = value; }
    bool InsLoadBackground() const { return fInsLoadBackground; }
    void SetInsLoadBackground(bool value) { fInsLoadBackground = value; }
    bool LoadPrint() const { return fLoadPrint; }
    void SetLoadPrint(bool value) { fLoadPrint = value; }
    bool InsLoadPrint() const { return fInsLoadPrint; }
    void SetInsLoadPrint(bool value) { fInsLoadPrint = value; }
    bool LoadTagMode() const { return fLoadTagMode; }
    void SetLoadTagMode(bool value) { fLoadTagMode = value; }
    bool SaveStyles() const { return fSaveStyles; }
    void SetSaveStyles(bool value) { fSaveStyles = value; }
    bool SaveStyleNames() const { return fSaveStyleNames; }
    void SetSaveStyleNames(bool value) { fSaveStyleNames = value; }
    bool UseStyleNames() const { return fUseStyleNames; }
    void SetUseStyleNames(bool value) { fUseStyleNames = value; }
    bool SaveBackground() const { return fSaveBackground; }
    void SetSaveBackground(bool value) { fSaveBackground = value; }
    bool SaveImgToFiles() const { return fSaveImgToFiles; }
    void SetSaveImgToFiles(bool value) { fSaveImgToFiles = value; }
    bool SavePrint() const { return fSavePrint; }
    void SetSavePrint(bool value) { fSavePrint = value; }
    bool SaveSelectionStyles() const { return fSaveSelectionStyles; }
    void SetSaveSelectionStyles(bool value) { fSaveSelectionStyles = value; }
    bool SaveSelectionBackground() const { return fSaveSelectionBackground; }
    void SetSaveSelectionBackground(bool value) { fSaveSelectionBackground = value; }
    bool SaveSelectionImgToFiles() const { return fSaveSelectionImgToFiles; }
    void SetSaveSelectionImgToFiles(bool value) { fSaveSelectionImgToFiles = value; }
    bool SaveSelectionPrint() const { return fSaveSelectionPrint; }
    void SetSaveSelectionPrint(bool value) { fSaveSelectionPrint = value; }
    // Formatted line starts are not known to the headless model, so no "linebreak" is written.
    bool SaveLineBreaks() const { return fSaveLineBreaks; }
    void SetSaveLineBreaks(bool value) { fSaveLineBreaks = value; }
    bool WantTabs() const { return fWantTabs; }
    void SetWantTabs(bool value) { fWantTabs = value; }

    TLoadControlEvent OnLoadControl;
    TSaveControlEvent OnSaveControl;
    TUnknownItemEvent OnUnknownItem;
    TUnknownTagEvent OnUnknownTag;
    // Offered every long top-level text (kLongTextBytes bytes of UTF-8 or UTF-16 and more) as it is read:
    // returning true places the text item without its text, for a caller that decodes the element's text
    // itself where it goes (one copy of a text of megabytes less). Such a document is incomplete until that
    // is done.
    TLongTextEvent OnLongText;

    // The "meta" element of RichView's document: an empty "meta" element when it has none or
    // RichView is not set. Valid until the document's meta is replaced.
    const TXMLTag &Meta() const;
    // Gives RichView's document a copy of Value as its meta.
    void SetMeta(const TXMLTag &value);

    // Each throws ERichViewXMLError when the document cannot be read; the document is unchanged then.
    void LoadFromXML(TXMLTag *node);
    void AppendFromXML(TXMLTag *node);
    // Inserts at Caret; throws "Insertion is allowed only in RichViewEdit" for a viewer's document.
    TRVXMLInsertResult InsertFromXML(TXMLTag *node, const TRVXMLCaret &caret);
    void LoadFromStream(QIODevice &stream);
    void AppendFromStream(QIODevice &stream);
    TRVXMLInsertResult InsertFromStream(QIODevice &stream, const TRVXMLCaret &caret);
    void LoadFromFile(const QString &fileName);
    void AppendFromFile(const QString &fileName);
    TRVXMLInsertResult InsertFromFile(const QString &fileName, const TRVXMLCaret &caret);

    // Each throws ERichViewXMLError when writing fails; the node is then left as it was.
    void SaveToXML(TXMLTag *node);
    void SaveToStream(QIODevice &stream);
    // Writes a temporary file beside FileName and renames it over, so an old file survives a failure.
    void SaveToFile(const QString &fileName);
    void SaveSelectionToXML(TXMLTag *node, const TRVXMLSelection &selection);
    void SaveSelectionToStream(QIODevice &stream, const TRVXMLSelection &selection);
    void SaveSelectionToFile(const QString &fileName, const TRVXMLSelection &selection);

private:
    struct SaveOptions
    {
        bool styles;
        bool background;
        bool imgToFiles;
        bool print;
    };
    TRVXMLHooks MakeHooks();
    void DoLoadFromXML(TXMLTag *node, bool clear);
    void DoLoadFromStream(QIODevice &stream, bool clear);
    TXMLTag *FindRoot(TXMLTree &tree) const;
    void Save(TXMLTag *node, const TRVXMLSelection &range, const SaveOptions &options);
    void SaveStream(QIODevice &stream, const TRVXMLSelection *selection);
    void SaveFile(const QString &fileName, const TRVXMLSelection *selection);
    void OpenForReading(const QString &fileName, class QFile &file);

    TRVDocument *fRichView = nullptr;
    TRVPrint *fRVPrint = nullptr;
    QString fRootElement = QStringLiteral("rvxml");
    QString fEncoding = QStringLiteral("windows-1250");
    QString fBaseFilePath;
    TRichViewXMLStyle fDefaultStyle = DefaultRichViewXMLStyle;
    TStyleLoadingMode fStyleLoadingMode = slmReplace;
    TStyleLoadingMode fInsStyleLoadingMode = slmMerge;
    bool fLoadBackground = true;
    bool fInsLoadBackground = false;
    bool fLoadPrint = false;
    bool fInsLoadPrint = false;
    bool fLoadTagMode = true;
    bool fSaveStyles = true;
    bool fSaveStyleNames = true;
    bool fUseStyleNames = false;
    bool fSaveBackground = true;
    bool fSaveImgToFiles = false;
    bool fSavePrint = false;
    bool fSaveSelectionStyles = true;
    bool fSaveSelectionBackground = true;
    bool fSaveSelectionImgToFiles = false;
    bool fSaveSelectionPrint = false;
    bool fSaveLineBreaks = false;
    bool fWantTabs = false;
    std::unique_ptr<TXMLTag> fEmptyMeta;
};
