#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;
class QSaveFile;

// Writing a whole buffer to a file and finishing a QSaveFile so that a failure says why.
//
// A write that fills the disk part-way returns the short count without an error, and a later
// commit() loses the reason; these helpers write on until every byte is out or the system refuses,
// and then give the system's reason ("No space left on device"), never an empty or unknown one.

// Writes all of bytes; false with *why when the device refuses before the end.
bool WriteWhole(QIODevice &device, QByteArrayView bytes, QString *why = nullptr);

// Flushes and commits file; false with *why when the data did not reach the disk whole (the target
// is then left as it was).
bool CommitWhole(QSaveFile &file, QString *why = nullptr);

// Opens file for writing at its own name. QSaveFile writes through a symbolic link to the file it points
// to; a file the program names itself (a backup, a work file) must never overwrite whatever a link planted
// at its name points to, so such a link is removed first and the new file takes its place.
bool OpenReplacingLink(QSaveFile &file, QString *why = nullptr);

// Replaces the file at path with bytes through a QSaveFile: true when they reached the disk whole;
// otherwise false with *why, and the file is left as it was.
bool SaveWhole(const QString &path, QByteArrayView bytes, QString *why = nullptr);
