#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace qortest {

// A device that takes a fixed number of bytes, keeping them, and then refuses, as a full disk does.
class FillingDevice : public QIODevice
{
public:
    explicit FillingDevice(qint64 room)
        : fRoom(room)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray Written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 n = std::min(size, fRoom - Written.size());
        if (n <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        Written.append(data, n);
        return n;
    }

private:
    qint64 fRoom;
};

} // namespace qortest
