#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows code-page numbers and the conversions between Unicode and 8-bit text they stand for.
// Card files and old formats name their text by these numbers, so the rest of the program keeps
// speaking in them; this layer maps each to a converter available on Linux.
//
// Promises at the edges:
// - the system ANSI code page is Windows-1252, whatever the locale says;
// - a code page that is not known is replaced by the system ANSI code page;
// - a character the target code page cannot hold becomes "?";
// - bytes a single-byte Windows code page leaves undefined decode to the code point of the same value.

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_MACCP = 2;
constexpr unsigned CP_THREAD_ACP = 3;
constexpr unsigned CP_UTF8 = 65001;

unsigned SystemAnsiCodePage();
unsigned SystemOemCodePage();
unsigned SystemMacCodePage();

// True when the ANSI code page uses more than one byte for some characters (never on this platform).
bool IsSystemAnsiCodePageMultiByte();

// The code page actually used for CodePage: the symbolic ones (0 to 3) resolved, unknown ones
// replaced by the system ANSI code page.
unsigned ResolveCodePage(unsigned CodePage);

bool IsCodePageSupported(unsigned CodePage);
bool IsMultiByteCodePage(unsigned CodePage);

QString CodePageToUnicode(unsigned CodePage, QByteArrayView Bytes);
QByteArray UnicodeToCodePage(unsigned CodePage, QStringView Text);

// Converts 8-bit text from one code page to another through Unicode.
QByteArray ConvertCodePage(QByteArrayView Bytes, unsigned FromCodePage, unsigned ToCodePage);

// Windows character-set identifiers as written in document XML ("ANSI_CHARSET", ...), matched
// exactly; an identifier that is not known counts as "ANSI_CHARSET".
unsigned CharsetNameToCodePage(QByteArrayView CharsetName);

// The same for the numeric Windows character-set values (ANSI_CHARSET = 0, EASTEUROPE_CHARSET = 238, ...).
unsigned CharsetToCodePage(int Charset);
