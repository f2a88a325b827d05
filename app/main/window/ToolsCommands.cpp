#include "app/dialogs/Tf_Options.h"
#include "app/help/HelpViewer.h"
#include "app/main/areas/DialCommands.h"
#include "app/main/styles/DefaultFormatting.h"
#include "app/main/window/Tf_Main.h"
#include "app/main/window/WindowLayout.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

// The Tools menu and the options dialog.

std::span<const tActionDef> Tf_Main::ToolsActions()
{
    static const tActionDef actions[] = {
        {"ac_Options", "&Options ...", "", "Options", &Tf_Main::ac_OptionsExecute},
    };
    return actions;
}

void Tf_Main::CreateOptionsDialog()
{
    fOptionsDialog = new Tf_Options(this);
    tOptionsWindowLink link;
    link.Toolbars = [this] { return fWindowLayout->OptionsToolbars(); };
    link.HeaderLook = [this] { return fDefaultFormatting->HeaderLook(); };
    link.SelectModem = [this](const QString &current) { return fDialCommands->SelectModem(current); };
    fOptionsDialog->SetWindowLink(std::move(link));
    // The Toolbars page and the header style act on the window at once, also when the dialog is cancelled.
    connect(
        fOptionsDialog, &Tf_Options::ToolbarVisibilityChanged, this,
        [this](const QString &toolbar, bool visible) { fWindowLayout->SetToolbarVisible(toolbar, visible); });
    connect(fOptionsDialog, &Tf_Options::ToolbarItemVisibilityChanged, this,
            [this](const QString &toolbar, const QString &item, bool visible) {
                fWindowLayout->SetToolbarItemVisible(toolbar, item, visible);
            });
    connect(fOptionsDialog, &Tf_Options::HeaderLookChanged, fDefaultFormatting,
            &tDefaultFormatting::SetHeaderLook);
    connect(fOptionsDialog, &Tf_Options::HelpTopicRequested, this,
            [](const QString &topic) { ShowHelpTopic(topic); });
    // Save settings writes the toolbar and panel layout as it is at that moment; Load settings and
    // Restore Defaults put the layout they read into effect at once.
    connect(fOptionsDialog, &Tf_Options::SettingsFileToBeWritten, this, [this] {
        Options().ToolbarLayout = saveState();
        for (tCommandArea *area : fAreas)
            area->TakeSettings();
    });
    connect(fOptionsDialog, &Tf_Options::SettingsFileRead, this, [this] {
        if (!Options().ToolbarLayout.isEmpty())
            restoreState(Options().ToolbarLayout);
        for (const tToolbarItemVisibility &item : Options().ToolbarItems)
            fWindowLayout->SetToolbarItemVisible(item.Toolbar, item.Item, item.Visible);
        for (tCommandArea *area : fAreas)
            area->ApplySettings(true);
    });
    for (tCommandArea *area : fAreas)
        area->OptionsDialogCreated(*fOptionsDialog);
}

void Tf_Main::ac_OptionsExecute()
{
    ShowOptions();
}

// The titles of the open file's groups, in order, for the start-up group box.
void Tf_Main::FillStartupGroups()
{
    QStringList titles;
    for (int i = 0; i < fCardFile->Groups->Count(); ++i)
        titles.append(fCardFile->Groups->GetGroup(i)->Title());
    OptionsDialog()->FillStartupGroups(titles);
}

void Tf_Main::ShowOptions(int thePage)
{
    OptionsDialog();
    FillStartupGroups();
    GetFromForm();
    fOptionsDialog->SetToDialog(Options());
    fOptionsDialog->SetDTsample();
    if (thePage >= 0)
        fOptionsDialog->SetActivePage(thePage);
    for (tCommandArea *area : fAreas)
        area->OptionsDialogOpening(*fOptionsDialog);
    if (PromptHook::ExecDialog(*fOptionsDialog) == QDialog::Accepted) {
        Options() = fOptionsDialog->GetFromDialog(Options());
        SetToForm(true);
        // The settings' read-only mode must not unlock a card that is locked by itself.
        ApplyCardLock(CurrentCard());
        for (tCommandArea *area : fAreas)
            area->OptionsDialogAccepted(*fOptionsDialog);
        QString error;
        if (!Options().SaveToINI(QString(), &error))
            ShowError(error);
    }
    if (thePage >= 0)
        fOptionsDialog->SetActivePage(thePage);
}

void Tf_Main::ShowViewOptions(int ViewItem)
{
    OptionsDialog()->SelectViewPage(ViewItem);
    ShowOptions(Tf_Options::pgView);
}
