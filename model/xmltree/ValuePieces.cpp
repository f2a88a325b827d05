#include "model/xmltree/ValuePieces.h"

#include "model/xmltree/RVXMLBase.h"
#include "model/xmltree/RVXMLInternal.h"

#include <QString>

#include <algorithm>

void ValueStringPieces(const TXMLTag &tag, const std::function<void(QStringView piece)> &piece)
{
    constexpr qsizetype kPieceBytes = 32 * 1024;
    const QByteArrayView bytes = tag.Value.View();
    // UTF-16 is cut anywhere: the pieces are the text's own characters.
    if (tag.UnicodeMode == xmleRawUnicode) {
        const QStringView text = rvxml::RawUnicodeView(bytes);
        for (qsizetype at = 0; at < text.size() || at == 0; at += kPieceBytes / 2)
            piece(text.sliced(at, std::min(kPieceBytes / 2, text.size() - at)));
        return;
    }
    // A piece decodes as its part of the whole only where both are valid UTF-8 (an ill-formed sequence
    // becomes replacement characters by rules that look past a cut) and where no piece begins with a byte
    // order mark (which the decoder drops at the start).
    if (tag.UnicodeMode != xmleUTF8 || bytes.size() <= kPieceBytes || !bytes.isValidUtf8()) {
        piece(tag.GetValueString());
        return;
    }
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = std::min(at + kPieceBytes, bytes.size());
        if (end < bytes.size()) {
            qsizetype cut = end;
            while (cut > at && ((uchar(bytes[cut]) & 0xC0) == 0x80 || uchar(bytes[cut]) == 0xEF))
                --cut;
            end = cut > at ? cut : bytes.size();
        }
        text = QString::fromUtf8(bytes.sliced(at, end - at));
        piece(text);
        at = end;
    }
}
