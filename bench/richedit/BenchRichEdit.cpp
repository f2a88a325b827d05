// Times showing a card in the editor and reading it back: a typical card of a few KB, a card of
// about 1 MB, and a card of a single 10 MB paragraph (one unbreakable run, then words); then the caret record
// (the item number of the caret, which every card change stores for Go Back) on a card of a few MB with the
// caret near its end, beside Qt's own lookup of the caret's paragraph. Run:
// QT_QPA_PLATFORM=offscreen build/bench/richedit/bench_richedit [caret]
#include "bench/BenchTiming.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

std::shared_ptr<TRVStyle> Sheet()
{
    auto sheet = std::make_shared<TRVStyle>();
    sheet->TextStyles[0].FontName = "Verdana";
    TFontInfo &bold = sheet->TextStyles.Add();
    bold.Style = fsBold;
    TFontInfo &link = sheet->TextStyles.Add();
    link.Jump = true;
    link.Style = fsUnderline;
    link.Color = clBlue;
    TFontInfo &heading = sheet->TextStyles.Add();
    heading.Size = 14;
    heading.Color = clNavy;
    sheet->ParaStyles.Add().Alignment = rvaCenter;
    sheet->ListStyles.Add().Levels.resize(1);
    return sheet;
}

std::unique_ptr<TCustomRVItemInfo> Text(const QString &text, int styleNo, int para)
{
    auto item = std::make_unique<TRVTextItemInfo>(styleNo, text);
    item->SetSameAsPrev(para < 0);
    item->ParaNo = std::max(para, 0);
    return item;
}

// A paragraph of about 200 characters with bold words and a link.
void AddParagraph(TRVItemList &items, int n)
{
    items.push_back(Text(QString("Paragraph %1 of the card: some words about the contact, ").arg(n), 0, 0));
    items.push_back(Text("an important remark", 1, -1));
    items.push_back(Text(", then the address ", 0, -1));
    auto link = Text("www.example.org/page", 2, -1);
    link->Tag.Text = "http://www.example.org/page";
    items.push_back(std::move(link));
    items.push_back(Text(" and a phone number +1 555 0100 to call in the morning.", 0, -1));
}

TRVDocument TypicalCard()
{
    TRVDocument doc(true, Sheet());
    TRVItemList items;
    items.push_back(Text("Meeting notes", 3, 1));
    for (int i = 0; i < 20; ++i)
        AddParagraph(items, i);
    for (int i = 0; i < 3; ++i) {
        auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
        items.push_back(std::move(marker));
        items.push_back(Text(QString("list point %1").arg(i), 0, -1));
    }
    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table->Cells(r, c)->AddItem(Text(QString("cell %1.%2").arg(r).arg(c), 0, 0));
    items.push_back(std::move(table));
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    picture->Image = TRVGraphic::FromImage(image);
    items.push_back(std::move(picture));
    doc.AppendItems(std::move(items));
    return doc;
}

TRVDocument LargeCard(qsizetype bytes)
{
    TRVDocument doc(true, Sheet());
    TRVItemList items;
    qsizetype size = 0;
    for (int n = 0; size < bytes; ++n) {
        const size_t before = items.size();
        AddParagraph(items, n);
        for (size_t i = before; i < items.size(); ++i)
            size += items[i]->ItemText.size();
    }
    doc.AppendItems(std::move(items));
    return doc;
}

// One paragraph of a single run: ordinary words, or one character without any break opportunity.
TRVDocument OneParagraph(qsizetype chars, bool words)
{
    TRVDocument doc(true, Sheet());
    TRVItemList items;
    const QString text =
        words ? QString("lorem ipsum dolor sit amet ").repeated(chars / 27) : QString(chars, u'x');
    items.push_back(Text(text, 0, 0));
    doc.AppendItems(std::move(items));
    return doc;
}

qsizetype TextSize(const TCustomRVData &data)
{
    qsizetype size = 0;
    data.ForEachItem([&](const TCustomRVItemInfo &item) { size += item.ItemText.size(); });
    return size;
}

void Measure(const char *name, const TRVDocument &doc, int runs)
{
    TRichViewEdit edit;
    edit.resize(600, 500);
    edit.show();
    QApplication::processEvents();
    const double load = MedianMs(runs, [&] { edit.LoadDocument(doc); });
    // Load and draw the visible page, as arrowing through the card list does.
    const double shown = MedianMs(runs, [&] {
        edit.LoadDocument(doc);
        edit.viewport()->grab();
    });
    const double layout = MedianMs(std::max(runs / 4, 1), [&] {
        edit.LoadDocument(doc);
        edit.document()->documentLayout()->documentSize();
    });
    edit.LoadDocument(doc);
    TRVDocument back;
    const double read = MedianMs(runs, [&] { back = edit.Document(); });
    std::printf("%-14s %8lld chars %6d items | load %8.2f ms | load+paint %8.2f ms | full layout %8.2f ms | "
                "read back %8.2f ms | identical %s\n",
                name, static_cast<long long>(TextSize(doc.RVData)), doc.RVData.ItemCount(), load, shown,
                layout, read, back == doc ? "yes" : "NO");
}

// The caret's item number near the end of a big card, and putting the caret back on that item, beside Qt's
// own lookup of the block under the caret (what the editor's structure answers without reading any text).
void MeasureCaretRecord(qsizetype bytes, int runs)
{
    const TRVDocument doc = LargeCard(bytes);
    TRichViewEdit edit;
    edit.resize(600, 500);
    edit.LoadDocument(doc);
    const int end = edit.document()->characterCount() - 1;
    edit.SetCaretPosition(end - 10);
    int item = -1;
    const double record = MedianMs(runs, [&] { item = edit.CaretItemNo(); });
    const double back = MedianMs(std::max(runs / 4, 1), [&] { edit.SetCaretToItem(item); });
    int block = -1;
    const double qt = MedianMs(runs, [&] { block = edit.document()->findBlock(end - 10).blockNumber(); });
    std::printf("caret record, %lld chars, item %d of %d: %8.3f ms | back to the item %8.3f ms | "
                "QTextDocument::findBlock %8.4f ms (block %d) | ratio %.0f\n",
                static_cast<long long>(TextSize(doc.RVData)), item, doc.RVData.ItemCount(), record, back, qt,
                block, qt > 0 ? record / qt : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // "caret": the caret record alone.
    if (app.arguments().value(1) != QLatin1String("caret")) {
        Measure("typical card", TypicalCard(), 41);
        Measure("1 MB card", LargeCard(1 << 20), 5);
        Measure("10 MB one run", OneParagraph(10'000'000, false), 3);
        Measure("10 MB words", OneParagraph(10'000'000, true), 3);
    }
    MeasureCaretRecord(4 << 20, 9);
    return 0;
}
