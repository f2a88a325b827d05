#include "support/ZipBomb.h"

#include <QtEndian>

#include <stdexcept>
#include <zlib.h>

namespace qortest {

namespace {

// Raw deflate of data, ended with a full flush so that the output stands alone, byte-aligned, and
// the same input always gives the same bytes.
QByteArray Deflate(z_stream &z, const QByteArray &data, int flush)
{
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    char buffer[65536];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = deflate(&z, flush);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw std::runtime_error("deflate failed");
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
    return out;
}

template <typename T> void Put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

uLong RepeatedCrc(uLong crc, uLong unitCrc, qint64 unitSize, qint64 units)
{
    // Appends units copies by doubling: crc of 2^k copies combined in as the bits of units say.
    uLong block = unitCrc;
    qint64 blockSize = unitSize;
    while (units > 0) {
        if (units & 1)
            crc = crc32_combine(crc, block, static_cast<z_off_t>(blockSize));
        block = crc32_combine(block, block, static_cast<z_off_t>(blockSize));
        blockSize *= 2;
        units >>= 1;
    }
    return crc;
}

} // namespace

QByteArray BuildBombZip(const BombEntry &entry)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray data = Deflate(z, entry.Head, Z_FULL_FLUSH);
    if (entry.Units > 0) {
        const QByteArray first = Deflate(z, entry.Unit, Z_FULL_FLUSH);
        const QByteArray repeated = Deflate(z, entry.Unit, Z_FULL_FLUSH);
        data += first;
        for (qint64 i = 1; i < entry.Units; ++i)
            data += repeated;
    }
    data += Deflate(z, QByteArray(), Z_FINISH);
    deflateEnd(&z);

    const qint64 trueSize = entry.Head.size() + entry.Units * entry.Unit.size();
    const quint64 size = static_cast<quint64>(entry.ClaimedSize < 0 ? trueSize : entry.ClaimedSize);
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(entry.Head.constData()),
                      static_cast<uInt>(entry.Head.size()));
    const uLong unitCrc = crc32(0, reinterpret_cast<const Bytef *>(entry.Unit.constData()),
                                static_cast<uInt>(entry.Unit.size()));
    crc = RepeatedCrc(crc, unitCrc, entry.Unit.size(), entry.Units);

    const bool zip64 = size >= 0xFFFFFFFFull;
    const quint32 size32 = zip64 ? 0xFFFFFFFFu : static_cast<quint32>(size);
    const quint32 compressed32 = static_cast<quint32>(data.size());
    QByteArray extra;
    if (zip64) {
        Put<quint16>(extra, 0x0001);
        Put<quint16>(extra, 8);
        Put<quint64>(extra, size);
    }
    const quint16 needed = zip64 ? 45 : 20;

    QByteArray zip;
    Put<quint32>(zip, 0x04034b50);
    Put<quint16>(zip, needed);
    Put<quint16>(zip, 0);    // flags
    Put<quint16>(zip, 8);    // deflate
    Put<quint16>(zip, 0);    // time
    Put<quint16>(zip, 0x21); // date: 1980-01-01
    Put<quint32>(zip, static_cast<quint32>(crc));
    Put<quint32>(zip, compressed32);
    Put<quint32>(zip, size32);
    Put<quint16>(zip, static_cast<quint16>(entry.Name.size()));
    Put<quint16>(zip, static_cast<quint16>(extra.size()));
    zip += entry.Name + extra + data;

    const qint64 directoryAt = zip.size();
    Put<quint32>(zip, 0x02014b50);
    Put<quint16>(zip, needed);
    Put<quint16>(zip, needed);
    Put<quint16>(zip, 0);
    Put<quint16>(zip, 8);
    Put<quint16>(zip, 0);
    Put<quint16>(zip, 0x21);
    Put<quint32>(zip, static_cast<quint32>(crc));
    Put<quint32>(zip, compressed32);
    Put<quint32>(zip, size32);
    Put<quint16>(zip, static_cast<quint16>(entry.Name.size()));
    Put<quint16>(zip, static_cast<quint16>(extra.size()));
    Put<quint16>(zip, 0); // comment
    Put<quint16>(zip, 0); // disk
    Put<quint16>(zip, 0); // internal attributes
    Put<quint32>(zip, 0); // external attributes
    Put<quint32>(zip, 0); // local header offset
    zip += entry.Name + extra;
    const qint64 directorySize = zip.size() - directoryAt;

    Put<quint32>(zip, 0x06054b50);
    Put<quint16>(zip, 0);
    Put<quint16>(zip, 0);
    Put<quint16>(zip, 1);
    Put<quint16>(zip, 1);
    Put<quint32>(zip, static_cast<quint32>(directorySize));
    Put<quint32>(zip, static_cast<quint32>(directoryAt));
    Put<quint16>(zip, 0);
    return zip;
}

} // namespace qortest
