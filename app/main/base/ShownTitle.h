#pragma once

#include <QString>

// A card title as the list and the card's header show it. A title longer than any window is wide is cut
// after kShownTitleChars characters and ends in an ellipsis: laying out a title of megabytes to show its
// beginning takes seconds each time a row is painted. The card keeps its whole title.
constexpr qsizetype kShownTitleChars = 1000;
QString ShownTitle(const QString &title);
