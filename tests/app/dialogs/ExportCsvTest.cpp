/*
 * Drives the delimited-export dialog through scripted answers. Each test adds cards to a card file
 * and pushes a callback that runs on the dialog once Execute shows it. The tests then check the
 * dialog's controls, its preview pane and the bytes written to a file in a temporary folder.
 * Comma- and tab-separated output is read back by Python's csv module in strict mode, so the
 * quoting is judged by a parser outside the program. The fixture resets the prompt hook around
 * each test, and its TearDown fails the test when a pushed answer went unused or a dialog came
 * unanswered. EncloseValue is also tested directly, without the dialog.
 */
#include "app/dialogs/Tf_Export_csv.h"
#include "app/support/ImportTestSupport.h"
#include "cardlogic/import/ImportedCard.h"
#include "model/CardFileContainer.h"
#include "model/oCrdCardFile.h"
#include "platform/richview/RVStyle.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

// The preview is split on line feeds; because each card's text ends in a line break, the last
// element is an empty string, which is why the expected lists end with "".
QStringList Sample(QDialog &d)
{
    return Child<QPlainTextEdit>(d, "m_Sample")->toPlainText().split(QLatin1Char('\n'));
}

// Reads a delimited file with Python's csv module: the rows as a JSON array of arrays.
QJsonArray ReadWithPython(const QString &scriptDir, const QString &path, const QString &delimiter)
{
    // The script is written afresh into the test's temporary folder. newline='' keeps Python from
    // translating line ends, so a CRLF inside a quoted field reaches the JSON unchanged.
    // strict=True makes bad quoting raise, so the program exits with a non-zero code.
    const QString script = scriptDir + QStringLiteral("/readcsv.py");
    qortest::WriteFileBytes(script, "import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                    "    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))\n"
                                    "print(json.dumps(rows))\n");
    QByteArray output;
    // A failing run reports its output; the parse below then gives an empty array, so the
    // row-count asserts that follow fail as well.
    EXPECT_EQ(qortest::RunProgram(QStringLiteral("python3"), {script, path, delimiter}, &output), 0)
        << output.toStdString();
    return QJsonDocument::fromJson(output).array();
}

class ExportCsvTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the hook scripted, dialogs are answered by the pushed callbacks; the counts checked
        // in TearDown show whether each callback was used.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        file.SetXMLTags();
        // The default target lies in the temporary folder; a test may point it elsewhere before
        // calling Export.
        target = dir.filePath(QStringLiteral("export.csv"));
    }
    void TearDown() override
    {
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        PromptHook::Reset();
    }

    // Pushes one answer and runs the dialog on the whole card list. As the tests show, the result
    // is true after OK and false after Cancel or reject.
    bool Export(const std::function<void(QDialog &)> &answer)
    {
        PromptHook::PushDialogAnswer(answer);
        return Tf_Export_csv::Execute(nullptr, target, *file.Cards);
    }

    QTemporaryDir dir;
    tCardFile file;
    QString target;
};

} // namespace

TEST_F(ExportCsvTest, TheDefaultsGiveTitleAndCardTextLinesAndTheFileHoldsWhatThePreviewShows)
{
    AddPlainTextCard(file, QStringLiteral("Shopping"), QStringLiteral("Milk\nBread"));
    AddPlainTextCard(file, QStringLiteral("Caf\u00e9 \u20ac \u65e5"),
                     QStringLiteral("see www.example.com now"));
    QStringList preview;
    // The defaults are the multi-line layout, the title forced on and greyed out, the card text
    // on, no line of field names, no closing line, a preview of five cards and no quick setting
    // chosen.
    ASSERT_TRUE(Export([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export to delimited file"));
        EXPECT_TRUE(Child<QRadioButton>(d, "rb_type1")->isChecked());
        EXPECT_EQ(Child<QRadioButton>(d, "rb_type0")->text(), QStringLiteral("&Single line card"));
        QCheckBox *title = Child<QCheckBox>(d, "chb_Title");
        EXPECT_TRUE(title->isChecked());
        EXPECT_FALSE(title->isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(d, "chb_CardText")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(d, "chb_FirstLine")->isChecked());
        EXPECT_FALSE(Child<QLineEdit>(d, "e_Line")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(d, "e_SampleCardsCount")->text(), QStringLiteral("5"));
        EXPECT_EQ(Child<QGroupBox>(d, "GroupBox_sample")->title(),
                  QStringLiteral("Preview Sample (first 5 cards)"));
        EXPECT_EQ(Child<QComboBox>(d, "cb_QuickSettings")->currentIndex(), -1);
        EXPECT_EQ(Child<QLabel>(d, "img_TabHint")->toolTip(),
                  QStringLiteral("Press Ctrl+Tab for TAB Character"));
        // The preview is taken before OK, so the file can be compared with exactly what the dialog
        // showed.
        preview = Sample(d);
        Click(d, "OKBtn");
    }));
    // A paragraph is one line, however many runs the link detection made of it.
    const QStringList expected = {
        "Shopping", "Milk", "Bread", "", "Caf\u00e9 \u20ac \u65e5", "see www.example.com now", ""};
    EXPECT_EQ(preview, expected);
    // UTF-8 without a byte-order mark, so no character is lost.
    EXPECT_EQ(qortest::ReadFileBytes(target),
              QByteArray("Shopping\r\nMilk\r\nBread\r\n\r\nCaf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\r\n"
                         "see www.example.com now\r\n\r\n"));
}

TEST_F(ExportCsvTest, CommaSeparatedValuesReadBackByAnIndependentParser)
{
    // Each title needs care in a comma-separated file: a comma, doubled quotes, a line break,
    // non-ASCII letters and a tab.
    const QStringList titles = {"Shopping",     "Smith, John",        "Say \"hi\"",
                                "two\r\nlines", "M\u00fcller \u20ac", "tab\there"};
    for (const QString &t : titles)
        AddPlainTextCard(file, t, QStringLiteral("Milk\nBread"));
    // The second card's phone number holds a comma too, so a column other than the title is also
    // checked for quoting.
    file.Cards->GetCard(1)->SetPhoneNr(QStringLiteral("555, ext. 12"));
    ASSERT_TRUE(Export([](QDialog &d) {
        // Quick setting 0 is checked to give single line cards, a line of field names and a comma
        // after each field.
        Child<QComboBox>(d, "cb_QuickSettings")->setCurrentIndex(0);
        EXPECT_TRUE(Child<QRadioButton>(d, "rb_type0")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(d, "chb_FirstLine")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(d, "e_af")->text(), QStringLiteral(","));
        // Each click turns on a column; the header shows the resulting order, with the card text
        // last.
        Click(d, "chb_CreatedAt");
        Click(d, "chb_PhoneNr");
        EXPECT_EQ(Sample(d).first(), QStringLiteral("Title,Date Created,Phone Nr.,Card Text"));
        Click(d, "OKBtn");
    }));
    // One row per card, with as many fields as the line of field names; the card text is one field that
    // keeps its paragraphs.
    const QJsonArray rows = ReadWithPython(dir.path(), target, QStringLiteral(","));
    // One header row plus one row per card proves that no line break inside a value split a
    // record.
    ASSERT_EQ(rows.size(), 1 + titles.size());
    EXPECT_EQ(rows[0].toArray().toVariantList(),
              (QVariantList{"Title", "Date Created", "Phone Nr.", "Card Text"}));
    for (int i = 0; i < titles.size(); ++i) {
        const TCard &card = *file.Cards->GetCard(i);
        const QJsonArray fields = rows[1 + i].toArray();
        ASSERT_EQ(fields.size(), rows[0].toArray().size()) << i;
        EXPECT_EQ(fields[0].toString(), card.Title()) << i;
        EXPECT_EQ(fields[1].toString(), card.CreatedFormatted()) << i;
        EXPECT_EQ(fields[2].toString(), card.PhoneNr()) << i;
        // The two paragraphs stay in one field, joined by CRLF.
        EXPECT_EQ(fields[3].toString(), QStringLiteral("Milk\r\nBread")) << i;
    }
}

TEST_F(ExportCsvTest, TabSeparatedValuesQuoteTitlesHoldingATab)
{
    AddPlainTextCard(file, QStringLiteral("tab\there"), QStringLiteral("x"));
    AddPlainTextCard(file, QStringLiteral("a, b"), QStringLiteral("y"));
    ASSERT_TRUE(Export([](QDialog &d) {
        // With quick setting 1 and the card text turned off, only the Title column remains.
        Child<QComboBox>(d, "cb_QuickSettings")->setCurrentIndex(1);
        Click(d, "chb_CardText");
        Click(d, "OKBtn");
    }));
    // Only the title holding the separator, a tab, is quoted; the comma in "a, b" is plain data
    // here.
    EXPECT_EQ(qortest::ReadFileBytes(target), QByteArray("Title\r\n\"tab\there\"\r\na, b\r\n"));
    const QJsonArray rows = ReadWithPython(dir.path(), target, QStringLiteral("\t"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toArray()[0].toString(), QStringLiteral("tab\there"));
    EXPECT_EQ(rows[2].toArray()[0].toString(), QStringLiteral("a, b"));
}

TEST_F(ExportCsvTest, SeparatorsEncloseFieldsAndCardLines)
{
    AddPlainTextCard(file, QStringLiteral("Say \"hi\""), QStringLiteral("Milk\nBread"));
    ASSERT_TRUE(Export([](QDialog &d) {
                    // In the separator boxes, bf and af are written around each field and bc and
                    // ac around each card line; with a quote on both sides of each field, the
                    // quotes inside the title are doubled.
                    Click(d, "chb_FirstLine");
                    Click(d, "chb_CreatedAt");
                    Child<QLineEdit>(d, "e_bf")->setText(QStringLiteral("\""));
                    Child<QLineEdit>(d, "e_af")->setText(QStringLiteral("\""));
                    Child<QLineEdit>(d, "e_bc")->setText(QStringLiteral("<"));
                    Child<QLineEdit>(d, "e_ac")->setText(QStringLiteral(">"));
                    const QStringList lines = Sample(d);
                    EXPECT_EQ(lines[0], QStringLiteral("\"Title\"\"Date Created\"\"Card Text\""));
                    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Say \"\"hi\"\"\"\"")))
                        << lines[1].toStdString();
                    // In the multi-line layout every card line is wrapped in the card-line
                    // separators, and the card still ends in an empty line.
                    EXPECT_EQ(lines.mid(2), (QStringList{"<Milk>", "<Bread>", ""}));
                    Click(d, "rb_type0");
                    // A single line card: the text is the row's last field, its paragraphs kept as a line
                    // break inside the value.
                    QString row = Sample(d).mid(1).join(QLatin1Char('\n'));
                    row.remove(QLatin1Char('\r'));
                    EXPECT_TRUE(row.endsWith(QStringLiteral("\"\"Milk\nBread\""))) << row.toStdString();
                    // The preview's length is remembered so the closing line can be seen added at
                    // the end and then removed again.
                    const qsizetype shown = Sample(d).size();
                    Click(d, "chb_Line");
                    EXPECT_TRUE(Child<QLineEdit>(d, "e_Line")->isEnabled());
                    Child<QLineEdit>(d, "e_Line")->setText(QStringLiteral("----"));
                    EXPECT_EQ(Sample(d).mid(shown), QStringList{"----"});
                    Click(d, "chb_Line");
                    EXPECT_EQ(Sample(d).size(), shown);
                    // Rejecting makes Execute return false, and no file may be written.
                    d.reject();
                }) == false);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ExportCsvTest, ThePreviewCountIsKeptAboveZero)
{
    for (const char *t : {"one", "two", "three"})
        AddPlainTextCard(file, QString::fromLatin1(t), QStringLiteral("x"));
    ASSERT_FALSE(Export([](QDialog &d) {
        Click(d, "chb_CardText");
        QLineEdit *count = Child<QLineEdit>(d, "e_SampleCardsCount");
        // Fifty is more than the three cards, so all of them are shown and the group title follows
        // the typed count.
        count->setText(QStringLiteral("50"));
        EXPECT_EQ(Sample(d), (QStringList{"one", "two", "three"}));
        EXPECT_EQ(Child<QGroupBox>(d, "GroupBox_sample")->title(),
                  QStringLiteral("Preview Sample (first 50 cards)"));
        // Zero, and an empty box below, are both turned back into 1, which the title and the
        // preview then follow.
        count->setText(QStringLiteral("0"));
        EXPECT_EQ(count->text(), QStringLiteral("1"));
        EXPECT_EQ(Child<QGroupBox>(d, "GroupBox_sample")->title(),
                  QStringLiteral("Preview Sample (first 1 cards)"));
        EXPECT_EQ(Sample(d), QStringList{"one"});
        count->clear();
        EXPECT_EQ(count->text(), QStringLiteral("1"));
        Click(d, "CancelBtn");
    }));
}

TEST_F(ExportCsvTest, CtrlTabTypesATabIntoASeparator)
{
    AddPlainTextCard(file, QStringLiteral("A"), QStringLiteral("x"));
    ASSERT_FALSE(Export([](QDialog &d) {
        QLineEdit *after = Child<QLineEdit>(d, "e_af");
        after->setFocus();
        // The key event carries a tab as its text with Ctrl held; the box must insert it rather
        // than let the focus move on.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        QApplication::sendEvent(after, &press);
        EXPECT_EQ(after->text(), QStringLiteral("\t"));
        EXPECT_EQ(Sample(d).first(), QStringLiteral("A"));
        Click(d, "chb_FirstLine");
        // The tab stands between the two field names; the title-only first line "A" shows that
        // none follows the last field.
        EXPECT_EQ(Sample(d).first(), QStringLiteral("Title\tCard Text"));
        d.reject();
    }));
}

TEST_F(ExportCsvTest, ItemsOtherThanTextGiveTheirNameOrAnEmptyEntry)
{
    // A document of a text line, a break item and another text line is saved into the card, and
    // the break must come out as an empty preview line.
    TRVDocument doc;
    TRVItemList items;
    items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("above")));
    items.push_back(std::make_unique<TRVBreakItemInfo>());
    items.push_back(std::make_unique<TRVTextItemInfo>(0, QStringLiteral("below")));
    doc.ReplaceItems(std::move(items));
    TCard *card = file.Cards->AddNewCard(QStringLiteral("Lined"));
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.SaveToXML(card->XMLtag());
    ASSERT_FALSE(Export([](QDialog &d) {
        EXPECT_EQ(Sample(d), (QStringList{"Lined", "above", "", "below", ""}));
        d.reject();
    }));
}

TEST_F(ExportCsvTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen)
{
    AddPlainTextCard(file, QStringLiteral("A"), QStringLiteral("x"));
    // The folder does not exist, so writing fails.
    target = dir.filePath(QStringLiteral("no such folder/export.csv"));
    ASSERT_FALSE(Export([](QDialog &d) {
        Click(d, "OKBtn");
        // After the failure the dialog is still open, so the test must close it itself, and
        // Execute returns false.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    }));
    // Exactly one error prompt, naming the file, must be shown.
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().first().kind, PromptHook::Kind::Error);
    EXPECT_TRUE(PromptHook::Shown().first().text.contains(QStringLiteral("export.csv")));
}

TEST(ExportCsvEncloseTest, QuotesAValueOnlyWhereADelimitedReaderNeedsIt)
{
    // Each case gives a value, the text written before it, the text written after it, and the
    // expected result. A value is quoted when it holds a character of a separator, a quote or a
    // line break: "a,b" is quoted with "," after it but not with a tab. When both separators are
    // empty, nothing is quoted and quotes stay single. When the text before is itself a quote, the
    // inner quotes are doubled but no extra pair is added. A line feed inside a quoted value is
    // written as CRLF.
    const struct
    {
        const char *value, *before, *after, *written;
    } cases[] = {
        {"plain", "", ",", "plain,"},
        {"a,b", "", ",", "\"a,b\","},
        {"say \"hi\"", "", ",", "\"say \"\"hi\"\"\","},
        {"one\ntwo", "", ",", "\"one\r\ntwo\","},
        {"a\tb", "", "\t", "\"a\tb\"\t"},
        {"a,b", "", "\t", "a,b\t"},
        {"say \"hi\"", "\"", "\",", "\"say \"\"hi\"\"\","},
        {"a,b", "", "", "a,b"},
        {"say \"hi\"", "", "", "say \"hi\""},
        {"a;b", "[", "]", "[a;b]"},
        {"a]b", "[", "]", "[\"a]b\"]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tf_Export_csv::EncloseValue(QString::fromUtf8(c.value), QString::fromUtf8(c.before),
                                              QString::fromUtf8(c.after)),
                  QString::fromUtf8(c.written))
            << c.value << " between " << c.before << " and " << c.after;
}

TEST_F(ExportCsvTest, NoCardsWriteOnlyTheLineOfFieldNames)
{
    ASSERT_TRUE(Export([](QDialog &d) {
        // With no cards, the file holds only the line of field names; in the default layout the
        // names follow one another with nothing between them.
        Click(d, "chb_FirstLine");
        Click(d, "OKBtn");
    }));
    EXPECT_EQ(qortest::ReadFileBytes(target), QByteArray("TitleCard Text\r\n"));
    // This second export writes over the same target; with no field-name line it must still create
    // the file, only empty.
    ASSERT_TRUE(Export([](QDialog &d) { Click(d, "OKBtn"); }));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(qortest::ReadFileBytes(target), QByteArray());
}

// The shipped sample as comma-separated values, read back by Python's csv module: every row has exactly the
// header's fields, a card's paragraphs stay apart, and the phone list's table is there, a row a line with
// its cells apart by tabs. The multi-line layout gives each paragraph one line.
TEST_F(ExportCsvTest, TheShippedSampleLosesNoTextInEitherLayout)
{
    // The shipped sample is read from the source tree with no password.
    ASSERT_EQ(ReadCompressedCardFile(QStringLiteral(QOR_SOURCE_DIR "/resources/samples/Sample.qor"),
                                     QString(), file),
              tCardFileReadResult::Ok);
    QStringList multiLine;
    ASSERT_TRUE(Export([&multiLine](QDialog &d) {
        // The preview is captured before quick setting 0 is chosen, so it shows the default
        // multi-line layout.
        multiLine = Sample(d);
        Child<QComboBox>(d, "cb_QuickSettings")->setCurrentIndex(0);
        Click(d, "chb_PhoneNr");
        Click(d, "OKBtn");
    }));
    const QJsonArray rows = ReadWithPython(dir.path(), target, QStringLiteral(","));
    ASSERT_EQ(rows.size(), 1 + file.Cards->CardsCount());
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{"Title", "Phone Nr.", "Card Text"}));
    QMap<QString, QString> text;
    // Every row must have the header's three fields; the card text is kept by title so single
    // cards can be checked below.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QJsonArray fields = rows[i].toArray();
        ASSERT_EQ(fields.size(), 3) << i;
        text[fields[0].toString()] = fields[2].toString();
    }
    EXPECT_TRUE(text["Welcome"].startsWith(
        QStringLiteral("Welcome to the sample file\r\nCards hold bold, italic red and "
                       "plain text")))
        << text["Welcome"].toStdString();
    EXPECT_TRUE(text["Welcome"].endsWith(QStringLiteral("\r\nThe numbers are on the phone list.")));
    // The table's rows become lines, with a tab between cells.
    EXPECT_TRUE(
        text["Phone list"].contains(QStringLiteral("Name\tNumber\r\nAnna\tphone:+1 555 0100\r\nBen\t")))
        << text["Phone list"].toStdString();

    EXPECT_EQ(multiLine.mid(0, 4),
              (QStringList{"Welcome", "Welcome to the sample file",
                           "Cards hold bold, italic red and plain text \u2014 caf\u00e9, "
                           "na\u00efve, Gr\u00fc\u00dfe.",
                           "The numbers are on the phone list."}));
    EXPECT_TRUE(multiLine.contains(QStringLiteral("Anna\tphone:+1 555 0100")));
}
