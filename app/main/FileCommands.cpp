#include "app/dialogs/DialogHook.h"
#include "app/main/Tf_Main.h"

#include <QMessageBox>

std::span<const tActionDef> Tf_Main::FileActions()
{
    static const tActionDef actions[] = {
        {"ac_File_Exit", "E&xit", "", "Exit|Quits the application", &Tf_Main::ac_File_ExitExecute},
    };
    return actions;
}

void Tf_Main::ac_File_ExitExecute()
{
    // A close from code: the normal closing sequence, never turned into minimising.
    close();
}

bool Tf_Main::CheckDirty()
{
    if (!fModified)
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Save changes ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    ExecDialog(box);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        // Going on is only safe when the changes were really written.
        return SaveBeforeClosing();
    case QMessageBox::No:
        SetModified(false);
        return true;
    default:
        return false;
    }
}

// Call point: make the default card folder current and the start folder of the open and save dialogs.
void Tf_Main::InitDefaultFilesLocation()
{}

// Call point: fill the task panel's five recent-file labels.
void Tf_Main::PrepareMRUlabels()
{}

// Call point: open a card file (OpenFile).
void Tf_Main::OpenFile([[maybe_unused]] const QString &fileName)
{}

// Call point: the New command (ac_File_New).
void Tf_Main::NewFile()
{}

// Call point: run the Save command and answer whether the file was written; nothing can be saved yet.
bool Tf_Main::SaveBeforeClosing()
{
    return false;
}
