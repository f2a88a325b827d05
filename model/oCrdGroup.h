#pragma once

#include "model/UIDKey.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

class TCard;
class TXMLTag;

// A named group of cards on its "group" element. Member i (a card UID) and child element i of the
// group element always stand for the same card: every change of the members changes both.
class tCardGroup
{
public:
    tCardGroup(TXMLTag *aParentXMLtag, const QString &aTitle);
    // The group of an existing element; members and description follow with LoadFromXMLtree.
    static std::unique_ptr<tCardGroup> CreateFromXMLtag(TXMLTag *tg);
    tCardGroup(const tCardGroup &) = delete;
    tCardGroup &operator=(const tCardGroup &) = delete;
    // Takes the group element out of the document.
    ~tCardGroup();

    // A new group draws its UID when it is first asked for: nothing stores it, and drawing one for each of a
    // million imported groups took a twentieth of the import and a block of memory each.
    const QString &UID() const;
    const QString &Title() const { return fTitle; }
    void SetTitle(const QString &Value);
    const QString &Description() const { return fDescription; }
    void SetDescription(const QString &Value);
    TXMLTag *XMLtag() const { return fXMLtag; }

    TXMLTag *ParentXMLtag = nullptr;

    void LoadFromXMLtree();

    void AddCard(const TCard *aCard);
    void RemoveCard(const TCard *aCard);
    // Removes member ind and its member element.
    void Delete(int ind);
    bool ContainsCard(const TCard *aCard) const;
    bool ContainsUID(const QString &aUID) const;

    int Count() const { return static_cast<int>(fMembers.size()); }
    QString Member(int ind) const { return fMembers.at(static_cast<std::size_t>(ind)).ToString(); }
    int IndexOfMember(const QString &aUID) const;
    QStringList Members() const;

private:
    struct FromElement
    {
    };
    tCardGroup(FromElement, TXMLTag *tg);
    void AddMember(const TXMLAttrValue &uid);

    // The members share the handles of their elements' "UID" attributes: a card file holds many.
    std::vector<TXMLAttrValue> fMembers;
    // UID, any case -> how often it is a member; a UID no longer a member has no entry. Made only for a group
    // of many members: an empty table is as large as a group's other members together, and a file may hold
    // a million groups.
    using tMemberCount = std::unordered_map<TXMLAttrValue, int, tUIDHash, tUIDEqual>;
    std::unique_ptr<tMemberCount> fMemberCount;
    mutable QString fUID;
    mutable bool fUIDToDraw = false;
    QString fTitle;
    QString fDescription;
    TXMLTag *fXMLtag = nullptr;
};

// The groups of a card file, in the order of their tabs; owns them.
class tCardGroups
{
public:
    explicit tCardGroups(TXMLTag *aXMLtag);
    tCardGroups(const tCardGroups &) = delete;
    tCardGroups &operator=(const tCardGroups &) = delete;
    ~tCardGroups();

    TXMLTag *XMLtag = nullptr;

    tCardGroup *AddGroup(std::unique_ptr<tCardGroup> aGroup);
    tCardGroup *AddNewGroup(const QString &aTitle);
    // Room for this many more groups, before many are added.
    void Reserve(std::size_t more) { fList.reserve(fList.size() + more); }
    void DeleteGroup(tCardGroup *aGroup);
    void ClearGroups();
    bool ContainsCard(const TCard *aCard) const;
    int Count() const { return static_cast<int>(fList.size()); }
    tCardGroup *GetGroup(int ind) const;
    tCardGroup *GetGroupbyTitle(const QString &aTitle) const;
    int IndexOf(const tCardGroup *aGroup) const;
    const QString &EntryUID(int ind) const { return fList.at(static_cast<std::size_t>(ind)).Group->UID(); }

    void LoadFromXMLtree();
    // Puts the group elements into the order of the titles; the list keeps its own order. (Once spelt
    // ReaarangeXMLByStrings.)
    void RearrangeXMLByStrings(const QStringList &theStrings);

    // The title of the group whose tab is selected when the file is opened ("default" attribute).
    QString DefaultGroup() const;
    void SetDefaultGroup(const QString &Value);

private:
    struct Entry
    {
        std::unique_ptr<tCardGroup> Group;
    };
    std::vector<Entry> fList;
};
