/*
 * Starts the main window from parsed command-line arguments (a file name relative to a temporary
 * directory, a filter text and a group name). It checks that the window opened that file, filled
 * the filter box, selected the group's tab and lists only the matching card. Options and the
 * prompt hook are global, so they are set up first and restored at the end.
 */
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A copy of the sample card file with a group "Work" holding two of its cards.
QString WriteCardFileWithGroup(const QTemporaryDir &dir)
{
    tCardFile file;
    file.LoadFromBytes(qortest::ReadTestData(QStringLiteral("cards/sample.qorx")));
    tCardGroup *work = file.Groups->AddNewGroup(QStringLiteral("Work"));
    work->AddCard(file.Cards->GetCardbyTitle(QStringLiteral("Links")));
    work->AddCard(file.Cards->GetCardbyTitle(QStringLiteral("Phone list")));
    const QString path = dir.filePath(QStringLiteral("start.qorx"));
    EXPECT_TRUE(file.SaveToFile(path));
    return path;
}

} // namespace

TEST(StartupApplied, FileFilterAndGroupFromTheCommandLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const tOptions saved = Options();
    // With both filter options off, "Link" can match the title "Links".
    Options().chb_FilterWholeWords__checked = false;
    Options().chb_FilterFromStart__checked = false;
    PromptHook::Reset();
    // Any prompt the window shows is recorded and reported as a failure below.
    PromptHook::SetScripted(true);
    const QString path = WriteCardFileWithGroup(dir);
    {
        tStartupArguments arguments = tStartupArguments::Parse(
            {QStringLiteral("start.qorx"), QStringLiteral("Link"), QStringLiteral("Work")}, dir.path());
        Tf_Main window(arguments);
        window.show();
        EXPECT_EQ(window.CurrentFileName(), path);
        EXPECT_EQ(window.e_Filter()->text(), QStringLiteral("Link"));
        EXPECT_EQ(window.SelectedTabCaption(), QStringLiteral("Work"));
        QStringList rows;
        // GetCardFromList returns null past the last row, which ends the loop.
        for (int i = 0; TCard *card = window.GetCardFromList(i); ++i)
            rows << card->Title();
        EXPECT_EQ(rows, QStringList{QStringLiteral("Links")}) << rows.join('|').toStdString();
        for (const PromptHook::Prompt &p : PromptHook::Shown())
            ADD_FAILURE() << "unexpected prompt: " << p.text.toStdString();
        // Destroyed without closing, so that no settings file is written for the tests that follow.
        window.SetModified(false);
    }
    // Runs after the window's scope has ended, before the global state is put back.
    ReleaseCardFileLock();
    PromptHook::Reset();
    Options() = saved;
    QCoreApplication::processEvents();
}
