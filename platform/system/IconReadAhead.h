#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Icon pictures decoded on other threads while the window is being built, so that its first paint finds the
// toolbar's pictures ready, scaled to the toolbar's size and greyed, instead of reading, scaling and greying
// each one in turn. Only pictures may be made off the GUI thread (QImageReader, QImage); the icons and their
// pixmaps are made here on the GUI thread, from the pictures made ahead, exactly as the toolkit's icon makes
// them from the file.
//
// It works during start-up only: the sizes to read ahead are set before the window is built, and Finish()
// ends it once the window is up, dropping the pictures nobody took. One thread keeps ahead of the window:
// decoding every toolbar picture takes a sixth of the time building the window does, and more threads only
// took processor time from the main thread on a busy machine.
class tIconReadAhead
{
public:
    // The program's one read-ahead.
    static tIconReadAhead &Instance();

    tIconReadAhead();
    ~tIconReadAhead();

    // The icon sizes the window draws first; none (the default) reads nothing ahead.
    void SetSizes(const QList<QSize> &sizes);
    QList<QSize> Sizes() const;
    // A second picture made on the read-ahead's thread from each picture scaled ahead (the window's greyed
    // buttons); until Finish().
    using tDerive = std::function<QImage(const QImage &)>;
    void SetDerive(tDerive derive);

    // Queues the picture file at Path for decoding on the read-ahead's thread, once; only PNG files are read
    // ahead.
    void Start(const QString &path);
    // The icon of the one file at Path with the picture size its theme declares (none: the file's picture
    // whatever its size, as QIcon(Path) takes it), as QIcon::addFile makes it; from the picture decoded
    // ahead when there is one (waiting for it if it is being decoded), else read from the file here.
    QIcon IconOfFile(const QString &path, const QSize &size);
    // The same icon, which takes the picture when first asked for one, a size or its name; a file not read
    // ahead makes its icon here and now.
    QIcon LaterIconOfFile(const QString &path, const QSize &size);

    // The icon of a file as IconOfFile makes it, and where its picture was decoded ahead, its normal pixmaps
    // at the read-ahead's sizes, scaled on the read-ahead's thread exactly as the icon would scale them.
    struct tScaledPixmap
    {
        QSize Size;
        QPixmap Pixmap;
        QImage Derived;
    };
    struct tFileIcon
    {
        QIcon Icon;
        QList<tScaledPixmap> Scaled;
    };
    tFileIcon FileIcon(const QString &path, const QSize &size);

    // Ends the thread after the picture it is decoding and drops every picture; nothing is read ahead after
    // this until sizes are set again.
    void Finish();

    // How many icons were made from pictures decoded ahead (for tests).
    int PicturesTaken() const;

private:
    struct tPicture
    {
        bool Decoded = false;
        QImage Image;
        // The picture in the form a pixmap keeps it, as far as can be told off the GUI thread, and that
        // form scaled to each read-ahead size smaller than the picture.
        QImage Converted;
        struct tScaled
        {
            QSize Size;
            QImage Image;
            QImage Derived;
        };
        QList<tScaled> Scaled;
    };

    // The picture decoded ahead for Path, waiting for it; one with a null image when there is none.
    tPicture Take(const QString &path);
    static void Scale(tPicture &picture, const QList<QSize> &sizes, const tDerive &derive);
    void Decode();

    mutable std::mutex fLock;
    std::condition_variable fChanged;
    QList<QSize> fSizes;
    tDerive fDerive;
    QHash<QString, tPicture> fPictures;
    std::deque<QString> fQueue;
    bool fStop = false;
    int fTaken = 0;
    std::thread fThread;
};
