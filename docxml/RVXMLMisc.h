#pragma once

// Value forms shared by every reader and writer of the document XML: hexadecimal data, colours,
// character sets, lenient and strict integers, flags, vertical alignment, picture classes, and the
// rules for picture files beside an XML file.

#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVGraphic.h"
#include "platform/richview/RVTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// Every failure of a document XML load or save reaches the caller as this exception; its text is
// meant for the user. A load that throws it has changed nothing.
class ERichViewXMLError : public std::runtime_error
{
public:
    explicit ERichViewXMLError(const QString &message)
        : std::runtime_error(message.toStdString())
        , fMessage(message)
    {}
    QString Message() const { return fMessage; }

private:
    QString fMessage;
};

// The defaults record: values an item element leaves out when they equal it.
struct TRichViewXMLStyle
{
    int StyleNo = 0;
    int ParaNo = 0;
    TRVVAlign VAlign = rvvaBaseline;
    TColor BreakColor = clNone;
    std::uint8_t BreakWidth = 1;

    bool operator==(const TRichViewXMLStyle &) const = default;
};

constexpr TRichViewXMLStyle DefaultRichViewXMLStyle{};

enum TStyleLoadingMode { slmIgnore, slmReplace, slmMerge, slmMap };

namespace rvxmlmisc {

// Two uppercase hexadecimal digits a byte.
QByteArray BytesToHex(const QByteArray &data);
// Either case is read. Text of odd length gives no data; decoding stops at the first pair that is
// not two hexadecimal digits.
QByteArray HexToBytes(QByteArrayView text);
QByteArray HexToBytes(const QString &text);

// The colour's identifier when it has one, else "$" and eight uppercase hexadecimal digits.
QString ColorToString(TColor color);
// An identifier (letter case ignored) or a number; anything else throws ERichViewXMLError.
TColor StringToColor(const QString &text);

// Decimal, or hexadecimal after "$", with an optional sign; nullopt for anything else.
std::optional<int> ParseInt(const QString &text);
// Lenient: Value keeps its value when the text is not a number.
void ReadLenientInt(const QString &text, int &value);
// Strict: text that is not a number throws ERichViewXMLError naming Attribute.
int ReadStrictInt(const QString &text, const char *attribute);
// A number, or Fallback when the text is not one.
int IntOrDefault(const QString &text, int fallback);

// "1" sets, "0" clears, anything else leaves.
void ReadFlag(const QString &text, bool &value);
template <typename Flags, typename Flag> void ReadFlagInto(const QString &text, Flags &flags, Flag flag)
{
    if (text == QLatin1String("1"))
        flags |= flag;
    else if (text == QLatin1String("0"))
        flags &= ~Flags(flag);
}

// The character-set identifiers of the style sheet ("ANSI_CHARSET", ...); empty for a value
// without one.
QString CharsetToIdent(int charset);
// Letter case ignored; nullopt for an unknown identifier.
std::optional<int> IdentToCharset(const QString &ident);
// The code page texts of a font of that character set are stored in (0 for the default).
unsigned CharsetCodePage(int charset);

QString VAlignToStr(TRVVAlign align);
// Lowercased first; anything unknown gives rvvaBaseline.
TRVVAlign StrToVAlign(const QString &text);

QString LowerAscii(const QString &text);

// Picture classes under their usual spellings, so that a picture from a file of another writer
// is recognised; an unknown class stays opaque and keeps its bytes.
enum class TGraphicKind { Bitmap, Jpeg, Gif, Png, Metafile, Icon, Unknown };
TGraphicKind GraphicKindOfClass(const QString &className);
// The class name this program writes for a kind.
QString ClassNameOfKind(TGraphicKind kind);
// The file extension a picture of that class is saved with ("bmp", "jpg", ...; "dat" when unknown).
QString DefaultExtension(const QString &className);
// The kind a picture file is taken as, by its extension.
TGraphicKind KindOfExtension(const QString &fileName);

// A picture read from a file: the class by the file's extension, else by the bytes; a picture of
// neither is kept as an opaque "TGraphic".
TRVGraphic PictureFromFile(const QString &name, QByteArray data);

// A bitmap picture of Image: BMP bytes, class "TBitmap".
TRVGraphic BitmapOfImage(const QImage &image);
// Decodes a picture that must be shown (bullets, hotspots, image lists); throws when Qt cannot
// read the bytes.
QImage DecodeRequired(const QByteArray &data, const char *what);

// A picture of a class Qt can show (bitmap, JPEG, GIF, PNG) must hold readable data; other
// classes are kept as they are. Throws ERichViewXMLError naming What.
void CheckPicture(const TRVGraphic &picture, const char *what);

// A file name in Folder (with its trailing separator) of the form Stem + n + "." + Ext that does
// not exist yet, n counting from 1. Nothing is created.
QString MakeUniqueImageFileName(const QString &folder, const QString &stem, const QString &ext);

// A file name stem made from an item's name: characters that could leave the folder or mean
// something to a shell become "_"; Fallback when nothing is left.
QString SafeFileStem(const QString &name, const QString &fallback);

// The full path of a picture file named in a document, which must lie inside BaseFilePath:
// absolute names, drive names and ".." are refused with ERichViewXMLError.
QString ResolveImageSource(const QString &baseFilePath, const QString &name);

// Reads a picture file named in a document; throws ERichViewXMLError when it cannot.
QByteArray ReadImageFile(const QString &baseFilePath, const QString &name);
// Writes a picture file; throws ERichViewXMLError when it cannot.
void WriteImageFile(const QString &path, const QByteArray &data);

// The BaseFilePath of the tree that holds Tag (empty for an element outside any tree).
QString BaseFilePathOf(const TXMLTag *tag);

// Child element helpers: a new child named Name with the given tag and value code pages.
TXMLTag *AddChild(TXMLTag *parent, const char *name, unsigned codePage);
void AddAttr(TXMLTag *tag, const char *name, const QString &value);
void AddAttr(TXMLTag *tag, const char *name, int value);
// The attribute's name lowercased, as readers compare it.
QByteArray AttrName(const TXMLAttr &attr);
QByteArray TagName(const TXMLTag &tag);

} // namespace rvxmlmisc
