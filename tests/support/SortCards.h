#pragma once

// Five cards whose stored order differs from every sort order (title, created, modified, icon), so that
// each order shows in the rows; shared by the list tests of the model and of the window.
namespace qortest {

struct tCardSpec
{
    const char *Title;
    const char *Created;
    const char *Modified;
    int Icon;
};

inline constexpr tCardSpec kCards[] = {
    {"Banana", "2021.03.01 10:00:00:000", "2022.01.05 10:00:00:000", 2},
    {"an apple", "2020.01.01 10:00:00:000", "2023.06.01 10:00:00:000", 0},
    {"Cherry pie", "2022.07.01 10:00:00:000", "2021.02.01 10:00:00:000", 1},
    {"Café", "2019.05.01 10:00:00:000", "2020.09.01 10:00:00:000", 3},
    {"apple", "2023.01.01 10:00:00:000", "2019.01.01 10:00:00:000", -1},
};

} // namespace qortest
