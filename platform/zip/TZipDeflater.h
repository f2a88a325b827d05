#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <vector>

// Deflates what is written to it into one raw deflate stream, the form a zip entry stores, with zlib at
// its default level (the one `zip` uses), its search tuned for card files. The bytes are cut into pieces of
// kPieceSize that a few threads compress side by side; each piece starts from the 32 KB before it as its
// dictionary and ends on a byte boundary, so the pieces joined in order are one valid stream, a few bytes a
// piece longer than a single pass would make. Only the compressed pieces are kept: the whole input never is,
// and writing waits while too many pieces are still being compressed.
//
// Finish() ends the stream; only then do Pieces(), Size(), CompressedSize() and Crc32() describe it.
// A write or Finish fails only when the memory runs out.
class TZipDeflater : public QIODevice
{
public:
    static constexpr qsizetype kPieceSize = qsizetype(1) << 20;

    TZipDeflater();
    ~TZipDeflater() override;

    [[nodiscard]] bool Finish();

    const std::vector<QByteArray> &Pieces() const { return fPieces; }
    // Lets go of a piece that was read already, when the stream is read only once.
    void ReleasePiece(std::size_t index) { fPieces.at(index) = QByteArray(); }
    qint64 Size() const { return fSize; }
    qint64 CompressedSize() const { return fCompressedSize; }
    quint32 Crc32() const { return fCrc; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Workers;

    bool Submit(bool last);

    std::unique_ptr<Workers> fWorkers;
    QByteArray fCurrent;
    QByteArray fDictionary;
    std::vector<QByteArray> fPieces;
    qint64 fSize = 0;
    qint64 fCompressedSize = 0;
    quint32 fCrc = 0;
    bool fFinished = false;
};
