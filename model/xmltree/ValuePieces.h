#pragma once

#include <QStringView>

#include <functional>

class TXMLTag;

// Hands the text GetValueString gives for Tag to Piece in order, a piece of at most some ten thousand
// characters at a time (the whole at once where it cannot be cut exactly), so that a text of megabytes can go
// where it is needed without being held whole a second time.
void ValueStringPieces(const TXMLTag &tag, const std::function<void(QStringView piece)> &piece);
