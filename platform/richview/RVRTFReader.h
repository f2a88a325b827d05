#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVStyle.h"

#include <QByteArrayView>

// True when Bytes begin with "{\rtf": the test that tells an RTF card body from plain text.
bool RVIsRTF(QByteArrayView bytes);

// The paragraph properties RTF does not carry: a paragraph read from RTF takes the first paragraph style that
// matches it in all the others.
TRVParaInfoProperties RVRTFNotCarriedParaProperties();

// Reads RTF (card bodies of old card files, pasted and dropped RTF) into items of the document
// model. Every distinct character and paragraph format read becomes an equal style that the style
// sheet already has, or a new non-standard style appended to it; lists become list styles.
//
// Input that is not sound RTF (unbalanced groups, bad hexadecimal digits, a \bin that runs past the
// end, nesting beyond the limits) throws ERichViewError naming the problem and its byte offset;
// the style sheet is then left as it was.
class TRVRTFReader
{
public:
    explicit TRVRTFReader(TRVStyle &style);

    // The items of the document RTF describes, as a sequence for the insertion protocol. Styles
    // the items need are added to the style sheet only when the whole input was read.
    TRVItemList Read(QByteArrayView rtf);

private:
    TRVStyle &fStyle;
};

// The document's items become those of RTF; styles are added to the document's sheet as needed.
// On error the document is unchanged.
void RVLoadRTF(TRVDocument &document, QByteArrayView rtf);

// Inserts the items of RTF at (ItemNo, Offset) as one unit (paste, drop); see
// TCustomRVData::InsertItems. On error the document is unchanged.
TRVInsertResult RVInsertRTF(TRVDocument &document, int itemNo, int offset, QByteArrayView rtf);
