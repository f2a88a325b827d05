#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

#include <QPointer>

#include <memory>

class QMenu;
class QPoint;
class TLiveSpelling;
class TRVHunSpell;

// Spelling: the checker RVSpell and its dictionaries, the full check (F7), live underlining in the card
// editor and the suggestions of the editor's pop-up menu.
class tSpellCommands : public tCommandArea
{
    Q_OBJECT

public:
    tSpellCommands(tMainWindowLink &window, QObject *parent = nullptr);
    ~tSpellCommands() override;

    void CreateActions(tActionList &actions) override;
    void OptionsDialogCreated(Tf_Options &dialog) override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;
    void OptionsDialogOpening(Tf_Options &dialog) override;
    void OptionsDialogAccepted(Tf_Options &dialog) override;

    TRVHunSpell &RVSpell() const { return *fRVSpell; }
    void InitRVSpell(const QString &folder); // empties the checker and points it at the dictionaries folder
    void StartLiveSpelling();                // underlines the misspelt words of the editor from now on
    void StopLiveSpelling();                 // removes the underlines
    TLiveSpelling *LiveSpelling() const;     // nullptr while stopped
    // Adds the suggestions for the misspelt word at pos (in the editor's viewport) to the pop-up menu.
    void MakeSuggestionsMenu(QMenu *menu, const QPoint &pos);

private:
    static std::span<const tActionDefFor<tSpellCommands>> Table();
    void ac_Tools_SpellingExecute();
    void ac_Tools_AddDictionaryExecute();
    void FillDictionaryList(Tf_Options &dialog);
    std::unique_ptr<TRVHunSpell> fRVSpell;
    QPointer<TLiveSpelling> fLiveSpelling; // owned by the editor, it follows the editor's documents
};
