#pragma once

#include "platform/richedit/RVObjectHandler.h"
#include "platform/richedit/RVTextFeed.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVSearchOptions.h"
#include "platform/richview/RVTable.h"

#include <QTextBlock>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextTable;
class TRVDocumentBridge;

// The forms in which a clipboard's content can be pasted (Paste Special).
enum TRVPasteFormat { rvpfNative, rvpfRTF, rvpfHTML, rvpfText };

// A link under a point of the editor: the item's tag as target (its text when the document keeps
// text tags, else its number) and the item's text.
struct TRVLinkInfo
{
    QString Target;
    QString Text;
    int TagNumber = 0;
};

// The rich-text editor: one document of the model (items, style sheet, document properties)
// shown and edited in a QTextEdit.
//
// The model stays the truth: every character carries its text style number and every block its
// paragraph style number; the look is derived from the style sheet; formatting commands find or
// add the style with the wanted properties and apply its number; items QTextDocument cannot hold
// are object characters keeping their item; tables are QTextTables. Document() walks the text
// document back into items, so that LoadDocument followed by Document() gives back a document in
// normal form unchanged.
//
// Every editing operation (typing, formatting, insertion, paste) is one undo step and sets
// Modified(); only LoadDocument and Clear clear it.
//
// document() is not stable: every load, reload, Clear, SetStyle and Format builds a new QTextDocument
// and deletes the one before. Whoever keeps a pointer into it (a highlighter, a connection to its
// signals) holds it through a QPointer and follows DocumentReplaced.
class TRichViewEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TRichViewEdit(QWidget *parent = nullptr);
    ~TRichViewEdit() override;

    // The style sheet the items address. It is shared, so that the application can hold its own
    // reference; after changing styles in place call Format().
    TRVStyle &Style() { return *fContext.Style; }
    const TRVStyle &Style() const { return *fContext.Style; }
    const std::shared_ptr<TRVStyle> &StylePtr() const { return fContext.Style; }
    void SetStyle(std::shared_ptr<TRVStyle> style);

    // Background, margins and options of the document shown; call Format() after changing them.
    TRVDocumentProperties &Properties() { return fProperties; }
    const TRVDocumentProperties &Properties() const { return fProperties; }
    bool TagsArePChars() const { return fProperties.Options.testFlag(rvoTagsArePChars); }

    // Shows Document: its style sheet is copied into this editor's sheet (the sheet object stays
    // the same), its properties and items replace the editor's. Clears undo and Modified.
    // Throws ERichViewError when the items do not fit the sheet; the editor is then unchanged.
    // Texts the document's items were read without come from Feed (see TRVTextFeed), which is used only
    // during the call: they are decoded once, into the editor's own text.
    void LoadDocument(const TRVDocument &document, const TRVTextFeed &feed = {});
    // Shows Items against the editor's current sheet (as a load in "replace items" mode).
    void LoadItems(const TCustomRVData &items);
    // Shows Items changed outside the editor (links scanned, formatting cleared) in place of the
    // document: the sheet stays, the caret's character position and the scroll position are kept,
    // Modified is set and the undo history cleared (it would no longer fit the items).
    void ReloadItems(const TCustomRVData &items);
    // The document shown: a copy of the sheet, the properties and the items.
    TRVDocument Document() const;
    // The items shown, read into Out (which is cleared first). Text pasted from elsewhere may add
    // styles to the sheet.
    void ReadItems(TCustomRVData &out) const;
    // The selected part as a document with a copy of the sheet (empty without a selection).
    TRVDocument SelectionDocument() const;
    // While Loaded is emitted: hands the text of one of the loaded items to Piece, in order, a piece at a
    // time (a long text read without its text comes from the load's feed).
    void LoadedTextPieces(const TCustomRVItemInfo &item,
                          const std::function<void(QStringView piece)> &piece) const;
    // Removes all items; the sheet and properties stay. Clears undo and Modified.
    void Clear();
    // Derives the look of everything shown again from the style sheet and the properties, after
    // styles were changed in place. Clears the undo history.
    void Format();
    // True when the document holds no item, or one empty text item of style 0.
    bool IsEmpty() const;

    // Insertion at the caret, each one undo step; the selection is replaced and the caret ends
    // after what was inserted. False when the editor is read-only or there was nothing to insert.
    bool InsertText(const QString &text);
    bool InsertItem(std::unique_ptr<TCustomRVItemInfo> item);
    // Items whose style numbers are this editor's (validated against the sheet first).
    bool InsertItems(const TCustomRVData &items);
    // A document with a sheet of its own: its styles are merged into the editor's sheet (Mode)
    // and its items renumbered and inserted.
    bool InsertDocument(const TRVDocument &document, TRVStyleMergeMode mode = rvs_merge_SmartMerge);

    // Caret and selection in character positions of the text document (tables and objects count
    // their characters), the positions the linear-position routines of the application keep.
    int CaretPosition() const;
    void SetCaretPosition(int position);
    void SetSelection(int anchor, int position);
    bool SelectionExists() const;
    QString SelectedText() const;
    void SelectWordAtCaret();
    void Deselect();
    void MoveCaretToStart();
    void MoveCaretToEnd();
    bool CaretInTable() const;
    // The caret by item: the number (in Document()'s numbering of the top level) of the item the character
    // after the caret belongs to, the last item at the end, -1 when the document is empty; and the caret put
    // at the start of an item (nothing happens for a number beyond the items). A caret in a table names the
    // table. Each counts the items up to the caret in place, paragraph by paragraph (tens of ms on a card of
    // megabytes), so they are for going back to a place, not for every keystroke.
    int CaretItemNo() const;
    void SetCaretToItem(int itemNo);

    // The text style at the caret (of the character before it, or the one typing will use) and
    // the paragraph style of the caret's paragraph.
    int CurTextStyleNo() const;
    int CurParaStyleNo() const;
    // The list style of the caret's paragraph, -1 when it is no list item.
    int CurListNo() const;

    // Style operations on the selection (or, without one, on what is typed next; paragraph
    // operations on the caret's paragraph). Each is one undo step.
    void ApplyTextStyle(int styleNo);
    void ApplyParaStyle(int paraNo);
    // Derives a new text style from each text style in the selection by Change, finds an equal
    // style (FindSuchStyle) or adds it (as non-standard) and applies it.
    void ApplyStyleConversion(const std::function<void(TFontInfo &)> &change);
    void ApplyParaConversion(const std::function<void(TParaInfo &)> &change);
    void ApplyFontStyle(TFontStyle style, bool on);
    void ApplyFontName(const QString &name);
    void ApplyFontSize(int size);
    // Grows or shrinks the font of the selection by Delta points (no smaller than 1).
    void ApplyFontSizeDelta(int delta);
    void ApplyTextColor(TColor color);
    void ApplyTextBackColor(TColor color);
    void ApplySubSuperScript(TRVSubSuperScriptType type);
    void ApplyAlignment(TRVAlignment alignment);
    void ApplyLeftIndentDelta(int delta);
    void ApplyIndents(int leftIndent, int firstIndent, int rightIndent);
    void ApplyLineSpacing(int percent);
    void ApplySpacing(int spaceBefore, int spaceAfter);
    // Makes the selected paragraphs items of list style ListNo at Level (replacing their
    // markers); the list style is found or added by ApplyListStyleInfo.
    void ApplyListStyle(int listNo, int level = 0);
    void ApplyListStyleInfo(const TRVListInfo &list, int level = 0);
    // Removes the list markers of the selected paragraphs.
    void RemoveListMarkers();
    // Removes the styles no item uses (text, paragraph and list styles that are not standard)
    // and renumbers the items. Clears the undo history.
    void DeleteUnusedStyles(bool textStyles = true, bool paraStyles = true, bool listStyles = true);

    // Tables: the operations act on the innermost table at the caret and on the cells the caret or the
    // cell selection covers; each is one undo step and false when the caret is in no table (or the editor
    // is read-only, or the table would grow beyond the model's limits). The table's and its cells' own
    // properties are kept with the table, so they survive reading the document back.
    struct TRVTableRange
    {
        int Row = 0;
        int Col = 0;
        int RowCount = 1;
        int ColCount = 1;
        int TableRows = 0;
        int TableCols = 0;
        bool Merged = false; // the range holds a merged cell
    };
    std::optional<TRVTableRange> TableRangeAtCaret() const;
    // Inserts Table at the caret (one undo step) and puts the caret in its first cell.
    bool InsertTable(std::unique_ptr<TRVTableItemInfo> table);
    bool TableInsertRows(bool below);
    bool TableInsertColumns(bool right);
    bool TableDeleteRows();
    bool TableDeleteColumns();
    bool TableDelete();
    bool TableMergeCells();
    bool TableSplitCells();
    // Runs ChangeCell on the properties of each covered cell and ChangeTable on the table's own.
    bool TableChange(const std::function<void(TRVTableCellData &)> &changeCell,
                     const std::function<void(TRVTableItemInfo &)> &changeTable = {});
    // The table's own properties and its cells' (without their items); nullptr outside tables.
    std::unique_ptr<TRVTableItemInfo> TablePropertiesAtCaret() const;

    // Links: text of a Jump text style, hot pictures and hotspots, with their tags as targets.
    // Clicking one (with Ctrl when editable and rvoCtrlJumps is set) raises Jump.
    std::optional<TRVLinkInfo> LinkAt(const QPoint &viewportPos) const;
    // Makes the selection a link to Target in the derived link style (blue, underlined, Jump).
    void ApplyHyperlink(const QString &target);
    // Raises Jump for the link at the caret (as a click would).
    bool JumpAtCaret();
    // The characters of the link that holds Position or ends right before it, with its target.
    struct TRVLinkRange
    {
        int Start = 0;
        int End = 0;
        QString Target;
    };
    std::optional<TRVLinkRange> LinkRangeAt(int position) const;
    // Makes the characters from Start to End the link Text to Target in one undo step, replacing them by
    // Text when it differs (inserting it when Start == End). False when read-only or nothing to show.
    bool SetHyperlink(int start, int end, const QString &text, const QString &target);
    // Makes the characters from Start to End plain text again (no link style, no target).
    void RemoveHyperlink(int start, int end);
    // Starts a new page at the caret: the caret's paragraph is split there and the part after it begins
    // on a new page. One undo step.
    bool InsertPageBreak();

    bool Modified() const { return fModified; }
    void SetModified(bool modified);
    void ClearUndo();

    // Finds Text from the caret (forward from the selection's end, backward from its start) and
    // selects it; matches may run across items of one paragraph.
    bool SearchText(const QString &text, const TRVSearchOptions &options);
    // Replaces the selection by Text in the selection's text style (one undo step).
    bool ReplaceSelection(const QString &text);

    // 100 = natural size.
    int ZoomPercent() const { return int(fContext.Zoom * 100 + 0.5); }
    void SetZoomPercent(int percent);

    // Called first by every paste with what the clipboard holds; answering true means the paste
    // was handled (RTF goes in here once the RTF reader exists).
    std::function<bool(const QMimeData &)> PasteHook;
    // The MIME type of documents copied within the program.
    static QString NativeMimeType();
    // The forms Source offers, in the order Paste Special lists them.
    std::vector<TRVPasteFormat> PasteFormats(const QMimeData &source) const;
    // Pastes Source in one form only (one undo step); false when it does not hold that form, when the
    // editor is read-only or nothing could be read.
    bool PasteAs(const QMimeData &source, TRVPasteFormat format);

signals:
    // The document was changed by the user or by a command (not by a load).
    void Changed();
    // The text style at the caret changed.
    void CurTextStyleChanged();
    void CurParaStyleChanged();
    // A link was clicked (or JumpAtCaret): its target.
    void Jump(const QString &target);
    // The mouse moved onto a link (its target) or off links (empty).
    void LinkHovered(const QString &target);
    void ModifiedChanged(bool modified);
    // document() is now Document; the one before is already deleted.
    void DocumentReplaced(QTextDocument *document);
    // LoadDocument or LoadItems has just shown Items. TextsAsRead: until the next edit or DocumentReplaced,
    // ReadItems gives the same top-level items with text, with these texts in this order, so that whoever
    // needs only those texts may take them from Items instead of reading a long document back.
    // The texts are read through LoadedTextPieces, as some may have been loaded from elsewhere.
    void Loaded(const TCustomRVData &items, bool textsAsRead);
    // After a paste that ran the built-in handling; Plain when only text came in.
    void Pasted(bool plain);
    // A pasted picture was left out as too large to show (Why says how large).
    void PictureRefused(const QString &why);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int ItemCountUpTo(int end) const;
    int ItemNoAt(int position) const;
    int EndPosition() const; // where QTextCursor::End stands
    std::unique_ptr<TRVDocumentBridge> Bridge() const;
    QTextDocument *NewDocument();
    void Show(const TCustomRVData &items, const TRVTextFeed *feed = nullptr);
    void ApplyDocumentProperties();
    void AnnounceLoad(const TCustomRVData &items, const TRVTextFeed *feed = nullptr);
    void UpdateTextWidth();
    void PaintParagraphBorders(const QRect &area);
    void PrepareTypingFormat();
    void OnContentsChange(int position, int removed, int added);
    void OnCursorMoved();
    void MapSelectionStyles(const std::function<int(int)> &map);
    void MapSelectionParas(const std::function<int(int)> &map);
    int FindOrAddTextStyle(const TFontInfo &font, int baseStyle);
    int FindOrAddParaStyle(const TParaInfo &para, int baseStyle);
    void InsertItemsAtCursor(const TCustomRVData &items);
    void SetHoverLink(int start, int end, int styleNo);
    bool LinkClickJumps(Qt::KeyboardModifiers modifiers) const;
    std::unique_ptr<TRVTableItemInfo> TableProto(QTextTable *table) const;
    void StoreTableProto(QTextTable *table, std::unique_ptr<TRVTableItemInfo> proto);
    void MarkChanged();

    void MapSelectionFormats(const std::function<bool(QTextCharFormat &)> &change);
    QTextCharFormat TypingFormat() const;
    QTextCharFormat FormatAt(int position) const;
    std::vector<QTextBlock> SelectedBlocks() const;
    // The item of the object that begins Block, if one does.
    const TCustomRVItemInfo *FirstObject(const QTextBlock &block) const;
    // The list marker that begins Block, if one does.
    const TRVMarkerItemInfo *ListMarker(const QTextBlock &block) const;
    // Whether c is a caret (no selection) standing before its block's list marker, outside the item's text.
    bool BeforeListMarker(const QTextCursor &c) const;
    // Puts Marker (or, when null, nothing) in place of the marker that begins Block.
    void ReplaceListMarker(QTextCursor &cursor, const QTextBlock &block, const TRVMarkerItemInfo *marker);
    // The keys that continue, end and indent lists, and that move between table cells; true when the
    // key was used.
    bool ListKey(QKeyEvent *event);
    bool TableKey(QKeyEvent *event);
    // The editor's own handling of a key, keeping a caret the arrow keys move out of a marker's way.
    void MoveCaretByKey(QKeyEvent *event);
    // Gives Block the look of its paragraph style again (list indents included).
    void RestyleBlock(QTextCursor &cursor, const QTextBlock &block, const TRVDocumentBridge &bridge);

    mutable TRVEditContext fContext;
    TRVDocumentProperties fProperties;
    QImage fBackgroundImage;
    TRVObjectHandler *fHandler;
    bool fModified = false;
    bool fLoading = false;
    // The feed of the load being announced (Loaded), else null.
    const TRVTextFeed *fAnnouncedFeed = nullptr;
    int fLastTextStyle = -1;
    int fLastParaStyle = -1;
    QString fHoverTarget;
    bool fHovering = false;
    QPoint fPressPos;
    std::optional<TRVLinkInfo> fPressLink;
};
