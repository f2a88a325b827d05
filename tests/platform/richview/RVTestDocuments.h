#pragma once

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVTable.h"

#include <QString>

#include <string>

namespace rvtest {

// A text item: "/P<para>" before the text starts a paragraph, "/L<para>" a new line in the paragraph,
// nothing continues the line; "@<style>" after it gives the text style.
std::unique_ptr<TCustomRVItemInfo> Text(const QString &spec);

// Items from specs separated by blanks, e.g. "/P0 abc@0 def@1 /P1 ghi@0".
TRVItemList Items(const QString &specs);

// The document in the notation of Items; non-text items appear as <kind code>, a page break as "^".
std::string Render(const TCustomRVData &data);

// A style sheet with Count text and paragraph styles (text style i is i points larger).
std::shared_ptr<TRVStyle> Sheet(int count);

// A document holding an item of every kind, a table with merged cells and nested content, and a
// footnote holding a table and a picture.
TRVDocument EveryKind();

// A small PNG picture.
TRVGraphic PngGraphic(int width = 4, int height = 3);

} // namespace rvtest
