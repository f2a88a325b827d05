// Scans a card body of about one megabyte of text for links, three ways: paragraphs of one text
// item each, the same text as one single item (every piece goes in after the same item), and a
// second scan of the already scanned body (nothing left to change). Prints milliseconds, the best
// of several runs.
//
//   bench_urlscan [kilobytes] [runs]   (defaults 1024 and 5)

#include "cardlogic/URLScan.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Card-like text: ordinary words with about one word in twenty a web, mail, card or phone link,
// some of them in brackets or followed by punctuation.
QStringList MakeParagraphs(qsizetype characters, int minWords, int moreWords)
{
    static const char16_t *const words[] = {u"Adresse", u"Telefon", u"Straße",   u"meeting", u"notes",
                                            u"order",   u"invoice", u"café",     u"Monday",  u"project",
                                            u"call",    u"back",    u"price,",   u"(see",    u"delivery.",
                                            u"x.y",     u"a@b",     u"“quoted”", u"it's",    u"http://host"};
    static const char16_t *const links[] = {u"www.example.com",          u"http://example.org/a/b?c=d",
                                            u"joe.smith@example.net",    u"card:Phone",
                                            u"dial:+49-30-1234567",      u"(https://secure.example.com)",
                                            u"<mailto:ann@example.com>", u"ftp.example.org."};
    QRandomGenerator random(42);
    QStringList paragraphs;
    qsizetype total = 0;
    while (total < characters) {
        QString p;
        const int count = minWords + static_cast<int>(random.bounded(moreWords));
        for (int w = 0; w < count; ++w) {
            if (w)
                p += u' ';
            if (random.bounded(20) == 0)
                p += QString::fromUtf16(links[random.bounded(static_cast<int>(std::size(links)))]);
            else
                p += QString::fromUtf16(words[random.bounded(static_cast<int>(std::size(words)))]);
        }
        total += p.size();
        paragraphs << p;
    }
    return paragraphs;
}

TRVDocument MakeCard(const QStringList &paragraphs, bool oneItem)
{
    TRVDocument doc;
    doc.Properties.Options |= rvoTagsArePChars;
    TRVItemList items;
    if (oneItem) {
        items.push_back(std::make_unique<TRVTextItemInfo>(0, paragraphs.join(u' ')));
    } else {
        for (const QString &p : paragraphs)
            items.push_back(std::make_unique<TRVTextItemInfo>(0, p));
    }
    doc.ReplaceItems(std::move(items));
    return doc;
}

template <typename Prepare, typename Run> double BestMs(int runs, Prepare prepare, Run run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        TRVDocument doc = prepare();
        QElapsedTimer timer;
        timer.start();
        run(doc);
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype kilobytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const QStringList paragraphs = MakeParagraphs(kilobytes * 1024, 10, 70);
    const QStringList lines = MakeParagraphs(kilobytes * 1024, 2, 6);
    const auto scan = [](TRVDocument &doc) { ScanCardURLs(doc, false); };

    TRVDocument sample = MakeCard(paragraphs, false);
    const int before = sample.RVData.ItemCount();
    scan(sample);
    int links = 0;
    for (int i = 0; i < sample.RVData.ItemCount(); ++i)
        links += sample.Style().TextStyles[sample.RVData.GetItemStyle(i)].Jump ? 1 : 0;
    std::printf("text: %lld characters in %d paragraphs; after the scan %d items, %d links\n",
                static_cast<long long>(paragraphs.join(QString()).size()), before, sample.RVData.ItemCount(),
                links);

    const double paragraphMs = BestMs(
        runs, [&] { return MakeCard(paragraphs, false); }, scan);
    const double oneItemMs = BestMs(
        runs, [&] { return MakeCard(paragraphs, true); }, scan);
    const double linesMs = BestMs(
        runs, [&] { return MakeCard(lines, false); }, scan);
    const double rescanMs = BestMs(
        runs, [&] { return sample; }, scan);
    std::printf("scan, one item per paragraph: %.1f ms\n", paragraphMs);
    std::printf("scan, all text in one item:   %.1f ms\n", oneItemMs);
    std::printf("scan, short lines (%lld):    %.1f ms\n", static_cast<long long>(lines.size()), linesMs);
    std::printf("second scan, nothing to do:   %.1f ms\n", rescanMs);
    return 0;
}
