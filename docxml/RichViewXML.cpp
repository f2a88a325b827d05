/*
 * Moves one rich-text document between a TRVDocument and an XML tag tree, by whole document, by
 * selection or by insertion at a caret. Reading goes through ReadEnvelope, which builds style
 * sheet, properties, print settings and items as copies in a StagedRead; DoLoadFromXML and
 * InsertFromXML then commit them, items first, because only the item insertion can still fail.
 * Saving appends "meta", "style", "bullets", "print" and "document" children to a node and removes
 * whatever it added if anything throws. The stream and file variants wrap these in a TXMLTree
 * whose single root is named by fRootElement, and the file variants first set fBaseFilePath to the
 * file's folder. Guarded turns every standard failure into ERichViewXMLError.
 */
#include "docxml/RichViewXML.h"

#include "docxml/RVXMLDocProps.h"
#include "docxml/RVXMLStyles.h"
#include "platform/codepage/CodePage.h"
#include "platform/io/WholeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

using namespace rvxmlmisc;

namespace {

// Every message of this file uses the one "RichViewXML" translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("RichViewXML", text);
}

// The document's "meta" element, kept with the document it was read with.
class TRVXMLMeta : public TRVDocumentExtra
{
public:
    // Owned copy of the meta element; when null, Meta() falls back to the component's empty
    // element.
    std::unique_ptr<TXMLTag> Tag;
};

// A detached "meta" tag with no parent and no tree, used only as the empty placeholder Meta()
// returns.
std::unique_ptr<TXMLTag> NewMeta()
{
    return std::make_unique<TXMLTag>(QByteArrayView("meta"), nullptr, nullptr);
}

// Runs Work and hands every failure to the caller as ERichViewXMLError.
template <typename F> auto Guarded(F &&work) -> decltype(work())
{
    // ERichViewXMLError is caught first so it passes through unchanged; exceptions not derived
    // from ERichViewError or std::exception are not caught and propagate as they are.
    try {
        return work();
    } catch (const ERichViewXMLError &) {
        throw;
    } catch (const ERichViewError &e) {
        throw ERichViewXMLError(e.Message());
    } catch (const std::bad_alloc &) {
        throw ERichViewXMLError(tr("There is not enough memory to read the document."));
    } catch (const std::exception &e) {
        throw ERichViewXMLError(QString::fromLocal8Bit(e.what()));
    }
}

// The span of one item in the model's offsets: its after-offset minus its before-offset.
int Units(const TCustomRVData &data, int itemNo)
{
    return data.GetOffsAfterItem(itemNo) - data.GetOffsBeforeItem(itemNo);
}

// How much content (characters, one for every other item) follows the point: insertion and
// joining leave this amount after the inserted content, which finds the caret afterwards.
int UnitsAfter(const TCustomRVData &data, int itemNo, int offset)
{
    // Empty data has nothing after any point.
    if (data.ItemCount() == 0)
        return 0;
    // Out-of-range carets are pulled to the nearest valid point, e.g. ItemNo 10 in three items
    // counts from item 2.
    itemNo = std::clamp(itemNo, 0, data.ItemCount() - 1);
    offset = std::clamp(offset, data.GetOffsBeforeItem(itemNo), data.GetOffsAfterItem(itemNo));
    // Example: an item with offsets 1 to 6 and offset 3 leaves 3 units in it, plus the full span
    // of every later item.
    int units = data.GetOffsAfterItem(itemNo) - offset;
    for (int i = itemNo + 1; i < data.ItemCount(); ++i)
        units += Units(data, i);
    return units;
}

// Walks items from the end, adding spans until the point lying unitsAfter units before the end is
// inside an item. Example: last two spans 3 and 4, unitsAfter 5: the last item gives acc 3, then
// 3+4 >= 5 puts the caret at the earlier item's after-offset minus 2.
void CaretBefore(const TCustomRVData &data, int unitsAfter, TRVXMLInsertResult &result)
{
    int acc = 0;
    for (int i = data.ItemCount() - 1; i >= 0; --i) {
        const int u = Units(data, i);
        if (acc + u >= unitsAfter) {
            const int offset = data.GetOffsAfterItem(i) - (unitsAfter - acc);
            // A point at an item's very start goes to the end of the previous item instead, when
            // there is one.
            if (offset == data.GetOffsBeforeItem(i) && i > 0) {
                result.CaretItemNo = i - 1;
                result.CaretOffset = data.GetOffsAfterItem(i - 1);
            } else {
                result.CaretItemNo = i;
                result.CaretOffset = offset;
            }
            return;
        }
        acc += u;
    }
    // When unitsAfter exceeds all content, the caret goes to the start of the first item; empty
    // data leaves the caret at -1.
    if (data.ItemCount() > 0) {
        result.CaretItemNo = 0;
        result.CaretOffset = data.GetOffsBeforeItem(0);
    }
}

// Only background and margins go back to the defaults of a fresh TRVDocumentProperties; Options
// and every other field keep their values.
void ResetDocumentValues(TRVDocumentProperties &props)
{
    const TRVDocumentProperties fresh;
    props.BackgroundStyle = fresh.BackgroundStyle;
    props.Color = fresh.Color;
    props.BackgroundBitmap = fresh.BackgroundBitmap;
    props.LeftMargin = fresh.LeftMargin;
    props.RightMargin = fresh.RightMargin;
    props.TopMargin = fresh.TopMargin;
    props.BottomMargin = fresh.BottomMargin;
}

// Everything a read produces before it goes into the document.
struct StagedRead
{
    TRVStyle style;
    TRVDocumentProperties props;
    // Set only when a "print" element was read, so an empty value leaves the component's print
    // settings alone.
    std::optional<TRVPrint> print;
    TRVItemList items;
    // Starts as the document's own mode and changes only through the "stringtags" attribute.
    bool tagsArePChars = false;
    bool hasDocument = false;
};

} // namespace

// The placeholder is made once, so the reference Meta() returns for it stays valid for the
// component's whole life.
TRichViewXML::TRichViewXML()
    : fEmptyMeta(NewMeta())
{}

TRichViewXML::~TRichViewXML() = default;

const TXMLTag &TRichViewXML::Meta() const
{
    if (fRichView) {
        // Extra may hold another kind of TRVDocumentExtra; only a TRVXMLMeta with a tag counts as
        // meta.
        if (const auto *meta = dynamic_cast<const TRVXMLMeta *>(fRichView->Extra.get()); meta && meta->Tag)
            return *meta->Tag;
    }
    return *fEmptyMeta;
}

void TRichViewXML::SetMeta(const TXMLTag &value)
{
    if (!fRichView)
        return;
    // Replaces Extra as a whole, so whatever else the document kept there is dropped, and
    // references from an earlier Meta() may no longer be valid.
    auto meta = std::make_shared<TRVXMLMeta>();
    meta->Tag = value.Clone(nullptr);
    fRichView->Extra = std::move(meta);
}

// Only events that are set become hooks, so unset hooks stay empty. The lambdas capture this, so
// the hooks live only for the call that builds them.
TRVXMLHooks TRichViewXML::MakeHooks()
{
    TRVXMLHooks hooks;
    if (OnLoadControl) {
        hooks.LoadControl = [this](const QString &className, const QString &data, TRVControlItemInfo &item) {
            return OnLoadControl(*this, className, data, item);
        };
    }
    if (OnSaveControl) {
        hooks.SaveControl = [this](const TRVControlItemInfo &item, QString &s) {
            OnSaveControl(*this, item, s);
        };
    }
    if (OnUnknownItem) {
        hooks.UnknownItem = [this](const TCustomRVData &rvData, int itemNo, const TCustomRVItemInfo &item,
                                   TXMLTag *node) { OnUnknownItem(*this, rvData, itemNo, item, node); };
    }
    if (OnLongText) {
        hooks.LongText = [this](const TXMLTag &node, const TCustomRVItemInfo &item) {
            return OnLongText(*this, node, item);
        };
    }
    if (OnUnknownTag) {
        hooks.UnknownTag = [this](TXMLTag *node, const TRVItemList &items, int itemNo) {
            return OnUnknownTag(*this, node, items, itemNo);
        };
    }
    return hooks;
}

namespace {

// Reads the envelope below Node against a copy of Doc's style sheet and properties.
StagedRead ReadEnvelope(TXMLTag *node, const TRVDocument &doc, const TRVPrint *rvPrint, bool loadPrint,
                        bool loadBackground, bool resetBackground, TStyleLoadingMode mode, bool loadTagMode,
                        const TRVXMLHooks &hooks)
{
    StagedRead r;
    // Works on copies so the document stays untouched until the caller commits.
    r.style = doc.Style();
    r.props = doc.Properties;
    r.tagsArePChars = doc.TagsArePChars();
    if (resetBackground)
        ResetDocumentValues(r.props);
    // Filled by ReadStylesFromXML and handed to ReadItemsFromXML through the context below.
    TRVIntegerList textMap, paraMap, listMap;
    ReadStylesFromXML(node->Items.FindTagOfName("style"), r.style, mode, textMap, paraMap, listMap);
    TImgListList bullets;
    if (TXMLTag *b = node->Items.FindTagOfName("bullets"))
        bullets.LoadFromXML(b);
    // Print settings are read only when asked for, a print object is attached and the element
    // exists; the current settings are copied first and the file's values laid over them.
    if (loadPrint && rvPrint) {
        if (TXMLTag *p = node->Items.FindTagOfName("print")) {
            r.print = *rvPrint;
            ReadPrintSettings(p, *r.print);
        }
    }
    TXMLTag *docNode = node->Items.FindTagOfName("document");
    // Without a "document" element, styles, properties and print settings are still returned and
    // committed, with no items.
    if (!docNode)
        return r;
    r.hasDocument = true;
    if (loadTagMode) {
        if (const TXMLAttr *a = docNode->Attr.FindAttrOfName("stringtags")) {
            // Only "1" and "0" change the mode; any other value keeps the document's.
            if (a->Value == QLatin1String("1"))
                r.tagsArePChars = true;
            else if (a->Value == QLatin1String("0"))
                r.tagsArePChars = false;
        }
    }
    if (loadBackground)
        ReadDocumentProperties(docNode, r.props);
    // The context points at this function's locals (bullets, maps), so ReadItemsFromXML must
    // finish before returning.
    TRVXMLReadContext c;
    c.Items = &r.items;
    c.Node = docNode;
    c.Bullets = &bullets;
    c.TagsArePChars = r.tagsArePChars;
    c.Style = &r.style;
    c.Hooks = &hooks;
    c.TextStyleMap = &textMap;
    c.ParaStyleMap = &paraMap;
    c.ListStyleMap = &listMap;
    c.BaseFilePath = BaseFilePathOf(docNode);
    ReadItemsFromXML(c);
    return r;
}

} // namespace

void TRichViewXML::DoLoadFromXML(TXMLTag *node, bool clear)
{
    // A null document or node does nothing, and no exception is raised.
    if (!fRichView || !node)
        return;
    TRVDocument &doc = *fRichView;
    Guarded([&] {
        const TRVXMLHooks hooks = MakeHooks();
        // The background is reset only when replacing the document and loading its background, so
        // Append keeps the current one.
        StagedRead r = ReadEnvelope(node, doc, fRVPrint, fLoadPrint, fLoadBackground,
                                    clear && fLoadBackground, fStyleLoadingMode, fLoadTagMode, hooks);
        // Stays null when there is no "meta" element, so both Load and Append then clear the
        // document's meta.
        std::shared_ptr<TRVXMLMeta> meta;
        if (TXMLTag *m = node->Items.FindTagOfName("meta")) {
            meta = std::make_shared<TRVXMLMeta>();
            meta->Tag = m->Clone(nullptr);
        }
        // The items go in first: the insertion checks them against the staged sheet and throws
        // before it changes anything; what follows cannot fail.
        if (clear)
            doc.RVData.ReplaceItems(std::move(r.items), r.style);
        else if (!r.items.empty())
            doc.RVData.AppendItems(std::move(r.items), r.style);
        doc.Style() = r.style;
        // The tag mode is kept in the properties' Options flag as well as in StagedRead.
        r.props.Options.setFlag(rvoTagsArePChars, r.tagsArePChars);
        doc.Properties = r.props;
        if (r.print && fRVPrint)
            *fRVPrint = *r.print;
        doc.Extra = std::move(meta);
    });
}

void TRichViewXML::LoadFromXML(TXMLTag *node)
{
    DoLoadFromXML(node, true);
}

void TRichViewXML::AppendFromXML(TXMLTag *node)
{
    DoLoadFromXML(node, false);
}

TRVXMLInsertResult TRichViewXML::InsertFromXML(TXMLTag *node, const TRVXMLCaret &caret)
{
    TRVXMLInsertResult result;
    if (!fRichView || !node)
        return result;
    TRVDocument &doc = *fRichView;
    // Checked before anything is read, so a viewer's document is never touched.
    if (!doc.IsEditor())
        throw ERichViewXMLError(tr("Insertion is allowed only in RichViewEdit"));
    // A caret without RVData inserts into the document's top-level data.
    TCustomRVData &target = caret.RVData ? *caret.RVData : doc.RVData;
    return Guarded([&] {
        const TRVXMLHooks hooks = MakeHooks();
        // The background is never reset and the tag mode never taken from the file; meta is
        // ignored.
        StagedRead r = ReadEnvelope(node, doc, fRVPrint, fInsLoadPrint, fInsLoadBackground, false,
                                    fInsStyleLoadingMode, false, hooks);
        if (!r.items.empty()) {
            // Measured before inserting: the content after the caret does not change, so counting
            // the same amount back from the end afterwards lands just after the inserted content.
            // Example: 7 units after the caret before, CaretBefore then finds the point 7 units
            // from the new end.
            const int unitsAfter = UnitsAfter(target, caret.ItemNo, caret.Offset);
            const TRVInsertResult ins =
                target.InsertItems(caret.ItemNo, caret.Offset, std::move(r.items), r.style);
            result.Inserted = true;
            result.FirstItemNo = ins.FirstItemNo;
            result.LastItemNo = ins.LastItemNo;
            result.ItemsAdded = ins.ItemsAdded;
            CaretBefore(target, unitsAfter, result);
        }
        // Style and properties are committed even when nothing was inserted.
        doc.Style() = r.style;
        doc.Properties = r.props;
        if (r.print && fRVPrint)
            *fRVPrint = *r.print;
        return result;
    });
}

TXMLTag *TRichViewXML::FindRoot(TXMLTree &tree) const
{
    // The root name is converted to the system ANSI code page and matched case-insensitively; the
    // first top-level match wins.
    const QByteArray name = UnicodeToCodePage(CP_ACP, fRootElement);
    for (const auto &t : tree.Items.List()) {
        if (t->Name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

namespace {

std::unique_ptr<TXMLTree> ParseStream(QIODevice &stream, const QString &encoding, const QString &baseFilePath)
{
    // The caller owns the tree; tags found in it stay valid only while it lives.
    auto tree = std::make_unique<TXMLTree>(encoding);
    tree->BaseFilePath = baseFilePath;
    QString error;
    if (!tree->LoadFromStream(stream, &error))
        throw ERichViewXMLError(tr("The document cannot be read: %1").arg(error));
    return tree;
}

} // namespace

void TRichViewXML::DoLoadFromStream(QIODevice &stream, bool clear)
{
    // The tree must outlive DoLoadFromXML because root points into it.
    std::unique_ptr<TXMLTree> tree = ParseStream(stream, fEncoding, fBaseFilePath);
    TXMLTag *root = FindRoot(*tree);
    if (!root)
        throw ERichViewXMLError(tr("No root element"));
    DoLoadFromXML(root, clear);
}

void TRichViewXML::LoadFromStream(QIODevice &stream)
{
    DoLoadFromStream(stream, true);
}

void TRichViewXML::AppendFromStream(QIODevice &stream)
{
    DoLoadFromStream(stream, false);
}

TRVXMLInsertResult TRichViewXML::InsertFromStream(QIODevice &stream, const TRVXMLCaret &caret)
{
    std::unique_ptr<TXMLTree> tree = ParseStream(stream, fEncoding, fBaseFilePath);
    TXMLTag *root = FindRoot(*tree);
    if (!root)
        throw ERichViewXMLError(tr("No root element"));
    return InsertFromXML(root, caret);
}

void TRichViewXML::OpenForReading(const QString &fileName, QFile &file)
{
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERichViewXMLError(tr("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    // Set only after the open succeeds, and it stays set, affecting later stream reads and writes
    // with a trailing slash.
    fBaseFilePath = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
}

void TRichViewXML::LoadFromFile(const QString &fileName)
{
    QFile f;
    OpenForReading(fileName, f);
    LoadFromStream(f);
}

void TRichViewXML::AppendFromFile(const QString &fileName)
{
    QFile f;
    OpenForReading(fileName, f);
    AppendFromStream(f);
}

TRVXMLInsertResult TRichViewXML::InsertFromFile(const QString &fileName, const TRVXMLCaret &caret)
{
    QFile f;
    OpenForReading(fileName, f);
    return InsertFromStream(f, caret);
}

void TRichViewXML::Save(TXMLTag *node, const TRVXMLSelection &range, const SaveOptions &options)
{
    if (!fRichView || !node)
        return;
    const TRVDocument &doc = *fRichView;
    // Counted first so a failure can delete everything this save added, including partly written
    // children, while earlier children stay.
    const int childrenBefore = node->Items.Count();
    try {
        Guarded([&] {
            const TXMLTag &meta = Meta();
            // An empty meta is not written.
            if (!meta.Items.IsEmpty() || !meta.Value.isEmpty())
                node->Items.AddTagObject(meta.Clone(node), node);
            const TRVStyle &style = doc.Style();
            const unsigned cp = static_cast<unsigned>(style.DefCodePage);
            if (options.styles)
                WriteStylesToXML(AddChild(node, "style", cp), style, fSaveStyleNames, options.imgToFiles);
            TImgListList bullets;
            // Only the image lists used inside the saved range are collected and written.
            CollectBulletImageLists(doc.RVData, bullets, range.StartItemNo, range.EndItemNo);
            if (bullets.Count() > 0)
                bullets.SaveToXML(AddChild(node, "bullets", cp), options.imgToFiles);
            if (options.print && fRVPrint)
                WritePrintSettings(AddChild(node, "print", cp), *fRVPrint);
            TXMLTag *docNode = AddChild(node, "document", cp);
            AddAttr(docNode, "stringtags", doc.TagsArePChars() ? QStringLiteral("1") : QStringLiteral("0"));
            if (options.background)
                WriteDocumentProperties(docNode, doc.Properties, doc.IsEditor(), options.imgToFiles);
            const TRVXMLHooks hooks = MakeHooks();
            TRVXMLWriteContext c;
            c.RVData = &doc.RVData;
            c.Node = docNode;
            c.Defaults = fDefaultStyle;
            c.TopLevel = true;
            c.Style = &style;
            c.SaveImgToFiles = options.imgToFiles;
            c.Bullets = &bullets;
            c.StartItemNo = range.StartItemNo;
            c.StartItemOffs = range.StartItemOffs;
            c.EndItemNo = range.EndItemNo;
            c.EndItemOffs = range.EndItemOffs;
            c.TagsArePChars = doc.TagsArePChars();
            c.Hooks = &hooks;
            c.UseStyleNames = fUseStyleNames;
            c.SaveLineBreaks = fSaveLineBreaks;
            c.BaseFilePath = BaseFilePathOf(docNode);
            WriteItemsToXML(c);
        });
    } catch (...) {
        // Removes from the end back down to the earlier count.
        while (node->Items.Count() > childrenBefore)
            node->Items.Delete(node->Items.Count() - 1);
        throw;
    }
}

void TRichViewXML::SaveToXML(TXMLTag *node)
{
    if (!fRichView)
        return;
    TRVXMLSelection all;
    all.StartItemNo = 0;
    // An empty document gives EndItemNo -1; the offsets keep their default of -1.
    all.EndItemNo = fRichView->RVData.ItemCount() - 1;
    Save(node, all, {fSaveStyles, fSaveBackground, fSaveImgToFiles, fSavePrint});
}

void TRichViewXML::SaveSelectionToXML(TXMLTag *node, const TRVXMLSelection &selection)
{
    TRVXMLSelection range = selection;
    // Puts the start before the end: start (5,2) with end (3,0) becomes (3,0) to (5,2); within one
    // item, offsets 8 and 3 swap to 3 and 8.
    if (range.StartItemNo > range.EndItemNo ||
        (range.StartItemNo == range.EndItemNo && range.StartItemOffs > range.EndItemOffs)) {
        std::swap(range.StartItemNo, range.EndItemNo);
        std::swap(range.StartItemOffs, range.EndItemOffs);
    }
    // A negative start after swapping means nothing is selected, so every field goes back to -1.
    if (range.StartItemNo < 0)
        range = TRVXMLSelection();
    Save(node, range,
         {fSaveSelectionStyles, fSaveSelectionBackground, fSaveSelectionImgToFiles, fSaveSelectionPrint});
}

void TRichViewXML::SaveStream(QIODevice &stream, const TRVXMLSelection *selection)
{
    TXMLTree tree(fEncoding);
    // The root is created even if nothing is then saved under it (no document set), and an empty
    // root is still written.
    TXMLTag *root = tree.Items.AddTag(UnicodeToCodePage(CP_ACP, fRootElement), &tree, &tree);
    tree.BaseFilePath = fBaseFilePath;
    if (selection)
        SaveSelectionToXML(root, *selection);
    else
        SaveToXML(root);
    QString error;
    if (!tree.SaveToStream(stream, fWantTabs, &error))
        throw ERichViewXMLError(tr("The document cannot be written: %1").arg(error));
}

void TRichViewXML::SaveToStream(QIODevice &stream)
{
    SaveStream(stream, nullptr);
}

void TRichViewXML::SaveSelectionToStream(QIODevice &stream, const TRVXMLSelection &selection)
{
    SaveStream(stream, &selection);
}

void TRichViewXML::SaveFile(const QString &fileName, const TRVXMLSelection *selection)
{
    // QSaveFile writes to a temporary file; if SaveStream throws, it is destroyed without commit
    // and the old file stays.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw ERichViewXMLError(tr("Cannot create file \"%1\": %2").arg(fileName, f.errorString()));
    // Set before writing so picture files and paths resolve against the target's folder; it stays
    // set afterwards.
    fBaseFilePath = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    SaveStream(f, selection);
    // A disk that fills part-way leaves QSaveFile with no reason of its own ("Unknown error").
    QString why;
    if (!CommitWhole(f, &why))
        throw ERichViewXMLError(tr("Cannot write file \"%1\": %2").arg(fileName, why));
}

void TRichViewXML::SaveToFile(const QString &fileName)
{
    SaveFile(fileName, nullptr);
}

void TRichViewXML::SaveSelectionToFile(const QString &fileName, const TRVXMLSelection &selection)
{
    SaveFile(fileName, &selection);
}
