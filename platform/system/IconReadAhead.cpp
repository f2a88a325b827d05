#include "platform/system/IconReadAhead.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMutexLocker>
#include <QPixmap>

tIconReadAhead &tIconReadAhead::Instance()
{
    static tIconReadAhead readAhead;
    return readAhead;
}

tIconReadAhead::tIconReadAhead()
{
    // One thread keeps ahead of the window: decoding every toolbar picture takes a sixth of the time building
    // the window does, and more threads only took processor time from the main thread on a busy machine.
    fPool.setMaxThreadCount(1);
}

tIconReadAhead::~tIconReadAhead()
{
    fPool.waitForDone();
}

void tIconReadAhead::SetSizes(const QList<QSize> &sizes)
{
    const QMutexLocker lock(&fLock);
    fSizes = sizes;
}

QList<QSize> tIconReadAhead::Sizes() const
{
    const QMutexLocker lock(&fLock);
    return fSizes;
}

void tIconReadAhead::Start(const QString &path)
{
    // The toolkit's icon reads other formats its own way (an .ico holds several pictures).
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return;
    {
        const QMutexLocker lock(&fLock);
        if (fSizes.isEmpty() || fPictures.contains(path))
            return;
        fPictures.insert(path, tPicture());
    }
    fPool.start([this, path] {
        // As QIcon::addFile reads it: the file's first picture, by a reader of its own.
        QImageReader reader(path);
        QImage image = reader.read();
        const QMutexLocker lock(&fLock);
        const auto it = fPictures.find(path);
        if (it != fPictures.end()) {
            it->Decoded = true;
            it->Image = std::move(image);
        }
        fDecoded.wakeAll();
    });
}

QImage tIconReadAhead::Take(const QString &path)
{
    const QMutexLocker lock(&fLock);
    for (;;) {
        const auto it = fPictures.constFind(path);
        if (it == fPictures.cend())
            return QImage();
        if (it->Decoded)
            return it->Image;
        fDecoded.wait(&fLock);
    }
}

QIcon tIconReadAhead::IconOfFile(const QString &path, const QSize &size)
{
    QIcon icon;
    const QImage picture = Take(path);
    // QIcon::addFile keeps the file's picture when it has the size the file was given; a picture of another
    // size, and on a high-resolution screen the file's "@2x" form, it takes its own ways: those stay with it.
    if (!picture.isNull() && picture.size() == size && qApp->devicePixelRatio() <= 1.0) {
        QPixmap pixmap = QPixmap::fromImage(picture);
        pixmap.setDevicePixelRatio(1.0);
        icon.addPixmap(pixmap);
        const QMutexLocker lock(&fLock);
        ++fTaken;
    } else {
        icon.addFile(path, size);
    }
    return icon;
}

void tIconReadAhead::Finish()
{
    {
        const QMutexLocker lock(&fLock);
        fSizes.clear();
    }
    fPool.waitForDone();
    const QMutexLocker lock(&fLock);
    fPictures.clear();
}

int tIconReadAhead::PicturesTaken() const
{
    const QMutexLocker lock(&fLock);
    return fTaken;
}
