#pragma once

#include "app/oOptions.h"

#include <vector>

// The settings that live under one key of the settings file, in writing order: section, key,
// field, type, built-in default and the range a value read from the file is brought into.
enum class tSettingType { Integer, Boolean, String, Colour };

enum class tSettingRange {
    Any,            // every value is kept as read
    Clamp,          // a value outside [Min, Max] becomes the nearer bound
    DefaultOutside, // a value outside [Min, Max] keeps the field's current value
};

enum tSettingFlag : unsigned {
    sfNone = 0,
    sfGeometry = 1,       // the window rectangle and list sizes, left out of dialog-only reads
    sfWindowState = 2,    // first-run value is the main window's initial state (its designed value here)
    sfBuiltInOnRead = 4,  // a missing key gives the built-in default, not the current value
    sfEmptyIsDefault = 8, // an empty value read gives the built-in default
    sfPlatformFont = 16,  // the default is the platform font's family or size
    sfFilesLocation = 32, // the default is GetDefaultFilesLocation()
};

struct tSettingDef
{
    const char *Section;
    const char *Key;
    const char *Field; // the tOptions field, "LV__Font.Name" for a font's part
    tSettingType Type;
    int Default;             // Integer, Boolean, Colour
    const char *DefaultText; // String
    tSettingRange Range;
    int Min;
    int Max;
    unsigned Flags;
    int &(*IntRef)(tOptions &);
    bool &(*BoolRef)(tOptions &);
    QString &(*TextRef)(tOptions &);
};

const std::vector<tSettingDef> &SettingsTable();

// The built-in default of a row as text, the way the settings file would hold it.
QString SettingDefaultText(const tSettingDef &def);
// The field's current value as the file would hold it.
QString SettingValueText(const tSettingDef &def, const tOptions &options);
