#pragma once

// The output of the RTF and HTML writers. A page of many cards is tens of megabytes built from millions
// of short pieces, so appending has to cost no more than a copy: the bytes go into a buffer kept at its
// full capacity, with the used length counted beside it. Given a device, every full chunk is handed on
// to it, so that a whole page never sits in memory and the buffer stays small and warm in the cache.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <charconv>
#include <cstring>

class QIODevice;

class TRVByteSink
{
public:
    // Collects every byte, for Take.
    TRVByteSink() = default;
    // Hands the bytes on to device in chunks; a device that refuses ends the writing (Failed).
    explicit TRVByteSink(QIODevice *device);

    TRVByteSink &operator+=(char c)
    {
        *Room(1) = c;
        ++fUsed;
        return *this;
    }
    // Inline, so that the length of a literal is known when compiling.
    TRVByteSink &operator+=(const char *text)
    {
        Append(text, static_cast<qsizetype>(std::strlen(text)));
        return *this;
    }
    TRVByteSink &operator+=(QByteArrayView bytes)
    {
        Append(bytes.data(), bytes.size());
        return *this;
    }
    TRVByteSink &operator+=(const QByteArray &bytes) { return *this += QByteArrayView(bytes); }
    void Append(const char *data, qsizetype size)
    {
        std::memcpy(Room(size), data, static_cast<size_t>(size));
        fUsed += size;
    }
    // value in decimal, as QByteArray::number writes it.
    void Number(long long value)
    {
        char *at = Room(24);
        fUsed = std::to_chars(at, at + 24, value).ptr - fBytes.data();
    }
    // Space for up to size bytes at the end: write them from the returned pointer, then Commit(end)
    // with the pointer past the last byte written.
    char *Room(qsizetype size)
    {
        if (fBytes.size() - fUsed < size)
            MakeRoom(size);
        return fBytes.data() + fUsed;
    }
    void Commit(const char *end) { fUsed = end - fBytes.data(); }

    // Bytes written so far and not yet handed on.
    qsizetype Size() const { return fUsed; }
    // The bytes collected (for a sink without a device).
    QByteArray Take();
    // Hands what is left to the device; false, with the reason in *why, when the device refused
    // anything during the writing.
    bool Finish(QString *why);

private:
    void MakeRoom(qsizetype size);

    QByteArray fBytes;
    qsizetype fUsed = 0;
    QIODevice *fDevice = nullptr;
    QString fError;
    bool fFailed = false;
};
