/*
 * Gives the paragraph commands their actions and icons, keeps each checkable action's tick in line
 * with the caret's paragraph in UpdateState, and turns each action into one editor call on the
 * editable editor. Bullets and numbering build their list style in ListStyle from the kListKinds
 * table, and Bullets and Numbering, toggling and UpdateState all read list styles by the same
 * table entries. A command that changes a toggled state ends with UpdateActions, so the ticks are
 * reread from the caret after the change or after an action was refused for want of an editable
 * editor.
 */
#include "app/main/editor/ParagraphCommands.h"

#include "app/dialogs/Tf_Borders.h"
#include "app/dialogs/Tf_Choice.h"
#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_Paragraph.h"
#include "app/main/base/MainWindowLink.h"
#include "platform/richedit/RVEditFormats.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>
#include <QTextBlock>

namespace {

// One indent step, in pixels.
constexpr int kIndentStep = 24;

// One list style the Bullets and Numbering dialog offers: its shown name, the marker kind, and the
// marker text (a bullet character, or a counter format such as "%0:s." for numbering kinds).
struct tListKind
{
    const char *Name;
    TRVListType Type;
    const char16_t *Format;
};

// Entry 0 is "None"; the first bullet and the first numbering are what the toolbar buttons apply.
const tListKind kListKinds[] = {
    {"None", rvlstBullet, u""},
    {"Bullet \u2022", rvlstUnicodeBullet, u"\u2022"},
    {"Circle \u25E6", rvlstUnicodeBullet, u"\u25E6"},
    {"Square \u25AA", rvlstUnicodeBullet, u"\u25AA"},
    {"Dash \u2013", rvlstUnicodeBullet, u"\u2013"},
    {"1. 2. 3.", rvlstDecimal, u"%0:s."},
    {"1) 2) 3)", rvlstDecimal, u"%0:s)"},
    {"a. b. c.", rvlstLowerAlpha, u"%0:s."},
    {"A. B. C.", rvlstUpperAlpha, u"%0:s."},
    {"i. ii. iii.", rvlstLowerRoman, u"%0:s."},
    {"I. II. III.", rvlstUpperRoman, u"%0:s."},
};
// Bullet entries run from 1 up to just below kNumberingEntry; ListStyle tells the two families
// apart by that boundary.
constexpr int kBulletEntry = 1;
constexpr int kNumberingEntry = 5;
// Levels of a list Tab and Shift+Tab move items between.
constexpr int kListLevels = 9;

// Tells bullet kinds from counter kinds, so UpdateState ticks either Bullets or Numbering for a
// list, never both.
bool IsBullet(TRVListType type)
{
    return type == rvlstBullet || type == rvlstUnicodeBullet || type == rvlstPicture ||
           type == rvlstImageList;
}

} // namespace

// The names in table order, so a dialog row's index is the entry ListStyle and
// rvActionParaListExecute take.
QStringList tParagraphCommands::ListStyleNames()
{
    QStringList names;
    for (const tListKind &kind : kListKinds)
        names += QString::fromUtf8(kind.Name);
    return names;
}

TRVListInfo tParagraphCommands::ListStyle(int entry)
{
    // Entry 0 ("None") and out-of-range numbers clamp to 1..10, so asking for "None" yields the
    // first bullet list, not an empty one.
    entry = std::clamp(entry, 1, int(std::size(kListKinds)) - 1);
    const bool bullets = entry < kNumberingEntry;
    // The deeper levels take turns through the kinds of their family, as word processors do, so that
    // each level looks different from the one it sits in.
    const int cycle[2][3] = {{kBulletEntry, 2, 3}, {kNumberingEntry, 7, 9}};
    TRVListInfo list;
    list.StyleName = QString::fromUtf8(kListKinds[entry].Name);
    list.Levels.resize(kListLevels);
    for (int i = 0; i < kListLevels; ++i) {
        // Level 0 uses the chosen entry; deeper levels cycle through three kinds of its family by
        // i % 3. For entry 6 ("1) 2) 3)"): level 1 takes entry 7 (a.), level 2 entry 9 (i.), level
        // 3 entry 5 (1.), level 4 entry 7 again.
        const tListKind &kind = kListKinds[i == 0 ? entry : cycle[bullets ? 0 : 1][i % 3]];
        TRVListLevel &level = list.Levels[size_t(i)];
        level.ListType = kind.Type;
        QString format = QString::fromUtf16(kind.Format);
        if (kind.Type == rvlstUnicodeBullet) {
            level.FormatStringW = format;
        } else {
            // A level shows its own counter: "%0:s" is the first level's.
            level.FormatString = format.replace(QStringLiteral("%0:"), QStringLiteral("%%1:").arg(i));
        }
        // Each level sits one indent step deeper, its marker one step left of its text: level 0
        // has text at 24 and marker at 0, level 2 text at 72 and marker at 48.
        level.LeftIndent = kIndentStep * (i + 1);
        level.FirstIndent = 0;
        level.MarkerIndent = kIndentStep * i;
        level.Font.Name = QStringLiteral("Arial");
        level.Font.Size = 10;
    }
    return list;
}

std::span<const tActionDefFor<tParagraphCommands>> tParagraphCommands::Table()
{
    using T = tParagraphCommands;
    static const tActionDefFor<T> actions[] = {
        {"rvActionAlignLeft", "Align &Left", "Ctrl+L", "Align Left|Aligns the paragraph at the left",
         &T::rvActionAlignLeftExecute, true},
        {"rvActionAlignCenter", "&Center", "Ctrl+E", "Center|Centres the paragraph",
         &T::rvActionAlignCenterExecute, true},
        {"rvActionAlignRight", "Align &Right", "Ctrl+R", "Align Right|Aligns the paragraph at the right",
         &T::rvActionAlignRightExecute, true},
        {"rvActionAlignJustify", "&Justify", "Ctrl+J", "Justify|Aligns the paragraph at both sides",
         &T::rvActionAlignJustifyExecute, true},
        {"rvActionLineSpacing100", "&Single Line Spacing", "Ctrl+1", "Single Line Spacing",
         &T::rvActionLineSpacing100Execute, true},
        {"rvActionLineSpacing150", "1.5 Line &Spacing", "Ctrl+5", "1.5 Line Spacing",
         &T::rvActionLineSpacing150Execute, true},
        {"rvActionLineSpacing200", "&Double Line Spacing", "Ctrl+2", "Double Line Spacing",
         &T::rvActionLineSpacing200Execute, true},
        {"rvActionIndentInc", "&Increase Indent", "Ctrl+M",
         "Increase Indent|Moves the paragraph to the right", &T::rvActionIndentIncExecute},
        {"rvActionIndentDec", "&Decrease Indent", "Ctrl+Shift+M",
         "Decrease Indent|Moves the paragraph to the left", &T::rvActionIndentDecExecute},
        {"rvActionBullets", "&Bullets", "", "Bullets|Makes the paragraphs a bulleted list",
         &T::rvActionBulletsExecute, true},
        {"rvActionNumbering", "&Numbering", "", "Numbering|Makes the paragraphs a numbered list",
         &T::rvActionNumberingExecute, true},
        {"rvActionParaList", "Bullets and &Numbering...", "", "Bullets and Numbering|Chooses the list style",
         &T::rvActionParaListExecute},
        {"rvActionParagraph", "&Paragraph...", "", "Paragraph|Changes the paragraph's layout",
         &T::rvActionParagraphExecute},
        {"rvActionParaBorder", "Paragraph B&orders...", "", "Paragraph Borders|Lines around the paragraph",
         &T::rvActionParaBorderExecute},
        {"rvActionFillColor", "Paragraph &Fill Color...", "", "Fill Color|Background colour of the paragraph",
         &T::rvActionFillColorExecute},
    };
    return actions;
}

void tParagraphCommands::CreateActions(tActionList &actions)
{
    AddActions(actions, Table(), this);
}

void tParagraphCommands::Create()
{
    static const tActionIcon icons[] = {
        {"rvActionAlignLeft", "format-justify-left"},
        {"rvActionAlignCenter", "format-justify-center"},
        {"rvActionAlignRight", "format-justify-right"},
        {"rvActionAlignJustify", "format-justify-fill"},
        {"rvActionLineSpacing100", "format-line-spacing-normal"},
        {"rvActionLineSpacing150", "format-line-spacing-double"},
        {"rvActionLineSpacing200", "format-line-spacing-triple"},
        {"rvActionIndentInc", "format-indent-more"},
        {"rvActionIndentDec", "format-indent-less"},
        {"rvActionBullets", "format-list-unordered"},
        {"rvActionNumbering", "format-list-ordered"},
        {"rvActionParaList", "view-list-details"},
        {"rvActionParagraph", "format-justify-left"},
        {"rvActionParaBorder", "draw-rectangle"},
        {"rvActionFillColor", "color-fill"},
    };
    SetIcons(icons);
    tEditorCommandArea::Create();
}

// Null editor gives -1, the same answer as a paragraph that is no list item.
int tParagraphCommands::CaretListNo(TRichViewEdit *editor) const
{
    return editor ? editor->CurListNo() : -1;
}

void tParagraphCommands::UpdateState(TRichViewEdit *editor, bool editable)
{
    (void)editable;
    TParaInfo para;
    // Without an editor para stays default-constructed; only Align Left and Single Spacing also
    // test editor, so the default values alone do not tick them.
    if (editor)
        para = editor->Style().ParaStyles[editor->CurParaStyleNo()];
    Act("rvActionAlignLeft")->setChecked(editor && para.Alignment == rvaLeft);
    Act("rvActionAlignCenter")->setChecked(para.Alignment == rvaCenter);
    Act("rvActionAlignRight")->setChecked(para.Alignment == rvaRight);
    Act("rvActionAlignJustify")->setChecked(para.Alignment == rvaJustify);
    const bool percent = para.LineSpacingType == rvlsPercent;
    Act("rvActionLineSpacing100")->setChecked(editor && percent && para.LineSpacing == 100);
    Act("rvActionLineSpacing150")->setChecked(percent && para.LineSpacing == 150);
    Act("rvActionLineSpacing200")->setChecked(percent && para.LineSpacing == 200);
    const int listNo = CaretListNo(editor);
    bool bullets = false;
    bool numbering = false;
    // The first level's kind decides the family; an invalid list number or a list without levels
    // leaves both unticked.
    if (editor && editor->Style().ListStyles.IsValidIndex(listNo) &&
        !editor->Style().ListStyles[listNo].Levels.empty()) {
        const bool bullet = IsBullet(editor->Style().ListStyles[listNo].Levels[0].ListType);
        bullets = bullet;
        numbering = !bullet;
    }
    Act("rvActionBullets")->setChecked(bullets);
    Act("rvActionNumbering")->setChecked(numbering);
}

void tParagraphCommands::Align(TRVAlignment alignment)
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyAlignment(alignment);
    // Rereads the ticks so the radio-like alignment actions show the new state, or the old one
    // when nothing was editable.
    UpdateActions();
}

void tParagraphCommands::rvActionAlignLeftExecute()
{
    Align(rvaLeft);
}

void tParagraphCommands::rvActionAlignCenterExecute()
{
    Align(rvaCenter);
}

void tParagraphCommands::rvActionAlignRightExecute()
{
    Align(rvaRight);
}

void tParagraphCommands::rvActionAlignJustifyExecute()
{
    Align(rvaJustify);
}

void tParagraphCommands::Spacing(int percent)
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyLineSpacing(percent);
    UpdateActions();
}

void tParagraphCommands::rvActionLineSpacing100Execute()
{
    Spacing(100);
}

void tParagraphCommands::rvActionLineSpacing150Execute()
{
    Spacing(150);
}

void tParagraphCommands::rvActionLineSpacing200Execute()
{
    Spacing(200);
}

void tParagraphCommands::rvActionIndentIncExecute()
{
    // Adds one step (24 pixels) to the left indent; outdent below passes the negative step.
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyLeftIndentDelta(kIndentStep);
}

void tParagraphCommands::rvActionIndentDecExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyLeftIndentDelta(-kIndentStep);
}

// The check has already flipped when this runs: ticked means apply the list, unticked means take
// the markers off. Without an editable editor the flip is undone by UpdateActions.
void tParagraphCommands::ToggleList(const char *action, int entry)
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv) {
        UpdateActions();
        return;
    }
    if (Act(action)->isChecked())
        rv->ApplyListStyleInfo(ListStyle(entry));
    else
        rv->RemoveListMarkers();
    UpdateActions();
}

void tParagraphCommands::rvActionBulletsExecute()
{
    ToggleList("rvActionBullets", kBulletEntry);
}

void tParagraphCommands::rvActionNumberingExecute()
{
    ToggleList("rvActionNumbering", kNumberingEntry);
}

void tParagraphCommands::rvActionParaListExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    // The dialog preselects the last entry whose generated style equals the caret's list, or 0
    // ("None") when no entry matches or the caret is in no list.
    int current = 0;
    if (const int listNo = CaretListNo(rv); rv->Style().ListStyles.IsValidIndex(listNo)) {
        const TRVListInfo &list = rv->Style().ListStyles[listNo];
        for (int i = 1; i < int(std::size(kListKinds)); ++i)
            if (ListStyle(i).IsEqual(list))
                current = i;
    }
    const int chosen = Tf_Choice::Choose(Window().DialogParent(), QStringLiteral("Bullets and Numbering"),
                                         QStringLiteral("&List style:"), ListStyleNames(), current);
    // A negative choice is a cancelled dialog; nothing changes.
    if (chosen < 0)
        return;
    if (chosen == 0)
        rv->RemoveListMarkers();
    else
        rv->ApplyListStyleInfo(ListStyle(chosen));
    UpdateActions();
}

void tParagraphCommands::rvActionParagraphExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    // Starts from the caret paragraph's style; when the dialog is cancelled or returns the same
    // values, no conversion runs.
    const tParagraphValues before = tParagraphValues::From(rv->Style().ParaStyles[rv->CurParaStyleNo()]);
    tParagraphValues values = before;
    if (!Tf_Paragraph::Edit(Window().DialogParent(), values) || values == before)
        return;
    // Writes the whole edited value set into each paragraph style the selection touches.
    rv->ApplyParaConversion([&](TParaInfo &p) { values.To(p); });
    UpdateActions();
}

void tParagraphCommands::rvActionParaBorderExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    const TRVBorder &border = rv->Style().ParaStyles[rv->CurParaStyleNo()].Border;
    // A paragraph without a border opens the dialog with a single line chosen, so its style list
    // starts at a visible line.
    tBorderValues values{border.Style == rvbNone ? rvbSingle : border.Style, border.Color, border.Width,
                         border.VisibleBorders};
    if (!Tf_Borders::Edit(Window().DialogParent(), QStringLiteral("Paragraph Borders"), values))
        return;
    // All four border fields come from the dialog, so every selected paragraph gets the same
    // border whatever it had before.
    rv->ApplyParaConversion([&](TParaInfo &p) {
        p.Border.Style = values.Style;
        p.Border.Color = values.Color;
        p.Border.Width = values.Width;
        p.Border.VisibleBorders = values.Sides;
    });
}

void tParagraphCommands::rvActionFillColorExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    // A paragraph without a fill (clNone) offers white as the starting colour.
    TColor color = rv->Style().ParaStyles[rv->CurParaStyleNo()].Background.Color;
    if (color == clNone)
        color = clWhite;
    if (ChooseColor(Window().DialogParent(), color))
        rv->ApplyParaConversion([color](TParaInfo &p) { p.Background.Color = color; });
}
