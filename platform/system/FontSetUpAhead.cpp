#include "platform/system/FontSetUpAhead.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

tFontSetUpAhead::tFontSetUpAhead()
    : fThread([this] { Run(); })
{}

tFontSetUpAhead::~tFontSetUpAhead()
{
    Wait();
}

void tFontSetUpAhead::FillDatabase()
{
    std::unique_lock lock(fLock);
    fFill = true;
    fChanged.notify_all();
    fChanged.wait(lock, [this] { return fConfigurationRead; });
}

void tFontSetUpAhead::Wait()
{
    {
        const std::lock_guard lock(fLock);
        fCancel = true;
        fChanged.notify_all();
    }
    if (fThread.joinable())
        fThread.join();
}

void tFontSetUpAhead::Run()
{
    // fontconfig has been thread-safe since 2.10.91: its default configuration is set once, atomically, and
    // read under its own locks; the toolkit's FcInit() then finds it loaded. A configuration that cannot be
    // read makes fontconfig say so and fall back to its built-in one, here as on the main thread.
    FcInit();
    std::unique_lock lock(fLock);
    fConfigurationRead = true;
    fChanged.notify_all();
    fChanged.wait(lock, [this] { return fFill || fCancel; });
    if (!fFill)
        return;
    lock.unlock();
    // Any question to the font database fills it first, under the toolkit's lock; the list itself is not
    // wanted.
    QFontDatabase::families();
}
