#pragma once

#include "model/xmltree/RVXMLBase.h"

#include <QStringView>

#include <cstddef>

// Card and group identifiers match whatever their letter case. These hash and compare them that way
// without a case-folded copy, so a table of identifiers can share the handles the document already holds
// and still be asked with any text.
struct tUIDHash
{
    using is_transparent = void;
    std::size_t operator()(QStringView uid) const;
    std::size_t operator()(const TXMLAttrValue &uid) const;
};

struct tUIDEqual
{
    using is_transparent = void;
    bool operator()(const TXMLAttrValue &a, const TXMLAttrValue &b) const;
    bool operator()(const TXMLAttrValue &a, QStringView b) const;
    bool operator()(QStringView a, const TXMLAttrValue &b) const { return (*this)(b, a); }
};
