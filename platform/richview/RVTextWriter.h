#pragma once

#include "platform/codepage/CodePage.h"
#include "platform/richview/RVData.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVStyle.h"

#include <QByteArray>
#include <QString>

// The document as plain text: paragraphs and line breaks end with CR LF, a horizontal line is a
// row of LineWidth "-" characters, a tab item is a tab, list markers show their text followed by
// a blank, labels their text; pictures and controls give nothing. A table gives its cells' text,
// cells separated by its TextColSeparator and rows by its TextRowSeparator.
QString RVGetText(const TCustomRVData &data, const TRVStyle &style, int lineWidth);

// The same, encoded in CodePage (the system ANSI code page unless told otherwise; CP_UTF8 for
// UTF-8). Characters the code page cannot hold become "?".
QByteArray RVSaveText(const TRVDocument &document, int lineWidth, unsigned codePage = CP_ACP);

// Plain text as a document, the way an old card body that is not RTF is loaded: decoded from
// CodePage, every line (ended by CR LF, LF or CR) a paragraph in text style 0 and paragraph style 0,
// tabs as tab items. A line end after the last line ends it; it does not start another paragraph.
// The document's items are replaced; its style sheet must have a text and a paragraph style.
void RVLoadText(TRVDocument &document, QByteArrayView bytes, unsigned codePage = CP_ACP);
