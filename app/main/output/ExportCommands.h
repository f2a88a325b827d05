#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <QString>

#include <memory>
#include <span>

class TCards;

// The cards of a join type as the window shows them: the list's rows, its sort order and selection.
std::unique_ptr<TCards> CardsOfWindow(tMainWindowLink &window, int aJoinType);
// The cards of a join type joined into a document with a style sheet of its own, starting from the window's
// named styles (Selected Text: the card editor's selection). The card editor, its sheet and the cards stay as
// they were. Throws as JoinCards.
TRVDocument JoinCardsOfWindow(tMainWindowLink &window, int aJoinType, bool aListOnly, bool PgBreaks);

// File > Export: the save dialog with its options panel and the six export formats.
class tExportCommands : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void CreateActions(tActionList &actions) override;
    void UpdateActions() override;

    // The export of the settings' cards to fName in the type's format (Tdlg_Export::tType). Shows its own
    // error message; true when the file was written.
    bool ExportTo(int type, const QString &fName);

private:
    static std::span<const tActionDefFor<tExportCommands>> Table();
    void ac_File_ExportExecute();
    bool Export_csv(const QString &fName);
    QString fFolder;
};
