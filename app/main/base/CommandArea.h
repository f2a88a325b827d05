#pragma once

#include <QObject>

class Tf_Options;
class tActionList;
class tMainWindowLink;

// A command area of the main window (export, printing, styles, spelling, ...): it owns its actions and its
// state and reaches the window only through tMainWindowLink. The window calls the steps in this order:
// CreateActions before the menus and toolbars are built from the tables, Create once they exist, then
// ApplySettings / TakeSettings with the window's own settings steps, UpdateActions whenever the shown card,
// the selection or read-only mode changes, CardFileReplaced after a new file was made or opened, and the
// two options-dialog steps before the dialog shows and after its OK was applied to the window.
class tCommandArea : public QObject
{
    Q_OBJECT

public:
    explicit tCommandArea(tMainWindowLink &window, QObject *parent = nullptr);

    virtual void CreateActions(tActionList &actions) = 0;
    virtual void Create() {}
    virtual void ApplySettings(bool DlgOnly) { (void)DlgOnly; }
    virtual void TakeSettings() {}
    virtual void UpdateActions() {}
    virtual void CardFileReplaced() {}
    // Once, when the window makes its options dialog (on first use).
    virtual void OptionsDialogCreated(Tf_Options &dialog) { (void)dialog; }
    virtual void OptionsDialogOpening(Tf_Options &dialog) { (void)dialog; }
    virtual void OptionsDialogAccepted(Tf_Options &dialog) { (void)dialog; }

protected:
    tMainWindowLink &Window() const { return fWindow; }

private:
    tMainWindowLink &fWindow;
};
