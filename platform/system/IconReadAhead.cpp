#include "platform/system/IconReadAhead.h"

#include "platform/system/ReadAheadIconEngine.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QTransform>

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

void tIconReadAhead::SetDerive(tDerive derive)
{
    const std::lock_guard lock(fLock);
    fDerive = std::move(derive);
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
        const QList<QSize> sizes = fSizes;
        const tDerive derive = fDerive;
        lock.unlock();
        // As QIcon::addFile reads it: the file's first picture, by a reader of its own.
        QImageReader reader(path);
        tPicture picture;
        picture.Image = reader.read();
        Scale(picture, sizes, derive);
        picture.Decoded = true;
        lock.lock();
        const auto it = fPictures.find(path);
        if (it != fPictures.end())
            *it = std::move(picture);
        fChanged.notify_all();
    }
}

// A pixmap keeps a picture with see-through pixels with its alpha multiplied in, and an opaque one without
// alpha, on the screens the program meets; FileIcon checks that guess against the pixmap it makes.
void tIconReadAhead::Scale(tPicture &picture, const QList<QSize> &sizes, const tDerive &derive)
{
    const QImage &image = picture.Image;
    if (image.isNull())
        return;
    bool seeThrough = false;
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !seeThrough; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width() && !seeThrough; ++x)
                seeThrough = qAlpha(line[x]) != 255;
        }
    }
    picture.Converted =
        image.convertToFormat(seeThrough ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // As the icon scales its picture for a smaller size: to fit, in both directions apart, smoothly.
    for (const QSize &size : sizes) {
        QSize fitted = image.size();
        if (fitted.width() <= size.width() && fitted.height() <= size.height())
            continue;
        fitted.scale(size, Qt::KeepAspectRatio);
        if (fitted.isEmpty())
            continue;
        const QTransform scaling = QTransform::fromScale(qreal(fitted.width()) / image.width(),
                                                         qreal(fitted.height()) / image.height());
        QImage scaled = picture.Converted.transformed(scaling, Qt::SmoothTransformation);
        QImage derived = derive ? derive(scaled) : QImage();
        picture.Scaled.append({size, std::move(scaled), std::move(derived)});
    }
}

tIconReadAhead::tPicture tIconReadAhead::Take(const QString &path)
{
    std::unique_lock lock(fLock);
    for (;;) {
        const auto it = fPictures.constFind(path);
        if (it == fPictures.cend())
            return tPicture();
        if (it->Decoded)
            return *it;
        fChanged.wait(lock);
    }
}

QIcon tIconReadAhead::IconOfFile(const QString &path, const QSize &size)
{
    return FileIcon(path, size).Icon;
}

// The engine passes each question on through the icon's own calls, which ask the same of its engine only on
// a screen of one pixel a point.
QIcon tIconReadAhead::LaterIconOfFile(const QString &path, const QSize &size)
{
    bool queued = false;
    {
        const std::lock_guard lock(fLock);
        queued = fPictures.contains(path);
    }
    if (!queued || qApp->devicePixelRatio() > 1.0)
        return IconOfFile(path, size);
    return QIcon(new tReadAheadIconEngine(*this, path, size));
}

tIconReadAhead::tFileIcon tIconReadAhead::FileIcon(const QString &path, const QSize &size)
{
    tFileIcon made;
    const tPicture picture = Take(path);
    // QIcon::addFile keeps the file's picture when it has the size the file was given, or whatever its size
    // when none was given; a picture of another size, and on a high-resolution screen the file's "@2x"
    // form, it takes its own ways: those stay with it.
    if (!picture.Image.isNull() && (!size.isValid() || picture.Image.size() == size) &&
        qApp->devicePixelRatio() <= 1.0) {
        QPixmap pixmap = QPixmap::fromImage(picture.Image);
        pixmap.setDevicePixelRatio(1.0);
        made.Icon.addPixmap(pixmap);
        // The icon scales the pixmap's own pixels; the pictures scaled ahead stand for that only when they
        // were scaled from those very pixels.
        if (size.isValid() && pixmap.toImage() == picture.Converted) {
            for (const tPicture::tScaled &scaled : picture.Scaled)
                made.Scaled.append({scaled.Size, QPixmap::fromImage(scaled.Image), scaled.Derived});
        }
        const std::lock_guard lock(fLock);
        ++fTaken;
    } else {
        made.Icon.addFile(path, size);
    }
    return made;
}

void tIconReadAhead::Finish()
{
    std::thread thread;
    {
        const std::lock_guard lock(fLock);
        fSizes.clear();
        fDerive = nullptr;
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
