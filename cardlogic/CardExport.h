#pragma once

// The writers behind File > Export, free of any window. Each one replaces its target whole: the bytes go
// to a temporary file beside the target that is renamed over it only once complete, so a failed export
// leaves an older file as it was. Each throws tExportError with the message for the user.

#include <QString>

#include <stdexcept>

class TCards;
class TRVDocument;
class TRVStyle;
class TOldFormatPrompts;
class TZipMaster;

class tExportError : public std::runtime_error
{
public:
    explicit tExportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , fMessage(message)
    {}
    const QString &Message() const { return fMessage; }

private:
    QString fMessage;
};

// The joined document as RTF.
void Export_rtf(const TRVDocument &joined, const QString &fName);
// The same RTF for the cards as JoinCards(cards, custom, aListOnly, PgBreaks, header) would join them, byte
// for byte, without the joined document ever being held whole.
void Export_rtf(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                const TRVStyle &header, const QString &fName);
// As UTF-8 plain text, lines of at most lineWidth for horizontal lines (80 for the text export, 255 for
// the list-only delimited export).
void Export_txt(const TRVDocument &joined, const QString &fName, int lineWidth = 80);
// As an HTML page titled "qorCardfile" with its pictures beside it ("img_..." files).
void Export_html(const TRVDocument &joined, const QString &fName);
// The same page for the cards as JoinCards(cards, custom, aListOnly, PgBreaks, header) would join them, byte
// for byte, without the joined document ever being held whole.
void Export_html(const TCards &cards, const TRVStyle &custom, bool aListOnly, bool PgBreaks,
                 const TRVStyle &header, const QString &fName);
// The cards as a card file of their own. List only: each card's title and attributes (its UID included),
// no body; otherwise a copy of each card with a new UID. The source cards are only read.
void Export_xml(const TCards &cards, bool listOnly, const QString &fName);
// A document as a whole document XML file (the Selected Text export to XML).
void Export_xml_document(const TRVDocument &doc, const QString &fName);
// The cards as an old format-3 archive. Each body is written as RTF (one empty line with listOnly), read
// as LoadCardBody(card, custom) reads it; a card time that cannot be read is written as 0. zip supplies the
// protection (password, encryption), privateFolder the place for the work files.
void Export_qor_3(const TCards &cards, const TRVStyle &custom, bool listOnly, const QString &fName,
                  TZipMaster *zip, const QString &privateFolder, TOldFormatPrompts &prompts);
// The titles among Cards that the format-3 index, kept in the system's ANSI code page, cannot hold
// whole: each character the code page lacks would be written as "?".
QStringList TitlesLosingCharactersInFormat3(const TCards &cards);
// Writes bytes to fName through a temporary file renamed over it.
void WriteFileAtomically(const QString &fName, const QByteArray &bytes);
