#pragma once

// Card files written out as their XML, for tests that read cards from bytes: cards numbered n (identifier
// "cN", title "Card 000N") with a small style sheet of their own (Plain, Bold, Link, and Ansi for code page
// text) and the body given.

#include <QByteArray>

namespace cardfilexml {

inline const QByteArray kStyles = "\r\n<style>"
                                  "\r\n<font fontname=\"Verdana\" name=\"Plain\" unicode=\"1\" />"
                                  "\r\n<font fontname=\"Verdana\" bold=\"1\" name=\"Bold\" unicode=\"1\" />"
                                  "\r\n<font name=\"Link\" jump=\"1\" color=\"clBlue\" unicode=\"1\" />"
                                  "\r\n<font name=\"Ansi\" fontname=\"Arial\" />"
                                  "\r\n<para />\r\n</style>";

inline QByteArray CardXml(int n, const QByteArray &body, bool locked = false)
{
    return "\r\n<card UID=\"c" + QByteArray::number(n) +
           "\" created=\"2020.01.01 00:00:00:000\" modified=\"2020.01.01 00:00:00:000\" title=\"Card " +
           QByteArray::number(n).rightJustified(4, '0') + "\"" + (locked ? " locked=\"Y\"" : "") + ">" +
           kStyles + "\r\n<document>" + body + "\r\n</document>\r\n</card>";
}

inline QByteArray FileXml(const QByteArray &cards)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\" "
           "subversion=\"01\">\r\n<cards>" +
           cards + "\r\n</cards>\r\n</qorcardfile>";
}

} // namespace cardfilexml
