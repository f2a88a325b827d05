#include "model/GroupTitleIndex.h"

#include "model/oCrdGroup.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The import finds the open file's group of a title through the index: the first group of each exact title
// (letter case counts, as a group title does), however many groups the index grows to hold from its first
// room, and whether a group comes by its own or into the place a look-up left for it.
TEST(GroupTitleIndex, FindsTheFirstGroupOfExactlyItsTitleAsItGrows)
{
    constexpr int kMany = 5000;
    std::vector<std::unique_ptr<tCardGroup>> groups;
    const auto make = [&groups](const QString &title) {
        groups.push_back(std::make_unique<tCardGroup>(nullptr, title));
        return groups.back().get();
    };
    for (const bool reserved : {false, true}) {
        groups.clear();
        tGroupTitleIndex index;
        if (reserved)
            index.Reserve(2 * kMany);
        EXPECT_TRUE(index.IsEmpty());
        EXPECT_EQ(index.Find(QStringLiteral("Work")), nullptr);
        tCardGroup *work = make(QStringLiteral("Work"));
        EXPECT_EQ(index.Add(work), work);
        EXPECT_EQ(index.Add(make(QStringLiteral("Work"))), work) << "the first of a title stays";
        tCardGroup *upper = make(QStringLiteral("WORK"));
        EXPECT_EQ(index.Add(upper), upper) << "letter case counts";
        for (int i = 0; i < kMany; ++i) {
            const QString title = QStringLiteral("Group %1").arg(i);
            if (i % 2) {
                index.Add(make(title));
            } else {
                tCardGroup *&place = index.Place(title);
                ASSERT_EQ(place, nullptr) << i;
                place = make(title);
            }
            // A later look-up of a title already there finds it, not a new place.
            EXPECT_EQ(index.Place(title)->Title(), title) << i;
        }
        EXPECT_FALSE(index.IsEmpty());
        EXPECT_EQ(index.Find(QStringLiteral("Work")), work);
        EXPECT_EQ(index.Find(QStringLiteral("WORK")), upper);
        EXPECT_EQ(index.Find(QStringLiteral("work")), nullptr);
        EXPECT_EQ(index.Find(QStringLiteral("Group")), nullptr);
        for (int i = 0; i < kMany; ++i) {
            const tCardGroup *found = index.Find(QStringLiteral("Group %1").arg(i));
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(found, groups[std::size_t(3 + i)].get()) << i;
        }
        index.Clear();
        EXPECT_TRUE(index.IsEmpty());
        EXPECT_EQ(index.Find(QStringLiteral("Work")), nullptr);
    }
}
