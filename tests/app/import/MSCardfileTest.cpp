/*
 * Tests the Microsoft Cardfile importer on files built in memory by MakeCrd. Such a file holds a
 * "MGC" signature and a little-endian 16-bit card count at offset 3, then 52-byte index entries
 * from offset 5, each with a 32-bit block offset at +6 and the title at +11. Each data block has a
 * 16-bit text length at +2 before the text. The cases cover decoding of titles, text and links,
 * refusal of other files, partial import up to the first damaged card, random input, and index
 * entries sharing one block. LoadCardfile_CRD appends to the cards a file already holds, while
 * ReadCRDCards and ReadCRDCard give the raw per-card view.
 */
#include "app/import/MSCardfile.h"

#include "app/support/ImportTestSupport.h"
#include "model/oCrdBase.h"
#include "model/oCrdCardFile.h"
#include "support/CappedChild.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace importtest;

namespace {

struct CrdCard
{
    QByteArray Title; // the 41 bytes of the index line are made from it, NUL-padded
    QByteArray Text;
};

// Writes in place, so the buffer must already reach at + 2 bytes; it is never grown.
void PutU16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void PutU32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// A Cardfile file laid out as the accessory writes it: header, the 52-byte index entries, then
// the data blocks. The blocks are written in reverse card order, so that only the offsets can
// put the texts with the right cards.
QByteArray MakeCrd(const std::vector<CrdCard> &cards)
{
    // The header is 5 bytes, plus 52 per card, so 5 cards give 265 and the first block appended
    // starts there. Because the loop runs backwards, that block belongs to card index 4.
    const qsizetype indexEnd = 5 + 52 * static_cast<qsizetype>(cards.size());
    QByteArray b(indexEnd, '\0');
    b.replace(0, 3, "MGC");
    PutU16(b, 3, static_cast<quint16>(cards.size()));
    for (qsizetype i = static_cast<qsizetype>(cards.size()) - 1; i >= 0; --i) {
        const CrdCard &c = cards[static_cast<std::size_t>(i)];
        const qsizetype entry = 5 + 52 * i;
        b[entry + 10] = '\0';
        QByteArray title = c.Title.left(41);
        b.replace(entry + 11, title.size(), title);
        // The block offset is the current end of the buffer, taken before the 4-byte head and the
        // text are appended. The text length goes at +2 of the head, and its first two bytes stay
        // zero.
        const qsizetype block = b.size();
        PutU32(b, entry + 6, static_cast<quint32>(block));
        QByteArray head(4, '\0');
        PutU16(head, 2, static_cast<quint16>(c.Text.size()));
        b += head + c.Text;
    }
    return b;
}

class MSCardfileTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("cards.crd"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(qortest::WriteFileBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// The samples cover high bytes in a title, CRLF text with a blank line and a web address, empty
// text, titles of exactly 40 and 41 bytes, and text with an embedded NUL. The NUL is appended as a
// char because a const char* constructor would stop at it.
const std::vector<CrdCard> SampleCards = {
    {"M\xFC"
     "ller \x80 Caf\xE9",
     "First line \x93quoted\x94\r\nSee www.example.com for more\r\n\r\nLast"},
    {"Empty card", ""},
    {QByteArray(40, 'T'), "forty"},
    {QByteArray(41, 'U'), "forty-one"},
    {"Mail", QByteArray("write to joe@example.org") + '\0' + QByteArray("hidden after the NUL")},
};

} // namespace

TEST_F(MSCardfileTest, ReadsEveryCardInIndexOrderWithTitleTextAndLinks)
{
    const QString path = Write(MakeCrd(SampleCards));
    ASSERT_TRUE(IsMSCardfile(path));
    tCardFile file;
    file.SetXMLTags();
    // Creation times must not be earlier than this moment, taken 61 seconds back.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-61);
    QString message;
    ASSERT_TRUE(LoadCardfile_CRD(file, path, &message)) << message.toStdString();
    ASSERT_EQ(file.Cards->CardsCount(), 5);

    const TCard &first = *file.Cards->GetCard(0);
    EXPECT_EQ(first.Title(), QStringLiteral("Müller € Café"));
    const TRVDocument body = CardBody(first);
    // CRLF splits the text into paragraphs, the blank line becomes an empty paragraph, and every
    // item keeps paragraph style 0.
    EXPECT_EQ(Paragraphs(body), (QStringList{QStringLiteral("First line \u201Cquoted\u201D"),
                                             QStringLiteral("See www.example.com for more"), QString(),
                                             QStringLiteral("Last")}));
    EXPECT_EQ(LinkTargets(body), QStringList{QStringLiteral("www.example.com")});
    for (int i = 0; i < body.RVData.ItemCount(); ++i)
        EXPECT_EQ(body.RVData.Item(i).ParaNo, 0);

    EXPECT_EQ(file.Cards->GetCard(1)->Title(), QStringLiteral("Empty card"));
    // A card with empty text still gets one paragraph holding a single space.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(1))), QStringList{QStringLiteral(" ")});
    EXPECT_EQ(file.Cards->GetCard(2)->Title(), QString(40, QLatin1Char('T')));
    EXPECT_EQ(file.Cards->GetCard(3)->Title(), QString(41, QLatin1Char('U')));
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(3))), QStringList{QStringLiteral("forty-one")});
    const TRVDocument mail = CardBody(*file.Cards->GetCard(4));
    // Text after the NUL is dropped, and the address becomes a link with a mailto: prefix.
    EXPECT_EQ(Paragraphs(mail), QStringList{QStringLiteral("write to joe@example.org")});
    EXPECT_EQ(LinkTargets(mail), QStringList{QStringLiteral("mailto:joe@example.org")});

    // Each card gets its own UID, equal creation and modification times, and an XML tag under
    // file.XMLCards.
    QStringList uids;
    for (int i = 0; i < 5; ++i) {
        const TCard &card = *file.Cards->GetCard(i);
        uids << card.UID();
        bool ok = false;
        EXPECT_GE(DateTimeToQDateTime(card.GetCreatedDT(&ok)), before);
        EXPECT_TRUE(ok);
        EXPECT_EQ(card.CreatedAt(), card.ModifiedAt());
        EXPECT_EQ(card.XMLtag()->Parent, file.XMLCards);
    }
    uids.removeDuplicates();
    EXPECT_EQ(uids.size(), 5);
}

TEST_F(MSCardfileTest, ACardfileWithoutCardsAddsNothing)
{
    tCardFile file;
    file.SetXMLTags();
    QString message;
    EXPECT_TRUE(LoadCardfile_CRD(file, Write(MakeCrd({})), &message));
    EXPECT_EQ(file.Cards->CardsCount(), 0);
}

TEST_F(MSCardfileTest, OtherFilesAreRefusedWithTheirName)
{
    // The cases are a wrong signature, two bytes, an empty file and a file that doesn't exist.
    // Each is refused by both IsMSCardfile and the loader, with the same message naming the path,
    // and no card is added.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool create;
    } cases[] = {
        {"other.crd", "RRG\x01\x00", true},
        {"short.crd", "MG", true},
        {"empty.crd", "", true},
        {"missing.crd", "", false},
    };
    for (const auto &c : cases) {
        const QString path = c.create ? Write(c.bytes, QString::fromLatin1(c.name))
                                      : dir.filePath(QString::fromLatin1(c.name));
        EXPECT_FALSE(IsMSCardfile(path)) << c.name;
        tCardFile file;
        file.SetXMLTags();
        QString message;
        EXPECT_FALSE(LoadCardfile_CRD(file, path, &message)) << c.name;
        EXPECT_EQ(message, QStringLiteral("Probably ") + path + QStringLiteral(" is not Microsoft CRD file."))
            << c.name;
        EXPECT_EQ(file.Cards->CardsCount(), 0) << c.name;
    }
}

// A file damaged near its end keeps the cards before the damage, and the message names the first card that
// lies past the end.
TEST_F(MSCardfileTest, ADamagedFileKeepsTheCardsBeforeTheDamageAndSaysWhichCardLiesPastTheEnd)
{
    const QByteArray good = MakeCrd(SampleCards);
    // Each lambda copies the intact file and patches one field, so every case carries exactly one
    // fault.
    auto withU32 = [&](qsizetype at, quint32 v) {
        QByteArray b = good;
        PutU32(b, at, v);
        return b;
    };
    auto withU16 = [&](qsizetype at, quint16 v) {
        QByteArray b = good;
        PutU16(b, at, v);
        return b;
    };
    // This is card 1's block, which is the last block in the file because blocks are written in
    // reverse. A length of 0xFFFF there runs past the end, and "last text cut short" damages card
    // 1 in the same way.
    const qsizetype firstBlock = qFromLittleEndian<quint32>(good.constData() + 5 + 6);
    const auto lastCard = static_cast<int>(SampleCards.size());
    std::vector<TCRDCard> all;
    ASSERT_TRUE(ReadCRDCards(good, all));
    // This is card 5's block, the first one after the index. At length 0xFFFF it overruns every
    // block after it, so cards 1–4 are kept.
    const qsizetype lastBlock = qFromLittleEndian<quint32>(good.constData() + 5 + 52 * (lastCard - 1) + 6);
    const struct
    {
        const char *what;
        QByteArray bytes;
        // damagedCard counts from 1. Cutting into the third entry also drops every block, so card
        // 1's offset already lies past the end.
        int damagedCard; // the first card that cannot be read, 0 when not checked
    } cases[] = {
        {"header cut after the signature", good.left(4), 0},
        {"index cut in the third entry", good.left(5 + 52 * 2 + 20), 1},
        {"offset past the end", withU32(5 + 52 * 1 + 6, static_cast<quint32>(good.size())), 2},
        {"offset at the top of the range", withU32(5 + 6, 0xFFFFFFFFu), 1},
        {"text length past the end", withU16(firstBlock + 2, 0xFFFF), 1},
        {"last text cut short", good.left(good.size() - 1), 1},
        {"text length of the last card past the end", withU16(lastBlock + 2, 0xFFFF), lastCard},
    };
    for (const auto &c : cases) {
        tCardFile file;
        file.SetXMLTags();
        // The card already present shows that import appends and that a failed import keeps it
        // together with the cards read before the damage.
        file.Cards->AddNewCard(QStringLiteral("already there"));
        QString message;
        EXPECT_FALSE(LoadCardfile_CRD(file, Write(c.bytes), &message)) << c.what;
        EXPECT_TRUE(message.contains(QStringLiteral("damaged"))) << c.what << ": " << message.toStdString();
        // Cards before the damaged one are kept, for example damagedCard 2 keeps 1. A header-level
        // fault with damagedCard 0 keeps none.
        const int kept = std::max(0, c.damagedCard - 1);
        if (c.damagedCard > 0) {
            EXPECT_TRUE(message.contains(QStringLiteral("card %1 lies past the end").arg(c.damagedCard)))
                << c.what << ": " << message.toStdString();
        }
        if (kept > 0) {
            EXPECT_TRUE(message.contains(QStringLiteral("The %1 card(s) before it were read.").arg(kept)))
                << c.what << ": " << message.toStdString();
        }
        ASSERT_EQ(file.Cards->CardsCount(), 1 + kept) << c.what;
        EXPECT_EQ(file.XMLCards->Items.Count(), 1 + kept) << c.what;
        // The kept cards follow the existing one, with titles equal to those read from the intact
        // file.
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(file.Cards->GetCard(1 + i)->Title(), all[std::size_t(i)].Title) << c.what;
    }
}

TEST_F(MSCardfileTest, RandomBytesAfterTheSignatureGiveAllCardsOrThoseBeforeTheDamage)
{
    // The fixed seed makes the 300 rounds of 3 to 302 bytes repeat exactly. Success must coincide
    // with an empty message and yield exactly the stored card count. Failure must yield exactly
    // the cards before the first one ReadCRDCard rejects.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes("MGC");
        const int size = static_cast<int>(random.bounded(300));
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(random.bounded(256));
        // Even rounds force a count of 0 to 3 so that some files can be read in full. PutU16
        // writes bytes 3 and 4 in place, so the buffer needs at least 5 bytes.
        if (bytes.size() >= 5 && round % 2 == 0)
            PutU16(bytes, 3, static_cast<quint16>(random.bounded(4)));
        std::vector<TCRDCard> cards;
        QString message;
        const bool read = ReadCRDCards(bytes, cards, &message);
        EXPECT_EQ(read, message.isEmpty()) << round;
        if (read) {
            EXPECT_EQ(cards.size(), qFromLittleEndian<quint16>(bytes.constData() + 3)) << round;
        } else {
            // Exactly the cards before the first one that cannot be read.
            TCRDCard card;
            for (std::size_t i = 0; i < cards.size(); ++i) {
                ASSERT_TRUE(ReadCRDCard(bytes, int(i), card)) << round;
                EXPECT_EQ(card.Title, cards[i].Title) << round;
            }
            EXPECT_FALSE(ReadCRDCard(bytes, int(cards.size()), card)) << round;
        }
    }
}

// Index entries that all name one text block: 3.4 MB of file asking for 4 GB of card text. It is
// refused before any card is made, within a few hundred megabytes; a few entries sharing a block
// still come in.
TEST_F(MSCardfileTest, IndexEntriesSharingOneTextAreCountedOncePerCard)
{
    // All the entries point at the one block right after the index, and each has the title "card".
    const auto sharing = [](int entries, qsizetype textLength) {
        QByteArray b(5 + 52 * qsizetype(entries), '\0');
        b.replace(0, 3, "MGC");
        PutU16(b, 3, static_cast<quint16>(entries));
        for (int i = 0; i < entries; ++i) {
            b.replace(5 + 52 * i + 11, 4, "card");
            PutU32(b, 5 + 52 * i + 6, static_cast<quint32>(b.size()));
        }
        QByteArray head(4, '\0');
        PutU16(head, 2, static_cast<quint16>(textLength));
        return b + head + QByteArray(textLength, 'x');
    };
    const QString few = Write(sharing(3, 1000), QStringLiteral("few.crd"));
    // 65535 entries of 52 bytes make about 3.4 MB, yet counting the 65535-byte text once per card
    // would come to about 4.3 GB.
    const QString bomb = Write(sharing(65535, 65535), QStringLiteral("bomb.crd"));
    ASSERT_LT(QFileInfo(bomb).size(), 4 << 20);

    tCardFile file;
    file.SetXMLTags();
    QString message;
    ASSERT_TRUE(LoadCardfile_CRD(file, few, &message)) << message.toStdString();
    EXPECT_EQ(file.Cards->CardsCount(), 3);

    // The loader runs in a child capped at 400 MiB, and the error text is reported back. The child
    // returns 0 only when the file was refused and no card was made. Exited is false if the child
    // died on a signal instead.
    const qortest::tCappedChild child = qortest::RunCappedChild(400u << 20, 20, [&](const auto &report) {
        tCardFile target;
        target.SetXMLTags();
        QString error;
        const bool read = LoadCardfile_CRD(target, bomb, &error);
        report(error.toUtf8());
        return read || target.Cards->CardsCount() != 0 ? 1 : 0;
    });
    ASSERT_TRUE(child.Exited) << "the reader died with 400 MB to spare (signal " << child.Status << ")";
    EXPECT_EQ(child.Status, 0) << "the file was not refused";
    EXPECT_TRUE(child.Output.contains("share their texts")) << child.Output.constData();
}
