#pragma once

// A library loaded on first use instead of linked, to keep the dynamic loader's work on it out of the
// start-up. One that cannot be loaded, or that lacks a function the program calls, ends the program with a
// message naming it (the "archive" or the "spelling" library), as the dynamic loader did when it was linked.

// The library of file name Soname, loaded now if not yet.
void *LoadLibraryOrEnd(const char *soname, const char *what);
// The function Name of Library.
void *LibraryFunctionOrEnd(void *library, const char *name, const char *what);
