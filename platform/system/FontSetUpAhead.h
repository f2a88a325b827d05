#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The fonts are set up on a thread of their own while the main thread starts the program. Before any window
// can draw text, fontconfig reads its configuration and font caches and the toolkit fills its font database
// from them; on the main thread that came to a quarter of the start-up, all of it waiting on nothing the
// main thread does. Here fontconfig is read from the first moment (it needs no application), and the
// toolkit's database is filled once the application exists, while the main thread builds the window. The
// toolkit fills that database under a lock of its own, so the main thread's first font look-up waits there
// for the one the thread is filling (or, coming first, fills it itself): the same database either way, from
// the same configuration.
class tFontSetUpAhead
{
public:
    // Starts the thread, which reads fontconfig's configuration and font list.
    tFontSetUpAhead();
    // Waits for the thread.
    ~tFontSetUpAhead();

    tFontSetUpAhead(const tFontSetUpAhead &) = delete;
    tFontSetUpAhead &operator=(const tFontSetUpAhead &) = delete;

    // The application exists: the thread goes on to fill the toolkit's font database. Waits until fontconfig
    // has been read: a font look-up of the main thread's own would read it a second time meanwhile, and two
    // first readings at once have been seen to leave fontconfig broken in other programs.
    void FillDatabase();
    // Waits until the thread is done. Called before the application goes: the thread works in it.
    void Wait();

private:
    void Run();

    std::mutex fLock;
    std::condition_variable fChanged;
    bool fConfigurationRead = false;
    bool fFill = false;
    bool fCancel = false;
    std::thread fThread;
};
