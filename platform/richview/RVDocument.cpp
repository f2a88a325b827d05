/*
 * Builds, copies and compares TRVDocument. A null style sheet is replaced by a new default one, so
 * fStyle is never null. A copy gets its own copy of the sheet, while Extra stays shared.
 */
#include "platform/richview/RVDocument.h"

#include "platform/richview/RVItem.h"

TRVDocument::TRVDocument(bool editor, std::shared_ptr<TRVStyle> style)
    : fEditor(editor)
    , fStyle(style ? std::move(style) : std::make_shared<TRVStyle>())
{}

TRVDocument::TRVDocument(const TRVDocument &other)
    : RVData(other.RVData)
    , Properties(other.Properties)
    , Extra(other.Extra)
    , fEditor(other.fEditor)
    , fStyle(std::make_shared<TRVStyle>(*other.fStyle))
{}

TRVDocument &TRVDocument::operator=(const TRVDocument &other)
{
    if (this != &other) {
        // The copy is made first and then moved in, so if copying throws, *this is left as it was.
        TRVDocument copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRVDocument::~TRVDocument() = default;

void TRVDocument::SetStyle(std::shared_ptr<TRVStyle> style)
{
    fStyle = style ? std::move(style) : std::make_shared<TRVStyle>();
}

bool TRVDocument::operator==(const TRVDocument &other) const
{
    return fEditor == other.fEditor && *fStyle == *other.fStyle && RVData == other.RVData &&
           Properties == other.Properties;
}
