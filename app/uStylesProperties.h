#pragma once

#include "platform/ini/IniFile.h"
#include "platform/richview/RVFontInfo.h"
#include "platform/richview/RVParaInfo.h"

#include <optional>
#include <span>

// The style properties the user may leave out when styles are compared ("to all like selected",
// "Advanced Apply"), and the two program-wide working sets. A member of a set is a property that
// is NOT compared: the sets go to IsEqual as its ignore list. Properties no table entry names are
// always compared.

template <typename P> struct tStylePropertyEntry
{
    const char *Name; // shown in the dialog's list and used as the settings key
    P Property;
    bool IgnoredByDefault;
};
using tTextPropertyEntry = tStylePropertyEntry<TRVFontInfoProperty>;
using tParaPropertyEntry = tStylePropertyEntry<TRVParaInfoProperty>;

// The tables in the order of the dialog's lists and of the settings keys.
std::span<const tTextPropertyEntry> TextPropertyTable();
std::span<const tParaPropertyEntry> ParaPropertyTable();

// The factory sets: the table entries marked IgnoredByDefault.
TRVFontInfoProperties DefaultSameTextProperties();
TRVParaInfoProperties DefaultSameParaProperties();

// The working sets, factory defaults until the settings are read.
TRVFontInfoProperties &SameTextProperties();
TRVParaInfoProperties &SameParaProperties();

// A settings section's keys as a set: a key that reads as a non-zero number puts its property in;
// a missing key takes the property's factory membership. Nothing read gives the factory set.
TRVFontInfoProperties LoadSameTextProperties(const std::optional<tIniKeyValues> &section);
TRVParaInfoProperties LoadSameParaProperties(const std::optional<tIniKeyValues> &section);
// The section to write: every table key in table order ("1" ignored, "0" compared), then the keys
// of Previous that the table does not know, as they were.
tIniKeyValues SaveSameTextProperties(TRVFontInfoProperties set, const std::optional<tIniKeyValues> &previous);
tIniKeyValues SaveSameParaProperties(TRVParaInfoProperties set, const std::optional<tIniKeyValues> &previous);
