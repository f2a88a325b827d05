#pragma once

#include <QString>

// Writes a synthetic version-4 card file of the given number of cards: each card carries a body of
// a few kilobytes (meta, a style sheet of text and paragraph styles, a document with paragraphs, a
// small table and a link), and ten groups share the cards. The file is written the way the program
// writes card files, so loading and saving it again gives the same bytes. Returns false when the
// file cannot be written.
bool WriteSyntheticCardFile(const QString &path, int cardCount, unsigned seed = 4);
