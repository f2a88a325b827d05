#pragma once

#include <QString>

#include <sys/types.h>

// While it lives, every file the program creates is readable and writable by the user alone, and the file
// at target, when it exists already, is made so first (a file that replaces it takes over its mode). What
// is written from a private source (a protected card file) stays as private as the source, whichever
// writer makes the files: the target itself, its temporary file, the pictures beside an HTML page.
//
// Off (active false) it changes nothing. The process's file mode creation mask is put back at the end.
class tOwnerOnlyOutput
{
public:
    tOwnerOnlyOutput(const QString &target, bool active);
    ~tOwnerOnlyOutput();
    tOwnerOnlyOutput(const tOwnerOnlyOutput &) = delete;
    tOwnerOnlyOutput &operator=(const tOwnerOnlyOutput &) = delete;

private:
    bool fActive;
    mode_t fSavedMask = 0;
};
