#include "platform/richview/RVTypes.h"

#include "platform/codepage/CodePage.h"

int RVCharsetToCodePage(TFontCharset charset, int defaultCodePage)
{
    // The default and symbol charsets name no code page of their own; the document's default stands.
    if (charset == DEFAULT_CHARSET || charset == SYMBOL_CHARSET)
        return defaultCodePage;
    const unsigned codePage = CharsetToCodePage(charset);
    // Every charset but ANSI that maps to 1252 is one the table does not know.
    if (codePage == 1252 && charset != ANSI_CHARSET)
        return defaultCodePage;
    return static_cast<int>(codePage);
}
