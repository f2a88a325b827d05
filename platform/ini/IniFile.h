#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The keys of one section in file order, as pairs of key and value.
using tIniKeyValues = std::vector<std::pair<QString, QString>>;

// An INI file held in memory: read whole, changed, written back whole.
//
// What it promises, because the settings file is a format other copies of the program and
// people with a text editor share:
// - sections and keys keep their order; new sections and keys are appended where they are
//   first written; comments, blank lines and text it does not understand are written back;
// - a section named "General" is a section like any other;
// - section names and keys are matched with letter case ignored; the spelling written first
//   stays (writing "KEY" over "key" keeps "key");
// - values are neither quoted nor escaped: what is written is what the file holds, except that
//   a line break inside a value or key becomes a blank, since it would start a new line;
// - blanks around keys and values are not significant (they are trimmed on reading);
// - numbers are read leniently: a value that is no number gives the caller's default.
// Saving goes to a temporary file beside the target that is renamed over it, so the old file
// stays whole when writing fails; a missing folder is created first.
class tIniFile
{
public:
    tIniFile() = default;

    // Reads fileName; a missing file reads as empty. False (and *error) only when the file
    // exists but cannot be read; the contents are then empty.
    bool Load(const QString &fileName, QString *error = nullptr);
    // Writes the whole text to fileName atomically. False and *error when it cannot.
    bool Save(const QString &fileName, QString *error = nullptr) const;

    // The file's text: UTF-8 (a byte-order mark is honoured; bytes that are no UTF-8 are taken
    // as Latin-1), lines ending in LF, CR LF or CR.
    void SetBytes(const QByteArray &bytes);
    void SetText(const QString &text);
    QString Text() const;
    QByteArray Bytes() const;

    QStringList Sections() const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList Keys(const QString &section) const;
    tIniKeyValues ReadSection(const QString &section) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // Any integer reads as true when it is not zero.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    // A colour is a 32-bit value (BGR, system colours negative): a signed decimal number,
    // "$" and hexadecimal digits, or a colour identifier such as "clInfoBk".
    qint32 ReadColor(const QString &section, const QString &key, qint32 defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    // Colours are written as signed decimal numbers.
    void WriteColor(const QString &section, const QString &key, qint32 value);

    void DeleteKey(const QString &section, const QString &key);
    // Removes the section's keys and header; a later write appends the section at the end.
    void EraseSection(const QString &section);
    // Empties the section but keeps its place in the file.
    void ClearSection(const QString &section);
    // ClearSection, then the pairs in order.
    void WriteSection(const QString &section, const tIniKeyValues &values);

    // The lenient number conversions used by the reads above.
    static std::optional<qint32> ParseInteger(QStringView text);
    static std::optional<qint32> ParseColor(QStringView text);

private:
    struct Line
    {
        bool IsKey = false;
        QString Key;
        QString Value;
        QString Raw; // the line as read, for lines that hold no key
    };
    struct Section
    {
        QString Name;
        std::vector<Line> Lines;
    };

    const Section *FindSection(const QString &name) const;
    Section *FindSection(const QString &name);
    Section &SectionForWriting(const QString &name);
    static const Line *FindKey(const Section &section, const QString &key);
    static Line *FindKey(Section &section, const QString &key);
    // A key line as writing makes it: key and value each on one line, trimmed.
    static Line KeyLine(const QString &key, const QString &value);
    const QString *Value(const QString &section, const QString &key) const;

    std::vector<Line> fPreamble; // lines before the first section
    std::vector<Section> fSections;
};
