/*
 * Tests the text-import wizard by writing bytes to a temporary file, calling LoadCardfile_TXT, and
 * driving its modal dialog with an answer lambda queued on PromptHook before the call. Each answer
 * finds widgets by object name and walks the stacked pages: page 0 sets the delimiter and
 * qualifier, page 1 picks fields and the title field, and page 2 previews cards. It then finishes
 * with b_next or leaves with reject or Cancel. The test then checks the titles and paragraphs of
 * the cards added to the fixture's card file. SetUp resets PromptHook and TearDown fails if a
 * queued answer was left unused or a dialog came unanswered, so each test queues exactly the
 * answers its imports need.
 */
#include "app/dialogs/Tf_Import_txt.h"
#include "app/dialogs/Tf_progress.h"
#include "app/support/ClickRow.h"
#include "app/support/ImportTestSupport.h"
#include "model/oCrdCardFile.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

// Index of the wizard's current page in the stacked widget; the tests see 0, 1 and 2.
int Page(QDialog &d)
{
    return Child<QStackedWidget>(d, "nb_importTxt")->currentIndex();
}

// Item texts of the list in row order, so whole lists compare in one assertion.
QStringList Items(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Card titles in card order, read through the card file's Cards collection.
QStringList Titles(const tCardFile &file)
{
    QStringList titles;
    for (int i = 0; i < file.Cards->CardsCount(); ++i)
        titles << file.Cards->GetCard(i)->Title();
    return titles;
}

// Each test gets its own temporary directory and card file; every Import call adds its cards to
// that one file.
class ImportTxtWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears queued answers and recorded prompts so nothing from an earlier test is consumed
        // or counted.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        file.SetXMLTags();
    }
    void TearDown() override
    {
        // A leftover answer means a dialog the test waited for never opened.
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        PromptHook::Reset();
    }

    // Imports Bytes with the wizard answered by Answer; the result of LoadCardfile_TXT.
    bool Import(const QByteArray &bytes, const std::function<void(QDialog &)> &answer)
    {
        // Every call writes to the same path, so a test importing twice overwrites the previous
        // bytes.
        const QString path = dir.filePath(QStringLiteral("import.csv"));
        EXPECT_TRUE(qortest::WriteFileBytes(path, bytes));
        // The answer must be queued before the call, because LoadCardfile_TXT opens the wizard
        // inside itself and only returns after it closes.
        PromptHook::PushDialogAnswer(answer);
        QString message;
        const bool done = LoadCardfile_TXT(file, path, nullptr, &message);
        // A readable file leaves the message empty even when the wizard is rejected, so the
        // message is only for read failures.
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        return done;
    }

    QTemporaryDir dir;
    tCardFile file;
};

// Semicolon-separated CRLF text with a blank line and an empty middle field, so it exercises
// format guessing, blank-line skipping and empty values.
const QByteArray AddressBook = "Name;Phone;City\r\n"
                               "Smith;555-1234;New York\r\n"
                               "\r\n"
                               "Jones;;Boston\r\n";

} // namespace

TEST_F(ImportTxtWizardTest, ShowsItsPagesWithTheirCaptionsAndGuessesTheFormat)
{
    // The answer rejects the dialog, so Import must return false; the comparison sits inside
    // ASSERT_TRUE.
    ASSERT_TRUE(Import(AddressBook, [](QDialog &d) {
                    EXPECT_EQ(d.windowTitle(), QStringLiteral("Import text file"));
                    EXPECT_EQ(Page(d), 0);
                    EXPECT_EQ(Child<QWidget>(d, "rg_Delimiter")->property("title").toString(),
                              QStringLiteral("Choose the delimiter that separates Fields"));
                    EXPECT_TRUE(Child<QRadioButton>(d, "rb_Delimiter0")->isChecked());
                    EXPECT_EQ(Child<QRadioButton>(d, "rb_Delimiter3")->text(), QStringLiteral("Other"));
                    EXPECT_FALSE(Child<QLineEdit>(d, "e_Delimiter")->isEnabled());
                    EXPECT_EQ(Child<QLineEdit>(d, "e_Delimiter")->text(), QStringLiteral(";"));
                    EXPECT_EQ(Child<QCheckBox>(d, "chb_FirstRow")->text(),
                              QStringLiteral("First &Row Contains Field Names"));
                    EXPECT_TRUE(Child<QCheckBox>(d, "chb_FirstRow")->isChecked());
                    EXPECT_EQ(Child<QComboBox>(d, "cb_TextQualifier")->currentText(),
                              QStringLiteral("{none}"));
                    // The preview drops the blank line and the carriage returns, leaving three
                    // lines joined by plain line feeds.
                    EXPECT_EQ(Child<QPlainTextEdit>(d, "m_Text")->toPlainText(),
                              QStringLiteral("Name;Phone;City\nSmith;555-1234;New York\nJones;;Boston"));
                    EXPECT_FALSE(Child<QPushButton>(d, "b_back")->isEnabled());
                    EXPECT_EQ(Child<QPushButton>(d, "b_next")->text(), QStringLiteral("Next"));
                    EXPECT_TRUE(Child<QPushButton>(d, "b_next")->isDefault());

                    // With the first row holding names, Next goes from page 0 to the field page 1.
                    Click(d, "b_next");
                    EXPECT_EQ(Page(d), 1);
                    EXPECT_TRUE(Child<QPushButton>(d, "b_back")->isEnabled());
                    QListWidget *fields = Child<QListWidget>(d, "chlb_fields");
                    EXPECT_EQ(Items(fields), (QStringList{"Name", "Phone", "City"}));
                    for (int i = 0; i < fields->count(); ++i)
                        EXPECT_EQ(fields->item(i)->checkState(), Qt::Checked);
                    EXPECT_EQ(Child<QComboBox>(d, "cb_TitleField")->currentText(), QStringLiteral("Name"));

                    Click(d, "b_next");
                    EXPECT_EQ(Page(d), 2);
                    EXPECT_EQ(Child<QPushButton>(d, "b_next")->text(), QStringLiteral("Finish"));
                    EXPECT_FALSE(Child<QCheckBox>(d, "chb_IncludeFieldNames")->isChecked());
                    EXPECT_TRUE(Child<QCheckBox>(d, "chb_IncludeTitleField")->isChecked());
                    EXPECT_TRUE(Child<QCheckBox>(d, "chb_IgnoreEmptyLines")->isChecked());
                    // Titles come from the Name column of the data rows only; the names row is no
                    // record and the blank line yields none.
                    EXPECT_EQ(Items(Child<QListWidget>(d, "lb_titles")), (QStringList{"Smith", "Jones"}));
                    // By default the card shows one value per line, title included, with no field
                    // names.
                    EXPECT_EQ(Child<QPlainTextEdit>(d, "m_Card")->toPlainText(),
                              QStringLiteral("Smith\n555-1234\nNew York\n"));
                    // Rejecting ends the import with no card added.
                    d.reject();
                }) == false);
    EXPECT_EQ(file.Cards->CardsCount(), 0);
}

TEST_F(ImportTxtWizardTest, FieldNamesTitleFieldAndEmptyFieldsShapeTheCards)
{
    ASSERT_TRUE(Import(AddressBook, [](QDialog &d) {
        Click(d, "b_next");
        // Index 2 makes City the title field.
        Child<QComboBox>(d, "cb_TitleField")->setCurrentIndex(2);
        Click(d, "b_next");
        EXPECT_EQ(Items(Child<QListWidget>(d, "lb_titles")), (QStringList{"New York", "Boston"}));
        // These three clicks turn field names on, the title field off, and keeping empty lines on.
        Click(d, "chb_IncludeFieldNames");
        Click(d, "chb_IncludeTitleField");
        Click(d, "chb_IgnoreEmptyLines");
        // Row 1 is Jones; the preview shows its name-prefixed values, the empty Phone kept, and
        // City left out as the title field.
        qortest::ClickRow(Child<QListWidget>(d, "lb_titles"), 1);
        EXPECT_EQ(Child<QPlainTextEdit>(d, "m_Card")->toPlainText(),
                  QStringLiteral("Name:   Jones\nPhone:   \n"));
        Click(d, "b_next");
    }));
    ASSERT_EQ(Titles(file), (QStringList{"New York", "Boston"}));
    // Each card body ends in an empty paragraph after its last value.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(0))),
              (QStringList{"Name:   Smith", "Phone:   555-1234", ""}));
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(1))), (QStringList{"Name:   Jones", "Phone:   ", ""}));
}

TEST_F(ImportTxtWizardTest, QuotedCommaSeparatedValuesKeepSeparatorsQuotesAndLineBreaks)
{
    // Quoted values hold a comma, doubled quotes and a CRLF; the lone 0xFC byte is not valid UTF-8
    // and comes out as ü below.
    const QByteArray csv = "\"Name\",\"Note\",\"Web\"\r\n"
                           "\"Smith, John\",\"He said \"\"hi\"\"\r\nsecond line\",www.example.com\r\n"
                           "\"M\xFCller\",,\r\n";
    ASSERT_TRUE(Import(csv, [](QDialog &d) {
        // The comma and the double-quote qualifier are guessed from the content.
        EXPECT_TRUE(Child<QRadioButton>(d, "rb_Delimiter1")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(d, "e_Delimiter")->text(), QStringLiteral(","));
        EXPECT_EQ(Child<QComboBox>(d, "cb_TextQualifier")->currentText(), QStringLiteral("\""));
        Click(d, "b_next");
        EXPECT_EQ(Items(Child<QListWidget>(d, "chlb_fields")), (QStringList{"Name", "Note", "Web"}));
        Click(d, "b_next");
        EXPECT_EQ(Items(Child<QListWidget>(d, "lb_titles")), (QStringList{"Smith, John", "Müller"}));
        // Leaves the title out of the body, so the first paragraph is the Note value.
        Click(d, "chb_IncludeTitleField");
        Click(d, "b_next");
    }));
    ASSERT_EQ(Titles(file), (QStringList{"Smith, John", "Müller"}));
    const TRVDocument smith = CardBody(*file.Cards->GetCard(0));
    // The doubled quotes become one quote, and the line break inside the quoted value splits it
    // into two paragraphs.
    EXPECT_EQ(Paragraphs(smith), (QStringList{"He said \"hi\"", "second line", "www.example.com", ""}));
    // A web address value becomes a link whose target is the text as written.
    EXPECT_EQ(LinkTargets(smith), QStringList{"www.example.com"});
    // The second record's empty fields leave no text in its body.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(1))).join(QString()), QString());
}

TEST_F(ImportTxtWizardTest, WithoutFieldNamesTheFieldPageIsSkippedBothWays)
{
    // Pipe-separated text where the single-quoted value x|y holds the delimiter.
    const QByteArray text = "alpha|'x|y'|one\r\nbeta|z|two\r\n";
    ASSERT_TRUE(Import(text, [](QDialog &d) {
        // Choosing Other enables the delimiter edit, which still shows the guessed semicolon.
        Click(d, "rb_Delimiter3");
        QLineEdit *delimiter = Child<QLineEdit>(d, "e_Delimiter");
        EXPECT_TRUE(delimiter->isEnabled());
        delimiter->selectAll();
        delimiter->insert(QStringLiteral("|"));
        EXPECT_EQ(delimiter->text(), QStringLiteral("|"));
        // A qualifier not in the list is typed into the combo's edit text.
        Child<QComboBox>(d, "cb_TextQualifier")->setEditText(QStringLiteral("'"));
        // Unchecking makes the first row a record instead of field names.
        Click(d, "chb_FirstRow");
        Click(d, "b_next");
        // Without field names Next skips the field page and goes straight to 2.
        EXPECT_EQ(Page(d), 2);
        // With no names to include, this option is disabled.
        EXPECT_FALSE(Child<QCheckBox>(d, "chb_IncludeFieldNames")->isEnabled());
        Click(d, "b_back");
        // Back skips the field page too and returns to page 0.
        EXPECT_EQ(Page(d), 0);
        Click(d, "b_next");
        EXPECT_EQ(Items(Child<QListWidget>(d, "lb_titles")), (QStringList{"alpha", "beta"}));
        Click(d, "b_next");
    }));
    ASSERT_EQ(Titles(file), (QStringList{"alpha", "beta"}));
    // The title field falls to the first column and stays in the body; the quoted value loses its
    // quotes and keeps its pipe.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(0))), (QStringList{"alpha", "x|y", "one", ""}));
}

TEST_F(ImportTxtWizardTest, AnEmptyDelimiterIsRefusedAndSetBackToSemicolon)
{
    ASSERT_FALSE(Import(AddressBook, [](QDialog &d) {
        Click(d, "rb_Delimiter3");
        // Clearing the edit raises a prompt and sets the text back to the semicolon.
        Child<QLineEdit>(d, "e_Delimiter")->clear();
        EXPECT_EQ(Child<QLineEdit>(d, "e_Delimiter")->text(), QStringLiteral(";"));
        // Cancel closes the wizard, so Import returns false.
        Click(d, "b_Cancel");
    }));
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown().first().text, QStringLiteral("Delimiter should not be empty"));
    EXPECT_EQ(file.Cards->CardsCount(), 0);
}

TEST_F(ImportTxtWizardTest, UncheckedFieldsStayOutAndAnUncheckedTitleFieldFallsBackToTheFirst)
{
    // The data row has a field beyond the two names, and the last row has only one field.
    const QByteArray text = "Name;Phone\r\nSmith;555;extra\r\nShort\r\n";
    ASSERT_TRUE(Import(text, [](QDialog &d) {
        Click(d, "b_next");
        QComboBox *title = Child<QComboBox>(d, "cb_TitleField");
        title->setCurrentIndex(1);
        // Unchecking the field that is the title moves the title choice back to index 0.
        Child<QListWidget>(d, "chlb_fields")->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(title->currentIndex(), 0);
        // An unchecked field cannot be chosen as title; the choice stays on index 0.
        title->setCurrentIndex(1);
        EXPECT_EQ(title->currentIndex(), 0);
        // Uncheck all then check all restores Phone, so it can be chosen again.
        Click(d, "b_UncheckAll");
        Click(d, "b_CheckAll");
        title->setCurrentIndex(1);
        Click(d, "b_next");
        // The short row has no Phone value, and its title becomes undefined.
        EXPECT_EQ(Items(Child<QListWidget>(d, "lb_titles")), (QStringList{"555", "undefined"}));
        Click(d, "b_next");
    }));
    ASSERT_EQ(Titles(file), (QStringList{"555", "undefined"}));
    // The field beyond the names has no check mark and stays out.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(0))), (QStringList{"Smith", "555", ""}));
    // The short row's only value stays as its body.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(1))), (QStringList{"Short", ""}));
}

TEST_F(ImportTxtWizardTest, AFileOfOneLineKeepsTheDefaultsAndMakesNoCardFromItsNames)
{
    // A single line is read as field names, so there are no records; the qualifier and semicolon
    // stay at their defaults.
    ASSERT_TRUE(Import("\"a\",b,c\r\n", [](QDialog &d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rb_Delimiter0")->isChecked());
        EXPECT_EQ(Child<QComboBox>(d, "cb_TextQualifier")->currentText(), QStringLiteral("{none}"));
        Click(d, "b_next");
        Click(d, "b_next");
        // With no records the title list is empty, yet finishing still returns true.
        EXPECT_EQ(Child<QListWidget>(d, "lb_titles")->count(), 0);
        Click(d, "b_next");
    }));
    EXPECT_EQ(file.Cards->CardsCount(), 0);
}

TEST_F(ImportTxtWizardTest, AFileThatCannotBeReadSaysSoAndShowsNoWizard)
{
    QString message;
    // No answer is queued, since a missing file returns before any wizard opens; TearDown would
    // catch one.
    EXPECT_FALSE(LoadCardfile_TXT(file, dir.filePath(QStringLiteral("missing.txt")), nullptr, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(file.Cards->CardsCount(), 0);
}

TEST_F(ImportTxtWizardTest, AnAddressBookExportInUtf8BecomesOneCardPerContact)
{
    // A UTF-8 export read from the test data directory.
    ASSERT_TRUE(Import(qortest::ReadTestData(QStringLiteral("import/addressbook.csv")), [](QDialog &d) {
        Click(d, "b_next");
        EXPECT_EQ(Items(Child<QListWidget>(d, "chlb_fields")),
                  (QStringList{"First Name", "Last Name", "E-mail Address", "Notes"}));
        // Index 1 makes Last Name the title field.
        Child<QComboBox>(d, "cb_TitleField")->setCurrentIndex(1);
        Click(d, "b_next");
        Click(d, "chb_IncludeFieldNames");
        Click(d, "b_next");
    }));
    ASSERT_EQ(Titles(file), (QStringList{"Müller", "Stone"}));
    const TRVDocument anna = CardBody(*file.Cards->GetCard(0));
    EXPECT_EQ(Paragraphs(anna),
              (QStringList{"First Name:   Anna", "Last Name:   Müller", "E-mail Address:   anna@example.org",
                           "Notes:   Met at the fair, 2011.", "Call back in \"spring\"", ""}));
    // An e-mail value becomes a mailto: link.
    EXPECT_EQ(LinkTargets(anna), QStringList{"mailto:anna@example.org"});
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(1))),
              (QStringList{"First Name:   Bob", "Last Name:   Stone", "Notes:   www.example.com", ""}));
    // The progress window is gone once the import returns.
    EXPECT_FALSE(IsProgressShowing());
}

// A file of many lines: the wizard shows only its first lines and the cards of its first records,
// every line becomes a card, and Cancel in the progress window ends the import with no card made.
TEST_F(ImportTxtWizardTest, ALargeFileIsPreviewedByItsFirstLinesAndItsImportCanBeCancelled)
{
    // A names row followed by 3000 data rows.
    QByteArray text = "Name;Phone\r\n";
    for (int i = 0; i < 3000; ++i)
        text += "Person " + QByteArray::number(i) + ";555-" + QByteArray::number(i) + "\r\n";
    const auto answer = [](QDialog &d) {
        // The preview holds exactly kPreviewLines lines however long the file is.
        EXPECT_EQ(Child<QPlainTextEdit>(d, "m_Text")->toPlainText().split(u'\n').size(),
                  Tf_Import_txt::kPreviewLines);
        Click(d, "b_next");
        Click(d, "b_next");
        QListWidget *titles = Child<QListWidget>(d, "lb_titles");
        // One fewer title than kPreviewRecords, so the previewed records include the names row.
        EXPECT_EQ(titles->count(), Tf_Import_txt::kPreviewRecords - 1);
        EXPECT_EQ(titles->item(0)->text(), QStringLiteral("Person 0"));
        Click(d, "b_next");
    };
    ASSERT_TRUE(Import(text, answer));
    // Beyond the preview, every data row becomes a card.
    ASSERT_EQ(file.Cards->CardsCount(), 3000);
    EXPECT_EQ(file.Cards->GetCard(2999)->Title(), QStringLiteral("Person 2999"));

    // Cancel pressed once the import runs.
    tCardFile other;
    other.SetXMLTags();
    // A zero-interval timer fires whenever an event loop runs, including the one kept alive while
    // the import shows progress.
    QTimer presser;
    bool pressed = false;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        Tf_progress *progress = f_progress();
        // The flag limits it to one click, made only once the Cancel button is visible.
        if (!pressed && progress && progress->CancelButton()->isVisible()) {
            pressed = true;
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        }
    });
    presser.start(0);
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    ASSERT_TRUE(qortest::WriteFileBytes(path, text));
    // The same answer drives the wizard again, this time on a fresh card file.
    PromptHook::PushDialogAnswer(answer);
    QString message;
    // A cancelled import returns false without a message and leaves both card lists of the file
    // empty.
    EXPECT_FALSE(LoadCardfile_TXT(other, path, nullptr, &message));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(other.Cards->CardsCount(), 0);
    EXPECT_EQ(other.XMLCards->Items.Count(), 0);
    EXPECT_FALSE(IsProgressShowing());
}

// A quote never closed near the top of a file of 100,000 lines is read in one pass (joining line after
// line to the record and splitting it again took minutes): it ends its field at the end of the file,
// and a warning names the line it began on.
TEST_F(ImportTxtWizardTest, AnUnclosedQuoteEndsAtTheEndOfTheFileWithAWarning)
{
    QByteArray text = "Name;Note\r\nSmith;\"never closed\r\n";
    for (int i = 0; i < 100000; ++i)
        text += "line " + QByteArray::number(i) + ";x\r\n";
    // Queues the button that answers the warning box.
    PromptHook::PushButton(QMessageBox::Ok);
    ASSERT_TRUE(Import(text, [](QDialog &d) {
        // Switches the qualifier from {none} to the next entry so the quote opens a quoted value.
        Child<QComboBox>(d, "cb_TextQualifier")->setCurrentIndex(1);
        Click(d, "b_next");
        Click(d, "b_next");
        Click(d, "b_next");
    }));
    // The unclosed value takes in the rest of the file, so only one record is made.
    ASSERT_EQ(Titles(file), QStringList{"Smith"});
    QStringList warnings;
    for (const PromptHook::Prompt &p : PromptHook::Shown())
        if (p.kind == PromptHook::Kind::Warning)
            warnings << p.text;
    EXPECT_EQ(
        warnings,
        QStringList{"A quoted value that begins on line 2 is never closed; it takes the rest of the file."});
    // The paragraph count shows that every one of the 100,000 following lines landed in this one
    // card's body.
    EXPECT_EQ(Paragraphs(CardBody(*file.Cards->GetCard(0))).size(), 100000 + 4);
}

// A line of very many fields, and a file of one long line that is no text: the preview shows the beginning
// of each line, each field's entry goes into the list made whole (no change signal per entry), and the
// import takes the file in.
TEST_F(ImportTxtWizardTest, OneVeryLongLineIsPreviewedByItsBeginningAndItsFieldsListedOnce)
{
    // One names row and one values row of 20000 fields each.
    constexpr int kFields = 20000;
    QByteArray names;
    QByteArray values;
    for (int i = 0; i < kFields; ++i) {
        names += (i ? ";f" : "f") + QByteArray::number(i);
        values += (i ? ";v" : "v") + QByteArray::number(i);
    }
    // Every byte but the line breaks.
    QByteArray binary(300000, '\0');
    for (qsizetype i = 0; i < binary.size(); ++i) {
        // Byte values run from 1 to 251, so the data holds no zero bytes, and line breaks are
        // swapped for x to keep it one line.
        const char b = char((i * 7919) % 251 + 1);
        binary[i] = b == '\n' || b == '\r' ? 'x' : b;
    }
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        bool FieldPage; // the first line holds field names
        int Cards;
    };
    const Case cases[] = {
        {"many fields", names + "\r\n" + values + "\r\n", true, 1},
        {"one line of bytes", binary, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Cards pile up in the shared file across cases, so each case counts only what it adds.
        const int before = file.Cards->CardsCount();
        // Starts at -1 so a case whose answer never ran fails the zero check below.
        int changes = -1;
        const auto answer = [&](QDialog &d) {
            const QStringList shown = Child<QPlainTextEdit>(d, "m_Text")->toPlainText().split(u'\n');
            for (const QString &line : shown)
                EXPECT_LE(line.size(), 1000);
            // For the names case, the first preview line is the start of the names row.
            EXPECT_TRUE(names.startsWith(shown.front().toUtf8()) || !c.FieldPage);
            if (!c.FieldPage)
                Child<QCheckBox>(d, "chb_FirstRow")->click();
            QListWidget *fields = Child<QListWidget>(d, "chlb_fields");
            // The spy is attached before Next, which is the click that fills the field list.
            QSignalSpy changed(fields, &QListWidget::itemChanged);
            Click(d, "b_next");
            changes = int(changed.count());
            if (c.FieldPage) {
                EXPECT_EQ(fields->count(), kFields);
                EXPECT_EQ(fields->item(kFields - 1)->text(), QStringLiteral("f%1").arg(kFields - 1));
                EXPECT_EQ(fields->item(kFields - 1)->checkState(), Qt::Checked);
                Click(d, "b_next");
            }
            Click(d, "b_next");
        };
        ASSERT_TRUE(Import(c.Bytes, answer));
        // Filling 20000 entries must not emit itemChanged even once.
        EXPECT_EQ(changes, 0);
        // Each case's single record becomes one card.
        EXPECT_EQ(file.Cards->CardsCount() - before, c.Cards);
    }
}
