#pragma once

#include "model/oCrd.h"
#include "model/xmltree/RVXMLBase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace cardtest {

// Fixes the card clock for the lifetime of the object.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &now)
    {
        fSaved = CardClock;
        CardClock = [now] { return now; };
    }
    ~FixedClock() { CardClock = fSaved; }

private:
    std::function<QDateTime()> fSaved;
};

inline QStringList AttrNames(const TXMLTag *tag)
{
    QStringList names;
    for (const auto &a : tag->Attr.List())
        names << QString::fromLatin1(a.Name);
    return names;
}

// Member i of every group and child element i of its group element name the same card.
inline void ExpectGroupInvariant(const tCardGroups &groups)
{
    for (int g = 0; g < groups.Count(); ++g) {
        const tCardGroup *group = groups.GetGroup(g);
        ASSERT_EQ(group->Count(), group->XMLtag()->Items.Count()) << group->Title().toStdString();
        for (int i = 0; i < group->Count(); ++i) {
            const TXMLAttr *uid = group->XMLtag()->Items.Items(i)->Attr.FindAttrOfName("UID");
            EXPECT_EQ(uid ? uid->Value.ToString() : QString(), group->Member(i))
                << group->Title().toStdString() << " " << i;
        }
    }
}

} // namespace cardtest
