#include "model/oCrdCard.h"

#include "model/xmltree/RVXMLBase.h"

#include <vector>

namespace {

// Reading a card must never write its element; the switch comes back on however the read ends.
class ReadingGuard
{
public:
    ReadingGuard() { XMLWriteThrough = false; }
    ~ReadingGuard() { XMLWriteThrough = true; }
};

} // namespace

TCard::TCard(TXMLTag *aParentXMLtag)
    : ParentXMLtag(aParentXMLtag)
{
    if (XMLWriteThrough && aParentXMLtag)
        fXMLtag = aParentXMLtag->Items.AddTag("card", aParentXMLtag, aParentXMLtag->TreeOfChildren());
    SetNewUID();
    const QString now = CardNowStr();
    SetCreatedAt(now);
    SetModifiedAt(now);
    fIconID = -1;
    fLocked = false;
}

TCard::TCard(FromElement, TXMLTag *tg)
    : ParentXMLtag(tg ? tg->Parent : nullptr)
    , fXMLtag(tg)
{
    // A new card's identifier and times would only be overwritten by the read that follows.
}

std::unique_ptr<TCard> TCard::CreateFromXMLtag(TXMLTag *tg)
{
    auto card = std::unique_ptr<TCard>(new TCard(FromElement{}, tg));
    card->GetFromXML();
    return card;
}

TCard::~TCard()
{
    KeysChanged();
    Clear();
}

void TCard::WriteAttr(const QByteArray &name, const QString &value, const QString &def)
{
    if (XMLWriteThrough && fXMLtag)
        SetTagAttr(fXMLtag, name, value, def);
}

void TCard::StoreText(TXMLAttrValue &field, const QByteArray &name, TXMLAttrValue value, bool key)
{
    if (key)
        KeysChanged();
    field = std::move(value);
    if (XMLWriteThrough && fXMLtag)
        SetTagAttr(fXMLtag, name, field.ToString(), QString());
}

void TCard::SetUID(const QString &Value)
{
    StoreText(fUID, "UID", Value, true);
}

void TCard::SetTitle(const QString &Value)
{
    StoreText(fTitle, "title", Value, true);
}

void TCard::SetCreatedAt(const QString &Value)
{
    StoreText(fCreatedAt, "created", Value, true);
}

void TCard::SetModifiedAt(const QString &Value)
{
    StoreText(fModifiedAt, "modified", Value, true);
}

void TCard::SetPhoneNr(const QString &Value)
{
    StoreText(fPhoneNr, "phone", Value, false);
}

void TCard::SetIconID(int Value)
{
    KeysChanged();
    fIconID = Value;
    WriteAttr("iconID", QString::number(Value), QStringLiteral("-1"));
}

void TCard::SetLocked(bool Value)
{
    fLocked = Value;
    WriteAttr("locked", Value ? QStringLiteral("Y") : QStringLiteral("N"), QStringLiteral("N"));
}

void TCard::GetFromXML()
{
    ReadingGuard guard;
    CopyFromXML();
}

void TCard::CopyFromXML()
{
    StoreText(fUID, "UID", GetTagAttrValue(fXMLtag, "UID"), true);
    StoreText(fTitle, "title", GetTagAttrValue(fXMLtag, "title"), true);
    StoreText(fCreatedAt, "created", GetTagAttrValue(fXMLtag, "created"), true);
    StoreText(fModifiedAt, "modified", GetTagAttrValue(fXMLtag, "modified"), true);
    StoreText(fPhoneNr, "phone", GetTagAttrValue(fXMLtag, "phone"), false);
    bool ok = false;
    const int icon = GetTagAttr(fXMLtag, "iconID").toInt(&ok);
    SetIconID(ok ? icon : -1);
    SetLocked(GetTagAttr(fXMLtag, "locked") == QLatin1String("Y"));
}

void TCard::SetNewUID()
{
    SetUID(MakeUID(u'c'));
}

void TCard::SetModifiedNow()
{
    SetModifiedAt(CardNowStr());
}

TDateTime TCard::GetCreatedDT(bool *Ok) const
{
    return CardStrToDateTime(fCreatedAt.ToString(), Ok);
}

TDateTime TCard::GetModifiedDT(bool *Ok) const
{
    return CardStrToDateTime(fModifiedAt.ToString(), Ok);
}

QString TCard::CreatedFormated() const
{
    return FormatCardDateTime(fCreatedAt.ToString());
}

QString TCard::ModifiedFormated() const
{
    return FormatCardDateTime(fModifiedAt.ToString());
}

void TCard::Clear()
{
    if (ParentXMLtag && fXMLtag)
        ParentXMLtag->Items.Remove(fXMLtag);
    fXMLtag = nullptr;
}

TXMLTag *TCard::GetDocumentTag() const
{
    return fXMLtag ? fXMLtag->Items.FindTagOfName("document") : nullptr;
}

// A body's text runs are written as "utext" (Unicode) or "text" (code-page text); either one makes
// the card hold text.
static bool HasTextElement(const TXMLTag *doc)
{
    return doc->Items.FindTagOfName("text") || doc->Items.FindTagOfName("utext");
}

bool TCard::IsEmpty() const
{
    const TXMLTag *doc = GetDocumentTag();
    return !doc || !HasTextElement(doc);
}

void TCard::EnsureTextTag()
{
    TXMLTag *doc = GetDocumentTag();
    if (doc && !HasTextElement(doc))
        doc->Items.AddTag("text", doc, doc->Root());
}

void TCard::CleanUpDocumentAttr()
{
    TXMLTag *doc = GetDocumentTag();
    if (!doc)
        return;
    std::vector<TXMLAttr> kept;
    bool backstyleKept = false;
    for (const TXMLAttr &a : doc->Attr.List()) {
        const bool keep = (a.Name == "backstyle" && a.Value != QLatin1String("color")) ||
                          (a.Name == "backcolor" && a.Value != QLatin1String("clNone")) ||
                          (a.Name == "backimg" && !a.Value.isEmpty());
        if (keep) {
            kept.push_back(a);
            backstyleKept = backstyleKept || a.Name == "backstyle";
        }
    }
    doc->Attr.Clear();
    for (TXMLAttr &a : kept) {
        if (a.Name == "backcolor" && !backstyleKept)
            doc->Attr.AddAttr("backstyle", QStringLiteral("color"));
        doc->Attr.Append(std::move(a));
    }
}

void TCard::CleanUpStylesAttr()
{
    if (!fXMLtag)
        return;
    if (TXMLTag *style = fXMLtag->Items.FindTagOfName("style"))
        style->Attr.Clear();
}

void TCard::CleanUp()
{
    CleanUpDocumentAttr();
    CleanUpStylesAttr();
}
