#pragma once

// The kernel's memory requests the element pool and the whole-file read make (and their tests check), with
// the values of those that older C library headers lack: a kernel that does not know one refuses it, which
// costs nothing.
#ifdef __linux__
#include <sys/mman.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
#endif
