#pragma once

#include <QString>

// How long a download may take and how much it may bring.
struct tDownloadLimits
{
    int TimeoutMs = 20000;       // the whole transfer, connecting included
    qint64 MaxBytes = 64 * 1024; // more than this and the download counts as failed
};

// Fetches one http, https or file address afresh (never from a cache) into localPath, replacing a
// file that is there. It waits for the transfer with a local event loop that lets no user input
// through, so the window stays painted but takes no commands meanwhile.
//
// False, and no file written, when the address cannot be reached or opened, the server answers
// with an error status, nothing arrived before the time ran out, the reply is larger than
// limits.MaxBytes, or the file cannot be written. A transfer that broke off after some bytes came
// still yields a file with those bytes (true).
bool DownloadFile(const QString &address, const QString &localPath, const tDownloadLimits &limits = {});
