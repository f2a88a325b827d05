#include "bench/cardfile/SyntheticCardFile.h"

#include <QByteArray>
#include <QFile>

#include <random>

namespace {

const char *const kWords[] = {
    "meeting", "phone",  "address", "project",  "invoice", "garden", "Zürich", "café",   "delivery",
    "notes",   "friday", "budget",  "contract", "review",  "coffee", "€",      "search", "ticket",
    "follow",  "up",     "with",    "the",      "and",     "a",      "of",     "to",     "for",
    "client",  "report", "draft",   "summary",  "plan",    "Größe",  "naïve",  "office", "call"};

class CardWriter
{
public:
    explicit CardWriter(unsigned seed)
        : fRandom(seed)
    {}

    QByteArray Uid(char letter, int n) const
    {
        return letter + QByteArray::number(0x10000000 + n, 16).toUpper() + "-1A2B-4C3D-8E9F-" +
               QByteArray::number(0x100000000000LL + n, 16).toUpper();
    }

    QByteArray Sentence(int words)
    {
        QByteArray s;
        for (int i = 0; i < words; ++i) {
            if (i)
                s += ' ';
            s += kWords[fRandom() % std::size(kWords)];
        }
        if (fRandom() % 5 == 0)
            s += " &amp; more &lt;items&gt;";
        s += '.';
        return s;
    }

    QByteArray Card(int n, tSyntheticShape shape)
    {
        const QByteArray time = "2024.0" + QByteArray::number(1 + n % 9) + ".1" + QByteArray::number(n % 10) +
                                " 1" + QByteArray::number(n % 10) + ":2" + QByteArray::number(n % 10) + ":3" +
                                QByteArray::number(n % 10) + ":" + QByteArray::number(100 + n % 900);
        QByteArray c;
        c.reserve(shape == tSyntheticShape::ShortLines ? 3000 : 5000);
        c += "\r\n<card UID=\"" + Uid('c', n) + "\" created=\"" + time + "\" modified=\"" + time +
             "\" title=\"Card number " + QByteArray::number(n) + " " + Sentence(2).chopped(1) + "\"";
        if (n % 3 == 0)
            c += " phone=\"+41 44 " + QByteArray::number(1000000 + n) + "\"";
        if (n % 7 == 0)
            c += " iconID=\"" + QByteArray::number(n % 12) + "\"";
        c += "> \r\n<meta> \r\n<item name=\"author\" value=\"bench\" />\r\n</meta>"
             "\r\n<style inactiveselcolor=\"clHighlight\" inactiveseltextcolor=\"clHighlightText\"> "
             "\r\n<font name=\"Normal text\" unicode=\"1\" />"
             "\r\n<font name=\"Heading\" size=\"14\" bold=\"1\" color=\"clNavy\" unicode=\"1\" />"
             "\r\n<font name=\"Hyperlink\" jump=\"1\" underline=\"1\" color=\"clBlue\" hovercolor=\"clRed\" "
             "hoverunderline=\"1\" unicode=\"1\" />"
             "\r\n<font name=\"Emphasis\" italic=\"1\" fontname=\"Times New Roman\" unicode=\"1\" />"
             "\r\n<para name=\"Paragraph Style\" />"
             "\r\n<para name=\"Centered\" align=\"center\" spacebefore=\"6\" spaceafter=\"6\" />"
             "\r\n<para name=\"Indented\" leftindent=\"24\" firstindent=\"-12\"> "
             "\r\n<tab position=\"120\" align=\"left\" />"
             "\r\n</para>"
             "\r\n</style>"
             "\r\n<document leftmargin=\"5\" rightmargin=\"5\" topmargin=\"5\" bottommargin=\"5\"> "
             "\r\n<default textstyleno=\"0\" parastyleno=\"0\" />";
        c += "\r\n<utext textstyleno=\"1\" parastyleno=\"1\">Heading of card " + QByteArray::number(n) +
             "</utext>";
        if (shape == tSyntheticShape::ShortLines) {
            ShortLines(c);
            c += "\r\n</document>\r\n</card>";
            return c;
        }
        const int paragraphs = 6 + static_cast<int>(fRandom() % 4);
        for (int p = 0; p < paragraphs; ++p) {
            c += "\r\n<utext";
            if (p % 3 == 2)
                c += " parastyleno=\"2\"";
            c += ">" + Sentence(24 + static_cast<int>(fRandom() % 20)) + "</utext>";
            if (p % 2 == 1)
                c += "\r\n<utext textstyleno=\"3\" br=\"0\">" + Sentence(3) + "</utext>";
        }
        c += "\r\n<table rows=\"2\" cols=\"2\" width=\"-100\" bordercolor=\"clBlack\" cellpadding=\"2\" "
             "borderwidth=\"1\"> ";
        for (int r = 0; r < 2; ++r) {
            c += "\r\n<row> ";
            for (int col = 0; col < 2; ++col)
                c += "\r\n<cell valign=\"top\"> \r\n<utext>" + Sentence(3) + "</utext>\r\n</cell>";
            c += "\r\n</row>";
        }
        c += "\r\n</table>"
             "\r\n<utext textstyleno=\"2\" tag=\"https://example.org/cards/" +
             QByteArray::number(n) + "?ref=bench&amp;x=1\">example.org link</utext>";
        c += "\r\n</document>\r\n</card>";
        return c;
    }

private:
    // The lines after the heading of a short card: a few words each, some in another paragraph style, some
    // with a second run in another text style, now and then a heading between them.
    void ShortLines(QByteArray &c)
    {
        for (int line = 1; line < kShortLines; ++line) {
            if (line % 8 == 0) {
                c += "\r\n<utext textstyleno=\"1\" parastyleno=\"1\">" + Sentence(2).chopped(1) + "</utext>";
                continue;
            }
            c += "\r\n<utext";
            if (line % 5 == 2)
                c += " parastyleno=\"2\"";
            c += ">" + Sentence(2 + static_cast<int>(fRandom() % 4)) + "</utext>";
            if (line % 3 == 1)
                c += "\r\n<utext textstyleno=\"3\" br=\"0\">" + Sentence(1) + "</utext>";
        }
    }

    static constexpr int kShortLines = 24;
    std::mt19937 fRandom;
};

} // namespace

tSyntheticShape TakeSyntheticShape(QStringList &args)
{
    return args.removeAll(QStringLiteral("--short")) > 0 ? tSyntheticShape::ShortLines
                                                         : tSyntheticShape::Long;
}

bool WriteSyntheticCardFile(const QString &path, int cardCount, unsigned seed, tSyntheticShape shape)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    CardWriter writer(seed);
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile version=\"4\" subversion=\"01\"> "
        "\r\n<cards> ";
    for (int n = 0; n < cardCount; ++n) {
        out += writer.Card(n, shape);
        if (out.size() > (1 << 20)) {
            if (f.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    out += "\r\n</cards>\r\n<groups default=\"Group 0\"> ";
    constexpr int kGroups = 10;
    for (int g = 0; g < kGroups; ++g) {
        out += "\r\n<group title=\"Group " + QByteArray::number(g) + "\" description=\"Cards of kind " +
               QByteArray::number(g) + "\"";
        bool any = false;
        for (int n = g; n < cardCount; n += kGroups) {
            out += any ? "" : "> ";
            any = true;
            out += "\r\n<card UID=\"" + writer.Uid('c', n) + "\" />";
            if (out.size() > (1 << 20)) {
                if (f.write(out) != out.size())
                    return false;
                out.clear();
            }
        }
        out += any ? "\r\n</group>" : " />";
    }
    out += "\r\n</groups>\r\n</qorcardfile>";
    return f.write(out) == out.size() && f.flush();
}
