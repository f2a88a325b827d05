#include "model/xmltree/RVXMLBase.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Lines(std::initializer_list<const char *> lines)
{
    QByteArray out;
    for (const char *l : lines) {
        if (!out.isEmpty())
            out += "\r\n";
        out += l;
    }
    return out;
}

std::unique_ptr<TXMLTree> Parsed(const QByteArray &bytes, const QString &enc = "UTF-8")
{
    auto tree = std::make_unique<TXMLTree>(enc);
    tree->Parse(bytes);
    return tree;
}

TXMLTag *RootOf(const TXMLTree &tree)
{
    return tree.Items.Count() ? tree.Items.Items(0) : nullptr;
}

const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(XmlTree, FourLineDocumentRoundTripsByteExact)
{
    const QByteArray doc = Lines({kDecl.constData(), "<a>", "<b x=\"1\" />", "</a>"});
    auto tree = Parsed(doc);
    TXMLTag *a = RootOf(*tree);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name, "a");
    EXPECT_EQ(a->GetValueString(), " ");
    EXPECT_EQ(a->UnicodeMode, xmleUTF8);
    EXPECT_EQ(a->GetRawUnicodeValueString(), QByteArray(" \0", 2));
    ASSERT_EQ(a->Items.Count(), 1);
    TXMLTag *b = a->Items.Items(0);
    EXPECT_EQ(b->Name, "b");
    EXPECT_EQ(b->Level(), 1);
    EXPECT_EQ(b->Parent, a);
    EXPECT_EQ(b->Root(), tree.get());
    ASSERT_EQ(b->Attr.Count(), 1);
    EXPECT_EQ(b->Attr.Items(0)->Name, "x");
    EXPECT_EQ(b->Attr.Items(0)->Value, "1");
    EXPECT_EQ(b->UnicodeMode, xmleANSI);
    EXPECT_TRUE(b->Value.isEmpty());
    EXPECT_EQ(tree->SaveToBytes(false), Lines({kDecl.constData(), "<a> ", "<b x=\"1\" />", "</a>"}));
    TRVXMLRawByteStringList lines;
    tree->GetDocument(lines, true);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[1], "\t<b x=\"1\" />");
}

struct DecodeCase
{
    const char *name;
    QByteArray raw;
    QString text; // as element text
    QString attr; // as attribute value
};

TEST(XmlTree, DecodesTextAndAttributeValuesOnce)
{
    const DecodeCase cases[] = {
        {"plain", "abc", "abc", "abc"},
        {"entities", "&lt;&gt;&amp;&apos;", "<>&'", "<>&'"},
        {"quot only in values", "&quot;", "&quot;", "\""},
        {"escaped entity stays literal", "&amp;quot;", "&quot;", "&quot;"},
        {"escaped amp", "&amp;amp;", "&amp;", "&amp;"},
        {"ref to amp is not decoded again", "&#38;amp;", "&amp;", "&amp;"},
        {"CR LF and TAB become blanks", "a\r\nb\tc", "a b c", "a b c"},
        {"lone CR and LF stay", "a\rb\nc", "a\rb\nc", "a\rb\nc"},
        {"decimal refs", "&#13;&#10;&#65;", "\r\nA", "\r\nA"},
        {"hexadecimal refs", "&#xD;&#x41;&#x20AC;", "\rA\u20AC", "\rA\u20AC"},
        {"beyond U+FFFF", "&#128512;&#x1F600;", "\U0001F600\U0001F600", "\U0001F600\U0001F600"},
        {"surrogate refs pair up", "&#55357;&#56832;", "\U0001F600", "\U0001F600"},
        {"no semicolon", "x&#12 y", "x&#12 y", "x&#12 y"},
        {"not a number", "&#ab;&#;&#x;", "&#ab;&#;&#x;", "&#ab;&#;&#x;"},
        {"zero and too large", "&#0;&#x110000;", "&#0;&#x110000;", "&#0;&#x110000;"},
        {"malformed then valid", "&#1 2;&#66;", "&#1 2;B", "&#1 2;B"},
        {"unknown entity", "&nbsp;&", "&nbsp;&", "&nbsp;&"},
        {"utf-8", "\xC3\xA9\xE2\x82\xAC", "\u00E9\u20AC", "\u00E9\u20AC"},
        {"malformed utf-8", "a\xC3(\xFF", "a\uFFFD(\uFFFD", "a\uFFFD(\uFFFD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray doc = kDecl + "<r v=\"" + c.raw + "\">" + c.raw + "</r>";
        auto tree = Parsed(doc);
        TXMLTag *r = RootOf(*tree);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->GetValueString(), c.text);
        EXPECT_EQ(r->Attr.Items(0)->Value, c.attr);
        EXPECT_EQ(UnescapeText(c.raw, true), c.text);
        EXPECT_EQ(UnescapeAttrValue(c.raw, true), c.attr);
    }
}

TEST(XmlTree, ValuesSurviveRepeatedSaveAndLoad)
{
    const QString values[] = {"&quot;",        "&amp;",     "a\"b", "x & y", "<tag>",
                              "line\r\nbreak", "tab\there", "it's", "&#13;", "\u00E9\u20AC\U0001F600",
                              "{[gt]}",        "&lt;b&gt;"};
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        TXMLTree tree("UTF-8");
        TXMLTag *r = tree.Items.AddTag("r", &tree, &tree);
        r->Attr.AddAttr("v", v);
        r->Items.AddTag("t", r, &tree)->SetValueString(v);
        QByteArray bytes = tree.SaveToBytes(false);
        for (int generation = 0; generation < 3; ++generation) {
            auto back = Parsed(bytes);
            TXMLTag *br = RootOf(*back);
            ASSERT_TRUE(br);
            const QString &expected = v;
            EXPECT_EQ(br->Attr.Items(0)->Value, expected);
            EXPECT_EQ(br->Items.Items(0)->GetValueString(), expected);
            const QByteArray again = back->SaveToBytes(false);
            if (generation > 0) {
                EXPECT_EQ(again, bytes);
            }
            bytes = again;
        }
    }
}

struct EscapeCase
{
    QByteArray in;
    QByteArray text;
    QByteArray attr;
};

TEST(XmlTree, EscapesTextAndAttributeValues)
{
    const EscapeCase cases[] = {
        {"a&b", "a&amp;b", "a&amp;b"},
        {"<>", "&lt;&gt;", "&lt;&gt;"},
        {"\"'", "\"'", "&quot;'"},
        {"\r\n\t", "&#13;&#10;&#9;", "&#13;&#10;&#9;"},
        {"\x01\x1F", "&#1;&#31;", "&#1;&#31;"},
        {QByteArray("a\0b", 3), "ab", "ab"},
        {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeText(c.in), c.text) << c.in.toHex().constData();
        EXPECT_EQ(EscapeAttrValue(c.in), c.attr) << c.in.toHex().constData();
        // Long runs are escaped eight bytes at a time: each case at every place of a word, between plain
        // bytes (ASCII and UTF-8) that need nothing.
        for (int before = 0; before < 17; ++before) {
            const QByteArray head = QByteArray("plain text \xC3\xA9 and more").left(before);
            const QByteArray tail = " caf\xC3\xA9 follows, plain";
            EXPECT_EQ(EscapeText(head + c.in + tail), head + c.text + tail)
                << c.in.toHex().constData() << before;
            EXPECT_EQ(EscapeAttrValue(head + c.in + tail), head + c.attr + tail)
                << c.in.toHex().constData() << before;
        }
    }
    // An 8-bit document holds what its code page has as bytes, the rest as references.
    EXPECT_EQ(RawUnicodeToCharRefs(QString::fromUtf8("a\u00E9\u20AC<") + QChar(0x80)),
              QByteArray("a\xE9\x80&lt;&#128;"));
    EXPECT_EQ(EncodeAttrValue(QString::fromUtf8("\u20AC\"\u65E5"), false, 0),
              QByteArray("\x80&quot;&#26085;"));
    EXPECT_EQ(EncodeAttrValue(QString::fromUtf8("\u20AC\""), true, 0), QByteArray("\xE2\x82\xAC&quot;"));
}

TEST(XmlTree, WriterKeepsTextAfterAZeroCharacter)
{
    TXMLTree tree("UTF-8");
    TXMLTag *r = tree.Items.AddTag("r", &tree, &tree);
    r->SetValueString(QString("before") + QChar(0) + "after");
    r->Attr.AddAttr("v", QString("x") + QChar(0) + "y");
    EXPECT_EQ(tree.SaveToBytes(false), kDecl + "\r\n<r v=\"xy\">beforeafter</r>");
}

TEST(XmlTree, LowerCaseUtf8DeclarationIsKept)
{
    auto tree = Parsed("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a t=\"\xC3\xA9\">\xC3\xA9</a>", "x");
    EXPECT_EQ(tree->Encoding, "utf-8");
    EXPECT_TRUE(tree->IsUTF8());
    EXPECT_EQ(RootOf(*tree)->Attr.Items(0)->Value, QString::fromUtf8("\u00E9"));
    EXPECT_EQ(RootOf(*tree)->GetValueString(), QString::fromUtf8("\u00E9"));
    EXPECT_EQ(tree->SaveToBytes(false),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a t=\"\xC3\xA9\">\xC3\xA9</a>");
}

TEST(XmlTree, DocumentWithoutDeclarationIsSystemAnsi)
{
    auto tree = Parsed("<a t=\"\x80&#8364;&#26085;\">\x80&#26085;</a>", "windows-1250");
    EXPECT_EQ(tree->Encoding, "windows-1250");
    TXMLTag *a = RootOf(*tree);
    EXPECT_EQ(a->Attr.Items(0)->Value, QString::fromUtf8("\u20AC\u20AC\u65E5"));
    EXPECT_EQ(a->GetValueString(), QString::fromUtf8("\u20AC\u65E5"));
    EXPECT_EQ(a->TagCodePage, 0u);
    EXPECT_EQ(a->UnicodeMode, xmleRawUnicode);
    // An 8-bit document writes what its code page lacks as references and reads them back.
    const QByteArray out = tree->SaveToBytes(false);
    EXPECT_EQ(
        out,
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<a t=\"\x80\x80&#26085;\">\x80&#26085;</a>");
    auto back = Parsed(out, "windows-1250");
    EXPECT_EQ(RootOf(*back)->GetValueString(), QString::fromUtf8("\u20AC\u65E5"));
    EXPECT_EQ(RootOf(*back)->Attr.Items(0)->Value, QString::fromUtf8("\u20AC\u20AC\u65E5"));
}

TEST(XmlTree, TolerantStructure)
{
    struct Case
    {
        const char *name;
        QByteArray doc;
        QByteArray written; // after the declaration line
    };
    const Case cases[] = {
        {"end tags are not compared", "<a><b></a></b>", "<a>\r\n<b />\r\n</a>"},
        {"unterminated comment ends the scan", "<a><b/><!-- x <c/></a>", "<a>\r\n<b />\r\n</a>"},
        {"unterminated CDATA ends the scan", "<a><b/><![CDATA[ x <c/></a>", "<a>\r\n<b />\r\n</a>"},
        {"surplus end tag ends the scan", "<a/></x></y><b/>", "<a />"},
        {"second top-level element is not written", "<a/><b/>", "<a />"},
        {"doctype is skipped", "<!DOCTYPE a [<!ELEMENT a ANY><!-- > -->]><a/>", "<a />"},
        {"other declarations are skipped", "<!ELEMENT x 'y>'><a/>", "<a />"},
        {"empty tags are skipped", "<a><><  ></a>", "<a />"},
        {"CDATA becomes text", "<a><![cdata[x<&\xC3\xA9]]></a>", "<a>x&lt;&amp;\xC3\xA9</a>"},
        {"comments leave no trace", "<a><!-- c --></a>", "<a />"},
        {"single-quoted values are not values", "<a x='1' y=\"2\"/>", "<a x=\"2\" />"},
        {"quoted > inside a value", "<a x=\"1>2\"/>", "<a x=\"1&gt;2\" />"},
        {"unix line breaks stay", "<a>\n<b/>\n</a>", "<a>&#10;\r\n<b />\r\n</a>"},
        {"text and children", "<a>t<b/></a>", "<a>t\r\n<b />\r\n</a>"},
        {"last text run wins", "<a>one<b/>two</a>", "<a>two\r\n<b />\r\n</a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = Parsed(kDecl + c.doc);
        EXPECT_EQ(tree->SaveToBytes(false), kDecl + "\r\n" + c.written);
    }
}

TEST(XmlTree, MarkerCharsetSetsTagCodePage)
{
    auto tree = Parsed(
        kDecl +
        "<a><marker charset=\"RUSSIAN_CHARSET\" v=\"\xD0\x96\"/><Marker charset=\"RUSSIAN_CHARSET\"/></a>");
    TXMLTag *a = RootOf(*tree);
    EXPECT_EQ(a->TagCodePage, 0u);
    EXPECT_EQ(a->Items.Items(0)->TagCodePage, 1251u);
    EXPECT_EQ(a->Items.Items(1)->TagCodePage, 0u);
    EXPECT_EQ(a->Items.Items(0)->Attr.Items(1)->Value, QString::fromUtf8("\u0416"));
}

TEST(XmlTree, ListsFindByNameIgnoringAsciiCase)
{
    TXMLTree tree("UTF-8");
    TXMLTag *r = tree.Items.AddTag("Root a=\"1\" A=\"2\"", &tree, &tree);
    EXPECT_EQ(r->Name, "Root");
    EXPECT_EQ(r->Attr.FindAttrOfName("a")->Value, "1");
    r->Items.AddTag("Cards", r, &tree);
    r->Items.AddTag("cards", r, &tree);
    EXPECT_EQ(r->Items.FindTagOfName("CARDS"), r->Items.Items(0));
    EXPECT_EQ(r->Items.FindTagOfName("card"), nullptr);
    EXPECT_EQ(r->Items.Items(0)->NextSibling(), r->Items.Items(1));
    EXPECT_EQ(r->Items.Items(1)->NextSibling(), nullptr);
    EXPECT_THROW(r->Items.Items(2), std::out_of_range);
    EXPECT_THROW(r->Attr.Items(-1), std::out_of_range);
}

// Attribute values change their inner form with their length and characters (inside the handle,
// one byte a character, UTF-16); each form must give back exactly what it was given.
TEST(XmlTree, AttributeValuesKeepEveryCharacter)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("1"),
        QStringLiteral("seven c"),
        QStringLiteral("eight ch"),
        QString::fromUtf8("\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF"), // seven U+00FF
        QString::fromUtf8("Z\xC3\xBCrich caf\xC3\xA9"),
        QString::fromUtf8("\xE2\x82\xAC"),
        QString(QChar(0xD800)) + QLatin1Char('x'),
        QString(QStringLiteral("a%1b")).arg(QChar(0)),
        QString(300, QLatin1Char('w')),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        TXMLAttrValue v(text);
        EXPECT_EQ(v.ToString(), text);
        EXPECT_EQ(v.size(), text.size());
        EXPECT_EQ(v.isEmpty(), text.isEmpty());
        EXPECT_TRUE(v == text);
        EXPECT_TRUE(v == TXMLAttrValue(text));
        EXPECT_FALSE(v == QString(text + QLatin1Char('.')));
        if (!text.isEmpty()) {
            QString changed = text;
            changed[changed.size() - 1] = QLatin1Char('#');
            EXPECT_FALSE(v == changed);
            EXPECT_FALSE(v == TXMLAttrValue(changed));
        }
        // A copy stays when the original is given another value or goes.
        auto original = std::make_unique<TXMLAttrValue>(v);
        TXMLAttrValue copy = *original;
        *original = QStringLiteral("something else entirely");
        original.reset();
        EXPECT_EQ(copy.ToString(), text);
    }
    EXPECT_TRUE(TXMLAttrValue("caf\xC3\xA9") == QLatin1String("caf\xE9"));
    EXPECT_TRUE(TXMLAttrValue(QLatin1String("caf\xE9")) == "caf\xC3\xA9");
}

// The reader keeps a leaf element's long plain text inside the element's own allocation; every copy
// or move of that text must own its bytes, so it outlives the element.
TEST(XmlTree, LeafTextOutlivesItsElement)
{
    const QByteArray longText = "a leaf text long enough to be kept inside its element";
    auto tree =
        Parsed(kDecl + "\r\n<a>\r\n<b x=\"1\">" + longText + "</b>\r\n<c>" + longText + "</c>\r\n</a>");
    TXMLTag *b = RootOf(*tree)->Items.Items(0);
    TXMLTag *c = RootOf(*tree)->Items.Items(1);
    ASSERT_EQ(b->Value, longText);
    ASSERT_EQ(c->Value, longText);
    TXMLBytes copied = b->Value;
    TXMLBytes assigned;
    assigned = c->Value;
    TXMLBytes moved = std::move(c->Value);
    TXMLBytes moveAssigned;
    moveAssigned = std::move(b->Value);
    std::unique_ptr<TXMLTag> clone = RootOf(*tree)->Clone(nullptr);
    tree.reset();
    for (const TXMLBytes *v : {&copied, &assigned, &moved, &moveAssigned})
        EXPECT_EQ(*v, longText);
    EXPECT_EQ(clone->Items.Items(0)->Value, longText);
    EXPECT_EQ(clone->Items.Items(1)->GetValueString(), QString::fromUtf8(longText));
}

TEST(XmlTree, NamesCompareByTheirBytes)
{
    const TXMLName empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty, "");
    const TXMLName a("utext");
    TXMLName b(QByteArray("utext"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, QByteArray("utext"));
    EXPECT_FALSE(a == "UTEXT");
    EXPECT_FALSE(a == "utex");
    TXMLName copy = a;
    b = TXMLName("text");
    EXPECT_EQ(copy, "utext");
    EXPECT_EQ(b.Bytes(), QByteArray("text"));
    EXPECT_EQ(QByteArray(a) + "!", QByteArray("utext!"));
}

TEST(XmlTree, CloneBelongsToTheDestinationTree)
{
    auto source = Parsed(kDecl + "<r><card a=\"1\">x<document><text>hi</text></document></card></r>");
    TXMLTree dest("UTF-8");
    TXMLTag *root = dest.Items.AddTag("d", &dest, &dest);
    TXMLTag *copy = root->Items.AddTagObject(RootOf(*source)->Items.Items(0)->Clone(root), root);
    source.reset();
    EXPECT_EQ(copy->Root(), &dest);
    EXPECT_EQ(copy->Level(), 1);
    TXMLTag *text = copy->Items.Items(0)->Items.Items(0);
    EXPECT_EQ(text->Root(), &dest);
    EXPECT_EQ(text->Level(), 3);
    EXPECT_EQ(text->Parent->Parent, copy);
    EXPECT_EQ(text->GetValueString(), "hi");
    EXPECT_EQ(
        dest.SaveToBytes(false),
        kDecl +
            "\r\n<d>\r\n<card a=\"1\">x\r\n<document>\r\n<text>hi</text>\r\n</document>\r\n</card>\r\n</d>");
}

TEST(XmlTree, DeepNestingNeitherOverflowsNorLeaks)
{
    const int depth = 200000;
    QByteArray doc = kDecl;
    for (int i = 0; i < depth; ++i)
        doc += "<a>";
    auto tree = Parsed(doc);
    const QByteArray out = tree->SaveToBytes(false);
    EXPECT_GT(out.size(), depth * 7);
    TXMLTree copyHolder("UTF-8");
    copyHolder.Items.AddTagObject(RootOf(*tree)->Clone(&copyHolder), &copyHolder);
    tree.reset();
}

TEST(XmlTree, FailedLoadLeavesTheDocument)
{
    TXMLTree tree("UTF-8");
    tree.Items.AddTag("keep", &tree, &tree);
    QString error;
    EXPECT_FALSE(tree.LoadFromFile(QDir::tempPath() + "/no/such/file.xml", &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(tree.Items.Count(), 1);
    EXPECT_EQ(tree.Items.Items(0)->Name, "keep");
}

TEST(XmlTree, SaveToFileReplacesAtomicallyAndXmllintAccepts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("doc.xml");
    ASSERT_TRUE(qortest::WriteFileBytes(path, "old"));
    TXMLTree tree("UTF-8");
    TXMLTag *r = tree.Items.AddTag("r", &tree, &tree);
    r->Attr.AddAttr("v", QString::fromUtf8("a\"b<c>&d\u00E9\U0001F600\r\n\t"));
    r->Items.AddTag("t", r, &tree)->SetValueString(QString::fromUtf8("x & y < z \u20AC\r\n"));
    ASSERT_TRUE(tree.SaveToFile(path, false));
    EXPECT_EQ(qortest::ReadFileBytes(path), tree.SaveToBytes(false));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QByteArray output;
    EXPECT_EQ(qortest::RunProgram("xmllint", {"--noout", path}, &output), 0) << output.constData();

    // A write that cannot happen leaves the old file as it was.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TXMLTree other("UTF-8");
    other.Items.AddTag("other", &other, &other);
    QString error;
    const bool saved = other.SaveToFile(path, false, &error);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!saved) {
        EXPECT_EQ(qortest::ReadFileBytes(path), tree.SaveToBytes(false));
    }
}

TEST(XmlTree, StreamErrorsAreReported)
{
    TXMLTree tree("UTF-8");
    tree.Items.AddTag("r", &tree, &tree);
    QBuffer closed;
    QString error;
    EXPECT_FALSE(tree.SaveToStream(closed, false, &error));
}

} // namespace

namespace {

TEST(XmlTree, PieceByPieceParseEqualsWholeParse)
{
    QByteArray doc = qortest::ReadTestData("model/sample.qorx");
    doc +=
        "<!DOCTYPE x [<!ENTITY a 'b>'>]><![CDATA[tail]]><?xml encoding=\"windows-1252\"?><x a=\"1\" b=\"2\">"
        "\xE9&#233;</x><!-- end";
    TXMLTree whole("UTF-8");
    whole.Parse(doc);
    const QByteArray expected = whole.SaveToBytes(false);
    for (qsizetype chunk : {1, 2, 3, 7, 64, 4096}) {
        TXMLTree pieces("UTF-8");
        qsizetype at = 0;
        ASSERT_TRUE(pieces.ParseStream([&](QByteArray &buf) {
            buf += doc.mid(at, chunk);
            at += chunk;
            return true;
        }));
        EXPECT_EQ(pieces.SaveToBytes(false), expected) << chunk;
        EXPECT_EQ(pieces.Encoding, whole.Encoding);
    }
}

} // namespace

namespace {

TEST(XmlTree, ValueAccessorsConvertBetweenEncodings)
{
    struct Case
    {
        TXMLTagValueEncoding mode;
        QByteArray value;
        unsigned codePage;
    };
    const QString text = QString::fromUtf8("\u0416\u00E9");
    const Case cases[] = {
        {xmleANSI, "\xC6\xE9", 1251},
        {xmleUTF8, text.toUtf8(), 1251},
        {xmleRawUnicode, QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2), 1251},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        TXMLTag tag("t", nullptr, nullptr);
        tag.Value = c.value;
        tag.UnicodeMode = c.mode;
        tag.ValueCodePage = c.codePage;
        const QString expected = c.mode == xmleANSI ? QString::fromUtf8("\u0416\u0439") : text;
        EXPECT_EQ(tag.GetValueString(), expected);
        EXPECT_EQ(tag.GetRawUnicodeValueString(),
                  QByteArray(reinterpret_cast<const char *>(expected.utf16()), expected.size() * 2));
        EXPECT_EQ(tag.GetANSIValueString(), c.mode == xmleANSI ? c.value : QByteArray("\xC6?"));
    }
}

TEST(XmlTree, EightBitDocumentsWriteAttributesInTheTagCodePage)
{
    TXMLTree tree("windows-1251");
    TXMLTag *r = tree.Items.AddTag("r", &tree, &tree);
    r->TagCodePage = 1251;
    r->Attr.AddAttr("v", QString::fromUtf8("\u0416\u20AC\u65E5"));
    TXMLTag *t = r->Items.AddTag("t", r, &tree);
    t->Value = "\xC6";
    t->ValueCodePage = 1251;
    EXPECT_EQ(tree.SaveToBytes(false), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<r "
                                       "v=\"\xC6\x88&#26085;\">\r\n<t>\xC6</t>\r\n</r>");
    // The same tree as a UTF-8 document converts the 8-bit text from its code page.
    tree.Encoding = "UTF-8";
    EXPECT_EQ(tree.SaveToBytes(false),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r v=\"\xD0\x96\xE2\x82\xAC\xE6\x97\xA5\">"
              "\r\n<t>\xD0\x96</t>\r\n</r>");
}

// What an 8-bit document's code page lacks is written as character references, so reading the document back
// gives every attribute value and text as it was; a UTF-8 document writes attribute names as UTF-8.
TEST(XmlTree, WrittenDocumentsReadBackAsTheyWere)
{
    const QString values[] = {
        QString(QChar(0x80)) + QStringLiteral(" C1"),
        QString::fromUtf8("caf\u00e9 \u20ac \u00ff"),
        QString::fromUtf8("emoji \U0001F600 and \u65e5"),
        QStringLiteral("quote \" amp & lt <"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        TXMLTree tree("windows-1252");
        TXMLTag *r = tree.Items.AddTag("r", &tree, &tree);
        r->Attr.AddAttr("v", value);
        r->SetValueString(value);
        const QByteArray out = tree.SaveToBytes(false);
        auto back = Parsed(out, "windows-1252");
        ASSERT_NE(RootOf(*back), nullptr);
        EXPECT_EQ(RootOf(*back)->Attr.Items(0)->Value.ToString(), value) << out.toStdString();
        EXPECT_EQ(RootOf(*back)->GetValueString(), value) << out.toStdString();
    }

    auto utf8 = Parsed(kDecl + "<a n\xC3\xA4me=\"x\" />");
    const QByteArray out = utf8->SaveToBytes(false);
    EXPECT_EQ(QString::fromUtf8(out).toUtf8(), out) << "the document is valid UTF-8";
    EXPECT_TRUE(out.contains("n\xC3\xA4me=\"x\"")) << out.toStdString();
    auto back = Parsed(out);
    EXPECT_EQ(RootOf(*back)->Attr.Items(0)->Name.Bytes(), RootOf(*utf8)->Attr.Items(0)->Name.Bytes());
}

} // namespace
