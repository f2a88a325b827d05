#pragma once

#include <QtGlobal>

// What this process can still take without pushing the desktop into swap: the memory the system
// reports available (MemAvailable in /proc/meminfo), and no more than the address space the process
// may still grow by when it runs under a limit. -1 when the system says nothing about it.
qint64 AvailableMemory();
