#include "app/main/areas/ImportCommands.h"

#include "app/controls/mcTabs.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/CardFileContainer.h"
#include "model/GroupTitleSearch.h"
#include "model/OldFormatHost.h"
#include "model/oCrd.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "platform/zip/TZipMaster.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>
#include <memory>

using qortest::ReadFileBytes;
using qortest::RunProgram;
using qortest::WriteFileBytes;

namespace {

const QString kOld = QStringLiteral("2020.01.01 10:00:00:000");
const QString kSame = QStringLiteral("2021.06.15 12:00:00:000");
const QString kNew = QStringLiteral("2022.12.31 23:59:59:000");

// A card as the tests compare it.
struct tCardText
{
    QString Title;
    QString Body;
    bool operator==(const tCardText &other) const = default;
};

std::ostream &operator<<(std::ostream &os, const tCardText &c)
{
    return os << c.Title.toStdString() << "=" << c.Body.toStdString();
}

TCard *AddCard(tCardFile &file, const QString &title, const QString &body, const QString &modified = kSame)
{
    TCard *card = file.Cards->AddNewCard(title);
    TXMLTag *text = card->XMLtag()->Items.AddTag("document", card->XMLtag(), file.XMLTree.get());
    text->SetValueString(body);
    card->SetModifiedAt(modified);
    return card;
}

QString Body(const TCard *card)
{
    const TXMLTag *text = card->XMLtag()->Items.FindTagOfName("document");
    return text ? text->GetValueString() : QString();
}

QList<tCardText> Cards(const tCardFile &file)
{
    QList<tCardText> cards;
    for (const TCards::Entry &e : file.Cards->List())
        cards.append({e.Card->Title(), Body(e.Card)});
    return cards;
}

QStringList MemberTitles(const tCardFile &file, const tCardGroup *group)
{
    QStringList titles;
    for (const QString &uid : group->Members())
        if (const TCard *card = file.Cards->GetCardbyUID(uid))
            titles << card->Title();
    return titles;
}

template <class T> T *Child(QDialog &d, const char *name)
{
    T *child = d.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void PutU16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

// A Microsoft Cardfile file: header, 52-byte index entries, then the data blocks.
QByteArray MakeCrd(const QList<QPair<QByteArray, QByteArray>> &cards)
{
    QByteArray b(5 + 52 * cards.size(), '\0');
    b.replace(0, 3, "MGC");
    PutU16(b, 3, static_cast<quint16>(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const qsizetype entry = 5 + 52 * i;
        b.replace(entry + 11, cards[i].first.size(), cards[i].first);
        qToLittleEndian<quint32>(static_cast<quint32>(b.size()), b.data() + entry + 6);
        QByteArray head(4, '\0');
        PutU16(head, 2, static_cast<quint16>(cards[i].second.size()));
        b += head + cards[i].second;
    }
    return b;
}

// What the user does in the "Duplicated cards" dialog.
struct tMergeChoice
{
    bool Rename = false;
    int Solution = 0; // the item of rg
    bool AddToGroup = false;
    bool DoTheSame = false;
};

class ImportCommandsTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Options().cb_SortCards__ItemIndex = 0;
        MakeWindow();
        window->SetToForm(true);
        window->ZipMaster().SetPassword(QString());
        window->ZipMaster().SetAddEncrypt(false);
        window->SetSelectedTab(QStringLiteral("all"), nullptr);
    }

    // The visible list lets go of the cleared cards by itself.
    void ResetCardFile()
    {
        window->CardFile().Groups->ClearGroups();
        window->CardFile().Cards->ClearCards();
    }

    // Puts cards into the open file as if it had been opened with them.
    void Open(const std::function<void(tCardFile &)> &fill)
    {
        // The window lets go of the cards and groups before they are destroyed.
        window->SetCurrentCard(nullptr);
        window->DeleteGroupsTabs();
        ResetCardFile();
        fill(window->CardFile());
        window->AddGroupsFromCardfile();
        window->UpdateList();
        window->GoToFirstCard();
        window->SetModified(false);
    }

    QString Write(const QString &name, const std::function<void(tCardFile &)> &fill,
                  const QString &password = QString())
    {
        tCardFile file;
        fill(file);
        TZipMaster zip;
        zip.SetPassword(password);
        zip.SetAddEncrypt(!password.isEmpty());
        const QString path = Path(name);
        QString error;
        EXPECT_TRUE(WriteCardFileContainer(file, path, zip, &error)) << error.toStdString();
        return path;
    }

    // Answers the next duplicate dialog the way a user would, counting the dialogs shown.
    void AnswerMerge(const tMergeChoice &c)
    {
        PromptHook::PushDialogAnswer([this, c](QDialog &d) {
            ++mergeDialogs;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Duplicated cards"));
            shownTitles << Child<QLabel>(d, "lbl_Title")->text();
            auto *rename = Child<QCheckBox>(d, "chb_Rename");
            if (c.Rename && !rename->isChecked())
                rename->click();
            else
                Child<QRadioButton>(d, QStringLiteral("rg_%1").arg(c.Solution).toLatin1().constData())
                    ->click();
            auto *group = Child<QCheckBox>(d, "chb_AddToGroup");
            if (c.AddToGroup && group->isEnabled() && !group->isChecked())
                group->click();
            auto *same = Child<QCheckBox>(d, "chb_DoTheSame");
            if (c.DoTheSame && !same->isChecked())
                same->click();
            Child<QPushButton>(d, "b_Ok")->click();
        });
    }

    // Picks Path in the import's file chooser; a message the import then reports is closed with OK.
    void ImportThroughAction(const QString &path, int filter = 0, bool reported = false)
    {
        PromptHook::PushAnswer({true, filter, path, {}, false});
        if (reported)
            PromptHook::PushButton(QMessageBox::Ok);
        window->Action(QStringLiteral("ac_File_Import"))->trigger();
    }

    int mergeDialogs = 0;
    QStringList shownTitles;
};

TEST_F(ImportCommandsTest, ExtensionsAndFiltersChooseTheReader)
{
    const struct
    {
        const char *Name;
        int Type;
    } cases[] = {
        {"a.qor", 2}, {"a.QORX", 2}, {"dir.x/a.xml", 3}, {"a.Crd", 4},     {"a.txt", 5},
        {"a.CSV", 5}, {"a.doc", 0},  {"noext", 0},       {"a.qor.bak", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tImportCommands::FileTypeByExtension(QString::fromLatin1(c.Name)), c.Type) << c.Name;
    EXPECT_EQ(tImportCommands::ImportFilters(),
              (QStringList{"files for importing (*.qor; *.qorx; *.xml; *.crd; *.txt; *.csv)",
                           "qor cardfile (*.qor; *.qorx)", "xml files (*.xml)", "MS cardfile (*.crd)",
                           "text files (*.txt; *.csv)"}));
    QAction *import = window->Action(QStringLiteral("ac_File_Import"));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), QStringLiteral("&Import..."));
    EXPECT_TRUE(window->Menu(QStringLiteral("mi_File"))->actions().contains(import));

    // Read-only mode keeps the file as it is: the command is off. An earlier test of the same run may have
    // turned the warning off for good.
    Options().DontShowAgain_Lock = false;
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); }); // "Cards will be locked"
    window->Action(QStringLiteral("ac_File_Lock"))->trigger();
    EXPECT_FALSE(import->isEnabled());
    window->Action(QStringLiteral("ac_File_Lock"))->trigger();
    EXPECT_TRUE(import->isEnabled());
}

// Two duplicates (A, B) and one new card (N) meet the dialog, for every choice, source times
// older, equal and newer than the open file's, with and without "do the same" and "add to group".
TEST_F(ImportCommandsTest, DuplicateTable)
{
    struct tExpect
    {
        QStringList Titles; // of the open file afterwards, in list order
        bool SourceBodies;  // A and B hold the imported bodies
        int Grouped;        // cards in the group "Duplicated"
    };
    const QStringList kept = {"A", "B", "C", "N"};
    const QStringList renamed = {"A", "B", "C", "A 1", "B 1", "N"};
    const QStringList added = {"A", "B", "C", "A", "B", "N"};
    const QStringList replaced = {"C", "A", "B", "N"};
    const QString times[] = {kOld, kSame, kNew};
    for (int solution = -1; solution < 4; ++solution) {
        for (int t = 0; t < 3; ++t) {
            for (const bool same : {false, true}) {
                for (const bool group : {false, true}) {
                    const std::string name = "solution " + std::to_string(solution) + " time " +
                                             std::to_string(t) + (same ? " same" : "") +
                                             (group ? " group" : "");
                    tExpect expect;
                    switch (solution) {
                    case -1: // Rename to
                        expect = {renamed, false, group ? 2 : 0};
                        break;
                    case 0: // Keep most recent
                        expect = t == 2 ? tExpect{replaced, true, 0} : tExpect{kept, false, 0};
                        break;
                    case 1: // Overwrite
                        expect = {replaced, true, 0};
                        break;
                    case 2: // Skip
                        expect = {kept, false, 0};
                        break;
                    case 3: // Add as new card
                        expect = {added, false, group ? 2 : 0};
                        break;
                    }
                    Open([](tCardFile &f) {
                        AddCard(f, "A", "open A");
                        AddCard(f, "B", "open B");
                        AddCard(f, "C", "open C");
                    });
                    const QString source = Write(QStringLiteral("dup.qor"), [&](tCardFile &f) {
                        AddCard(f, "A", "source A", times[t]);
                        AddCard(f, "B", "source B", times[t]);
                        AddCard(f, "N", "source N");
                    });
                    mergeDialogs = 0;
                    shownTitles.clear();
                    const tMergeChoice choice{solution < 0, qMax(0, solution), group, same};
                    AnswerMerge(choice);
                    if (!same)
                        AnswerMerge(choice);
                    ImportThroughAction(source);
                    EXPECT_EQ(mergeDialogs, same ? 1 : 2) << name;
                    EXPECT_EQ(shownTitles.value(0), QStringLiteral("A")) << name;
                    QStringList titles;
                    for (const tCardText &c : Cards(window->CardFile()))
                        titles << c.Title;
                    EXPECT_EQ(titles, expect.Titles) << name;
                    const QList<tCardText> cards = Cards(window->CardFile());
                    for (const tCardText &c : cards) {
                        if (c.Title == QLatin1String("A") && expect.SourceBodies) {
                            EXPECT_EQ(c.Body, QStringLiteral("source A")) << name;
                        }
                        if (c.Title == QLatin1String("C")) {
                            EXPECT_EQ(c.Body, QStringLiteral("open C")) << name;
                        }
                    }
                    const tCardGroup *dup =
                        window->CardFile().Groups->GetGroupbyTitle(QStringLiteral("Duplicated"));
                    EXPECT_EQ(dup ? dup->Count() : 0, expect.Grouped) << name;
                    // The new card always comes; it and nothing else is selected.
                    EXPECT_TRUE(window->Modified()) << name;
                    QStringList selected;
                    for (TCard *card : window->SelectedCards())
                        selected << card->Title();
                    EXPECT_TRUE(selected.contains(QStringLiteral("N"))) << name;
                    EXPECT_FALSE(selected.contains(QStringLiteral("C"))) << name;
                    // The editor and the status bar follow the new selection.
                    EXPECT_EQ(window->CurrentCard(), window->SelectedCards().value(0)) << name;
                    EXPECT_EQ(window->StatusBarText(2),
                              QStringLiteral("Selected: %1").arg(window->SelectedCards().size()))
                        << name;
                    EXPECT_EQ(window->LVModel()->rowCount(), window->CardFile().Cards->Count()) << name;
                }
            }
        }
    }
}

// Where no title stands twice among the open file's cards and the imported ones, the import leaves the index
// of titles out, moves the cards in one step and, into an empty file, has the list's rows made while they
// move in. It must end as the way through the index ends: the same cards in the same order, list rows,
// groups, selection and questions. Cases: an empty file, a file of other titles (with a group's tab chosen,
// which the cards join), a file holding some imported titles, titles twice inside the import, titles
// differing only in case; the list by title and by date.
TEST_F(ImportCommandsTest, AnImportWithoutTheTitleIndexEndsAsOneThroughIt)
{
    struct tOutcome
    {
        QList<tCardText> Cards; // the file's, in its order
        QStringList Rows;       // the list's, top to bottom
        QStringList Filtered;   // the list's with "p" typed into the filter box
        QStringList Groups;     // each "title: member titles"
        QStringList Selected;
        QString Shown;
        int Questions = 0;
    };
    const struct
    {
        const char *Name;
        QStringList Open;
        QStringList Source; // the first three are in the source's group "Work"
        int SortBy;         // 0 title, 2 modified
        tMergeChoice Answer;
        bool Indexed;         // some title stands twice
        bool KeptTab = false; // the open file's first card is in the group "Kept", whose tab is chosen
    } cases[] = {
        {"into an empty file", {}, {"pear", "Apple", "fig", "apple", "Banana"}, 0, {}, false},
        {"into an empty file, by date", {}, {"pear", "Apple", "fig", "apple", "Banana"}, 2, {}, false},
        {"into a file of other titles", {"kiwi", "Fig"}, {"pear", "Apple", "fig", "Banana"}, 0, {}, false},
        {"into a group's tab", {"kiwi", "Fig"}, {"pear", "Apple", "fig", "Banana"}, 0, {}, false, true},
        {"into a file holding two",
         {"kiwi", "fig", "Apple"},
         {"pear", "Apple", "fig", "Banana"},
         0,
         {false, 1, false, true},
         true},
        {"twice inside the import",
         {},
         {"pear", "Apple", "pear", "Banana", "Apple"},
         0,
         {false, 3, true, true},
         true},
        {"twice inside, renamed", {"kiwi"}, {"pear", "kiwi", "pear"}, 2, {true, 0, true, true}, true},
    };
    const char *const sortActions[] = {"ac_SortbyTitle", "ac_SortByCreated", "ac_SortByModified"};
    for (const auto &c : cases) {
        const QString source = Write(QStringLiteral("source.qorx"), [&](tCardFile &f) {
            tCardGroup *work = f.Groups->AddNewGroup(QStringLiteral("Work"));
            for (qsizetype i = 0; i < c.Source.size(); ++i) {
                // Each a day older than the one before: by date the list turns the source round.
                TCard *card = AddCard(f, c.Source[i], QStringLiteral("source %1").arg(i),
                                      QStringLiteral("2021.06.%1 12:00:00:000").arg(28 - i));
                if (i < 3)
                    work->AddCard(card);
            }
        });
        tOutcome outcome[2];
        for (const bool throughIndex : {true, false}) {
            Open([&](tCardFile &f) {
                for (const QString &title : c.Open)
                    AddCard(f, title, QStringLiteral("open ") + title, kOld);
                if (c.KeptTab)
                    f.Groups->AddNewGroup(QStringLiteral("Kept"))->AddCard(f.Cards->GetCard(0));
            });
            if (c.KeptTab) {
                TMCTabSet &tabs = *window->ts_Groups();
                const int kept = tabs.IndexOfTab(QStringLiteral("Kept"));
                ASSERT_GE(kept, 0);
                QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.ItemRect(kept).center());
                ASSERT_TRUE(window->CurrentGroup());
                ASSERT_EQ(window->CurrentGroup()->Title(), QStringLiteral("Kept"));
            }
            window->Action(QString::fromLatin1(sortActions[c.SortBy]))->trigger();
            mergeDialogs = 0;
            if (c.Indexed)
                AnswerMerge(c.Answer);
            window->ImportCommands()->SetAlwaysIndexTitles(throughIndex);
            const quint64 ordersTaken = tCardSortIndex::OrdersTaken();
            ImportThroughAction(source);
            window->ImportCommands()->SetAlwaysIndexTitles(false);
            const std::string name =
                std::string(c.Name) + (throughIndex ? " through the index" : " without it");
            EXPECT_EQ(window->ImportCommands()->TitlesIndexed(), throughIndex || c.Indexed) << name;
            // Into an empty file without a duplicate, the list takes the rows sorted while the cards moved
            // in, instead of sorting them again.
            const bool madeApart = c.Open.isEmpty() && !throughIndex && !c.Indexed;
            EXPECT_EQ(tCardSortIndex::OrdersTaken() - ordersTaken, madeApart ? 1u : 0u) << name;
            tOutcome &o = outcome[throughIndex];
            o.Cards = Cards(window->CardFile());
            for (int row = 0; row < window->LVModel()->rowCount(); ++row)
                o.Rows << window->GetCardFromList(row)->Title();
            const tCardGroups &groups = *window->CardFile().Groups;
            for (int g = 0; g < groups.Count(); ++g)
                o.Groups << groups.GetGroup(g)->Title() + QStringLiteral(": ") +
                                MemberTitles(window->CardFile(), groups.GetGroup(g)).join(QLatin1Char(','));
            for (const TCard *card : window->SelectedCards())
                o.Selected << card->Title();
            o.Shown = window->CurrentCard() ? window->CurrentCard()->Title() : QString();
            o.Questions = mergeDialogs;
            QTest::keyClicks(window->e_Filter(), QStringLiteral("p"));
            window->UpdateList();
            for (int row = 0; row < window->LVModel()->rowCount(); ++row)
                o.Filtered << window->GetCardFromList(row)->Title();
            window->e_Filter()->clear();
            window->UpdateList();
            EXPECT_FALSE(o.Filtered.isEmpty()) << name;
            EXPECT_LT(o.Filtered.size(), o.Rows.size()) << name;
            EXPECT_EQ(o.Rows.size(), o.Cards.size()) << name;
            EXPECT_EQ(o.Questions, c.Indexed ? 1 : 0) << name;
        }
        EXPECT_EQ(outcome[false].Cards, outcome[true].Cards) << c.Name;
        EXPECT_EQ(outcome[false].Rows, outcome[true].Rows) << c.Name;
        EXPECT_EQ(outcome[false].Filtered, outcome[true].Filtered) << c.Name;
        EXPECT_EQ(outcome[false].Groups, outcome[true].Groups) << c.Name;
        EXPECT_EQ(outcome[false].Selected, outcome[true].Selected) << c.Name;
        EXPECT_EQ(outcome[false].Shown, outcome[true].Shown) << c.Name;
        EXPECT_EQ(outcome[false].Questions, outcome[true].Questions) << c.Name;
    }
    window->Action(QStringLiteral("ac_SortbyTitle"))->trigger();
}

TEST_F(ImportCommandsTest, GroupsMergeByTitleThroughTheImportedCards)
{
    Open([](tCardFile &f) {
        TCard *x = AddCard(f, "X", "x");
        AddCard(f, "S2", "open S2");
        f.Groups->AddNewGroup(QStringLiteral("Work"))->AddCard(x);
        f.Groups->SetDefaultGroup(QStringLiteral("Work"));
    });
    const QString source = Write(QStringLiteral("groups.qorx"), [](tCardFile &f) {
        TCard *s1 = AddCard(f, "S1", "s1");
        TCard *s2 = AddCard(f, "S2", "s2");
        TCard *s3 = AddCard(f, "S3", "s3");
        tCardGroup *work = f.Groups->AddNewGroup(QStringLiteral("Work"));
        work->AddCard(s1);
        work->AddCard(s2);
        work->AddCard(s3);
        f.Groups->AddNewGroup(QStringLiteral("Home"))->AddCard(s3);
        f.Groups->AddNewGroup(QStringLiteral("work"))->AddCard(s1);
        f.Groups->SetDefaultGroup(QStringLiteral("Home"));
    });
    AnswerMerge({false, 2, false, false}); // S2 is skipped
    EXPECT_TRUE(window->ImportCommands()->Import(source, tImportCommands::itByExtension));
    ASSERT_EQ(window->CardFile().Groups->Count(), 3);
    EXPECT_EQ(MemberTitles(window->CardFile(), window->CardFile().Groups->GetGroup(0)),
              (QStringList{"X", "S1", "S3"}));
    EXPECT_EQ(window->CardFile().Groups->GetGroup(1)->Title(), QStringLiteral("Home"));
    EXPECT_EQ(MemberTitles(window->CardFile(), window->CardFile().Groups->GetGroup(1)), QStringList{"S3"});
    // Titles are compared exactly: "work" is a group of its own.
    EXPECT_EQ(window->CardFile().Groups->GetGroup(2)->Title(), QStringLiteral("work"));
    EXPECT_EQ(window->CardFile().Groups->DefaultGroup(), QStringLiteral("Work"))
        << "the source's is not taken";
    EXPECT_EQ(Cards(window->CardFile()).size(), 4);
}

// Two cards of one title in the source, both in its group, the second overwriting the first: the first has
// already moved into the open file when the second replaces it there, and the group finds the one left.
TEST_F(ImportCommandsTest, ASourceCardReplacedByItsOwnDuplicateLeavesItsGroupToTheOther)
{
    Open([](tCardFile &f) { AddCard(f, "X", "x"); });
    const QString source = Write(QStringLiteral("twice.qorx"), [](tCardFile &f) {
        tCardGroup *work = f.Groups->AddNewGroup(QStringLiteral("Work"));
        work->AddCard(AddCard(f, "S", "first"));
        work->AddCard(AddCard(f, "S", "second"));
    });
    AnswerMerge({false, 1, false, false}); // Overwrite
    EXPECT_TRUE(window->ImportCommands()->Import(source, tImportCommands::itByExtension));
    EXPECT_EQ(mergeDialogs, 1);
    ASSERT_EQ(window->CardFile().Cards->Count(), 2);
    const TCard *s = window->CardFile().Cards->GetCardbyTitle(QStringLiteral("S"));
    ASSERT_TRUE(s);
    EXPECT_EQ(Body(s), QStringLiteral("second"));
    const tCardGroup *work = window->CardFile().Groups->GetGroupbyTitle(QStringLiteral("Work"));
    ASSERT_TRUE(work);
    EXPECT_EQ(work->Members(), QStringList{s->UID()});
}

// Duplicates added to a group, and the groups of the source, find the open file's group of their title in a
// table: each looked through every group of the file, for time growing with cards times groups.
TEST_F(ImportCommandsTest, ImportedCardsFindTheirGroupsWithoutLookingThroughThemAll)
{
    constexpr int kGroups = 400;
    constexpr int kCards = 30;
    Open([&](tCardFile &f) {
        for (int i = 0; i < kCards; ++i)
            AddCard(f, QStringLiteral("Card %1").arg(i), QStringLiteral("open"));
        for (int g = 0; g < kGroups; ++g)
            f.Groups->AddNewGroup(QStringLiteral("Group %1").arg(g));
    });
    const QString source = Write(QStringLiteral("duplicates.qorx"), [&](tCardFile &f) {
        tCardGroup *last = f.Groups->AddNewGroup(QStringLiteral("Group %1").arg(kGroups - 1));
        for (int i = 0; i < kCards; ++i)
            last->AddCard(AddCard(f, QStringLiteral("Card %1").arg(i), QStringLiteral("source")));
    });
    const qint64 compared = GroupTitlesCompared();
    AnswerMerge({false, 3, true, true}); // every duplicate added as new, into the group "Duplicated"
    EXPECT_TRUE(window->ImportCommands()->Import(source, tImportCommands::itByExtension));
    EXPECT_EQ(mergeDialogs, 1);
    const tCardGroups &groups = *window->CardFile().Groups;
    ASSERT_EQ(groups.Count(), kGroups + 1);
    EXPECT_EQ(groups.GetGroup(kGroups)->Title(), QStringLiteral("Duplicated"));
    EXPECT_EQ(groups.GetGroup(kGroups)->Count(), kCards);
    EXPECT_EQ(groups.GetGroup(kGroups - 1)->Count(), kCards);
    EXPECT_EQ(Cards(window->CardFile()).size(), 2 * kCards);
    // At most one look through the groups; each card looked through them all before.
    EXPECT_LE(GroupTitlesCompared() - compared, kGroups);
}

TEST_F(ImportCommandsTest, OverwritingTheShownCardStoresNothingIntoIt)
{
    Open([](tCardFile &f) {
        AddCard(f, "A", "open A");
        AddCard(f, "B", "open B");
    });
    ASSERT_EQ(window->CurrentCard()->Title(), QStringLiteral("A"));
    const QString shown = window->CurrentCard()->UID();
    window->RV()->MoveCaretToEnd();
    window->RV()->InsertText(QStringLiteral(" typed"));
    const QString source =
        Write(QStringLiteral("over.qor"), [](tCardFile &f) { AddCard(f, "A", "source A"); });
    AnswerMerge({false, 1, false, false});
    window->ImportCommands()->Import(source, tImportCommands::itCardFile);
    ASSERT_EQ(Cards(window->CardFile()).size(), 2);
    EXPECT_EQ(Cards(window->CardFile())[0].Title, QStringLiteral("B"));
    EXPECT_EQ(Cards(window->CardFile())[1], (tCardText{"A", "source A"}));
    ASSERT_NE(window->CurrentCard(), nullptr);
    EXPECT_NE(window->CurrentCard()->UID(), shown);
    EXPECT_GE(window->CardFile().Cards->GetCardIndex(window->CurrentCard()), 0);
    EXPECT_EQ(window->LVModel()->rowCount(), 2);
    // Showing another card and saving store nothing into the copy that replaced it.
    window->GoToFirstCard();
    EXPECT_EQ(Cards(window->CardFile())[1], (tCardText{"A", "source A"}));
}

TEST_F(ImportCommandsTest, ImportNeverChangesTheOpenFilesProtection)
{
    QStringList asked; // the password prompts' titles, which name the file the password is for
    const auto answerPassword = [&asked](const QString &password) {
        PromptHook::PushDialogAnswer([password, &asked](QDialog &d) {
            asked << d.windowTitle();
            d.findChild<QLineEdit *>(QStringLiteral("e_Password"))->setText(password);
            d.accept();
        });
    };
    const auto unzip = [](const QStringList &args, QByteArray *out) {
        return RunProgram(QStringLiteral("unzip"), args, out);
    };

    // An unprotected file takes in a protected one: asked twice after a wrong password, saved unprotected.
    Open([](tCardFile &f) { AddCard(f, "Open", "o"); });
    const QString locked = Write(
        QStringLiteral("locked.qor"), [](tCardFile &f) { AddCard(f, "Secret", "s"); }, QStringLiteral("pw"));
    answerPassword(QStringLiteral("wrong"));
    answerPassword(QStringLiteral("pw"));
    PromptHook::PushAnswer({true, tImportCommands::itCardFile, locked, {}, false});
    PromptHook::PushButton(QMessageBox::Retry);
    window->Action(QStringLiteral("ac_File_Import"))->trigger();
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Error), QStringList{"wrong password"});
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("Password Dialog - locked.qor")));
    EXPECT_EQ(Cards(window->CardFile()).size(), 2);
    EXPECT_TRUE(window->ZipMaster().Password().isEmpty());
    EXPECT_FALSE(window->ZipMaster().AddEncrypt());
    const QString plainTarget = Path(QStringLiteral("target.qor"));
    ASSERT_TRUE(window->SaveFile(plainTarget));
    QByteArray out;
    EXPECT_EQ(unzip({QStringLiteral("-p"), plainTarget, QStringLiteral("qorfile4.xml")}, &out), 0);
    EXPECT_TRUE(out.contains("title=\"Secret\"")) << out.constData();

    // A protected file takes in an unprotected one and stays protected.
    Open([](tCardFile &f) { AddCard(f, "Mine", "m"); });
    window->ZipMaster().SetPassword(QStringLiteral("mine"));
    window->ZipMaster().SetAddEncrypt(true);
    const QString open = Write(QStringLiteral("open.qor"), [](tCardFile &f) { AddCard(f, "Public", "p"); });
    ImportThroughAction(open);
    EXPECT_EQ(window->ZipMaster().Password(), QStringLiteral("mine"));
    EXPECT_TRUE(window->ZipMaster().AddEncrypt());
    const QString lockedTarget = Path(QStringLiteral("target2.qor"));
    ASSERT_TRUE(window->SaveFile(lockedTarget));
    out.clear();
    EXPECT_NE(unzip({QStringLiteral("-p"), lockedTarget, QStringLiteral("qorfile4.xml")}, &out), 0);
    out.clear();
    EXPECT_EQ(unzip({QStringLiteral("-P"), QStringLiteral("mine"), QStringLiteral("-p"), lockedTarget,
                     QStringLiteral("qorfile4.xml")},
                    &out),
              0);
    EXPECT_TRUE(out.contains("title=\"Public\"") && out.contains("title=\"Mine\"")) << out.constData();

    // Cancelling the password, then Cancel on "password not entered": nothing comes, nothing is marked.
    window->SetModified(false);
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    PromptHook::PushAnswer({true, 0, locked, {}, false});
    PromptHook::PushButton(QMessageBox::Cancel);
    window->Action(QStringLiteral("ac_File_Import"))->trigger();
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Error), QStringList{"password not entered"});
    EXPECT_EQ(Cards(window->CardFile()).size(), 2);
    EXPECT_FALSE(window->Modified());
}

TEST_F(ImportCommandsTest, CardfileAndTextFilesComeThroughTheActionAndSaveAsValidXml)
{
    Open([](tCardFile &f) { AddCard(f, "Existing", "e"); });
    const QString crd = Path(QStringLiteral("old.crd"));
    ASSERT_TRUE(WriteFileBytes(crd, MakeCrd({{"Smith", "Phone 555\r\nwww.example.com"}, {"M\xFCller", ""}})));
    ImportThroughAction(crd);
    ASSERT_EQ(Cards(window->CardFile()).size(), 3);
    EXPECT_EQ(Cards(window->CardFile())[1].Title, QStringLiteral("Smith"));
    EXPECT_EQ(Cards(window->CardFile())[2].Title, QStringLiteral("Müller"));
    EXPECT_TRUE(window->Modified());

    // Text without a byte-order mark that is valid UTF-8 is read as UTF-8.
    const QString csv = Path(QStringLiteral("people.csv"));
    ASSERT_TRUE(WriteFileBytes(csv, "Name;City\nSch\xC3\xB6n;K\xC3\xB6ln\nStone;New York\n"));
    QStringList wizardTitles;
    PromptHook::PushDialogAnswer([&wizardTitles](QDialog &d) {
        wizardTitles << d.windowTitle();
        Child<QPushButton>(d, "b_next")->click();
        Child<QPushButton>(d, "b_next")->click();
        Child<QPushButton>(d, "b_next")->click();
    });
    ImportThroughAction(csv);
    EXPECT_EQ(wizardTitles, QStringList{"Import text file"});
    ASSERT_EQ(Cards(window->CardFile()).size(), 5);
    EXPECT_EQ(Cards(window->CardFile())[3].Title, QStringLiteral("Schön"));
    EXPECT_EQ(Cards(window->CardFile())[4].Title, QStringLiteral("Stone"));

    // The .txt extension reaches the wizard too; cancelling it imports nothing and marks nothing.
    const QString txt = Path(QStringLiteral("people.txt"));
    ASSERT_TRUE(QFile::copy(csv, txt));
    window->SetModified(false);
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    ImportThroughAction(txt);
    EXPECT_EQ(Cards(window->CardFile()).size(), 5);
    EXPECT_FALSE(window->Modified());

    // Every reader's error is shown; nothing changes.
    const QString bad = Path(QStringLiteral("bad.crd"));
    ASSERT_TRUE(WriteFileBytes(bad, QByteArray("MGC\x05\x00", 5)));
    ImportThroughAction(bad, 0, true);
    ASSERT_EQ(PromptTexts(PromptHook::Kind::Error).size(), 1);
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Error).at(0).contains(QStringLiteral("damaged")));
    EXPECT_FALSE(window->Modified());
    ImportThroughAction(crd, tImportCommands::itXML, true);
    ASSERT_EQ(PromptTexts(PromptHook::Kind::Error).size(), 2);
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Error).at(1),
              QStringLiteral("file ") + crd + QStringLiteral(" is not qorCardfile file"));
    ImportThroughAction(csv, tImportCommands::itCardFile, true);
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Warning),
              QStringList{QStringLiteral("file ") + csv + QStringLiteral(" is not qorCardfile file")});
    EXPECT_EQ(Cards(window->CardFile()).size(), 5);
    EXPECT_FALSE(window->Modified());

    const QString saved = Path(QStringLiteral("saved.qorx"));
    ASSERT_TRUE(window->SaveFile(saved));
    QByteArray out;
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), saved}, &out), 0)
        << out.constData();
}

TEST_F(ImportCommandsTest, ImportingTheOpenFileItselfAddsItsCardsAgain)
{
    const QString path = Write(QStringLiteral("self.qor"), [](tCardFile &f) {
        AddCard(f, "A", "a");
        AddCard(f, "B", "b");
        f.Groups->AddNewGroup(QStringLiteral("G"))->AddCard(f.Cards->GetCard(0));
    });
    window->OpenFile(path);
    ASSERT_EQ(window->CurrentFileName(), path);
    AnswerMerge({false, 3, false, true});
    ImportThroughAction(path);
    EXPECT_EQ(mergeDialogs, 1);
    EXPECT_EQ(Cards(window->CardFile()).size(), 4);
    ASSERT_EQ(window->CardFile().Groups->Count(), 1);
    EXPECT_EQ(MemberTitles(window->CardFile(), window->CardFile().Groups->GetGroup(0)),
              (QStringList{"A", "A"}));
    EXPECT_EQ(window->SelectedCards().size(), 2);
}

// A file of a kind the import cannot read (an RTF document, a web page), picked under the first filter or
// under "all files", is named with what the import takes, and the open file stays as it was.
TEST_F(ImportCommandsTest, AFileOfAnotherKindIsNamedAndChangesNothing)
{
    Open([](tCardFile &f) { AddCard(f, "Mine", "m"); });
    const QList<tCardText> before = Cards(window->CardFile());
    for (const char *name : {"notes.rtf", "page.html"}) {
        const QString path = Path(QString::fromLatin1(name));
        ASSERT_TRUE(WriteFileBytes(path, "{\\rtf1 Alpha}\n<html><body>Alpha</body></html>\n"));
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        window->SetModified(false);
        ImportThroughAction(path, 0, true);
        // The file chooser, then one message.
        ASSERT_EQ(PromptHook::Shown().size(), 2) << name;
        EXPECT_EQ(PromptHook::Shown()[1].kind, PromptHook::Kind::Warning);
        const QString text = PromptHook::Shown()[1].text;
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("*.qor")) && text.contains(QStringLiteral("*.txt")))
            << text.toStdString();
        EXPECT_EQ(Cards(window->CardFile()), before);
        EXPECT_FALSE(window->Modified());
    }
}

TEST_F(ImportCommandsTest, OldFormatCardsComeInAndADateThatDoesNotConvertIsLeftEmpty)
{
    Open([](tCardFile &f) { AddCard(f, "Mine", "m"); });
    window->ZipMaster().SetPassword(QStringLiteral("mine"));
    window->ZipMaster().SetAddEncrypt(true);
    const QString old = Path(QStringLiteral("old.qor"));
    ASSERT_TRUE(WriteFileBytes(old, "QB7TN Another cardfile\r\n<TITLE>Dated\r\n<CREATED>1e300\r\nfirst "
                                    "line\r\nwww.example.com\r\n<TITLE>Fine\r\nsecond\r\n"));
    PromptHook::PushAnswer({true, 0, old, {}, false});
    PromptHook::PushButton(QMessageBox::Ok);
    window->Action(QStringLiteral("ac_File_Import"))->trigger();
    EXPECT_EQ(PromptTexts(PromptHook::Kind::Plain),
              QStringList{"The date of 1 card could not be converted and was left empty."});
    ASSERT_EQ(Cards(window->CardFile()).size(), 3);
    EXPECT_EQ(window->CardFile().Cards->GetCard(1)->Title(), QStringLiteral("Dated"));
    EXPECT_TRUE(window->CardFile().Cards->GetCard(1)->CreatedAt().isEmpty());
    EXPECT_EQ(window->CardFile().Cards->GetCard(2)->Title(), QStringLiteral("Fine"));
    // The source is only read, never converted in place: no backup copy of it is left beside it.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("old.version1.qor.bak"))));
    EXPECT_EQ(window->ZipMaster().Password(), QStringLiteral("mine"));
    EXPECT_TRUE(window->ZipMaster().AddEncrypt());
    EXPECT_TRUE(window->Modified());
}

class SilentOldFormatPrompts : public TOldFormatPrompts
{
public:
    std::optional<QString> AskPassword(const QString &) override { return std::nullopt; }
    void ShowError(const QString &text) override { ADD_FAILURE() << text.toStdString(); }
    void ShowMessage(const QString &text) override { ADD_FAILURE() << text.toStdString(); }
};

// "Keep most recent" between a format that keeps card times to the second (format 3) and one that keeps
// milliseconds: a fraction of a second one side never had does not make the other newer, and equal is not
// newer. Each row imports a format-3 card into the open file first, or has the format-3 card as the source.
TEST_F(ImportCommandsTest, KeepMostRecentComparesTimesAtThePrecisionBothSidesCarry)
{
    const QDateTime second(QDate(2024, 5, 1), QTime(10, 0));
    const struct
    {
        bool oldFormatFirst; // the open file's card came from format 3; else the source is format 3
        QString otherTime;   // the format-4 card's time
        bool replaced;
    } rows[] = {
        {true, QStringLiteral("2024.05.01 10:00:00:978"), false},
        {true, QStringLiteral("2024.05.01 10:00:00:000"), false},
        {true, QStringLiteral("2024.05.01 10:00:01:002"), true},
        {false, QStringLiteral("2024.05.01 10:00:00:400"), false},
        {false, QStringLiteral("2024.05.01 09:59:59:999"), true},
    };
    int row = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(row++);
        // The program's own format-3 writer keeps the time to the second.
        const QString v3 = Path(QStringLiteral("old%1.qor").arg(row));
        {
            QTemporaryDir work;
            TZipMaster zip;
            SilentOldFormatPrompts prompts;
            QString error;
            ASSERT_TRUE(InitOldFormat(&zip, work.path(), &prompts, nullptr, &error)) << error.toStdString();
            ASSERT_TRUE(NewHeapFile(&error)) << error.toStdString();
            auto crd = std::make_unique<TCrd>();
            crd->SetID(QStringLiteral("Note"));
            crd->SetCreatedAt(QDateTimeToDateTime(second));
            crd->SetLastOpenAt(QDateTimeToDateTime(second));
            ASSERT_TRUE(crd->StringListToHeap({QStringLiteral("old format")}, &error)) << error.toStdString();
            OldFormatCards()->AddCrd(std::move(crd));
            ASSERT_TRUE(SaveVersion3File(v3));
            DoneOldFormat();
        }
        const QString v4 = Write(QStringLiteral("new%1.qor").arg(row),
                                 [&r](tCardFile &f) { AddCard(f, "Note", "new format", r.otherTime); });
        Open([](tCardFile &) {});
        ImportThroughAction(r.oldFormatFirst ? v3 : v4);
        ASSERT_EQ(window->CardFile().Cards->Count(), 1);
        const QString before = window->CardFile().Cards->GetCard(0)->ModifiedAt();
        AnswerMerge({false, 0, false, false}); // "Keep most recent"
        ImportThroughAction(r.oldFormatFirst ? v4 : v3);
        ASSERT_EQ(window->CardFile().Cards->Count(), 1);
        const QString after = window->CardFile().Cards->GetCard(0)->ModifiedAt();
        EXPECT_EQ(after != before, r.replaced) << before.toStdString() << " then " << after.toStdString();
    }
}

// Bytes that are not UTF-8 in a card file's titles and bodies become U+FFFD, and the user hears once how many
// places were repaired, on open and on import alike.
TEST_F(ImportCommandsTest, InvalidUtf8IsRepairedVisiblyOnOpenAndImport)
{
    const QString good = Write(QStringLiteral("damaged.qorx"), [](tCardFile &f) {
        AddCard(f, "Bad TITLE", "body BODY text");
        AddCard(f, "Fine", "fine");
    });
    QByteArray bytes = ReadFileBytes(good);
    ASSERT_TRUE(bytes.contains("TITLE") && bytes.contains("BODY"));
    bytes.replace("TITLE", "\xFFtitle");
    bytes.replace("BODY", "caf\xE9 \xC3");
    ASSERT_TRUE(WriteFileBytes(good, bytes));

    PromptHook::PushButton(QMessageBox::Ok);
    window->OpenFile(good);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().first().kind, PromptHook::Kind::Warning);
    EXPECT_TRUE(PromptHook::Shown().first().text.contains(QStringLiteral("damaged.qorx")));
    EXPECT_TRUE(PromptHook::Shown().first().text.contains(QStringLiteral(" 3 place(s)")))
        << PromptHook::Shown().first().text.toStdString();
    ASSERT_EQ(window->CardFile().Cards->Count(), 2);
    EXPECT_EQ(window->CardFile().Cards->GetCard(0)->Title(), QStringLiteral("Bad \uFFFDtitle"));
    EXPECT_EQ(Body(window->CardFile().Cards->GetCard(0)), QStringLiteral("body caf\uFFFD \uFFFD text"));

    Open([](tCardFile &f) { AddCard(f, "Mine", "m"); });
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    ImportThroughAction(good, 0, true);
    const QStringList warnings = PromptTexts(PromptHook::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral(" 3 place(s)")));
    EXPECT_EQ(window->CardFile().Cards->Count(), 3);

    // A good file says nothing.
    window->SetModified(false);
    PromptHook::Reset();
    PromptHook::SetScripted(true);
    const QString fine =
        Write(QStringLiteral("fine.qorx"), [](tCardFile &f) { AddCard(f, "Caf\u00e9 \uFFFD", "x"); });
    window->OpenFile(fine);
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Warning).isEmpty());
}

} // namespace
