/*
 * Keeps an INI file as ordered line records, so loading, a few reads and writes, and saving
 * preserve the comments, blank lines and order of everything not touched. SetBytes picks an
 * encoding and hands the text to SetText, which splits it into a preamble and sections of Line
 * records, each either a key/value pair or a raw line. Text and Bytes rebuild the file from those
 * records, and Save writes it through QSaveFile. Section and key names are matched
 * case-insensitively by linear search, and writers flatten line breaks through OneLine before
 * storing.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

// An identifier with its 32-bit colour value; ParseColor matches the identifier without regard to
// case.
struct ColorName
{
    const char *Name;
    quint32 Value;
};

// The colour identifiers older files and hand-edited files may hold instead of a number.
constexpr ColorName kColorNames[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002},
    {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},
    {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},
    {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},
    {"clInactiveBorder", 0xFF00000B},
    {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},
    {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004},
    {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clWindowText", 0xFF000008},
};

// A line break inside a value would end the line and let the rest pose as a key of its own.
QString OneLine(const QString &text)
{
    // Text without CR or LF is returned as is. Otherwise each CRLF becomes one space, then each
    // remaining CR and LF becomes one, e.g. "a\r\nb\nc" → "a b c".
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

bool SameName(const QString &a, const QString &b)
{
    // Every section and key lookup goes through this, so "Main" and "MAIN" name the same section.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Returns -1 for any non-hex character, which makes ParseInteger reject the whole number.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<qint32> tIniFile::ParseInteger(QStringView text)
{
    // Surrounding spaces and one leading sign are accepted; a sign with nothing after it is
    // rejected.
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    // Hexadecimal numbers are 32-bit patterns, so "$FF000018" is the negative system colour.
    QStringView hex;
    // "$" or "0x"/"0X" switches to hexadecimal. "0x" alone is not taken as a prefix; it then fails
    // as a decimal number at the "x".
    if (text.front() == QLatin1Char('$'))
        hex = text.mid(1);
    else if (text.size() > 2 && text[0] == QLatin1Char('0') &&
             (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        hex = text.mid(2);
    if (!hex.isNull()) {
        // At most eight digits, so the value fits 32 bits. It is reinterpreted as signed, e.g.
        // "$FF000018" → 0xFF000018 → -16777192, and a minus sign negates with wraparound, e.g.
        // "-$10" → -16.
        if (hex.isEmpty() || hex.size() > 8)
            return std::nullopt;
        quint32 value = 0;
        for (QChar c : hex) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint32(digit);
        }
        const qint32 signedValue = qint32(value);
        return negative ? qint32(0u - quint32(signedValue)) : signedValue;
    }

    // Digits accumulate in 64 bits, and the loop stops once the magnitude passes 2^31. This bounds
    // the work on long input while still letting "-2147483648" through; the range check after the
    // sign then rejects "2147483648".
    qint64 value = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(value);
}

std::optional<qint32> tIniFile::ParseColor(QStringView text)
{
    // A number wins over a name. Only text that is not a number is looked up in kColorNames,
    // case-insensitively, e.g. "clred" → 0x000000FF → 255.
    if (auto number = ParseInteger(text))
        return number;
    const QStringView name = text.trimmed();
    for (const ColorName &entry : kColorNames) {
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return qint32(entry.Value);
    }
    return std::nullopt;
}

bool tIniFile::Load(const QString &fileName, QString *error)
{
    // Cleared first, so a missing file leaves an empty file and still counts as success; only a
    // failure to open reports an error.
    fPreamble.clear();
    fSections.clear();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString());
        return false;
    }
    SetBytes(file.readAll());
    return true;
}

bool tIniFile::Save(const QString &fileName, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(fileName, why);
        return false;
    };
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("the folder cannot be created"));
    // Renaming over a file would replace it even when the user made it read-only.
    if (info.exists() && !info.isWritable())
        return fail(QStringLiteral("the file is read-only"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Always written as UTF-8 without a byte order mark.
    const QByteArray bytes = Bytes();
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void tIniFile::SetBytes(const QByteArray &bytes)
{
    QString text;
    // A UTF-8 or UTF-16 byte order mark chooses the decoding and is stripped. Without one, the
    // bytes are tried as strict UTF-8; if any sequence is invalid, they are reread as Latin-1 so
    // that every byte still yields a character.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto encoding = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder decoder(encoding);
        text = decoder(bytes.mid(2));
    } else {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder(bytes);
        if (decoder.hasError())
            text = QString::fromLatin1(bytes);
    }
    SetText(text);
}

void tIniFile::SetText(const QString &text)
{
    fPreamble.clear();
    fSections.clear();
    QString normalised = text;
    // All line endings become LF. A final newline leaves one empty element, which is removed so it
    // does not turn into a blank line.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    // Lines before the first header go to the preamble; each header redirects the lines that
    // follow into its section.
    std::vector<Line> *target = &fPreamble;
    for (const QString &raw : lines) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A section that appears twice is one section, as for the lookups; its keys join
            // the first occurrence so none is lost.
            Section *existing = FindSection(name);
            if (!existing) {
                fSections.push_back(Section{name, {}});
                existing = &fSections.back();
            }
            target = &existing->Lines;
            continue;
        }
        Line line;
        // A key line needs "=" after at least one character and must not start with ";" or "#",
        // and its key and value are trimmed. Any other line, including "=x", is kept raw and
        // untrimmed and is written back unchanged.
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        const bool isComment = trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
        if (eq > 0 && !isComment) {
            line.IsKey = true;
            line.Key = trimmed.left(eq).trimmed();
            line.Value = trimmed.mid(eq + 1).trimmed();
        } else {
            line.Raw = raw;
        }
        target->push_back(line);
    }
}

QString tIniFile::Text() const
{
    QString out;
    // Blank lines at the end of a section are replaced by the one blank line that separates
    // sections, so appending sections never piles them up.
    auto emitLines = [&out](const std::vector<Line> &lines, bool keepTrailingBlanks) {
        // Drops trailing raw blank lines when asked, e.g. lines [a=1, "", " "] emit only "a=1\n".
        // Every emitted line ends with LF.
        qsizetype end = qsizetype(lines.size());
        while (!keepTrailingBlanks && end > 0 && !lines[size_t(end - 1)].IsKey &&
               lines[size_t(end - 1)].Raw.trimmed().isEmpty())
            --end;
        for (qsizetype i = 0; i < end; ++i) {
            const Line &line = lines[size_t(i)];
            if (line.IsKey)
                out += line.Key + QLatin1Char('=') + line.Value;
            else
                out += line.Raw;
            out += QLatin1Char('\n');
        }
    };
    // The preamble keeps its trailing blanks. Each section after the first is preceded by one
    // empty line, e.g. [x] holding a=1 followed by an empty [y] gives "[x]\na=1\n\n[y]\n".
    emitLines(fPreamble, true);
    bool first = true;
    for (const Section &section : fSections) {
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        out += QLatin1Char('[') + section.Name + QLatin1String("]\n");
        emitLines(section.Lines, false);
    }
    return out;
}

QByteArray tIniFile::Bytes() const
{
    return Text().toUtf8();
}

const tIniFile::Section *tIniFile::FindSection(const QString &name) const
{
    for (const Section &section : fSections) {
        if (SameName(section.Name, name))
            return &section;
    }
    return nullptr;
}

tIniFile::Section *tIniFile::FindSection(const QString &name)
{
    // Reuses the const search and casts the result back; the object is not const here, so writing
    // through the result is allowed.
    return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

tIniFile::Section &tIniFile::SectionForWriting(const QString &name)
{
    // An existing section, matched by the name as given, is reused. A new one is appended after
    // all the others, with its name flattened by OneLine.
    if (Section *section = FindSection(name))
        return *section;
    fSections.push_back(Section{OneLine(name), {}});
    return fSections.back();
}

const tIniFile::Line *tIniFile::FindKey(const Section &section, const QString &key)
{
    for (const Line &line : section.Lines) {
        if (line.IsKey && SameName(line.Key, key))
            return &line;
    }
    return nullptr;
}

tIniFile::Line tIniFile::KeyLine(const QString &key, const QString &value)
{
    Line line;
    line.IsKey = true;
    // Flattened and trimmed, the same trimmed form SetText gives a key line.
    line.Key = OneLine(key).trimmed();
    line.Value = OneLine(value).trimmed();
    return line;
}

tIniFile::Line *tIniFile::FindKey(Section &section, const QString &key)
{
    return const_cast<Line *>(FindKey(std::as_const(section), key));
}

// nullptr separates a missing section or key from an empty value. The pointer points into the line
// vector, so any later change to the file can invalidate it.
const QString *tIniFile::Value(const QString &section, const QString &key) const
{
    const Section *found = FindSection(section);
    if (!found)
        return nullptr;
    const Line *line = FindKey(*found, key);
    return line ? &line->Value : nullptr;
}

QStringList tIniFile::Sections() const
{
    QStringList names;
    for (const Section &section : fSections)
        names << section.Name;
    return names;
}

bool tIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool tIniFile::ValueExists(const QString &section, const QString &key) const
{
    return Value(section, key) != nullptr;
}

QStringList tIniFile::Keys(const QString &section) const
{
    QStringList keys;
    if (const Section *found = FindSection(section)) {
        for (const Line &line : found->Lines) {
            if (line.IsKey)
                keys << line.Key;
        }
    }
    return keys;
}

tIniKeyValues tIniFile::ReadSection(const QString &section) const
{
    tIniKeyValues values;
    if (const Section *found = FindSection(section)) {
        for (const Line &line : found->Lines) {
            if (line.IsKey)
                values.emplace_back(line.Key, line.Value);
        }
    }
    return values;
}

QString tIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString *value = Value(section, key);
    return value ? *value : defaultValue;
}

int tIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString *value = Value(section, key);
    if (!value)
        return defaultValue;
    return ParseInteger(*value).value_or(defaultValue);
}

bool tIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any nonzero integer is true. A value that is not an integer gives the default, as does a
    // missing key.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

qint32 tIniFile::ReadColor(const QString &section, const QString &key, qint32 defaultValue) const
{
    const QString *value = Value(section, key);
    if (!value)
        return defaultValue;
    return ParseColor(*value).value_or(defaultValue);
}

void tIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &target = SectionForWriting(section);
    Line line = KeyLine(key, value);
    // An existing key keeps its line, its position and its original spelling; only the value is
    // replaced.
    if (Line *found = FindKey(target, key)) {
        found->Value = std::move(line.Value);
        return;
    }
    // New keys follow the section's last non-blank line, so blank lines that separate
    // sections stay at the end.
    auto insertAt = target.Lines.end();
    // E.g. lines [a=1, "", ""] give insertAt at index 1, so b=2 lands between a=1 and the blanks.
    // A section that is empty or holds only blanks receives the key at the front.
    while (insertAt != target.Lines.begin()) {
        const Line &previous = *(insertAt - 1);
        if (previous.IsKey || !previous.Raw.trimmed().isEmpty())
            break;
        --insertAt;
    }
    target.Lines.insert(insertAt, std::move(line));
}

void tIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void tIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void tIniFile::WriteColor(const QString &section, const QString &key, qint32 value)
{
    // Written in decimal, so system colours appear as negative numbers, which ParseInteger reads
    // back to the same value.
    WriteString(section, key, QString::number(value));
}

void tIniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *found = FindSection(section);
    if (!found)
        return;
    auto &lines = found->Lines;
    // Removes every line with this key, duplicates included; comments and blank lines stay.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const Line &line) { return line.IsKey && SameName(line.Key, key); }),
                lines.end());
}

void tIniFile::EraseSection(const QString &section)
{
    // Drops the section together with all its lines and comments; the name matches regardless of
    // case.
    fSections.erase(std::remove_if(fSections.begin(), fSections.end(),
                                   [&](const Section &s) { return SameName(s.Name, section); }),
                    fSections.end());
}

void tIniFile::ClearSection(const QString &section)
{
    // The header stays, so the section still exists, now empty.
    if (Section *found = FindSection(section))
        found->Lines.clear();
}

void tIniFile::WriteSection(const QString &section, const tIniKeyValues &values)
{
    // An existing section is emptied and reused in place; otherwise a new one is appended. Either
    // way it loses the comments it held.
    ClearSection(section);
    Section &target = SectionForWriting(section);
    // As WriteString key by key into the emptied section, without going through every line written so far for
    // each key: the keys written are found by their case-folded names (the named styles' section holds
    // hundreds, and writing it took a tenth of a start-up).
    QHash<QString, qsizetype> written;
    written.reserve(qsizetype(values.size()));
    for (const auto &[key, value] : values) {
        Line line = KeyLine(key, value);
        // A key repeated in values, compared case-folded, overwrites the earlier line's value and
        // keeps that line's position and spelling, as WriteString would; e.g. {A=1, a=2} leaves
        // the single line A=2.
        if (const auto found = written.constFind(key.toCaseFolded()); found != written.cend()) {
            target.Lines[std::size_t(*found)].Value = std::move(line.Value);
            continue;
        }
        // Stores the index of the new line; it stays valid because lines are only appended during
        // this loop.
        written.insert(line.Key.toCaseFolded(), qsizetype(target.Lines.size()));
        target.Lines.push_back(std::move(line));
    }
}
