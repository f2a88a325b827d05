// HTML that another program put on the clipboard, pasted into a card's editor: by an ordinary paste
// and by "paste as HTML", then read back into items as the card's save would.
#define QORFUZZ_WIDGETS
#include "fuzz/FuzzSupport.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVData.h"

#include <QMimeData>

namespace {

// The ordinary paste is the editor's own handler, reached here as the widget's drop and paste reach it.
class PastingEdit : public TRichViewEdit
{
public:
    using TRichViewEdit::insertFromMimeData;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QMimeData source;
    source.setHtml(html);
    // A fresh editor each time: pasted text adds styles to the sheet, which would carry over.
    {
        PastingEdit edit;
        edit.InsertText(QStringLiteral("before after"));
        edit.SetSelection(7, 12);
        edit.insertFromMimeData(&source);
        TCustomRVData items;
        edit.ReadItems(items);
    }
    {
        PastingEdit edit;
        edit.PasteAs(source, rvpfHTML);
        TCustomRVData items;
        edit.ReadItems(items);
    }
    return 0;
}
