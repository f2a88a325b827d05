// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ThemeFilesIconEngine.h"

#include "app/main/base/GreyedIconEngine.h"
#include "platform/system/IconReadAhead.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

int Area(const QSize &size)
{
    return size.width() * size.height();
}

} // namespace

tThemeFilesIconEngine::tThemeFilesIconEngine(QList<tFile> files)
    : fFiles(std::move(files))
{
    fAllSized =
        std::all_of(fFiles.begin(), fFiles.end(), [](const tFile &file) { return file.Size.isValid(); });
    // At start-up the files of the sizes the window draws first are decoded on other threads meanwhile.
    for (const QSize &size : tIconReadAhead::Instance().Sizes()) {
        if (const int chosen = ChosenFile(size); chosen >= 0)
            tIconReadAhead::Instance().Start(fFiles[chosen].Path);
    }
}

// The toolkit's icon goes through its pictures in the order they were added and keeps, of the one kept so far
// and the next, the smaller where both are at least as large as asked, else the larger; the later one on a
// tie. A file added with a size is taken as that size until it is read.
int tThemeFilesIconEngine::ChosenFile(const QSize &size) const
{
    if (fAll || !fAllSized || fFiles.isEmpty())
        return -1;
    const int wanted = Area(size);
    int chosen = 0;
    for (int i = 1; i < fFiles.size(); ++i) {
        const int a = Area(fFiles[i].Size);
        const int b = Area(fFiles[chosen].Size);
        const int kept = std::min(a, b) >= wanted ? std::min(a, b) : std::max(a, b);
        if (kept == a)
            chosen = i;
    }
    return chosen;
}

QIcon &tThemeFilesIconEngine::All()
{
    if (!fAll) {
        fAll.emplace();
        for (const tFile &file : fFiles)
            fAll->addFile(file.Path, file.Size);
        fSingles.clear();
        fScaled.clear();
    }
    return *fAll;
}

QIcon &tThemeFilesIconEngine::IconFor(const QSize &size)
{
    const int chosen = ChosenFile(size);
    if (chosen < 0)
        return All();
    auto it = fSingles.find(chosen);
    if (it == fSingles.end()) {
        tIconReadAhead::tFileIcon made =
            tIconReadAhead::Instance().FileIcon(fFiles[chosen].Path, fFiles[chosen].Size);
        for (const tIconReadAhead::tScaledPixmap &scaled : std::as_const(made.Scaled)) {
            fScaled.append({chosen, scaled.Size, scaled.Pixmap});
            tGreyedIconEngine::KeepGreyedAhead(scaled.Pixmap, scaled.Derived);
        }
        it = fSingles.insert(chosen, std::move(made.Icon));
    }
    return *it;
}

// The engine's own calls are in device pixels; the icon's public ones scale by the screen's pixel ratio,
// which the calls below keep out (a ratio of 1) so that the read icon's engine answers the very question.
void tThemeFilesIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

// Without reading: the chosen file's size, made to fit.
QSize tThemeFilesIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const int chosen = ChosenFile(size);
    if (chosen < 0) {
        if (qApp->devicePixelRatio() <= 1.0)
            return All().actualSize(size, mode, state);
        return pixmap(size, mode, state).size();
    }
    QSize actual = fFiles[chosen].Size;
    if (!actual.isNull() && (actual.width() > size.width() || actual.height() > size.height()))
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

// The toolbar's first paint takes the pictures the read-ahead scaled, where the icon would scale them
// itself on the GUI thread.
QPixmap tThemeFilesIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QIcon &icon = IconFor(size);
    if (mode == QIcon::Normal && state == QIcon::Off && !fScaled.isEmpty()) {
        const int chosen = ChosenFile(size);
        for (const tScaled &scaled : std::as_const(fScaled)) {
            if (scaled.File == chosen && scaled.Size == size)
                return scaled.Pixmap;
        }
    }
    return icon.pixmap(size, 1.0, mode, state);
}

void tThemeFilesIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    All().addPixmap(pixmap, mode, state);
}

void tThemeFilesIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                    QIcon::State state)
{
    All().addFile(fileName, size, mode, state);
}

QString tThemeFilesIconEngine::key() const
{
    return QStringLiteral("qorThemeFiles");
}

// A copy, not a new engine of the same files: the pictures already read come along, and the read-ahead is
// not asked again for files whose pictures this engine took from it.
QIconEngine *tThemeFilesIconEngine::clone() const
{
    return new tThemeFilesIconEngine(*this);
}

// The files' pictures are of the normal mode and the off state.
QList<QSize> tThemeFilesIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    if (fAll || !fAllSized)
        return All().availableSizes(mode, state);
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off) {
        for (const tFile &file : fFiles)
            sizes.append(file.Size);
    }
    return sizes;
}

// Files that exist make an icon, as the theme promises; asking more would mean reading them.
bool tThemeFilesIconEngine::isNull()
{
    return fAll ? fAll->isNull() : fFiles.isEmpty();
}

int tThemeFilesIconEngine::FilesRead() const
{
    return fAll ? int(fFiles.size()) : int(fSingles.size());
}
