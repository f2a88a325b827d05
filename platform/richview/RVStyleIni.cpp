/*
 * Writes a TRVStyle into one INI section and reads it back. Saving walks the sheet, appends
 * encoded key/value pairs to a tWriter in order and hands them to the file in a single
 * WriteSection call. Loading puts the section into a tReader, which looks keys up regardless of
 * case, checks each number against its range and keeps the first failure. LoadINI reads the
 * counts, builds a fresh sheet, checks the style references across it, and replaces this sheet
 * only if nothing failed. Each Write and Read helper pair must use the same key names, because a
 * key the reader does not find silently takes its default.
 */
#include "platform/ini/IniFile.h"
#include "platform/richview/RVStyle.h"

#include <QHash>

#include <cctype>
#include <climits>

// The layout of a sheet in an INI section. Counts first, then one key per property, named
// "TextStyle<i>.<property>", "ParaStyle<i>.<property>" and "ListStyle<i>.Level<j>.<property>".
// Numbers and colours are signed decimals, flags their integer value, pictures hexadecimal bytes.
// Texts are written as they are unless blanks at either end, control characters or a leading
// quotation mark would not survive the file; those are written quoted with backslash escapes.

namespace {

// The most styles or levels a section may announce; a hostile count must not allocate the world.
constexpr int kMaxStyles = 10000;
constexpr int kMaxLevels = 100;
// Tabs per paragraph style and images per list level are bounded the same way.
constexpr int kMaxTabs = 1000;
constexpr int kMaxImages = 10000;

// Quoting is needed only where a bare value would change on the way back. Blanks at the ends may
// be lost, control characters would break the line, and a leading quotation mark would make
// DecodeText take the value for a quoted one. The empty text is written bare.
bool NeedsQuoting(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace() || text.front() == QLatin1Char('"'))
        return true;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Wraps the text in quotation marks, puts a backslash before quotation marks and backslashes, and
// writes control characters as \x with two hex digits. Example: the text  a"b (leading blank)
// becomes " a\"b", and a tab character becomes \x09.
QString EncodeText(const QString &text)
{
    if (!NeedsQuoting(text))
        return text;
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// A value that is not at least two characters enclosed in quotation marks is returned as it
// stands, so texts written bare come back unchanged. Inside the quotes, \x must be followed by
// exactly two hex digits and any other escaped character is taken literally. A backslash at the
// very end makes the text broken (nullopt).
std::optional<QString> DecodeText(const QString &value)
{
    if (value.size() < 2 || value.front() != QLatin1Char('"') || value.back() != QLatin1Char('"'))
        return value;
    QString out;
    const QString body = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 >= body.size())
            return std::nullopt;
        const QChar next = body[++i];
        if (next == QLatin1Char('x')) {
            bool ok = false;
            // Near the end, mid yields fewer than two characters; the size check then refuses a
            // short escape such as \x1.
            const QString digits = body.mid(i + 1, 2);
            const int code = digits.toInt(&ok, 16);
            if (!ok || digits.size() != 2)
                return std::nullopt;
            out += QChar(code);
            // Skips the two digits; the loop's ++i then steps past them.
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

// Collects pairs in call order without touching the file; each value is already in its file form.
class tWriter
{
public:
    void Text(const QString &key, const QString &value) { fValues.emplace_back(key, EncodeText(value)); }
    void Int(const QString &key, qint64 value) { fValues.emplace_back(key, QString::number(value)); }
    // Flags are stored as 0 or 1, which is all the reader's Bool accepts.
    void Bool(const QString &key, bool value) { Int(key, value ? 1 : 0); }
    void Bytes(const QString &key, const QByteArray &value)
    {
        // Two upper-case hex digits per byte; tReader::Bytes accepts both cases.
        fValues.emplace_back(key, QString::fromLatin1(value.toHex().toUpper()));
    }
    const tIniKeyValues &Values() const { return fValues; }

private:
    tIniKeyValues fValues;
};

// Reads the keys of one section; the first value that does not fit its range is remembered as
// the reason the sheet is refused.
class tReader
{
public:
    // Keys are lowered so that a lookup finds a key whatever its case; of two keys differing only
    // in case, QHash::insert keeps the later one.
    explicit tReader(const tIniKeyValues &values)
    {
        for (const auto &[key, value] : values)
            fValues.insert(key.toLower(), value);
    }

    // A missing key yields def without complaint; a quoted text that does not decode records a
    // failure and also yields def.
    QString Text(const QString &key, const QString &def)
    {
        const auto it = fValues.constFind(key.toLower());
        if (it == fValues.constEnd())
            return def;
        const std::optional<QString> text = DecodeText(*it);
        if (!text) {
            Fail(QStringLiteral("the text of %1 is broken").arg(key));
            return def;
        }
        return *text;
    }
    // The value is trimmed and parsed as a decimal; a non-number or a number outside lo..hi
    // records a failure and returns def, e.g. Size = "0" against lo 1. A missing key returns def
    // unchecked, so def need not lie in the range.
    qint64 Int(const QString &key, qint64 def, qint64 lo, qint64 hi)
    {
        const auto it = fValues.constFind(key.toLower());
        if (it == fValues.constEnd())
            return def;
        bool ok = false;
        const qint64 v = it->trimmed().toLongLong(&ok);
        if (!ok || v < lo || v > hi) {
            Fail(QStringLiteral("%1 = \"%2\" is out of range").arg(key, *it));
            return def;
        }
        return v;
    }
    // Accepts any int; used for values with no narrower range, style references included.
    int Int(const QString &key, int def) { return int(Int(key, def, INT_MIN, INT_MAX)); }
    // Only 0 and 1 are accepted; a value such as "true" fails.
    bool Bool(const QString &key, bool def) { return Int(key, def ? 1 : 0, 0, 1) != 0; }
    TColor Color(const QString &key, TColor def) { return Int(key, def); }
    // The accepted values run from 0 to last inclusive, so last must be the enum's highest member.
    template <typename E> E Enum(const QString &key, E def, E last)
    {
        return static_cast<E>(Int(key, static_cast<int>(def), 0, static_cast<int>(last)));
    }
    // A negative value or one above allBits is refused; every mask passed here is a run of low
    // one-bits, so this refuses any bit above the mask.
    template <typename F> F Flags(const QString &key, F def, int allBits)
    {
        return F::fromInt(int(Int(key, def.toInt(), 0, allBits)));
    }
    // A missing key gives empty bytes, as does an empty value. Any non-hex character or an odd
    // number of digits is refused before QByteArray::fromHex sees it.
    QByteArray Bytes(const QString &key)
    {
        const auto it = fValues.constFind(key.toLower());
        if (it == fValues.constEnd())
            return {};
        const QByteArray hex = it->trimmed().toLatin1();
        for (const char c : hex) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) || hex.size() % 2 != 0) {
                Fail(QStringLiteral("%1 holds no hexadecimal bytes").arg(key));
                return {};
            }
        }
        return QByteArray::fromHex(hex);
    }
    // Only the first failure is kept, so the reported reason names the earliest bad key; later
    // reads still run and return their defaults.
    void Fail(const QString &why)
    {
        if (fError.isEmpty())
            fError = why;
    }
    const QString &Error() const { return fError; }

private:
    QHash<QString, QString> fValues;
    QString fError;
};

void WriteFont(tWriter &w, const QString &p, const TFontInfo &f)
{
    w.Text(p + QStringLiteral("StyleName"), f.StyleName);
    w.Bool(p + QStringLiteral("Standard"), f.Standard);
    w.Text(p + QStringLiteral("FontName"), f.FontName);
    w.Int(p + QStringLiteral("Size"), f.Size);
    w.Int(p + QStringLiteral("Charset"), f.Charset);
    w.Bool(p + QStringLiteral("Unicode"), f.Unicode);
    w.Int(p + QStringLiteral("Style"), f.Style.toInt());
    w.Int(p + QStringLiteral("StyleEx"), f.StyleEx.toInt());
    w.Int(p + QStringLiteral("SubSuperScriptType"), f.SubSuperScriptType);
    w.Int(p + QStringLiteral("VShift"), f.VShift);
    w.Int(p + QStringLiteral("Color"), f.Color);
    w.Int(p + QStringLiteral("BackColor"), f.BackColor);
    w.Bool(p + QStringLiteral("Jump"), f.Jump);
    w.Int(p + QStringLiteral("HoverBackColor"), f.HoverBackColor);
    w.Int(p + QStringLiteral("HoverColor"), f.HoverColor);
    w.Int(p + QStringLiteral("HoverEffects"), f.HoverEffects.toInt());
    w.Int(p + QStringLiteral("HoverUnderlineColor"), f.HoverUnderlineColor);
    w.Int(p + QStringLiteral("JumpCursor"), f.JumpCursor);
    w.Int(p + QStringLiteral("NextStyleNo"), f.NextStyleNo);
    w.Int(p + QStringLiteral("Protection"), f.Protection.toInt());
    w.Int(p + QStringLiteral("CharScale"), f.CharScale);
    w.Int(p + QStringLiteral("BaseStyleNo"), f.BaseStyleNo);
    w.Int(p + QStringLiteral("BiDiMode"), f.BiDiMode);
    w.Int(p + QStringLiteral("CharSpacing"), f.CharSpacing);
    w.Int(p + QStringLiteral("Options"), f.Options.toInt());
    w.Int(p + QStringLiteral("UnderlineType"), f.UnderlineType);
    w.Int(p + QStringLiteral("UnderlineColor"), f.UnderlineColor);
}

// Defaults come from a default-constructed TFontInfo, so a missing key leaves that property at its
// default. Size and CharScale must be at least 1 and Charset must fit a byte. NextStyleNo and
// BaseStyleNo accept any int here and are checked against the style count only in LoadINI.
TFontInfo ReadFont(tReader &r, const QString &p)
{
    const TFontInfo d;
    TFontInfo f;
    f.StyleName = r.Text(p + QStringLiteral("StyleName"), d.StyleName);
    f.Standard = r.Bool(p + QStringLiteral("Standard"), d.Standard);
    f.FontName = r.Text(p + QStringLiteral("FontName"), d.FontName);
    f.Size = int(r.Int(p + QStringLiteral("Size"), d.Size, 1, 1638));
    f.Charset = TFontCharset(r.Int(p + QStringLiteral("Charset"), d.Charset, 0, 255));
    f.Unicode = r.Bool(p + QStringLiteral("Unicode"), d.Unicode);
    f.Style = r.Flags(p + QStringLiteral("Style"), d.Style, 0xF);
    f.StyleEx = r.Flags(p + QStringLiteral("StyleEx"), d.StyleEx, 0x3);
    f.SubSuperScriptType =
        r.Enum(p + QStringLiteral("SubSuperScriptType"), d.SubSuperScriptType, rvsssSuperScript);
    f.VShift = r.Int(p + QStringLiteral("VShift"), d.VShift);
    f.Color = r.Color(p + QStringLiteral("Color"), d.Color);
    f.BackColor = r.Color(p + QStringLiteral("BackColor"), d.BackColor);
    f.Jump = r.Bool(p + QStringLiteral("Jump"), d.Jump);
    f.HoverBackColor = r.Color(p + QStringLiteral("HoverBackColor"), d.HoverBackColor);
    f.HoverColor = r.Color(p + QStringLiteral("HoverColor"), d.HoverColor);
    f.HoverEffects = r.Flags(p + QStringLiteral("HoverEffects"), d.HoverEffects, 0x1);
    f.HoverUnderlineColor = r.Color(p + QStringLiteral("HoverUnderlineColor"), d.HoverUnderlineColor);
    f.JumpCursor = r.Int(p + QStringLiteral("JumpCursor"), d.JumpCursor);
    f.NextStyleNo = r.Int(p + QStringLiteral("NextStyleNo"), d.NextStyleNo);
    f.Protection = r.Flags(p + QStringLiteral("Protection"), d.Protection, 0x1FFF);
    f.CharScale = int(r.Int(p + QStringLiteral("CharScale"), d.CharScale, 1, 10000));
    f.BaseStyleNo = r.Int(p + QStringLiteral("BaseStyleNo"), d.BaseStyleNo);
    f.BiDiMode = r.Enum(p + QStringLiteral("BiDiMode"), d.BiDiMode, rvbdRightToLeft);
    f.CharSpacing = r.Int(p + QStringLiteral("CharSpacing"), d.CharSpacing);
    f.Options = r.Flags(p + QStringLiteral("Options"), d.Options, 0x7);
    f.UnderlineType = r.Enum(p + QStringLiteral("UnderlineType"), d.UnderlineType, rvutThickDashDotDotted);
    f.UnderlineColor = r.Color(p + QStringLiteral("UnderlineColor"), d.UnderlineColor);
    return f;
}

void WriteRect(tWriter &w, const QString &p, const TRVRect &rect)
{
    w.Int(p + QStringLiteral("Left"), rect.Left);
    w.Int(p + QStringLiteral("Top"), rect.Top);
    w.Int(p + QStringLiteral("Right"), rect.Right);
    w.Int(p + QStringLiteral("Bottom"), rect.Bottom);
}

// A missing side reads as 0.
TRVRect ReadRect(tReader &r, const QString &p)
{
    return TRVRect{r.Int(p + QStringLiteral("Left"), 0), r.Int(p + QStringLiteral("Top"), 0),
                   r.Int(p + QStringLiteral("Right"), 0), r.Int(p + QStringLiteral("Bottom"), 0)};
}

void WritePara(tWriter &w, const QString &p, const TParaInfo &s)
{
    w.Text(p + QStringLiteral("StyleName"), s.StyleName);
    w.Bool(p + QStringLiteral("Standard"), s.Standard);
    w.Int(p + QStringLiteral("FirstIndent"), s.FirstIndent);
    w.Int(p + QStringLiteral("LeftIndent"), s.LeftIndent);
    w.Int(p + QStringLiteral("RightIndent"), s.RightIndent);
    w.Int(p + QStringLiteral("SpaceBefore"), s.SpaceBefore);
    w.Int(p + QStringLiteral("SpaceAfter"), s.SpaceAfter);
    w.Int(p + QStringLiteral("Alignment"), s.Alignment);
    w.Int(p + QStringLiteral("NextParaNo"), s.NextParaNo);
    w.Int(p + QStringLiteral("DefStyleNo"), s.DefStyleNo);
    w.Int(p + QStringLiteral("LineSpacing"), s.LineSpacing);
    w.Int(p + QStringLiteral("LineSpacingType"), s.LineSpacingType);
    w.Int(p + QStringLiteral("Background.Color"), s.Background.Color);
    WriteRect(w, p + QStringLiteral("Background.BorderOffsets."), s.Background.BorderOffsets);
    w.Int(p + QStringLiteral("Border.Color"), s.Border.Color);
    w.Int(p + QStringLiteral("Border.Style"), s.Border.Style);
    w.Int(p + QStringLiteral("Border.Width"), s.Border.Width);
    w.Int(p + QStringLiteral("Border.InternalWidth"), s.Border.InternalWidth);
    WriteRect(w, p + QStringLiteral("Border.BorderOffsets."), s.Border.BorderOffsets);
    w.Bool(p + QStringLiteral("Border.VisibleBorders.Left"), s.Border.VisibleBorders.Left);
    w.Bool(p + QStringLiteral("Border.VisibleBorders.Top"), s.Border.VisibleBorders.Top);
    w.Bool(p + QStringLiteral("Border.VisibleBorders.Right"), s.Border.VisibleBorders.Right);
    w.Bool(p + QStringLiteral("Border.VisibleBorders.Bottom"), s.Border.VisibleBorders.Bottom);
    w.Int(p + QStringLiteral("Options"), s.Options.toInt());
    // The count is written first so that the reader knows how many Tab<t>. groups to ask for.
    w.Int(p + QStringLiteral("TabCount"), qsizetype(s.Tabs.size()));
    for (size_t t = 0; t < s.Tabs.size(); ++t) {
        const QString tp = p + QStringLiteral("Tab%1.").arg(t);
        w.Int(tp + QStringLiteral("Position"), s.Tabs[t].Position);
        w.Int(tp + QStringLiteral("Align"), s.Tabs[t].Align);
        w.Text(tp + QStringLiteral("Leader"), s.Tabs[t].Leader);
    }
    w.Int(p + QStringLiteral("BiDiMode"), s.BiDiMode);
    w.Int(p + QStringLiteral("OutlineLevel"), s.OutlineLevel);
}

// The four visible-border flags default to true rather than to d. TabCount is bounded by kMaxTabs
// before any tab is read, and a tab with missing keys is added at position 0, left aligned, with
// no leader. NextParaNo and DefStyleNo are range-checked in LoadINI.
TParaInfo ReadPara(tReader &r, const QString &p)
{
    const TParaInfo d;
    TParaInfo s;
    s.StyleName = r.Text(p + QStringLiteral("StyleName"), d.StyleName);
    s.Standard = r.Bool(p + QStringLiteral("Standard"), d.Standard);
    s.FirstIndent = r.Int(p + QStringLiteral("FirstIndent"), d.FirstIndent);
    s.LeftIndent = r.Int(p + QStringLiteral("LeftIndent"), d.LeftIndent);
    s.RightIndent = r.Int(p + QStringLiteral("RightIndent"), d.RightIndent);
    s.SpaceBefore = r.Int(p + QStringLiteral("SpaceBefore"), d.SpaceBefore);
    s.SpaceAfter = r.Int(p + QStringLiteral("SpaceAfter"), d.SpaceAfter);
    s.Alignment = r.Enum(p + QStringLiteral("Alignment"), d.Alignment, rvaJustify);
    s.NextParaNo = r.Int(p + QStringLiteral("NextParaNo"), d.NextParaNo);
    s.DefStyleNo = r.Int(p + QStringLiteral("DefStyleNo"), d.DefStyleNo);
    s.LineSpacing = r.Int(p + QStringLiteral("LineSpacing"), d.LineSpacing);
    s.LineSpacingType = r.Enum(p + QStringLiteral("LineSpacingType"), d.LineSpacingType, rvlsLineHeightExact);
    s.Background.Color = r.Color(p + QStringLiteral("Background.Color"), d.Background.Color);
    s.Background.BorderOffsets = ReadRect(r, p + QStringLiteral("Background.BorderOffsets."));
    s.Border.Color = r.Color(p + QStringLiteral("Border.Color"), d.Border.Color);
    s.Border.Style = r.Enum(p + QStringLiteral("Border.Style"), d.Border.Style, rvbThickOutside);
    s.Border.Width = r.Int(p + QStringLiteral("Border.Width"), d.Border.Width);
    s.Border.InternalWidth = r.Int(p + QStringLiteral("Border.InternalWidth"), d.Border.InternalWidth);
    s.Border.BorderOffsets = ReadRect(r, p + QStringLiteral("Border.BorderOffsets."));
    s.Border.VisibleBorders.Left = r.Bool(p + QStringLiteral("Border.VisibleBorders.Left"), true);
    s.Border.VisibleBorders.Top = r.Bool(p + QStringLiteral("Border.VisibleBorders.Top"), true);
    s.Border.VisibleBorders.Right = r.Bool(p + QStringLiteral("Border.VisibleBorders.Right"), true);
    s.Border.VisibleBorders.Bottom = r.Bool(p + QStringLiteral("Border.VisibleBorders.Bottom"), true);
    s.Options = r.Flags(p + QStringLiteral("Options"), d.Options, 0x7F);
    const int tabs = int(r.Int(p + QStringLiteral("TabCount"), 0, 0, kMaxTabs));
    for (int t = 0; t < tabs; ++t) {
        const QString tp = p + QStringLiteral("Tab%1.").arg(t);
        TRVTabInfo tab;
        tab.Position = r.Int(tp + QStringLiteral("Position"), 0);
        tab.Align = r.Enum(tp + QStringLiteral("Align"), rvtaLeft, rvtaCenter);
        tab.Leader = r.Text(tp + QStringLiteral("Leader"), QString());
        s.Tabs.push_back(tab);
    }
    s.BiDiMode = r.Enum(p + QStringLiteral("BiDiMode"), d.BiDiMode, rvbdRightToLeft);
    s.OutlineLevel = r.Int(p + QStringLiteral("OutlineLevel"), d.OutlineLevel);
    return s;
}

void WriteGraphic(tWriter &w, const QString &p, const TRVGraphic &g)
{
    w.Text(p + QStringLiteral("ClassName"), g.ClassName);
    w.Bytes(p + QStringLiteral("Data"), g.Data);
    w.Bool(p + QStringLiteral("Transparent"), g.Transparent);
    w.Int(p + QStringLiteral("TransparentMode"), g.TransparentMode);
    w.Int(p + QStringLiteral("TransparentColor"), g.TransparentColor);
}

// Missing keys give an empty, non-transparent graphic with tmAuto and colour 0.
TRVGraphic ReadGraphic(tReader &r, const QString &p)
{
    TRVGraphic g;
    g.ClassName = r.Text(p + QStringLiteral("ClassName"), QString());
    g.Data = r.Bytes(p + QStringLiteral("Data"));
    g.Transparent = r.Bool(p + QStringLiteral("Transparent"), false);
    g.TransparentMode = r.Enum(p + QStringLiteral("TransparentMode"), tmAuto, tmFixed);
    g.TransparentColor = r.Color(p + QStringLiteral("TransparentColor"), 0);
    return g;
}

// The ImageList flag tells the reader whether the image-list keys follow; the images are numbered
// from 0 under ImageList.Image<k>.
void WriteLevel(tWriter &w, const QString &p, const TRVListLevel &l)
{
    w.Int(p + QStringLiteral("ListType"), l.ListType);
    w.Text(p + QStringLiteral("FormatString"), l.FormatString);
    w.Text(p + QStringLiteral("FormatStringW"), l.FormatStringW);
    w.Int(p + QStringLiteral("LeftIndent"), l.LeftIndent);
    w.Int(p + QStringLiteral("FirstIndent"), l.FirstIndent);
    w.Int(p + QStringLiteral("MarkerIndent"), l.MarkerIndent);
    w.Int(p + QStringLiteral("MarkerAlignment"), l.MarkerAlignment);
    w.Int(p + QStringLiteral("Options"), l.Options.toInt());
    w.Text(p + QStringLiteral("Font.Name"), l.Font.Name);
    w.Int(p + QStringLiteral("Font.Size"), l.Font.Size);
    w.Int(p + QStringLiteral("Font.Color"), l.Font.Color);
    w.Int(p + QStringLiteral("Font.Charset"), l.Font.Charset);
    w.Int(p + QStringLiteral("Font.Style"), l.Font.Style.toInt());
    WriteGraphic(w, p + QStringLiteral("Picture."), l.Picture);
    w.Bool(p + QStringLiteral("ImageList"), l.ImageList != nullptr);
    if (l.ImageList) {
        w.Int(p + QStringLiteral("ImageList.Width"), l.ImageList->Width);
        w.Int(p + QStringLiteral("ImageList.Height"), l.ImageList->Height);
        w.Int(p + QStringLiteral("ImageList.Count"), l.ImageList->Count());
        for (int k = 0; k < l.ImageList->Count(); ++k) {
            const QString ip = p + QStringLiteral("ImageList.Image%1.").arg(k);
            const TRVImageListImage &image = l.ImageList->Images[size_t(k)];
            WriteGraphic(w, ip, image.Graphic);
            w.Bool(ip + QStringLiteral("Masked"), image.Masked);
        }
    }
    w.Int(p + QStringLiteral("ImageIndex"), l.ImageIndex);
    w.Int(p + QStringLiteral("StartFrom"), l.StartFrom);
}

TRVListLevel ReadLevel(tReader &r, const QString &p)
{
    const TRVListLevel d;
    TRVListLevel l;
    l.ListType = r.Enum(p + QStringLiteral("ListType"), d.ListType, rvlstUnicodeBullet);
    l.FormatString = r.Text(p + QStringLiteral("FormatString"), d.FormatString);
    l.FormatStringW = r.Text(p + QStringLiteral("FormatStringW"), d.FormatStringW);
    l.LeftIndent = r.Int(p + QStringLiteral("LeftIndent"), d.LeftIndent);
    l.FirstIndent = r.Int(p + QStringLiteral("FirstIndent"), d.FirstIndent);
    l.MarkerIndent = r.Int(p + QStringLiteral("MarkerIndent"), d.MarkerIndent);
    l.MarkerAlignment = r.Enum(p + QStringLiteral("MarkerAlignment"), d.MarkerAlignment, rvmaCenter);
    l.Options = r.Flags(p + QStringLiteral("Options"), d.Options, 0x7);
    l.Font.Name = r.Text(p + QStringLiteral("Font.Name"), d.Font.Name);
    l.Font.Size = int(r.Int(p + QStringLiteral("Font.Size"), d.Font.Size, 1, 1638));
    l.Font.Color = r.Color(p + QStringLiteral("Font.Color"), d.Font.Color);
    l.Font.Charset = TFontCharset(r.Int(p + QStringLiteral("Font.Charset"), d.Font.Charset, 0, 255));
    l.Font.Style = r.Flags(p + QStringLiteral("Font.Style"), d.Font.Style, 0xF);
    l.Picture = ReadGraphic(r, p + QStringLiteral("Picture."));
    // Each level read gets an image list of its own, holding at most kMaxImages images; ImageIndex
    // is not checked against the list.
    if (r.Bool(p + QStringLiteral("ImageList"), false)) {
        auto list = std::make_shared<TRVImageList>();
        list->Width = r.Int(p + QStringLiteral("ImageList.Width"), 0);
        list->Height = r.Int(p + QStringLiteral("ImageList.Height"), 0);
        const int count = int(r.Int(p + QStringLiteral("ImageList.Count"), 0, 0, kMaxImages));
        for (int k = 0; k < count; ++k) {
            const QString ip = p + QStringLiteral("ImageList.Image%1.").arg(k);
            TRVImageListImage image;
            image.Graphic = ReadGraphic(r, ip);
            image.Masked = r.Bool(ip + QStringLiteral("Masked"), false);
            list->Images.push_back(std::move(image));
        }
        l.ImageList = std::move(list);
    }
    l.ImageIndex = r.Int(p + QStringLiteral("ImageIndex"), d.ImageIndex);
    l.StartFrom = r.Int(p + QStringLiteral("StartFrom"), d.StartFrom);
    return l;
}

// Each prefix ends in a dot, so property names append directly, as in TextStyle3.FontName.
QString TextPrefix(int i)
{
    return QStringLiteral("TextStyle%1.").arg(i);
}
QString ParaPrefix(int i)
{
    return QStringLiteral("ParaStyle%1.").arg(i);
}
QString ListPrefix(int i)
{
    return QStringLiteral("ListStyle%1.").arg(i);
}

// -1 stands for no style; anything else must index a style of the sheet being read. Example: with
// 3 styles, -1 to 2 pass and 3 fails.
bool InRange(int index, int count)
{
    return index >= -1 && index < count;
}

} // namespace

void TRVStyle::SaveToINI(tIniFile &ini, const QString &section) const
{
    tWriter w;
    w.Int(QStringLiteral("TextStyleCount"), TextStyles.Count());
    w.Int(QStringLiteral("ParaStyleCount"), ParaStyles.Count());
    w.Int(QStringLiteral("ListStyleCount"), ListStyles.Count());
    w.Int(QStringLiteral("InactiveSelColor"), InactiveSelColor);
    w.Int(QStringLiteral("InactiveSelTextColor"), InactiveSelTextColor);
    w.Int(QStringLiteral("DefCodePage"), DefCodePage);
    for (int i = 0; i < TextStyles.Count(); ++i)
        WriteFont(w, TextPrefix(i), TextStyles[i]);
    for (int i = 0; i < ParaStyles.Count(); ++i)
        WritePara(w, ParaPrefix(i), ParaStyles[i]);
    for (int i = 0; i < ListStyles.Count(); ++i) {
        const TRVListInfo &list = ListStyles[i];
        const QString p = ListPrefix(i);
        w.Text(p + QStringLiteral("StyleName"), list.StyleName);
        w.Bool(p + QStringLiteral("Standard"), list.Standard);
        w.Bool(p + QStringLiteral("OneLevelPreview"), list.OneLevelPreview);
        w.Int(p + QStringLiteral("ListID"), list.ListID);
        w.Int(p + QStringLiteral("LevelCount"), qsizetype(list.Levels.size()));
        for (size_t j = 0; j < list.Levels.size(); ++j)
            WriteLevel(w, p + QStringLiteral("Level%1.").arg(j), list.Levels[j]);
    }
    ini.WriteSection(section, w.Values());
}

bool TRVStyle::LoadINI(const tIniFile &ini, const QString &section, QString *error)
{
    // Builds the message naming the section and the reason, sets *error only when a pointer was
    // given, and always yields false.
    auto refuse = [error, &section](const QString &why) {
        if (error)
            *error = QStringLiteral("The section [%1] holds no usable style sheet: %2.").arg(section, why);
        return false;
    };
    // A missing section gets its own message rather than the refusal wording.
    if (!ini.SectionExists(section)) {
        if (error)
            *error = QStringLiteral("The file has no section [%1].").arg(section);
        return false;
    }
    tReader r(ini.ReadSection(section));
    // The counts are checked before anything else, so a bad count stops the load before any style
    // is read.
    const int textCount = int(r.Int(QStringLiteral("TextStyleCount"), 0, 0, kMaxStyles));
    const int paraCount = int(r.Int(QStringLiteral("ParaStyleCount"), 0, 0, kMaxStyles));
    const int listCount = int(r.Int(QStringLiteral("ListStyleCount"), 0, 0, kMaxStyles));
    if (!r.Error().isEmpty())
        return refuse(r.Error());
    if (textCount < 1)
        return refuse(QStringLiteral("it has no text style"));
    if (paraCount < 1)
        return refuse(QStringLiteral("it has no paragraph style"));

    // The constructor's default text and paragraph styles are removed; otherwise the styles read
    // would start at index 1, and each stored reference would land on the style before the one it
    // names.
    TRVStyle sheet;
    sheet.TextStyles.Clear();
    sheet.ParaStyles.Clear();
    sheet.ListStyles.Clear();
    // A missing sheet value keeps this sheet's current value, not the class default.
    sheet.InactiveSelColor = r.Color(QStringLiteral("InactiveSelColor"), InactiveSelColor);
    sheet.InactiveSelTextColor = r.Color(QStringLiteral("InactiveSelTextColor"), InactiveSelTextColor);
    sheet.DefCodePage = int(r.Int(QStringLiteral("DefCodePage"), DefCodePage, 0, 65535));
    // Reading stops at the first failure; the styles read so far are discarded by the refusal
    // below.
    for (int i = 0; i < textCount && r.Error().isEmpty(); ++i)
        sheet.TextStyles.Add(ReadFont(r, TextPrefix(i)));
    for (int i = 0; i < paraCount && r.Error().isEmpty(); ++i)
        sheet.ParaStyles.Add(ReadPara(r, ParaPrefix(i)));
    for (int i = 0; i < listCount && r.Error().isEmpty(); ++i) {
        const QString p = ListPrefix(i);
        TRVListInfo list;
        list.StyleName = r.Text(p + QStringLiteral("StyleName"), list.StyleName);
        list.Standard = r.Bool(p + QStringLiteral("Standard"), list.Standard);
        list.OneLevelPreview = r.Bool(p + QStringLiteral("OneLevelPreview"), false);
        list.ListID = r.Int(p + QStringLiteral("ListID"), 0);
        const int levels = int(r.Int(p + QStringLiteral("LevelCount"), 0, 0, kMaxLevels));
        for (int j = 0; j < levels; ++j)
            list.Levels.push_back(ReadLevel(r, p + QStringLiteral("Level%1.").arg(j)));
        sheet.ListStyles.Add(list);
    }
    // This check must come before the reference checks. After a failure the collections can hold
    // fewer than textCount or paraCount styles, and operator[] on a missing index would throw.
    if (!r.Error().isEmpty())
        return refuse(r.Error());

    // References are checked only after all styles are read because they may point forward, e.g.
    // text style 0 based on text style 5.
    for (int i = 0; i < textCount; ++i) {
        const TFontInfo &f = sheet.TextStyles[i];
        if (!InRange(f.NextStyleNo, textCount) || !InRange(f.BaseStyleNo, textCount))
            return refuse(QStringLiteral("text style %1 refers to a text style that is not there").arg(i));
    }
    for (int i = 0; i < paraCount; ++i) {
        const TParaInfo &p = sheet.ParaStyles[i];
        if (!InRange(p.NextParaNo, paraCount))
            return refuse(
                QStringLiteral("paragraph style %1 refers to a paragraph style that is not there").arg(i));
        if (!InRange(p.DefStyleNo, textCount))
            return refuse(
                QStringLiteral("paragraph style %1 refers to a text style that is not there").arg(i));
    }
    *this = std::move(sheet);
    return true;
}
