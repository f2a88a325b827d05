#pragma once

#include "platform/richview/RVDocument.h"

#include <QString>

class TCard;
class TRichViewXML;

// A card body as the card editor holds it, reachable without the editor: commands that work across
// many cards load each body into a document of its own, change it and store it back.

// The per-document values every card starts from, its sheet the default style of the named styles Custom;
// the loaded card may replace background and margins.
TRVDocument NewEditorDocument(const TRVStyle &custom);
// The document XML component as the card editor uses it.
void PrepareCardXML(TRichViewXML &xml, TRVDocument *doc);

// Reads the card's body into Doc (a card without a background keeps clNone), starting from
// NewEditorDocument(Custom). False with *error when the body cannot be read; Doc is then not to be stored
// back.
bool LoadCardBody(const TCard &card, const TRVStyle &custom, TRVDocument &doc, QString *error = nullptr);
// Reads the card's style sheet alone, as LoadCardBody would give it, without the body's items; false when it
// cannot be read.
bool LoadCardStyleSheet(const TCard &card, const TRVStyle &custom, TRVStyle &sheet);
// LoadCardBody for a card whose sheet LoadCardStyleSheet has just read into Sheet: the body's items are read
// against it, and the sheet is not read a second time.
bool LoadCardBodyOnSheet(const TCard &card, const TRVStyle &sheet, TRVDocument &doc,
                         QString *error = nullptr);
// Writes Doc as the card's body; the element changes only when the whole body was written.
bool StoreCardBody(TCard &card, const TRVDocument &doc, QString *error = nullptr);
// The same for a document the caller lets go: it is written as it is, without the copy the writer
// would otherwise work on.
bool StoreCardBody(TCard &card, TRVDocument &&doc, QString *error = nullptr);
