#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsDateFormat.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVRTFReader.h"
#include "platform/system/QORdialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMimeData>

// The editor's own commands: link scanning, the date and the card background.

std::span<const tActionDef> Tf_Main::EditActions()
{
    static const tActionDef actions[] = {
        {"ac_Edit_ScanURL", "Scan &URL", "Ctrl+Alt+U", "", &Tf_Main::ac_Edit_ScanURLExecute},
        // Ctrl+D is taken by the editor's and the filter box's key handling, so the menu shows no key.
        {"ac_Edit_InsertDateTime", "Insert &Date and Time", "", "Insert Date and Time",
         &Tf_Main::ac_Edit_InsertDateTimeExecute},
        {"ac_FormatBackground", "&Background...", "", "Card Background",
         &Tf_Main::ac_FormatBackgroundExecute},
    };
    return actions;
}

QString Tf_Main::DateTimeText() const
{
    return FormatDateTimeMask(DateTimeMaskFromSetting(Options().cb_DTformat__text),
                              QDateTime::currentDateTime());
}

void Tf_Main::ac_Edit_InsertDateTimeExecute()
{
    QWidget *focus = QApplication::focusWidget();
    if (fRV->isVisible() && (fRV->hasFocus() || (focus && fRV->isAncestorOf(focus)))) {
        fRV->InsertText(DateTimeText());
        return;
    }
    if (auto *filter = qobject_cast<QLineEdit *>(focus);
        filter && filter->objectName() == QLatin1String("e_Filter"))
        filter->insert(DateTimeText());
}

bool Tf_Main::RVPaste(const QMimeData &source)
{
    for (const QString &type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
        if (!source.hasFormat(type))
            continue;
        TRVDocument pasted(true, std::make_shared<TRVStyle>());
        try {
            RVLoadRTF(pasted, source.data(type));
        } catch (const std::exception &) {
            return false; // what the RTF reader refuses still comes in the ordinary way
        }
        return fRV->InsertDocument(pasted);
    }
    return false;
}

void Tf_Main::SetBackgroundToCurrentCard(TColor color)
{
    fRV->Properties().Color = color;
    fRV->Properties().BackgroundStyle = bsNoBitmap;
    fRV->Format();
    fRV->SetModified(true);
    fChangedSinceStore = true;
    fBackgroundIsDefault = false;
}

void Tf_Main::ac_FormatBackgroundExecute()
{
    if (!fCurrentCard || fRV->isReadOnly())
        return;
    TColor color = fRV->Properties().Color;
    if (!ChooseColor(this, color))
        return;
    SetBackgroundToCurrentCard(color);
    SetModified(true);
    const QList<int> rows = SelectedRows();
    if (rows.size() < 2)
        return;
    // Each selected card is shown in turn, takes the colour and is stored when the next one is shown;
    // then the same cards are selected again.
    std::vector<TCard *> cards;
    for (const int row : rows) {
        if (TCard *card = GetCardFromList(row)) {
            card->CardOptions |= tCardOption::NeedSelect;
            cards.push_back(card);
        }
    }
    LV_BeginUpdate();
    for (TCard *card : cards) {
        if (card->Locked())
            continue;
        GotoCard(card);
        SetBackgroundToCurrentCard(color);
    }
    UpdateCurrentCard();
    LV_EndUpdate();
    SelectMarkedCards();
}
