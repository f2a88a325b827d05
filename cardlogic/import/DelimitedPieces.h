#pragma once

// A large delimited text file read and made into cards on several threads: each thread reads a piece of the
// file from a line break on and makes the elements of its records' cards, and the calling thread adds the
// cards in the file's order. A piece is read as though a record began where it begins; where the piece before
// it ends inside a quoted value, that value's record is read again across the pieces on the calling thread,
// up to the first record both readings begin at, so that the cards are the ones a single reading makes.

#include "cardlogic/import/DelimitedImport.h"

#include <QByteArrayView>

#include <optional>

class tPlainTextCardMaker;

// ImportDelimitedRecords' run over Bytes with the cards' elements made on Threads, the cards made by Maker
// (which must make elements, see tPlainTextCardMaker::MakesElements). Nothing is done, and nullopt returned,
// when Bytes cannot be read in pieces (text other than UTF-8, a line break as delimiter or quote) or is too
// small to be worth it. When Progress answers false the cards added are left to the caller to take out.
std::optional<tDelimitedImportOutcome>
ImportDelimitedPieces(tCardFile &aCardfile, QByteArrayView Bytes, QChar Delimiter, std::optional<QChar> Quote,
                      const tDelimitedCardRecipe &Recipe, tPlainTextCardMaker &Maker, int Steps,
                      const std::function<bool(int Step)> &Progress, const tDelimitedThreads &Threads);
