#include "model/oCrdCard.h"

#include "model/xmltree/RVXMLBase.h"

#include <vector>

// Larger blocks would come from the general heap after all (see operator new).
static_assert(sizeof(TCard) <= tElementPool::kLargestPooled);

namespace {

// Reading a card must never write its element; the switch comes back on however the read ends.
class ReadingGuard
{
public:
    ReadingGuard() { XMLWriteThrough = false; }
    ~ReadingGuard() { XMLWriteThrough = true; }
};

// The names of a card's element and attributes, shared by every card: making a name per card and
// attribute cost two heap blocks each, and an import makes cards by the million.
struct TCardNames
{
    TXMLName Card{"card"};
    TXMLName UID{"UID"};
    TXMLName Title{"title"};
    TXMLName Created{"created"};
    TXMLName Modified{"modified"};
    TXMLName Phone{"phone"};
};

const TCardNames &Names()
{
    static const TCardNames names;
    return names;
}

// The time text of now in the element tree's form; the cards made within one tick of the clock
// share one block for their times.
TXMLAttrValue NowValue()
{
    thread_local QString lastText;
    thread_local TXMLAttrValue lastValue;
    const QString now = CardNowStr();
    if (now != lastText) {
        lastValue = TXMLAttrValue(now);
        lastText = now;
    }
    return lastValue;
}

} // namespace

TCard::TCard(TXMLTag *aParentXMLtag)
    : ParentXMLtag(aParentXMLtag)
{
    if (XMLWriteThrough && aParentXMLtag) {
        fXMLtag = aParentXMLtag->Items.AddTag(Names().Card, aParentXMLtag);
        // The identifier, the two times and the title follow at once; room for them in one block spares
        // growing it twice, which a large import does for every card.
        fXMLtag->Attr.Reserve(4);
    }
    SetNewUID();
    const TXMLAttrValue now = NowValue();
    StoreText(fCreatedAt, Names().Created, now, true);
    StoreText(fModifiedAt, Names().Modified, now, true);
    fIconID = -1;
    fLocked = false;
}

TCard::tNewElement TCard::MakeNewElement(TXMLTag *aParentXMLtag, const QString &Title)
{
    // The list the element is made in and taken from again: an element made alone would name itself by
    // parsing its start tag, instead of sharing the name every card has.
    thread_local TXMLTagList maker;
    maker.AddTag(Names().Card, aParentXMLtag);
    tNewElement made;
    made.Element = maker.Extract(0);
    TXMLTag *tag = made.Element.get();
    tag->Attr.Reserve(4);
    made.Room.At = tElementPool::Allocate(sizeof(TCard));
    made.UID = MakeUIDValue('c');
    made.Now = NowValue();
    made.Title = TXMLAttrValue(Title);
    // In the order the constructor and SetTitle write them. The element has no attribute to look for yet, and
    // only the title may hold a ">" or be empty.
    tag->Attr.Append(TXMLAttr{Names().UID, made.UID});
    tag->Attr.Append(TXMLAttr{Names().Created, made.Now});
    tag->Attr.Append(TXMLAttr{Names().Modified, made.Now});
    SetTagAttrValue(tag, Names().Title, made.Title);
    return made;
}

TCard::TCard(tNewElement &&New)
    : ParentXMLtag(New.Element->Parent)
    , fUID(std::move(New.UID))
    , fTitle(std::move(New.Title))
    , fCreatedAt(New.Now)
    , fModifiedAt(std::move(New.Now))
{
    // The element and its subtree already name their parents: handing no parent here spares walking the
    // subtree to set them again.
    fXMLtag = ParentXMLtag->Items.AddTagObject(std::move(New.Element), nullptr);
    KeysChanged();
}

TCard *TCard::MakeCard(tNewElement &&New)
{
    void *room = std::exchange(New.Room.At, nullptr);
    if (!room)
        return new TCard(std::move(New));
    try {
        return ::new (room) TCard(std::move(New));
    } catch (...) {
        tElementPool::Free(room);
        throw;
    }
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

void TCard::StoreText(TXMLAttrValue &field, const TXMLName &name, TXMLAttrValue value, bool key)
{
    if (key)
        KeysChanged();
    field = std::move(value);
    if (XMLWriteThrough && fXMLtag)
        SetTagAttrValue(fXMLtag, name, field);
}

void TCard::SetUID(const QString &Value)
{
    StoreText(fUID, Names().UID, Value, true);
}

void TCard::SetTitle(const QString &Value)
{
    StoreText(fTitle, Names().Title, Value, true);
}

void TCard::SetCreatedAt(const QString &Value)
{
    StoreText(fCreatedAt, Names().Created, Value, true);
}

void TCard::SetModifiedAt(const QString &Value)
{
    StoreText(fModifiedAt, Names().Modified, Value, true);
}

void TCard::SetPhoneNr(const QString &Value)
{
    StoreText(fPhoneNr, Names().Phone, Value, false);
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
    StoreText(fUID, Names().UID, GetTagAttrValue(fXMLtag, "UID"), true);
    StoreText(fTitle, Names().Title, GetTagAttrValue(fXMLtag, "title"), true);
    StoreText(fCreatedAt, Names().Created, GetTagAttrValue(fXMLtag, "created"), true);
    StoreText(fModifiedAt, Names().Modified, GetTagAttrValue(fXMLtag, "modified"), true);
    StoreText(fPhoneNr, Names().Phone, GetTagAttrValue(fXMLtag, "phone"), false);
    bool ok = false;
    const int icon = GetTagAttr(fXMLtag, "iconID").toInt(&ok);
    SetIconID(ok ? icon : -1);
    SetLocked(GetTagAttr(fXMLtag, "locked") == QLatin1String("Y"));
}

void TCard::SetNewUID()
{
    StoreText(fUID, Names().UID, MakeUIDValue('c'), true);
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

QString TCard::CreatedFormatted() const
{
    return FormatCardDateTime(fCreatedAt.ToString());
}

QString TCard::ModifiedFormatted() const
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
