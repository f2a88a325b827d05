/*
 * Reads and writes the settings file for tOptions. Each row of the settings table is set to its
 * default, read or written by its type through SetToDefault, ReadSetting and WriteSetting. The
 * sections the table does not describe (style sheets, recent files, toolbar items, dictionaries,
 * panel layout) go through ReadWindowSideState and WriteWindowSideState. ReadStartMinimizedFromINI
 * keeps the file it loaded, with its stamp, so the start-up's ReadFromINI can skip a second load
 * while the file is unchanged. Options() holds the one program-wide instance.
 */
#include "app/oOptions.h"

#include "app/oOptionsPaths.h"
#include "app/oOptionsTable.h"

#include <QFile>

#include <cctype>
#include <sys/stat.h>
#include <utility>

namespace {

const QString kMRU = QStringLiteral("MRU");
const QString kDictionaries = QStringLiteral("Dictionaries");
const QString kLayout = QStringLiteral("Layout");
const QString kLayoutState = QStringLiteral("f_Main__State");

const QString kHeaderStyle = QStringLiteral("Header_Style");
const QString kCustomStyles = QStringLiteral("Custom_Styles");
const QString kSameTextProperties = QStringLiteral("SameTextProperties");
const QString kSameParaProperties = QStringLiteral("SameParaProperties");

void SetToDefault(const tSettingDef &def, tOptions &options)
{
    switch (def.Type) {
    case tSettingType::String:
        def.TextRef(options) = SettingDefaultText(def);
        break;
    case tSettingType::Boolean:
        def.BoolRef(options) = def.Default != 0;
        break;
    case tSettingType::Integer:
    case tSettingType::Colour:
        // A platform-font row keeps its default as text; toInt turns text that is no number into
        // 0.
        def.IntRef(options) = (def.Flags & sfPlatformFont) ? SettingDefaultText(def).toInt() : def.Default;
        break;
    }
}

// The fallback for a missing key is the field's current value, unless the row is marked
// sfBuiltInOnRead; then it is the table's default.
void ReadSetting(const tIniFile &ini, const tSettingDef &def, tOptions &options)
{
    const QString section = QString::fromLatin1(def.Section);
    const QString key = QString::fromLatin1(def.Key);
    switch (def.Type) {
    case tSettingType::String: {
        QString &field = def.TextRef(options);
        const QString fallback = (def.Flags & sfBuiltInOnRead) ? SettingDefaultText(def) : field;
        QString value = ini.ReadString(section, key, fallback);
        // An empty value in the file counts as absent only for rows marked sfEmptyIsDefault;
        // others keep the empty text.
        if (value.isEmpty() && (def.Flags & sfEmptyIsDefault))
            value = SettingDefaultText(def);
        field = value;
        return;
    }
    case tSettingType::Boolean: {
        bool &field = def.BoolRef(options);
        field = ini.ReadBool(section, key, (def.Flags & sfBuiltInOnRead) ? def.Default != 0 : field);
        return;
    }
    case tSettingType::Integer:
    case tSettingType::Colour:
        break;
    }
    int &field = def.IntRef(options);
    const int fallback = (def.Flags & sfBuiltInOnRead) ? def.Default : field;
    int value = def.Type == tSettingType::Colour ? ini.ReadColor(section, key, fallback)
                                                 : ini.ReadInteger(section, key, fallback);
    // With Min 1 and Max 120, a stored 500 becomes 120 under Clamp, but the fallback (current
    // value or built-in default) under DefaultOutside.
    switch (def.Range) {
    case tSettingRange::Any:
        break;
    case tSettingRange::Clamp:
        value = qBound(def.Min, value, def.Max);
        break;
    case tSettingRange::DefaultOutside:
        if (value < def.Min || value > def.Max)
            value = fallback;
        break;
    }
    field = value;
}

void WriteSetting(tIniFile &ini, const tSettingDef &def, const tOptions &options)
{
    const QString section = QString::fromLatin1(def.Section);
    const QString key = QString::fromLatin1(def.Key);
    // The field accessors take a non-const tOptions; nothing is written through o here.
    tOptions &o = const_cast<tOptions &>(options);
    switch (def.Type) {
    case tSettingType::String:
        ini.WriteString(section, key, def.TextRef(o));
        break;
    case tSettingType::Boolean:
        ini.WriteBool(section, key, def.BoolRef(o));
        break;
    case tSettingType::Integer:
        ini.WriteInteger(section, key, def.IntRef(o));
        break;
    case tSettingType::Colour:
        ini.WriteColor(section, key, def.IntRef(o));
        break;
    }
}

// nullopt tells a missing section from an empty one, whose list is empty.
std::optional<tIniKeyValues> ReadWholeSection(const tIniFile &ini, const QString &section)
{
    if (!ini.SectionExists(section))
        return std::nullopt;
    return ini.ReadSection(section);
}

// Empty text passes, so callers check for it. Characters outside ASCII are mapped to 'x', which
// isxdigit rejects, keeping the argument within the range isxdigit accepts.
bool IsHexText(const QString &text)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'x'))
            return false;
    }
    return true;
}

// What tells one version of a file from another without reading it; empty when it cannot be asked.
std::vector<qint64> FileStamp(const QString &name)
{
    struct stat info;
    if (::stat(QFile::encodeName(name).constData(), &info) != 0)
        return {};
    return {qint64(info.st_dev),         qint64(info.st_ino),          qint64(info.st_size),
            qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
            qint64(info.st_ctim.tv_nsec)};
}

} // namespace

tOptions::tOptions()
{
    for (const tSettingDef &def : SettingsTable())
        SetToDefault(def, *this);
    // The buffer starts equal to the default width, as ReadFromINI leaves it after a read.
    ListSize_W_buf = ListSize_W;
    // With false the path is only worked out, and the file is not created.
    sIniFile = GetSettingsFileName(false);
}

bool tOptions::ReadFromINI(bool DlgOnly, const QString &fName, QString *error)
{
    const QString name = fName.isEmpty() ? sIniFile : fName;
    // No file name at all counts as success, with every field left as it was.
    if (name.isEmpty())
        return true;
    tIniFile ini;
    // The read-ahead is taken out whether or not it matches, so it serves at most one read; every
    // later read loads the file again.
    std::optional<tReadAhead> readAhead = std::exchange(fReadAhead, std::nullopt);
    // A stamp that cannot be taken now is empty, and a kept stamp is never empty, so the file is
    // then loaded again.
    if (readAhead && readAhead->Name == name && readAhead->Stamp == FileStamp(name))
        ini = std::move(readAhead->Ini);
    else if (!ini.Load(name, error))
        return false;
    for (const tSettingDef &def : SettingsTable()) {
        if (DlgOnly && (def.Flags & sfGeometry))
            continue;
        ReadSetting(ini, def, *this);
    }
    // Only when the window rectangle and list sizes were read are they fitted to the screens.
    if (!DlgOnly)
        KeepOnScreen(AvailableScreenAreas());
    ReadWindowSideState(ini, DlgOnly);
    // Restoring the panel layout may resize the card list, and its resize handler writes
    // ListSize_W; the copy keeps the width that was read.
    ListSize_W_buf = ListSize_W;
    return true;
}

bool tOptions::SaveToINI(const QString &fName, QString *error) const
{
    const QString name = fName.isEmpty() ? GetSettingsFileName(true) : fName;
    tIniFile ini;
    // A file that cannot be read is not replaced: its keys would be lost.
    if (!ini.Load(name, error))
        return false;
    for (const tSettingDef &def : SettingsTable())
        WriteSetting(ini, def, *this);
    WriteWindowSideState(ini);
    return ini.Save(name, error);
}

bool tOptions::ReadStartMinimizedFromINI(const QString &fName)
{
    const QString name = fName.isEmpty() ? sIniFile : fName;
    if (name.isEmpty())
        return chb_StartMinimized__checked;
    // Taken before the read: a file changed while it is read has another stamp by the time it is wanted
    // again.
    std::vector<qint64> stamp = FileStamp(name);
    tIniFile ini;
    if (ini.Load(name)) {
        chb_StartMinimized__checked =
            ini.ReadBool(QStringLiteral("Window"), QStringLiteral("chb_StartMinimized__checked"),
                         chb_StartMinimized__checked);
        // A file whose stamp could not be taken is not kept, since it could never be matched.
        if (!stamp.empty())
            fReadAhead = tReadAhead{name, std::move(stamp), std::move(ini)};
    }
    return chb_StartMinimized__checked;
}

void tOptions::KeepOnScreen(const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return;
    const QRect window(f_Main__Left, f_Main__Top, f_Main__Width, f_Main__Height);
    // The screen that shows most of the window takes it; a window on no screen goes to the first.
    QRect screen = screens.first();
    qint64 bestArea = 0;
    int widest = 0;
    int tallest = 0;
    for (const QRect &candidate : screens) {
        const QRect overlap = candidate.intersected(window);
        // Width times height can exceed int on large rectangles; the product is taken in 64 bits.
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            screen = candidate;
        }
        widest = qMax(widest, candidate.width());
        tallest = qMax(tallest, candidate.height());
    }
    // A 2000-pixel-wide window at left 100 on a 1920-wide screen at 0 becomes 1920 wide, and its
    // left is bounded to 0..0, so 0.
    f_Main__Width = qMin(f_Main__Width, screen.width());
    f_Main__Height = qMin(f_Main__Height, screen.height());
    f_Main__Left = qBound(screen.left(), f_Main__Left, screen.left() + screen.width() - f_Main__Width);
    f_Main__Top = qBound(screen.top(), f_Main__Top, screen.top() + screen.height() - f_Main__Height);
    // The list sizes are bounded by the widest and tallest screen of all, not by the chosen one.
    ListSize_W = qMin(ListSize_W, widest);
    ListSize_H = qMin(ListSize_H, tallest);
}

void tOptions::TakeWindowGeometry(const QRect &rect, int windowState)
{
    // 2 is maximised: only the state is taken, so the normal rectangle is kept.
    if (windowState != 2) {
        f_Main__Left = rect.left();
        f_Main__Top = rect.top();
        f_Main__Width = rect.width();
        f_Main__Height = rect.height();
    }
    f_Main__WindowState = windowState;
}

void tOptions::TakeAutosaveInterval(int intervalMs)
{
    // Integer division: 90000 ms gives 1 minute, and anything under 60000 gives 0.
    e_Autosave__value = intervalMs / 60000;
}

int tOptions::AutosaveIntervalMs() const
{
    // Values read are at most 120 minutes; a value set in code still must not overflow.
    return qBound(1, e_Autosave__value, 35791) * 60000;
}

void tOptions::ReadWindowSideState(const tIniFile &ini, bool DlgOnly)
{
    // Each sheet is nullopt when the file lacks its section.
    HeaderStyle = ReadWholeSection(ini, kHeaderStyle);
    CustomStyles = ReadWholeSection(ini, kCustomStyles);
    SameTextProperties = ReadWholeSection(ini, kSameTextProperties);
    SameParaProperties = ReadWholeSection(ini, kSameParaProperties);

    if (!DlgOnly) {
        // From the oldest down to "1", each added as the newest, so that "1" ends on top.
        RecentFiles.clear();
        for (int i = MaxRecentFiles; i >= 1; --i) {
            const QString path = ini.ReadString(kMRU, QString::number(i), QString());
            if (path.isEmpty())
                continue;
            // A path listed twice keeps its lower number: keys 1=a, 2=b, 3=a give [a], then [b,
            // a], then [a, b]. Missing numbers are skipped.
            RecentFiles.removeAll(path);
            RecentFiles.prepend(path);
        }
    }

    for (tToolbarItemVisibility &item : ToolbarItems)
        item.Visible = ini.ReadBool(item.Toolbar, item.Item, item.Visible);

    Dictionaries.clear();
    // The section's presence alone marks the choice, also when it lists nothing.
    DictionariesChosen = ini.SectionExists(kDictionaries);
    for (const auto &[name, value] : ini.ReadSection(kDictionaries)) {
        // A value that is no number counts as 0 and leaves the dictionary out; a name listed twice
        // is added once.
        if (tIniFile::ParseInteger(value).value_or(0) != 0 && !Dictionaries.contains(name))
            Dictionaries << name;
    }

    const QString layout = ini.ReadString(kLayout, kLayoutState, QString());
    // Text that is not hexadecimal leaves the current ToolbarLayout unchanged.
    if (!layout.isEmpty() && IsHexText(layout))
        ToolbarLayout = QByteArray::fromHex(layout.toLatin1());
}

void tOptions::WriteWindowSideState(tIniFile &ini) const
{
    // A sheet that was never read leaves its section in the file as it was loaded.
    if (HeaderStyle)
        ini.WriteSection(kHeaderStyle, *HeaderStyle);
    if (CustomStyles)
        ini.WriteSection(kCustomStyles, *CustomStyles);
    if (SameTextProperties)
        ini.WriteSection(kSameTextProperties, *SameTextProperties);
    if (SameParaProperties)
        ini.WriteSection(kSameParaProperties, *SameParaProperties);

    // With 10 recent files and e_MRU__value 5, keys 1 to 5 are written.
    const int count = qMin<int>(RecentFiles.size(), qBound(0, e_MRU__value, int(MaxRecentFiles)));
    for (int i = 0; i < count; ++i)
        ini.WriteString(kMRU, QString::number(i + 1), RecentFiles[i]);
    // Entries beyond the list, also those left from a longer list length, would come back at
    // the next start.
    for (const QString &key : ini.Keys(kMRU)) {
        // A key that is no number parses as 0 and is never above count, so it stays.
        if (tIniFile::ParseInteger(key).value_or(0) > count)
            ini.DeleteKey(kMRU, key);
    }

    for (const tToolbarItemVisibility &item : ToolbarItems)
        ini.WriteBool(item.Toolbar, item.Item, item.Visible);

    // Erasing first drops dictionaries no longer in use, which rewriting their keys alone would
    // keep.
    ini.EraseSection(kDictionaries);
    // An empty section keeps "no dictionary" as the user's choice; without it the next start would take
    // the dictionary of the user's language again.
    if (DictionariesChosen || !Dictionaries.isEmpty()) {
        tIniKeyValues inUse;
        for (const QString &name : Dictionaries)
            inUse.emplace_back(name, QStringLiteral("1"));
        ini.WriteSection(kDictionaries, inUse);
    }

    // An empty layout leaves any stored key as it is.
    if (!ToolbarLayout.isEmpty())
        ini.WriteString(kLayout, kLayoutState, QString::fromLatin1(ToolbarLayout.toHex().toUpper()));
}

const QStringList &OptionsToolbarNames()
{
    static const QStringList names = {"tb_Navigation", "TB_Paragraph", "tb_Dial",   "tb_Text",  "tb_Menu",
                                      "tb_Standard",   "tb_Edit",      "tb_Insert", "tb_Tables"};
    return names;
}

tOptions &Options()
{
    // Built with the defaults on the first call and kept for the rest of the run.
    static tOptions options;
    return options;
}
