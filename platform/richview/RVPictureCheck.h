#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures come from card files, pasted text and other programs' files, and a decoder believes what a
// picture's header says: a chunk claiming a gigabyte, or a few bytes declaring a picture of a billion
// pixels, would cost that much before the decoder noticed the lie. So a picture's structure is checked
// before anything is decoded, and no picture may decode to more than its encoded size can justify
// (formats compress about a thousand to one at most) beyond a small allowance, nor to more than
// kMaxDecodedPictureBytes.

inline constexpr qint64 kMaxDecodedPictureBytes = qint64(256) << 20;
// What any picture may decode to, however few its bytes (a 1024 x 1024 picture).
inline constexpr qint64 kDecodedPictureAllowance = qint64(4) << 20;
inline constexpr qint64 kMaxPictureRatio = 1024;

// False, with the reason in Why, when Data is a PNG whose chunks do not fit its bytes, or a picture of
// any kind whose declared size would take more than its bytes justify. Data Qt does not recognise as
// a picture passes: it is not decoded anyway.
bool CheckPictureData(const QByteArray &Data, QString *Why = nullptr);

// The decoded picture; a null image when the data fails CheckPictureData or cannot be read.
QImage DecodePictureData(const QByteArray &Data);
