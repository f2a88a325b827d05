// HTML that another program put on the clipboard, pasted into a card's editor: by an ordinary paste
// and by "paste as HTML", then read back into items as the card's save would.
#define QORFUZZ_WIDGETS
#include "fuzz/FuzzSupport.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVStyle.h"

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
    // Never destroyed: at exit Qt's own storage goes first.
    static PastingEdit &edit = *new PastingEdit;
    // A fresh sheet each time: pasted text adds styles to it, which would carry over to later inputs.
    const auto fresh = [] {
        edit.SetStyle(std::make_shared<TRVStyle>());
        edit.Clear();
    };
    fresh();
    edit.InsertText(QStringLiteral("before after"));
    edit.SetSelection(7, 12);
    edit.insertFromMimeData(&source);
    TCustomRVData items;
    edit.ReadItems(items);
    fresh();
    edit.PasteAs(source, rvpfHTML);
    edit.ReadItems(items);
    return 0;
}
