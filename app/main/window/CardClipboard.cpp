#include "app/main/areas/ImportCommands.h"
#include "app/main/list/CardListView.h"
#include "app/main/window/Tf_Main.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "platform/io/WholeWrite.h"
#include "platform/system/DialogOwner.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

// Whole cards travel between card files, and between instances of the program, through a plain card
// file of our own in the user's private temporary folder. Instances share it without locking: the last
// copy wins and a paste reads whatever is there at that moment.

namespace {

// Other instances may read the file at any moment, so it is replaced in one step and never readable
// by other users, even when an earlier file of that name had a wider mode.
bool WritePrivateFile(const QString &fName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fName);
    if (!OpenReplacingLink(file, error))
        return false;
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return false;
    }
    if (!WriteWhole(file, bytes, error)) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file, error);
}

} // namespace

std::span<const tActionDef> Tf_Main::ClipboardActions()
{
    static const tActionDef actions[] = {
        {"ac_Card_Copy", "Copy Cards", "", "Copy to Clipboard", &Tf_Main::ac_Card_CopyExecute},
        {"ac_Card_Paste", "Paste Cards", "", "Paste", &Tf_Main::ac_Card_PasteExecute},
        {"ac_Card_Cut", "Cut Cards", "", "Cut", &Tf_Main::ac_Card_CutExecute},
    };
    return actions;
}

void Tf_Main::CreateCardClipboard()
{
    static const std::vector<const char *> listItems{kSeparator, "ac_Card_Copy", "ac_Card_Cut",
                                                     "ac_Card_Paste"};
    fUnknownActionNames += fActions.Unknown(listItems);
    AddToMenu(QStringLiteral("pm_LV"), [this](QMenu *list) { fActions.AddTo(list, listItems); });
    UpdateCardActions();
}

QString Tf_Main::GetClipboardFileName()
{
    const QString folder = GetPrivateTempDir();
    return folder.isEmpty() ? QString()
                            : folder + QStringLiteral("qorCardfile") + QStringLiteral(".clipboard");
}

bool Tf_Main::ListToClipboard()
{
    // The card being edited is not stored first: a copy holds what was last stored into its element.
    tCardFile clipboard;
    for (const int row : SelectedRows())
        clipboard.Cards->ImportCard(GetCardFromList(row));
    const QString fName = GetClipboardFileName();
    QString error;
    if (fName.isEmpty())
        error = QStringLiteral("No private temporary folder is available for the card clipboard.");
    else if (!WritePrivateFile(fName, clipboard.SaveToBytes(), &error))
        error = QStringLiteral("Cannot write the card clipboard: %1").arg(error);
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    UpdateCardActions();
    return true;
}

// A paste is an import of the clipboard file as a plain card file: titles already there meet the
// duplicates dialog, the cards join the selected group and are selected afterwards.
void Tf_Main::ListFromClipboard()
{
    const QString fName = GetClipboardFileName();
    if (fName.isEmpty() || !QFile::exists(fName))
        return; // another instance deleted it
    // The file is the program's own business: messages speak of the clipboard the user copied to.
    fImport->Import(fName, tImportCommands::itXML, QStringLiteral("The card clipboard"));
}

void Tf_Main::ac_Card_CopyExecute()
{
    // The clipboard takes the cards' elements: the shown card's latest typing must be in its element first.
    UpdateCurrentCard();
    ListToClipboard();
}

void Tf_Main::ac_Card_PasteExecute()
{
    if (IsReadOnly())
        return;
    ListFromClipboard();
}

void Tf_Main::ac_Card_CutExecute()
{
    UpdateCurrentCard();
    if (!ListToClipboard())
        return; // the cards stay where they are when they could not be kept
    if (QAction *remove = Action(QStringLiteral("ac_Card_Delete")); remove && remove->isEnabled())
        remove->trigger();
}

void Tf_Main::AskKeepClipboard()
{
    const QString fName = GetClipboardFileName();
    if (fName.isEmpty() || !QFile::exists(fName))
        return;
    QMessageBox box(QMessageBox::Question, MessageCaptionConfirm(),
                    QStringLiteral("Leave contents of the Clipboard to other QOR Cardfile applications?"),
                    QMessageBox::Yes | QMessageBox::No, DialogOwner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    PromptHook::ExecDialog(box);
    if (box.standardButton(box.clickedButton()) != QMessageBox::Yes)
        QFile::remove(fName);
}
