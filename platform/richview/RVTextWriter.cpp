/*
 * Converts a rich-text document to plain text and back. AppendData walks the items in order and
 * calls AppendTable for tables, which feeds each cell back into AppendData. One marker counter is
 * passed through the whole walk, so list numbering runs on through table cells in document order.
 * RVSaveText encodes the result of RVGetText. RVLoadText decodes the bytes, splits them into lines
 * and tabs, builds text and tab items, and swaps them in as the document's items.
 */
#include "platform/richview/RVTextWriter.h"

#include "platform/richview/RVItem.h"
#include "platform/richview/RVMarkerText.h"
#include "platform/richview/RVTable.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

void AppendData(QString &out, const TCustomRVData &data, int lineWidth, TRVMarkerCounter &counter);

void AppendTable(QString &out, const TRVTableItemInfo &table, int lineWidth, TRVMarkerCounter &counter)
{
    for (int r = 0; r < table.RowCount(); ++r) {
        if (r > 0)
            out += table.TextRowSeparator;
        // Positions with no cell are skipped, so a column separator goes only between cells that
        // were actually written.
        bool firstCell = true;
        for (int c = 0; c < table.ColCount(); ++c) {
            const TRVTableCellData *cell = table.Cells(r, c);
            if (!cell)
                continue;
            if (!firstCell)
                out += table.TextColSeparator;
            firstCell = false;
            AppendData(out, *cell, lineWidth, counter);
        }
    }
}

void AppendData(QString &out, const TCustomRVData &data, int lineWidth, TRVMarkerCounter &counter)
{
    for (int i = 0; i < data.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        // An item that does not continue the previous one starts a new paragraph or line, so CR LF
        // goes before it and never before the first item. RVGetText adds the final CR LF.
        if (i > 0 && !item.SameAsPrev())
            out += CRLF;
        if (item.IsText()) {
            out += item.ItemText;
        } else if (item.StyleNo() == rvsBreak) {
            // A negative width gives an empty line instead of an invalid string size.
            out += QString(std::max(0, lineWidth), QLatin1Char('-'));
        } else if (item.StyleNo() == rvsTab) {
            out += QLatin1Char('\t');
        } else if (const auto *marker = dynamic_cast<const TRVMarkerItemInfo *>(&item)) {
            const QString text = counter.Next(*marker);
            if (!text.isEmpty())
                out += text + QLatin1Char(' ');
        } else if (const auto *label = dynamic_cast<const TRVLabelItemInfo *>(&item)) {
            out += label->Text;
        } else if (const auto *table = dynamic_cast<const TRVTableItemInfo *>(&item)) {
            AppendTable(out, *table, lineWidth, counter);
        }
    }
}

} // namespace

QString RVGetText(const TCustomRVData &data, const TRVStyle &style, int lineWidth)
{
    TRVMarkerCounter counter(style.ListStyles);
    QString out;
    AppendData(out, data, lineWidth, counter);
    // An empty document gives an empty string; otherwise the last paragraph also ends with CR LF.
    if (data.ItemCount() > 0)
        out += CRLF;
    return out;
}

QByteArray RVSaveText(const TRVDocument &document, int lineWidth, unsigned codePage)
{
    const QString text = RVGetText(document.RVData, document.Style(), lineWidth);
    // The code page is compared after it is resolved, so any code page that resolves to UTF-8 uses
    // Qt's own codec.
    if (ResolveCodePage(codePage) == CP_UTF8)
        return text.toUtf8();
    return UnicodeToCodePage(codePage, text);
}

void RVLoadText(TRVDocument &document, QByteArrayView bytes, unsigned codePage)
{
    const QString text =
        ResolveCodePage(codePage) == CP_UTF8 ? QString::fromUtf8(bytes) : CodePageToUnicode(codePage, bytes);
    // Items get rvioUnicode only when text style 0 exists and is Unicode.
    const bool unicode =
        document.Style().TextStyles.IsValidIndex(0) && document.Style().TextStyles[0].Unicode;
    TRVItemList items;
    auto addText = [&](const QString &run, bool newPara) {
        auto item = std::make_unique<TRVTextItemInfo>(0, run);
        if (unicode)
            item->ItemOptions |= rvioUnicode;
        item->SetSameAsPrev(!newPara);
        items.push_back(std::move(item));
    };
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // The loop runs at least once, so empty input still gives one empty paragraph. Tracing
    // "a\r\nb\n" gives the paragraphs "a" and "b", with pos ending at 5, which equals n.
    do {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = text.mid(pos, end - pos);
        bool newPara = true;
        const QStringList parts = line.split(u'\t');
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (k > 0) {
                auto tab = std::make_unique<TRVTabItemInfo>();
                tab->SetSameAsPrev(!newPara);
                items.push_back(std::move(tab));
                newPara = false;
            }
            // An empty part is skipped unless the line has no tab. So "a\t\tb" gives text a, tab,
            // tab, text b, while an empty line still gets one empty text item. In "\tx" the tab
            // itself starts the paragraph.
            if (!parts[k].isEmpty() || parts.size() == 1) {
                addText(parts[k], newPara);
                newPara = false;
            }
        }
        // CR LF counts as one line end; a lone CR or a lone LF also ends a line.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        pos = end + 1;
    } while (pos < n);
    document.ReplaceItems(std::move(items));
}
