// The INI reader of the settings file and of the files the settings transfer imports.
#include "fuzz/FuzzSupport.h"
#include "platform/ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tIniFile ini;
    ini.SetBytes(qorfuzz::Bytes(data, size));
    for (const QString &section : ini.Sections())
        for (const QString &key : ini.Keys(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            ini.ReadColor(section, key, 0);
        }
    ini.Bytes();
    return 0;
}
