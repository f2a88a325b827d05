#include "app/import/MSCardfile.h"

#include "app/dialogs/Tf_progress.h"
#include "cardlogic/import/PlainTextCardMaker.h"
#include "platform/codepage/CodePage.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype HeaderSize = 5;
constexpr qsizetype IndexEntrySize = 52;
constexpr qsizetype OffsetInEntry = 6;
constexpr qsizetype TitleInEntry = 11;
constexpr qsizetype TitleSize = 41;
constexpr qsizetype TextLengthInBlock = 2;
constexpr qsizetype TextInBlock = 4;

void SetMessage(QString *ErrorMessage, const QString &text)
{
    if (ErrorMessage)
        *ErrorMessage = text;
}

// The bytes up to the first NUL, as the system's ANSI code page reads them.
QString AnsiUpToNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return CodePageToUnicode(SystemAnsiCodePage(), nul < 0 ? bytes : bytes.first(nul));
}

QString Damaged(int Index)
{
    return QStringLiteral("The file is damaged: card %1 lies past the end of the file.").arg(Index + 1);
}

// A text block the index names several times is stored once but becomes a card text each time, so a
// small file could ask for gigabytes of cards. Entries from the first damaged one on are left to the
// reader's own checks. A file the accessory wrote names every block once: its
// texts together are never longer than the file itself. Twice that, and room for one card of the
// longest text besides, is what any real file needs; more is refused before a single card is made.
bool TextsFitTheFile(QByteArrayView Bytes, int Count, QString *ErrorMessage)
{
    const auto *data = reinterpret_cast<const uchar *>(Bytes.data());
    const qsizetype size = Bytes.size();
    const qint64 allowed = 2 * qint64(size) + 0x10000;
    qint64 total = 0;
    for (int i = 0; i < Count; ++i) {
        const qsizetype entry = HeaderSize + IndexEntrySize * i;
        if (entry + IndexEntrySize > size)
            break;
        const qsizetype block = qFromLittleEndian<quint32>(data + entry + OffsetInEntry);
        if (block > size - TextInBlock)
            break;
        total += qFromLittleEndian<quint16>(data + block + TextLengthInBlock);
    }
    if (total <= allowed)
        return true;
    SetMessage(ErrorMessage, QStringLiteral("The file is damaged: its cards share their texts and would need "
                                            "%1 MB of text, far more than a file of %2 KB can hold.")
                                 .arg(total >> 20)
                                 .arg((size + 1023) >> 10));
    return false;
}

} // namespace

bool IsMSCardfile(const QString &fName)
{
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(3) == QByteArrayLiteral("MGC");
}

bool ReadCRDCard(const QByteArray &Bytes, int Index, TCRDCard &Card, QString *ErrorMessage)
{
    const qsizetype size = Bytes.size();
    const qsizetype entry = HeaderSize + IndexEntrySize * Index;
    if (Index < 0 || entry + IndexEntrySize > size) {
        SetMessage(ErrorMessage, Damaged(Index));
        return false;
    }
    const auto *data = reinterpret_cast<const uchar *>(Bytes.constData());
    const qsizetype block = qFromLittleEndian<quint32>(data + entry + OffsetInEntry);
    if (block > size - TextInBlock) {
        SetMessage(ErrorMessage, Damaged(Index));
        return false;
    }
    const qsizetype length = qFromLittleEndian<quint16>(data + block + TextLengthInBlock);
    if (length > size - block - TextInBlock) {
        SetMessage(ErrorMessage, Damaged(Index));
        return false;
    }
    Card.Title = AnsiUpToNul(QByteArrayView(Bytes).sliced(entry + TitleInEntry, TitleSize));
    // Cardfile stores an empty card with no text at all; it has always come in as one blank.
    Card.Text = length == 0 ? QStringLiteral(" ")
                            : AnsiUpToNul(QByteArrayView(Bytes).sliced(block + TextInBlock, length));
    return true;
}

bool ReadCRDCards(const QByteArray &Bytes, std::vector<TCRDCard> &Cards, QString *ErrorMessage)
{
    Cards.clear();
    if (!Bytes.startsWith("MGC") || Bytes.size() < HeaderSize) {
        SetMessage(ErrorMessage, QStringLiteral("The file is damaged: its header is incomplete."));
        return false;
    }
    const int count = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(Bytes.constData()) + 3);
    if (!TextsFitTheFile(Bytes, count, ErrorMessage))
        return false;
    Cards.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TCRDCard card;
        // The cards before the damage are good; they stay for the caller.
        if (!ReadCRDCard(Bytes, i, card, ErrorMessage))
            return false;
        Cards.push_back(std::move(card));
    }
    return true;
}

bool LoadCardfile_CRD(tCardFile &aCardfile, const QString &fName, QString *ErrorMessage,
                      const std::shared_ptr<const TRVStyle> &Style)
{
    if (!IsMSCardfile(fName)) {
        SetMessage(ErrorMessage,
                   QStringLiteral("Probably ") + fName + QStringLiteral(" is not Microsoft CRD file."));
        return false;
    }
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly)) {
        SetMessage(ErrorMessage,
                   QStringLiteral("Cannot read ") + fName + QStringLiteral(": ") + f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    std::vector<TCRDCard> cards;
    QString message;
    const bool whole = ReadCRDCards(bytes, cards, &message);
    if (!whole) {
        if (!cards.empty())
            message += QStringLiteral(" The %1 card(s) before it were read.").arg(cards.size());
        SetMessage(ErrorMessage, fName + QStringLiteral(": ") + message);
        if (cards.empty())
            return false;
    }
    ShowProgress(QStringLiteral("Importing file"), static_cast<int>(cards.size()) - 1);
    struct HideOnExit
    {
        ~HideOnExit() { HideProgress(); }
    } hide;
    tPlainTextCardMaker maker(Style);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SetProgress(static_cast<int>(i));
        maker.Add(aCardfile, cards[i].Title, cards[i].Text);
    }
    return whole;
}
