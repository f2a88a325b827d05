#pragma once

// What every main-window test starts from and is checked against at its end: the program's home of
// ProgramHomeFixture, holding also the user's data folder the dictionaries live in (Path("data")), the
// temporary folder the copied cards go to (Path("tmp")) and the system's dictionaries folder; English
// sorting; and commands triggered by name the way a user picks them.

#include "app/main/window/Tf_Main.h"
#include "app/support/ProgramHomeFixture.h"
#include "support/ScopedEnv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class QAction;
class TCard;

namespace qortest {

class MainWindowFixture : public ProgramHomeFixture
{
protected:
    void SetUp() override;
    // Closes the window, then checks the prompts and puts the home back as ProgramHomeFixture does.
    void TearDown() override;

    // The window under test; shown, it loads the settings file of the test's home as at start-up, and
    // takes the command line's file, filter and group from Arguments.
    Tf_Main &MakeWindow(bool show = true, const tStartupArguments &arguments = {});
    void CloseWindow();
    // A hidden window saving without a password, with a backup of each save beside the file.
    Tf_Main &MakeUnprotectedWindowWithBackups();

    // The card list most card tests start from: sorted by title, new cards without an icon, the cards' icons
    // shown as ShowIcons says.
    static void PlainCardListOptions(bool showIcons);
    // The window's cards shown as after opening their file: the form filled from the file, every card listed.
    void ListAllCards();
    // The window's card of that title.
    TCard *Card(const char *title) const;
    // The titles the card list shows, row by row.
    QStringList Rows() const;
    // Selects the rows of the card list, the first of them current.
    void SelectRows(const QList<int> &rows);

    QAction *Action(const char *name) const;
    // Triggers an enabled action as a user picks it from a menu; fails when there is no such action.
    void Trigger(const char *name);

    std::unique_ptr<Tf_Main> window;

private:
    // The environment the home replaces, put back at teardown (null when it was not set).
    std::optional<ScopedEnv> fTempDir;
    std::optional<ScopedEnv> fDataHome;
    std::optional<ScopedEnv> fNoRuntimeDir;
    std::optional<ScopedEnv> fSystemDictionaries;
    QString fSavedCurrentFolder;
};

} // namespace qortest
