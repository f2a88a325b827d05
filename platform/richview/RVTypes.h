#pragma once

// Basic types shared by the rich-text document model, the document XML and the application.
// Values follow the platform the card bodies were first written on, because they are stored
// in card files as they are.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

// A colour as stored in card files: $00BBGGRR for a plain colour, $FF0000xx for a system colour
// (negative as a signed value), clNone and clDefault as special values.
using TColor = std::int32_t;

namespace rvcolor {
constexpr TColor FromHex(std::uint32_t value)
{
    return static_cast<TColor>(value);
}
} // namespace rvcolor

constexpr TColor clBlack = rvcolor::FromHex(0x00000000);
constexpr TColor clMaroon = rvcolor::FromHex(0x00000080);
constexpr TColor clGreen = rvcolor::FromHex(0x00008000);
constexpr TColor clOlive = rvcolor::FromHex(0x00008080);
constexpr TColor clNavy = rvcolor::FromHex(0x00800000);
constexpr TColor clPurple = rvcolor::FromHex(0x00800080);
constexpr TColor clTeal = rvcolor::FromHex(0x00808000);
constexpr TColor clGray = rvcolor::FromHex(0x00808080);
constexpr TColor clSilver = rvcolor::FromHex(0x00C0C0C0);
constexpr TColor clRed = rvcolor::FromHex(0x000000FF);
constexpr TColor clLime = rvcolor::FromHex(0x0000FF00);
constexpr TColor clYellow = rvcolor::FromHex(0x0000FFFF);
constexpr TColor clBlue = rvcolor::FromHex(0x00FF0000);
constexpr TColor clFuchsia = rvcolor::FromHex(0x00FF00FF);
constexpr TColor clAqua = rvcolor::FromHex(0x00FFFF00);
constexpr TColor clWhite = rvcolor::FromHex(0x00FFFFFF);
constexpr TColor clMoneyGreen = rvcolor::FromHex(0x00C0DCC0);
constexpr TColor clSkyBlue = rvcolor::FromHex(0x00F0CAA6);
constexpr TColor clCream = rvcolor::FromHex(0x00F0FBFF);
constexpr TColor clMedGray = rvcolor::FromHex(0x00A4A0A0);
constexpr TColor clScrollBar = rvcolor::FromHex(0xFF000000);
constexpr TColor clBackground = rvcolor::FromHex(0xFF000001);
constexpr TColor clActiveCaption = rvcolor::FromHex(0xFF000002);
constexpr TColor clInactiveCaption = rvcolor::FromHex(0xFF000003);
constexpr TColor clMenu = rvcolor::FromHex(0xFF000004);
constexpr TColor clWindow = rvcolor::FromHex(0xFF000005);
constexpr TColor clWindowFrame = rvcolor::FromHex(0xFF000006);
constexpr TColor clMenuText = rvcolor::FromHex(0xFF000007);
constexpr TColor clWindowText = rvcolor::FromHex(0xFF000008);
constexpr TColor clCaptionText = rvcolor::FromHex(0xFF000009);
constexpr TColor clActiveBorder = rvcolor::FromHex(0xFF00000A);
constexpr TColor clInactiveBorder = rvcolor::FromHex(0xFF00000B);
constexpr TColor clAppWorkSpace = rvcolor::FromHex(0xFF00000C);
constexpr TColor clHighlight = rvcolor::FromHex(0xFF00000D);
constexpr TColor clHighlightText = rvcolor::FromHex(0xFF00000E);
constexpr TColor clBtnFace = rvcolor::FromHex(0xFF00000F);
constexpr TColor clBtnShadow = rvcolor::FromHex(0xFF000010);
constexpr TColor clGrayText = rvcolor::FromHex(0xFF000011);
constexpr TColor clBtnText = rvcolor::FromHex(0xFF000012);
constexpr TColor clInactiveCaptionText = rvcolor::FromHex(0xFF000013);
constexpr TColor clBtnHighlight = rvcolor::FromHex(0xFF000014);
constexpr TColor cl3DDkShadow = rvcolor::FromHex(0xFF000015);
constexpr TColor cl3DLight = rvcolor::FromHex(0xFF000016);
constexpr TColor clInfoText = rvcolor::FromHex(0xFF000017);
constexpr TColor clInfoBk = rvcolor::FromHex(0xFF000018);
constexpr TColor clHotLight = rvcolor::FromHex(0xFF00001A);
constexpr TColor clGradientActiveCaption = rvcolor::FromHex(0xFF00001B);
constexpr TColor clGradientInactiveCaption = rvcolor::FromHex(0xFF00001C);
constexpr TColor clMenuHighlight = rvcolor::FromHex(0xFF00001D);
constexpr TColor clMenuBar = rvcolor::FromHex(0xFF00001E);
constexpr TColor clNone = rvcolor::FromHex(0x1FFFFFFF);
constexpr TColor clDefault = rvcolor::FromHex(0x20000000);

// Character sets of fonts, as stored in style sheets.
using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;

// The code page that byte-string text in a font of the given character set uses;
// DEFAULT_CHARSET (and any set without one, such as SYMBOL_CHARSET) gives DefaultCodePage.
int RVCharsetToCodePage(TFontCharset charset, int defaultCodePage);

// Raised by the model when a document or style sheet would break its own rules (an index out of
// range, a table beyond the limits); the text is meant for the user.
class ERichViewError : public std::runtime_error
{
public:
    explicit ERichViewError(const QString &message)
        : std::runtime_error(message.toStdString())
        , fMessage(message)
    {}
    QString Message() const { return fMessage; }

private:
    QString fMessage;
};

// A set over an enumeration of up to 64 members, for the property sets that QFlags cannot hold
// (the paragraph property enumeration has 37 members); members are the enumeration's ordinals.
template <typename E> class TRVSet
{
public:
    constexpr TRVSet() = default;
    constexpr TRVSet(std::initializer_list<E> members)
    {
        for (E m : members)
            fBits |= Bit(m);
    }
    static constexpr TRVSet FromBits(std::uint64_t bits)
    {
        TRVSet s;
        s.fBits = bits;
        return s;
    }
    constexpr bool Contains(E m) const { return (fBits & Bit(m)) != 0; }
    constexpr void Include(E m) { fBits |= Bit(m); }
    constexpr void Exclude(E m) { fBits &= ~Bit(m); }
    constexpr bool IsEmpty() const { return fBits == 0; }
    constexpr std::uint64_t Bits() const { return fBits; }
    constexpr TRVSet operator|(TRVSet o) const { return FromBits(fBits | o.fBits); }
    constexpr TRVSet operator-(TRVSet o) const { return FromBits(fBits & ~o.fBits); }
    constexpr bool operator==(const TRVSet &) const = default;

private:
    static constexpr std::uint64_t Bit(E m) { return std::uint64_t(1) << static_cast<unsigned>(m); }
    std::uint64_t fBits = 0;
};

// Vertical alignment of items drawn as rectangles.
enum TRVVAlign { rvvaBaseline, rvvaMiddle, rvvaAbsTop, rvvaAbsBottom, rvvaAbsMiddle, rvvaLeft, rvvaRight };

enum TRVBiDiMode { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Kind codes: the StyleNo of every item that is not text (text items hold their text style there).
constexpr int rvsBreak = -1;
constexpr int rvsPicture = -3;
constexpr int rvsHotspot = -4;
constexpr int rvsComponent = -5;
constexpr int rvsBullet = -6;
constexpr int rvsHotPicture = -10;
constexpr int rvsListMarker = -11;
constexpr int rvsTab = -12;
constexpr int rvsTable = -60;
constexpr int rvsLabel = -200;
constexpr int rvsSeqItem = -202;
constexpr int rvsFootnote = -203;
constexpr int rvsEndnote = -204;
constexpr int rvsNoteReference = -205;

// Bounds that keep a hostile file from exhausting memory or the stack: a table holds at most
// RVMaxTableCells positions in at most RVMaxTableRows rows and RVMaxTableCols columns, and
// documents nest (tables in cells, notes) at most RVMaxNestingDepth levels below the top.
constexpr int RVMaxTableRows = 10000;
constexpr int RVMaxTableCols = 1000;
constexpr int RVMaxTableCells = 100000;
constexpr int RVMaxNestingDepth = 32;
