#include "platform/richview/RVByteSink.h"

#include "platform/io/WholeWrite.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Large enough that writing a chunk costs little beside filling it, small enough to stay in the cache.
constexpr qsizetype kChunk = 256 * 1024;

} // namespace

TRVByteSink::TRVByteSink(QIODevice *device)
    : fDevice(device)
{}

void TRVByteSink::MakeRoom(qsizetype size)
{
    if (fDevice && fUsed > 0) {
        // After a refusal the bytes are dropped: the writing goes on to its end, and Finish reports it.
        if (!fFailed && !WriteWhole(*fDevice, QByteArrayView(fBytes.data(), fUsed), &fError))
            fFailed = true;
        fUsed = 0;
        if (fBytes.size() >= size)
            return;
    }
    // Doubling keeps appending linear when everything is collected.
    const qsizetype wanted = std::max({fUsed + size, fBytes.size() * 2, fDevice ? kChunk : qsizetype(4096)});
    fBytes.resize(wanted);
    fBytes.resize(fBytes.capacity());
}

QByteArray TRVByteSink::Take()
{
    fBytes.resize(fUsed);
    fUsed = 0;
    return std::move(fBytes);
}

bool TRVByteSink::Finish(QString *why)
{
    if (fDevice && fUsed > 0 && !fFailed &&
        !WriteWhole(*fDevice, QByteArrayView(fBytes.data(), fUsed), &fError))
        fFailed = true;
    fUsed = 0;
    if (fFailed && why)
        *why = fError;
    return !fFailed;
}
