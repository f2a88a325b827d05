/*
 * Carries out the Export command. It opens the export dialog, confirms any overwrite, and writes
 * the window's cards in the chosen format. ac_File_ExportExecute gets a file name and type from
 * the dialog, remembers the folder in fFolder and passes both to ExportTo. ExportTo picks the
 * cards through the join type option. Then, per format, it hands the writer either one joined
 * document or the card collection itself. A full delimited export goes to the CSV dialog instead.
 * Errors from the writers are caught and shown once the wait cursor is gone.
 */
#include "app/main/output/ExportCommands.h"

#include "app/dialogs/Tf_Export.h"
#include "app/dialogs/Tf_Export_csv.h"
#include "app/import/OldFormatHost.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"
#include "cardlogic/CardExport.h"
#include "cardlogic/CardJoin.h"
#include "docxml/RVXMLMisc.h"
#include "model/CardFileContainer.h"
#include "model/oCrd.h"
#include "model/oCrdCardFile.h"
#include "platform/io/OwnerOnlyOutput.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

// Fills a join source with the card file, the card list's rows and the selection, and leaves the
// choice of cards to the join type. The caller owns the returned collection.
std::unique_ptr<TCards> CardsOfWindow(tMainWindowLink &window, int aJoinType)
{
    tJoinSource source;
    source.File = &window.CardFile();
    // The card list's rows are the visible cards, in row order.
    source.Listed = &window.VisibleCards();
    source.Selected = window.SelectedCards();
    return CreateCardsFromJoinType(aJoinType, source);
}

TRVDocument JoinCardsOfWindow(tMainWindowLink &window, int aJoinType, bool aListOnly, bool PgBreaks)
{
    // Selected text is taken from the card editor, not from cards. Without an editor, a current
    // card or a selection, an empty document in the custom styles is returned.
    if (aJoinType == jtSelectedText) {
        TRichViewEdit *editor = window.CardEditor();
        if (!editor || !window.CurrentCard() || window.SelectedCards().isEmpty())
            return NewBufferDocument(window.CustomStyles());
        return editor->SelectionDocument();
    }
    const std::unique_ptr<TCards> cards = CardsOfWindow(window, aJoinType);
    const TRichViewEdit *header = window.RV_Header();
    // The header editor's style is passed when there is one, else a default style.
    return JoinCards(*cards, window.CustomStyles(), aListOnly, PgBreaks,
                     header ? header->Style() : TRVStyle());
}

std::span<const tActionDefFor<tExportCommands>> tExportCommands::Table()
{
    // Built once on first call; the entry gives the action's name, caption, empty shortcut, hint
    // and handler.
    static const tActionDefFor<tExportCommands> table[] = {
        {"ac_File_Export", "&Export...", "", "Export", &tExportCommands::ac_File_ExportExecute},
    };
    return table;
}

void tExportCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tExportCommands::UpdateActions()
{
    // Export is enabled only while a card file is open, that is, while it has a card collection.
    if (QAction *export_ = Window().Action(QStringLiteral("ac_File_Export")))
        export_->setEnabled(Window().CardFile().Cards != nullptr);
}

void tExportCommands::ac_File_ExportExecute()
{
    // Until the user has exported somewhere, the dialog opens beside the card file, or in the default card
    // folder for a file not saved yet, never in whatever folder the program happens to work in.
    // The default card folder is made when it is not there yet (a first start has none), as for the open
    // and save dialogs.
    QString folder = fFolder;
    // The remembered folder comes first, then the card file's folder, then the default location
    // once mkpath succeeds (it also succeeds when the folder is already there). If all fail, the
    // folder stays empty and the dialog chooses.
    if (folder.isEmpty() && !Window().CurrentFileName().isEmpty())
        folder = QFileInfo(Window().CurrentFileName()).absolutePath();
    if (folder.isEmpty() && QDir().mkpath(Options().e_DefaultLocation__Text))
        folder = Options().e_DefaultLocation__Text;
    Tdlg_Export dlg(Window().DialogParent(), folder);
    QString fName;
    // The dialog reopens until a name that is new or confirmed for overwriting is chosen. Cancel
    // or an empty name ends the command with nothing written and fFolder unchanged.
    for (;;) {
        if (PromptHook::ExecDialog(dlg) != QDialog::Accepted)
            return;
        fName = dlg.ChosenFileName();
        if (fName.isEmpty())
            return;
        if (!QFileInfo::exists(fName) ||
            AskConfirmation(QStringLiteral("%1 already exists.\r\nDo you want to replace it?")
                                .arg(QFileInfo(fName).fileName())))
            break;
    }
    fFolder = QFileInfo(fName).absolutePath();
    ExportTo(dlg.ChosenType(), fName);
}

bool tExportCommands::ExportTo(int type, const QString &fName)
{
    // Stores the editor's pending changes first, so the exported cards include them.
    Window().StoreCurrentCard();
    // The cards of a private file are exported as privately as they are kept.
    const tOwnerOnlyOutput privateOutput(fName,
                                         IsPrivateCardFile(Window().CurrentFileName(), Window().ZipMaster()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard pops the wait cursor on every return and on any exception not caught below; the
    // delimited branch and the catch path dismiss it and restore by hand.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const tOptions &o = Options();
    const int joinType = o.cb_ExportCards__ItemIndex;
    const bool listOnly = o.chb_ExportListOnly__Checked;
    // Page breaks separate whole cards, so list-only output never gets them even when the option
    // is checked.
    const bool pageBreaks = o.chb_export_PageBreaks__checked && !listOnly;
    QString failure;
    try {
        switch (type) {
        case Tdlg_Export::etRTF:
            // The selected text goes out as one joined document; other join types hand the writer
            // the cards themselves with the header's style.
            if (joinType == jtSelectedText) {
                Export_rtf(JoinCardsOfWindow(Window(), joinType, listOnly, pageBreaks), fName);
            } else {
                const TRichViewEdit *header = Window().RV_Header();
                Export_rtf(*CardsOfWindow(Window(), joinType), Window().CustomStyles(), listOnly, pageBreaks,
                           header ? header->Style() : TRVStyle(), fName);
            }
            break;
        case Tdlg_Export::etText:
            Export_txt(JoinCardsOfWindow(Window(), joinType, listOnly, pageBreaks), fName);
            break;
        case Tdlg_Export::etHTML:
            if (joinType == jtSelectedText) {
                Export_html(JoinCardsOfWindow(Window(), joinType, listOnly, pageBreaks), fName);
            } else {
                const TRichViewEdit *header = Window().RV_Header();
                Export_html(*CardsOfWindow(Window(), joinType), Window().CustomStyles(), listOnly, pageBreaks,
                            header ? header->Style() : TRVStyle(), fName);
            }
            break;
        case Tdlg_Export::etXML:
            // A selected-text XML export always passes false for list-only and page breaks.
            if (joinType == jtSelectedText)
                Export_xml_document(JoinCardsOfWindow(Window(), joinType, false, false), fName);
            else
                Export_xml(*CardsOfWindow(Window(), joinType), listOnly, fName);
            break;
        case Tdlg_Export::etDelimited:
            if (listOnly) {
                Export_txt(JoinCardsOfWindow(Window(), joinType, true, false), fName, 255);
            } else {
                // The CSV export opens its own dialog, so the wait cursor is popped first. The
                // guard is dismissed so that it does not pop a second, unrelated cursor later.
                restore.dismiss();
                QApplication::restoreOverrideCursor();
                return Export_csv(fName);
            }
            break;
        case Tdlg_Export::etQor3: {
            const std::unique_ptr<TCards> cards = CardsOfWindow(Window(), joinType);
            // The old index has no room for what its code page lacks: the user decides before anything is
            // written whether those titles may lose characters.
            const QStringList lossy = TitlesLosingCharactersInFormat3(*cards);
            if (!lossy.isEmpty()) {
                // An arrow cursor is pushed over the wait cursor for the question and popped after
                // it, so the wait cursor returns for the writing.
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                const bool go = ConfirmWarning(
                    QStringLiteral(
                        "The titles of these cards hold characters the version 3 format cannot store; "
                        "they would be written as \"?\":\r\n%1\r\nExport anyway?")
                        .arg(NameListForMessage(lossy)));
                QApplication::restoreOverrideCursor();
                if (!go)
                    return false;
            }
            TAppOldFormatPrompts prompts(Window().DialogParent());
            Export_qor_3(*cards, Window().CustomStyles(), listOnly, fName, &Window().ZipMaster(),
                         GetPrivateTempDir(), prompts);
            break;
        }
        default:
            // An unknown type writes nothing and shows no message.
            return false;
        }
        return true;
    } catch (const tExportError &error) {
        failure = error.Message();
    } catch (const ERichViewXMLError &error) {
        failure = error.Message();
    } catch (const ERichViewError &error) {
        failure = error.Message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Not enough memory to export the cards.");
    }
    // The cursor is restored before the message, so the error box is not shown under a wait
    // cursor.
    restore.dismiss();
    QApplication::restoreOverrideCursor();
    // An empty message was already shown by the step that failed.
    if (!failure.isEmpty())
        ShowError(failure);
    return false;
}

bool tExportCommands::Export_csv(const QString &fName)
{
    // The cards are gathered again by the same join type option and handed to the CSV dialog,
    // whose result is returned.
    const std::unique_ptr<TCards> cards = CardsOfWindow(Window(), Options().cb_ExportCards__ItemIndex);
    return Tf_Export_csv::Execute(Window().DialogParent(), fName, *cards);
}
