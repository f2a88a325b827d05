/*
 * Runs the Default Formatting task page, the card header's style and the format painter. The task
 * page holds a read-only sample editor that shows the default text and paragraph style. Its Font
 * and Paragraph buttons restyle the whole sample. Apply to new copies the sample's current styles
 * into slot 0 of the named styles under the name "Default". Apply to all does the same and then
 * moves each card's styles that still match the old default onto the new one. The header style is
 * kept in the options as the text of an ini section. The format painter records the current card's
 * styles when it is switched on, and an event filter on the card editor applies them after each
 * selection made with the mouse or the keyboard. Create must run before the sample or the painter
 * are used, because it builds fRV_Default, fSampleFill and the editor's filters.
 */
#include "app/main/styles/DefaultFormatting.h"

#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/dialogs/Tf_Paragraph.h"
#include "app/dialogs/tf_StylesOptions.h"
#include "app/main/base/FillWhenShown.h"
#include "app/main/base/MainWindowLink.h"
#include "app/main/styles/StyleCommands.h"
#include "app/oOptions.h"
#include "app/uStylesProperties.h"
#include "cardlogic/oCustomStyles.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyleReplace.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header style and its background colour are kept under this section name, with the colour
// under the key below.
const QString kHeaderStyle = QStringLiteral("Header_Style");
const QString kHeaderColorKey = QStringLiteral("Color");
const QString kHeaderName = QStringLiteral("Card Header");
const QString kDefaultName = QStringLiteral("Default");

// The Apply to all and Advanced Apply actions are enabled or disabled in UpdateActions, by whether
// the window is read-only.
constexpr tActionDefFor<tDefaultFormatting> kDefaultActions[] = {
    {"ac_Format_Default", "&Default  Formatting", "", "Default Formatting",
     &tDefaultFormatting::ac_Format_DefaultExecute},
    {"ac_Styles_Default_ApplyToNew", "Apply to new cards", "", "",
     &tDefaultFormatting::ac_Styles_Default_ApplyToNewExecute},
    {"ac_Styles_Default_ApplyToAll", "Apply to all cards", "", "",
     &tDefaultFormatting::ac_Styles_Default_ApplyToAllExecute},
    {"ac_Styles_Default_ApplyAdvanced", "Advanced Apply", "", "",
     &tDefaultFormatting::ac_Styles_Default_ApplyAdvancedExecute},
    {"ac_FormatPainter", "Format Painter", "", "Format Painter", &tDefaultFormatting::ac_FormatPainterExecute,
     true},
    {"ac_CurrStyleToHeader", "Apply style to Header", "", "Apply selected text and paragraph style to Header",
     &tDefaultFormatting::ac_CurrStyleToHeaderExecute},
};

// Filler text that fills the sample's long paragraphs, so that line wrapping and paragraph spacing
// can be seen.
const char *const kFiller =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip "
    "ex "
    "ea commodo consequat.";
const char *const kFiller2 =
    "Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur. "
    "Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit anim id est "
    "laborum.";

// The painter's cursor: a small brush whose tip is the hot spot.
QCursor FormatPainterCursor()
{
    // Draws a 32×32 pixmap on a transparent background. The same pixmap also serves as the
    // painter's toolbar icon.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 215, 0));
    p.drawRoundedRect(QRectF(10.5, 2.5, 18, 9), 2, 2); // the roller
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18.5, 11.5, 3, 5)); // the neck
    p.setBrush(QColor(120, 70, 20));
    p.drawRect(QRectF(18.5, 16.5, 3, 13)); // the handle
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(1, 1), QPointF(1, 12)); // the I-beam beside it
    p.drawLine(QPointF(0, 1), QPointF(4, 1));
    p.drawLine(QPointF(0, 12), QPointF(4, 12));
    p.end();
    // The hot spot (1, 6) lies on the I-beam's stem, which runs from y = 1 to y = 12 at x = 1.
    return QCursor(pixmap, 1, 6);
}

bool IsSelectionKey(const QKeyEvent *event)
{
    // Select All counts whatever its keys are.
    if (event->matches(QKeySequence::SelectAll))
        return true;
    // Only the Shift flag is tested, so Ctrl+Shift+Left also counts as a selection key.
    if (!event->modifiers().testFlag(Qt::ShiftModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsDefaultTextStyle(const TFontInfo &aTextStyle, const tDefaultReplacement &how)
{
    // In Advanced mode a style matches by comparing properties with the old default, with
    // how.SameText passed to IsEqual.
    if (how.Advanced)
        return aTextStyle.IsEqual(how.OldText, how.SameText);
    const QString &name = aTextStyle.StyleName;
    // Otherwise a style matches by name: the old default's name, "Default", or the name of the
    // layout's first named text style.
    return name == how.OldText.StyleName || name == kDefaultName ||
           name == LayoutCustomStyles().TextStyles[0].StyleName;
}

bool IsDefaultParaStyle(const TParaInfo &aParaStyle, const tDefaultReplacement &how)
{
    if (how.Advanced)
        return aParaStyle.IsEqual(how.OldPara, how.SamePara);
    const QString &name = aParaStyle.StyleName;
    return name == how.OldPara.StyleName || name == kDefaultName ||
           name == LayoutCustomStyles().ParaStyles[0].StyleName;
}

bool ApplyDefaultToCard(TRVStyle &sheet, const tDefaultReplacement &how)
{
    // A matched style takes the new default only where it agrees with the default it was made from:
    // what the user gave it in the editor (bold, a size, a link) is its own and stays. Advanced lets the
    // user say which properties do not set a style apart; those follow the new default too, except the
    // link flag, which belongs to the text rather than to its look.
    TRVFontInfoProperties textRegardless;
    TRVParaInfoProperties paraRegardless;
    if (how.Advanced) {
        // Starts from the set the user chose and takes rvfiJump out of it.
        textRegardless = how.SameText - TRVFontInfoProperties{rvfiJump};
        paraRegardless = how.SamePara;
    }
    bool changed = false;
    for (TFontInfo &f : sheet.TextStyles) {
        if (!IsDefaultTextStyle(f, how))
            continue;
        // A copy of the style before the change, so that only real changes count.
        const TFontInfo before = f;
        TakeReplacedProperties(f, how.OldText, how.NewText, textRegardless);
        changed = changed || !(f == before);
    }
    for (TParaInfo &p : sheet.ParaStyles) {
        if (!IsDefaultParaStyle(p, how))
            continue;
        const TParaInfo before = p;
        TakeReplacedProperties(p, how.OldPara, how.NewPara, paraRegardless);
        changed = changed || !(p == before);
    }
    // True when at least one text or paragraph style of the sheet was altered.
    return changed;
}

tDefaultFormatting::tDefaultFormatting(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{
    // Slot 0 of the painter's sheet is named "Format Painter". SetPainter later fills this slot.
    TFontInfo &text = fRVStyle_FormatPainter.TextStyles[0];
    text.StyleName = QStringLiteral("Format Painter");
    fRVStyle_FormatPainter.ParaStyles[0].StyleName = QStringLiteral("Format Painter");
}

std::span<const tActionDefFor<tDefaultFormatting>> tDefaultFormatting::Table()
{
    return kDefaultActions;
}

void tDefaultFormatting::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
    // The painter's toolbar button shows the painter's brush.
    if (QAction *painter = actions.Find(QStringLiteral("ac_FormatPainter")))
        painter->setIcon(QIcon(FormatPainterCursor().pixmap()));
}

void tDefaultFormatting::Create()
{
    // The page has no parent until AddTaskPage takes it.
    fPage = new QWidget;
    fPage->setObjectName(QStringLiteral("pg_DefaultFormatting"));
    auto *layout = new QVBoxLayout(fPage);
    fRV_Default = new TRichViewEdit(fPage);
    fRV_Default->setObjectName(QStringLiteral("RV_Default"));
    layout->addWidget(fRV_Default, 1);
    // FillSample is the fill callback. PrepareRV_Default marks the sample as changed, and
    // RV_Default() calls Ensure before handing the editor out.
    fSampleFill = new tFillWhenShown(fRV_Default, [this] { FillSample(); });

    auto *sampleButtons = new QHBoxLayout;
    fb_Default_Font = new QPushButton(QStringLiteral("&Font..."), fPage);
    fb_Default_Font->setObjectName(QStringLiteral("b_Default_Font"));
    fb_Default_Font->setToolTip(QStringLiteral("Font..."));
    fb_Default_Paragraph = new QPushButton(QStringLiteral("&Paragraph..."), fPage);
    fb_Default_Paragraph->setObjectName(QStringLiteral("b_Default_Paragraph"));
    fb_Default_Paragraph->setToolTip(QStringLiteral("Paragraph..."));
    connect(fb_Default_Font, &QPushButton::clicked, this, &tDefaultFormatting::b_Default_FontClick);
    connect(fb_Default_Paragraph, &QPushButton::clicked, this, &tDefaultFormatting::b_Default_ParagraphClick);
    sampleButtons->addWidget(fb_Default_Font);
    sampleButtons->addWidget(fb_Default_Paragraph);
    sampleButtons->addStretch();
    layout->addLayout(sampleButtons);
    for (const char *name : {"ac_Styles_Default_ApplyToNew", "ac_Styles_Default_ApplyToAll",
                             "ac_Styles_Default_ApplyAdvanced"}) {
        auto *button = new QToolButton(fPage);
        // Each button takes its text and enabled state from its action, so UpdateActions also
        // enables or disables these buttons.
        button->setDefaultAction(Window().Action(QString::fromLatin1(name)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    }

    Window().AddTaskPage(QStringLiteral("Default Formatting"), fPage);

    // Cached for eventFilter, which runs on every key press and mouse release in the editor.
    fPainterAction = Window().Action(QStringLiteral("ac_FormatPainter"));
    fEditor = Window().CardEditor();
    if (fEditor) {
        // Key presses arrive at the editor itself and mouse releases at its viewport, so both need
        // the filter.
        fEditor->installEventFilter(this);
        fEditor->viewport()->installEventFilter(this);
    }
    // Records the current default styles and marks the sample so that it is filled.
    PrepareRV_Default();
}

void tDefaultFormatting::ApplySettings(bool DlgOnly)
{
    (void)DlgOnly;
    // Reading replaces the whole sheet: without a usable section the header has its shipped look.
    const tOptions &o = Options();
    // The header starts from the shipped style and clInfoBk. Only a section that LoadINI accepts
    // replaces the style, and only then is the colour read from it.
    TRVStyle sheet = LayoutHeaderStyle();
    TColor color = clInfoBk;
    if (o.HeaderStyle) {
        tIniFile ini;
        // The stored section text is written into an in-memory ini so that LoadINI can parse it.
        ini.WriteSection(kHeaderStyle, *o.HeaderStyle);
        TRVStyle loaded;
        if (loaded.LoadINI(ini, kHeaderStyle)) {
            sheet = std::move(loaded);
            color = ini.ReadColor(kHeaderStyle, kHeaderColorKey, clInfoBk);
        }
    }
    SetHeaderStyle(sheet, color);
}

void tDefaultFormatting::TakeSettings()
{
    const TRichViewEdit *header = Window().RV_Header();
    // Without a header editor, the options keep their previous header style.
    if (!header)
        return;
    tIniFile ini;
    header->Style().SaveToINI(ini, kHeaderStyle);
    ini.WriteColor(kHeaderStyle, kHeaderColorKey, header->Properties().Color);
    // The options keep only the text of this one section.
    Options().HeaderStyle = ini.ReadSection(kHeaderStyle);
}

void tDefaultFormatting::UpdateActions()
{
    // Apply to new stays enabled in read-only mode, because it changes only the named styles.
    const bool readOnly = Window().IsReadOnly();
    Window().Action(QStringLiteral("ac_Styles_Default_ApplyToAll"))->setEnabled(!readOnly);
    Window().Action(QStringLiteral("ac_Styles_Default_ApplyAdvanced"))->setEnabled(!readOnly);
}

void tDefaultFormatting::CardFileReplaced()
{
    UpdateActions();
}

void tDefaultFormatting::SetHeaderStyle(const TRVStyle &sheet, TColor color)
{
    std::optional<TRVDocument> current = Window().HeaderDocument();
    // Without a header document, nothing is changed.
    if (!current)
        return;
    TRVDocument doc = std::move(*current);
    doc.Style() = sheet;
    doc.Properties.Color = color;
    // An empty header gets one empty text item in text style 0.
    if (doc.RVData.ItemCount() == 0) {
        TRVItemList items;
        items.push_back(std::make_unique<TRVTextItemInfo>(0, QString()));
        doc.ReplaceItems(std::move(items));
    }
    FitHeaderMargins(doc);
    Window().SetHeaderDocument(std::move(doc));
}

tHeaderLook tDefaultFormatting::HeaderLook() const
{
    tHeaderLook look;
    const TRichViewEdit *header = Window().RV_Header();
    if (!header)
        return look;
    // The look is read from slot 0 of the header's text and paragraph styles.
    const TFontInfo &f = header->Style().TextStyles[0];
    look.Font.Name = f.FontName;
    look.Font.CharSet = f.Charset;
    look.Font.Color = f.Color;
    look.Font.Size = f.Size;
    look.Font.Style = f.Style.toInt();
    look.Background = header->Properties().Color;
    look.Alignment = header->Style().ParaStyles[0].Alignment;
    return look;
}

void tDefaultFormatting::SetHeaderLook(const tHeaderLook &look)
{
    const TRichViewEdit *header = Window().RV_Header();
    if (!header)
        return;
    TRVStyle sheet = header->Style();
    TFontInfo &f = sheet.TextStyles[0];
    f.FontName = look.Font.Name;
    // The character set is clamped to 0 to 255, so 300 becomes 255 and -1 becomes 0.
    f.Charset = TFontCharset(qBound(0, look.Font.CharSet, 255));
    f.Color = look.Font.Color;
    // A size of zero or less keeps the current size.
    if (look.Font.Size > 0)
        f.Size = look.Font.Size;
    // Only the low four bits of the style are kept.
    f.Style = TFontStyles::fromInt(look.Font.Style & 0xF);
    sheet.ParaStyles[0].Alignment = look.Alignment;
    SetHeaderStyle(sheet, look.Background);
}

void tDefaultFormatting::NamedStylesChanged()
{
    const TRVStyle &custom = Window().CustomStyles();
    // The sample is rebuilt only when the default text or paragraph style differs from what it was
    // built from.
    if (fRV_Default &&
        !(GetDefaultTextStyle(custom) == fSampleText && GetDefaultParaStyle(custom) == fSamplePara))
        PrepareRV_Default();
}

TRichViewEdit *tDefaultFormatting::RV_Default() const
{
    // Fills a sample that is still pending, so that callers never see an empty editor.
    if (fSampleFill)
        fSampleFill->Ensure();
    return fRV_Default;
}

void tDefaultFormatting::PrepareRV_Default()
{
    fSampleText = GetDefaultTextStyle(Window().CustomStyles());
    fSamplePara = GetDefaultParaStyle(Window().CustomStyles());
    fSampleFill->MarkChanged();
}

void tDefaultFormatting::FillSample()
{
    // The sample's sheet holds only the two default styles in slot 0, and every item uses style 0.
    auto sheet = std::make_shared<TRVStyle>();
    sheet->TextStyles[0] = fSampleText;
    sheet->ParaStyles[0] = fSamplePara;
    TRVDocument doc(true, sheet);
    TRVItemList items;
    for (const QString &text :
         {QStringLiteral("Sample text."), QStringLiteral("New cards will be formatted like this."),
          QStringLiteral("A long paragraphs: ") + QString::fromLatin1(kFiller),
          QString::fromLatin1(kFiller2)})
        items.push_back(std::make_unique<TRVTextItemInfo>(0, text));
    doc.ReplaceItems(std::move(items));
    fRV_Default->LoadDocument(doc);
    fRV_Default->MoveCaretToStart();
    // Left read-only, so that changes go only through EditWholeSample.
    fRV_Default->setReadOnly(true);
}

void tDefaultFormatting::EditWholeSample(const std::function<void()> &edit)
{
    struct tRestore
    {
        // The editor is obtained through RV_Default(), so a pending sample is filled before
        // fRV_Default is made writable.
        TRichViewEdit *Sample;
        // Runs on every way out of edit, including a cancelled dialog or an exception: it
        // reformats the sample, clears the selection, moves the caret to the start and makes the
        // sample read-only again.
        ~tRestore()
        {
            Sample->Format();
            Sample->Deselect();
            Sample->MoveCaretToStart();
            Sample->setReadOnly(true);
        }
    } restore{RV_Default()};
    fRV_Default->setReadOnly(false);
    // The whole sample is selected so that each conversion reaches every item.
    fRV_Default->selectAll();
    edit();
}

void tDefaultFormatting::b_Default_FontClick()
{
    EditWholeSample([this] {
        // The caret's text style is copied before the dialog, which compares its results with it.
        const TFontInfo current = fRV_Default->Style().TextStyles[fRV_Default->CurTextStyleNo()];
        QFont font(current.FontName, current.Size);
        font.setBold(current.Style.testFlag(fsBold));
        font.setItalic(current.Style.testFlag(fsItalic));
        font.setUnderline(current.Style.testFlag(fsUnderline));
        font.setStrikeOut(current.Style.testFlag(fsStrikeOut));
        QFontDialog dialog(WithDrawnFace(font), Window().DialogParent());
        dialog.setObjectName(QStringLiteral("dlg_Font"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        // The colour belongs to the font here, as in the editor's own font command: a row of its own
        // above the dialog's buttons.
        auto *color = new Tf_OptionsColorBox(&dialog);
        color->setObjectName(QStringLiteral("cb_FontColor"));
        // The desktop's colours too: the shipped default text is in the window's text colour.
        color->SetColorStyle(Tf_OptionsColorBox::cbStandardColors | Tf_OptionsColorBox::cbExtendedColors |
                             Tf_OptionsColorBox::cbSystemColors | Tf_OptionsColorBox::cbCustomColor);
        color->SetSelected(current.Color);
        // If the dialog's layout is not a QGridLayout, the colour box is never placed in the
        // dialog.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            auto *row = new QHBoxLayout;
            auto *label = new QLabel(QStringLiteral("&Color:"), &dialog);
            label->setBuddy(color);
            row->addWidget(label);
            row->addWidget(color, 1);
            int at = grid->rowCount();
            if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
                int column = 0, rowSpan = 0, columnSpan = 0;
                // The colour row takes the buttons' row and the buttons move one row down. For
                // example, buttons on row 3 leave the colour row on 3 and the buttons on 4.
                // Without a button box, the row is appended at rowCount.
                grid->getItemPosition(grid->indexOf(buttons), &at, &column, &rowSpan, &columnSpan);
                grid->removeWidget(buttons);
                grid->addWidget(buttons, at + 1, column, rowSpan, columnSpan);
            }
            grid->addLayout(row, at, 0, 1, grid->columnCount());
        }
        // What the dialog shows first may differ from what is stored: a family that is not installed
        // is shown as a substitute, and a family without a regular face starts on another face. Only
        // what the user changed is taken, so OK alone leaves the stored font as it was.
        const QFont shown = dialog.currentFont();
        // The font shown is recorded before the dialog runs, so that the comparisons below find
        // only the user's changes.
        if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
            return;
        const QFont chosen = dialog.selectedFont();
        const TColor chosenColor = color->Selected();
        fRV_Default->ApplyStyleConversion([&](TFontInfo &f) {
            if (chosen.family() != shown.family())
                f.FontName = chosen.family();
            // pointSize() is -1 for a font sized in pixels, and then the size is kept.
            if (chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize())
                f.Size = chosen.pointSize();
            if (chosen.bold() != shown.bold())
                f.Style.setFlag(fsBold, chosen.bold());
            if (chosen.italic() != shown.italic())
                f.Style.setFlag(fsItalic, chosen.italic());
            if (chosen.underline() != shown.underline())
                f.Style.setFlag(fsUnderline, chosen.underline());
            if (chosen.strikeOut() != shown.strikeOut())
                f.Style.setFlag(fsStrikeOut, chosen.strikeOut());
            // The colour is compared with the stored colour, because the colour box started on
            // that colour.
            if (chosenColor != current.Color)
                f.Color = chosenColor;
        });
    });
}

void tDefaultFormatting::b_Default_ParagraphClick()
{
    EditWholeSample([this] {
        const TRVStyle &sheet = fRV_Default->Style();
        const int paraNo = fRV_Default->CurParaStyleNo();
        tParagraphValues values = tParagraphValues::From(
            sheet.ParaStyles.IsValidIndex(paraNo) ? sheet.ParaStyles[paraNo] : sheet.ParaStyles[0]);
        if (Tf_Paragraph::Edit(Window().DialogParent(), values))
            fRV_Default->ApplyParaConversion([&values](TParaInfo &p) { values.To(p); });
    });
}

void tDefaultFormatting::ac_Format_DefaultExecute()
{
    Window().GoToTask(fPage);
}

void tDefaultFormatting::ApplyDefaultToNew()
{
    TRVStyle &custom = Window().CustomStyles();
    const TRVStyle &sample = RV_Default()->Style();
    // The sample's current styles, or slot 0 if the current number is out of range, become the new
    // defaults.
    TFontInfo text = sample.TextStyles.IsValidIndex(fRV_Default->CurTextStyleNo())
                         ? sample.TextStyles[fRV_Default->CurTextStyleNo()]
                         : sample.TextStyles[0];
    TParaInfo para = sample.ParaStyles.IsValidIndex(fRV_Default->CurParaStyleNo())
                         ? sample.ParaStyles[fRV_Default->CurParaStyleNo()]
                         : sample.ParaStyles[0];
    // Detached is applied before the styles enter the named styles.
    text = Detached(text);
    para = Detached(para);
    text.StyleName = kDefaultName;
    para.StyleName = kDefaultName;
    // An empty named-style list gets the default appended. Otherwise slot 0 is overwritten.
    if (custom.TextStyles.Count() == 0)
        custom.TextStyles.Add(text);
    else
        custom.TextStyles[0] = text;
    if (custom.ParaStyles.Count() == 0)
        custom.ParaStyles.Add(para);
    else
        custom.ParaStyles[0] = para;
    KeepDefaultStyle(custom);
    // DeleteUnusedStyles runs on the sample editor after the named styles are set.
    fRV_Default->DeleteUnusedStyles();
    // The recorded sample styles now equal the new defaults, so the DefaultStyleChanged signal
    // does not make NamedStylesChanged rebuild the sample.
    fSampleText = GetDefaultTextStyle(custom);
    fSamplePara = GetDefaultParaStyle(custom);
    emit DefaultStyleChanged();
}

void tDefaultFormatting::ac_Styles_Default_ApplyToNewExecute()
{
    if (!AskConfirmation(QStringLiteral("Change default style for new cards?")))
        return;
    ApplyDefaultToNew();
}

void tDefaultFormatting::ApplyDefaultToAll(bool Advanced)
{
    // Reset first, so that any early return leaves a count of zero.
    fSkippedLocked = 0;
    if (Window().IsReadOnly())
        return;
    if (!ConfirmWarning(
            QStringLiteral("Default style will be applied to all cards.\r\nYou can't undo this action.")))
        return;
    // If the backup is not made, no card is changed.
    if (!BackupBeforeChangingAllCards(Window()))
        return;
    // Cards still carry the default being replaced; that is what they are compared with.
    tDefaultReplacement how;
    how.Advanced = Advanced;
    const TRVStyle &custom = Window().CustomStyles();
    // The old default must be read before ApplyDefaultToNew overwrites slot 0, and the new one
    // after it. Reversing the order would leave both the same, and no card would change.
    how.OldText = GetDefaultTextStyle(custom);
    how.OldPara = GetDefaultParaStyle(custom);
    ApplyDefaultToNew();
    how.NewText = GetDefaultTextStyle(custom);
    how.NewPara = GetDefaultParaStyle(custom);
    how.SameText = SameTextProperties();
    how.SamePara = SameParaProperties();
    // Visits every card, with each card's sheet passed to ApplyDefaultToCard. fSkippedLocked takes
    // the run's SkippedLocked count.
    fSkippedLocked = RunOverCards(Window(), AllCards(Window()), QStringLiteral("Applying Default Style"),
                                  [&how](TRVDocument &doc) { return ApplyDefaultToCard(doc.Style(), how); })
                         .SkippedLocked;
}

void tDefaultFormatting::ac_Styles_Default_ApplyToAllExecute()
{
    ApplyDefaultToAll(false);
}

void tDefaultFormatting::ac_Styles_Default_ApplyAdvancedExecute()
{
    tf_StylesOptions dialog(Window().DialogParent());
    // Advanced apply runs only when the options dialog is accepted.
    if (PromptHook::ExecDialog(dialog) == QDialog::Accepted)
        ApplyDefaultToAll(true);
}

void tDefaultFormatting::SetPainter(bool on)
{
    QAction *painter = Window().Action(QStringLiteral("ac_FormatPainter"));
    {
        // The blocker stops setChecked from emitting the action's signals while the check is set.
        const QSignalBlocker block(painter);
        painter->setChecked(on);
    }
    TRichViewEdit *editor = Window().CardEditor();
    if (!editor)
        return;
    if (on) {
        // The cursor is drawn once and reused.
        static const QCursor cursor = FormatPainterCursor();
        editor->viewport()->setCursor(cursor);
        // When no card is shown, the source is null.
        const TRichViewEdit *source = Window().CurrentCard() ? editor : nullptr;
        // The styles are captured once, when the painter is switched on, and every later selection
        // is painted with them.
        fRVStyle_FormatPainter.TextStyles[0] = GetCurrentTextStyle(source, Window().CustomStyles());
        fRVStyle_FormatPainter.ParaStyles[0] = GetCurrentParaStyle(source, Window().CustomStyles());
    } else {
        editor->viewport()->setCursor(Qt::IBeamCursor);
    }
}

void tDefaultFormatting::ac_FormatPainterExecute()
{
    // The action has flipped its own check already.
    SetPainter(Window().Action(QStringLiteral("ac_FormatPainter"))->isChecked());
}

void tDefaultFormatting::PaintTextStyle()
{
    TRichViewEdit *editor = Window().CardEditor();
    const TFontInfo style = Detached(fRVStyle_FormatPainter.TextStyles[0]);
    // Searches from index 0 and compares every property, reusing an equal style in the editor's
    // sheet or appending a new one.
    int styleNo = editor->Style().TextStyles.FindSuchStyle(0, style, RVAllFontInfoProperties);
    if (styleNo < 0) {
        editor->Style().TextStyles.Add(style);
        styleNo = editor->Style().TextStyles.Count() - 1;
    }
    // The text style needs a selection, while the paragraph style in PaintParaStyle is applied
    // unconditionally.
    if (editor->SelectionExists())
        editor->ApplyTextStyle(styleNo);
}

void tDefaultFormatting::PaintParaStyle()
{
    TRichViewEdit *editor = Window().CardEditor();
    const TParaInfo style = Detached(fRVStyle_FormatPainter.ParaStyles[0]);
    int paraNo = editor->Style().ParaStyles.FindSuchStyle(0, style, RVAllParaInfoProperties);
    if (paraNo < 0) {
        editor->Style().ParaStyles.Add(style);
        paraNo = editor->Style().ParaStyles.Count() - 1;
    }
    editor->ApplyParaStyle(paraNo);
}

void tDefaultFormatting::ApplyFormatPainter()
{
    TRichViewEdit *editor = Window().CardEditor();
    // Nothing is painted without an editor, a shown card or a selection.
    if (!editor || !Window().CurrentCard() || !editor->SelectionExists())
        return;
    if (Window().IsReadOnly() || editor->isReadOnly())
        return;
    PaintTextStyle();
    PaintParaStyle();
}

bool tDefaultFormatting::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Other event types pass straight through. The filter consumes only Escape and lets every
    // other event continue to the editor.
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease)
        return false;
    if (!fPainterAction || !fPainterAction->isChecked() || !fEditor)
        return false;
    // Only what the user selects with the mouse or the keyboard is painted; selections the program
    // makes (find, bookmarks, spelling) never reach these events.
    if (watched == fEditor && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape switches the painter off, and the key is consumed so the editor never sees it.
        if (key->key() == Qt::Key_Escape) {
            SetPainter(false);
            return true;
        }
        if (IsSelectionKey(key))
            QMetaObject::invokeMethod(this, &tDefaultFormatting::ApplyFormatPainter, Qt::QueuedConnection);
    } else if (watched == fEditor->viewport() && type == QEvent::MouseButtonRelease) {
        // Queued for the same reason, so the mouse selection is complete before it is painted.
        QMetaObject::invokeMethod(this, &tDefaultFormatting::ApplyFormatPainter, Qt::QueuedConnection);
    }
    return false;
}

void tDefaultFormatting::ac_CurrStyleToHeaderExecute()
{
    TRichViewEdit *header = Window().RV_Header();
    if (!header)
        return;
    const TRichViewEdit *source = Window().CurrentCard() ? Window().CardEditor() : nullptr;
    // The name stays "Card Header": printing and export find the header style by it.
    TRVStyle sheet;
    sheet.TextStyles[0] = Detached(GetCurrentTextStyle(source, Window().CustomStyles()));
    sheet.TextStyles[0].StyleName = kHeaderName;
    sheet.ParaStyles[0] = Detached(GetCurrentParaStyle(source, Window().CustomStyles()));
    sheet.ParaStyles[0].StyleName = kHeaderName;
    SetHeaderStyle(sheet, header->Properties().Color);
}
