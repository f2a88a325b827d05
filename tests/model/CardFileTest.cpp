#include "CardTestSupport.h"
#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <random>

using cardtest::ExpectGroupInvariant;

namespace {

QByteArray Lines(std::initializer_list<const char *> lines)
{
    QByteArray out;
    for (const char *l : lines) {
        if (!out.isEmpty())
            out += "\r\n";
        out += l;
    }
    return out;
}

const char *kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(CardFile, NewFileIsFiveLines)
{
    tCardFile file;
    EXPECT_EQ(file.SaveToBytes(), Lines({kDecl, "<qorcardfile version=\"4\" subversion=\"01\">", "<cards />",
                                         "<groups />", "</qorcardfile>"}));
}

TEST(CardFile, SampleLoadsAndSavesByteExact)
{
    tCardFile file;
    file.LoadFromBytes(qortest::ReadTestData("model/sample.qorx"));
    ASSERT_EQ(file.Cards->CardsCount(), 3);
    EXPECT_EQ(file.Cards->GetCard(0)->Title(), "Alpha & Omega");
    EXPECT_EQ(file.Cards->GetCard(0)->IconID(), 3);
    EXPECT_EQ(file.Cards->GetCard(1)->Title(), "a>b");
    EXPECT_TRUE(file.Cards->GetCard(1)->Locked());
    EXPECT_EQ(file.Cards->GetCard(2)->Title(), QString::fromUtf8("\u65E5\u672C \"quoted\" \U0001F600"));
    ASSERT_EQ(file.Groups->Count(), 2);
    EXPECT_EQ(file.Groups->DefaultGroup(), "Friends");
    EXPECT_EQ(file.Groups->GetGroup(0)->Description(), "People I know");
    EXPECT_EQ(file.Groups->GetGroup(1)->Title(), "Work>Home");
    EXPECT_TRUE(file.Groups->GetGroup(0)->ContainsCard(file.Cards->GetCard(2)));
    ExpectGroupInvariant(*file.Groups);
    EXPECT_TRUE(file.XMLRoot->Items.FindTagOfName("default_group"));

    file.RemoveDeletedCardsFromGroups();
    ExpectGroupInvariant(*file.Groups);
    EXPECT_EQ(file.Groups->GetGroup(0)->Count(), 2);
    EXPECT_EQ(file.Groups->GetGroup(1)->Count(), 1);

    const QByteArray second = file.SaveToBytes();
    EXPECT_EQ(second, qortest::ReadTestData("model/sample-saved.qorx"));
    // Elements that were written on one line gain their blank once they have been read from
    // separate lines; from then on every generation is the same.
    tCardFile again;
    again.LoadFromBytes(second);
    const QByteArray third = again.SaveToBytes();
    EXPECT_TRUE(third.contains("<table rows=\"1\" cols=\"2\"> \r\n<tr> \r\n"));
    tCardFile fourth;
    fourth.LoadFromBytes(third);
    EXPECT_EQ(fourth.SaveToBytes(), third);
}

TEST(CardFile, SubversionCleanUpRunsOnce)
{
    struct Case
    {
        const char *root;
        const char *saved;
    };
    const Case cases[] = {
        {"<qorcardfile version=\"4\" subversion=\"00\">", "<qorcardfile version=\"4\" subversion=\"01\">"},
        {"<qorcardfile version=\"4\">", "<qorcardfile version=\"4\" subversion=\"01\">"},
        {"<qorcardfile version=\"4\" SubVersion=\"1\">", "<qorcardfile version=\"4\" SubVersion=\"01\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.root);
        tCardFile file;
        file.LoadFromBytes(Lines({kDecl, c.root, "<cards>",
                                  "<card UID=\"c1\"><style a=\"1\" /><document leftmargin=\"3\" /></card>",
                                  "</cards>", "<default_group />", "</qorcardfile>"}));
        const QByteArray saved = file.SaveToBytes();
        EXPECT_EQ(saved, Lines({kDecl, (QByteArray(c.saved) + " ").constData(), "<cards> ",
                                "<card UID=\"c1\">", "<style />", "<document />", "</card>", "</cards>",
                                "<groups />", "</qorcardfile>"}));
    }
    // A file already at "01" is not cleaned up.
    tCardFile file;
    const QByteArray current = Lines({kDecl, "<qorcardfile version=\"4\" subversion=\"01\">", "<cards>",
                                      "<card UID=\"c1\"><style a=\"1\" /></card>", "</cards>",
                                      "<default_group />", "</qorcardfile>"});
    file.LoadFromBytes(current);
    EXPECT_TRUE(file.SaveToBytes().contains("<style a=\"1\" />"));
    EXPECT_TRUE(file.SaveToBytes().contains("<default_group />"));
}

TEST(CardFile, GroupChangesKeepMembersAndElementsParallel)
{
    tCardFile file;
    TCard *a = file.Cards->AddNewCard("a");
    TCard *b = file.Cards->AddNewCard("b");
    TCard *c = file.Cards->AddNewCard("c");
    tCardGroup *g1 = file.Groups->AddNewGroup("A");
    tCardGroup *g2 = file.Groups->AddNewGroup("B");
    auto check = [&](const char *step) {
        SCOPED_TRACE(step);
        ExpectGroupInvariant(*file.Groups);
    };
    EXPECT_EQ(g1->XMLtag()->Parent, file.XMLGroups);
    EXPECT_EQ(g1->UID().size(), 37);
    EXPECT_TRUE(g1->UID().startsWith('g'));
    EXPECT_FALSE(g1->XMLtag()->Attr.FindAttrOfName("UID"));
    g1->AddCard(a);
    g1->AddCard(a);
    check("added twice");
    EXPECT_EQ(g1->Count(), 1);
    g1->AddCard(b);
    g1->AddCard(c);
    g1->AddCard(nullptr);
    g2->AddCard(c);
    check("added");
    g1->RemoveCard(b);
    g1->RemoveCard(b);
    g1->RemoveCard(nullptr);
    check("removed");
    EXPECT_EQ(g1->Members(), QStringList({a->UID(), c->UID()}));
    EXPECT_TRUE(file.Groups->ContainsCard(c));
    EXPECT_FALSE(file.Groups->ContainsCard(b));
    file.DeleteCard(c);
    file.RemoveDeletedCardsFromGroups();
    check("deleted card");
    EXPECT_EQ(g1->Members(), QStringList({a->UID()}));
    EXPECT_EQ(g2->Count(), 0);
    g1->SetTitle("");
    EXPECT_FALSE(g1->XMLtag()->Attr.FindAttrOfName("title"));
    g1->SetTitle("A>1");
    g1->SetDescription("d");
    file.Groups->SetDefaultGroup("A>1");
    EXPECT_EQ(file.XMLGroups->Attr.FindAttrOfName("default")->Value, "A{[gt]}1");
    EXPECT_EQ(file.Groups->DefaultGroup(), "A>1");
    file.Groups->SetDefaultGroup("");
    EXPECT_FALSE(file.XMLGroups->Attr.FindAttrOfName("default"));
    file.Groups->DeleteGroup(nullptr);
    file.Groups->DeleteGroup(g2);
    check("deleted group");
    EXPECT_EQ(file.XMLGroups->Items.Count(), 1);
    EXPECT_EQ(file.Groups->GetGroupbyTitle("A>1"), g1);
    EXPECT_EQ(file.Groups->GetGroup(1), nullptr);
}

TEST(CardFile, RearrangingMovesGroupElementsOnly)
{
    tCardFile file;
    tCardGroup *a = file.Groups->AddNewGroup("A");
    tCardGroup *b = file.Groups->AddNewGroup("B>C");
    file.Groups->AddNewGroup("");
    file.Groups->RearrangeXMLByStrings({"B>C", "missing", "A"});
    auto title = [&](int i) { return GetTagAttr(file.XMLGroups->Items.Items(i), "title"); };
    EXPECT_EQ(title(0), "B>C");
    EXPECT_EQ(title(1), "");
    EXPECT_EQ(title(2), "A");
    EXPECT_EQ(file.Groups->GetGroup(0), a);
    EXPECT_EQ(file.Groups->GetGroup(1), b);
}

TEST(CardFile, RootThatIsNotFirstIsMovedFirst)
{
    tCardFile file;
    file.LoadFromBytes(Lines({kDecl, "<other />", "<QorCardFile version=\"4\">",
                              "<cards><card UID=\"c1\" title=\"kept\" /></cards>", "</QorCardFile>"}));
    ASSERT_EQ(file.Cards->CardsCount(), 1);
    file.Cards->AddNewCard("new");
    tCardFile back;
    back.LoadFromBytes(file.SaveToBytes());
    ASSERT_EQ(back.Cards->CardsCount(), 2);
    EXPECT_EQ(back.Cards->GetCard(0)->Title(), "kept");
    EXPECT_EQ(back.Cards->GetCard(1)->Title(), "new");

    tCardFile foreign;
    foreign.LoadFromBytes(Lines({kDecl, "<rvxml><document /></rvxml>"}));
    foreign.Cards->AddNewCard("card");
    tCardFile foreignBack;
    foreignBack.LoadFromBytes(foreign.SaveToBytes());
    ASSERT_EQ(foreignBack.Cards->CardsCount(), 1);
    EXPECT_EQ(foreignBack.Cards->GetCard(0)->Title(), "card");
}

TEST(CardFile, OtherDeclaredEncodingsAreSavedAsUtf8)
{
    tCardFile file;
    file.LoadFromBytes("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<qorcardfile version=\"4\" "
                       "subversion=\"01\"><cards><card title=\"Caf\xE9 &#8364;\">\xE9&#26085;</card></cards>"
                       "</qorcardfile>");
    EXPECT_EQ(file.Cards->GetCard(0)->Title(), QString::fromUtf8("Caf\u00E9 \u20AC"));
    const QByteArray saved = file.SaveToBytes();
    EXPECT_TRUE(saved.startsWith(kDecl)) << saved.constData();
    EXPECT_TRUE(saved.contains("title=\"Caf\xC3\xA9 \xE2\x82\xAC\"")) << saved.constData();
    EXPECT_TRUE(saved.contains(">\xC3\xA9\xE6\x97\xA5</card>")) << saved.constData();
}

class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 budget)
        : fBudget(budget)
    {
        open(QIODevice::ReadWrite);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        if (len > fBudget)
            return -1;
        fBudget -= len;
        return len;
    }

private:
    qint64 fBudget;
};

TEST(CardFile, FailedLoadsAndSavesLeaveEverythingAsItWas)
{
    tCardFile file;
    TCard *card = file.Cards->AddNewCard("keep");
    QString error;
    EXPECT_FALSE(file.LoadFromFile(QDir::tempPath() + "/no/such/dir/file.qorx", &error));
    EXPECT_FALSE(error.isEmpty());
    FailingDevice reading(0);
    EXPECT_FALSE(file.LoadFromStream(reading, &error));
    ASSERT_EQ(file.Cards->CardsCount(), 1);
    EXPECT_EQ(file.Cards->GetCard(0), card);
    EXPECT_EQ(card->XMLtag()->Root(), file.XMLTree.get());

    FailingDevice writing(100);
    EXPECT_FALSE(file.SaveToStream(writing, &error));

    QTemporaryDir dir;
    const QString path = dir.filePath("cards.qorx");
    ASSERT_TRUE(file.SaveToFile(path, &error)) << error.toStdString();
    const QByteArray first = qortest::ReadFileBytes(path);
    EXPECT_FALSE(file.SaveToFile(dir.filePath("missing/cards.qorx"), &error));
    card->SetTitle("changed");
    ASSERT_TRUE(file.SaveToFile(path, &error));
    EXPECT_NE(qortest::ReadFileBytes(path), first);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"cards.qorx"}));

    tCardFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path, &error));
    EXPECT_EQ(loaded.Cards->GetCard(0)->Title(), "changed");
}

TEST(CardFile, LoadingReplacesCardsAndGroupsSafely)
{
    tCardFile file;
    TCards visible(*file.Cards);
    file.LoadFromBytes(qortest::ReadTestData("model/sample.qorx"));
    for (int i = 0; i < file.Cards->CardsCount(); ++i)
        visible.AddCard(file.Cards->GetCard(i));
    file.Groups->GetGroup(0)->AddCard(file.Cards->GetCard(1));
    file.LoadFromBytes(Lines({kDecl, "<qorcardfile version=\"4\"><cards><card title=\"x\" />"
                                     "</cards></qorcardfile>"}));
    EXPECT_EQ(visible.CardsCount(), 0);
    ASSERT_EQ(file.Cards->CardsCount(), 1);
    EXPECT_EQ(file.Groups->Count(), 0);
    EXPECT_EQ(file.Cards->XMLtag, file.XMLCards);
    EXPECT_EQ(file.Groups->XMLtag, file.XMLGroups);
}

TEST(CardFile, XmllintAcceptsWhatWeWrite)
{
    tCardFile file;
    file.LoadFromBytes(qortest::ReadTestData("model/sample.qorx"));
    TCard *card = file.Cards->AddNewCard(QString::fromUtf8("Quotes \" ' & <tags> \u00E9 \U0001F600 {[gt]}"));
    card->SetPhoneNr("tab\there\r\nline");
    TXMLTag *doc = card->XMLtag()->Items.AddTag("document", card->XMLtag(), file.XMLTree.get());
    doc->Items.AddTag("utext", doc, file.XMLTree.get())
        ->SetValueString(QString::fromUtf8("a\tb\r\nc & d < e ]]> \u65E5"));
    file.Groups->AddNewGroup("G\"1\"")->AddCard(card);
    QTemporaryDir dir;
    const QString path = dir.filePath("lint.qorx");
    ASSERT_TRUE(file.SaveToFile(path));
    QByteArray output;
    EXPECT_EQ(qortest::RunProgram("xmllint", {"--noout", path}, &output), 0) << output.constData();
}

TEST(CardFile, TruncatedAndMutatedFilesParseSafely)
{
    const QByteArray sample = qortest::ReadTestData("model/sample.qorx");
    ASSERT_FALSE(sample.isEmpty());
    auto exercise = [](const QByteArray &bytes) {
        tCardFile file;
        file.LoadFromBytes(bytes);
        for (int i = 0; i < file.Cards->CardsCount(); ++i) {
            TCard *c = file.Cards->GetCard(i);
            c->SetTitle(c->Title() + "x");
            c->CleanUp();
        }
        file.RemoveDeletedCardsFromGroups();
        ExpectGroupInvariant(*file.Groups);
        const QByteArray saved = file.SaveToBytes();
        tCardFile back;
        back.LoadFromBytes(saved);
        EXPECT_EQ(back.Cards->CardsCount(), file.Cards->CardsCount());
        if (file.Cards->CardsCount() > 0) {
            tCardFile dest;
            dest.Cards->ImportCard(file.Cards->GetCard(0));
        }
    };
    for (qsizetype n = 0; n <= sample.size(); ++n)
        exercise(sample.first(n));

    std::mt19937 random(20261212);
    const char interesting[] = "<>/&;#\"'=![]?-x \r\n\t\0";
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = sample;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const auto pos = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
            const char ch = random() % 2 ? interesting[random() % (sizeof interesting - 1)]
                                         : static_cast<char>(random() % 256);
            switch (random() % 3) {
            case 0:
                bytes[pos] = ch;
                break;
            case 1:
                bytes.insert(pos, ch);
                break;
            default:
                bytes.remove(pos, 1 + static_cast<qsizetype>(random() % 16));
                break;
            }
            if (bytes.isEmpty())
                bytes = "<";
        }
        SCOPED_TRACE(round);
        exercise(bytes);

        // Reading the same bytes in pieces of random sizes gives the same document.
        TXMLTree whole("UTF-8");
        whole.Parse(bytes);
        TXMLTree pieces("UTF-8");
        qsizetype at = 0;
        ASSERT_TRUE(pieces.ParseStream([&](QByteArray &buf) {
            const qsizetype n = 1 + static_cast<qsizetype>(random() % 97);
            buf += bytes.mid(at, n);
            at += n;
            return true;
        }));
        EXPECT_EQ(pieces.SaveToBytes(true), whole.SaveToBytes(true));
    }
}

// Every attribute of an element and its subtree, in order, as one text.
std::string SubtreeAttrs(const TXMLTag *tag)
{
    QString out;
    std::vector<const TXMLTag *> work{tag};
    while (!work.empty()) {
        const TXMLTag *t = work.back();
        work.pop_back();
        out += QString::fromLatin1(t->Name) + u'(';
        for (const TXMLAttr &a : t->Attr.List())
            out += QString::fromLatin1(a.Name) + u'=' + a.Value.ToString() + u' ';
        out += u')';
        for (auto it = t->Items.List().rbegin(); it != t->Items.List().rend(); ++it)
            work.push_back(it->get());
    }
    return out.toStdString();
}

// Cards read from a file share the attribute lists they have in common (their style sheets, margins and
// line styles); whichever way one card's attributes are changed, no other card sees the change.
TEST(CardFile, CardsSharingTheirStylesNeverSeeAnotherCardsChange)
{
    QByteArray cards;
    for (int i = 0; i < 3; ++i)
        cards += "<card UID=\"u" + QByteArray::number(i) + "\" title=\"Card " + QByteArray::number(i) +
                 "\">\r\n<style inactiveselcolor=\"clHighlight\">\r\n"
                 "<font name=\"Normal text\" unicode=\"1\" />\r\n"
                 "<font name=\"Heading\" size=\"14\" bold=\"1\" unicode=\"1\" />\r\n"
                 "<para name=\"Indented\" leftindent=\"24\">\r\n<tab position=\"120\" align=\"left\" />\r\n"
                 "</para>\r\n</style>\r\n<document leftmargin=\"5\" rightmargin=\"5\">\r\n"
                 "<utext textstyleno=\"1\" parastyleno=\"1\">Heading</utext>\r\n<utext>Line</utext>\r\n"
                 "</document>\r\n</card>\r\n";
    const QByteArray bytes = QByteArray(kDecl) +
                             "\r\n<qorcardfile version=\"4\" subversion=\"01\">\r\n<cards>\r\n" + cards +
                             "</cards>\r\n<groups />\r\n</qorcardfile>";
    const auto styleOf = [](tCardFile &f, int card) {
        return f.Cards->GetCard(card)->XMLtag()->Items.FindTagOfName("style");
    };
    const auto heading = [&](tCardFile &f, int card) { return styleOf(f, card)->Items.Items(1); };
    const auto firstLine = [](tCardFile &f, int card) {
        return f.Cards->GetCard(card)->GetDocumentTag()->Items.Items(0);
    };

    struct Case
    {
        const char *what;
        // Changes something of card 0, or of a copy of a card.
        std::function<void(tCardFile &)> change;
        bool cardZeroChanges = true;
    };
    const std::vector<Case> cases = {
        {"a found attribute's value",
         [&](tCardFile &f) {
             heading(f, 0)->Attr.FindMutableAttrOfName("size")->Value = QStringLiteral("20");
         }},
        {"an attribute by index",
         [&](tCardFile &f) { heading(f, 0)->Attr.MutableItems(0)->Value = QStringLiteral("Title"); }},
        {"every attribute in a walk",
         [&](tCardFile &f) {
             for (TXMLAttr &a : styleOf(f, 0)->Items.Items(2)->Items.Items(0)->Attr.MutableList())
                 a.Value = QStringLiteral("0");
         }},
        {"an attribute added",
         [&](tCardFile &f) { heading(f, 0)->Attr.AddAttr("italic", QStringLiteral("1")); }},
        {"an attribute appended",
         [&](tCardFile &f) {
             firstLine(f, 0)->Attr.Append(TXMLAttr{"br", QStringLiteral("0")});
         }},
        {"an attribute deleted", [&](tCardFile &f) { heading(f, 0)->Attr.Delete(1); }},
        {"an attribute extracted",
         [&](tCardFile &f) { EXPECT_EQ(firstLine(f, 0)->Attr.Extract(0).Name, "textstyleno"); }},
        {"all attributes cleared",
         [&](tCardFile &f) { f.Cards->GetCard(0)->GetDocumentTag()->Attr.Clear(); }},
        {"attributes taken from another list",
         [&](tCardFile &f) {
             TXMLAttrList other;
             other.AddAttr("name", QStringLiteral("Other"));
             heading(f, 0)->Attr.TakeFrom(other);
         }},
        {"the model's attribute setters",
         [&](tCardFile &f) {
             SetTagAttr(heading(f, 0), "size", QStringLiteral("9"), QString());
             SetTagAttrValue(firstLine(f, 0), TXMLName("parastyleno"), TXMLAttrValue(QStringLiteral("2")));
         }},
        {"the card's style sheet cleaned up",
         [&](tCardFile &f) { f.Cards->GetCard(0)->CleanUpStylesAttr(); }},
        {"a copy of the style sheet changed",
         [&](tCardFile &f) {
             const std::unique_ptr<TXMLTag> copy = styleOf(f, 0)->Clone(nullptr);
             copy->Items.Items(0)->Attr.FindMutableAttrOfName("name")->Value = QStringLiteral("Copy");
             copy->Items.Items(1)->Attr.CopyFrom(styleOf(f, 1)->Items.Items(0)->Attr);
             copy->Items.Items(1)->Attr.MutableItems(1)->Value = QStringLiteral("0");
             const std::string attrs = SubtreeAttrs(copy.get());
             ASSERT_NE(attrs.find("Copy"), std::string::npos);
             EXPECT_EQ(attrs.find("Copy", attrs.find("Copy") + 1), std::string::npos);
             EXPECT_EQ(copy->Items.Items(1)->Attr.Items(1)->Value, QStringLiteral("0"));
         },
         false},
        {"an imported copy of a card changed",
         [&](tCardFile &f) {
             TCard *made = f.Cards->ImportCard(f.Cards->GetCard(1));
             TXMLTag *style = made->XMLtag()->Items.FindTagOfName("style");
             style->Items.Items(1)->Attr.FindMutableAttrOfName("bold")->Value = QStringLiteral("0");
             EXPECT_EQ(style->Items.Items(1)->Attr.FindAttrOfName("bold")->Value, QStringLiteral("0"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tCardFile file;
        file.LoadFromBytes(bytes);
        ASSERT_EQ(file.Cards->CardsCount(), 3);
        // The cards do share: otherwise this test would prove nothing.
        ASSERT_TRUE(heading(file, 1)->Attr.SharedWithOthers());
        ASSERT_TRUE(firstLine(file, 2)->Attr.SharedWithOthers());
        const QByteArray pristine = file.SaveToBytes();
        std::vector<std::string> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(SubtreeAttrs(file.Cards->GetCard(i)->XMLtag()));
        c.change(file);
        EXPECT_EQ(SubtreeAttrs(file.Cards->GetCard(0)->XMLtag()) != before[0], c.cardZeroChanges);
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(SubtreeAttrs(file.Cards->GetCard(i)->XMLtag()), before[static_cast<std::size_t>(i)])
                << "card " << i;
        // What is saved agrees: the untouched cards are written exactly as they were read.
        const qsizetype from = pristine.indexOf("<card UID=\"u1\"");
        const qsizetype to = pristine.indexOf("</card>", pristine.indexOf("<card UID=\"u2\"")) + 7;
        const QByteArray untouched = pristine.mid(from, to - from);
        ASSERT_EQ(untouched.count("<card "), 2);
        EXPECT_TRUE(file.SaveToBytes().contains(untouched));
    }
}

} // namespace
