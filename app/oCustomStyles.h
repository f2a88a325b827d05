#pragma once

#include "platform/richview/RVStyle.h"

#include <memory>

class TRVDocument;

// The named styles of the program: text style i and paragraph style i of one sheet make the named
// style i, named by the text style. Pair 0 is the default style every new card starts with. The
// sheet lives for the whole run; the settings file's "Custom_Styles" replaces it when read.

// The named styles as the program ships them: "Default text" / "Normal text", "Heading",
// "Subheading", "Keywords" and "Jump".
TRVStyle LayoutCustomStyles();
TRVStyle &RVCustomStyles();

// Text style 0 of the named styles, its Unicode and Standard flags switched on (also in the sheet),
// and paragraph style 0.
TFontInfo GetDefaultTextStyle();
TParaInfo GetDefaultParaStyle();

// Empties the sheet's styles and gives it the default text and paragraph style; no list styles.
void ClearStyles(TRVStyle &sheet);
// A sheet as ClearStyles leaves it: what every new card body starts from.
std::shared_ptr<TRVStyle> NewCardStyle();

// The style of the card header as the program ships it: "Card Header" in both halves.
TRVStyle LayoutHeaderStyle();
// Sets the header document's top and bottom margins to the room its one paragraph needs above and below
// its lines: the paragraph's spacing and its rules. The screen's text layout leaves out the space before
// a document's first paragraph and after its last, and the rules lie outside the lines.
void FitHeaderMargins(TRVDocument &header);
