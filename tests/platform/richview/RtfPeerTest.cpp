/*
 * Builds a document with a bold coloured style, a jump style, a style with its own charset, a
 * centred paragraph style, a link and a 2×2 table, then writes it with RVSaveRTF to a file in a
 * temporary directory. It then runs pandoc on that file to get plain text. Each expected paragraph
 * is then searched for in that text, in the order the document holds them.
 */
#include "RtfTestSupport.h"
#include "platform/richview/RVRTFWriter.h"
#include "platform/richview/RVTable.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rvtest;

namespace {

// Collapses each run of whitespace to one space and trims both ends, so a paragraph matches
// however the reader spaced or broke its lines.
QString Normalized(const QString &text)
{
    return text.simplified();
}

} // namespace

// An independent RTF reader (pandoc) finds every paragraph of our text, in order, in what we write.
TEST(RtfPeer, PandocReadsOurText)
{
    TRVDocument doc;
    TFontInfo bold;
    bold.Style = fsBold;
    bold.FontName = "Times New Roman";
    bold.Size = 14;
    bold.Color = clMaroon;
    doc.Style().TextStyles.Add(bold);
    TFontInfo jump;
    jump.Jump = true;
    doc.Style().TextStyles.Add(jump);
    TFontInfo cyrillic;
    cyrillic.Charset = 204;
    doc.Style().TextStyles.Add(cyrillic);
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    centred.SpaceAfter = 10;
    doc.Style().ParaStyles.Add(centred);

    TRVItemList items;
    items.push_back(U(0, "First paragraph with {braces} and \\backslash.", 0, true));
    items.push_back(U(1, "Bold heading", 1, true));
    items.push_back(U(0, QString::fromUtf8("Accents: café, naïve, € and 中文 and "), 0, true));
    // No newPara here, so the Cyrillic run continues the accents paragraph and is expected below
    // as its last word.
    items.push_back(U(3, QString::fromUtf8("Привет"), 0));
    items.push_back(U(0, "A ", 0, true));
    items.push_back(U(2, "link", 0));
    // The link's target lives in the tag; only the run's text "link" is expected in the reader's
    // output, joined with the runs on either side.
    items.back()->Tag.Text = "https://example.org/";
    items.push_back(U(0, " in the middle.", 0));
    auto table = std::make_unique<TRVTableItemInfo>(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->Cells(r, c)->AddItem(U(0, QString("cell %1%2").arg(r).arg(c), 0, true));
    items.push_back(std::move(table));
    items.push_back(U(0, "Last paragraph.", 0, true));
    doc.AppendItems(std::move(items));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("doc.rtf");
    ASSERT_TRUE(qortest::WriteFileBytes(path, RVSaveRTF(doc)));
    QByteArray output;
    // --wrap=none asks pandoc not to break long lines; the program's output is streamed into the
    // failure message when it exits non-zero.
    ASSERT_EQ(qortest::RunProgram("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none", path}, &output), 0)
        << output.toStdString();
    const QString theirs = Normalized(QString::fromUtf8(output));
    qsizetype from = 0;
    for (const char *paragraph : {"First paragraph with {braces} and \\backslash.", "Bold heading",
                                  "Accents: café, naïve, € and 中文 and Привет", "A link in the middle.",
                                  "cell 00", "cell 01", "cell 10", "cell 11", "Last paragraph."}) {
        // The search starts at the previous match's start, not past it, so each paragraph must
        // begin at or after the one before it.
        const qsizetype at = theirs.indexOf(QString::fromUtf8(paragraph), from);
        EXPECT_GE(at, 0) << paragraph << " not found after " << from << " in:\n" << theirs.toStdString();
        // A missing paragraph leaves from unchanged, so the paragraphs after it are still looked
        // for from the last good match.
        if (at >= 0)
            from = at;
    }
}
