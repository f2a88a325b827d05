/*
 * Turns a document's properties and print settings into XML attributes and back. The writer emits
 * every value, booleans as "1" or "0" through Flag, and most option bits through the name tables,
 * so a row added to a table adds an attribute both here and in the output order. The reader walks
 * the element's attributes in document order and takes only the names it knows, leaving every
 * other field as the caller set it. BackStyleName serves both directions, so the written and the
 * accepted background names cannot drift apart.
 */
#include "docxml/RVXMLDocProps.h"

#include "docxml/RVXMLMisc.h"

#include <QImage>

#include <array>

using namespace rvxmlmisc;

namespace {

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

QString Flag(bool on)
{
    return on ? kOne : kZero;
}

struct OptionAttr
{
    const char *name;
    TRVOption option;
};

// Each row becomes one attribute, in table order; "rightclickdeselect" is written on its own after
// them.
constexpr std::array<OptionAttr, 12> kOptionAttrs{{
    {"scrolltoend", rvoScrollToEnd},
    {"singleclick", rvoSingleClick},
    {"clienttextwidth", rvoClientTextWidth},
    {"showcheckpoints", rvoShowCheckpoints},
    {"showpagebreaks", rvoShowPageBreaks},
    {"autocopytext", rvoAutoCopyText},
    {"autocopyunitext", rvoAutoCopyUnicodeText},
    {"autocopyrtf", rvoAutoCopyRTF},
    {"autocopyrvf", rvoAutoCopyRVF},
    {"autocopyimage", rvoAutoCopyImage},
    {"formatinvalidate", rvoFormatInvalidate},
    {"dblclickselectword", rvoDblClickSelectsWord},
}};

struct RVFOptionAttr
{
    const char *name;
    TRVFOption option;
};

constexpr std::array<RVFOptionAttr, 8> kRVFOptionAttrs{{
    {"rvfautosaveimages", rvfoSavePicturesBody},
    {"rvfautosavecontrols", rvfoSaveControlsBody},
    {"rvfusestylenames", rvfoUseStyleNames},
    {"rvfsavetextstyles", rvfoSaveTextStyles},
    {"rvfsaveparastyles", rvfoSaveParaStyles},
    {"rvfsavebinary", rvfoSaveBinary},
    {"rvfsavebackground", rvfoSaveBack},
    {"rvfsavelayout", rvfoSaveLayout},
}};

// A style outside these five gives null: the writer then writes no "backstyle", and the reader
// never matches it.
const char *BackStyleName(TBackgroundStyle style)
{
    switch (style) {
    case bsNoBitmap:
        return "color";
    case bsStretched:
        return "stretch";
    case bsTiledAndScrolled:
        return "tile";
    case bsTiled:
        return "fixedtile";
    case bsCentered:
        return "center";
    default:
        return nullptr;
    }
}

// The picture is always stored as bitmap bytes; any other format is converted through its decoded
// image.
QByteArray BitmapBytes(const TRVGraphic &g)
{
    return g.IsBitmap() ? g.Data : BitmapOfImage(g.ToImage()).Data;
}

// Only the bytes are kept, under the class name TBitmap; the decoded image is discarded once it
// has been checked.
TRVGraphic ReadBitmap(const QByteArray &data)
{
    DecodeRequired(data, "document");
    TRVGraphic g;
    g.ClassName = QStringLiteral("TBitmap");
    g.Data = data;
    return g;
}

} // namespace

void WriteDocumentProperties(TXMLTag *node, const TRVDocumentProperties &props, bool isEditor,
                             bool saveImgToFiles)
{
    if (const char *name = BackStyleName(props.BackgroundStyle))
        AddAttr(node, "backstyle", QLatin1String(name));
    const bool empty = props.BackgroundBitmap.IsEmpty();
    // A colour is written for a plain colour background, a centred picture or an empty picture; a
    // tiled or stretched picture writes none, and reading that element leaves Color as it was.
    if (props.BackgroundStyle == bsNoBitmap || props.BackgroundStyle == bsCentered || empty)
        AddAttr(node, "backcolor", ColorToString(props.Color));
    // A centred, non-empty picture writes both "backcolor" and the picture.
    if (props.BackgroundStyle != bsNoBitmap && !empty) {
        if (saveImgToFiles) {
            // The file name is fixed, so every document saved beside the same base path writes
            // over the same "backimg.bmp".
            const QString file = BaseFilePathOf(node) + QStringLiteral("backimg.bmp");
            WriteImageFile(file, BitmapBytes(props.BackgroundBitmap));
            AddAttr(node, "backimgsource", QStringLiteral("backimg.bmp"));
        } else {
            AddAttr(node, "backimg", QString::fromLatin1(BytesToHex(BitmapBytes(props.BackgroundBitmap))));
        }
    }
    AddAttr(node, "hscrollbarvisible", Flag(props.HScrollVisible));
    AddAttr(node, "vscrollbarvisible", Flag(props.VScrollVisible));
    AddAttr(node, "vsmallstep", props.VSmallStep);
    AddAttr(node, "maxtextwidth", props.MaxTextWidth);
    AddAttr(node, "mintextwidth", props.MinTextWidth);
    AddAttr(node, "leftmargin", props.LeftMargin);
    AddAttr(node, "rightmargin", props.RightMargin);
    AddAttr(node, "topmargin", props.TopMargin);
    AddAttr(node, "bottommargin", props.BottomMargin);
    for (const OptionAttr &o : kOptionAttrs)
        AddAttr(node, o.name, Flag(props.Options.testFlag(o.option)));
    AddAttr(node, "rightclickdeselect", Flag(props.Options.testFlag(rvoRClickDeselects)));
    // The enum value is the array index, so these names must stay in the enum's order; the same
    // holds for kBiDi and kTabNav.
    static const char *const kCheckEvents[] = {"none", "sectionstart", "visible"};
    AddAttr(node, "checkevent", QLatin1String(kCheckEvents[props.CPEventKind]));
    static const char *const kBiDi[] = {"none", "ltr", "rtl"};
    AddAttr(node, "bidimode", QLatin1String(kBiDi[props.BiDiMode]));
    const TRVRTFOptions rtf = props.RTFOptions;
    AddAttr(node, "rtfsavestylesheet", Flag(rtf.testFlag(rvrtfSaveStyleSheet)));
    AddAttr(node, "rtfunicodetoansi", Flag(rtf.testFlag(rvrtfDuplicateUnicode)));
    AddAttr(node, "rtfemftowmf", Flag(rtf.testFlag(rvrtfSaveEMFAsWMF)));
    // This attribute is inverted: "1" means rvrtfSaveJpegAsJpeg is off.
    AddAttr(node, "rtftransformjpeg", Flag(!rtf.testFlag(rvrtfSaveJpegAsJpeg)));
    // Bitmap wins when both default flags are set; with neither set the format is "wmf".
    AddAttr(node, "rtfdefaultimgformat",
            rtf.testFlag(rvrtfSaveBitmapDefault) ? QStringLiteral("bmp")
            : rtf.testFlag(rvrtfSaveEMFDefault)  ? QStringLiteral("emf")
                                                 : QStringLiteral("wmf"));
    for (const RVFOptionAttr &o : kRVFOptionAttrs)
        AddAttr(node, o.name, Flag(props.RVFOptions.testFlag(o.option)));
    if (!isEditor) {
        static const char *const kTabNav[] = {"none", "tab", "ctrltab"};
        AddAttr(node, "tabnavigation", QLatin1String(kTabNav[props.TabNavigation]));
        AddAttr(node, "allowselection", Flag(props.Options.testFlag(rvoAllowSelection)));
    } else {
        const TRVEditorOptions e = props.EditorOptions;
        AddAttr(node, "cleartagbystylechange", Flag(e.testFlag(rvoClearTagOnStyleApp)));
        AddAttr(node, "ctrljump", Flag(e.testFlag(rvoCtrlJumps)));
        AddAttr(node, "ignoreenter", Flag(e.testFlag(rvoDoNotWantReturns)));
        // Inverted as well: "1" means rvoWantTabs is off.
        AddAttr(node, "ignoretab", Flag(!e.testFlag(rvoWantTabs)));
        AddAttr(node, "langautoswitch", Flag(e.testFlag(rvoAutoSwitchLang)));
    }
}

void ReadDocumentProperties(TXMLTag *node, TRVDocumentProperties &props)
{
    const QString base = BaseFilePathOf(node);
    // Attributes are handled in the order they appear, so when both "backimg" and "backimgsource"
    // are present the later one replaces the picture.
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        if (name == "backstyle") {
            const QString lower = LowerAscii(v);
            // Matching ignores ASCII case; a name that matches none of the five leaves
            // BackgroundStyle unchanged.
            for (TBackgroundStyle s : {bsNoBitmap, bsStretched, bsTiledAndScrolled, bsTiled, bsCentered}) {
                if (lower == QLatin1String(BackStyleName(s)))
                    props.BackgroundStyle = s;
            }
        } else if (name == "backcolor") {
            props.Color = StringToColor(v);
        } else if (name == "backimg") {
            props.BackgroundBitmap = ReadBitmap(HexToBytes(v));
        } else if (name == "backimgsource") {
            props.BackgroundBitmap = ReadBitmap(ReadImageFile(base, v));
        } else if (name == "leftmargin") {
            ReadLenientInt(v, props.LeftMargin);
        } else if (name == "rightmargin") {
            ReadLenientInt(v, props.RightMargin);
        } else if (name == "topmargin") {
            ReadLenientInt(v, props.TopMargin);
        } else if (name == "bottommargin") {
            ReadLenientInt(v, props.BottomMargin);
        }
    }
}

void WritePrintSettings(TXMLTag *node, const TRVPrint &print)
{
    AddAttr(node, "bottommargin", print.BottomMarginMM);
    AddAttr(node, "leftmargin", print.LeftMarginMM);
    AddAttr(node, "rightmargin", print.RightMarginMM);
    AddAttr(node, "topmargin", print.TopMarginMM);
    AddAttr(node, "headermarginy", print.HeaderYMM);
    AddAttr(node, "footermarginy", print.FooterYMM);
    AddAttr(node, "mirrormargins", Flag(print.MirrorMargins));
    AddAttr(node, "previewcorrect", Flag(print.PreviewCorrection));
    AddAttr(node, "printback", Flag(!print.TransparentBackground));
}

void ReadPrintSettings(TXMLTag *node, TRVPrint &print)
{
    for (const TXMLAttr &attrItem : node->Attr.List()) {
        const TXMLAttr *const a = &attrItem;
        const QByteArray name = AttrName(*a);
        const QString &v = a->Value;
        if (name == "bottommargin")
            ReadLenientInt(v, print.BottomMarginMM);
        else if (name == "leftmargin")
            ReadLenientInt(v, print.LeftMarginMM);
        else if (name == "rightmargin")
            ReadLenientInt(v, print.RightMarginMM);
        else if (name == "topmargin")
            ReadLenientInt(v, print.TopMarginMM);
        else if (name == "headermarginy")
            ReadLenientInt(v, print.HeaderYMM);
        else if (name == "footermarginy")
            ReadLenientInt(v, print.FooterYMM);
        else if (name == "mirrormargins")
            ReadFlag(v, print.MirrorMargins);
        else if (name == "previewcorrect")
            ReadFlag(v, print.PreviewCorrection);
        else if (name == "printback") {
            // The current value seeds the flag, so if ReadFlag leaves it untouched
            // TransparentBackground keeps its value; the stored flag is the inverse of the field.
            bool printed = !print.TransparentBackground;
            ReadFlag(v, printed);
            print.TransparentBackground = !printed;
        }
    }
}
