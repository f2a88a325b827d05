#include "docxml/RVXMLMisc.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rvxmlmisc;

namespace {

TEST(ValueForms, Integers)
{
    struct Case
    {
        const char *text;
        std::optional<int> value;
    };
    for (const Case &c :
         {Case{"12", 12}, Case{"-7", -7}, Case{"+3", 3}, Case{"$00000005", 5}, Case{"$FFFFFFFF", -1},
          Case{"$1FFFFFFF", 0x1FFFFFFF}, Case{"-$10", -16}, Case{"2147483647", 2147483647},
          Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", std::nullopt},
          Case{"$123456789", std::nullopt}, Case{"", std::nullopt}, Case{"$", std::nullopt},
          Case{" 1", std::nullopt}, Case{"1x", std::nullopt}, Case{"0x10", std::nullopt}})
        EXPECT_EQ(ParseInt(QString::fromLatin1(c.text)), c.value) << c.text;
    int v = 4;
    ReadLenientInt(QStringLiteral("four"), v);
    EXPECT_EQ(v, 4);
    EXPECT_THROW(ReadStrictInt(QStringLiteral("four"), "x"), ERichViewXMLError);
}

TEST(ValueForms, Colours)
{
    EXPECT_EQ(ColorToString(clNone), QStringLiteral("clNone"));
    EXPECT_EQ(ColorToString(clWindowText), QStringLiteral("clWindowText"));
    EXPECT_EQ(ColorToString(0x00123456), QStringLiteral("$00123456"));
    EXPECT_EQ(ColorToString(static_cast<TColor>(0xFF0000FF)), QStringLiteral("$FF0000FF"));
    EXPECT_EQ(StringToColor(QStringLiteral("CLRED")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("$00FFFFFF")), clWhite);
    EXPECT_THROW(StringToColor(QStringLiteral("red")), ERichViewXMLError);
    EXPECT_THROW(StringToColor(QString()), ERichViewXMLError);
}

TEST(ValueForms, HexadecimalData)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xab", 2)), QByteArray("01AB"));
    EXPECT_EQ(HexToBytes(QByteArrayView("01ab")), QByteArray("\x01\xab", 2));
    EXPECT_EQ(HexToBytes(QByteArrayView("01A")), QByteArray());
    EXPECT_EQ(HexToBytes(QByteArrayView("01ZZ02")), QByteArray("\x01", 1));
}

TEST(ValueForms, CharsetsAndAlignment)
{
    EXPECT_EQ(CharsetToIdent(204), QStringLiteral("RUSSIAN_CHARSET"));
    EXPECT_EQ(CharsetToIdent(3), QString());
    EXPECT_EQ(IdentToCharset(QStringLiteral("symbol_charset")), 2);
    EXPECT_EQ(IdentToCharset(QStringLiteral("KLINGON_CHARSET")), std::nullopt);
    EXPECT_EQ(StrToVAlign(QStringLiteral("AbsMiddle")), rvvaAbsMiddle);
    EXPECT_EQ(StrToVAlign(QStringLiteral("up")), rvvaBaseline);
}

TEST(PictureFiles, UniqueNamesAndConfinedSources)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_EQ(MakeUniqueImageFileName(folder, QStringLiteral("bullet"), QStringLiteral("bmp")),
              folder + QStringLiteral("bullet1.bmp"));
    qortest::WriteFileBytes(folder + QStringLiteral("bullet1.bmp"), "x");
    EXPECT_EQ(MakeUniqueImageFileName(folder, QStringLiteral("bullet"), QStringLiteral("bmp")),
              folder + QStringLiteral("bullet2.bmp"));
    EXPECT_EQ(ResolveImageSource(folder, QStringLiteral("sub/a.png")), folder + QStringLiteral("sub/a.png"));
    for (const char *bad :
         {"/abs.png", "../up.png", "a/../../up.png", "..", "C:\\x.png", "\\\\server\\x.png", ""})
        EXPECT_THROW(ResolveImageSource(folder, QString::fromLatin1(bad)), ERichViewXMLError) << bad;
    EXPECT_EQ(SafeFileStem(QStringLiteral("../../etc/x"), QStringLiteral("Image")),
              QStringLiteral("______etc_x"));
    EXPECT_EQ(SafeFileStem(QStringLiteral("/"), QStringLiteral("Image")), QStringLiteral("_"));
    EXPECT_EQ(SafeFileStem(QString(), QStringLiteral("Image")), QStringLiteral("Image"));
}

} // namespace
