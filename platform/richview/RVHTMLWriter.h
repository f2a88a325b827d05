#pragma once

#include "platform/richview/RVData.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVStyle.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TRVHTMLOptions
{
    // The page title.
    QString Title;
    // Pictures become files beside the page named <prefix><number>.<extension>.
    QString ImagesPrefix = QStringLiteral("img_");
    // Tells whether a picture file name (relative to the page) is already taken, so that a page
    // never overwrites pictures it did not write; nothing is taken when empty.
    std::function<bool(const QString &)> NameTaken;
};

// A picture file the page refers to: its name relative to the page, and its bytes.
struct TRVHTMLImage
{
    QString FileName;
    QByteArray Data;
};

// A complete HTML page (UTF-8) showing the document: text and paragraph styles as CSS classes,
// links as anchors to the items' tag texts, tables as tables, list markers as their text.
// Pictures PNG, JPEG and GIF keep their bytes, others are converted to PNG; metafiles, which a
// browser cannot show, give their alternative text. Properties, when given, supply the page's
// background colour and margins.
QByteArray RVGetHTML(const TCustomRVData &data, const TRVStyle &style, const TRVHTMLOptions &options,
                     std::vector<TRVHTMLImage> *images, const TRVDocumentProperties *properties = nullptr);

// Writes the page to FileName and its pictures into the same folder. Throws ERichViewError when a
// file cannot be written.
void RVSaveHTML(const TRVDocument &document, const QString &fileName, const TRVHTMLOptions &options);

// A page written a part at a time, for a document too large to be held whole (the cards of a file, one
// after another): each part is turned into HTML as it comes and may be dropped then. Styles may still be
// added to the style sheet while parts come, never changed or renumbered; the page's head, which lists
// them all, is put before the parts when the page is saved. The bytes are those of RVSaveHTML for a
// document holding all the parts in order.
class TRVHTMLPageWriter
{
public:
    TRVHTMLPageWriter(const TRVStyle &style, const TRVHTMLOptions &options, const QString &fileName);
    ~TRVHTMLPageWriter();
    TRVHTMLPageWriter(const TRVHTMLPageWriter &) = delete;
    TRVHTMLPageWriter &operator=(const TRVHTMLPageWriter &) = delete;

    void AddPart(const TCustomRVData &part);
    // Writes the page, with properties' background and margins, and its pictures beside it. Throws
    // ERichViewError when a file cannot be written; the target is then left as it was.
    void Save(const TRVDocumentProperties &properties);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
