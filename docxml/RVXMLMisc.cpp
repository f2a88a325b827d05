/*
 * Provides the value forms that every document XML reader and writer shares. These are hex data,
 * colour and character-set identifiers, lenient and strict integers, flags, vertical-alignment
 * words, picture class names and file extensions. Picture files are read and written beside the
 * document, and element and attribute names are built for the tree. Errors meant for the user are
 * thrown as ERichViewXMLError with text passed through tr. Names written go through SharedName, a
 * per-thread cache, and names read are lowercased by Lowered only when they need it. Every picture
 * file name read from a document passes through ResolveImageSource, which keeps it inside the
 * document's folder.
 */
#include "docxml/RVXMLMisc.h"

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVPictureCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace rvxmlmisc {

namespace {

// All messages of this file share the "RichViewXML" translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("RichViewXML", text);
}

struct ColorIdent
{
    TColor value;
    const char *name;
};

// In the order the platform's table lists them, so that a value with two names gets the first.
constexpr std::array<ColorIdent, 52> kColorIdents{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

struct CharsetIdent
{
    int value;
    const char *name;
};

// Searched linearly in both directions by CharsetToIdent and IdentToCharset.
constexpr std::array<CharsetIdent, 18> kCharsets{{
    {0, "ANSI_CHARSET"},
    {1, "DEFAULT_CHARSET"},
    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},
    {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},
    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},
    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
}};

// Returns -1 for anything that is not a hexadecimal digit, which HexToBytes takes as its stop
// signal.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray BytesToHex(const QByteArray &data)
{
    return data.toHex().toUpper();
}

// Reads pairs from the front and stops at the first bad pair, keeping the bytes before it. For
// example "41ZZ" gives one byte, 0x41, and "4G41" gives nothing.
QByteArray HexToBytes(QByteArrayView text)
{
    QByteArray out;
    if (text.size() % 2 != 0)
        return out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        // The high digit counts sixteen: "7F" gives 7 * 16 + 15 = 127.
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

QByteArray HexToBytes(const QString &text)
{
    return HexToBytes(QByteArrayView(text.toLatin1()));
}

// The first table entry with an equal value wins. Any other value is printed as "$" and eight
// hexadecimal digits of its unsigned bits, for example "$00FF8000".
QString ColorToString(TColor color)
{
    for (const ColorIdent &c : kColorIdents) {
        if (c.value == color)
            return QLatin1String(c.name);
    }
    return QStringLiteral("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried first, with letter case ignored, and then numbers. ParseInt reads the "$" form
// ColorToString writes, so an unnamed colour round-trips.
TColor StringToColor(const QString &text)
{
    for (const ColorIdent &c : kColorIdents) {
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    if (const std::optional<int> v = ParseInt(text))
        return *v;
    throw ERichViewXMLError(tr("'%1' is not a valid colour value.").arg(text));
}

// Needs the whole text to be the number, with no spaces, and an empty text or a lone sign gives
// nullopt.
std::optional<int> ParseInt(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    if (text[i] == QLatin1Char('$')) {
        ++i;
        const qsizetype digits = text.size() - i;
        // One to eight hex digits; "$" alone or "$123456789" gives nullopt.
        if (digits < 1 || digits > 8)
            return std::nullopt;
        std::uint32_t v = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int d = c < 128 ? HexDigit(static_cast<char>(c)) : -1;
            if (d < 0)
                return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // The 32 bits are taken as a signed value, so "$FFFFFFFF" gives -1.
        const auto s = static_cast<std::int32_t>(v);
        // The negation is done in unsigned arithmetic so that it wraps rather than overflows. For
        // example "-$FFFFFFFF" gives 1, and "-$80000000" stays the lowest int.
        return negative ? static_cast<int>(0u - static_cast<std::uint32_t>(s)) : s;
    }
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        // The limit is one past INT_MAX, so "-2147483648" still parses while the int64 sum never
        // grows large enough to overflow.
        if (v > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    // Here a positive "2147483648", which passed the loop's limit, is refused.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(v);
}

void ReadLenientInt(const QString &text, int &value)
{
    if (const std::optional<int> v = ParseInt(text))
        value = *v;
}

int ReadStrictInt(const QString &text, const char *attribute)
{
    if (const std::optional<int> v = ParseInt(text))
        return *v;
    throw ERichViewXMLError(
        tr("'%1' is not a valid integer value (attribute \"%2\").").arg(text, QLatin1String(attribute)));
}

int IntOrDefault(const QString &text, int fallback)
{
    return ParseInt(text).value_or(fallback);
}

// Only the exact texts "1" and "0" count; "true" or " 1" leave the value as it was.
void ReadFlag(const QString &text, bool &value)
{
    if (text == QLatin1String("1"))
        value = true;
    else if (text == QLatin1String("0"))
        value = false;
}

// Gives an empty string for a value that is not in the table.
QString CharsetToIdent(int charset)
{
    for (const CharsetIdent &c : kCharsets) {
        if (c.value == charset)
            return QLatin1String(c.name);
    }
    return {};
}

std::optional<int> IdentToCharset(const QString &ident)
{
    for (const CharsetIdent &c : kCharsets) {
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    return std::nullopt;
}

// The default character set is answered here as 0 before CharsetToCodePage is asked.
unsigned CharsetCodePage(int charset)
{
    if (charset == DEFAULT_CHARSET)
        return 0;
    return CharsetToCodePage(charset);
}

namespace {
// A word's position is its TRVVAlign value; both converters below rely on that order.
constexpr std::array<const char *, 7> kVAligns{"baseline",  "middle", "abstop", "absbottom",
                                               "absmiddle", "left",   "right"};
}

QString VAlignToStr(TRVVAlign align)
{
    const auto i = static_cast<std::size_t>(align);
    // A value past the table is written as "baseline".
    return i < kVAligns.size() ? QLatin1String(kVAligns[i]) : QStringLiteral("baseline");
}

TRVVAlign StrToVAlign(const QString &text)
{
    // Case-insensitive: "AbsTop" gives rvvaAbstop's position, 2.
    const QString lower = LowerAscii(text);
    for (std::size_t i = 0; i < kVAligns.size(); ++i) {
        if (lower == QLatin1String(kVAligns[i]))
            return static_cast<TRVVAlign>(i);
    }
    return rvvaBaseline;
}

// Shifts only A to Z, by 32; every other character, accented letters included, is left as it is.
QString LowerAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// Compared lowercased, so "TPngImage" and "TPNGOBJECT" are both Png.
TGraphicKind GraphicKindOfClass(const QString &className)
{
    const QString c = LowerAscii(className);
    if (c == QLatin1String("tbitmap"))
        return TGraphicKind::Bitmap;
    if (c == QLatin1String("tjpegimage") || c == QLatin1String("tjpgimage") || c == QLatin1String("tjpeg"))
        return TGraphicKind::Jpeg;
    if (c == QLatin1String("tgifimage") || c == QLatin1String("tgif") || c == QLatin1String("trvgifimage") ||
        c == QLatin1String("tgifgraphic"))
        return TGraphicKind::Gif;
    if (c == QLatin1String("tpngobject") || c == QLatin1String("tpngimage") ||
        c == QLatin1String("tpnggraphic") || c == QLatin1String("tdxpnggraphic") ||
        c == QLatin1String("tpng"))
        return TGraphicKind::Png;
    if (c == QLatin1String("tmetafile") || c == QLatin1String("tenhmetafile"))
        return TGraphicKind::Metafile;
    if (c == QLatin1String("ticon"))
        return TGraphicKind::Icon;
    return TGraphicKind::Unknown;
}

// One spelling per kind, so a class read as "TPngImage" maps back to "TPNGObject". Unknown gives
// an empty string.
QString ClassNameOfKind(TGraphicKind kind)
{
    switch (kind) {
    case TGraphicKind::Bitmap:
        return QStringLiteral("TBitmap");
    case TGraphicKind::Jpeg:
        return QStringLiteral("TJPEGImage");
    case TGraphicKind::Gif:
        return QStringLiteral("TGIFImage");
    case TGraphicKind::Png:
        return QStringLiteral("TPNGObject");
    case TGraphicKind::Metafile:
        return QStringLiteral("TMetafile");
    case TGraphicKind::Icon:
        return QStringLiteral("TIcon");
    case TGraphicKind::Unknown:
        break;
    }
    return {};
}

QString DefaultExtension(const QString &className)
{
    switch (GraphicKindOfClass(className)) {
    case TGraphicKind::Bitmap:
        return QStringLiteral("bmp");
    case TGraphicKind::Jpeg:
        return QStringLiteral("jpg");
    case TGraphicKind::Gif:
        return QStringLiteral("gif");
    case TGraphicKind::Png:
        return QStringLiteral("png");
    case TGraphicKind::Metafile:
        // Every metafile kind gets "emf".
        return QStringLiteral("emf");
    case TGraphicKind::Icon:
        return QStringLiteral("ico");
    case TGraphicKind::Unknown:
        break;
    }
    return QStringLiteral("dat");
}

TGraphicKind KindOfExtension(const QString &fileName)
{
    // The suffix after the last dot, lowercased: "a.tar.PNG" gives "png".
    const QString ext = LowerAscii(QFileInfo(fileName).suffix());
    if (ext == QLatin1String("bmp"))
        return TGraphicKind::Bitmap;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return TGraphicKind::Jpeg;
    if (ext == QLatin1String("gif"))
        return TGraphicKind::Gif;
    if (ext == QLatin1String("png"))
        return TGraphicKind::Png;
    if (ext == QLatin1String("emf") || ext == QLatin1String("wmf"))
        return TGraphicKind::Metafile;
    if (ext == QLatin1String("ico"))
        return TGraphicKind::Icon;
    return TGraphicKind::Unknown;
}

TRVGraphic PictureFromFile(const QString &name, QByteArray data)
{
    // The extension wins over the bytes, so "x.png" holding JPEG data is classed Png.
    TGraphicKind kind = KindOfExtension(name);
    if (kind == TGraphicKind::Unknown) {
        // Only a file with an unknown extension is sniffed. Metafiles and icons are recognised by
        // extension alone.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
        if (format == "png")
            kind = TGraphicKind::Png;
        else if (format == "jpeg" || format == "jpg")
            kind = TGraphicKind::Jpeg;
        else if (format == "gif")
            kind = TGraphicKind::Gif;
        else if (format == "bmp")
            kind = TGraphicKind::Bitmap;
    }
    TRVGraphic g;
    g.ClassName = kind == TGraphicKind::Unknown ? QStringLiteral("TGraphic") : ClassNameOfKind(kind);
    g.Data = std::move(data);
    return g;
}

TRVGraphic BitmapOfImage(const QImage &image)
{
    return TRVGraphic::FromImage(image, QStringLiteral("TBitmap"));
}

// Two checks: CheckPictureData supplies a reason for data it rejects, and a decode that still
// gives a null image throws without one.
QImage DecodeRequired(const QByteArray &data, const char *what)
{
    QString why;
    if (!CheckPictureData(data, &why))
        throw ERichViewXMLError(
            tr("The picture data of \"%1\" cannot be read: %2.").arg(QLatin1String(what), why));
    QImage image = DecodePictureData(data);
    if (image.isNull())
        throw ERichViewXMLError(tr("The picture data of \"%1\" cannot be read.").arg(QLatin1String(what)));
    return image;
}

// Only the kinds Qt decodes are checked, and the decoded image is discarded. Metafiles, icons and
// unknown classes pass unchecked.
void CheckPicture(const TRVGraphic &picture, const char *what)
{
    switch (GraphicKindOfClass(picture.ClassName)) {
    case TGraphicKind::Bitmap:
    case TGraphicKind::Jpeg:
    case TGraphicKind::Gif:
    case TGraphicKind::Png:
        DecodeRequired(picture.Data, what);
        break;
    default:
        break;
    }
}

// The parts are joined as plain text, so Folder needs its trailing separator. For example "/d/",
// "pic" and "png" try "/d/pic1.png", then "/d/pic2.png", and so on with no upper bound.
QString MakeUniqueImageFileName(const QString &folder, const QString &stem, const QString &ext)
{
    for (int n = 1;; ++n) {
        const QString candidate = folder + stem + QString::number(n) + QLatin1Char('.') + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Letters and digits of any script, "-", "_" and space are kept, and everything else becomes "_":
// "../a b" gives "___a b". The stem is returned untrimmed, and only an empty or all-space result
// gives Fallback.
QString SafeFileStem(const QString &name, const QString &fallback)
{
    QString stem;
    for (const QChar c : name) {
        const bool ok =
            c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(' ');
        stem += ok ? c : QLatin1Char('_');
    }
    return stem.trimmed().isEmpty() ? fallback : stem;
}

QString ResolveImageSource(const QString &baseFilePath, const QString &name)
{
    // Backslashes become slashes before cleaning, so "..\\x" is seen as "../x". Cleaning also
    // folds inner steps, so "img/../a.png" becomes "a.png" and is accepted.
    const QString cleaned = QDir::cleanPath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const bool refused =
        name.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned.startsWith(QLatin1Char('/')) ||
        (cleaned.size() >= 2 && cleaned[1] == QLatin1Char(':')) || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")) || cleaned.contains(QLatin1String("/../"));
    if (refused)
        throw ERichViewXMLError(
            tr("The picture file name \"%1\" does not name a file in the document's folder.").arg(name));
    if (baseFilePath.isEmpty())
        throw ERichViewXMLError(
            tr("The picture file \"%1\" cannot be found: the document has no folder.").arg(name));
    // Joined by plain concatenation, so baseFilePath needs its own trailing separator.
    return baseFilePath + cleaned;
}

QByteArray ReadImageFile(const QString &baseFilePath, const QString &name)
{
    // Resolved first, so a refused name throws before any file is opened.
    const QString path = ResolveImageSource(baseFilePath, name);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ERichViewXMLError(tr("The picture file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    return f.readAll();
}

void WriteImageFile(const QString &path, const QByteArray &data)
{
    // Without the document's folder a picture file would land wherever the program happens to run.
    if (QFileInfo(path).isRelative())
        throw ERichViewXMLError(
            tr("The picture file \"%1\" cannot be written: the document has no folder.").arg(path));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file at the path as it was.
    QSaveFile f(path);
    // A short write counts as failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw ERichViewXMLError(
            tr("The picture file \"%1\" cannot be written: %2").arg(path, f.errorString()));
}

// Climbs parents until an element that is a root or has no parent, then asks it for its tree. A
// null tag or an element without a tree gives an empty path.
QString BaseFilePathOf(const TXMLTag *tag)
{
    while (tag && !tag->Root() && tag->Parent)
        tag = tag->Parent;
    if (!tag)
        return {};
    const TXMLTree *tree = const_cast<TXMLTag *>(tag)->TreeOfChildren();
    return tree ? tree->BaseFilePath : QString();
}

namespace {

// Element and attribute names come from the writer's own fixed set of words. Each is made once a thread and
// shared by every element or attribute written with it: a name of its own for each cost blocks of the
// general heap for every element and attribute of every stored body, and storing thousands of card bodies
// in a row spent much of its time there.
const TXMLName &SharedName(const char *name)
{
    // std::less<> lets find take the string_view without building a std::string for each lookup.
    thread_local std::map<std::string, TXMLName, std::less<>> names;
    // The writer passes the same few literals over and over: a small cache by address answers most lookups
    // with one comparison of the short name instead of a walk through the map. The name is compared too, so
    // that a caller's buffer used again for another name is never taken for the first.
    struct tRecent
    {
        const char *Key = nullptr;
        const TXMLName *Name = nullptr;
    };
    // 64 slots a thread, each holding the last name whose address fell into it; a new name simply
    // replaces the old entry.
    thread_local tRecent recent[64];
    // The slot comes from the pointer's address: 0x1008 shifted right by 3 is 0x201, and 0x201 %
    // 64 gives slot 1.
    tRecent &slot = recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % std::size(recent)];
    if (slot.Key == name && std::strcmp(slot.Name->Bytes().constData(), name) == 0)
        return *slot.Name;
    const std::string_view key(name);
    auto at = names.find(key);
    if (at == names.end())
        at = names.emplace(std::string(key), TXMLName(QByteArrayView(name))).first;
    slot = {name, &at->second};
    return at->second;
}

} // namespace

TXMLTag *AddChild(TXMLTag *parent, const char *name, unsigned codePage)
{
    // The shared name is passed in and the child is appended after any existing children.
    TXMLTag *t = parent->Items.AddTag(SharedName(name), parent);
    t->TagCodePage = codePage;
    t->ValueCodePage = codePage;
    return t;
}

void AddAttr(TXMLTag *tag, const char *name, const QString &value)
{
    // Appends without looking for an attribute of that name already there, so calling it twice
    // writes the name twice.
    tag->Attr.Append(TXMLAttr{SharedName(name), value});
}

void AddAttr(TXMLTag *tag, const char *name, int value)
{
    // Written in decimal with a "-" for negatives, the form ParseInt reads back.
    tag->Attr.Append(TXMLAttr{SharedName(name), QString::number(value)});
}

namespace {

// Names are nearly always written lowercase already: those are shared as they are, without a lowercased copy
// made for every element and attribute each time a reader compares one.
QByteArray Lowered(const QByteArray &name)
{
    // Bytes above ASCII are left to toLower too, whatever it makes of them.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // One uppercase or non-ASCII byte is enough to lowercase the whole name.
        if ((byte >= 'A' && byte <= 'Z') || byte >= 0x80)
            return name.toLower();
    }
    return name;
}

} // namespace

// Readers compare with lowercase literals, so "MinWidth" matches "minwidth".
QByteArray AttrName(const TXMLAttr &attr)
{
    return Lowered(attr.Name);
}

QByteArray TagName(const TXMLTag &tag)
{
    return Lowered(tag.Name);
}

} // namespace rvxmlmisc
