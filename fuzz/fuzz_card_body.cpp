// A card body: the document XML read into a rich-text document, whole and as an insertion.
#include "docxml/RichViewXML.h"
#include "fuzz/FuzzSupport.h"
#include "model/xmltree/RVXMLBase.h"
#include "platform/richview/RVItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(qorfuzz::Bytes(data, size));
    // Input that parses to no element stops here; otherwise the first item is the root both passes
    // read.
    if (tree.Items.IsEmpty())
        return 0;
    TXMLTag *root = tree.Items.Items(0);
    // Each pass gets a fresh document and reader: first a whole load, then an insertion at the
    // given caret.
    for (const bool insert : {false, true}) {
        TRVDocument doc;
        TRichViewXML x;
        x.SetRootElement(QStringLiteral("qorcardfile"));
        x.SetEncoding(QStringLiteral("UTF-8"));
        x.SetRichView(&doc);
        // Only the reader's own error is caught; anything else thrown escapes the target.
        try {
            if (insert)
                x.InsertFromXML(root, TRVXMLCaret{nullptr, 0, 0});
            else
                x.LoadFromXML(root);
        } catch (const ERichViewXMLError &) {
        }
    }
    return 0;
}
