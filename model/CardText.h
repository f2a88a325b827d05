#pragma once

#include <QString>

class TCard;

// What a card's stored element can say about its text without loading the body: the text of every
// element below the card, joined in document order. The editor shows a card's text from these same
// values (runs of one paragraph side by side, table cells and notes in their own paragraphs), so a text
// that is not in the joined values, letter case ignored, is not in the card either. The joined text
// holds more than the editor shows (paragraphs run together, every element's value counts), never less.
QString CardStoredText(const TCard &card);

// False only when the card's stored text rules text out, as the editor's search would look for it
// (letter case ignored or not, whole words or not). Texts with characters the editor's text holds in
// another form (object marks, "?" for what a code page cannot hold, control characters) are never
// ruled out.
bool CardMayContainText(const TCard &card, const QString &text);

// The same for the card's text in its plain form (the text export and the advanced search): there list
// numbers, labels and notes are written out and a break is a line of dashes, so a card holding any of
// these is never ruled out, nor is a text with a dash.
bool CardPlainTextMayContain(const TCard &card, const QString &text);
