/*
 * Tests of the card model, each built on a fresh tCardFile whose Cards list and XMLCards element
 * are checked against each other. The tests cover a new card's element and its attributes, the
 * card time format, the body helpers, the cleanup of style attributes, lookups and sort orders,
 * views that hold cards without owning them, and the ways cards move between files. Those ways are
 * ImportCard's copy, ReleaseCards followed by AdoptCard, and AdoptAll. Where a time must be known,
 * a FixedClock pins it for the test's scope. Several tests also check that the global
 * XMLWriteThrough is still set after reading or writing attributes.
 */
#include "CardTestSupport.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>
#include <memory>

using cardtest::AttrNames;
using cardtest::FixedClock;

namespace {

// The time has 42 milliseconds, so a check against it shows that the card time string keeps them
// as three digits, ":042".
const QDateTime kNow(QDate(2011, 11, 19), QTime(14, 5, 9, 42));

TEST(Card, NewCardWritesUidAndTimesInOrder)
{
    // Held for the whole test, so CreatedAt can be compared with a fixed string.
    FixedClock clock(kNow);
    tCardFile file;
    TCard *card = file.Cards->AddNewCard("Title");
    ASSERT_TRUE(card->XMLtag());
    EXPECT_EQ(card->XMLtag()->Name, "card");
    EXPECT_EQ(card->XMLtag()->Parent, file.XMLCards);
    // The order of the attributes is checked as well as their presence: UID, created, modified,
    // then title.
    EXPECT_EQ(AttrNames(card->XMLtag()), QStringList({"UID", "created", "modified", "title"}));
    EXPECT_EQ(card->CreatedAt(), "2011.11.19 14:05:09:042");
    EXPECT_EQ(card->ModifiedAt(), card->CreatedAt());
    // "c", then upper-case hex digits in groups of 8-4-4-4-12.
    EXPECT_TRUE(QRegularExpression("^c[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(card->UID())
                    .hasMatch())
        << card->UID().toStdString();
    // A new card has no icon (-1) and is not locked.
    EXPECT_EQ(card->IconID(), -1);
    EXPECT_FALSE(card->Locked());
    // Even with the clock fixed, a second card made at the same instant must get a different UID.
    EXPECT_NE(file.Cards->AddNewCard("other")->UID(), card->UID());
}

// Cards made many a millisecond, as an import makes them, on the system clock: each gets its own
// version 4 identifier and the time it was made.
TEST(Card, CardsMadeInABurstKeepUniqueUidsAndTheirTime)
{
    // Enough cards that many are made within one millisecond.
    constexpr int kCards = 20000;
    tCardFile file;
    // The card time string has fixed-width fields from year down to millisecond, so comparing the
    // strings as text compares the times.
    const QString before = CardDateTimeToStr(QDateTime::currentDateTime());
    for (int i = 0; i < kCards; ++i)
        file.Cards->AddNewCard(QString());
    const QString after = CardDateTimeToStr(QDateTime::currentDateTime());
    // Version 4 layout: the third group starts with 4 and the fourth with 8, 9, A or B.
    const QRegularExpression guid("^c[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    QSet<QString> uids;
    for (int i = 0; i < kCards; ++i) {
        const TCard *card = file.Cards->GetCard(i);
        ASSERT_TRUE(guid.match(card->UID()).hasMatch()) << card->UID().toStdString();
        uids.insert(card->UID());
        ASSERT_GE(card->CreatedAt(), before);
        ASSERT_LE(card->CreatedAt(), after);
        ASSERT_EQ(card->ModifiedAt(), card->CreatedAt());
    }
    // No two of the 20000 UIDs are equal.
    EXPECT_EQ(uids.size(), kCards);
    EXPECT_LT(file.Cards->GetCard(0)->CreatedAt(), after) << "the clock is read again as time passes";
}

TEST(Card, AttributesFollowTheWritingRule)
{
    tCardFile file;
    TCard *card = file.Cards->AddNewCard(QString());
    TXMLTag *tag = card->XMLtag();
    // A missing attribute reads as "<absent>", so it can be told apart from one that is present
    // but empty.
    auto attr = [tag](const char *name) {
        const TXMLAttr *a = tag->Attr.FindAttrOfName(name);
        return a ? a->Value.ToString() : QStringLiteral("<absent>");
    };
    // A card made with an empty title writes no title attribute at all.
    EXPECT_EQ(attr("title"), "<absent>");

    card->SetTitle("a>b");
    // A '>' in the title is written into the attribute as "{[gt]}".
    EXPECT_EQ(attr("title"), "a{[gt]}b");
    card->SetIconID(0);
    // Icon 0 is a real icon and is written; only -1 removes the attribute.
    EXPECT_EQ(attr("iconID"), "0");
    card->SetIconID(-1);
    EXPECT_EQ(attr("iconID"), "<absent>");
    card->SetLocked(true);
    // Locked is written as "Y" and removed again when unset.
    EXPECT_EQ(attr("locked"), "Y");
    card->SetPhoneNr("555");
    EXPECT_EQ(attr("phone"), "555");
    card->SetPhoneNr(QString());
    EXPECT_EQ(attr("phone"), "<absent>");
    // iconID and phone were removed again, so only locked follows the four attributes every new
    // card has.
    EXPECT_EQ(AttrNames(tag), QStringList({"UID", "created", "modified", "title", "locked"}));
    card->SetLocked(false);
    EXPECT_EQ(attr("locked"), "<absent>");

    // The element is edited directly and GetFromXML reads it back: the escapes decode, so
    // "x{[gt]}y{[gt]}" becomes "x>y>", and a lower-case "y" does not count as locked.
    tag->Attr.FindMutableAttrOfName("title")->Value = "x{[gt]}y{[gt]}";
    tag->Attr.AddAttr("iconID", "7");
    tag->Attr.AddAttr("locked", "y");
    card->GetFromXML();
    EXPECT_EQ(card->Title(), "x>y>");
    EXPECT_EQ(card->IconID(), 7);
    EXPECT_FALSE(card->Locked());
    EXPECT_TRUE(XMLWriteThrough);
}

TEST(Card, ReadingAnElementWritesNothing)
{
    TXMLTree tree("UTF-8");
    // One card lacks UID and times and has an iconID that is not a number; a second child of the
    // list has another element name.
    tree.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cards>\r\n<card iconID=\"x\" locked=\"N\" />"
               "\r\n<foreign title=\"f\" />\r\n</cards>");
    // The bytes before loading, to show that loading writes nothing into the tree.
    const QByteArray before = tree.SaveToBytes(false);
    // An owning list over the tree's first element, the "cards" element.
    TCards cards(tree.Items.Items(0), TCardsOwnership::Owning);
    cards.LoadFromXMLtree();
    // Both children become cards, the "foreign" element too, and its title is read.
    ASSERT_EQ(cards.CardsCount(), 2);
    // Missing attributes read as empty strings, and an iconID that does not parse reads as -1.
    EXPECT_EQ(cards.GetCard(0)->UID(), "");
    EXPECT_EQ(cards.GetCard(0)->CreatedAt(), "");
    EXPECT_EQ(cards.GetCard(0)->IconID(), -1);
    EXPECT_EQ(cards.GetCard(1)->Title(), "f");
    EXPECT_EQ(tree.SaveToBytes(false), before);
    EXPECT_TRUE(XMLWriteThrough);
}

TEST(Card, CardTime)
{
    EXPECT_EQ(CardDateTimeToStr(kNow), "2011.11.19 14:05:09:042");
    const QString formatted = FormatCardDateTime("2011.11.19 14:05:09:042");
    // 16 characters, starting with the date and hour and ending with the minutes; only the
    // character between hour and minutes is left unchecked.
    ASSERT_EQ(formatted.size(), 16);
    EXPECT_TRUE(formatted.startsWith("2011.11.19 14"));
    EXPECT_TRUE(formatted.endsWith("05"));
    bool ok = false;
    const TDateTime dt = CardStrToDateTime("2011.11.19 14:05:09:042", &ok);
    EXPECT_TRUE(ok);
    // The converted time compares equal to 14:05:09 with no milliseconds.
    EXPECT_EQ(DateTimeToQDateTime(dt), QDateTime(QDate(2011, 11, 19), QTime(14, 5, 9)));
    // The value counts days as a double: noon on 1899.12.31 is 1.5, so day 0 is 1899.12.30 and the
    // half is twelve hours.
    EXPECT_DOUBLE_EQ(CardStrToDateTime("1899.12.31 12:00:00:000"), 1.5);
    // Bad inputs are empty, a word, month 13 and other separators; each sets ok to false and
    // formats to an empty string.
    for (const char *bad : {"", "yesterday", "2011.13.01 00:00:00:000", "2011-11-19 14:05"}) {
        CardStrToDateTime(bad, &ok);
        EXPECT_FALSE(ok) << bad;
        EXPECT_EQ(FormatCardDateTime(bad), "") << bad;
    }
}

TEST(Card, BodyHelpers)
{
    tCardFile file;
    TCard *card = file.Cards->AddNewCard("t");
    // A card with no body element counts as empty.
    EXPECT_TRUE(card->IsEmpty());
    card->EnsureTextTag();
    // Without a document element, EnsureTextTag adds nothing, not even the document.
    EXPECT_EQ(card->GetDocumentTag(), nullptr);
    // Written with a capital D, and GetDocumentTag still finds it.
    TXMLTag *doc = card->XMLtag()->Items.AddTag("Document", card->XMLtag(), file.XMLTree.get());
    EXPECT_EQ(card->GetDocumentTag(), doc);
    // An empty document element still leaves the card empty; EnsureTextTag then adds a child, and
    // the card is no longer empty.
    EXPECT_TRUE(card->IsEmpty());
    card->EnsureTextTag();
    EXPECT_FALSE(card->IsEmpty());
    card->EnsureTextTag();
    // A second call adds no second child.
    EXPECT_EQ(doc->Items.Count(), 1);

    // The body as the program writes it, with Unicode text runs, is not empty and gets no extra element.
    TCard *written = file.Cards->AddNewCard("u");
    // Lower-case "document" with a "utext" child is the body as written by the program.
    TXMLTag *udoc = written->XMLtag()->Items.AddTag("document", written->XMLtag(), file.XMLTree.get());
    udoc->Items.AddTag("utext", udoc, file.XMLTree.get())->SetValueString("body");
    EXPECT_FALSE(written->IsEmpty());
    written->EnsureTextTag();
    EXPECT_EQ(udoc->Items.Count(), 1);
}

TEST(Card, CleanUpKeepsOnlyAChangedBackground)
{
    struct Case
    {
        QByteArray attrs;
        QByteArray kept;
    };
    const Case cases[] = {
        {R"(backstyle="color" backcolor="clNone" backimg="" leftmargin="5")", ""},
        {R"(backcolor="clYellow" leftmargin="5")", R"(backstyle="color" backcolor="clYellow")"},
        {R"(backcolor="clYellow" backstyle="tiled")", R"(backcolor="clYellow" backstyle="tiled")"},
        {R"(backimg="pic.png" backstyle="color")", R"(backimg="pic.png")"},
        {R"(BackColor="clRed")", ""},
    };
    for (const auto &c : cases) {
        tCardFile file;
        TCard *card = file.Cards->AddNewCard("t");
        // AddTag takes the element name followed by its attributes in one string.
        TXMLTag *style = card->XMLtag()->Items.AddTag("style a=\"1\"", card->XMLtag(), file.XMLTree.get());
        TXMLTag *doc =
            card->XMLtag()->Items.AddTag("document " + c.attrs, card->XMLtag(), file.XMLTree.get());
        card->CleanUp();
        QByteArray kept;
        for (const auto &a : doc->Attr.List())
            kept += (kept.isEmpty() ? "" : " ") + a.Name + "=\"" + a.Value.toUtf8() + "\"";
        EXPECT_EQ(kept, c.kept) << c.attrs.constData();
        // The style element loses all of its attributes in every case.
        EXPECT_TRUE(style->Attr.IsEmpty());
    }
}

TEST(Cards, LookupsAndBounds)
{
    tCardFile file;
    TCard *a = file.Cards->AddNewCard("Apple pie");
    TCard *b = file.Cards->AddNewCard("apple");
    // Indices outside 0..count-1 give null rather than failing.
    EXPECT_EQ(file.Cards->GetCard(-1), nullptr);
    EXPECT_EQ(file.Cards->GetCard(2), nullptr);
    EXPECT_EQ(file.Cards->GetCard(1), b);
    // A lookup by UID ignores case.
    EXPECT_EQ(file.Cards->GetCardbyUID(a->UID().toLower()), a);
    EXPECT_EQ(file.Cards->GetCardbyUID("cNOPE"), nullptr);
    EXPECT_EQ(file.Cards->GetCardbyTitle("apple"), b);
    // A lookup by title is exact and case-sensitive.
    EXPECT_EQ(file.Cards->GetCardbyTitle("APPLE"), nullptr);
    // With false, "pple" is found inside "Apple pie" at index 0; with true, no title matches it.
    EXPECT_EQ(file.Cards->GetCardIndexByTitle("pple", false), 0);
    EXPECT_EQ(file.Cards->GetCardIndexByTitle("pple", true), -1);
    EXPECT_EQ(file.Cards->GetCardIndex(b), 1);
    EXPECT_EQ(file.Cards->GetCardIndex(nullptr), -1);
    // Deleting null does nothing; deleting a card also removes its element.
    file.Cards->DeleteCard(nullptr);
    file.Cards->DeleteCard(a);
    EXPECT_EQ(file.Cards->CardsCount(), 1);
    EXPECT_EQ(file.XMLCards->Items.Count(), 1);
    EXPECT_EQ(file.Cards->GetCardbyUID(b->UID()), b);
}

TEST(Cards, SortOrders)
{
    struct Row
    {
        const char *title;
        const char *created;
        const char *modified;
        int icon;
    };
    const Row rows[] = {
        {"banana", "2011.01.03 00:00:00:000", "2012.01.01 00:00:00:000", 2},
        {"Apple", "2011.01.02 00:00:00:000", "2012.01.03 00:00:00:000", 10},
        {"cherry", "2011.01.01 00:00:00:000", "2012.01.02 00:00:00:000", -1},
        {"apple", "2011.01.04 00:00:00:000", "2012.01.02 00:00:00:000", 2},
    };
    tCardFile file;
    for (const Row &r : rows) {
        TCard *c = file.Cards->AddNewCard(r.title);
        c->SetCreatedAt(r.created);
        c->SetModifiedAt(r.modified);
        c->SetIconID(r.icon);
    }
    // The document before any sort; sorting reorders the list only, so the bytes must stay the
    // same.
    const QByteArray before = file.XMLTree->SaveToBytes(false);
    // Sort 0: title ignoring case, ties on creation time; 1: created; 2: modified, ties on title;
    // 3: icon as text ("-1" < "10" < "2"), ties on title.
    const std::vector<QStringList> expected = {
        {"Apple", "apple", "banana", "cherry"},
        {"cherry", "Apple", "banana", "apple"},
        {"banana", "apple", "cherry", "Apple"},
        {"cherry", "Apple", "apple", "banana"},
    };
    for (int sortBy = 0; sortBy < 4; ++sortBy) {
        file.Cards->SetSortBy(sortBy);
        QStringList titles;
        for (int i = 0; i < file.Cards->CardsCount(); ++i)
            titles << file.Cards->GetCard(i)->Title();
        EXPECT_EQ(titles, expected[static_cast<std::size_t>(sortBy)]) << sortBy;
    }
    // An unknown order keeps the list as it was, which is still sort 3's order, as the check at
    // the end relies on.
    file.Cards->SetSortBy(7);
    EXPECT_EQ(file.XMLTree->SaveToBytes(false), before);

    // A view sorts the same way and leaves the owner's order alone.
    TCards view(nullptr);
    // The view is filled in reverse, so its result cannot come from the order it was filled in.
    for (int i = file.Cards->CardsCount() - 1; i >= 0; --i)
        view.AddCard(file.Cards->GetCard(i));
    view.SetSortBy(2);
    QStringList titles;
    for (int i = 0; i < view.CardsCount(); ++i)
        titles << view.GetCard(i)->Title();
    EXPECT_EQ(titles, expected[2]);
    // Sorting the view left the owner in sort 3's order, with cherry first.
    EXPECT_EQ(file.Cards->GetCard(0)->Title(), expected[3].first());
}

TEST(Cards, ViewsNeverDestroyCards)
{
    tCardFile file;
    TCard *a = file.Cards->AddNewCard("a");
    TCard *b = file.Cards->AddNewCard("b");
    {
        // Made over the cards element, the list owns nothing.
        TCards selection(file.XMLCards);
        EXPECT_FALSE(selection.OwnsCards());
        selection.AddCard(a);
        selection.AddCard(b);
        // Deleting from a view only takes the card out of the view.
        selection.DeleteCard(a);
        EXPECT_EQ(selection.CardsCount(), 1);
        // A view cannot make or import cards, and returns null for both.
        EXPECT_EQ(selection.AddNewCard("x"), nullptr);
        EXPECT_EQ(selection.ImportCard(a), nullptr);
        selection.ClearCards();
        selection.AddCard(b);
    }
    // Leaving the scope destroyed the view, yet both cards and their elements remain.
    EXPECT_EQ(file.Cards->CardsCount(), 2);
    EXPECT_EQ(file.XMLCards->Items.Count(), 2);
    EXPECT_EQ(a->Title(), "a");

    // A card its owner destroys leaves every view.
    TCards view(*file.Cards);
    view.AddCard(a);
    view.AddCard(b);
    file.DeleteCard(a);
    ASSERT_EQ(view.CardsCount(), 1);
    EXPECT_EQ(view.GetCard(0), b);
    // Clearing the owner empties the view and removes the elements.
    file.Cards->ClearCards();
    EXPECT_EQ(view.CardsCount(), 0);
    EXPECT_EQ(file.XMLCards->Items.Count(), 0);
}

// Two open files, each with a view of all its cards and a view of some made over the first view: a card one
// file destroys leaves that file's views, and the other file's views keep every card they had. Whichever goes
// first, the views or their list (as a window closed while another stays open), what stays works on; the
// sanitizers catch a list or a view reaching the other after it has gone.
TEST(Cards, EachListsDeletesReachItsOwnViewsInEveryOrderOfDestruction)
{
    struct tSide
    {
        // Held on the heap, so the list the views point at stays where it is when a tSide is moved
        // out of make.
        std::unique_ptr<tCardFile> File = std::make_unique<tCardFile>();
        std::unique_ptr<TCards> All;
        std::unique_ptr<TCards> Some;
        TCard *Card(const QString &title) const { return File->Cards->GetCardbyTitle(title); }
    };
    // All holds the three cards; Some is made over All and holds the first and third.
    const auto make = [](const QString &prefix) {
        tSide side;
        side.All = std::make_unique<TCards>(*side.File->Cards);
        side.Some = std::make_unique<TCards>(*side.All);
        for (int i = 1; i <= 3; ++i) {
            TCard *card = side.File->Cards->AddNewCard(prefix + QString::number(i));
            side.All->AddCard(card);
            if (i != 2)
                side.Some->AddCard(card);
        }
        return side;
    };
    const auto titles = [](const TCards *view) {
        QStringList t;
        for (const TCards::Entry &e : view->List())
            t << e.Card->Title();
        return t.join(' ');
    };
    enum class tGoesFirst { Views, Owner, OneView };
    for (const tGoesFirst order : {tGoesFirst::Views, tGoesFirst::Owner, tGoesFirst::OneView}) {
        SCOPED_TRACE(static_cast<int>(order));
        tSide a = make("a");
        tSide b = make("b");
        // Both views report the file's list as owner, including the one made over a view.
        EXPECT_EQ(a.All->Owner(), a.File->Cards.get());
        EXPECT_EQ(a.Some->Owner(), a.File->Cards.get()) << "a view made over a view follows its owner";
        TCard *b1 = b.Card("b1");
        const QString uidB1 = b1->UID();
        ASSERT_EQ(b.All->GetCardbyUID(uidB1), b1);

        // Deleting a1 reaches both of a's views, while b's views and UID lookup are untouched.
        a.File->Cards->DeleteCard(a.Card("a1"));
        EXPECT_EQ(titles(a.All.get()), "a2 a3");
        EXPECT_EQ(titles(a.Some.get()), "a3");
        EXPECT_EQ(titles(b.All.get()), "b1 b2 b3");
        EXPECT_EQ(titles(b.Some.get()), "b1 b3");
        EXPECT_EQ(b.All->GetCardbyUID(uidB1), b1);

        switch (order) {
        case tGoesFirst::Views:
            a.All.reset();
            a.Some.reset();
            a.File->Cards->DeleteCard(a.Card("a2"));
            a.File->Cards->ClearCards();
            a.File.reset();
            break;
        case tGoesFirst::Owner:
            // The file goes first: its views are emptied and lose their owner.
            a.File.reset();
            for (TCards *view : {a.All.get(), a.Some.get()}) {
                EXPECT_EQ(view->Count(), 0);
                EXPECT_EQ(view->Owner(), nullptr);
            }
            // Views whose list has gone take cards they are given, and let them go.
            a.All->AddCard(b1);
            EXPECT_EQ(a.All->GetCardbyUID(uidB1), b1);
            a.All->ClearCards();
            a.Some.reset();
            a.All.reset();
            break;
        case tGoesFirst::OneView:
            // One view goes first; the other still follows deletes, and is emptied when the file
            // goes.
            a.Some.reset();
            a.File->Cards->DeleteCard(a.Card("a2"));
            EXPECT_EQ(titles(a.All.get()), "a3");
            a.File.reset();
            EXPECT_EQ(a.All->Count(), 0);
            a.All.reset();
            break;
        }

        // The other file goes on as before: its deletes still reach its own views.
        EXPECT_EQ(titles(b.All.get()), "b1 b2 b3");
        b.File->Cards->DeleteCard(b1);
        EXPECT_EQ(titles(b.All.get()), "b2 b3");
        EXPECT_EQ(titles(b.Some.get()), "b3");
        // After b1's delete its UID finds nothing in the view.
        EXPECT_EQ(b.All->GetCardbyUID(uidB1), nullptr);
        // Clearing b's list empties both of b's views.
        b.File->Cards->ClearCards();
        EXPECT_EQ(b.All->Count(), 0);
        EXPECT_EQ(b.Some->Count(), 0);
    }
}

TEST(Cards, ImportCardCopiesIntoTheDestination)
{
    auto source = std::make_unique<tCardFile>();
    TCard *original = source->Cards->AddNewCard("orig>inal");
    original->SetPhoneNr("123");
    original->SetIconID(4);
    original->SetLocked(true);
    // A body with a background colour and text, to show that the whole subtree is copied.
    TXMLTag *doc = original->XMLtag()->Items.AddTag("document backcolor=\"clRed\"", original->XMLtag(),
                                                    source->XMLTree.get());
    doc->Items.AddTag("text", doc, source->XMLTree.get())->SetValueString("body");

    tCardFile dest;
    TCard *copy = dest.Cards->ImportCard(original);
    // The copy gets a new UID but keeps the creation time and the attribute names in the same
    // order.
    EXPECT_NE(copy->UID(), original->UID());
    EXPECT_EQ(copy->Title(), "orig>inal");
    EXPECT_EQ(copy->PhoneNr(), "123");
    EXPECT_EQ(copy->IconID(), 4);
    EXPECT_TRUE(copy->Locked());
    EXPECT_EQ(copy->CreatedAt(), original->CreatedAt());
    EXPECT_EQ(AttrNames(copy->XMLtag()), AttrNames(original->XMLtag()));
    const QString originalUID = original->UID();
    // The source file is destroyed before the copy's body is read, so the copy must not depend on
    // the source tree.
    source.reset();
    TXMLTag *copiedDoc = copy->GetDocumentTag();
    ASSERT_TRUE(copiedDoc);
    // The copied elements belong to the destination tree; the text sits at level 4.
    EXPECT_EQ(copiedDoc->Root(), dest.XMLTree.get());
    EXPECT_EQ(copiedDoc->Items.Items(0)->Root(), dest.XMLTree.get());
    EXPECT_EQ(copiedDoc->Items.Items(0)->Level(), 4);
    EXPECT_EQ(copiedDoc->Items.Items(0)->GetValueString(), "body");
    // The original's UID finds nothing in the destination.
    EXPECT_EQ(dest.Cards->GetCardbyUID(originalUID), nullptr);

    // Duplicating within one list leaves the original as it was.
    const QByteArray before = copy->XMLtag()->Attr.FindAttrOfName("UID")->Value.toUtf8();
    TCard *dup = dest.Cards->ImportCard(copy);
    EXPECT_EQ(copy->XMLtag()->Attr.FindAttrOfName("UID")->Value.toUtf8(), before);
    EXPECT_EQ(copy->Title(), "orig>inal");
    EXPECT_NE(dup->UID(), copy->UID());
    EXPECT_EQ(dest.XMLCards->Items.Count(), 2);
    EXPECT_EQ(dup->GetDocumentTag()->Items.Items(0)->GetValueString(), "body");
}

// An import moves the cards of the file it read into the open one: each card goes with its element, under a
// new UID, as ImportCard's copy would read, and the cards it leaves out live on for the views of the file
// read until they are dropped.
TEST(Cards, ReleasedCardsMoveWithTheirElementsUnderNewUids)
{
    auto source = std::make_unique<tCardFile>();
    TCard *a = source->Cards->AddNewCard("a");
    a->SetPhoneNr("123");
    a->SetIconID(4);
    a->SetLocked(true);
    TXMLTag *doc = a->XMLtag()->Items.AddTag("document", a->XMLtag(), source->XMLTree.get());
    doc->Items.AddTag("text", doc, source->XMLTree.get())->SetValueString("body");
    TCard *b = source->Cards->AddNewCard("b");
    TCard *c = source->Cards->AddNewCard("c");
    // A non-card element beside the cards, which a release must leave in place.
    source->XMLCards->Items.AddTag("note", source->XMLCards, source->XMLTree.get());
    const QStringList names = AttrNames(a->XMLtag());
    const QString created = a->CreatedAt();
    const QString uidA = a->UID();
    // A view with no owner holds b, so b must outlive the release while the view still has it.
    TCards view(nullptr);
    view.AddCard(b);

    // Every card is released; the list is emptied and only the card elements leave the document.
    std::vector<TCards::tReleasedCard> released = source->Cards->ReleaseCards();
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(source->Cards->CardsCount(), 0);
    ASSERT_EQ(source->XMLCards->Items.Count(), 1) << "only the card elements leave";
    EXPECT_EQ(source->XMLCards->Items.Items(0)->Name, "note");
    EXPECT_EQ(view.GetCard(0), b);
    // The released entries follow the list's order, each pairing a card with its own element.
    EXPECT_EQ(released[0].Card.get(), a);
    EXPECT_EQ(released[2].Element.get(), c->XMLtag());

    tCardFile dest;
    dest.Cards->AddNewCard("open");
    // Adopting returns the same card object; without the keepUID flag it gets a new UID.
    EXPECT_EQ(dest.Cards->AdoptCard(released[0]), a);
    // A card made moments ago by the import may keep its UID.
    const QString uidC = c->UID();
    EXPECT_EQ(dest.Cards->AdoptCard(released[2], true), c);
    EXPECT_EQ(c->UID(), uidC);
    EXPECT_EQ(dest.Cards->GetCardbyUID(uidC), c);
    // Adopting takes the card out of its released entry, leaving that entry's Card null.
    EXPECT_FALSE(released[0].Card);
    // Adopted cards survive their source file's destruction.
    source.reset();
    ASSERT_EQ(dest.Cards->CardsCount(), 3);
    ASSERT_EQ(dest.XMLCards->Items.Count(), 3);
    // Adopted elements are appended after the open file's one card, in the order of adoption.
    EXPECT_EQ(dest.XMLCards->Items.Items(1), a->XMLtag());
    EXPECT_EQ(dest.XMLCards->Items.Items(2), c->XMLtag());
    EXPECT_NE(a->UID(), uidA);
    // The new UID is written into the element and the index, and the old UID finds nothing.
    EXPECT_EQ(a->XMLtag()->Attr.FindAttrOfName("UID")->Value, a->UID());
    EXPECT_EQ(dest.Cards->GetCardbyUID(a->UID()), a);
    EXPECT_EQ(dest.Cards->GetCardbyUID(uidA), nullptr);
    // Everything else about the card is unchanged: attribute names, title, phone, icon, lock and
    // creation time.
    EXPECT_EQ(AttrNames(a->XMLtag()), names);
    EXPECT_EQ(a->Title(), "a");
    EXPECT_EQ(a->PhoneNr(), "123");
    EXPECT_EQ(a->IconID(), 4);
    EXPECT_TRUE(a->Locked());
    EXPECT_EQ(a->CreatedAt(), created);
    TXMLTag *moved = a->GetDocumentTag();
    ASSERT_TRUE(moved);
    // The body's text now belongs to the destination tree, at level 4.
    EXPECT_EQ(moved->Items.Items(0)->Root(), dest.XMLTree.get());
    EXPECT_EQ(moved->Items.Items(0)->Level(), 4);
    EXPECT_EQ(moved->Items.Items(0)->GetValueString(), "body");

    // The card left out still reads, and goes with its element; the view lets go of it first.
    EXPECT_EQ(view.GetCard(0)->Title(), "b");
    view.ClearCards();
    // The view was cleared first; dropping the released entries then destroys the card left out,
    // b.
    released.clear();
    EXPECT_EQ(dest.Cards->CardsCount(), 3);
    // A card destroyed by its new owner leaves the list and the document.
    dest.Cards->DeleteCard(c);
    EXPECT_EQ(dest.XMLCards->Items.Count(), 2);

    // A sorted list is not in its elements' order: each card still goes with its own element.
    tCardFile sorted;
    sorted.Cards->AddNewCard("z");
    sorted.Cards->AddNewCard("y");
    sorted.Cards->AddNewCard("x");
    // Sorting by title reverses the list to x, y, z while the elements stay z, y, x.
    sorted.Cards->SetSortBy(0);
    ASSERT_EQ(sorted.Cards->GetCard(0)->Title(), "x");
    const std::vector<TCards::tReleasedCard> out = sorted.Cards->ReleaseCards();
    ASSERT_EQ(out.size(), 3u);
    // Each released card is paired with its own element, not with the element at the same
    // position.
    for (const TCards::tReleasedCard &r : out)
        EXPECT_EQ(r.Element.get(), r.Card->XMLtag()) << r.Card->Title().toStdString();
    EXPECT_EQ(sorted.XMLCards->Items.Count(), 0);
}

// Moving a whole list in one step ends as releasing it and adopting its cards one at a time: the same cards
// in the same order with the same properties, their elements in the same place of the same document, found by
// the same UIDs. Where the source's elements do not stand as its list (sorted, or another element beside
// them), nothing moves and the card-by-card way is the only one. Enough cards go in parts on several threads.
TEST(Cards, AdoptingAllEndsAsAdoptingEachReleasedCard)
{
    // Keeps times equal in both runs, so their saved documents can be compared.
    FixedClock clock(kNow);
    // How the source is changed before the move: sorted, given a stray element, one card's UID set
    // after loading, or the open file looked up by UID first.
    enum tSource { kAsRead, kSorted, kStrayElement, kUIDChanged, kLookedUp };
    const struct
    {
        const char *Name;
        int Cards;
        int Open;
        bool KeepUID;
        tSource Source;
        // Whether AdoptAll is expected to move the cards itself rather than decline.
        bool InOneStep;
    } cases[] = {
        {"into an empty file, UIDs kept", 5, 0, true, kAsRead, true},
        {"into an empty file, new UIDs", 5, 0, false, kAsRead, true},
        {"after the open file's cards", 5, 3, false, kAsRead, true},
        {"into a file looked up by UID before", 5, 3, true, kLookedUp, true},
        {"a card whose UID changed after it was listed", 5, 0, true, kUIDChanged, true},
        {"in parts", 40000, 2, true, kAsRead, true},
        {"in parts, new UIDs", 40000, 0, false, kAsRead, true},
        {"nothing to move", 0, 2, false, kAsRead, true},
        {"a sorted source", 5, 1, true, kSorted, false},
        {"another element beside the cards", 5, 1, false, kStrayElement, false},
    };
    // UIDs aside, which a move may make anew.
    const auto withoutUIDs = [](QByteArray xml) {
        // Blanks each UID attribute, so runs that make new UIDs can still compare their documents.
        return QString::fromUtf8(xml).replace(QRegularExpression(QStringLiteral("UID=\"[^\"]*\"")),
                                              QStringLiteral("UID=\"\""));
    };
    for (const auto &c : cases) {
        // Both files are saved once and loaded anew for each run, so both runs start from the same
        // bytes.
        QByteArray sourceBytes, openBytes;
        {
            tCardFile source;
            for (int i = 0; i < c.Cards; ++i) {
                // Titles falling, so that sorting changes the order; every third card with a body.
                TCard *card = source.Cards->AddNewCard(QStringLiteral("card %1").arg(c.Cards - i, 6));
                card->SetPhoneNr(QString::number(i));
                if (i % 3 == 0) {
                    TXMLTag *doc =
                        card->XMLtag()->Items.AddTag("document", card->XMLtag(), source.XMLTree.get());
                    doc->Items.AddTag("text", doc, source.XMLTree.get())->SetValueString(QString::number(i));
                }
            }
            sourceBytes = source.SaveToBytes();
            tCardFile open;
            for (int i = 0; i < c.Open; ++i)
                open.Cards->AddNewCard(QStringLiteral("open %1").arg(i));
            openBytes = open.SaveToBytes();
        }
        struct tOutcome
        {
            QString Xml, SourceXml;
            QStringList UIDs, Titles;
        } outcome[2];
        // Card by card (index 0) and then in one step (index 1), each run on its own fresh files.
        for (const bool inOneStep : {false, true}) {
            const std::string name = std::string(c.Name) + (inOneStep ? " in one step" : " card by card");
            tCardFile source, open;
            source.LoadFromBytes(sourceBytes);
            open.LoadFromBytes(openBytes);
            switch (c.Source) {
            case kSorted:
                source.Cards->SetSortBy(0);
                break;
            case kStrayElement:
                source.XMLCards->Items.AddTag("note", source.XMLCards, source.XMLTree.get());
                break;
            case kUIDChanged:
                // Set after loading, so the list's UID index no longer matches what the file held.
                source.Cards->GetCard(1)->SetUID(QStringLiteral("c00000000-0000-4000-8000-000000000001"));
                break;
            case kLookedUp:
                // Looking up a UID first, so the move must keep working after the lookup has been
                // used.
                ASSERT_NE(open.Cards->GetCardbyUID(open.Cards->EntryUID(0)), nullptr);
                break;
            case kAsRead:
                break;
            }
            std::vector<TCard *> cards;
            QStringList sourceUIDs;
            for (const TCards::Entry &entry : source.Cards->List()) {
                cards.push_back(entry.Card);
                sourceUIDs << entry.Card->UID();
                // Marks that a move must clear, as checked for every moved card below.
                entry.Card->sTag = QStringLiteral("tag");
                entry.Card->CardOptions = tCardOption::NeedSelect;
            }
            bool moved = false;
            if (inOneStep) {
                moved = open.Cards->AdoptAll(*source.Cards, c.KeepUID);
                EXPECT_EQ(moved, c.InOneStep) << name;
                // When AdoptAll declines, both lists and the source document must be exactly as
                // they were, the stray element included.
                if (!moved) {
                    EXPECT_EQ(source.Cards->Count(), c.Cards) << name << ": nothing moved";
                    EXPECT_EQ(open.Cards->Count(), c.Open) << name;
                    EXPECT_EQ(source.XMLCards->Items.Count(), c.Cards + (c.Source == kStrayElement)) << name;
                }
            }
            // The card-by-card way: the reference run, and the fallback when the one step
            // declines.
            if (!moved) {
                std::vector<TCards::tReleasedCard> released = source.Cards->ReleaseCards();
                for (TCards::tReleasedCard &r : released)
                    ASSERT_TRUE(open.Cards->AdoptCard(r, c.KeepUID)) << name;
            }
            ASSERT_EQ(open.Cards->Count(), c.Open + c.Cards) << name;
            EXPECT_EQ(source.Cards->Count(), 0) << name;
            EXPECT_EQ(open.XMLCards->Items.Count(), c.Open + c.Cards) << name;
            for (int i = 0; i < open.Cards->Count(); ++i) {
                TCard *card = open.Cards->GetCard(i);
                if (i >= c.Open) {
                    // The same card objects, in the source list's order, after the open file's
                    // cards.
                    EXPECT_EQ(card, cards[std::size_t(i - c.Open)]) << name << " " << i;
                    // The UID is kept exactly when KeepUID is set.
                    EXPECT_EQ(card->UID() == sourceUIDs[i - c.Open], c.KeepUID) << name << " " << i;
                    EXPECT_TRUE(card->sTag.isEmpty()) << name << " " << i;
                    EXPECT_EQ(card->CardOptions, tCardOptions()) << name << " " << i;
                }
                // The list and the document agree at every index, and each element's UID matches
                // the card and the list's index.
                EXPECT_EQ(card->XMLtag(), open.XMLCards->Items.Items(i)) << name << " " << i;
                EXPECT_EQ(card->XMLtag()->Parent, open.XMLCards) << name << " " << i;
                EXPECT_EQ(card->ParentXMLtag, open.XMLCards) << name << " " << i;
                EXPECT_EQ(card->XMLtag()->Attr.FindAttrOfName("UID")->Value, card->UID()) << name << " " << i;
                EXPECT_EQ(open.Cards->EntryUID(i), card->UID()) << name << " " << i;
                EXPECT_EQ(open.Cards->GetCardbyUID(card->UID()), card) << name << " " << i;
                if (const TXMLTag *doc = card->GetDocumentTag()) {
                    EXPECT_EQ(doc->Root(), open.XMLTree.get()) << name << " " << i;
                    // A moved body's text belongs to the open tree at level 4.
                    EXPECT_EQ(doc->Items.Items(0)->Level(), 4) << name << " " << i;
                }
            }
            tOutcome &o = outcome[inOneStep];
            for (const TCards::Entry &entry : open.Cards->List()) {
                o.UIDs << entry.Card->UID();
                o.Titles << entry.Card->Title();
            }
            // With new UIDs the two runs make different ones, so those are blanked before
            // comparing.
            o.Xml = c.KeepUID ? QString::fromUtf8(open.SaveToBytes()) : withoutUIDs(open.SaveToBytes());
            o.SourceXml = QString::fromUtf8(source.SaveToBytes());
        }
        // Both runs must end with the same titles, the same open document and the same emptied
        // source document.
        EXPECT_EQ(outcome[true].Titles, outcome[false].Titles) << c.Name;
        EXPECT_EQ(outcome[true].Xml, outcome[false].Xml) << c.Name;
        EXPECT_EQ(outcome[true].SourceXml, outcome[false].SourceXml) << c.Name;
        if (c.KeepUID) {
            // The UIDs are compared only when they were kept, as new ones differ from run to run.
            EXPECT_EQ(outcome[true].UIDs, outcome[false].UIDs) << c.Name;
        }
    }
}

} // namespace
