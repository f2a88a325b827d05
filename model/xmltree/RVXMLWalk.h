#pragma once

#include "model/xmltree/RVXMLBase.h"

#include <cstddef>
#include <utility>
#include <vector>

// Visits every element below Top in document order, each before its children, without recursion:
// files from outside may nest elements far deeper than the stack could follow. Visit returns false
// to stop the walk; the result says whether the walk reached its end.
template <class Visitor> bool VisitDescendants(const TXMLTag &Top, Visitor &&Visit)
{
    std::vector<std::pair<const TXMLTag *, std::size_t>> path{{&Top, 0}};
    while (!path.empty()) {
        auto &[tag, next] = path.back();
        const auto children = tag->Items.List();
        if (next == children.size()) {
            path.pop_back();
            continue;
        }
        const TXMLTag *child = children[next++].get();
        if (!Visit(*child))
            return false;
        if (!child->Items.IsEmpty())
            path.emplace_back(child, 0);
    }
    return true;
}
