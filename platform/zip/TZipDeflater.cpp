#include "platform/zip/TZipDeflater.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <zlib.h>

namespace {

// Deflate's window: each piece may refer this far back into the one before it.
constexpr qsizetype kWindow = 32 * 1024;
// Beyond a few threads the writer producing the bytes is the slower side.
constexpr unsigned kMaxThreads = 4;

// zlib's search at its default level, tuned for card files: a card file is text from a small vocabulary
// between the same tags over and over, where a longer search for an earlier match pays for itself and a
// second look one byte further rarely does. With a match of at least kLazy bytes the next byte is not
// tried for a longer one; with one of kGood the search is cut to a quarter; at most kChain earlier places
// are looked at, and one of kNice bytes ends the search. On generated card files of short and of long cards
// this makes the entry smaller than `zip -6` makes it, where zlib's own settings (lazy 16, chain 128, nice
// 128) left it a little larger, and in fewer instructions: the second looks saved pay for the longer
// search. A deflate reset sets the level's settings again, so they follow each reset.
constexpr int kGood = 8;
constexpr int kLazy = 8;
constexpr int kNice = 258;
constexpr int kChain = 192;

struct tPiece
{
    QByteArray Output;
    quint32 Crc = 0;
    qint64 Length = 0;
    bool Ok = false;
};

// One raw deflate stream reused for piece after piece.
class tPieceCompressor
{
public:
    tPieceCompressor()
        : fReady(deflateInit2(&fStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK)
    {}
    ~tPieceCompressor()
    {
        if (fReady)
            deflateEnd(&fStream);
    }
    tPieceCompressor(const tPieceCompressor &) = delete;
    tPieceCompressor &operator=(const tPieceCompressor &) = delete;

    // The last piece closes the stream; every other one ends with a flush to a byte boundary, so that
    // the next piece, compressed apart, can follow it directly.
    tPiece Compress(const QByteArray &dictionary, const QByteArray &input, bool last)
    {
        tPiece piece;
        if (!fReady || deflateReset(&fStream) != Z_OK ||
            deflateTune(&fStream, kGood, kLazy, kNice, kChain) != Z_OK)
            return piece;
        if (!dictionary.isEmpty() &&
            deflateSetDictionary(&fStream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK)
            return piece;
        try {
            Reserve(deflateBound(&fStream, static_cast<uLong>(input.size())) + 64, 0);
            fStream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
            fStream.avail_in = static_cast<uInt>(input.size());
            std::size_t used = 0;
            for (;;) {
                fStream.next_out = fOut.get() + used;
                fStream.avail_out = static_cast<uInt>(fOutSize - used);
                const int rc = deflate(&fStream, last ? Z_FINISH : Z_SYNC_FLUSH);
                used = fOutSize - fStream.avail_out;
                if (rc == Z_STREAM_ERROR)
                    return piece;
                const bool done = last ? rc == Z_STREAM_END : fStream.avail_in == 0 && fStream.avail_out != 0;
                if (done)
                    break;
                Reserve(fOutSize + fOutSize / 2 + 64, used);
            }
            piece.Output =
                QByteArray(reinterpret_cast<const char *>(fOut.get()), static_cast<qsizetype>(used));
        } catch (const std::bad_alloc &) {
            return piece;
        }
        // libdeflate's check sum is the same CRC-32, several times faster than this zlib's.
        piece.Crc = libdeflate_crc32(0, input.constData(), static_cast<std::size_t>(input.size()));
        piece.Length = input.size();
        piece.Ok = true;
        return piece;
    }

private:
    // Room for size bytes of output, keeping the first used. Not cleared: deflate writes every byte that is
    // read, and clearing a megabyte a piece would cost about as much as copying it.
    void Reserve(std::size_t size, std::size_t used)
    {
        if (size <= fOutSize)
            return;
        std::unique_ptr<Bytef[]> larger(new Bytef[size]);
        if (used)
            std::memcpy(larger.get(), fOut.get(), used);
        fOut = std::move(larger);
        fOutSize = size;
    }

    z_stream fStream{};
    bool fReady;
    std::unique_ptr<Bytef[]> fOut;
    std::size_t fOutSize = 0;
};

} // namespace

struct TZipDeflater::Workers
{
    struct Job
    {
        std::size_t Index;
        QByteArray Dictionary;
        QByteArray Input;
        bool Last;
    };

    // As many threads as the system lets start, up to count; with none, Submit compresses on its own
    // thread.
    explicit Workers(unsigned count)
    {
        try {
            for (unsigned i = 0; i < count; ++i)
                Threads.emplace_back([this] { Run(); });
        } catch (const std::system_error &) {
            // Fewer threads, or none, still compress everything.
        }
    }
    ~Workers()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
            Queue.clear();
        }
        JobReady.notify_all();
        for (std::thread &t : Threads)
            t.join();
    }

    void Run()
    {
        tPieceCompressor compressor;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(Mutex);
                JobReady.wait(lock, [this] { return Stop || !Queue.empty(); });
                if (Queue.empty())
                    return;
                job = std::move(Queue.front());
                Queue.pop_front();
            }
            tPiece piece = compressor.Compress(job.Dictionary, job.Input, job.Last);
            const std::size_t index = job.Index;
            {
                std::lock_guard lock(Mutex);
                if (!piece.Ok)
                    Failed = true;
                Results[index] = std::move(piece);
                --InFlight;
                KeepSpare(std::move(job.Input));
            }
            // The rest of the input goes before the next piece is taken, so that only the pieces in flight
            // hold any.
            job = Job{};
            JobDone.notify_all();
        }
    }

    // An input buffer done with goes back for the writer to fill again: a fresh megabyte for every piece
    // costs more in page faults and the kernel's clearing of new pages than copying the bytes into it. The
    // writer takes one as soon as it starts a piece, so two kept are enough and hold little memory besides
    // the pieces in flight. Called with Mutex held.
    void KeepSpare(QByteArray &&input)
    {
        constexpr std::size_t kSpares = 2;
        if (Spares.size() < kSpares && input.capacity() >= kPieceSize && input.isDetached()) {
            input.resize(0);
            Spares.push_back(std::move(input));
        }
    }

    QByteArray TakeSpare()
    {
        std::lock_guard lock(Mutex);
        if (Spares.empty())
            return QByteArray();
        QByteArray spare = std::move(Spares.back());
        Spares.pop_back();
        return spare;
    }

    std::mutex Mutex;
    std::condition_variable JobReady;
    std::condition_variable JobDone;
    std::deque<Job> Queue;
    std::vector<tPiece> Results;
    std::vector<QByteArray> Spares;
    std::size_t InFlight = 0;
    bool Stop = false;
    bool Failed = false;
    std::vector<std::thread> Threads;
    std::unique_ptr<tPieceCompressor> Inline; // made when no thread could be started
};

TZipDeflater::TZipDeflater()
{
    open(QIODevice::WriteOnly);
}

TZipDeflater::~TZipDeflater() = default;

qint64 TZipDeflater::writeData(const char *data, qint64 size)
{
    if (fFinished)
        return -1;
    qint64 taken = 0;
    try {
        while (taken < size) {
            const qint64 room = kPieceSize - fCurrent.size();
            const qint64 n = std::min(room, size - taken);
            if (fCurrent.capacity() < kPieceSize) {
                if (fWorkers)
                    fCurrent = fWorkers->TakeSpare();
                if (fCurrent.capacity() < kPieceSize)
                    fCurrent.reserve(kPieceSize);
            }
            fCurrent.append(data + taken, static_cast<qsizetype>(n));
            taken += n;
            if (fCurrent.size() == kPieceSize && !Submit(false))
                return -1;
        }
    } catch (const std::bad_alloc &) {
        setErrorString(QStringLiteral("out of memory"));
        return -1;
    }
    return taken;
}

bool TZipDeflater::Submit(bool last)
{
    QByteArray dictionary = std::exchange(fDictionary, fCurrent.right(std::min(kWindow, fCurrent.size())));
    if (last && !fWorkers) {
        // What fits into one piece is compressed here: no thread is worth starting for it.
        tPieceCompressor compressor;
        tPiece piece = compressor.Compress(dictionary, fCurrent, true);
        fCurrent = QByteArray();
        if (!piece.Ok) {
            setErrorString(QStringLiteral("out of memory"));
            return false;
        }
        fPieces.push_back(std::move(piece.Output));
        fSize = piece.Length;
        fCompressedSize = fPieces.back().size();
        fCrc = piece.Crc;
        return true;
    }
    if (!fWorkers)
        fWorkers =
            std::make_unique<Workers>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
    if (fWorkers->Threads.empty()) {
        if (!fWorkers->Inline)
            fWorkers->Inline = std::make_unique<tPieceCompressor>();
        tPiece piece = fWorkers->Inline->Compress(dictionary, fCurrent, last);
        fCurrent.resize(0);
        if (!piece.Ok) {
            setErrorString(QStringLiteral("out of memory"));
            return false;
        }
        fWorkers->Results.push_back(std::move(piece));
        return true;
    }
    // Every thread busy and one piece waiting keeps them going; more would only hold more input.
    const std::size_t inFlightLimit = fWorkers->Threads.size() + 1;
    {
        std::unique_lock lock(fWorkers->Mutex);
        fWorkers->JobDone.wait(lock, [&] { return fWorkers->InFlight < inFlightLimit || fWorkers->Failed; });
        if (fWorkers->Failed) {
            setErrorString(QStringLiteral("out of memory"));
            return false;
        }
        const std::size_t index = fWorkers->Results.size();
        fWorkers->Results.emplace_back();
        fWorkers->Queue.push_back({index, std::move(dictionary), std::move(fCurrent), last});
        ++fWorkers->InFlight;
    }
    fWorkers->JobReady.notify_one();
    fCurrent = QByteArray();
    return true;
}

bool TZipDeflater::Finish()
{
    if (fFinished)
        return true;
    fFinished = true;
    try {
        if (!Submit(true))
            return false;
    } catch (const std::bad_alloc &) {
        setErrorString(QStringLiteral("out of memory"));
        return false;
    }
    if (!fWorkers)
        return true;
    std::vector<tPiece> results;
    {
        std::unique_lock lock(fWorkers->Mutex);
        fWorkers->JobDone.wait(lock, [&] { return fWorkers->InFlight == 0; });
        results = std::move(fWorkers->Results);
    }
    fWorkers.reset();
    fPieces.reserve(results.size());
    for (tPiece &piece : results) {
        if (!piece.Ok) {
            fPieces.clear();
            setErrorString(QStringLiteral("out of memory"));
            return false;
        }
        fCrc = static_cast<quint32>(crc32_combine(fCrc, piece.Crc, static_cast<z_off_t>(piece.Length)));
        fSize += piece.Length;
        fCompressedSize += piece.Output.size();
        fPieces.push_back(std::move(piece.Output));
    }
    return true;
}
