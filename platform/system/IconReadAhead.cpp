#include "platform/system/IconReadAhead.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

tIconReadAhead &tIconReadAhead::Instance()
{
    static tIconReadAhead readAhead;
    return readAhead;
}

tIconReadAhead::tIconReadAhead() = default;

tIconReadAhead::~tIconReadAhead()
{
    Finish();
}

void tIconReadAhead::SetSizes(const QList<QSize> &sizes)
{
    const std::lock_guard lock(fLock);
    fSizes = sizes;
}

QList<QSize> tIconReadAhead::Sizes() const
{
    const std::lock_guard lock(fLock);
    return fSizes;
}

void tIconReadAhead::Start(const QString &path)
{
    // The toolkit's icon reads other formats its own way (an .ico holds several pictures).
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return;
    const std::lock_guard lock(fLock);
    if (fSizes.isEmpty() || fPictures.contains(path))
        return;
    fPictures.insert(path, tPicture());
    fQueue.push_back(path);
    if (!fThread.joinable()) {
        fStop = false;
        fThread = std::thread([this] { Decode(); });
    }
    fChanged.notify_all();
}

void tIconReadAhead::Decode()
{
    std::unique_lock lock(fLock);
    for (;;) {
        fChanged.wait(lock, [this] { return fStop || !fQueue.empty(); });
        if (fStop)
            return;
        const QString path = fQueue.front();
        fQueue.pop_front();
        lock.unlock();
        // As QIcon::addFile reads it: the file's first picture, by a reader of its own.
        QImageReader reader(path);
        QImage image = reader.read();
        lock.lock();
        const auto it = fPictures.find(path);
        if (it != fPictures.end()) {
            it->Decoded = true;
            it->Image = std::move(image);
        }
        fChanged.notify_all();
    }
}

QImage tIconReadAhead::Take(const QString &path)
{
    std::unique_lock lock(fLock);
    for (;;) {
        const auto it = fPictures.constFind(path);
        if (it == fPictures.cend())
            return QImage();
        if (it->Decoded)
            return it->Image;
        fChanged.wait(lock);
    }
}

QIcon tIconReadAhead::IconOfFile(const QString &path, const QSize &size)
{
    QIcon icon;
    const QImage picture = Take(path);
    // QIcon::addFile keeps the file's picture when it has the size the file was given, or whatever its size
    // when none was given; a picture of another size, and on a high-resolution screen the file's "@2x"
    // form, it takes its own ways: those stay with it.
    if (!picture.isNull() && (!size.isValid() || picture.size() == size) && qApp->devicePixelRatio() <= 1.0) {
        QPixmap pixmap = QPixmap::fromImage(picture);
        pixmap.setDevicePixelRatio(1.0);
        icon.addPixmap(pixmap);
        const std::lock_guard lock(fLock);
        ++fTaken;
    } else {
        icon.addFile(path, size);
    }
    return icon;
}

void tIconReadAhead::Finish()
{
    std::thread thread;
    {
        const std::lock_guard lock(fLock);
        fSizes.clear();
        fQueue.clear();
        fStop = true;
        fChanged.notify_all();
        thread = std::move(fThread);
    }
    if (thread.joinable())
        thread.join();
    const std::lock_guard lock(fLock);
    fPictures.clear();
}

int tIconReadAhead::PicturesTaken() const
{
    const std::lock_guard lock(fLock);
    return fTaken;
}
