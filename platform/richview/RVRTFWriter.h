#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVStyle.h"

#include <QByteArray>
#include <QString>

#include <memory>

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

// A document written a part at a time, for one too large to be held whole (the cards of a file, one after
// another): each part is turned into RTF as it comes and may be dropped then. Styles may still be added to
// the style sheet while parts come, never changed or renumbered. The font and colour tables, which the
// header holds and which only the finished sheet decides, are written when the document is saved, before
// the parts. The bytes are those of RVSaveRTF for a document holding all the parts in order.
class TRVRTFPartsWriter
{
public:
    // The parts wait in a work file made from workFileTemplate (a QTemporaryFile template), removed again
    // when the writer goes.
    TRVRTFPartsWriter(const TRVStyle &style, TRVRTFOptions options, const QString &workFileTemplate);
    ~TRVRTFPartsWriter();
    TRVRTFPartsWriter(const TRVRTFPartsWriter &) = delete;
    TRVRTFPartsWriter &operator=(const TRVRTFPartsWriter &) = delete;

    void AddPart(const TCustomRVData &part);
    // Writes the document to device; false, with the reason in *why, when the work file or the device
    // refused bytes.
    bool Save(QIODevice &device, QString *why);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
