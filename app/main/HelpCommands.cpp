/*
 * Supplies the Help and Tools commands as a table of action definitions, which CreateActions binds
 * to this object, and carries them out through the main window reached by Window(). Web commands
 * first check that a URL is configured and show a notice if none is. Dialogs run modally through
 * PromptHook, parented to the window's dialog parent.
 */
#include "app/main/HelpCommands.h"

#include "app/dialogs/Tf_flash.h"
#include "app/dialogs/tf_About.h"
#include "app/help/HelpViewer.h"
#include "app/help/VersionCheck.h"
#include "app/help/WebSite.h"
#include "app/main/MainWindowLink.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

std::span<const tActionDefFor<tHelpCommands>> tHelpCommands::Table()
{
    // Each entry names the action and gives its texts, its shortcut and the member run when it
    // triggers.
    static const tActionDefFor<tHelpCommands> actions[] = {
        {"ac_Help_Contents", "Contents", "F1", "Help &Contents", &tHelpCommands::ac_Help_ContentsExecute},
        {"ac_Help_OpenSampleFile", "Open Sample File", "", "", &tHelpCommands::ac_Help_OpenSampleFileExecute},
        {"ac_Help_HomePage", "qorCardfile &Home Page", "", "", &tHelpCommands::ac_Help_HomePageExecute},
        {"ac_Help_CheckVersion", "Check for Updates...", "", "", &tHelpCommands::ac_Help_CheckVersionExecute},
        {"ac_Help_About", "&About qorCardfile", "", "About", &tHelpCommands::ac_Help_AboutExecute},
        {"ac_Tools_Flash", "&Flash drive", "", "USB Flash drive", &tHelpCommands::ac_Tools_FlashExecute},
    };
    return actions;
}

void tHelpCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tHelpCommands::ShowContents()
{
    ShowHelpTopic(QStringLiteral("index"));
}

void tHelpCommands::ShowWhatIsNew()
{
    ShowHelpTopic(QStringLiteral("what_is_new"));
}

void tHelpCommands::ShowHomePage()
{
    const QUrl home = HomePageURL();
    // An empty home page URL means no web site is configured, so a notice is shown instead of
    // opening a browser.
    if (home.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    ShellOpenURL(home);
}

void tHelpCommands::ac_Help_OpenSampleFileExecute()
{
    QString folder = Options().e_DefaultLocation__Text;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // For example, a default location of "/home/cards" gives "/home/cards/Sample.qor"; a missing
    // trailing slash is added first.
    QString sample = folder + QStringLiteral("Sample.qor");
    // The program ships the sample in its data folder, which the user cannot write to: the first use puts
    // a copy of it into the default card folder, where it opens like any other card file.
    if (!QFileInfo::exists(sample)) {
        const QString shipped = ProgramDataFile(QStringLiteral("Sample.qor"));
        // If the folder cannot be created or the copy fails, the shipped file itself is opened.
        // After a successful copy, the copy is given owner write permission. If no shipped file is
        // found, the missing path is passed on unchanged.
        if (!shipped.isEmpty() && !(QDir().mkpath(folder) && QFile::copy(shipped, sample)))
            sample = shipped;
        else if (!shipped.isEmpty())
            QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
    }
    Window().OpenFile(sample);
}

void tHelpCommands::ac_Help_CheckVersionExecute()
{
    const QUrl versionFile = VersionFileURL();
    if (versionFile.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    // A wait cursor shows during the version check, and the guard restores it however the call
    // returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    CheckForNewerVersion(versionFile, DownloadPageURL());
}

void tHelpCommands::ac_Help_AboutExecute()
{
    tf_About f_About(Window().DialogParent());
    PromptHook::ExecDialog(f_About);
}

void tHelpCommands::ac_Tools_FlashExecute()
{
    Tf_flash f_flash(Window().DialogParent());
    PromptHook::ExecDialog(f_flash);
}
