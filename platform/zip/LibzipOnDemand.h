#pragma once

// The archive library is loaded when the program first works on an archive, not when it starts: with the
// cryptography library it brings, it took a good part of the program's start-up in the dynamic loader, and
// a start without a zipped file never needs it. The libzip functions the program calls are defined here and
// pass each call on to the library, loaded on the first; its declarations (<zip.h>) stay those of libzip.
// A library that cannot be loaded ends the program with a message naming it, as the dynamic loader did when
// it was linked.

// Whether the archive library has been loaded into the process.
bool LibzipLoaded();
// Loads the archive library now, if not yet loaded. Called soon after start-up, so that a library that cannot
// be loaded ends the program before the user has done any work, not in the middle of a save.
void LoadLibzip();
