// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVParaInfo.h"
#include "platform/richview/RVTypes.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>

// How the editor marks its QTextDocument: the user properties that tie characters, blocks and
// tables to the document model, and the look derived from the style sheet.
namespace rvedit {

enum Property {
    // char: the text style of a text character, the kind code of an inline object
    PropStyleNo = QTextFormat::UserProperty + 1,
    // char: key of the item in the editor's item store (the text item's properties without its
    // text, or the whole inline object); 0 for a plain text item
    PropItemKey,
    // block: the paragraph style
    PropParaNo,
    // block: the block holds no item when empty (the block QTextDocument keeps before or after a
    // table, or the only block of an empty document or cell)
    PropFiller,
    // table: key of the table's own and its cells' properties in the item store
    PropTableKey,
    // block: a piece of a long paragraph that the editor shows as a block of its own (a single
    // block of megabytes would take the window for minutes to lay out); its value is a number
    // given to that piece alone. Only the first block carrying a number continues the block
    // before it: a block made from it by Enter copies the number but starts a paragraph.
    PropContinuation
};

// The object type of items QTextDocument cannot hold as text.
constexpr int RVObjectType = QTextFormat::UserObject + 17;

// A colour as Qt shows it; system colours take the application palette, clNone and clDefault
// give an invalid colour.
QColor ToQColor(TColor color);
// The plain colour of a Qt colour.
TColor FromQColor(const QColor &color);

// The look of a text style at the given zoom (1.0 = 100 %). Every property the editor ever sets
// is set explicitly, so merging the result into a character replaces the whole look. Given a ground
// (the page a dark palette gives it), the text colour is made to read on it, or on the text's own
// background; the style keeps its colour.
QTextCharFormat VisibleCharFormat(const TFontInfo &font, double zoom, const QColor &ground = QColor());
// The look of a paragraph style at the given zoom, every property set explicitly.
QTextBlockFormat VisibleBlockFormat(const TParaInfo &para, double zoom);

// The text style that comes closest to a Qt character format, for text from other programs.
TFontInfo FontInfoFromFormat(const QTextCharFormat &format, const TFontInfo &base);
// The paragraph style closest to a Qt block format.
TParaInfo ParaInfoFromFormat(const QTextBlockFormat &format, const TParaInfo &base);

} // namespace rvedit
