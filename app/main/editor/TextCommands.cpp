/*
 * Gives the character formatting commands their actions and icons, ticks the checkable ones from
 * the text style at the caret in UpdateState, and applies each command to the selection of the
 * editable editor. The toggles read their already flipped check to learn the wanted state and end
 * with UpdateActions, so the ticks are reread from the caret. Dialog commands start from the
 * caret's text style and return early when no editable editor exists or the dialog is cancelled.
 */
#include "app/main/editor/TextCommands.h"

#include "app/dialogs/TextChoosers.h"
#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/main/base/MainWindowLink.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QAction>

std::span<const tActionDefFor<tTextCommands>> tTextCommands::Table()
{
    using T = tTextCommands;
    static const tActionDefFor<T> actions[] = {
        {"rvActionBold", "&Bold", "Ctrl+B", "Bold|Makes the selected text bold", &T::rvActionBoldExecute,
         true},
        {"rvActionItalic", "&Italic", "Ctrl+I", "Italic|Makes the selected text italic",
         &T::rvActionItalicExecute, true},
        {"rvActionUnderline", "&Underline", "Ctrl+U", "Underline|Underlines the selected text",
         &T::rvActionUnderlineExecute, true},
        {"rvActionStrikeout", "&Strikeout", "", "Strikeout|Strikes out the selected text",
         &T::rvActionStrikeoutExecute, true},
        {"rvActionFontEx", "&Font...", "", "Font|Changes the font of the selected text",
         &T::rvActionFontExExecute},
        {"rvActionFontColor", "Text &Color...", "", "Text Color|Changes the colour of the selected text",
         &T::rvActionFontColorExecute},
        {"rvActionFontBackColor", "Text &Highlight Color...", "",
         "Highlight Color|Changes the background colour of the selected text",
         &T::rvActionFontBackColorExecute},
        {"rvActionFontGrowOnePoint", "&Grow Font by One Point", "Ctrl+.",
         "Grow Font|Makes the selected text one point larger", &T::rvActionFontGrowOnePointExecute},
        {"rvActionFontShrinkOnePoint", "S&hrink Font by One Point", "Ctrl+,",
         "Shrink Font|Makes the selected text one point smaller", &T::rvActionFontShrinkOnePointExecute},
        {"rvActionSubscript", "Su&bscript", "Ctrl+=", "Subscript|Lowers the selected text below the line",
         &T::rvActionSubscriptExecute, true},
        {"rvActionSuperscript", "Su&perscript", "Ctrl+Shift+=",
         "Superscript|Raises the selected text above the line", &T::rvActionSuperscriptExecute, true},
        {"rvActionClearFormat", "C&lear Text Format", "",
         "Clear Format|Gives the selected text the default text style; links stay links",
         &T::rvActionClearFormatExecute},
    };
    return actions;
}

void tTextCommands::CreateActions(tActionList &actions)
{
    AddActions(actions, Table(), this);
}

void tTextCommands::Create()
{
    static const tActionIcon icons[] = {
        {"rvActionBold", "format-text-bold"},
        {"rvActionItalic", "format-text-italic"},
        {"rvActionUnderline", "format-text-underline"},
        {"rvActionStrikeout", "format-text-strikethrough"},
        {"rvActionFontEx", "preferences-desktop-font"},
        {"rvActionFontColor", "format-text-color"},
        {"rvActionFontBackColor", "format-fill-color"},
        {"rvActionFontGrowOnePoint", "format-font-size-more"},
        {"rvActionFontShrinkOnePoint", "format-font-size-less"},
        {"rvActionSubscript", "format-text-subscript"},
        {"rvActionSuperscript", "format-text-superscript"},
        {"rvActionClearFormat", "edit-clear"},
    };
    SetIcons(icons);
    tEditorCommandArea::Create();
}

void tTextCommands::UpdateState(TRichViewEdit *editor, bool editable)
{
    (void)editable;
    // When there is no editor or the caret's style number is out of range, font stays
    // default-constructed, leaving every toggle unticked.
    TFontInfo font;
    if (editor && editor->Style().TextStyles.IsValidIndex(editor->CurTextStyleNo()))
        font = editor->Style().TextStyles[editor->CurTextStyleNo()];
    Act("rvActionBold")->setChecked(font.Style.testFlag(fsBold));
    Act("rvActionItalic")->setChecked(font.Style.testFlag(fsItalic));
    Act("rvActionUnderline")->setChecked(font.Style.testFlag(fsUnderline));
    Act("rvActionStrikeout")->setChecked(font.Style.testFlag(fsStrikeOut));
    // The two script actions test one field, so at most one of them is ticked.
    Act("rvActionSubscript")->setChecked(font.SubSuperScriptType == rvsssSubscript);
    Act("rvActionSuperscript")->setChecked(font.SubSuperScriptType == rvsssSuperScript);
}

void tTextCommands::ApplyFontStyle(const char *action, TFontStyle style)
{
    // The check has already flipped: it says what the selection is to become.
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyFontStyle(style, Act(action)->isChecked());
    UpdateActions();
}

void tTextCommands::rvActionBoldExecute()
{
    ApplyFontStyle("rvActionBold", fsBold);
}

void tTextCommands::rvActionItalicExecute()
{
    ApplyFontStyle("rvActionItalic", fsItalic);
}

void tTextCommands::rvActionUnderlineExecute()
{
    ApplyFontStyle("rvActionUnderline", fsUnderline);
}

void tTextCommands::rvActionStrikeoutExecute()
{
    ApplyFontStyle("rvActionStrikeout", fsStrikeOut);
}

void tTextCommands::rvActionFontExExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    // Kept unchanged so the conversion below can tell which fields the dialog edited.
    const TFontInfo before = rv->Style().TextStyles[rv->CurTextStyleNo()];
    TFontInfo chosen = before;
    if (!ChooseTextFont(Window().DialogParent(), chosen))
        return;
    // Only what the dialog changed reaches each style of the selection, so a bold word in a selection
    // made italic stays bold.
    rv->ApplyStyleConversion([&](TFontInfo &f) {
        if (chosen.FontName != before.FontName)
            f.FontName = chosen.FontName;
        if (chosen.Size != before.Size)
            f.Size = chosen.Size;
        for (const TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (chosen.Style.testFlag(s) != before.Style.testFlag(s))
                f.Style.setFlag(s, chosen.Style.testFlag(s));
    });
    UpdateActions();
}

void tTextCommands::rvActionFontColorExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    TColor color = rv->Style().TextStyles[rv->CurTextStyleNo()].Color;
    // The caret's text colour is the dialog's starting colour; the dialog's result applies to the
    // whole selection.
    if (ChooseColor(Window().DialogParent(), color))
        rv->ApplyTextColor(color);
}

void tTextCommands::rvActionFontBackColorExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    TColor color = rv->Style().TextStyles[rv->CurTextStyleNo()].BackColor;
    // Text without a highlight (clNone) offers yellow as the starting colour.
    if (color == clNone)
        color = clYellow;
    if (ChooseColor(Window().DialogParent(), color))
        rv->ApplyTextBackColor(color);
}

void tTextCommands::rvActionFontGrowOnePointExecute()
{
    // Grows the selection by one point; the shrink command passes -1.
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyFontSizeDelta(1);
}

void tTextCommands::rvActionFontShrinkOnePointExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplyFontSizeDelta(-1);
}

void tTextCommands::ApplyScript(const char *action, TRVSubSuperScriptType type)
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->ApplySubSuperScript(Act(action)->isChecked() ? type : rvsssNormal);
    UpdateActions();
}

void tTextCommands::rvActionSubscriptExecute()
{
    ApplyScript("rvActionSubscript", rvsssSubscript);
}

void tTextCommands::rvActionSuperscriptExecute()
{
    ApplyScript("rvActionSuperscript", rvsssSuperScript);
}

void tTextCommands::rvActionClearFormatExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    // Text style 0 serves as the plain look; it is copied once, before the conversion runs over
    // the selection's styles.
    const TFontInfo plain = rv->Style().TextStyles[0];
    rv->ApplyStyleConversion([&](TFontInfo &f) {
        // Text that is no link becomes the plain style as a whole.
        if (!f.Jump) {
            f = plain;
            return;
        }
        // A link keeps being a link, in the look links are given.
        f = plain;
        f.Jump = true;
        f.Style |= fsUnderline;
        f.Color = clBlue;
    });
    UpdateActions();
}
