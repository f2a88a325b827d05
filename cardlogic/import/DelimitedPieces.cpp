#include "cardlogic/import/DelimitedPieces.h"

#include "cardlogic/import/DelimitedText.h"
#include "cardlogic/import/PlainTextCardMaker.h"
#include "model/CardBulkWork.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"

#include <QStringView>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Pieces smaller than this cost more in handing over than the threads save.
constexpr qsizetype kSmallestPiece = 64 << 10;
// Large enough that a thread seldom waits for the next piece, small enough that the first cards are added
// soon and the progress window moves.
constexpr qsizetype kLargestPiece = 1 << 20;
constexpr int kMostThreads = 8;

// What a thread made of one piece of the file.
struct tPiece
{
    qsizetype Begin = 0;
    qsizetype End = 0;
    // One for each record, in order; a record whose body holds a link has no element here (its card is
    // made whole by the calling thread) but its title and body in Linked.
    std::vector<TCard::tNewElement> Made;
    std::vector<std::pair<QString, QString>> Linked;
    // The line breaks in the piece, which every reading of it counts alike.
    qsizetype Breaks = 0;
    // The line (counted from 1 in the piece) of a quoted value the piece's end left open, 0 when none; it
    // belongs to the last record, whose text from its start on is Tail, beginning on the piece's line
    // TailLine.
    qsizetype UnclosedLine = 0;
    QString Tail;
    qsizetype TailLine = 0;
    bool Done = false;
};

// The text of a piece. The file is valid UTF-8 and each piece after the first begins with an ASCII
// character after a line break, so the pieces' texts joined are the file's text as a whole reading decodes
// it.
QString PieceText(QByteArrayView Bytes, const tPiece &Piece)
{
    return QString::fromUtf8(Bytes.sliced(Piece.Begin, Piece.End - Piece.Begin));
}

// Where each record of Text begins, as a reader of Text alone finds them.
std::vector<qsizetype> RecordStarts(QStringView Text, QChar Delimiter, std::optional<QChar> Quote)
{
    std::vector<qsizetype> starts;
    tDelimitedReader reader(Text, Delimiter, Quote);
    QStringList fields;
    for (qsizetype at = 0; reader.Next(fields); at = reader.Position())
        starts.push_back(at);
    return starts;
}

class tPieceImport
{
public:
    tPieceImport(tCardFile &aCardfile, QByteArrayView Bytes, QChar Delimiter, std::optional<QChar> Quote,
                 const tDelimitedCardRecipe &Recipe, tPlainTextCardMaker &Maker)
        : fFile(aCardfile)
        , fBytes(Bytes)
        , fDelimiter(Delimiter)
        , fQuote(Quote)
        , fRecipe(Recipe)
        , fMaker(Maker)
    {}

    ~tPieceImport() { StopThreads(); }

    void Split(qsizetype From, qsizetype PieceBytes)
    {
        const qsizetype size = fBytes.size();
        qsizetype at = From;
        while (at < size) {
            qsizetype end = std::min(size, at + PieceBytes);
            // A piece ends after a line break that an ASCII character follows (not the first byte of a
            // character, nor a byte-order mark, which a fresh decoder would take for its own).
            while (end < size) {
                const qsizetype lineEnd = fBytes.sliced(end - 1).indexOf('\n');
                if (lineEnd < 0) {
                    end = size;
                    break;
                }
                end += lineEnd;
                if (end == size || static_cast<unsigned char>(fBytes[end]) < 0x80)
                    break;
                ++end;
            }
            tPiece &piece = fPieces.emplace_back();
            piece.Begin = at;
            piece.End = end;
            at = end;
        }
    }

    std::size_t Pieces() const { return fPieces.size(); }

    void StartThreads(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            try {
                fThreads.emplace_back([this] { Work(); });
            } catch (const std::system_error &) {
                // Fewer threads; with none, the calling thread makes every piece itself (see Wait).
                break;
            }
        }
    }

    tDelimitedImportOutcome Join(int Steps, const std::function<bool(int Step)> &Progress);

private:
    void Work();
    void MakePiece(tPiece &Piece);
    // Waits until piece J is made (making it here when no thread runs); rethrows what a thread threw.
    tPiece &Wait(std::size_t J);
    void StopThreads();
    void AddRecord(tPiece &Piece, std::size_t Record, std::size_t &Linked);
    void AddRead(const QStringList &Fields);

    tCardFile &fFile;
    QByteArrayView fBytes;
    QChar fDelimiter;
    std::optional<QChar> fQuote;
    const tDelimitedCardRecipe &fRecipe;
    tPlainTextCardMaker &fMaker;
    std::vector<tPiece> fPieces;
    std::vector<std::thread> fThreads;
    std::atomic<std::size_t> fNext{0};
    std::atomic<bool> fStop{false};
    std::mutex fLock;
    std::condition_variable fMade;
    std::exception_ptr fError;
    // Records added so far, the index the recipe is asked about.
    qsizetype fIndex = 0;
    QString fTitle;
    QString fBody;
};

void tPieceImport::MakePiece(tPiece &Piece)
{
    const QByteArrayView bytes = fBytes.sliced(Piece.Begin, Piece.End - Piece.Begin);
    const QString text = PieceText(fBytes, Piece);
    Piece.Made.reserve(std::size_t(bytes.count('\n') + 1));
    tDelimitedReader reader(text, fDelimiter, fQuote);
    QStringList fields;
    QString title;
    QString body;
    std::vector<QStringView> lines;
    qsizetype lastStart = 0;
    qsizetype lastLine = 1;
    for (;;) {
        const qsizetype start = reader.Position();
        const qsizetype line = reader.Line();
        if (!reader.Next(fields))
            break;
        lastStart = start;
        lastLine = line;
        fRecipe.MakeTitleAndBody(fields, title, body);
        if (tPlainTextCardMaker::SplitLinkless(body, lines)) {
            Piece.Made.push_back(fMaker.MakeElement(fFile.XMLCards, title, lines));
        } else {
            Piece.Made.emplace_back();
            Piece.Linked.emplace_back(title, body);
        }
    }
    Piece.Breaks = reader.Line() - 1;
    Piece.UnclosedLine = reader.UnclosedLine();
    if (Piece.UnclosedLine > 0) {
        Piece.Tail = text.sliced(lastStart);
        Piece.TailLine = lastLine;
    }
}

void tPieceImport::Work()
{
    const tCardBulkWork making = tCardBulkWork::MakingCardsBesideOthers();
    while (!fStop.load(std::memory_order_relaxed)) {
        const std::size_t j = fNext.fetch_add(1);
        if (j >= fPieces.size())
            return;
        try {
            MakePiece(fPieces[j]);
        } catch (...) {
            const std::lock_guard guard(fLock);
            fError = std::current_exception();
            fStop = true;
            fMade.notify_all();
            return;
        }
        const std::lock_guard guard(fLock);
        fPieces[j].Done = true;
        fMade.notify_all();
    }
}

tPiece &tPieceImport::Wait(std::size_t J)
{
    tPiece &piece = fPieces[J];
    if (fThreads.empty()) {
        MakePiece(piece);
        return piece;
    }
    std::unique_lock lock(fLock);
    fMade.wait(lock, [&] { return piece.Done || fError; });
    if (fError) {
        const std::exception_ptr error = fError;
        lock.unlock();
        StopThreads();
        std::rethrow_exception(error);
    }
    return piece;
}

void tPieceImport::StopThreads()
{
    fStop = true;
    for (std::thread &t : fThreads)
        t.join();
    fThreads.clear();
}

void tPieceImport::AddRecord(tPiece &Piece, std::size_t Record, std::size_t &Linked)
{
    TCard::tNewElement &made = Piece.Made[Record];
    const bool linked = !made.Element;
    if (!fRecipe.Skips(fIndex++)) {
        if (linked)
            fMaker.Add(fFile, Piece.Linked[Linked].first, Piece.Linked[Linked].second);
        else
            tPlainTextCardMaker::AddMade(fFile, std::move(made));
    }
    made = {};
    Linked += linked;
}

void tPieceImport::AddRead(const QStringList &Fields)
{
    if (fRecipe.MakeCard(fIndex++, Fields, fTitle, fBody))
        fMaker.Add(fFile, fTitle, fBody);
}

tDelimitedImportOutcome tPieceImport::Join(int Steps, const std::function<bool(int Step)> &Progress)
{
    tDelimitedImportOutcome outcome;
    // A record whose quoted value runs on past the end of the pieces joined so far: its text from its start,
    // and the line of the file it begins on.
    QString carried;
    bool carrying = false;
    qsizetype carriedLine = 0;
    // Line breaks before the piece being joined.
    qsizetype linesBefore = 0;
    int step = 0;
    QStringList fields;
    for (std::size_t j = 0; j < fPieces.size(); ++j) {
        tPiece &piece = Wait(j);
        const bool last = j + 1 == fPieces.size();
        // The first of the piece's records that a reading of the whole file begins at too.
        std::size_t from = 0;
        if (carrying) {
            // The carried record is read on into this piece, and the records after it until one begins
            // where the piece's own reading began one; from there on the two readings are the same.
            const QString pieceText = PieceText(fBytes, piece);
            const std::vector<qsizetype> starts = RecordStarts(pieceText, fDelimiter, fQuote);
            const QString text = carried + pieceText;
            const qsizetype offset = carried.size();
            carried.clear();
            carrying = false;
            tDelimitedReader reader(text, fDelimiter, fQuote);
            from = starts.size();
            for (;;) {
                const qsizetype at = reader.Position();
                if (at >= offset) {
                    const auto found = std::lower_bound(starts.begin(), starts.end(), at - offset);
                    if (found != starts.end() && *found == at - offset) {
                        from = std::size_t(found - starts.begin());
                        break;
                    }
                }
                const qsizetype line = reader.Line();
                if (!reader.Next(fields))
                    break;
                if (reader.UnclosedLine() > 0) {
                    if (!last) {
                        carried = text.sliced(at);
                        carriedLine += line - 1;
                        carrying = true;
                        break;
                    }
                    outcome.UnclosedLine = carriedLine + reader.UnclosedLine() - 1;
                }
                AddRead(fields);
            }
        }
        if (!carrying) {
            std::size_t linked = 0;
            for (std::size_t r = 0; r < from; ++r)
                linked += !piece.Made[r].Element;
            const std::size_t records = piece.Made.size();
            for (std::size_t r = from; r < records; ++r) {
                if (r + 1 == records && piece.UnclosedLine > 0) {
                    if (!last) {
                        carried = std::move(piece.Tail);
                        carriedLine = linesBefore + piece.TailLine;
                        carrying = true;
                        break;
                    }
                    outcome.UnclosedLine = linesBefore + piece.UnclosedLine;
                }
                AddRecord(piece, r, linked);
            }
        }
        linesBefore += piece.Breaks;
        const int now = int(qint64(piece.End) * Steps / std::max<qsizetype>(fBytes.size(), 1));
        // The piece's elements not taken (read again above) go with it.
        piece = tPiece{};
        if (now != step) {
            step = now;
            if (!Progress(step)) {
                StopThreads();
                outcome.Cancelled = true;
                return outcome;
            }
        }
    }
    return outcome;
}

} // namespace

std::optional<tDelimitedImportOutcome>
ImportDelimitedPieces(tCardFile &aCardfile, QByteArrayView Bytes, QChar Delimiter, std::optional<QChar> Quote,
                      const tDelimitedCardRecipe &Recipe, tPlainTextCardMaker &Maker, int Steps,
                      const std::function<bool(int Step)> &Progress, const tDelimitedThreads &Threads)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    if (!Maker.MakesElements() || isBreak(Delimiter) || (Quote && isBreak(*Quote)))
        return std::nullopt;
    const int threads = Threads.Threads > 0
                            ? Threads.Threads
                            : std::min<int>(kMostThreads, int(std::thread::hardware_concurrency()));
    if (threads < 2)
        return std::nullopt;
    qsizetype mark = 0;
    const std::optional<QStringDecoder> decoder = TextFileDecoder(Bytes, mark);
    if (!decoder || QByteArrayView(decoder->name()) != "UTF-8" ||
        (mark > 0 && !Bytes.sliced(mark).isValidUtf8()))
        return std::nullopt;
    const qsizetype text = Bytes.size() - mark;
    qsizetype pieceBytes = Threads.PieceBytes;
    if (pieceBytes <= 0) {
        if (text < 2 * kSmallestPiece)
            return std::nullopt;
        pieceBytes = std::clamp(text / (threads * 4), kSmallestPiece, kLargestPiece);
    }
    tPieceImport import(aCardfile, Bytes, Delimiter, Quote, Recipe, Maker);
    import.Split(mark, pieceBytes);
    import.StartThreads(int(std::min<std::size_t>(std::size_t(threads), import.Pieces())));
    return import.Join(Steps, Progress);
}
