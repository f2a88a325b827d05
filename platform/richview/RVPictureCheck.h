#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures come from card files, pasted text and other programs' files, and a decoder believes what a
// picture's header says: a chunk claiming a gigabyte, or a few bytes declaring a picture of a billion
// pixels, would cost that much before the decoder noticed the lie. So a picture's structure is checked
// before anything is decoded, and no picture may declare more pixels than kMaxDecodedPictureBytes holds
// once decoded. The bound is the memory the decoded image needs, not the ratio to its encoded size: a
// blank page or a scan compresses to almost nothing. Load, paste and insert all ask this one check, so
// a picture taken into a card is never refused when the card is read again.

inline constexpr qint64 kMaxDecodedPictureBytes = qint64(256) << 20;

// False, with the reason in Why, when Data is a PNG whose chunks do not fit its bytes, or a picture of
// any kind whose declared size would decode to more than kMaxDecodedPictureBytes. Data Qt does not recognise
// as a picture passes: it is not decoded anyway.
bool CheckPictureData(const QByteArray &Data, QString *Why = nullptr);

// The decoded picture; a null image when the data fails CheckPictureData or cannot be read.
QImage DecodePictureData(const QByteArray &Data);
