#pragma once

#include "platform/richview/RVStyle.h"

#include <memory>

class TRVDocument;

// The named styles of the program: text style i and paragraph style i of one sheet make the named
// style i, named by the text style. Pair 0 is the default style every new card starts with. Each window's
// styles area owns its sheet (tStyleCommands::CustomStyles, handed to the other areas through the window's
// link); whatever builds a document with the default style is given that sheet by its caller.

// The named styles as the program ships them: "Default text" / "Normal text", "Heading",
// "Subheading", "Keywords" and "Jump". A fresh sheet each call: the start of every window's sheet, and the
// sheet of code that runs without a window (command-line tools, benchmarks).
TRVStyle LayoutCustomStyles();

// Gives the sheet a pair 0 when it lacks one (the shipped one) and switches on the Unicode and Standard flags
// of its text style 0: the owner of a sheet keeps it so whenever the sheet is replaced or changed.
void KeepDefaultStyle(TRVStyle &custom);
// Text style 0 of the named styles, its Unicode and Standard flags switched on, and paragraph style 0 (the
// shipped ones for a sheet without pair 0).
TFontInfo GetDefaultTextStyle(const TRVStyle &custom);
TParaInfo GetDefaultParaStyle(const TRVStyle &custom);

// Empties the sheet's styles and gives it the default text and paragraph style of the named styles; no list
// styles.
void ClearStyles(TRVStyle &sheet, const TRVStyle &custom);
// A sheet as ClearStyles leaves it: what every new card body starts from.
std::shared_ptr<TRVStyle> NewCardStyle(const TRVStyle &custom);

// The style of the card header as the program ships it: "Card Header" in both halves.
TRVStyle LayoutHeaderStyle();
// Sets the header document's top and bottom margins to the room its one paragraph needs above and below
// its lines: the paragraph's spacing and its rules. The screen's text layout leaves out the space before
// a document's first paragraph and after its last, and the rules lie outside the lines.
void FitHeaderMargins(TRVDocument &header);
