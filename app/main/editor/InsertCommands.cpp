/*
 * Inserts links, pictures, lines, page breaks and tables into the card editor through a table of
 * actions; two of them, Edit > Object and Edit > Line, reuse the picture and line handlers. Create
 * gives icons to these actions and to several window actions found by name, then lets the base
 * area wire the shortcuts and signals. Every handler first asks for the editable editor and does
 * nothing without one. The hyperlink, picture and table handlers also open a dialog, and a
 * cancelled dialog inserts nothing.
 */
#include "app/main/editor/InsertCommands.h"

#include "app/dialogs/Tf_Hyperlink.h"
#include "app/dialogs/Tf_InsertTable.h"
#include "app/main/base/MainWindowLink.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVPictureCheck.h"
#include "platform/richview/RVTable.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>

std::span<const tActionDefFor<tInsertCommands>> tInsertCommands::Table()
{
    using T = tInsertCommands;
    static const tActionDefFor<T> actions[] = {
        {"rvActionInsertHyperlink", "&Hyperlink...", "Ctrl+K",
         "Hyperlink|Makes the selection a link, or changes or removes the link at the caret",
         &T::rvActionInsertHyperlinkExecute},
        {"rvActionInsertPicture", "&Picture...", "", "Picture|Inserts a picture from a file",
         &T::rvActionInsertPictureExecute},
        {"rvActionInsertHLine", "Horizontal &Line", "Ctrl+-", "Horizontal Line|Inserts a horizontal line",
         &T::rvActionInsertHLineExecute},
        {"rvActionInsertPageBreak", "Page &Break", "Ctrl+Return", "Page Break|Starts a new page at the caret",
         &T::rvActionInsertPageBreakExecute},
        {"rvActionInsertTable", "&Table...", "", "Insert Table|Inserts a table of the chosen size",
         &T::rvActionInsertTableExecute},
        // The Edit menu's own entries for the same insertions.
        {"ac_Edit_InsertObject", "&Object...", "", "", &T::ac_Edit_InsertObjectExecute},
        {"ac_Edit_InsertHLine", "&Line", "", "Insert Line|Inserts a horizontal line",
         &T::rvActionInsertHLineExecute},
    };
    return actions;
}

void tInsertCommands::CreateActions(tActionList &actions)
{
    AddActions(actions, Table(), this);
}

void tInsertCommands::Create()
{
    static const tActionIcon icons[] = {
        {"rvActionInsertHyperlink", "insert-link"},
        {"rvActionInsertPicture", "insert-image"},
        {"rvActionInsertHLine", "insert-horizontal-rule"},
        {"rvActionInsertPageBreak", "insert-page-break|page-simple"},
        {"rvActionInsertTable", "insert-table"},
    };
    SetIcons(icons);
    // Looked up on the window by name, so actions outside this table, such as the date-time and
    // background ones, get their icons here too.
    SetActionIcon(Window().Action(QStringLiteral("ac_Edit_InsertDateTime")),
                  "view-calendar-day|x-office-calendar");
    SetActionIcon(Window().Action(QStringLiteral("ac_Edit_InsertObject")), "insert-object|insert-image");
    SetActionIcon(Window().Action(QStringLiteral("ac_Edit_InsertHLine")), "insert-horizontal-rule");
    SetActionIcon(Window().Action(QStringLiteral("ac_FormatBackground")), "fill-color|color-fill");
    tEditorCommandArea::Create();
}

void tInsertCommands::rvActionInsertHyperlinkExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    const QTextCursor cursor = rv->textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    // The caret in a link (or a selection within one) edits that link as a whole.
    TRichViewEdit::TRVLinkRange link;
    bool existing = false;
    // The existing link is edited only when it contains the whole selection. Example: with a link
    // over 10..20 and the caret at 14, start = end = 14, so the selection widens to 10..20 and the
    // dialog shows that link. A selection of 8..14 reaches past the link and makes a new link over
    // 8..14.
    if (const auto found = rv->LinkRangeAt(start); found && found->Start <= start && end <= found->End) {
        link = *found;
        existing = true;
        start = link.Start;
        end = link.End;
    }
    // The selection is set so that SelectedText and ApplyHyperlink, which read the selection, see
    // the range the link will cover.
    rv->SetSelection(start, end);
    QString text = rv->SelectedText();
    QString target = link.Target;
    // Text that reaches over several paragraphs keeps its own characters; only the target is asked.
    const bool keepText = text.contains(QLatin1Char('\n')) ||
                          rv->textCursor().selectedText().contains(QChar::ObjectReplacementCharacter);
    switch (Tf_Hyperlink::Edit(Window().DialogParent(), text, target, existing)) {
    case Tf_Hyperlink::Cancelled:
        break;
    case Tf_Hyperlink::Removed:
        rv->RemoveHyperlink(start, end);
        break;
    case Tf_Hyperlink::Applied:
        if (keepText)
            rv->ApplyHyperlink(target);
        else
            rv->SetHyperlink(start, end, text, target);
        break;
    }
    // The states are refreshed even after a cancel, as the selection may have been widened above.
    UpdateActions();
}

void tInsertCommands::rvActionInsertPictureExecute()
{
    InsertPictureFromFile(QStringLiteral("Insert Picture"));
}

// Embedded objects of other programs do not exist here; the object this program can embed is a picture.
void tInsertCommands::ac_Edit_InsertObjectExecute()
{
    InsertPictureFromFile(QStringLiteral("Insert Object"));
}

void tInsertCommands::InsertPictureFromFile(const QString &caption)
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv)
        return;
    const QString filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp)");
    QString fileName;
    // A prompt hook may answer instead of the file dialog; a refused answer gives an empty name,
    // and the insertion stops as it would for a cancelled dialog.
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::OpenFile, caption, filter}))
        fileName = answer->accepted ? answer->text : QString();
    else
        fileName = QFileDialog::getOpenFileName(Window().DialogParent(), caption, QString(), filter);
    if (fileName.isEmpty())
        return;
    if (const QString why = WhyNotARegularFile(fileName); !why.isEmpty()) {
        ShowError(QStringLiteral("\"%1\" is not a picture this program can show: %2.").arg(fileName, why));
        return;
    }
    QFile file(fileName);
    QByteArray bytes;
    // A file that cannot be opened leaves bytes empty, and the checks below receive it that way.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QString why;
    if (!CheckPictureData(bytes, &why)) {
        ShowError(QStringLiteral("\"%1\" is not a picture this program can show: %2.").arg(fileName, why));
        return;
    }
    const QImage image = DecodePictureData(bytes);
    if (image.isNull()) {
        ShowError(QStringLiteral("\"%1\" is not a picture this program can show.").arg(fileName));
        return;
    }
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    // The file's own bytes are kept for the classes a card stores as they are; others become PNG.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format comes from the bytes, not from the file's extension. Example: a file named .jpg
    // that holds PNG data gives "png" and is stored as TPNGObject with its own bytes. A readable
    // format outside the four listed gives an empty class name, and the picture is made from the
    // decoded image instead.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    const QString className = format == "png"    ? QStringLiteral("TPNGObject")
                              : format == "jpeg" ? QStringLiteral("TJPEGImage")
                              : format == "gif"  ? QStringLiteral("TGIFImage")
                              : format == "bmp"  ? QStringLiteral("TBitmap")
                                                 : QString();
    if (className.isEmpty())
        picture->Image = TRVGraphic::FromImage(image);
    else
        picture->Image = TRVGraphic{className, bytes};
    picture->VAlign = rvvaBaseline;
    rv->InsertItem(std::move(picture));
}

void tInsertCommands::rvActionInsertHLineExecute()
{
    // Both the toolbar's Horizontal Line and the Edit menu's Line reach this handler.
    if (TRichViewEdit *rv = EditableEditor())
        rv->InsertItem(std::make_unique<TRVBreakItemInfo>());
}

void tInsertCommands::rvActionInsertPageBreakExecute()
{
    if (TRichViewEdit *rv = EditableEditor())
        rv->InsertPageBreak();
}

void tInsertCommands::rvActionInsertTableExecute()
{
    TRichViewEdit *rv = EditableEditor();
    if (!rv || !Tf_InsertTable::Choose(Window().DialogParent(), fTableRows, fTableColumns))
        return;
    // The table is built from fTableRows and fTableColumns as they stand after the dialog; being
    // members, they keep that size between calls.
    auto table = std::make_unique<TRVTableItemInfo>(fTableRows, fTableColumns);
    // Visible lines and the width of the text, as a table made by hand is expected to look.
    table->BorderWidth = 1;
    table->CellBorderWidth = 1;
    table->CellPadding = 2;
    table->BestWidth = -100;
    rv->InsertTable(std::move(table));
}
