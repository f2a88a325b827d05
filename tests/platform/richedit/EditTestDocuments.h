#pragma once

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"

#include <QString>

#include <memory>
#include <string>

namespace edittest {

// A text item: Para >= 0 starts a paragraph of that style, -1 continues the line, -2 starts a
// new line (BR) in the paragraph.
std::unique_ptr<TCustomRVItemInfo> Text(const QString &text, int styleNo, int para = -1);

// One line per item: kind, flags, styles, text and the properties that matter here, nested
// documents indented; for readable failures.
std::string Dump(const TCustomRVData &data, int indent = 0);

// A sheet with text styles of every feature (0 plain, 1 bold, 2 link, 3 italic coloured,
// 4 subscript other font, 5 underlined struck all caps), paragraph styles (0 plain, 1 centred
// with spacing, 2 indented, 3 double-spaced with tabs) and two list styles (bullets, numbers).
std::shared_ptr<TRVStyle> FeatureSheet();

// A small PNG picture.
TRVGraphic Png(int width, int height, Qt::GlobalColor color = Qt::red);

// Every item kind and style feature in normal form: text runs with tags, hints, a checkpoint
// and line breaks, a line, pictures, bullets, hotspots, a control, list paragraphs, labels,
// sequences, tabs, notes, an empty paragraph, a page break, a table with merged cells, a
// nested table and empty cells, ending with a table.
TRVDocument EveryKind();

} // namespace edittest
