#include "DocXmlTestSupport.h"
#include "platform/richview/RVPictureCheck.h"
#include "support/CappedChild.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

using namespace docxmltest;

namespace {

// A document with content, meta and a non-default sheet, so that a failed load that changed
// anything shows.
struct Loaded
{
    TRVDocument doc;
    TRichViewXML x;
    Loaded()
    {
        SetUpAsMainWindow(x, doc);
        LoadBytes(x, qortest::ReadTestData(QStringLiteral("docxml/styles-items.xml")));
    }
};

void ExpectUnchanged(Loaded &l, const TRVDocument &before, const QByteArray &savedBefore)
{
    EXPECT_EQ(l.doc, before);
    EXPECT_TRUE(SaveBytes(l.x) == savedBefore) << "the meta or another value changed";
}

struct BadCase
{
    const char *name;
    QByteArray body;
    const char *message; // a part of the error text
};

class BadBodies : public ::testing::TestWithParam<BadCase>
{
};

// Every refused body leaves the open document as it was: items, sheet, properties, meta.
TEST_P(BadBodies, FailCleanlyAndChangeNothing)
{
    const BadCase &c = GetParam();
    Loaded l;
    const TRVDocument before = l.doc;
    const QByteArray savedBefore = SaveBytes(l.x);
    l.x.SetInsLoadBackground(true);
    for (const bool insert : {false, true}) {
        auto tree = Parse(CardFile(c.body));
        try {
            if (insert)
                l.x.InsertFromXML(Root(*tree), TRVXMLCaret{nullptr, 0, 3});
            else
                l.x.LoadFromXML(Root(*tree));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ERichViewXMLError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
        }
        ExpectUnchanged(l, before, savedBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadBodies,
    ::testing::Values(
        BadCase{"BadColour", "<style><font color=\"reddish\" /><para /></style><document />", "colour"},
        BadCase{"BadStyleColour", "<style inactiveselcolor=\"$XYZ\" /><document />", "colour"},
        BadCase{"BadTabPosition", "<style><font /><para><tab position=\"far\" /></para></style><document />",
                "integer"},
        BadCase{"TextStyleBeyondMap",
                "<meta><x /></meta><style><font /><para /></style><document><utext>ok</utext>"
                "<utext textstyleno=\"7\">x</utext></document>",
                "text style 7"},
        BadCase{"ParaStyleBeyondMap",
                "<style><font /><para /></style><document><utext parastyleno=\"-5\">x</utext>"
                "</document>",
                "paragraph style -5"},
        BadCase{"BadDefaultColour", "<document><default breakcolor=\"none\" /><utext>x</utext></document>",
                "colour"},
        BadCase{"AbsoluteBackground", "<document backimgsource=\"/etc/passwd\" />", "document's folder"},
        BadCase{"ParentBackground", "<document backimgsource=\"../../secret.bmp\" />", "document's folder"},
        BadCase{"DriveBackground", "<document backimgsource=\"C:\\Windows\\x.bmp\" />", "document's folder"},
        BadCase{"UnreadableBackground", "<document backimg=\"0102030405\" />", "cannot be read"}),
    [](const ::testing::TestParamInfo<BadCase> &p) { return std::string(p.param.name); });

// Cut and damaged copies of a golden body either load or fail with a clear error; a failure
// changes nothing. Run under the sanitizers as well.
TEST(DamagedInput, TruncatedAndMutatedBodies)
{
    const QByteArray golden = qortest::ReadTestData(QStringLiteral("docxml/styles-items.xml"));
    Loaded l;
    const TRVDocument before = l.doc;
    const QByteArray savedBefore = SaveBytes(l.x);
    int failures = 0;
    const auto attempt = [&](const QByteArray &bytes) {
        try {
            LoadBytes(l.x, bytes);
        } catch (const ERichViewXMLError &e) {
            EXPECT_FALSE(e.Message().isEmpty());
            ExpectUnchanged(l, before, savedBefore);
            ++failures;
            return;
        }
        // A body that loads is restored for the next attempt.
        LoadBytes(l.x, golden);
    };
    for (qsizetype n = 0; n < golden.size(); n += 23)
        attempt(golden.left(n));
    QRandomGenerator rng(20261212);
    const QByteArray hostile = "<>\"&;$-0123456789 /abcxyz\xff\x01";
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes = golden;
        const int changes = 1 + static_cast<int>(rng.bounded(4));
        for (int k = 0; k < changes; ++k) {
            const int pos = static_cast<int>(rng.bounded(static_cast<int>(bytes.size())));
            bytes[pos] = hostile[static_cast<int>(rng.bounded(static_cast<int>(hostile.size())))];
        }
        attempt(bytes);
    }
    EXPECT_GT(failures, 0);
}

} // namespace

namespace {

// Every item kind has a reader and a writer: none is skipped silently on either side.
TEST(ItemKinds, EveryKindIsReadAndWrittenBack)
{
    struct Kind
    {
        const char *element;
        int styleNo;
    };
    for (const Kind k :
         {Kind{"break", rvsBreak}, Kind{"image class=\"TMyGraphic\" img=\"00\"", rvsPicture},
          Kind{"hotimage class=\"TMyGraphic\" img=\"00\"", rvsHotPicture}, Kind{"hotspot", rvsHotspot},
          Kind{"control class=\"TCheckBox\" data=\"x\"", rvsComponent},
          Kind{"table rows=\"1\" cols=\"1\"", rvsTable}, Kind{"marker", rvsListMarker}, Kind{"tab", rvsTab},
          Kind{"label", rvsLabel}, Kind{"seq", rvsSeqItem}, Kind{"footnote", rvsFootnote},
          Kind{"endnote", rvsEndnote}, Kind{"noteref", rvsNoteReference}}) {
        TRVDocument doc;
        TRichViewXML x;
        SetUpAsMainWindow(x, doc);
        LoadBytes(x, CardFile(QByteArray("<document><") + k.element + " /></document>"));
        ASSERT_EQ(doc.RVData.ItemCount(), 1) << k.element;
        EXPECT_EQ(doc.RVData.Item(0).StyleNo(), k.styleNo) << k.element;
        auto out = Parse("<x />");
        x.SaveToXML(Root(*out));
        const TXMLTag *document = Root(*out)->Items.FindTagOfName("document");
        ASSERT_EQ(document->Items.Count(), 1) << k.element;
        EXPECT_TRUE(QByteArray(k.element).startsWith(document->Items.Items(0)->Name)) << k.element;
    }
}

} // namespace

namespace {

QByteArray PngChunk(const QByteArray &type, const QByteArray &data, qint64 claimedLength = -1)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(claimedLength < 0 ? data.size() : claimedLength),
                          chunk.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(body.constData()),
                                                     static_cast<uInt>(body.size()))),
                          crc.data());
    return chunk + body + crc;
}

QByteArray PngHeader(quint32 width, quint32 height, quint8 depth = 8)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = char(depth); // bits per sample
    ihdr[9] = 2;           // RGB
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr);
}

} // namespace

namespace {

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 0)) << format;
    return bytes;
}

// A GIF whose screen is Width x Height and whose one frame is a single pixel: what a flat picture
// compresses to, and what a hostile one declares.
QByteArray FlatGif(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    gif += char(width & 0xFF);
    gif += char(width >> 8);
    gif += char(height & 0xFF);
    gif += char(height >> 8);
    gif += QByteArray("\x80\x00\x00"
                      "\xFF\xFF\xFF"
                      "\x00\x00\x00",
                      9);                                              // two colours, white first
    gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // a 1 x 1 frame
    gif += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);                  // clear, 0, end; trailer
    return gif;
}

} // namespace

// Pictures of many pixels in few bytes are ordinary (a blank page, a screenshot of a dialog, a scan in
// black and white): they are bounded by the memory their image takes, so they load however well they
// compress, while a picture whose image would not fit that memory is refused before it is decoded.
TEST(DamagedInput, PicturesAreBoundByTheMemoryTheirImageNeeds)
{
    QImage blank(1920, 1080, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    QImage dialog(1920, 1080, QImage::Format_RGB32);
    dialog.fill(QColor(0xEF, 0xEF, 0xEF));
    {
        QPainter p(&dialog);
        p.fillRect(QRect(660, 390, 600, 300), Qt::white);
        p.fillRect(QRect(660, 390, 600, 30), QColor(0x30, 0x60, 0xA0));
        p.fillRect(QRect(1100, 640, 140, 34), QColor(0xDD, 0xDD, 0xDD));
    }
    // As screenshot tools store few colours: in a palette.
    dialog = dialog.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QImage scan(2550, 3300, QImage::Format_Mono);
    scan.fill(0);
    for (int y = 300; y < 3000; y += 60)
        for (int x = 200; x < 2350; ++x)
            scan.setPixel(x, y, 1);
    QImage deep(1920, 1080, QImage::Format_RGBA64);
    deep.fill(Qt::white);

    struct Case
    {
        const char *Name;
        QByteArray Data;
        const char *ClassName;
        QSize Size; // empty when the picture is refused
        bool Flat;  // fewer than one byte for a thousand of its image
    };
    const Case cases[] = {
        {"blank PNG", Encoded(blank, "PNG"), "TPNGObject", {1920, 1080}, true},
        {"screenshot of a dialog", Encoded(dialog, "PNG"), "TPNGObject", {1920, 1080}, true},
        {"1-bit scan", Encoded(scan, "PNG"), "TPNGObject", {2550, 3300}, true},
        {"16-bit PNG", Encoded(deep, "PNG"), "TPNGObject", {1920, 1080}, false},
        {"flat GIF", FlatGif(1920, 1080), "TGIFImage", {1920, 1080}, true},
        {"GIF declaring 65535 x 65535", FlatGif(65535, 65535), "TGIFImage", {}, false},
        {"PNG declaring 40000 x 40000",
         PngHeader(40000, 40000) + PngChunk("IEND", {}),
         "TPNGObject",
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Flat) {
            EXPECT_LT(c.Data.size() * 1024, qint64(c.Size.width()) * c.Size.height() * 4) << c.Data.size();
        }
        const QByteArray body = "<style><font /><para /></style><document><image class=\"" +
                                QByteArray(c.ClassName) + "\" img=\"" + c.Data.toHex().toUpper() +
                                "\" /></document>";
        Loaded l;
        auto tree = Parse(CardFile(body));
        QString error;
        try {
            l.x.LoadFromXML(Root(*tree));
        } catch (const ERichViewXMLError &e) {
            error = e.Message();
        }
        if (c.Size.isEmpty()) {
            EXPECT_TRUE(error.contains(QLatin1String("cannot be read"))) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(l.doc.RVData.ItemCount(), 1);
        const auto &picture = static_cast<const TRVGraphicItemInfo &>(l.doc.RVData.Item(0));
        EXPECT_EQ(picture.Image.ToImage().size(), c.Size);
    }

    // Near the bound only the header matters: each sample of a 16-bit picture takes twice the memory.
    struct Edge
    {
        quint32 Width, Height;
        quint8 Depth;
        bool Passes;
    };
    for (const Edge &e : {Edge{8192, 8192, 8, true}, Edge{8192, 8193, 8, false}, Edge{5792, 5792, 16, true},
                          Edge{6000, 6000, 16, false}}) {
        QByteArray png = PngHeader(e.Width, e.Height, e.Depth) + PngChunk("IEND", {});
        EXPECT_EQ(CheckPictureData(png), e.Passes) << e.Width << " x " << e.Height << " at " << int(e.Depth);
    }

    // A JPEG start before GIF data: the JPEG decoder fails and answers with an image format outside the
    // enumeration, which must not be taken as one (the sanitizers stop on it); a picture of 4 x 4 passes.
    EXPECT_TRUE(CheckPictureData(
        QByteArray::fromBase64("/9j/4EdJRjg5YQQABADwAAAAAP8AAAAh+QQAAAAAACwAAAAABAAEAAACBISPCQUAOw==")));
}

// A few hundred bytes of picture that claim a gigabyte (a text chunk longer than the picture) or a
// picture of billions of pixels: the body is refused saying why, and reading it costs a few megabytes,
// not what the picture claims.
TEST(DamagedInput, PicturesThatClaimMoreThanTheyHoldCostNothing)
{
    struct Case
    {
        const char *Name;
        QByteArray Png;
        const char *Why;
    };
    const Case cases[] = {
        {"text chunk claiming 1 GB",
         PngHeader(1, 1) +
             PngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(200, 'x'), qint64(1) << 30),
         "claims 1073741824 bytes"},
        {"40000 x 40000 pixels in a few bytes", PngHeader(40000, 40000) + PngChunk("IEND", {}), "pixels"},
        {"the largest size a header can give", PngHeader(0x7FFFFFFF, 0x7FFFFFFF) + PngChunk("IEND", {}),
         "pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_LT(c.Png.size(), 300);
        const QByteArray body = "<style><font /><para /></style><document><utext>" + QByteArray(10000, 'w') +
                                "</utext><image class=\"TPNGObject\" img=\"" + c.Png.toHex().toUpper() +
                                "\" /></document>";
        const qortest::tCappedChild child =
            qortest::RunCappedChild(qint64(4) << 30, 30, [&](const auto &report) {
                rusage before{};
                getrusage(RUSAGE_SELF, &before);
                QString error;
                {
                    Loaded l;
                    auto tree = Parse(CardFile(body));
                    try {
                        l.x.LoadFromXML(Root(*tree));
                    } catch (const ERichViewXMLError &e) {
                        error = e.Message();
                    }
                }
                rusage after{};
                getrusage(RUSAGE_SELF, &after);
                report(QByteArray::number(static_cast<qint64>(after.ru_maxrss - before.ru_maxrss) >> 10) +
                       " MB|" + error.toUtf8());
                return 0;
            });
        ASSERT_TRUE(child.Passed()) << "the reader died (signal " << child.Status << ")";
        const QList<QByteArray> parts = child.Output.trimmed().split('|');
        ASSERT_EQ(parts.size(), 2) << child.Output.constData();
        EXPECT_LT(parts[0].split(' ').first().toInt(), 16) << "grew by " << parts[0].constData();
        EXPECT_TRUE(parts[1].contains("cannot be read") && parts[1].contains(c.Why)) << parts[1].constData();
    }
}
