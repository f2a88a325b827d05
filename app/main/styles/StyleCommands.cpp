/*
 * Runs the "Styles and Formatting" task page: a sheet of named styles (fCustomStyles), in which
 * text style i and paragraph style i are used as one pair, shown as a list with a preview of the
 * selected pair. The selected pair can be applied to the card's selection, or by
 * ReplaceMatchingStyles to the sheets of the selected or all cards through RunOverCards. Pairs can
 * also be added, updated from the caret's formatting, deleted, loaded, saved or restored, and card
 * formatting can be cleared. The sheet goes to and from the options as the text of an INI section.
 * Every change to the sheet ends with CustomStylesChanged so that others can follow it.
 */
#include "app/main/styles/StyleCommands.h"

#include "app/controls/NarrowChoiceBox.h"
#include "app/dialogs/Tf_progress.h"
#include "app/dialogs/tf_StylesOptions.h"
#include "app/help/HelpViewer.h"
#include "app/main/base/FillWhenShown.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "app/uStylesProperties.h"
#include "cardlogic/CardBody.h"
#include "cardlogic/oCustomStyles.h"
#include "model/CardFileContainer.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "model/oCrdCards.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyleReplace.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

namespace {

// One section name serves both the options and the style files, so a file written by Save is read
// by LoadCustomStyles, and the settings text goes through the same LoadINI.
const QString kCustomStyles = QStringLiteral("Custom_Styles");
const QString kStylesFilter = QStringLiteral("setting files (*.ini)");

// CreateActions registers these rows through Table. The rest of this file finds the actions by
// these names with Window().Action and uses the result without a null check, so a renamed row
// breaks those lookups.
constexpr tActionDefFor<tStyleCommands> kStyleActions[] = {
    {"ac_Format_Styles", "&Styles", "", "Styles and Formatting", &tStyleCommands::ac_Format_StylesExecute},
    {"ac_Styles_Apply", "Apply", "", "", &tStyleCommands::ac_Styles_ApplyExecute},
    {"ac_Styles_Add", "Add", "", "", &tStyleCommands::ac_Styles_AddExecute},
    {"ac_Styles_Delete", "Delete", "", "", &tStyleCommands::ac_Styles_DeleteExecute},
    {"ac_Styles_Change", "Update Style to Match Selection", "", "", &tStyleCommands::ac_Styles_ChangeExecute},
    {"ac_Styles_Load", "Load", "", "Load Styles from File", &tStyleCommands::ac_Styles_LoadExecute},
    {"ac_Styles_Save", "Save", "", "Save Styles to File", &tStyleCommands::ac_Styles_SaveExecute},
    {"ac_Styles_RestoreDefault", "Restore Default styles", "", "",
     &tStyleCommands::ac_Styles_RestoreDefaultExecute},
    {"ac_Styles_Help", "Help", "", "", &tStyleCommands::ac_Styles_HelpExecute},
    {"ac_Styles_ApplyOptions", "Apply Options", "", "", &tStyleCommands::ac_Styles_ApplyOptionsExecute},
    {"ac_Styles_ClearFormatting", "Clear Formatting", "", "",
     &tStyleCommands::ac_Styles_ClearFormattingExecute},
};

// A PromptHook answer is taken instead of the dialog. Cancelling gives nullopt, while an accepted
// empty text comes back as an empty string, which the caller has to reject itself.
std::optional<QString> InputQuery(QWidget *parent, const QString &caption, const QString &prompt)
{
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::Input, caption, prompt}))
        return answer->accepted ? std::optional<QString>(answer->text) : std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

// Returns an empty string when nothing was chosen, and callers treat that as a cancel.
QString ChooseStylesFile(QWidget *parent, bool save)
{
    const QString caption =
        save ? QStringLiteral("Save Styles to File") : QStringLiteral("Load Styles from File");
    if (const auto answer = PromptHook::Intercept(
            {save ? PromptHook::Kind::SaveFile : PromptHook::Kind::OpenFile, caption, {}}))
        return answer->accepted ? answer->text : QString();
    QFileDialog dialog(parent, caption, QString(), kStylesFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // In save mode a name typed without a suffix gets ".ini" added.
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    // Accepted with no file still counts as a cancel, so constFirst below never runs on an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// After deleting style Index, references to it point nowhere and those behind it move up one.
int Renumbered(int ref, int index)
{
    // Example with Index 2: a reference to 2 becomes -1, 5 becomes 4, 1 stays 1, and an existing
    // -1 stays -1 because it is below the index.
    if (ref == index)
        return -1;
    return ref > index ? ref - 1 : ref;
}

// The index of a style equal in every property and named like Style; a copy is added when none is.
int FindOrAddNamedText(TRVStyle &sheet, const TFontInfo &style)
{
    // The name is checked first. Only a style that has both the same name and the same look is
    // reused, so otherwise-equal styles with other names are passed over.
    for (int i = 0; i < sheet.TextStyles.Count(); ++i) {
        if (sheet.TextStyles[i].StyleName == style.StyleName && sheet.TextStyles[i].IsEqual(style))
            return i;
    }
    // Every miss makes the sheet one style longer, and the new style's index is the last one.
    sheet.TextStyles.Add(style);
    return sheet.TextStyles.Count() - 1;
}

int FindOrAddNamedPara(TRVStyle &sheet, const TParaInfo &style)
{
    // This is the paragraph counterpart of FindOrAddNamedText, with the same rule that both name
    // and look must match.
    for (int i = 0; i < sheet.ParaStyles.Count(); ++i) {
        if (sheet.ParaStyles[i].StyleName == style.StyleName && sheet.ParaStyles[i].IsEqual(style))
            return i;
    }
    sheet.ParaStyles.Add(style);
    return sheet.ParaStyles.Count() - 1;
}

// Restores the cursor and hides the progress window however a run across cards ends.
class tBusyGuard
{
public:
    tBusyGuard(const QString &caption, int maximum)
    {
        // The wait cursor is pushed on the override stack; the destructor pops it once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowProgress(caption, maximum);
    }
    // Cleanup runs in the reverse order of setup. It also runs when ChangeCardBodies leaves by an
    // exception.
    ~tBusyGuard()
    {
        HideProgress();
        QApplication::restoreOverrideCursor();
    }
    // A copy would hide the progress and restore the cursor a second time.
    tBusyGuard(const tBusyGuard &) = delete;
    tBusyGuard &operator=(const tBusyGuard &) = delete;
};

} // namespace

// The area starts from the layout's shipped named styles; ApplySettings replaces them later.
tStyleCommands::tStyleCommands(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
    , fCustomStyles(LayoutCustomStyles())
{
    // KeepDefaultStyle runs here, in SetCustomStyles and after Update Style, so it is applied
    // every time the sheet is built or changed here.
    KeepDefaultStyle(fCustomStyles);
}

std::span<const tActionDefFor<tStyleCommands>> tStyleCommands::Table()
{
    return kStyleActions;
}

void tStyleCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tStyleCommands::Create()
{
    // This must run after CreateActions, because every Window().Action lookup below is
    // dereferenced straight away.
    fPage = new QWidget;
    fPage->setObjectName(QStringLiteral("pg_Styles"));
    auto *layout = new QVBoxLayout(fPage);
    // The panel is narrow; its own frame already sets the page apart.
    layout->setContentsMargins(2, 4, 0, 4);

    // Short commands three a row and the two long ones a row each, the longest on two lines, so that the
    // page fits the narrow panel beside the card.
    Window()
        .Action(QStringLiteral("ac_Styles_Change"))
        ->setIconText(QStringLiteral("Update Style to\nMatch Selection"));
    // Where one toolbar button sits in the grid: row, column, and how many columns it spans.
    struct tPlace
    {
        const char *Action;
        int Row, Column, Span;
    };
    // Help takes columns 1 and 2 of row 1. Restore Default and Update Style each take all three
    // columns of a row of their own.
    static constexpr tPlace kButtons[] = {
        {"ac_Styles_Add", 0, 0, 1},    {"ac_Styles_Delete", 0, 1, 1}, {"ac_Styles_Load", 0, 2, 1},
        {"ac_Styles_Save", 1, 0, 1},   {"ac_Styles_Help", 1, 1, 2},   {"ac_Styles_RestoreDefault", 2, 0, 3},
        {"ac_Styles_Change", 3, 0, 3},
    };
    auto *tools = new QGridLayout;
    for (const tPlace &place : kButtons) {
        auto *button = new QToolButton(fPage);
        button->setDefaultAction(Window().Action(QString::fromLatin1(place.Action)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->addWidget(button, place.Row, place.Column, 1, place.Span);
    }
    layout->addLayout(tools);

    flb_CustomStyles = new QListWidget(fPage);
    flb_CustomStyles->setObjectName(QStringLiteral("lb_CustomStyles"));
    flb_CustomStyles->setToolTip(QStringLiteral("List of available styles"));
    flb_CustomStyles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is a child of the list, so it is destroyed with it. Its actions still belong to the
    // window.
    auto *pm_Styles = new QMenu(flb_CustomStyles);
    pm_Styles->setObjectName(QStringLiteral("pm_Styles"));
    for (const char *name : {"ac_Styles_Apply", "ac_Styles_Add", "ac_Styles_Delete", "ac_Styles_Change",
                             "ac_Styles_ClearFormatting", "ac_Styles_RestoreDefault"})
        pm_Styles->addAction(Window().Action(QString::fromLatin1(name)));
    connect(flb_CustomStyles, &QListWidget::customContextMenuRequested, this,
            [this, pm_Styles](const QPoint &pos) {
                // The menu's commands act on the row under the pointer, even where the press did not select
                // it.
                if (QListWidgetItem *item = flb_CustomStyles->itemAt(pos)) {
                    // The item is made current and then selected, because SelectedIndex only
                    // accepts a current row that is also selected.
                    flb_CustomStyles->setCurrentItem(item);
                    item->setSelected(true);
                }
                pm_Styles->popup(flb_CustomStyles->viewport()->mapToGlobal(pos));
            });
    // A mouse press makes the row current before it selects it, and only a selected row counts: the page
    // follows the selection, which every way of choosing a row ends with.
    connect(flb_CustomStyles, &QListWidget::itemSelectionChanged, this, [this] {
        // The preview is only marked stale here; it is filled when it is shown or asked for.
        ShowPreview();
        UpdateCustomStyleActions();
    });
    // The apply action is checked before it is triggered, so a double-click obeys the same rules
    // as the Apply button.
    connect(flb_CustomStyles, &QListWidget::itemDoubleClicked, this, [this] {
        if (QAction *apply = Window().Action(QStringLiteral("ac_Styles_Apply")); apply && apply->isEnabled())
            apply->trigger();
    });
    // Stretch factor 1 gives the list all the spare height of the page.
    layout->addWidget(flb_CustomStyles, 1);

    fRV_CustomStyle = new TRichViewEdit(fPage);
    fRV_CustomStyle->setObjectName(QStringLiteral("RV_CustomStyle"));
    fRV_CustomStyle->setToolTip(QStringLiteral("Preview style"));
    fRV_CustomStyle->setReadOnly(true);
    fRV_CustomStyle->setFocusPolicy(Qt::NoFocus);
    fRV_CustomStyle->setFixedHeight(64);
    // FillPreview runs lazily: ShowPreview marks the preview stale, and RV_CustomStyle forces a
    // fill.
    fPreviewFill = new tFillWhenShown(fRV_CustomStyle, [this] { FillPreview(); });
    layout->addWidget(fRV_CustomStyle);

    auto *applyBox = new QGroupBox(QStringLiteral("Apply"), fPage);
    auto *applyLayout = new QVBoxLayout(applyBox);
    applyLayout->setContentsMargins(4, 4, 4, 4);
    auto *halves = new QHBoxLayout;
    fchb_CustStyle_text = new QCheckBox(QStringLiteral("Text"), applyBox);
    fchb_CustStyle_text->setObjectName(QStringLiteral("chb_CustStyle_text"));
    // Both halves start checked, so Apply sets the text and the paragraph style of the pair.
    fchb_CustStyle_text->setChecked(true);
    fchb_CustStyle_para = new QCheckBox(QStringLiteral("Paragraph"), applyBox);
    fchb_CustStyle_para->setObjectName(QStringLiteral("chb_CustStyle_para"));
    fchb_CustStyle_para->setChecked(true);
    halves->addWidget(fchb_CustStyle_text);
    halves->addWidget(fchb_CustStyle_para);
    halves->addStretch();
    applyLayout->addLayout(halves);
    // The choices' longest text may be wider than the panel; the open list shows it whole.
    fcb_StyleApplyObject = new tNarrowChoiceBox(8, applyBox);
    fcb_StyleApplyObject->setObjectName(QStringLiteral("cb_StyleApplyObject"));
    // ApplyStyle and UpdateCustomStyleActions compare this index with saoSelection and
    // saoSameName, so the order of these items has to follow those constants.
    fcb_StyleApplyObject->addItems({QStringLiteral("to selected text"),
                                    QStringLiteral("to all like selected"),
                                    QStringLiteral("to all \"Default\"")});
    applyLayout->addWidget(fcb_StyleApplyObject);
    fcb_StyleApplyCards = new tNarrowChoiceBox(8, applyBox);
    fcb_StyleApplyCards->setObjectName(QStringLiteral("cb_StyleApplyCards"));
    // Only this index is compared with sacAll; any other index means the selected cards.
    fcb_StyleApplyCards->addItems({QStringLiteral("in selected card(s)"), QStringLiteral("in all cards")});
    applyLayout->addWidget(fcb_StyleApplyCards);
    auto *applyButtons = new QHBoxLayout;
    for (const char *name : {"ac_Styles_Apply", "ac_Styles_ApplyOptions"}) {
        auto *button = new QToolButton(applyBox);
        button->setDefaultAction(Window().Action(QString::fromLatin1(name)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        applyButtons->addWidget(button);
    }
    applyButtons->addStretch();
    applyLayout->addLayout(applyButtons);
    layout->addWidget(applyBox);

    auto *clearBox = new QGroupBox(QStringLiteral("Clear Formatting"), fPage);
    auto *clearLayout = new QVBoxLayout(clearBox);
    clearLayout->setContentsMargins(4, 4, 4, 4);
    fcb_ClearFormatingObject = new QComboBox(clearBox);
    fcb_ClearFormatingObject->setObjectName(QStringLiteral("cb_ClearFormatingObject"));
    // ac_Styles_ClearFormattingExecute reads index 1 as all cards.
    fcb_ClearFormatingObject->addItems({QStringLiteral("to selected cards"), QStringLiteral("to all cards")});
    clearLayout->addWidget(fcb_ClearFormatingObject);
    auto *clearButton = new QToolButton(clearBox);
    clearButton->setDefaultAction(Window().Action(QStringLiteral("ac_Styles_ClearFormatting")));
    clearButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    clearLayout->addWidget(clearButton);
    layout->addWidget(clearBox);

    // Apply Options only matters for the choices that compare styles; it wakes with the first change.
    Window().Action(QStringLiteral("ac_Styles_ApplyOptions"))->setEnabled(false);
    // After the first change the action stays enabled. The apply actions are worked out again,
    // because the same-name choice allows Apply without a text selection.
    connect(fcb_StyleApplyObject, &QComboBox::currentIndexChanged, this, [this] {
        Window().Action(QStringLiteral("ac_Styles_ApplyOptions"))->setEnabled(true);
        UpdateCustomStyleActions();
    });

    Window().AddTaskPage(QStringLiteral("Styles and Formatting"), fPage);

    // Without a card editor, the action state is refreshed only through UpdateActions and
    // CardFileReplaced.
    if (TRichViewEdit *editor = Window().CardEditor()) {
        connect(editor, &QTextEdit::selectionChanged, this, &tStyleCommands::UpdateCustomStyleActions);
        connect(editor, &QTextEdit::cursorPositionChanged, this, &tStyleCommands::UpdateCustomStyleActions);
    }
    // The list fills here, because flb_CustomStyles did not exist for the SetCustomStyles call in
    // the constructor.
    SetCustomStyles();
}

// DlgOnly plays no part: the sheet and both property sets are always read again.
void tStyleCommands::ApplySettings(bool DlgOnly)
{
    (void)DlgOnly;
    const tOptions &o = Options();
    // Reading replaces the whole sheet: without a usable section the shipped named styles are in force.
    TRVStyle sheet = LayoutCustomStyles();
    if (o.CustomStyles) {
        // The stored section text is written into an empty INI in memory, so the loader used for
        // style files can parse it.
        tIniFile ini;
        ini.WriteSection(kCustomStyles, *o.CustomStyles);
        TRVStyle loaded;
        // A section that is missing or fails to load keeps the shipped sheet chosen above, instead
        // of the sheet that was in force before.
        if (loaded.LoadINI(ini, kCustomStyles))
            sheet = std::move(loaded);
    }
    fCustomStyles = std::move(sheet);
    SameTextProperties() = LoadSameTextProperties(o.SameTextProperties);
    SameParaProperties() = LoadSameParaProperties(o.SameParaProperties);
    SetCustomStyles();
    // Listeners hear of the change only after the list and preview have been rebuilt.
    emit CustomStylesChanged();
}

void tStyleCommands::TakeSettings()
{
    tOptions &o = Options();
    tIniFile ini;
    // This is the reverse of ApplySettings: the sheet is written into an INI in memory, and only
    // that section's text is kept in the options.
    fCustomStyles.SaveToINI(ini, kCustomStyles);
    o.CustomStyles = ini.ReadSection(kCustomStyles);
    o.SameTextProperties = SaveSameTextProperties(SameTextProperties(), o.SameTextProperties);
    o.SameParaProperties = SaveSameParaProperties(SameParaProperties(), o.SameParaProperties);
}

void tStyleCommands::UpdateActions()
{
    UpdateCustomStyleActions();
}

void tStyleCommands::CardFileReplaced()
{
    UpdateCustomStyleActions();
}

// Gives -1 when the page is not built, when no row is current, or when the current row is not
// selected, as after a deletion clears the selection.
int tStyleCommands::SelectedIndex() const
{
    if (!flb_CustomStyles)
        return -1;
    const int row = flb_CustomStyles->currentRow();
    if (row < 0 || !flb_CustomStyles->item(row)->isSelected())
        return -1;
    return row;
}

void tStyleCommands::SetCustomStyles()
{
    KeepDefaultStyle(fCustomStyles);
    if (!flb_CustomStyles)
        return;
    // While the list is refilled its signals are blocked, so itemSelectionChanged does not fire
    // once per row. The preview and action updates below run once instead.
    const QSignalBlocker block(flb_CustomStyles);
    flb_CustomStyles->clear();
    for (const TFontInfo &f : fCustomStyles.TextStyles)
        flb_CustomStyles->addItem(f.StyleName);
    // Row 0 holds pair 0, the default pair, and becomes the current row after every refill.
    if (flb_CustomStyles->count() > 0)
        flb_CustomStyles->setCurrentRow(0);
    ShowPreview();
    UpdateCustomStyleActions();
}

TRichViewEdit *tStyleCommands::RV_CustomStyle() const
{
    // If the preview is stale it is filled before the widget is handed out.
    if (fPreviewFill)
        fPreviewFill->Ensure();
    return fRV_CustomStyle;
}

void tStyleCommands::ShowPreview()
{
    if (fPreviewFill)
        fPreviewFill->MarkChanged();
}

void tStyleCommands::FillPreview()
{
    const TRVStyle &custom = fCustomStyles;
    const int i = SelectedIndex();
    // The document gets its own copy of the sheet, so loading it into the preview cannot touch the
    // named styles.
    TRVDocument doc(false, std::make_shared<TRVStyle>(custom));
    // Example: with 5 text styles but only 4 paragraph styles, selecting row 4 shows an empty
    // preview rather than reading past the paragraph list.
    if (i >= 0 && i < custom.TextStyles.Count() && i < custom.ParaStyles.Count()) {
        auto item = std::make_unique<TRVTextItemInfo>(i, QStringLiteral("Sample text"));
        item->ParaNo = i;
        TRVItemList items;
        items.push_back(std::move(item));
        doc.ReplaceItems(std::move(items));
    }
    fRV_CustomStyle->LoadDocument(doc);
}

void tStyleCommands::UpdateCustomStyleActions()
{
    if (!flb_CustomStyles)
        return;
    const int i = SelectedIndex();
    TRichViewEdit *editor = Window().CardEditor();
    // Apply and Update Style need a text selection in the shown card, except with the same-name
    // choice. Read-only mode always disables them.
    const bool sameName = fcb_StyleApplyObject->currentIndex() == saoSameName;
    const bool selection = editor && Window().CurrentCard() && editor->SelectionExists();
    const bool readOnly = Window().IsReadOnly();
    const bool enabled = i >= 0 && (selection || sameName) && !readOnly;
    Window().Action(QStringLiteral("ac_Styles_Apply"))->setEnabled(enabled);
    Window().Action(QStringLiteral("ac_Styles_Change"))->setEnabled(enabled);
    // Delete is off for row 0, which cannot be deleted, and for -1, where nothing is selected.
    Window().Action(QStringLiteral("ac_Styles_Delete"))->setEnabled(i > 0);
    Window().Action(QStringLiteral("ac_Styles_ClearFormatting"))->setEnabled(!readOnly);
}

TFontInfo GetCurrentTextStyle(const TRichViewEdit *editor, const TRVStyle &custom)
{
    // The caret's style is taken only when its number is valid in the editor's own sheet.
    // Otherwise, or with no editor, pair 0 of the named sheet is used.
    if (editor && editor->Style().TextStyles.IsValidIndex(editor->CurTextStyleNo()))
        return editor->Style().TextStyles[editor->CurTextStyleNo()];
    return GetDefaultTextStyle(custom);
}

TParaInfo GetCurrentParaStyle(const TRichViewEdit *editor, const TRVStyle &custom)
{
    if (editor && editor->Style().ParaStyles.IsValidIndex(editor->CurParaStyleNo()))
        return editor->Style().ParaStyles[editor->CurParaStyleNo()];
    return GetDefaultParaStyle(custom);
}

TFontInfo tStyleCommands::GetCurrentTextStyle() const
{
    // The editor is used only while a card is shown; without one these give the named default.
    return ::GetCurrentTextStyle(Window().CurrentCard() ? Window().CardEditor() : nullptr, fCustomStyles);
}

TParaInfo tStyleCommands::GetCurrentParaStyle() const
{
    return ::GetCurrentParaStyle(Window().CurrentCard() ? Window().CardEditor() : nullptr, fCustomStyles);
}

void tStyleCommands::LoadCustomStyles(const QString &fName)
{
    // A missing or empty file name returns without any message. Nothing is replaced until the
    // warning has been confirmed.
    if (fName.isEmpty() || !QFileInfo::exists(fName))
        return;
    if (!ConfirmWarning(QStringLiteral("All styles will be replaced")))
        return;
    tIniFile ini;
    QString error;
    if (!ini.Load(fName, &error)) {
        ShowError(error);
        return;
    }
    // The file is loaded into a separate sheet first, so a failed load leaves the current named
    // styles as they were.
    TRVStyle sheet;
    if (!sheet.LoadINI(ini, kCustomStyles, &error)) {
        ShowError(QStringLiteral("The styles of \"%1\" were not loaded. %2").arg(fName, error));
        return;
    }
    fCustomStyles = std::move(sheet);
    SetCustomStyles();
    emit CustomStylesChanged();
}

void tStyleCommands::ac_Format_StylesExecute()
{
    Window().GoToTask(fPage);
}

void tStyleCommands::ac_Styles_ApplyExecute()
{
    ApplyStyle(fcb_StyleApplyObject->currentIndex(), fcb_StyleApplyCards->currentIndex(),
               fchb_CustStyle_text->isChecked(), fchb_CustStyle_para->isChecked());
}

void tStyleCommands::ApplyStyle(int idObject, int idCards, bool bText, bool bPara)
{
    const int i = SelectedIndex();
    const TRVStyle &custom = fCustomStyles;
    // A stale selection, a pair with no paragraph half, or read-only mode makes this a no-op.
    if (i < 0 || i >= custom.TextStyles.Count() || i >= custom.ParaStyles.Count() || Window().IsReadOnly())
        return;
    // The warning comes before the backup, so turning it down writes no backup. Applying to the
    // selection never asks, whatever is chosen for the cards.
    if (idObject != saoSelection && idCards == sacAll &&
        !ConfirmWarning(
            QStringLiteral("Selected style will be applied to all cards.\r\nYou can't undo this action.")))
        return;
    if (idObject == saoSelection) {
        ApplyStyleToSelection(bText, bPara);
        return;
    }
    // The reference styles are the caret's styles now; they are locals, so nothing of them can end up
    // among the named styles.
    tStyleReplacement how;
    // Every choice other than same-name is treated as the like-selected comparison.
    how.Object = idObject == saoSameName ? saoSameName : saoLikeSelected;
    how.Text = bText;
    how.Para = bPara;
    how.RefText = GetCurrentTextStyle();
    how.RefPara = GetCurrentParaStyle();
    how.NewText = custom.TextStyles[i];
    how.NewPara = custom.ParaStyles[i];
    how.SameText = SameTextProperties();
    how.SamePara = SameParaProperties();
    // The backup is made only before changing all cards. If it fails, nothing is applied.
    if (idCards == sacAll && !BackupBeforeChangingAllCards(Window()))
        return;
    ApplyStyleToCards(how, idCards == sacAll);
}

void tStyleCommands::ApplyStyleToSelection(bool bText, bool bPara)
{
    TRichViewEdit *editor = Window().CardEditor();
    const int i = SelectedIndex();
    // A read-only editor or no selected row makes this a no-op. A text selection is not checked
    // here.
    if (!editor || editor->isReadOnly() || i < 0)
        return;
    // Matched by name too: a style of the same look but another name would not bring the named style.
    if (bText) {
        // The named style is added to the card's own sheet only when no style with both the same
        // name and the same look exists there, so applying it again reuses that style.
        const int styleNo = FindOrAddNamedText(editor->Style(), Detached(fCustomStyles.TextStyles[i]));
        editor->ApplyTextStyle(styleNo);
    }
    if (bPara) {
        const int paraNo = FindOrAddNamedPara(editor->Style(), Detached(fCustomStyles.ParaStyles[i]));
        editor->ApplyParaStyle(paraNo);
    }
}

QList<TCard *> tStyleCommands::CardsToProcess(bool allCards) const
{
    return allCards ? AllCards(Window()) : Window().SelectedCards();
}

tCardRunResult RunOverCards(tMainWindowLink &window, const QList<TCard *> &cards, const QString &caption,
                            const std::function<bool(TRVDocument &)> &change,
                            const std::function<bool(TRVStyle &)> &sheetMayChange)
{
    // With no cards the result is empty, and nothing is stored, shown or reported.
    if (cards.isEmpty())
        return {};
    // The current card is stored first, so the edits still open in the editor are in its body
    // before the bodies are rewritten.
    window.StoreCurrentCard();
    TCard *shown = window.CurrentCard();
    tCardRunResult result;
    {
        // The maximum is count - 1, on a zero-based scale. With 200 cards the callback below sets
        // the progress at n = 0, 64, 128 and 192.
        const tBusyGuard busy(caption, int(cards.size()) - 1);
        // Letting pending messages run for every card would cost more than many a card itself.
        result = ChangeCardBodies(
            cards, window.CustomStyles(), change,
            [](int n) {
                if (n % 64 == 0)
                    SetProgress(n);
            },
            sheetMayChange);
    }
    // The shown card was noted before the run, and it is reloaded only if its body changed.
    if (shown && result.Changed.contains(shown))
        window.ReloadCurrentCard();
    if (!result.Changed.isEmpty())
        window.SetModified(true);
    // The guard's block has ended by now, so these messages appear with the normal cursor and no
    // progress window.
    if (result.SkippedLocked > 0)
        ShowInformation(QStringLiteral("%1 locked card(s) were left unchanged.").arg(result.SkippedLocked));
    if (!result.Unreadable.isEmpty())
        ShowError(QStringLiteral("The text of these cards cannot be read and was left unchanged:\r\n%1")
                      .arg(NameListForMessage(result.Unreadable)));
    return result;
}

bool BackupBeforeChangingAllCards(tMainWindowLink &window)
{
    // A card file with no name yet gets no backup, and the change goes ahead.
    const QString fName = window.CurrentFileName();
    if (fName.isEmpty())
        return true;
    // The current card is stored first, so the backup holds the editor's unsaved edits.
    window.StoreCurrentCard();
    QString error;
    if (WriteCardFileBackup(window.CardFile(), fName, Options().e_BackupLocation__Text, window.ZipMaster(),
                            &error))
        return true;
    ShowError(error + QStringLiteral("\r\nNothing was changed."));
    return false;
}

QList<TCard *> AllCards(const tMainWindowLink &window)
{
    QList<TCard *> cards;
    const TCards &all = *window.CardFile().Cards;
    // The cards are listed in card-file order, and their count is reserved up front.
    cards.reserve(all.Count());
    for (int i = 0; i < all.Count(); ++i)
        cards << all.GetCard(i);
    return cards;
}

void tStyleCommands::ApplyStyleToCards(const tStyleReplacement &how, bool allCards)
{
    // The same replacement is passed both as the change made to each card's document and as the
    // sheet test handed on to ChangeCardBodies. The number of locked cards that were skipped is
    // kept.
    fSkippedLocked = RunOverCards(
                         Window(), CardsToProcess(allCards), QStringLiteral("Applying Style"),
                         [&how](TRVDocument &doc) { return ReplaceMatchingStyles(doc.Style(), how); },
                         [&how](TRVStyle &sheet) { return ReplaceMatchingStyles(sheet, how); })
                         .SkippedLocked;
}

void tStyleCommands::ClearFormattingOfCards(bool allCards)
{
    const TRVStyle &custom = fCustomStyles;
    // No sheet test is passed here, only the change made to each document.
    fSkippedLocked =
        RunOverCards(Window(), CardsToProcess(allCards), QStringLiteral("Removing Formatting"),
                     [&custom](TRVDocument &doc) { return ClearCardFormattingChanges(doc, custom); })
            .SkippedLocked;
}

void tStyleCommands::ac_Styles_AddExecute()
{
    const std::optional<QString> name = InputQuery(
        Window().DialogParent(), QStringLiteral("Create New Style"), QStringLiteral("Enter new Style name"));
    // A cancel returns without a message.
    if (!name)
        return;
    if (name->trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("A style needs a name."));
        return;
    }
    TRVStyle &custom = fCustomStyles;
    // Duplicates are found by exact, case-sensitive comparison with the untrimmed entry, so
    // "Heading" and "heading" can both exist.
    for (const TFontInfo &f : custom.TextStyles) {
        if (f.StyleName == *name) {
            ShowInformation(QStringLiteral("There is a style \"%1\" already.").arg(*name));
            return;
        }
    }
    // Both halves of the new pair come from the caret's current styles and both take the new name,
    // so their indices in the two lists stay paired.
    TFontInfo text = Detached(GetCurrentTextStyle());
    text.StyleName = *name;
    TParaInfo para = Detached(GetCurrentParaStyle());
    para.StyleName = *name;
    custom.TextStyles.Add(text);
    custom.ParaStyles.Add(para);
    SetCustomStyles();
    emit CustomStylesChanged();
}

void tStyleCommands::ac_Styles_DeleteExecute()
{
    const int i = SelectedIndex();
    TRVStyle &custom = fCustomStyles;
    if (i < 0 || i >= custom.TextStyles.Count())
        return;
    const QString name = custom.TextStyles[i].StyleName;
    // Pair 0 can never be deleted. That keeps index 0 of the sheet filled for the default lookups.
    if (i == 0) {
        ShowInformation(QStringLiteral("You can't delete %1 style").arg(name));
        return;
    }
    if (!ConfirmWarning(QStringLiteral("Style \"%1\" will be deleted").arg(name)))
        return;
    custom.TextStyles.Delete(i);
    // The paragraph half is deleted only if it exists, because the two lists can differ in length.
    if (i < custom.ParaStyles.Count())
        custom.ParaStyles.Delete(i);
    // The styles behind it moved up; a saved sheet must still load.
    for (TFontInfo &f : custom.TextStyles) {
        f.NextStyleNo = Renumbered(f.NextStyleNo, i);
        f.BaseStyleNo = Renumbered(f.BaseStyleNo, i);
    }
    for (TParaInfo &p : custom.ParaStyles) {
        p.NextParaNo = Renumbered(p.NextParaNo, i);
        p.DefStyleNo = Renumbered(p.DefStyleNo, i);
    }
    {
        // Only the deleted row is removed, with no full refill. The selection is cleared so that
        // no action reaches a style that has moved up into its row; SelectedIndex then gives -1.
        const QSignalBlocker block(flb_CustomStyles);
        // takeItem hands the item over to the caller, so it is deleted here.
        delete flb_CustomStyles->takeItem(i);
        flb_CustomStyles->setCurrentRow(-1);
        flb_CustomStyles->clearSelection();
    }
    ShowPreview();
    UpdateCustomStyleActions();
    emit CustomStylesChanged();
}

void tStyleCommands::ac_Styles_ChangeExecute()
{
    const int i = SelectedIndex();
    TRVStyle &custom = fCustomStyles;
    if (i < 0 || i >= custom.TextStyles.Count() || i >= custom.ParaStyles.Count())
        return;
    const QString name = custom.TextStyles[i].StyleName;
    if (!ConfirmWarning(
            QStringLiteral("Format of selected text in the Card will be applied to style \"%1\"").arg(name)))
        return;
    TFontInfo text = Detached(GetCurrentTextStyle());
    text.StyleName = name;
    TParaInfo para = Detached(GetCurrentParaStyle());
    // Each half keeps the name it had before, so a pair whose two names differ keeps both names.
    para.StyleName = custom.ParaStyles[i].StyleName;
    custom.TextStyles[i] = text;
    custom.ParaStyles[i] = para;
    // The pair being updated may be pair 0, so KeepDefaultStyle runs again. The list is not
    // refilled because no name changed.
    KeepDefaultStyle(custom);
    ShowPreview();
    emit CustomStylesChanged();
}

void tStyleCommands::ac_Styles_LoadExecute()
{
    const QString fName = ChooseStylesFile(Window().DialogParent(), false);
    if (!fName.isEmpty())
        LoadCustomStyles(fName);
}

void tStyleCommands::ac_Styles_SaveExecute()
{
    const QString fName = ChooseStylesFile(Window().DialogParent(), true);
    if (fName.isEmpty())
        return;
    tIniFile ini;
    QString error;
    // The target file is read before writing, so its other sections survive and only the
    // "Custom_Styles" section is replaced.
    if (!ini.Load(fName, &error)) {
        ShowError(error);
        return;
    }
    fCustomStyles.SaveToINI(ini, kCustomStyles);
    if (!ini.Save(fName, &error))
        ShowError(error);
}

void tStyleCommands::ac_Styles_RestoreDefaultExecute()
{
    // The shipped styles come from the default settings file, through the same confirmation and
    // loading steps as Load.
    const QString factory = GetDefaultSettingsFileName();
    if (!factory.isEmpty())
        LoadCustomStyles(factory);
}

void tStyleCommands::ac_Styles_HelpExecute()
{
    ShowHelpTopic(QStringLiteral("Editing_Styles"));
}

void tStyleCommands::ac_Styles_ApplyOptionsExecute()
{
    tf_StylesOptions dialog(Window().DialogParent());
    PromptHook::ExecDialog(dialog);
}

void tStyleCommands::ac_Styles_ClearFormattingExecute()
{
    if (Window().IsReadOnly())
        return;
    // Selected cards are cleared without a warning or a backup; only all cards asks for
    // confirmation and writes a backup first.
    const bool all = fcb_ClearFormatingObject->currentIndex() == 1;
    if (all && !ConfirmWarning(QStringLiteral(
                   "Formatting will be removed from all cards.\r\nYou can't undo this action.")))
        return;
    if (all && !BackupBeforeChangingAllCards(Window()))
        return;
    ClearFormattingOfCards(all);
}
