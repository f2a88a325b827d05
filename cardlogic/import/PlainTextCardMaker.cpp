#include "cardlogic/import/PlainTextCardMaker.h"

#include "cardlogic/URLScan.h"
#include "cardlogic/import/ImportedCard.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVStyle.h"

namespace {

// The line a card is made from to learn what every linkless card looks like.
const QString kSampleLine = QStringLiteral("x");

} // namespace

tPlainTextCardMaker::tPlainTextCardMaker(std::shared_ptr<const TRVStyle> Style)
    : fStyle(std::move(Style))
{
    // Only a text style written as "utext" keeps the text as it is; other styles convert it to a
    // code page, which is left to the writer.
    const TRVStyle fresh;
    const TRVStyle &sheet = fStyle ? *fStyle : fresh;
    if (!sheet.TextStyles.IsValidIndex(0) || !sheet.TextStyles[0].Unicode)
        return;
    TXMLTag cards(QByteArrayView("cards"), nullptr, nullptr);
    {
        TCard sample(&cards);
        WritePlainTextBody(sample, kSampleLine, fStyle);
        sample.SetXMLtag(nullptr);
    }
    std::unique_ptr<TXMLTag> card = cards.Items.Extract(0);
    card->Attr.Clear();
    for (int i = 0; i < card->Items.Count(); ++i)
        if (card->Items.Items(i)->Name == "document")
            fDocumentIndex = i;
    if (fDocumentIndex < 0)
        return;
    TXMLTag *document = card->Items.Items(fDocumentIndex);
    // Anything else than the one line element (a default element, a line cut into pieces) is left
    // to the writer.
    if (document->Items.Count() != 1 || document->Items.Items(0)->Name != "utext" ||
        !document->Items.Items(0)->Attr.IsEmpty() ||
        document->Items.Items(0)->GetValueString() != kSampleLine)
        return;
    fLine = document->Items.Extract(0);
    fCard = std::move(card);
    // Every card copies these lists, which are never changed again here: held by a second list each, they
    // are shared already, so CopyFrom gives each card the block itself rather than a copy of its own (the
    // style sheet alone is about a quarter of a card).
    KeepShared(*fCard);
}

void tPlainTextCardMaker::KeepShared(TXMLTag &Tag)
{
    if (!Tag.Attr.IsEmpty())
        fSharedLists.emplace_back().ShareFrom(Tag.Attr);
    for (const auto &child : Tag.Items.List())
        KeepShared(*child);
}

tPlainTextCardMaker::~tPlainTextCardMaker() = default;

bool tPlainTextCardMaker::SplitLinkless(QStringView Text, std::vector<QStringView> &Lines)
{
    SplitPlainTextLines(Text, Lines);
    // The scan the importers run cuts a line with a link into pieces and adds a link style.
    for (const QStringView line : Lines)
        if (!SplitURLPieces(line).empty())
            return false;
    return true;
}

namespace {

// Copies of From's children and their subtrees under To, as TXMLTag::Clone copies them.
void CopyChildren(const TXMLTag &From, TXMLTag *To)
{
    To->Items.Reserve(std::size_t(From.Items.Count()));
    for (const auto &child : From.Items.List()) {
        TXMLTag *copy = To->Items.AddTag(child->Name, To);
        copy->Value = child->Value;
        copy->ValueType = child->ValueType;
        copy->UnicodeMode = child->UnicodeMode;
        copy->TagCodePage = child->TagCodePage;
        copy->ValueCodePage = child->ValueCodePage;
        copy->Attr.CopyFrom(child->Attr);
        if (!child->Items.IsEmpty())
            CopyChildren(*child, copy);
    }
}

} // namespace

TCard::tNewElement tPlainTextCardMaker::MakeElement(TXMLTag *Cards, const QString &Title,
                                                    std::vector<QStringView> &Lines) const
{
    TCard::tNewElement made = TCard::MakeNewElement(Cards, Title);
    TXMLTag *tag = made.Element.get();
    CopyChildren(*fCard, tag);
    TXMLTag *document = tag->Items.Items(fDocumentIndex);
    // An empty body (one empty line) is written as a document without items.
    if (Lines.size() == 1 && Lines.front().isEmpty())
        Lines.clear();
    document->Items.Reserve(Lines.size());
    for (const QStringView line : Lines) {
        TXMLTag *element = document->Items.AddTag(fLine->Name, document);
        element->ValueType = fLine->ValueType;
        element->TagCodePage = fLine->TagCodePage;
        element->ValueCodePage = fLine->ValueCodePage;
        // The text as the writer stores a Unicode text item: raw UTF-16.
        element->Value =
            TXMLBytes(QByteArrayView(reinterpret_cast<const char *>(line.utf16()), line.size() * 2));
        element->UnicodeMode = xmleRawUnicode;
    }
    return made;
}

TCard *tPlainTextCardMaker::Add(tCardFile &aCardfile, const QString &Title, const QString &Text)
{
    if (!fCard || !SplitLinkless(Text, fLines))
        return AddPlainTextCard(aCardfile, Title, Text, fStyle);
    return AddMade(aCardfile, MakeElement(aCardfile.XMLCards, Title, fLines));
}

TCard *tPlainTextCardMaker::AddMade(tCardFile &aCardfile, TCard::tNewElement &&Made)
{
    TCard *added = TCard::MakeCard(std::move(Made));
    aCardfile.Cards->AddCard(added);
    return added;
}
