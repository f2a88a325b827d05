#include "model/oCrdGroup.h"

#include "model/GroupTitleSearch.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/xmltree/RVXMLBase.h"

tCardGroup::tCardGroup(TXMLTag *aParentXMLtag, const QString &aTitle)
    : ParentXMLtag(aParentXMLtag)
    , fUIDToDraw(true)
{
    if (aParentXMLtag)
        fXMLtag = aParentXMLtag->Items.AddTag("group", aParentXMLtag, aParentXMLtag->TreeOfChildren());
    SetTitle(aTitle);
}

tCardGroup::tCardGroup(FromElement, TXMLTag *tg)
    : ParentXMLtag(tg ? tg->Parent : nullptr)
    , fUID(GetTagAttr(tg, "UID"))
    , fTitle(GetTagAttr(tg, "title"))
    , fXMLtag(tg)
{}

std::unique_ptr<tCardGroup> tCardGroup::CreateFromXMLtag(TXMLTag *tg)
{
    return std::unique_ptr<tCardGroup>(new tCardGroup(FromElement{}, tg));
}

tCardGroup::~tCardGroup()
{
    if (ParentXMLtag && fXMLtag)
        ParentXMLtag->Items.Remove(fXMLtag);
}

const QString &tCardGroup::UID() const
{
    if (fUIDToDraw) {
        fUID = MakeUID(u'g');
        fUIDToDraw = false;
    }
    return fUID;
}

void tCardGroup::SetTitle(const QString &Value)
{
    fTitle = Value;
    SetTagAttr(fXMLtag, "title", Value, QString());
}

void tCardGroup::SetDescription(const QString &Value)
{
    fDescription = Value;
    SetTagAttr(fXMLtag, "description", Value, QString());
}

namespace {

// From this many members on a group counts them in its table; fewer are looked through one by one. Most
// groups hold a few cards, and a table for each cost a file of a million groups two blocks of memory a group
// and a tenth of its import. A group's table is empty exactly while it has fewer members than this and has
// never had as many since its last member left.
constexpr std::size_t kCountedFrom = 16;

template <class UID, class Table>
bool HasMember(const std::vector<TXMLAttrValue> &members, const Table *counted, const UID &uid)
{
    if (counted && !counted->empty())
        return counted->contains(uid);
    const tUIDEqual equal;
    for (const TXMLAttrValue &member : members)
        if (equal(member, uid))
            return true;
    return false;
}

} // namespace

void tCardGroup::AddMember(const TXMLAttrValue &uid)
{
    fMembers.push_back(uid);
    if (fMemberCount && !fMemberCount->empty()) {
        ++(*fMemberCount)[uid];
    } else if (fMembers.size() >= kCountedFrom) {
        if (!fMemberCount)
            fMemberCount = std::make_unique<tMemberCount>();
        for (const TXMLAttrValue &member : fMembers)
            ++(*fMemberCount)[member];
    }
}

QStringList tCardGroup::Members() const
{
    QStringList members;
    members.reserve(static_cast<qsizetype>(fMembers.size()));
    for (const TXMLAttrValue &uid : fMembers)
        members.append(uid.ToString());
    return members;
}

void tCardGroup::LoadFromXMLtree()
{
    if (!fXMLtag)
        return;
    // A member element without "UID" stays as an empty member, so members and member elements
    // keep standing side by side.
    for (const auto &child : fXMLtag->Items.List()) {
        const TXMLAttr *a = child->Attr.FindAttrOfName("UID");
        AddMember(a ? a->Value : TXMLAttrValue());
    }
    fDescription = GetTagAttr(fXMLtag, "description");
}

bool tCardGroup::ContainsUID(const QString &aUID) const
{
    return HasMember(fMembers, fMemberCount.get(), QStringView(aUID));
}

bool tCardGroup::ContainsCard(const TCard *aCard) const
{
    return aCard && HasMember(fMembers, fMemberCount.get(), aCard->UIDValue());
}

int tCardGroup::IndexOfMember(const QString &aUID) const
{
    if (!ContainsUID(aUID))
        return -1;
    const tUIDEqual equal;
    for (std::size_t i = 0; i < fMembers.size(); ++i)
        if (equal(fMembers[i], QStringView(aUID)))
            return static_cast<int>(i);
    return -1;
}

void tCardGroup::AddCard(const TCard *aCard)
{
    if (!aCard || ContainsCard(aCard))
        return;
    AddMember(aCard->UIDValue());
    if (fXMLtag) {
        TXMLTag *member = fXMLtag->Items.AddTag("card", fXMLtag, fXMLtag->TreeOfChildren());
        member->Attr.AddAttr("UID", aCard->UID());
    }
}

void tCardGroup::RemoveCard(const TCard *aCard)
{
    if (!aCard)
        return;
    const int i = IndexOfMember(aCard->UID());
    if (i >= 0)
        Delete(i);
}

void tCardGroup::Delete(int ind)
{
    if (ind < 0 || ind >= Count())
        return;
    if (fXMLtag && ind < fXMLtag->Items.Count())
        fXMLtag->Items.Delete(ind);
    const auto at = fMembers.begin() + ind;
    if (fMemberCount) {
        if (const auto counted = fMemberCount->find(*at);
            counted != fMemberCount->end() && --counted->second <= 0)
            fMemberCount->erase(counted);
    }
    fMembers.erase(at);
}

// tCardGroups

tCardGroups::tCardGroups(TXMLTag *aXMLtag)
    : XMLtag(aXMLtag)
{}

tCardGroups::~tCardGroups()
{
    ClearGroups();
}

tCardGroup *tCardGroups::AddGroup(std::unique_ptr<tCardGroup> aGroup)
{
    if (!aGroup)
        return nullptr;
    fList.push_back({std::move(aGroup)});
    return fList.back().Group.get();
}

tCardGroup *tCardGroups::AddNewGroup(const QString &aTitle)
{
    return AddGroup(std::make_unique<tCardGroup>(XMLtag, aTitle));
}

void tCardGroups::DeleteGroup(tCardGroup *aGroup)
{
    const int i = IndexOf(aGroup);
    if (i >= 0)
        fList.erase(fList.begin() + i);
}

void tCardGroups::ClearGroups()
{
    // From the last: taking the first each time moved all the others, for time growing with the square of
    // the groups.
    while (!fList.empty())
        fList.pop_back();
}

bool tCardGroups::ContainsCard(const TCard *aCard) const
{
    for (const Entry &e : fList)
        if (e.Group->ContainsCard(aCard))
            return true;
    return false;
}

tCardGroup *tCardGroups::GetGroup(int ind) const
{
    if (ind < 0 || ind >= Count())
        return nullptr;
    return fList[static_cast<std::size_t>(ind)].Group.get();
}

tCardGroup *tCardGroups::GetGroupbyTitle(const QString &aTitle) const
{
    // Counted once a search, not once a title: the count is shared by every thread, and adding to it for
    // each title put that in the loop that compares them.
    std::size_t compared = 0;
    tCardGroup *found = nullptr;
    for (const Entry &e : fList) {
        ++compared;
        if (e.Group->Title() == aTitle) {
            found = e.Group.get();
            break;
        }
    }
    CountGroupTitlesCompared(static_cast<qint64>(compared));
    return found;
}

int tCardGroups::IndexOf(const tCardGroup *aGroup) const
{
    if (!aGroup)
        return -1;
    for (std::size_t i = 0; i < fList.size(); ++i)
        if (fList[i].Group.get() == aGroup)
            return static_cast<int>(i);
    return -1;
}

void tCardGroups::LoadFromXMLtree()
{
    if (!XMLtag)
        return;
    fList.reserve(fList.size() + XMLtag->Items.List().size());
    for (const auto &child : XMLtag->Items.List()) {
        auto group = tCardGroup::CreateFromXMLtag(child.get());
        group->LoadFromXMLtree();
        AddGroup(std::move(group));
    }
}

void tCardGroups::RearrangeXMLByStrings(const QStringList &theStrings)
{
    if (!XMLtag)
        return;
    TXMLTagList &items = XMLtag->Items;
    for (int newIndex = 0; newIndex < theStrings.size(); ++newIndex) {
        for (int cur = 0; cur < items.Count(); ++cur) {
            if (GetTagAttr(items.Items(cur), "title") == theStrings[newIndex]) {
                if (cur != newIndex && newIndex < items.Count())
                    items.Move(cur, newIndex);
                break;
            }
        }
    }
}

QString tCardGroups::DefaultGroup() const
{
    return GetTagAttr(XMLtag, "default");
}

void tCardGroups::SetDefaultGroup(const QString &Value)
{
    SetTagAttr(XMLtag, "default", Value, QString());
}
