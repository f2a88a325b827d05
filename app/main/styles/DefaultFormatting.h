#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "platform/richview/RVStyle.h"

#include <QAction>
#include <QPointer>

#include <span>

struct tHeaderLook;
class tFillWhenShown;
class QPushButton;
class QWidget;
class TRichViewEdit;

// Which styles of a card's sheet the new default replaces when it is pushed into every card: without
// Advanced those named like the default being replaced, "Default" or the shipped default's names;
// with it those equal to the default being replaced outside the ignore sets.
struct tDefaultReplacement
{
    bool Advanced = false;
    TFontInfo OldText; // the default before it changed
    TParaInfo OldPara;
    TFontInfo NewText;
    TParaInfo NewPara;
    TRVFontInfoProperties SameText;
    TRVParaInfoProperties SamePara;
};
bool IsDefaultTextStyle(const TFontInfo &aTextStyle, const tDefaultReplacement &how);
bool IsDefaultParaStyle(const TParaInfo &aParaStyle, const tDefaultReplacement &how);
// Each matched style takes from the new default the properties in which it equals the old one and keeps
// its own differences; one equal to the old default becomes the new default, name included. True when
// any style of the sheet changed.
bool ApplyDefaultToCard(TRVStyle &sheet, const tDefaultReplacement &how);

// The formatting tools beside the named styles: the default formatting of new cards, edited on a
// sample and optionally pushed into every card (page "Default Formatting"); the format painter; and
// the style of the card header, kept in the settings file's "Header_Style".
class tDefaultFormatting : public tCommandArea
{
    Q_OBJECT

public:
    explicit tDefaultFormatting(tMainWindowLink &window, QObject *parent = nullptr);

    void CreateActions(tActionList &actions) override;
    void Create() override;
    void ApplySettings(bool DlgOnly) override;
    void TakeSettings() override;
    void UpdateActions() override;
    void CardFileReplaced() override;

    QWidget *Page() const { return fPage; }
    // The sample, made current first (it is filled only when its page is shown or it is asked for).
    TRichViewEdit *RV_Default() const;
    QPushButton *b_Default_Font() const { return fb_Default_Font; }
    QPushButton *b_Default_Paragraph() const { return fb_Default_Paragraph; }
    const TRVStyle &RVStyle_FormatPainter() const { return fRVStyle_FormatPainter; }
    int LastSkippedLocked() const { return fSkippedLocked; }

    // What the options dialog's Header page edits of the header style, and its changes applied at once.
    tHeaderLook HeaderLook() const;
    void SetHeaderLook(const tHeaderLook &look);

    void PrepareRV_Default();
    void FillSample();
    // The named styles changed: the sample starts again from the default of new cards when that default is
    // no longer the one it was prepared from or applied as; otherwise the sample, and what the user did to
    // it, stays.
    void NamedStylesChanged();
    void ApplyDefaultToNew();
    void ApplyDefaultToAll(bool Advanced);
    void ApplyFormatPainter();

    void ac_Format_DefaultExecute();
    void ac_Styles_Default_ApplyToNewExecute();
    void ac_Styles_Default_ApplyToAllExecute();
    void ac_Styles_Default_ApplyAdvancedExecute();
    void ac_FormatPainterExecute();
    void ac_CurrStyleToHeaderExecute();
    void b_Default_FontClick();
    void b_Default_ParagraphClick();

    static std::span<const tActionDefFor<tDefaultFormatting>> Table();

signals:
    // The default style (pair 0 of the named styles) changed.
    void DefaultStyleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetPainter(bool on);
    void PaintTextStyle();
    void PaintParaStyle();
    // Runs Edit on the whole sample with its read-only flag off, and puts everything back afterwards.
    void EditWholeSample(const std::function<void()> &edit);
    void SetHeaderStyle(const TRVStyle &sheet, TColor color);

    QWidget *fPage = nullptr;
    TRichViewEdit *fRV_Default = nullptr;
    tFillWhenShown *fSampleFill = nullptr;
    QPushButton *fb_Default_Font = nullptr;
    QPushButton *fb_Default_Paragraph = nullptr;
    TRVStyle fRVStyle_FormatPainter;
    // The default of new cards the sample was last prepared from, or last applied as.
    TFontInfo fSampleText;
    TParaInfo fSamplePara;
    // Watched while the painter is on; both go away with the window, possibly before this area.
    QPointer<QAction> fPainterAction;
    QPointer<TRichViewEdit> fEditor;
    int fSkippedLocked = 0;
};
