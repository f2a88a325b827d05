#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class TXMLAttrValue;
class TXMLName;
class TXMLTag;

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

// While false, card property setters change only their fields and a new card makes no element.
// Only reading a card from its element clears it, for the time it reads.
extern bool XMLWriteThrough;

// The clock that stamps card times; tests replace it.
extern std::function<QDateTime()> CardClock;

// "c" for a card or "g" for a group, then a new GUID in upper-case hexadecimal with hyphens:
// 37 characters in all.
QString MakeUID(QChar Letter);
// The same identifier in the element tree's form, made without a QString: a card import makes millions.
TXMLAttrValue MakeUIDValue(char Letter);
constexpr int kUIDLength = 37;

// Card time: local time as "yyyy.mm.dd hh:nn:ss:zzz", so that text order is time order.
QString CardDateTimeToStr(const QDateTime &DateTime);
QString CardNowStr();
// Reads card time to the whole second. Malformed or empty text gives 0 and *Ok false: card times
// come from files, and a conversion error must not escape into the event loop.
TDateTime CardStrToDateTime(const QString &Text, bool *Ok = nullptr);
QDateTime CardStrToQDateTime(const QString &Text, bool *Ok = nullptr);
// "yyyy.mm.dd hh:nn" with the system's time separator; empty for malformed text.
QString FormatCardDateTime(const QString &Text);

TDateTime QDateTimeToDateTime(const QDateTime &DateTime);
QDateTime DateTimeToQDateTime(TDateTime Value);

// ">" inside a model attribute value is stored as "{[gt]}".
QString EncodeAttrGT(const QString &Value);
QString DecodeAttrGT(const QString &Value);

// The attribute writing rule of cards and groups: an attribute whose value equals its default is
// removed or never written; otherwise its value is replaced or it is appended.
void SetTagAttr(TXMLTag *Tag, const QByteArray &Name, const QString &Value, const QString &Default);
// The same rule for a default of the empty text, in the element tree's compact form: the attribute
// shares Value (one block for the field and its attribute) unless Value holds a ">" to encode.
void SetTagAttrValue(TXMLTag *Tag, const TXMLName &Name, const TXMLAttrValue &Value);
// The decoded attribute value; empty when the attribute is absent.
QString GetTagAttr(const TXMLTag *Tag, const QByteArray &Name);
// The same in the element tree's compact form, sharing the attribute's value when it needs no decoding.
TXMLAttrValue GetTagAttrValue(const TXMLTag *Tag, const QByteArray &Name);
