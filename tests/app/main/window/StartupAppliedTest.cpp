/*
 * Checks that a card file, a filter text and a group named on the command line are all applied
 * when the main window starts. The test copies the sample file with an added group holding two
 * cards and parses the three arguments against that folder. It expects the window to open the
 * file, fill the filter box, select the group's tab and list only the group's card the filter
 * matches, with no prompt shown.
 */
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A copy of the sample card file with a group "Work" holding two of its cards.
QString WriteCardFileWithGroup(const QString &folder)
{
    tCardFile file;
    file.LoadFromBytes(qortest::ReadTestData(QStringLiteral("cards/sample.qorx")));
    tCardGroup *work = file.Groups->AddNewGroup(QStringLiteral("Work"));
    work->AddCard(file.Cards->GetCardbyTitle(QStringLiteral("Links")));
    // Work holds Links and Phone list; the filter "Link" later leaves only Links.
    work->AddCard(file.Cards->GetCardbyTitle(QStringLiteral("Phone list")));
    const QString path = folder + QStringLiteral("/start.qorx");
    EXPECT_TRUE(file.SaveToFile(path));
    return path;
}

} // namespace

using StartupApplied = qortest::MainWindowFixture;

TEST_F(StartupApplied, FileFilterAndGroupFromTheCommandLine)
{
    const QString folder = Path(QStringLiteral("documents"));
    // With whole-word and from-start filtering off, the filter can match any part of a title, so
    // "Link" is found in "Links".
    Options().chb_FilterWholeWords__checked = false;
    Options().chb_FilterFromStart__checked = false;
    const QString path = WriteCardFileWithGroup(folder);
    // The file name is given bare and resolved against folder, so the window must end up with the
    // full path written above.
    tStartupArguments arguments = tStartupArguments::Parse(
        {QStringLiteral("start.qorx"), QStringLiteral("Link"), QStringLiteral("Work")}, folder);
    MakeWindow(true, arguments);
    EXPECT_EQ(window->CurrentFileName(), path);
    EXPECT_EQ(window->e_Filter()->text(), QStringLiteral("Link"));
    EXPECT_EQ(window->SelectedTabCaption(), QStringLiteral("Work"));
    QStringList rows;
    for (int i = 0; TCard *card = window->GetCardFromList(i); ++i)
        rows << card->Title();
    EXPECT_EQ(rows, QStringList{QStringLiteral("Links")}) << rows.join('|').toStdString();
    // Any prompt shown at startup fails the test.
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        ADD_FAILURE() << "unexpected prompt: " << p.text.toStdString();
    window->SetModified(false);
}
