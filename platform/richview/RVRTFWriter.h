#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVStyle.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes a document as RTF: 7-bit ASCII only (other characters as \'hh and \uN), pictures as
// hexadecimal data, links as HYPERLINK fields whose target is the item's tag text, lists as list
// tables, tables with merged cells, and a style sheet when Options hold rvrtfSaveStyleSheet.
QByteArray RVSaveRTF(const TCustomRVData &data, const TRVStyle &style,
                     TRVRTFOptions options = TRVDocumentProperties().RTFOptions);

// The whole document with its own RTF options.
QByteArray RVSaveRTF(const TRVDocument &document);
// The same bytes written to device as they are made, so that a large document's RTF never sits whole in
// memory; false, with the device's reason in *why, when the device refused them.
bool RVSaveRTF(const TRVDocument &document, QIODevice &device, QString *why);
