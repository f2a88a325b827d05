#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "cardlogic/CardBodyChanges.h"
#include "cardlogic/CardFormatting.h"
#include "platform/richview/RVStyle.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <span>

class tFillWhenShown;
class QCheckBox;
class QComboBox;
class QListWidget;
class QWidget;
class TCard;
class TCustomRVData;
class TRVDocument;
class TRichViewEdit;

enum tStyleApplyCards { sacSelected = 0, sacAll = 1 };

// The styles at the editor's caret, or the default styles of the named styles Custom when it reports none
// (or there is no editor).
TFontInfo GetCurrentTextStyle(const TRichViewEdit *editor, const TRVStyle &custom);
TParaInfo GetCurrentParaStyle(const TRichViewEdit *editor, const TRVStyle &custom);

// ChangeCardBodies for a command of the window: the shown card's edits stored first, the busy cursor
// and the progress window (Caption) while it runs, the shown card reloaded when it changed, the file
// marked modified when any card changed, and a message for locked and unreadable cards.
tCardRunResult RunOverCards(tMainWindowLink &window, const QList<TCard *> &cards, const QString &caption,
                            const std::function<bool(TRVDocument &)> &change,
                            const std::function<bool(TRVStyle &)> &sheetMayChange = {});
// Before a change across all cards: the open file as it is now, unsaved changes included, goes to its usual
// backup name, so that opening the backup takes a wrong change back. Nothing to do for an untitled file.
// False, after telling the user, when the backup could not be made: the change must not run then.
bool BackupBeforeChangingAllCards(tMainWindowLink &window);
// Every card of the open file, in file order.
QList<TCard *> AllCards(const tMainWindowLink &window);

// The named styles, applying them to the selection or across cards, and clearing formatting: the
// page "Styles and Formatting" and the "Styles" actions. Work across cards runs on the card bodies
// in memory, never through the editor; locked cards are left alone.
class tStyleCommands : public tCommandArea
{
    Q_OBJECT

public:
    explicit tStyleCommands(tMainWindowLink &window, QObject *parent = nullptr);

    // The named styles of this window, which the window's link hands to the other areas. Whoever changes
    // them calls SetCustomStyles afterwards.
    const TRVStyle &CustomStyles() const { return fCustomStyles; }
    TRVStyle &CustomStyles() { return fCustomStyles; }

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;
    void UpdateActions() override;
    void CardFileReplaced() override;

    QWidget *Page() const { return fPage; }
    QListWidget *lb_CustomStyles() const { return flb_CustomStyles; }
    // The preview, made current first (it is filled only when its page is shown or it is asked for).
    TRichViewEdit *RV_CustomStyle() const;
    QCheckBox *chb_CustStyle_text() const { return fchb_CustStyle_text; }
    QCheckBox *chb_CustStyle_para() const { return fchb_CustStyle_para; }
    QComboBox *cb_StyleApplyObject() const { return fcb_StyleApplyObject; }
    QComboBox *cb_StyleApplyCards() const { return fcb_StyleApplyCards; }
    QComboBox *cb_ClearFormatingObject() const { return fcb_ClearFormatingObject; }

    void SetCustomStyles();
    void UpdateCustomStyleActions();
    // Replaces the named styles from the file's "Custom_Styles" after a confirmation; nothing for a
    // missing file, and a section that holds no usable sheet is refused with a message.
    void LoadCustomStyles(const QString &fName);
    void ApplyStyle(int idObject, int idCards, bool bText, bool bPara);

    // The caret's styles in the card editor, or the default styles when it reports none.
    TFontInfo GetCurrentTextStyle() const;
    TParaInfo GetCurrentParaStyle() const;

    // Cards skipped by the last run across cards because they were locked.
    int LastSkippedLocked() const { return fSkippedLocked; }

    void ac_Format_StylesExecute();
    void ac_Styles_ApplyExecute();
    void ac_Styles_AddExecute();
    void ac_Styles_DeleteExecute();
    void ac_Styles_ChangeExecute();
    void ac_Styles_LoadExecute();
    void ac_Styles_SaveExecute();
    void ac_Styles_RestoreDefaultExecute();
    void ac_Styles_HelpExecute();
    void ac_Styles_ApplyOptionsExecute();
    void ac_Styles_ClearFormattingExecute();

    static std::span<const tActionDefFor<tStyleCommands>> Table();

signals:
    // The named styles were replaced or changed (the default style may have changed with them).
    void CustomStylesChanged();

private:
    void ShowPreview();
    void FillPreview();
    int SelectedIndex() const;
    void ApplyStyleToSelection(bool bText, bool bPara);
    void ApplyStyleToCards(const tStyleReplacement &how, bool allCards);
    void ClearFormattingOfCards(bool allCards);
    QList<TCard *> CardsToProcess(bool allCards) const;

    QWidget *fPage = nullptr;
    QListWidget *flb_CustomStyles = nullptr;
    TRichViewEdit *fRV_CustomStyle = nullptr;
    tFillWhenShown *fPreviewFill = nullptr;
    QCheckBox *fchb_CustStyle_text = nullptr;
    QCheckBox *fchb_CustStyle_para = nullptr;
    QComboBox *fcb_StyleApplyObject = nullptr;
    QComboBox *fcb_StyleApplyCards = nullptr;
    QComboBox *fcb_ClearFormatingObject = nullptr;
    int fSkippedLocked = 0;
    // Replaced whole from the settings file's "Custom_Styles" or a styles file; style 0 kept as
    // KeepDefaultStyle leaves it.
    TRVStyle fCustomStyles;
};
