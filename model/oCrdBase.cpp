#include "model/oCrdBase.h"

#include "model/xmltree/RVXMLBase.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <iterator>
#include <mutex>

bool XMLWriteThrough = true;

namespace {

QDateTime SystemCardClock()
{
    return QDateTime::currentDateTime();
}

// The system clock's text for the current millisecond. Working out local time (time zone and
// daylight saving) costs more than making a card, and an import makes many cards a millisecond:
// they share the text, as they would share the time anyway.
QString SystemNowStr()
{
    thread_local qint64 lastMsecs = -1;
    thread_local QString lastText;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    if (msecs != lastMsecs) {
        lastText = CardDateTimeToStr(QDateTime::fromMSecsSinceEpoch(msecs));
        lastMsecs = msecs;
    }
    return lastText;
}

} // namespace

std::function<QDateTime()> CardClock = &SystemCardClock;

namespace {

// The 37 characters of a new identifier beginning with Letter, into Out.
template <class Unit> void WriteUID(Unit Letter, Unit *Out)
{
    // A version 4 GUID as QUuid::createUuid makes it, but drawn from a seeded generator: asking
    // the system for 16 fresh bytes per card costs a call into the kernel each, and 122 random bits
    // keep identifiers unique either way. Each thread has a generator of its own, seeded from the
    // system's: an import makes cards on several threads at once, and the shared generator's lock,
    // taken for every card, kept them waiting for one another.
    thread_local QRandomGenerator64 generator = [] {
        quint32 seed[8];
        QRandomGenerator::system()->fillRange(seed);
        return QRandomGenerator64(seed, std::size(seed));
    }();
    quint64 bits[2];
    generator.fillRange(bits);
    bits[0] = (bits[0] & ~quint64(0xF000)) | 0x4000; // version 4
    bits[1] = (bits[1] & ~quint64(0xC0)) | 0x80;     // variant 10
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(bits[0] >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(bits[1] >> (8 * i));
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    *Out++ = Letter;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *Out++ = Unit('-');
        *Out++ = Unit(hex[bytes[i] >> 4]);
        *Out++ = Unit(hex[bytes[i] & 15]);
    }
}

} // namespace

QString MakeUID(QChar Letter)
{
    QString uid(kUIDLength, Qt::Uninitialized);
    WriteUID<char16_t>(Letter.unicode(), reinterpret_cast<char16_t *>(uid.data()));
    return uid;
}

TXMLAttrValue MakeUIDValue(char Letter)
{
    char uid[kUIDLength];
    WriteUID<char>(Letter, uid);
    return TXMLAttrValue(QLatin1String(uid, kUIDLength));
}

QString CardDateTimeToStr(const QDateTime &DateTime)
{
    const QDate d = DateTime.date();
    const QTime t = DateTime.time();
    return QString::asprintf("%04d.%02d.%02d %02d:%02d:%02d:%03d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), t.msec());
}

QString CardNowStr()
{
    using Clock = QDateTime (*)();
    const Clock *clock = CardClock.target<Clock>();
    if (clock && *clock == &SystemCardClock)
        return SystemNowStr();
    // An import makes cards on several threads at once; a clock set in place of the system's need not
    // expect that.
    static std::mutex lock;
    const std::lock_guard guard(lock);
    return CardDateTimeToStr(CardClock());
}

QDateTime CardStrToQDateTime(const QString &Text, bool *Ok)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})\\.(\\d{1,2})\\.(\\d{1,2})"
                       "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?::\\d{1,3})?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(Text);
    QDateTime result;
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (date.isValid() && time.isValid())
            result = QDateTime(date, time);
    }
    if (Ok)
        *Ok = result.isValid();
    return result;
}

TDateTime CardStrToDateTime(const QString &Text, bool *Ok)
{
    bool ok = false;
    const QDateTime dt = CardStrToQDateTime(Text, &ok);
    if (Ok)
        *Ok = ok;
    return ok ? QDateTimeToDateTime(dt) : 0.0;
}

QString FormatCardDateTime(const QString &Text)
{
    bool ok = false;
    const QDateTime dt = CardStrToQDateTime(Text, &ok);
    if (!ok)
        return QString();
    static const QChar separator = [] {
        const QString f = QLocale::system().timeFormat(QLocale::ShortFormat);
        qsizetype i = 0;
        while (i < f.size() && f[i] != u'h' && f[i] != u'H')
            ++i;
        while (i < f.size() && (f[i] == u'h' || f[i] == u'H'))
            ++i;
        return i < f.size() && !f[i].isLetter() ? f[i] : QChar(u':');
    }();
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("%04d.%02d.%02d %02d", d.year(), d.month(), d.day(), t.hour()) + separator +
           QString::asprintf("%02d", t.minute());
}

TDateTime QDateTimeToDateTime(const QDateTime &DateTime)
{
    static const QDate epoch(1899, 12, 30);
    return static_cast<double>(epoch.daysTo(DateTime.date())) +
           DateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 msecs = qRound64(Value * 86400000.0);
    qint64 days = msecs / 86400000;
    qint64 rest = msecs % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    return QDateTime(epoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

QString EncodeAttrGT(const QString &Value)
{
    if (!Value.contains(u'>'))
        return Value;
    QString s = Value;
    return s.replace(u'>', QStringLiteral("{[gt]}"));
}

QString DecodeAttrGT(const QString &Value)
{
    if (!Value.contains(QStringLiteral("{[gt]}")))
        return Value;
    QString s = Value;
    return s.replace(QStringLiteral("{[gt]}"), QStringLiteral(">"));
}

void SetTagAttr(TXMLTag *Tag, const QByteArray &Name, const QString &Value, const QString &Default)
{
    if (!Tag)
        return;
    const QString encoded = EncodeAttrGT(Value);
    const int i = Tag->Attr.IndexOfName(Name);
    if (i >= 0) {
        if (Value == Default)
            Tag->Attr.Delete(i);
        else
            Tag->Attr.MutableItems(i)->Value = encoded;
    } else if (encoded != Default) {
        Tag->Attr.AddAttr(Name, encoded);
    }
}

void SetTagAttrValue(TXMLTag *Tag, const TXMLName &Name, const TXMLAttrValue &Value)
{
    if (!Tag)
        return;
    const bool hasGT = Value.IsLatin1() ? Value.Latin1().contains(u'>') : Value.Utf16().contains(u'>');
    const TXMLAttrValue encoded = hasGT ? TXMLAttrValue(EncodeAttrGT(Value.ToString())) : Value;
    const int i = Tag->Attr.IndexOfName(Name.View());
    if (i >= 0) {
        if (Value.isEmpty())
            Tag->Attr.Delete(i);
        else
            Tag->Attr.MutableItems(i)->Value = encoded;
    } else if (!encoded.isEmpty()) {
        Tag->Attr.Append(TXMLAttr{Name, encoded});
    }
}

QString GetTagAttr(const TXMLTag *Tag, const QByteArray &Name)
{
    if (!Tag)
        return QString();
    const TXMLAttr *a = Tag->Attr.FindAttrOfName(Name);
    return a ? DecodeAttrGT(a->Value) : QString();
}

TXMLAttrValue GetTagAttrValue(const TXMLTag *Tag, const QByteArray &Name)
{
    const TXMLAttr *a = Tag ? Tag->Attr.FindAttrOfName(Name) : nullptr;
    if (!a)
        return TXMLAttrValue();
    const QLatin1String encodedGT("{[gt]}");
    const bool encoded =
        a->Value.IsLatin1() ? a->Value.Latin1().contains(encodedGT) : a->Value.Utf16().contains(encodedGT);
    return encoded ? TXMLAttrValue(DecodeAttrGT(a->Value)) : a->Value;
}
