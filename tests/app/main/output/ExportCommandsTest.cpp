/*
 * Tests the File > Export command from end to end: each test runs the real action, answers its
 * file dialog, message boxes and settings dialog through PromptHook, and then checks the written
 * files with outside tools (pandoc, xmllint, python3's csv module, unzip) or with the old-format
 * reader. AnswerExport queues a lambda that fills in the export dialog when it opens. Export wraps
 * it: it triggers the action and compares snapshots, so an export must never change the open file
 * or the shown card. Some tests call tExportCommands::ExportTo directly to skip the dialog. Every
 * answer is queued before the action runs, in the order the dialogs and boxes appear.
 */
#include "app/main/output/ExportCommands.h"

#include "app/dialogs/Tf_Export.h"
#include "app/support/CardOutputTestSupport.h"
#include "cardlogic/CardExport.h"
#include "cardlogic/CardJoin.h"
#include "model/OldFormatHost.h"
#include "model/v3.h"
#include "platform/codepage/CodePage.h"
#include "platform/zip/TZipMaster.h"
#include "support/FullDisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>
#include <sys/stat.h>

using namespace cardoutput;

namespace {

// The choices made on the export dialog's extra panel, which AnswerExport applies before it picks
// the type and the file name.
struct tPanel
{
    // Passed straight to the cards combo's setCurrentIndex, so each jt value must match that
    // combo's item order.
    int JoinType = jtAllCards;
    bool ListOnly = false;
    // When empty, the page-breaks box is left as it is; when set, the box is clicked only if its
    // state differs from the value.
    std::optional<bool> PageBreaks;
};

// Helpers that answer the export dialog, read the results back from the test folder and run
// outside programs on them.
class ExportCommandsTest : public CardOutputTest
{
protected:
    // Queues the answer to the export dialog: the panel's choices, the type and the file name typed.
    void AnswerExport(Tdlg_Export::tType type, const QString &name, tPanel panel = {})
    {
        // The lambda captures by value because it runs later, when the action opens the dialog,
        // after AnswerExport has already returned.
        PromptHook::PushDialogAnswer([this, type, name, panel](QDialog &d) {
            // A reference dynamic_cast throws std::bad_cast if the queued answer meets some other
            // dialog, so a wrongly ordered queue fails loudly.
            auto &dialog = dynamic_cast<QFileDialog &>(d);
            auto *cards = dialog.findChild<QComboBox *>(QStringLiteral("cb_ExportCards"));
            auto *listOnly = dialog.findChild<QCheckBox *>(QStringLiteral("chb_ExportListOnly"));
            auto *breaks = dialog.findChild<QCheckBox *>(QStringLiteral("chb_export_PageBreaks"));
            // An ASSERT inside this void lambda only leaves the lambda; the export then goes on
            // with the dialog unanswered.
            ASSERT_TRUE(cards && listOnly && breaks);
            // The RTF test first sets the stored option to Selected Cards, so this checks that the
            // panel resets on every opening instead of reusing old choices.
            EXPECT_EQ(cards->currentText(), QStringLiteral("All Cards"))
                << "each opening starts at All Cards";
            EXPECT_FALSE(listOnly->isChecked());
            cards->setCurrentIndex(panel.JoinType);
            // Page breaks are set before list only is ticked, because ticking list only disables
            // the page-breaks box.
            if (panel.PageBreaks && breaks->isChecked() != *panel.PageBreaks)
                breaks->click();
            if (panel.ListOnly) {
                listOnly->click();
                EXPECT_FALSE(breaks->isEnabled()) << "no page breaks between titles only";
            }
            // Filters() is indexed by tType, so the filter picks the type and the type decides the
            // extension, for example "cards" is written as cards.rtf.
            dialog.selectNameFilter(Tdlg_Export::Filters().at(type));
            dialog.selectFile(dir.filePath(name));
            static_cast<QDialog &>(dialog).accept(); // the dialog's Save button
        });
    }

    // Exports through File > Export and checks that neither the file nor the shown card changed.
    void Export(Tdlg_Export::tType type, const QString &name, tPanel panel = {})
    {
        AnswerExport(type, name, panel);
        // The snapshot is taken after the answer is queued and before the action runs, so it
        // covers the whole export.
        const tSnapshot before = Snapshot();
        Trigger("ac_File_Export");
        EXPECT_TRUE(Snapshot() == before) << "an export changed the open file or the shown card";
        // After the export the override cursor must be gone, including on the paths that end
        // early.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    QString Read(const QString &name) const
    {
        return QString::fromUtf8(qortest::ReadFileBytes(dir.filePath(name)));
    }

    // Fails the test when the exit code differs from expectedExit, and shows the program's output
    // in the failure message; the output is also returned as UTF-8 for the order checks.
    static QString Run(const QString &program, const QStringList &arguments, int expectedExit = 0)
    {
        QByteArray output;
        EXPECT_EQ(qortest::RunProgram(program, arguments, &output), expectedExit)
            << program.toStdString() << ": " << output.toStdString();
        return QString::fromUtf8(output);
    }

    // The sample card file shown from its first card, unmodified, with a folder "joined" for the reference
    // outputs made from the joined document.
    void OpenSampleWithJoinedFolder()
    {
        window->CardFile().LoadFromBytes(qortest::ReadTestData(QStringLiteral("cards/sample.qorx")));
        window->SetToForm(true);
        window->UpdateList();
        window->GoToFirstCard();
        // Clears the modified flag so that loading the sample does not count as a change in
        // Export's snapshot comparison.
        window->SetModified(false);
        // This ASSERT only returns from the helper, so each caller checks HasFatalFailure before
        // it goes on.
        ASSERT_GT(window->CardFile().Cards->CardsCount(), 3);
        // The reference outputs go in a subfolder so their picture files do not mix with the
        // pictures of the export under test.
        QDir(dir.path()).mkdir(QStringLiteral("joined"));
    }

    // All cards joined into one document, as the exports did before they wrote card by card.
    TRVDocument JoinAllCards(bool listOnly) const
    {
        tJoinSource source;
        source.File = &window->CardFile();
        source.Listed = &window->VisibleCards();
        const TRichViewEdit *header = window->RV_Header();
        EXPECT_NE(header, nullptr);
        // Uses the same choices the exports were given: page breaks only for a full export, since
        // list only disables them. If the header editor is missing, the failure is already
        // recorded and a default style is used.
        return JoinCards(*CreateCardsFromJoinType(jtAllCards, source), window->CustomStyles(), listOnly,
                         !listOnly, header ? header->Style() : TRVStyle());
    }

    // The positions of the texts in haystack must rise.
    static void ExpectInOrder(const QString &haystack, const QStringList &texts)
    {
        // Starts at -1 so the first search begins at 0. A text that is missing gives -1, which
        // fails the check, and std::max keeps the old position so the texts after it are still
        // searched. Example: in "a b a" with {"b","a"}, "b" is found at 2 and "a" is then searched
        // from 3 and found at 4.
        qsizetype at = -1;
        for (const QString &text : texts) {
            const qsizetype found = haystack.indexOf(text, at + 1);
            EXPECT_GT(found, at) << text.toStdString() << " in\n" << haystack.toStdString();
            at = std::max(found, at);
        }
    }
};

// Lists each card's title and then its paragraphs, card after card, which is the order a full
// export must show.
QStringList AllTitlesAndBodies()
{
    QStringList texts;
    for (const tCardSpec &spec : kCards)
        texts << QString::fromUtf8(spec.Title) << spec.Paragraphs;
    return texts;
}

} // namespace

// Checks the menu wiring and the order of the filter list, since exports pick their filter with
// Filters().at(type).
TEST_F(ExportCommandsTest, TheFileMenuOffersExport)
{
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(u' ').toStdString();
    ASSERT_NE(Action("ac_File_Export"), nullptr);
    EXPECT_EQ(Action("ac_File_Export")->text(), QStringLiteral("&Export..."));
    EXPECT_TRUE(window->Menu(QStringLiteral("mi_File"))->actions().contains(Action("ac_File_Export")));
    EXPECT_EQ(Tdlg_Export::Filters(),
              (QStringList{"Rich Text Format (*.rtf)", "Plain Text (*.txt)", "Web Page (*.html)",
                           "xml file (*.xml)", "Delimited Text (*.csv *.txt)",
                           "QOR Cardfile version 3 file (*.qor)"}));
}

TEST_F(ExportCommandsTest, RtfReadByPandocHoldsTitlesAndBodiesInOrderWithABreakBeforeEveryCardButTheFirst)
{
    // The stored option is set to something else only to show that the dialog ignores it.
    Options().cb_ExportCards__ItemIndex = jtSelectedCards; // the dialog starts at All Cards anyway
    Export(Tdlg_Export::etRTF, QStringLiteral("cards"), {jtAllCards, false, true});
    const QString rtf = Read(QStringLiteral("cards.rtf"));
    ASSERT_FALSE(rtf.isEmpty()) << "the extension follows the chosen type";
    // There are three cards and a break comes before every card but the first, so there are
    // exactly two.
    EXPECT_EQ(rtf.count(QStringLiteral("\\pagebb")), 2);
    ExpectInOrder(
        Run(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", "--wrap=none", dir.filePath("cards.rtf")}),
        AllTitlesAndBodies());

    // List only with page breaks left alone; list only disables breaks, so no \pagebb may appear.
    Export(Tdlg_Export::etRTF, QStringLiteral("titles.rtf"), {jtAllCards, true, {}});
    const QString titles =
        Run(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", dir.filePath("titles.rtf")});
    ExpectInOrder(titles, {QString::fromUtf8(kCards[0].Title), QString::fromUtf8(kCards[2].Title)});
    // "alpha one" begins the first card's body (see the selected-text test), so finding it would
    // mean a body was exported.
    EXPECT_FALSE(titles.contains(QStringLiteral("alpha one"))) << "list only has no bodies";
    EXPECT_FALSE(Read(QStringLiteral("titles.rtf")).contains(QStringLiteral("\\pagebb")));
}

TEST_F(ExportCommandsTest, EachJoinTypeTakesItsCardsInListOrder)
{
    const struct
    {
        int JoinType;
        const char *Tab; // group tab shown
        QList<int> SelectedRows;
        QString Expected; // titles, one a line, "|"-joined
    } cases[] = {
        {jtAllCards, "all", {0}, Titles({0, 1, 2})},      {jtAllCards, "Work", {0}, Titles({0, 1, 2})},
        {jtAllGroup, "Work", {0}, Titles({0, 2})},        {jtFilteredCards, "Work", {0}, Titles({0, 2})},
        {jtSelectedCards, "all", {1, 2}, Titles({1, 2})}, {jtSelectedCards, "all", {}, QString()},
        {jtSelectedText, "all", {}, QString()},
    };
    // Records the file's own card order, to check at the end that sorting for All Cards did not
    // reorder it.
    const QStringList fileOrder = [this] {
        QStringList uids;
        for (const auto &e : window->CardFile().Cards->List())
            uids << e.UID;
        return uids;
    }();
    int n = 0;
    for (const auto &c : cases) {
        const QString tab = QString::fromLatin1(c.Tab);
        // The "all" tab has no group, so it passes nullptr; Work uses the fixture's group.
        window->SetSelectedTab(tab, tab == QStringLiteral("all") ? nullptr : group);
        window->UpdateList();
        SelectRows(c.SelectedRows);
        const QString name = QStringLiteral("list%1.txt").arg(n++);
        Export(Tdlg_Export::etText, name, {c.JoinType, true, {}});
        // Text exports end every line with CRLF, so "A\r\nB\r\n" splits into {"A","B",""}; the
        // trailing empty piece is dropped before the join is compared.
        QStringList lines = Read(name).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        EXPECT_EQ(lines.join(u'|'), c.Expected) << "join type " << c.JoinType << " on " << c.Tab;
    }
    QStringList after;
    for (const auto &e : window->CardFile().Cards->List())
        after << e.UID;
    EXPECT_EQ(after, fileOrder) << "All Cards sorts a copy, not the file's own list";
}

TEST_F(ExportCommandsTest, SelectedTextExportsTheEditorsSelectionWithoutATitle)
{
    window->GoToFirstCard();
    const QString body = window->RV()->toPlainText();
    ASSERT_TRUE(body.startsWith(QStringLiteral("alpha one")));
    // "alpha " is six characters, so positions 6 to 9 select "one", which is exactly what the text
    // export must hold.
    window->RV()->SetSelection(6, 9);
    // Page breaks are asked for, but a selected-text export writes only the selection, with no
    // title and no break.
    Export(Tdlg_Export::etText, QStringLiteral("sel.txt"), {jtSelectedText, false, true});
    EXPECT_EQ(Read(QStringLiteral("sel.txt")), QStringLiteral("one\r\n"));
    Export(Tdlg_Export::etXML, QStringLiteral("sel.xml"), {jtSelectedText, false, {}});
    // Run expects exit code 0, so xmllint must find the XML well formed.
    Run(QStringLiteral("xmllint"), {"--noout", dir.filePath("sel.xml")});
    EXPECT_TRUE(Read(QStringLiteral("sel.xml")).contains(QStringLiteral("one")));
}

TEST_F(ExportCommandsTest, PlainTextIsUtf8AndHtmlPassesXmllint)
{
    Export(Tdlg_Export::etText, QStringLiteral("all.txt"));
    ExpectInOrder(Read(QStringLiteral("all.txt")), AllTitlesAndBodies());
    // Given without an extension, so the check looks for page.html.
    Export(Tdlg_Export::etHTML, QStringLiteral("page"));
    ASSERT_TRUE(QFile::exists(dir.filePath("page.html")));
    Run(QStringLiteral("xmllint"), {"--html", "--noout", dir.filePath("page.html")});
    // The XPath string() of the body gives its text alone, which is then checked for titles and
    // bodies in order.
    const QString text = Run(QStringLiteral("xmllint"),
                             {"--html", "--xpath", "string(/html/body)", dir.filePath("page.html")});
    ExpectInOrder(text, AllTitlesAndBodies());
    EXPECT_TRUE(Read(QStringLiteral("page.html")).contains(QStringLiteral("<title>qorCardfile</title>")));
}

TEST_F(ExportCommandsTest, XmlListOnlyKeepsUidsAndAFullExportMakesNewOnes)
{
    for (const bool listOnly : {true, false}) {
        const QString name = listOnly ? QStringLiteral("list.xml") : QStringLiteral("full.xml");
        Export(Tdlg_Export::etXML, name, {jtAllCards, listOnly, {}});
        Run(QStringLiteral("xmllint"), {"--noout", dir.filePath(name)});
        tCardFile read;
        // The export is read back as a card file to compare it card by card with the source.
        ASSERT_TRUE(read.LoadFromFile(dir.filePath(name)));
        ASSERT_EQ(read.Cards->CardsCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const TCard *exported = read.Cards->GetCard(i);
            // Each card is matched by title, so the check does not depend on the order in which
            // the cards come back.
            const TCard *source = window->CardFile().Cards->GetCardbyTitle(exported->Title());
            ASSERT_NE(source, nullptr) << exported->Title().toStdString();
            // List only keeps each card's UID and a full export makes new ones; both keep the
            // creation time, and only list-only cards come back empty.
            EXPECT_EQ(exported->UID() == source->UID(), listOnly);
            EXPECT_EQ(exported->CreatedAt(), source->CreatedAt());
            EXPECT_EQ(exported->IsEmpty(), listOnly);
        }
    }
}

TEST_F(ExportCommandsTest, DelimitedRowsReadByPythonsCsvModule)
{
    // A fourth card whose title holds a CRLF checks that the field is quoted and not split into
    // two rows.
    AddCard(QStringLiteral("two\r\nlines"), {QStringLiteral("x")});
    window->UpdateList();
    // List only: one title a line.
    SelectRows({0, 1});
    Export(Tdlg_Export::etDelimited, QStringLiteral("sel.csv"), {jtSelectedCards, true, {}});
    EXPECT_EQ(Read(QStringLiteral("sel.csv")),
              QString::fromUtf8(kCards[0].Title) + "\r\n" + QString::fromUtf8(kCards[1].Title) + "\r\n");
    // Otherwise the delimited dialog, here with its comma-separated settings.
    AnswerExport(Tdlg_Export::etDelimited, QStringLiteral("rows"));
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("cb_QuickSettings"))->setCurrentIndex(0);
        // Clicking the phone-number box adds the middle "Phone Nr." column that the header check
        // expects.
        d.findChild<QCheckBox *>(QStringLiteral("chb_PhoneNr"))->click();
        d.findChild<QAbstractButton *>(QStringLiteral("OKBtn"))->click();
    });
    const tSnapshot before = Snapshot();
    Trigger("ac_File_Export");
    EXPECT_TRUE(Snapshot() == before);
    const QString script = dir.filePath(QStringLiteral("rows.py"));
    // newline='' lets the csv module keep a CRLF inside a quoted field, and strict=True makes a
    // badly quoted field raise, so the script exits non-zero.
    qortest::WriteFileBytes(script, "import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
    const QJsonArray rows =
        QJsonDocument::fromJson(Run(QStringLiteral("python3"), {script, dir.filePath("rows.csv")}).toUtf8())
            .array();
    // One header row plus the four cards.
    ASSERT_EQ(rows.size(), 1 + 4);
    EXPECT_EQ(rows[0].toArray().toVariantList(), (QVariantList{"Title", "Phone Nr.", "Card Text"}));
    QStringList titles;
    for (int i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].toArray().size(), rows[0].toArray().size()) << i;
        titles << rows[i].toArray()[0].toString();
    }
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8(kCards[0].Title), QString::fromUtf8(kCards[1].Title),
                                   QString::fromUtf8(kCards[2].Title), QStringLiteral("two\r\nlines")}));
    // Row 2 is the second card, and column 2 is its Card Text.
    EXPECT_EQ(rows[2].toArray()[2].toString(), QString::fromUtf8(kCards[1].Paragraphs[0].toUtf8()));
}

namespace {

// Prompts for the old-format reader: it offers no password and records every error and message,
// which the read failure then prints.
class ReaderPrompts : public TOldFormatPrompts
{
public:
    std::optional<QString> AskPassword(const QString &) override { return std::nullopt; }
    void ShowError(const QString &text) override { Errors << text; }
    void ShowMessage(const QString &text) override { Errors << text; }
    QStringList Errors;
};

} // namespace

// However many titles lose characters, the box that names them fits the screen with its buttons, and
// still says how many there are.
TEST_F(ExportCommandsTest, TheFormat3WarningFitsTheScreenWithHundredsOfTitles)
{
    // These 300 titles, plus kCards[1] whose title is already lossy, make 301 lossy titles; the
    // box names ten of them and ends with "and 291 more".
    constexpr int kLossy = 300;
    for (int i = 0; i < kLossy; ++i)
        AddCard(QStringLiteral("\u65e5 card %1").arg(i), {QStringLiteral("text")});
    window->UpdateList();
    window->SetModified(false);
    // The export dialog is answered by the hook; the warning after it is the real box.
    PromptHook::PushDialogAnswer([this](QDialog &d) {
        auto &dialog = dynamic_cast<QFileDialog &>(d);
        dialog.selectNameFilter(Tdlg_Export::Filters().at(Tdlg_Export::etQor3));
        dialog.selectFile(dir.filePath(QStringLiteral("many.qor")));
        static_cast<QDialog &>(dialog).accept();
        PromptHook::SetScripted(false);
    });
    QRect box;
    QRect screen;
    QString text;
    // The box's exec blocks inside Trigger, so a timer polls every 20 ms for the modal box,
    // records its frame, screen and text, and presses Escape, which cancels the export.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        poll.stop();
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        text = shown->text();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    poll.start();
    Trigger("ac_File_Export");
    PromptHook::SetScripted(true);
    // An empty rectangle means the timer never saw a box.
    ASSERT_FALSE(box.isEmpty()) << "no warning came";
    EXPECT_LE(box.height(), screen.height());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(text.contains(QStringLiteral("and %1 more").arg(kLossy + 1 - 10))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("many.qor"))));
}

TEST_F(ExportCommandsTest, Format3ReadBackByTheOldFormatReaderAndListedByUnzip)
{
    // A time that does not convert is written as 0 instead of ending the export.
    window->CardFile().Cards->GetCard(2)->SetCreatedAt(QStringLiteral("not a time"));
    for (const bool listOnly : {false, true}) {
        const QString name = listOnly ? QStringLiteral("list.qor") : QStringLiteral("full.qor");
        // Cancelled when told which titles lose characters: nothing is written.
        PromptHook::PushButton(QMessageBox::Cancel);
        Export(Tdlg_Export::etQor3, name, {jtAllCards, listOnly, {}});
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown().first().kind, PromptHook::Kind::Warning);
        // Only kCards[1] is named, so its title is the only one with characters version 3 cannot
        // store.
        EXPECT_EQ(PromptHook::Shown().first().text,
                  QStringLiteral(
                      "The titles of these cards hold characters the version 3 format cannot store; they "
                      "would be written as \"?\":\n%1\nExport anyway?")
                      .arg(QString::fromUtf8(kCards[1].Title)));
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
        // Clears the record of shown prompts so that the count of one applies to the next export
        // alone.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        Export(Tdlg_Export::etQor3, name, {jtAllCards, listOnly, {}});
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        // unzip lists the archive; the old format needs the entries whose names end in .~i and
        // .~h.
        const QString listing = Run(QStringLiteral("unzip"), {"-l", dir.filePath(name)});
        EXPECT_TRUE(listing.contains(QStringLiteral(".~i")) && listing.contains(QStringLiteral(".~h")))
            << listing.toStdString();

        QTemporaryDir work;
        TZipMaster zip;
        ReaderPrompts prompts;
        ASSERT_TRUE(InitOldFormat(&zip, work.path(), &prompts));
        tQORfileSpec spec;
        GetOldFileSpec(dir.filePath(name), spec);
        EXPECT_EQ(spec.Version, 3);
        // The reader makes the file's folder the current one; the test's folders go away afterwards.
        const QString cwd = QDir::currentPath();
        // The scope guard puts the current folder back even when an ASSERT below returns early.
        const auto restore = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
        ASSERT_TRUE(ReadVersion3File(spec)) << prompts.Errors.join('|').toStdString();
        TCrdList &read = *OldFormatCards();
        ASSERT_EQ(read.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            // The old index is in the Windows code page: what it lacks becomes "?".
            const QString title = QString::fromUtf8(kCards[i].Title);
            // The expected title is the source title sent through code page 1252 and back, so a
            // character that 1252 lacks comes back as "?".
            EXPECT_EQ(read.Crd(i)->ID(), CodePageToUnicode(1252, UnicodeToCodePage(1252, title)));
            QStringList body;
            QString error;
            ASSERT_TRUE(read.Crd(i)->HeapToStringList(body, &error)) << error.toStdString();
            if (listOnly)
                EXPECT_EQ(body, QStringList{QString()});
            else
                EXPECT_TRUE(body.value(0).startsWith(QStringLiteral("{\\rtf")))
                    << body.join('\n').toStdString();
        }
        EXPECT_GT(read.Crd(0)->CreatedAt(), 40000);
        // Written as 0, which the format leaves out of the index; the reader dates such a card itself.
        EXPECT_GT(read.Crd(2)->CreatedAt(), 40000);
        // Releases the reader before the next round calls InitOldFormat again.
        DoneOldFormat();
    }
}

// The old-format copy of a protected file stays as private as the file: encrypted with its password and
// readable by its owner alone, whatever the umask.
TEST_F(ExportCommandsTest, Format3OfAProtectedFileIsEncryptedAndOwnerOnly)
{
    // A password and encryption on the window's ZipMaster make the open file a protected one.
    window->ZipMaster().SetPassword(QStringLiteral("s3cret"));
    window->ZipMaster().SetAddEncrypt(true);
    // With umask 022 a new file would normally be 0644; the guard restores the previous mask at
    // the end.
    const mode_t oldMask = umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { umask(oldMask); });
    PromptHook::PushButton(QMessageBox::Ok); // the titles the old format cannot hold
    Export(Tdlg_Export::etQor3, QStringLiteral("protected.qor"));
    const QString path = dir.filePath(QStringLiteral("protected.qor"));
    ASSERT_TRUE(QFile::exists(path));
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner's read and write bits may be set.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The right password must test cleanly (Run expects exit 0), and the wrong one must fail.
    Run(QStringLiteral("unzip"), {"-t", "-P", "s3cret", path});
    QByteArray output;
    EXPECT_NE(qortest::RunProgram(QStringLiteral("unzip"), {"-t", "-P", "wrong", path}, &output), 0)
        << "not encrypted";
}

// Every export of a protected file is as private as the file, whatever the umask lets others do, also when
// it replaces an older export anybody could read; a plain file's exports keep the usual mode.
TEST_F(ExportCommandsTest, ExportsOfAProtectedFileAreOwnerOnly)
{
    const mode_t oldMask = umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { umask(oldMask); });
    const auto modeOf = [](const QString &path) {
        struct stat st
        {
        };
        // Returns 01000 when stat fails; no mode masked with 0777 can equal it, so a missing file
        // fails the check.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000u;
    };
    const struct
    {
        Tdlg_Export::tType Type;
        const char *Name;
        bool ListOnly;
    } cases[] = {
        {Tdlg_Export::etRTF, "cards.rtf", false},       {Tdlg_Export::etText, "cards.txt", false},
        {Tdlg_Export::etHTML, "cards.html", false},     {Tdlg_Export::etXML, "cards.xml", false},
        {Tdlg_Export::etDelimited, "titles.csv", true}, {Tdlg_Export::etDelimited, "rows.csv", false},
    };
    // The plain round runs first, so the protected round replaces files that were left at 0644.
    for (const bool protect : {false, true}) {
        window->ZipMaster().SetPassword(protect ? QStringLiteral("s3cret") : QString());
        window->ZipMaster().SetAddEncrypt(protect);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (protect ? ", protected" : ", plain"));
            const QString path = dir.filePath(QString::fromLatin1(c.Name));
            const bool existed = QFile::exists(path);
            AnswerExport(c.Type, QString::fromLatin1(c.Name), {jtAllCards, c.ListOnly, {}});
            // In the protected round every file already exists, so the replace prompt is answered
            // with Ok.
            if (existed)
                PromptHook::PushButton(QMessageBox::Ok); // replace the export of the plain file
            // Only a full delimited export opens the settings dialog, and its defaults are
            // accepted here.
            if (c.Type == Tdlg_Export::etDelimited && !c.ListOnly)
                PromptHook::PushDialogAnswer(
                    [](QDialog &d) { d.findChild<QAbstractButton *>(QStringLiteral("OKBtn"))->click(); });
            Trigger("ac_File_Export");
            // 0644 is the 0666 of a new file with the 022 umask removed.
            EXPECT_EQ(modeOf(path), protect ? 0600u : 0644u);
        }
    }
    // After the protected round every file has been replaced, so all of them must now be
    // owner-only.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_EQ(modeOf(dir.filePath(name)), 0600u) << name.toStdString();
}

TEST_F(ExportCommandsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString path = dir.filePath(QStringLiteral("old.html"));
    qortest::WriteFileBytes(path, "keep me");
    // Cancel: asked again, and the dialog's second showing is cancelled too.
    AnswerExport(Tdlg_Export::etHTML, QStringLiteral("old"));
    // Cancelling the replace box opens the dialog again, and that second showing is rejected.
    PromptHook::PushButton(QMessageBox::Cancel);
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    Trigger("ac_File_Export");
    EXPECT_EQ(qortest::ReadFileBytes(path), QByteArray("keep me"));
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_TRUE(PromptHook::Shown().first().text.contains(QStringLiteral("old.html already exists")));
    // The second try names the file with its extension, and Ok lets it be replaced.
    AnswerExport(Tdlg_Export::etHTML, QStringLiteral("old.html"));
    PromptHook::PushButton(QMessageBox::Ok);
    Trigger("ac_File_Export");
    EXPECT_TRUE(Read(QStringLiteral("old.html")).contains(QStringLiteral("gamma line")));
}

TEST_F(ExportCommandsTest, AFileThatCannotBeWrittenGivesOneMessageAndLeavesNothing)
{
    // The command's step after the dialog, with a target in a folder that does not exist.
    auto *exporter = window->findChild<tExportCommands *>();
    ASSERT_NE(exporter, nullptr);
    const QString target = dir.filePath(QStringLiteral("missing folder/out"));
    // Delimited is left out because it writes from its own dialog.
    for (const Tdlg_Export::tType type : {Tdlg_Export::etRTF, Tdlg_Export::etText, Tdlg_Export::etHTML,
                                          Tdlg_Export::etXML, Tdlg_Export::etQor3}) {
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        // Format 3 first names the titles that lose characters; going on, the write fails.
        const bool lossyTitles = type == Tdlg_Export::etQor3;
        if (lossyTitles)
            PromptHook::PushButton(QMessageBox::Ok);
        const tSnapshot before = Snapshot();
        EXPECT_FALSE(exporter->ExportTo(type, target)) << type;
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Format 3 first shows the lossy-title warning and then the error; the other types show
        // only the error.
        ASSERT_EQ(PromptHook::Shown().size(), lossyTitles ? 2 : 1) << type;
        EXPECT_EQ(PromptHook::Shown().last().kind, PromptHook::Kind::Error);
    }
    // The folder must stay empty: no part of a file and no created "missing folder".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// On a full disk every writer names the file and the system's reason, never "Unknown error", and leaves no
// part of a file behind.
TEST_F(ExportCommandsTest, AFullDiskIsNamedWithTheReason)
{
    auto *exporter = window->findChild<tExportCommands *>();
    ASSERT_NE(exporter, nullptr);
    const QString disk = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const struct
    {
        Tdlg_Export::tType Type;
        const char *Name;
    } targets[] = {
        {Tdlg_Export::etRTF, "cards.rtf"},       {Tdlg_Export::etText, "cards.txt"},
        {Tdlg_Export::etHTML, "cards.html"},     {Tdlg_Export::etXML, "cards.xml"},
        {Tdlg_Export::etDelimited, "cards.csv"},
    };
    // Gathers one line per target, "name|done|exists(size)|messages", and returns nothing when no
    // full disk can be made, which skips the test.
    const std::optional<QByteArray> rows = qortest::RunOnFullDisk(disk, [&] {
        QByteArray out;
        for (const auto &target : targets) {
            PromptHook::Reset();
            PromptHook::SetScripted(true);
            // The delimited export writes from its dialog, which stays open after a failed write.
            if (target.Type == Tdlg_Export::etDelimited)
                PromptHook::PushDialogAnswer([](QDialog &d) {
                    // Comma-separated with the line of field names: never an empty file.
                    auto *settings = d.findChild<QComboBox *>(QStringLiteral("cb_QuickSettings"));
                    // Moving to 1 and back to 0 makes the combo emit its change even when 0 was
                    // already current, so the comma settings really are applied.
                    settings->setCurrentIndex(1);
                    settings->setCurrentIndex(0);
                    d.findChild<QAbstractButton *>(QStringLiteral("OKBtn"))->click();
                    // A failed write leaves the dialog open, so it is rejected to let ExportTo
                    // return.
                    if (d.isVisible())
                        d.reject();
                });
            const QString path = disk + QLatin1Char('/') + QLatin1String(target.Name);
            const bool done = exporter->ExportTo(target.Type, path);
            QStringList shown;
            for (const PromptHook::Prompt &prompt : PromptHook::Shown())
                shown << prompt.text;
            // Newlines in the messages become spaces so that each target stays on one line; a
            // missing file reports size 0, which gives "0(0)".
            out += QByteArray(target.Name) + '|' + QByteArray::number(done) + '|' +
                   QByteArray::number(QFile::exists(path)) + "(" +
                   QByteArray::number(QFileInfo(path).size()) + ")|" +
                   shown.join(QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() +
                   '\n';
        }
        return out;
    });
    if (!rows)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QList<QByteArray> lines = rows->trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(targets))) << rows->constData();
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('|');
        // The split expects exactly four fields, so the messages must hold no "|".
        ASSERT_EQ(f.size(), 4) << line.constData();
        SCOPED_TRACE(f[0].constData());
        EXPECT_EQ(f[1], "0") << "reported as done";
        EXPECT_EQ(f[2], "0(0)") << "a part of the file was left";
        const QString message = QString::fromUtf8(f[3]);
        // The message must name the full path of the file that failed.
        EXPECT_TRUE(message.contains(disk + QLatin1Char('/') + QString::fromUtf8(f[0]))) << f[3].constData();
        EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << f[3].constData();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << f[3].constData();
    }
}

// A joined export keeps an empty paragraph after each title, and a list-only export shows the titles in the
// user's default formatting.
TEST_F(ExportCommandsTest, JoinedCardsKeepAGapAfterEachTitleAndListsUseTheDefaultFormatting)
{
    // A full export of all cards with the panel's defaults.
    Export(Tdlg_Export::etText, QStringLiteral("joined.txt"));
    const QString joined = Read(QStringLiteral("joined.txt"));
    // Each title must be followed by its line end and an empty paragraph, and then by the card's
    // first paragraph.
    for (const tCardSpec &spec : kCards)
        EXPECT_TRUE(
            joined.contains(QString::fromUtf8(spec.Title) + QStringLiteral("\r\n\r\n") + spec.Paragraphs[0]))
            << joined.toStdString();

    // Changes the default text style, which a list-only export must use for its titles.
    window->CustomStyles().TextStyles[0].FontName = QStringLiteral("Courier New");
    Export(Tdlg_Export::etHTML, QStringLiteral("list.html"), {jtAllCards, true, {}});
    const QString html = Read(QStringLiteral("list.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("Courier New"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Verdana"))) << html.toStdString();
}

// The dialog first opens where the card file lies (in the default card folder while the file is not saved
// yet), then where the last export went.
TEST_F(ExportCommandsTest, TheDialogOpensBesideTheCardFileThenWhereTheLastExportWent)
{
    // Records the folder the dialog opens on and rejects the dialog, so nothing is exported.
    const auto shownFolder = [this] {
        QString shown;
        PromptHook::PushDialogAnswer([&shown](QDialog &d) {
            shown = dynamic_cast<QFileDialog &>(d).directory().absolutePath();
            d.reject();
        });
        Trigger("ac_File_Export");
        return shown;
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cards")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("exports")));
    // Checked only when the window starts without a file name, since only then is the default
    // folder used.
    if (window->CurrentFileName().isEmpty()) {
        EXPECT_EQ(shownFolder(), QDir(Options().e_DefaultLocation__Text).absolutePath());
    }
    // Save As moves the card file into "cards", which becomes the dialog's first folder.
    PromptHook::PushText(dir.filePath(QStringLiteral("cards/mine.qor")));
    Trigger("ac_File_SaveAs");
    ASSERT_EQ(window->CurrentFileName(), dir.filePath(QStringLiteral("cards/mine.qor")));
    EXPECT_EQ(shownFolder(), dir.filePath(QStringLiteral("cards")));
    // Exporting into "exports" makes that folder the one the dialog opens on next time.
    Export(Tdlg_Export::etText, QStringLiteral("exports/out.txt"));
    EXPECT_EQ(shownFolder(), dir.filePath(QStringLiteral("exports")));
}

// The HTML export writes each card as it is read rather than joining them all first; the page must still
// be, byte for byte, the page of the joined document: styles that only later cards bring, a table, a
// picture, page breaks, and the list of titles.
TEST_F(ExportCommandsTest, HtmlIsThePageOfTheJoinedCards)
{
    // The sample file has more content than kCards; HasFatalFailure catches an ASSERT that failed
    // inside the helper.
    OpenSampleWithJoinedFolder();
    if (HasFatalFailure())
        return;

    for (const bool listOnly : {false, true}) {
        const QString name = listOnly ? QStringLiteral("list.html") : QStringLiteral("cards.html");
        Export(Tdlg_Export::etHTML, name, {jtAllCards, listOnly, true});

        // The reference is written from the joined document by the single-document writer and
        // compared byte for byte with the export.
        const TRVDocument joined = JoinAllCards(listOnly);
        const QString reference = dir.filePath(QStringLiteral("joined/") + name);
        Export_html(joined, reference);
        EXPECT_TRUE(qortest::ReadFileBytes(dir.filePath(name)) == qortest::ReadFileBytes(reference))
            << name.toStdString();
    }
    // Pictures are written beside the page with the img_ prefix; the export and the reference must
    // give the same names and the same bytes.
    const QStringList pictures = QDir(dir.path()).entryList({QStringLiteral("img_*")}, QDir::Files);
    ASSERT_EQ(pictures,
              QDir(dir.filePath(QStringLiteral("joined"))).entryList({QStringLiteral("img_*")}, QDir::Files));
    ASSERT_FALSE(pictures.isEmpty());
    // The body waits in a work file beside the page while the cards are written; it does not stay.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.body.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    for (const QString &picture : pictures)
        EXPECT_TRUE(qortest::ReadFileBytes(dir.filePath(picture)) ==
                    qortest::ReadFileBytes(dir.filePath(QStringLiteral("joined/") + picture)));
}

// The RTF export, too, writes each card as it is read; the font and colour tables that only the last card
// completes go in front at the end. The document must still be, byte for byte, the RTF of the joined cards.
TEST_F(ExportCommandsTest, RtfIsTheDocumentOfTheJoinedCards)
{
    OpenSampleWithJoinedFolder();
    if (HasFatalFailure())
        return;

    for (const bool listOnly : {false, true}) {
        const QString name = listOnly ? QStringLiteral("list.rtf") : QStringLiteral("cards.rtf");
        Export(Tdlg_Export::etRTF, name, {jtAllCards, listOnly, true});

        const TRVDocument joined = JoinAllCards(listOnly);
        const QString reference = dir.filePath(QStringLiteral("joined/") + name);
        // The reference goes into "joined" so that its work files and output cannot be confused
        // with the export's.
        Export_rtf(joined, reference);
        const QByteArray written = qortest::ReadFileBytes(dir.filePath(name));
        EXPECT_FALSE(written.isEmpty());
        EXPECT_TRUE(written == qortest::ReadFileBytes(reference)) << name.toStdString();
    }
    // The cards wait in a work file beside the document while they are written; it does not stay.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.body.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}
