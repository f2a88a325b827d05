/*
 * Turns rich-text data into an HTML page written straight as UTF-8 bytes. PageHead writes the
 * head, with one CSS class per text style (rvtsN) and per paragraph style (rvpsN), and HtmlWriter
 * writes the body by walking the items and naming those classes by number; kPageTail closes the
 * page. Pictures get file names from ImageName and are gathered for the caller or for FinishPage,
 * which writes them beside the page before committing it. TRVHTMLPageWriter writes parts into a
 * temporary body file first, because the head can only be written once the style sheet is
 * complete; on saving it copies head, body and tail into the page.
 */
#include "platform/richview/RVHTMLWriter.h"

#include "platform/io/WholeWrite.h"
#include "platform/richview/RVByteSink.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVMarkerText.h"
#include "platform/richview/RVPictureCheck.h"
#include "platform/richview/RVRTFUnits.h"
#include "platform/richview/RVTable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstring>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RVHTMLWriter", text);
}

// Escapes the four markup characters and drops every control character below 0x20 except tab, so
// line feeds and carriage returns vanish. For example, "a<b\n" gives "a&lt;b". The extra eighth
// reserved is room for the longer entities.
QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\t')
                out += c;
        }
    }
    return out;
}

// Escape(text).toUtf8() appended to out, without the UTF-16 copy and written straight into the sink's
// buffer. Surrogates go through Qt's own conversion a run at a time, so pairs stay together and lone
// halves come out as they would in the whole text.
void AppendEscaped(TRVByteSink &out, QStringView text)
{
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    // At most six bytes a UTF-16 unit ("&quot;"); a surrogate gives at most three.
    char *p = out.Room(n * 6);
    // UTF-8 is built by hand: one byte below 0x80, two below 0x800, three for other
    // non-surrogates. For example, é (U+00E9) gives 0xC3 0xA9.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // ASCII follows the same rules as Escape, so both routes give the same bytes for the same
        // text.
        if (c < 0x80) {
            switch (c) {
            case u'&':
                std::memcpy(p, "&amp;", 5);
                p += 5;
                break;
            case u'<':
                std::memcpy(p, "&lt;", 4);
                p += 4;
                break;
            case u'>':
                std::memcpy(p, "&gt;", 4);
                p += 4;
                break;
            case u'"':
                std::memcpy(p, "&quot;", 6);
                p += 6;
                break;
            default:
                if (c >= 0x20 || c == u'\t')
                    *p++ = char(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            // The whole run of adjacent surrogates is converted at once, so a high and low half
            // that belong together meet in one call. A pair is two units giving four bytes, well
            // within the twelve reserved for it.
            qsizetype end = i + 1;
            while (end < n && QChar::isSurrogate(in[end]))
                ++end;
            const QByteArray bytes = text.sliced(i, end - i).toUtf8();
            std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
            p += bytes.size();
            // Set to end - 1 because the loop's ++i then lands on the first unit after the run.
            i = end - 1;
        }
    }
    // p marks the end of what was written into the room taken above.
    out.Commit(p);
}

// A colour that RVColorToQColor cannot turn into a valid QColor becomes "transparent". Any other
// colour comes out as its #rrggbb name.
QString Css(TColor color)
{
    const QColor c = RVColorToQColor(color);
    return c.isValid() ? c.name() : QStringLiteral("transparent");
}

// Builds the declarations of one text style. Decorations are joined into a single text-decoration,
// so bold with a double underline gives "... font-weight: bold; text-decoration: underline;
// text-decoration-style: double; ...".
QString FontCss(const TFontInfo &fi)
{
    QString css = QStringLiteral("font-family: '%1'; font-size: %2pt;").arg(Escape(fi.FontName)).arg(fi.Size);
    if (fi.Style.testFlag(fsBold))
        css += QLatin1String(" font-weight: bold;");
    if (fi.Style.testFlag(fsItalic))
        css += QLatin1String(" font-style: italic;");
    QStringList decoration;
    if (fi.Style.testFlag(fsUnderline))
        decoration << QStringLiteral("underline");
    if (fi.Style.testFlag(fsStrikeOut))
        decoration << QStringLiteral("line-through");
    if (fi.StyleEx.testFlag(rvfsOverline))
        decoration << QStringLiteral("overline");
    if (!decoration.isEmpty()) {
        css += QLatin1String(" text-decoration: ") + decoration.join(u' ') + u';';
        // The style and colour are written only when underline is among the decorations. Because
        // they apply to the whole text-decoration, a strike-out on the same text takes the same
        // style.
        if (fi.Style.testFlag(fsUnderline)) {
            switch (fi.UnderlineType) {
            case rvutDouble:
                css += QLatin1String(" text-decoration-style: double;");
                break;
            case rvutDotted:
            case rvutThickDotted:
                css += QLatin1String(" text-decoration-style: dotted;");
                break;
            case rvutNormal:
            case rvutThick:
                break;
            // Every other underline type is shown as dashed.
            default:
                css += QLatin1String(" text-decoration-style: dashed;");
                break;
            }
            if (fi.UnderlineColor != clNone)
                css += QLatin1String(" text-decoration-color: ") + Css(fi.UnderlineColor) + u';';
        }
    }
    // The text colour is always written, even when it is only "transparent".
    css += QLatin1String(" color: ") + Css(fi.Color) + u';';
    if (fi.BackColor != clNone)
        css += QLatin1String(" background-color: ") + Css(fi.BackColor) + u';';
    if (fi.StyleEx.testFlag(rvfsAllCaps))
        css += QLatin1String(" text-transform: uppercase;");
    // Subscript and superscript take precedence over VShift. VShift is taken as a percentage, so
    // 30 gives "vertical-align: 30%;".
    if (fi.SubSuperScriptType == rvsssSubscript)
        css += QLatin1String(" vertical-align: sub;");
    else if (fi.SubSuperScriptType == rvsssSuperScript)
        css += QLatin1String(" vertical-align: super;");
    else if (fi.VShift != 0)
        css += QStringLiteral(" vertical-align: %1%;").arg(fi.VShift);
    if (fi.CharSpacing != 0)
        css += QStringLiteral(" letter-spacing: %1px;").arg(fi.CharSpacing);
    if (fi.Options.testFlag(rvteoHidden))
        css += QLatin1String(" display: none;");
    return css;
}

// Returns nothing at all for rvbNone, not even padding. Any style other than rvbSingle is drawn
// double, with a width of three lines plus the gap: Width 1 with InternalWidth 2 gives 5px.
// Padding is written whenever there is a style, even if no side is visible.
QString BorderCss(const TRVBorder &b)
{
    if (b.Style == rvbNone)
        return QString();
    const QString kind = b.Style == rvbSingle ? QStringLiteral("solid") : QStringLiteral("double");
    const int width = b.Style == rvbSingle ? b.Width : b.Width * 3 + b.InternalWidth;
    QString css;
    const std::pair<const char *, bool> sides[] = {{"top", b.VisibleBorders.Top},
                                                   {"right", b.VisibleBorders.Right},
                                                   {"bottom", b.VisibleBorders.Bottom},
                                                   {"left", b.VisibleBorders.Left}};
    for (const auto &[side, visible] : sides) {
        if (visible)
            css += QStringLiteral(" border-%1: %2px %3 %4;")
                       .arg(QLatin1String(side))
                       .arg(width)
                       .arg(kind, Css(b.Color));
    }
    css += QStringLiteral(" padding: %1px %2px %3px %4px;")
               .arg(b.BorderOffsets.Top)
               .arg(b.BorderOffsets.Right)
               .arg(b.BorderOffsets.Bottom)
               .arg(b.BorderOffsets.Left);
    return css;
}

QString ParaCss(const TParaInfo &pi)
{
    static const char *const aligns[] = {"left", "right", "center", "justify"};
    // Alignment is clamped into the four names. The margin runs top, right, bottom, left as
    // SpaceBefore, RightIndent, SpaceAfter, LeftIndent.
    QString css = QStringLiteral("text-align: %1; text-indent: %2px; margin: %3px %4px %5px %6px;")
                      .arg(QLatin1String(aligns[std::clamp(static_cast<int>(pi.Alignment), 0, 3)]))
                      .arg(pi.FirstIndent)
                      .arg(pi.SpaceBefore)
                      .arg(pi.RightIndent)
                      .arg(pi.SpaceAfter)
                      .arg(pi.LeftIndent);
    switch (pi.LineSpacingType) {
    case rvlsPercent:
        // A 100% line spacing is the browser's default, so it is left out. Spacing types not
        // handled below write no line-height.
        if (pi.LineSpacing != 100)
            css += QStringLiteral(" line-height: %1%;").arg(pi.LineSpacing);
        break;
    case rvlsLineHeightExact:
    case rvlsLineHeightAtLeast:
        css += QStringLiteral(" line-height: %1px;").arg(pi.LineSpacing);
        break;
    default:
        break;
    }
    css += BorderCss(pi.Border);
    if (pi.Background.Color != clNone)
        css += QLatin1String(" background-color: ") + Css(pi.Background.Color) + u';';
    if (pi.Options.testFlag(rvpaoKeepLinesTogether))
        css += QLatin1String(" page-break-inside: avoid;");
    if (pi.Options.testFlag(rvpaoKeepWithNext))
        css += QLatin1String(" page-break-after: avoid;");
    return css;
}

// Writes the body of one or more pieces of data into a single sink. The marker counter and picture
// numbering live as long as the writer, so they run on through table cells and through later Body
// calls.
class HtmlWriter
{
public:
    HtmlWriter(const TRVStyle &style, const TRVHTMLOptions &options, std::vector<TRVHTMLImage> *images,
               TRVByteSink &out)
        : fStyle(style)
        , fOptions(options)
        , fImages(images)
        , fCounter(style.ListStyles)
        , fOut(out)
    {}

    // Appends the document's HTML, UTF-8, to the sink.
    void Body(const TCustomRVData &data) { Data(data); }

private:
    void Data(const TCustomRVData &data);
    void Paragraph(const TCustomRVData &data, int first, int last);
    void Table(const TRVTableItemInfo &table);
    void Picture(const TRVGraphic &graphic, int width, int height, const QString &alt);
    QString ImageName(const QString &extension);

    const TRVStyle &fStyle;
    const TRVHTMLOptions &fOptions;
    // May be null; picture names are then still used up, but their bytes are not kept.
    std::vector<TRVHTMLImage> *fImages;
    TRVMarkerCounter fCounter;
    // The page is written straight into UTF-8 bytes: a UTF-16 copy of a page of many cards would double
    // its memory and cost a conversion of the whole at the end.
    TRVByteSink &fOut;
    int fNextImage = 1;
};

// Tries prefix plus number until NameTaken says the name is free, then moves past the number
// returned. With prefix "img_" and "img_1.png" taken, the call gives "img_2.png" and the next call
// starts at 3. Numbers are shared across extensions.
QString HtmlWriter::ImageName(const QString &extension)
{
    for (;; ++fNextImage) {
        const QString name = fOptions.ImagesPrefix + QString::number(fNextImage) + u'.' + extension;
        if (!fOptions.NameTaken || !fOptions.NameTaken(name)) {
            ++fNextImage;
            return name;
        }
    }
}

void HtmlWriter::Picture(const TRVGraphic &graphic, int width, int height, const QString &alt)
{
    // A copy, because QBuffer needs a non-const array and a converted picture replaces the bytes.
    QByteArray data = graphic.Data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is sniffed from the bytes, not from the graphic's class name.
    const QByteArray format = reader.format();
    QString extension;
    // The size is only read from a picture whose structure holds: a lying header costs what it claims.
    QSize size = CheckPictureData(data) ? reader.size() : QSize();
    // PNG, JPEG and GIF keep their own bytes. Their size comes from the reader, or is invalid when
    // CheckPictureData fails.
    if (format == "png" || format == "jpeg" || format == "gif") {
        extension = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    } else {
        // Anything else is decoded and re-encoded as PNG. When it cannot be decoded, only a
        // non-empty alternative text is written, and no name is used up.
        const QImage image = graphic.ToImage();
        if (image.isNull()) {
            if (!alt.isEmpty()) {
                fOut += "<span>";
                AppendEscaped(fOut, alt);
                fOut += "</span>";
            }
            return;
        }
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        data = png.data();
        size = image.size();
        extension = QStringLiteral("png");
    }
    const QString name = ImageName(extension);
    // The name is taken before this point whether or not the bytes are kept.
    if (fImages)
        fImages->push_back(TRVHTMLImage{name, data});
    fOut += "<img src=\"";
    AppendEscaped(fOut, name);
    fOut += "\" alt=\"";
    AppendEscaped(fOut, alt);
    fOut += '"';
    // Explicit item sizes win over the picture's own size. The attributes are written only when
    // both are positive, so an item sized 0×0 with a 40×30 picture gets width 40 and height 30,
    // and an invalid size (-1) gets none.
    const int w = width > 0 ? width : size.width();
    const int h = height > 0 ? height : size.height();
    if (w > 0 && h > 0) {
        fOut += " width=\"";
        fOut.Number(w);
        fOut += "\" height=\"";
        fOut.Number(h);
        fOut += '"';
    }
    fOut += '>';
}

void HtmlWriter::Table(const TRVTableItemInfo &table)
{
    fOut += "<table style=\"border-collapse: separate; border-spacing: ";
    fOut.Number(table.CellHSpacing);
    fOut += "px ";
    fOut.Number(table.CellVSpacing);
    fOut += "px;";
    // clWindow, like clNone, leaves the table without a background of its own.
    if (table.Color != clNone && table.Color != clWindow) {
        fOut += " background-color: ";
        fOut += Css(table.Color).toUtf8();
        fOut += ';';
    }
    fOut += '"';
    if (table.BorderWidth > 0) {
        fOut += " border=\"";
        fOut.Number(table.BorderWidth);
        fOut += '"';
    }
    fOut += ">\n";
    // What every cell of the table shares is put together once.
    const QByteArray padding = QByteArray::number(table.CellPadding);
    const QByteArray cellBorder =
        QByteArray::number(table.CellBorderWidth) + "px solid " + Css(table.CellBorderColor).toUtf8() + ';';
    for (int r = 0; r < table.RowCount(); ++r) {
        fOut += "<tr>";
        for (int c = 0; c < table.ColCount(); ++c) {
            const TRVTableCellData *cell = table.Cells(r, c);
            // Null cells are skipped, so cells taken up by a neighbour's span write no element.
            if (!cell)
                continue;
            // Rows before HeadingRowCount become header cells, and the closing tag below follows
            // the same test.
            fOut += r < table.HeadingRowCount ? "<th" : "<td";
            if (cell->ColSpan > 1) {
                fOut += " colspan=\"";
                fOut.Number(cell->ColSpan);
                fOut += '"';
            }
            if (cell->RowSpan > 1) {
                fOut += " rowspan=\"";
                fOut.Number(cell->RowSpan);
                fOut += '"';
            }
            fOut += " style=\"padding: ";
            fOut += padding;
            fOut += "px;";
            // Borders are written only for a positive cell border width. Each visible side gets
            // the same width and colour.
            if (table.CellBorderWidth > 0) {
                const std::pair<const char *, bool> sides[] = {{"top", cell->VisibleBorders.Top},
                                                               {"right", cell->VisibleBorders.Right},
                                                               {"bottom", cell->VisibleBorders.Bottom},
                                                               {"left", cell->VisibleBorders.Left}};
                for (const auto &[side, visible] : sides) {
                    if (visible) {
                        fOut += " border-";
                        fOut += side;
                        fOut += ": ";
                        fOut += cellBorder;
                    }
                }
            }
            if (cell->Color != clNone) {
                fOut += " background-color: ";
                fOut += Css(cell->Color).toUtf8();
                fOut += ';';
            }
            // Any value other than middle or bottom is written as top.
            if (cell->VAlign == rvcMiddle)
                fOut += " vertical-align: middle;";
            else if (cell->VAlign == rvcBottom)
                fOut += " vertical-align: bottom;";
            else
                fOut += " vertical-align: top;";
            if (cell->BestWidth > 0) {
                fOut += " width: ";
                fOut.Number(cell->BestWidth);
                fOut += "px;";
            }
            fOut += "\">";
            // Cell contents go through Data recursively, sharing the marker counter and picture
            // numbering with the rest of the page.
            Data(*cell);
            fOut += r < table.HeadingRowCount ? "</th>" : "</td>";
        }
        fOut += "</tr>\n";
    }
    fOut += "</table>\n";
}

// Writes items first..last, as grouped by Data. A break item becomes a rule at least 1px high, and
// the other items are ignored.
void HtmlWriter::Paragraph(const TCustomRVData &data, int first, int last)
{
    const TCustomRVItemInfo &head = data.Item(first);
    if (head.StyleNo() == rvsBreak) {
        const auto &line = static_cast<const TRVBreakItemInfo &>(head);
        const QString colour = line.Color == clNone ? QStringLiteral("gray") : Css(line.Color);
        fOut += "<hr style=\"height: ";
        fOut.Number(std::max<int>(1, line.LineWidth));
        fOut += "px; border: none; background-color: ";
        fOut += colour.toUtf8();
        fOut += ';';
        if (head.PageBreakBefore())
            fOut += " page-break-before: always;";
        fOut += "\">\n";
        return;
    }
    // The class names the paragraph style of the first item, matching the .rvpsN rule in the head.
    fOut += "<p class=\"rvps";
    fOut.Number(head.ParaNo);
    fOut += '"';
    if (head.PageBreakBefore())
        fOut += " style=\"page-break-before: always;\"";
    fOut += '>';
    QString link;
    bool empty = true;
    for (int i = first; i <= last; ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        // A line break before the paragraph's first item is already given by the paragraph itself,
        // so only later items write <br>.
        if (item.BR() && i != first)
            fOut += "<br>";
        // Items that are not links have an empty target. An anchor opens when the target changes
        // and closes at the next change or at the end, so adjacent items with the same target
        // share one anchor.
        const QString target = RVIsLinkItem(item, fStyle) ? item.Tag.Text : QString();
        if (target != link) {
            if (!link.isEmpty())
                fOut += "</a>";
            if (!target.isEmpty()) {
                fOut += "<a href=\"";
                AppendEscaped(fOut, target);
                fOut += "\">";
            }
            link = target;
        }
        if (item.IsText()) {
            // Empty text writes nothing and does not count as content.
            if (!item.ItemText.isEmpty()) {
                fOut += "<span class=\"rvts";
                fOut.Number(item.StyleNo());
                fOut += "\">";
                AppendEscaped(fOut, item.ItemText);
                fOut += "</span>";
                empty = false;
            }
        } else if (const auto *tab = dynamic_cast<const TRVTabItemInfo *>(&item)) {
            fOut += "<span class=\"rvts";
            fOut.Number(tab->TextStyleNo);
            // The tab is written as a literal character; the pre-wrap rule in the head keeps it
            // visible.
            fOut += "\">\t</span>";
            empty = false;
        } else if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&item)) {
            // The counter is advanced for every marker, even one whose text comes out empty.
            const QString text = fCounter.Next(*marker);
            if (!text.isEmpty()) {
                QString css;
                const TRVListInfo &list = fStyle.ListStyles[marker->ListNo];
                if (!list.Levels.empty()) {
                    // The level is clamped into the list's levels, and only the level's font name,
                    // size, colour and style are used.
                    const TRVListLevel &lv = list.Levels[static_cast<size_t>(
                        std::clamp(marker->Level, 0, int(list.Levels.size()) - 1))];
                    TFontInfo fi;
                    fi.FontName = lv.Font.Name;
                    fi.Size = lv.Font.Size;
                    fi.Color = lv.Font.Color;
                    fi.Style = lv.Font.Style;
                    css = FontCss(fi);
                }
                fOut += "<span style=\"";
                fOut += css.toUtf8();
                fOut += "\">";
                AppendEscaped(fOut, text);
                fOut += "</span> ";
                empty = false;
            }
        } else if (const auto *label = dynamic_cast<const TRVLabelItemInfo *>(&item)) {
            fOut += "<span class=\"rvts";
            fOut.Number(label->TextStyleNo);
            fOut += "\">";
            AppendEscaped(fOut, label->Text);
            fOut += "</span>";
            empty = false;
        } else if (const auto *picture = dynamic_cast<const TRVGraphicItemInfo *>(&item)) {
            Picture(picture->Image, picture->ImageWidth, picture->ImageHeight, picture->Alt);
            empty = false;
        } else if (const auto *bullet = dynamic_cast<const TRVBulletItemInfo *>(&item)) {
            // A bullet with no list or an index out of range writes nothing and leaves the
            // paragraph counted as empty.
            if (bullet->ImageList && bullet->ImageIndex >= 0 &&
                bullet->ImageIndex < bullet->ImageList->Count()) {
                Picture(TRVGraphic::FromImage(bullet->ImageList->Image(bullet->ImageIndex)), 0, 0,
                        bullet->Alt);
                empty = false;
            }
        }
    }
    if (!link.isEmpty())
        fOut += "</a>";
    // A paragraph without content gets a no-break space so that it keeps its line height.
    if (empty)
        fOut += "&nbsp;";
    fOut += "</p>\n";
}

// Groups items into paragraphs: a run starts at first and grows while the next item neither starts
// a paragraph nor is full-width. A full-width item always stands alone. For items [text (start),
// text, table, text (start)], this gives 0..1, then 2 on its own, then 3.
void HtmlWriter::Data(const TCustomRVData &data)
{
    const int count = data.ItemCount();
    int first = 0;
    while (first < count) {
        int last = first;
        const TCustomRVItemInfo &head = data.Item(first);
        if (!head.IsFullWidth()) {
            while (last + 1 < count && !data.IsParaStart(last + 1) && !data.Item(last + 1).IsFullWidth())
                ++last;
        }
        // A table head goes to Table; any other head, including other full-width items, goes to
        // Paragraph.
        if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&head))
            Table(*table);
        else
            Paragraph(data, first, last);
        first = last + 1;
    }
}

// The page up to its body: the title, and the style sheet's styles as CSS classes.
QByteArray PageHead(const TRVStyle &style, const TRVHTMLOptions &options,
                    const TRVDocumentProperties *properties)
{
    QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   Escape(options.Title) + QLatin1String("</title>\n<style type=\"text/css\">\n");
    // Without properties, the margins and colour of a default-constructed TRVDocumentProperties
    // are used.
    const TRVDocumentProperties defaults;
    const TRVDocumentProperties &p = properties ? *properties : defaults;
    page +=
        QStringLiteral("body { margin: %1px %2px %3px %4px;%5 }\n")
            .arg(p.TopMargin)
            .arg(p.RightMargin)
            .arg(p.BottomMargin)
            .arg(p.LeftMargin)
            .arg(p.Color != clNone ? QLatin1String(" background-color: ") + Css(p.Color) + u';' : QString());
    // pre-wrap keeps runs of spaces and tabs as typed.
    page += QLatin1String("p { white-space: pre-wrap; }\na { text-decoration: none; }\n");
    // Classes are numbered by index, matching the StyleNo, TextStyleNo and ParaNo written in the
    // body.
    for (int i = 0; i < style.TextStyles.Count(); ++i)
        page += QStringLiteral(".rvts%1 { %2 }\n").arg(i).arg(FontCss(style.TextStyles[i]));
    for (int i = 0; i < style.ParaStyles.Count(); ++i)
        page += QStringLiteral(".rvps%1 { %2 }\n").arg(i).arg(ParaCss(style.ParaStyles[i]));
    page += QLatin1String("</style>\n</head>\n<body>\n");
    return page.toUtf8();
}

// Shared by every way of writing a page, so each page closes the same way.
const char *const kPageTail = "</body>\n</html>\n";

// The whole page, UTF-8, into out.
void WritePage(TRVByteSink &out, const TCustomRVData &data, const TRVStyle &style,
               const TRVHTMLOptions &options, std::vector<TRVHTMLImage> *images,
               const TRVDocumentProperties *properties)
{
    out += PageHead(style, options, properties);
    HtmlWriter(style, options, images, out).Body(data);
    out += kPageTail;
}

// Every file error in this file goes through here with the same translatable wording.
ERichViewError CannotWrite(const QString &path, const QString &why)
{
    return ERichViewError(tr("The file \"%1\" cannot be written: %2").arg(path, why));
}

// The options of a page saved as fileName: the prefix names files, never folders, so the pictures stay
// beside the page, and a file already in that folder is never overwritten.
TRVHTMLOptions PageOptions(const TRVHTMLOptions &options, const QString &fileName)
{
    const QDir folder = QFileInfo(fileName).absoluteDir();
    TRVHTMLOptions opts = options;
    // Slashes are removed rather than rejected, so "../pics/" becomes "..pics".
    opts.ImagesPrefix.remove(u'/').remove(u'\\');
    // A name is taken when the caller's callback says so or when a file of that name exists in the
    // page's folder.
    opts.NameTaken = [folder, taken = options.NameTaken](const QString &name) {
        return (taken && taken(name)) || folder.exists(name);
    };
    return opts;
}

// Writes the pictures beside the page and then puts the page, written into its temporary file, in place:
// the target is replaced only once the page and its pictures are all written.
void FinishPage(QSaveFile &page, const std::vector<TRVHTMLImage> &images)
{
    const QDir folder = QFileInfo(page.fileName()).absoluteDir();
    QString why;
    // The pictures are written first. If one fails, the throw comes before the commit, so the
    // target page is not replaced, but pictures already written stay.
    for (const TRVHTMLImage &image : images) {
        const QString path = folder.filePath(image.FileName);
        if (!SaveWhole(path, image.Data, &why))
            throw CannotWrite(path, why);
    }
    if (!CommitWhole(page, &why))
        throw CannotWrite(page.fileName(), why);
}

} // namespace

// Builds the whole page in memory. The options are used as given, with no folder check.
QByteArray RVGetHTML(const TCustomRVData &data, const TRVStyle &style, const TRVHTMLOptions &options,
                     std::vector<TRVHTMLImage> *images, const TRVDocumentProperties *properties)
{
    TRVByteSink out;
    WritePage(out, data, style, options, images, properties);
    return out.Take();
}

void RVSaveHTML(const TRVDocument &document, const QString &fileName, const TRVHTMLOptions &options)
{
    // The page's folder and the slash-free prefix are applied here, so pictures never land outside
    // the folder or over existing files.
    const TRVHTMLOptions opts = PageOptions(options, fileName);
    // The style sheet is complete: the page goes to its temporary file as it is written.
    QSaveFile page(fileName);
    if (!page.open(QIODevice::WriteOnly))
        throw CannotWrite(fileName, page.errorString());
    std::vector<TRVHTMLImage> images;
    TRVByteSink out(&page);
    WritePage(out, document.RVData, document.Style(), opts, &images, &document.Properties);
    QString why;
    // Finish must succeed before any picture is written or the page committed.
    if (!out.Finish(&why))
        throw CannotWrite(fileName, why);
    FinishPage(page, images);
}

// The member order matters: Options must exist before Writer, which keeps a reference to it, and
// BodyFile before Body, which writes into it, which in turn comes before Writer.
struct TRVHTMLPageWriter::Impl
{
    Impl(const TRVStyle &style, const TRVHTMLOptions &options, const QString &fileName)
        : FileName(fileName)
        , Style(style)
        , Options(PageOptions(options, fileName))
        , BodyFile(fileName + QStringLiteral(".body.XXXXXX"))
        , Body(&BodyFile)
        , Writer(style, Options, &Images, Body)
    {}

    QString FileName;
    const TRVStyle &Style;
    TRVHTMLOptions Options;
    std::vector<TRVHTMLImage> Images;
    // The body waits beside the page, in a file of its own, until the head can be written: held in
    // memory it would be the size of the page, and a system spends longer handing a large buffer to a
    // file than the same bytes through one small buffer used again and again.
    QTemporaryFile BodyFile;
    TRVByteSink Body;
    HtmlWriter Writer;
};

TRVHTMLPageWriter::TRVHTMLPageWriter(const TRVStyle &style, const TRVHTMLOptions &options,
                                     const QString &fileName)
    : d(std::make_unique<Impl>(style, options, fileName))
{
    // Opened here so that a page which cannot be started fails before any part is added.
    if (!d->BodyFile.open())
        throw CannotWrite(fileName, d->BodyFile.errorString());
}

TRVHTMLPageWriter::~TRVHTMLPageWriter() = default;

// Each part continues the marker numbering and picture names left by the parts before it.
void TRVHTMLPageWriter::AddPart(const TCustomRVData &part)
{
    d->Writer.Body(part);
}

void TRVHTMLPageWriter::Save(const TRVDocumentProperties &properties)
{
    QString why;
    // Finish's reason is used when it gives one; a failed flush or seek leaves it empty, and the
    // file's own error text is used instead.
    if (!d->Body.Finish(&why) || !d->BodyFile.flush() || !d->BodyFile.seek(0))
        throw CannotWrite(d->FileName, why.isEmpty() ? d->BodyFile.errorString() : why);
    QSaveFile page(d->FileName);
    if (!page.open(QIODevice::WriteOnly))
        throw CannotWrite(d->FileName, page.errorString());
    // The head is built now from the style as it stands, so styles added while parts came are
    // included.
    if (!WriteWhole(page, PageHead(d->Style, d->Options, &properties), &why))
        throw CannotWrite(d->FileName, why);
    // The body is copied through one 256 KiB buffer, reused for every read, until a read returns
    // 0.
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = d->BodyFile.read(chunk.data(), chunk.size());
        if (n < 0)
            throw CannotWrite(d->FileName, d->BodyFile.errorString());
        if (n == 0)
            break;
        if (!WriteWhole(page, QByteArrayView(chunk.constData(), n), &why))
            throw CannotWrite(d->FileName, why);
    }
    if (!WriteWhole(page, kPageTail, &why))
        throw CannotWrite(d->FileName, why);
    // As in RVSaveHTML, the pictures are written first and the page is committed last.
    FinishPage(page, d->Images);
}
