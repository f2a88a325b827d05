#include "cardlogic/import/DelimitedFileReader.h"

#include "platform/codepage/CodePage.h"

#include <algorithm>

namespace {

// Where the last complete character of UTF-8 Bytes ends. The bytes after it are part of a character
// the file ends inside, or bytes that begin none.
qsizetype CompleteUtf8End(QByteArrayView Bytes)
{
    qsizetype next = Bytes.size();
    for (qsizetype at = Bytes.size() - 1; at >= 0; --at) {
        const auto c = static_cast<unsigned char>(Bytes[at]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (at + length <= next)
            return at + length;
        next = at;
    }
    return 0;
}

} // namespace

tDelimitedFileReader::tDelimitedFileReader(QByteArrayView Bytes, QChar Delimiter, std::optional<QChar> Quote)
    : fBytes(Bytes)
    , fDelimiter(Delimiter)
    , fQuote(Quote)
{
    fDecoder = TextFileDecoder(fBytes, fDecoded);
    fCompleteEnd = fBytes.size();
    if (fDecoder && QByteArrayView(fDecoder->name()) == "UTF-8")
        fCompleteEnd = std::max(fDecoded, CompleteUtf8End(fBytes));
    if (!fDecoder) {
        fText = CodePageToUnicode(SystemAnsiCodePage(), fBytes);
        fDecoded = fBytes.size();
        fCharsDecoded = fText.size();
    }
    ReadOn(0);
}

QString tDelimitedFileReader::Beginning(QByteArrayView Bytes, qsizetype MaxBytes)
{
    qsizetype skip = 0;
    std::optional<QStringDecoder> decoder = TextFileDecoder(Bytes, skip);
    const QByteArrayView first = Bytes.first(std::min(Bytes.size(), MaxBytes));
    if (!decoder)
        return CodePageToUnicode(SystemAnsiCodePage(), first);
    return (*decoder)(first.sliced(std::min(skip, first.size())));
}

void tDelimitedFileReader::Decode(qsizetype Bytes)
{
    const QByteArrayView piece = fBytes.sliced(fDecoded, std::min(Bytes, fCompleteEnd - fDecoded));
    const qsizetype kept = fText.size();
    const qsizetype tail = fBytes.size() - fCompleteEnd;
    fText.resize(kept + fDecoder->requiredSpace(piece.size()) + tail);
    QChar *end = fDecoder->appendToBuffer(fText.data() + kept, piece);
    fDecoded += piece.size();
    if (fDecoded == fCompleteEnd && tail > 0) {
        // A decoder fed in pieces keeps the bytes of a character the file ends inside for a next piece
        // that never comes; decoding the whole text turns each of them into a replacement character, and
        // so does a decoder that takes them as the whole of its input.
        QStringDecoder alone(QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        end = alone.appendToBuffer(end, fBytes.sliced(fCompleteEnd));
        fDecoded = fBytes.size();
    }
    fText.resize(end - fText.constData());
    fCharsDecoded += fText.size() - kept;
}

void tDelimitedFileReader::ReadOn(qsizetype Keep)
{
    // What the reader finished goes. Moved down rather than removed, so that the block stays and the next
    // piece is decoded into it.
    std::copy(fText.cbegin() + Keep, fText.cend(), fText.begin());
    fText.truncate(fText.size() - Keep);
    const qsizetype readBefore = fReaderEnd - Keep;
    qsizetype end = fText.size();
    if (fDecoder) {
        for (;;) {
            end = AtEnd() ? fText.size() : fText.lastIndexOf(QLatin1Char('\n')) + 1;
            if (AtEnd() || end > readBefore)
                break;
            // A record longer than the pieces so far: the next piece is as long as all of them.
            Decode(std::max(kPieceBytes, fText.size()));
        }
    }
    fReaderEnd = end;
    fReader.emplace(QStringView(fText).first(end), fDelimiter, fQuote);
}

bool tDelimitedFileReader::Next(QStringList &Fields)
{
    for (;;) {
        const qsizetype start = fReader->Position();
        const qsizetype line = fReader->Line();
        const bool read = fReader->Next(Fields);
        if (AtEnd() && fReaderEnd == fText.size()) {
            CountBytesRead();
            return read;
        }
        // More text follows: a record the read text ends inside (a quoted value open at its end) is read
        // again once more of the file has been decoded.
        if (read && fReader->UnclosedLine() == 0) {
            CountBytesRead();
            return true;
        }
        fLinesBefore += line - 1;
        ReadOn(start);
    }
}

qsizetype tDelimitedFileReader::UnclosedLine() const
{
    const qsizetype line = fReader->UnclosedLine();
    return line > 0 ? fLinesBefore + line : 0;
}

void tDelimitedFileReader::CountBytesRead()
{
    // Characters and bytes are not counted one by one: the text not yet read is taken to need the bytes a
    // character has needed so far.
    const qsizetype unread = fText.size() - fReader->Position();
    const qsizetype read =
        fCharsDecoded == 0 || unread <= 0
            ? fDecoded
            : fDecoded - qsizetype(double(unread) * double(fDecoded) / double(fCharsDecoded));
    // The guess may fall back a little where a new piece begins; progress never does.
    fBytesRead = std::max(fBytesRead, std::min(read, fDecoded));
}
