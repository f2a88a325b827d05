#include "app/dialogs/DialogHook.h"
#include "app/dialogs/tf_About.h"
#include "app/help/HelpViewer.h"
#include "app/help/VersionCheck.h"
#include "app/help/WebSite.h"
#include "app/main/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/QORdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

std::span<const tActionDef> Tf_Main::HelpActions()
{
    static const tActionDef actions[] = {
        {"ac_Help_Contents", "Contents", "F1", "Help &Contents", &Tf_Main::ac_Help_ContentsExecute},
        {"ac_Help_OpenSampleFile", "Open Sample File", "", "", &Tf_Main::ac_Help_OpenSampleFileExecute},
        {"ac_Help_HomePage", "qorCardfile &Home Page", "", "", &Tf_Main::ac_Help_HomePageExecute},
        {"ac_Help_CheckVersion", "Check for Updates...", "", "", &Tf_Main::ac_Help_CheckVersionExecute},
        {"ac_Help_About", "&About qorCardfile", "", "About", &Tf_Main::ac_Help_AboutExecute},
    };
    return actions;
}

void Tf_Main::ac_Help_ContentsExecute()
{
    ShowHelpTopic(QStringLiteral("index"));
}

void Tf_Main::lbl_UserGuideClick()
{
    ac_Help_ContentsExecute();
}

void Tf_Main::lbl_WhatIsNewClick()
{
    ShowHelpTopic(QStringLiteral("what_is_new"));
}

void Tf_Main::ac_Help_HomePageExecute()
{
    const QUrl home = HomePageURL();
    if (home.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    ShellOpenURL(home);
}

void Tf_Main::lbl_HomePageClick()
{
    ac_Help_HomePageExecute();
}

void Tf_Main::ac_Help_OpenSampleFileExecute()
{
    QString folder = Options().e_DefaultLocation__Text;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString sample = folder + QStringLiteral("Sample.qor");
    // The program ships the sample in its data folder, which the user cannot write to: the first use puts
    // a copy of it into the default card folder, where it opens like any other card file.
    if (!QFileInfo::exists(sample)) {
        const QString shipped = ProgramDataFile(QStringLiteral("Sample.qor"));
        if (!shipped.isEmpty() && !(QDir().mkpath(folder) && QFile::copy(shipped, sample)))
            sample = shipped;
        else if (!shipped.isEmpty())
            QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
    }
    OpenFile(sample);
}

void Tf_Main::ac_Help_CheckVersionExecute()
{
    const QUrl versionFile = VersionFileURL();
    if (versionFile.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    CheckForNewerVersion(versionFile, DownloadPageURL());
}

void Tf_Main::ac_Help_AboutExecute()
{
    tf_About f_About(this);
    ExecDialog(f_About);
}
