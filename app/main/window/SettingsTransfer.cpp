#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

// Moving the settings between Options and the window. Each command area adds its own steps here as it
// comes; the order of the steps follows the order in which the window is built up.

void Tf_Main::SetToForm(bool DlgOnly)
{
    tOptions &o = Options();
    if (!DlgOnly) {
        setGeometry(o.f_Main__Left, o.f_Main__Top, o.f_Main__Width, o.f_Main__Height);
        if (o.f_Main__WindowState == 2)
            setWindowState(windowState() | Qt::WindowMaximized);
        if (!o.ToolbarLayout.isEmpty())
            restoreState(o.ToolbarLayout);
    }
    ApplyListSettings();
    ApplyStatusBarPanels();
    ApplyCardSettings();
    ApplyGroupSettings(DlgOnly);
    ApplyFilterSettings();
    timer_AutoSave->setInterval(o.AutosaveIntervalMs());
    if (o.chb_AutoSave__checked)
        timer_AutoSave->start();
    else
        timer_AutoSave->stop();
    ApplyEditorSettings();
    SetMinimizeToTray(o.chb_SystemTray__checked);
    SetMinimizeOnClosing(o.chb_MinimizeOnClosing__checked);
    fDialogFolder = o.e_DefaultLocation__Text;
    for (tCommandArea *area : fAreas)
        area->ApplySettings(DlgOnly);
}

void Tf_Main::GetFromForm()
{
    tOptions &o = Options();
    int state = 0;
    if (isMaximized())
        state = 2;
    else if (isMinimized())
        state = 1;
    // While minimised or hidden in the tray the frame geometry is not the one to come back to.
    o.TakeWindowGeometry(state == 0 ? geometry() : normalGeometry(), state);
    o.ToolbarLayout = saveState();
    TakeListSettings();
    TakeGroupSettings();
    TakeFilterSettings();
    o.TakeAutosaveInterval(timer_AutoSave->interval());
    o.chb_SystemTray__checked = fMinimizeToTray;
    for (tCommandArea *area : fAreas)
        area->TakeSettings();
}

bool Tf_Main::ReadStartMinimizedSetting()
{
    return Options().ReadStartMinimizedFromINI(QString());
}

void Tf_Main::LoadSettings()
{
    QString error;
    if (!Options().ReadFromINI(false, QString(), &error))
        qWarning("%s", qPrintable(error));
    SetToForm(false);
}

bool Tf_Main::SaveSettings()
{
    GetFromForm();
    QString error;
    if (Options().SaveToINI(QString(), &error))
        return true;
    ShowError(error);
    return false;
}

bool Tf_Main::OpenLastSetting() const
{
    return Options().chb_OpenLast__checked;
}
