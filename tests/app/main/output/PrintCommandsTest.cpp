#include "app/dialogs/Tf_progress.h"
#include "app/support/CardOutputTestSupport.h"
#include "cardlogic/CardJoin.h"
#include "platform/zip/TZipMaster.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <sys/stat.h>

using namespace cardoutput;

namespace {

class PrintCommandsTest : public CardOutputTest
{
protected:
    void SetUp() override
    {
        CardOutputTest::SetUp();
        tOptions &o = Options();
        o.cb_PrintCards__ItemIndex = jtAllCards;
        o.chb_PrintListOnly__Checked = false;
        o.chb_PageBreaks__checked = true;
        o.RVPrint__LeftMarginMM = o.RVPrint__RightMarginMM = o.RVPrint__TopMarginMM =
            o.RVPrint__BottomMarginMM = 20;
        window->SetToForm(true);
    }

    // Answers the print dialog as a user printing to a PDF file would.
    void AnswerPrintToPdf(const QString &path)
    {
        PromptHook::PushDialogAnswer([path](QDialog &d) {
            ASSERT_NE(dynamic_cast<QPrintDialog *>(&d), nullptr);
            auto *printers = d.findChild<QComboBox *>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            auto *file = d.findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            file->setText(path);
            d.accept();
        });
    }

    QString PrintToPdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        AnswerPrintToPdf(path);
        const tSnapshot before = Snapshot();
        Trigger("ac_File_Print");
        EXPECT_TRUE(Snapshot() == before) << "printing changed the open file or the shown card";
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }

    static QString Run(const QString &program, const QStringList &arguments)
    {
        QByteArray output;
        EXPECT_EQ(qortest::RunProgram(program, arguments, &output), 0)
            << program.toStdString() << output.toStdString();
        return QString::fromUtf8(output);
    }

    static int Pages(const QString &pdf)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(Run(QStringLiteral("pdfinfo"), {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The page's text as a reader sees it: a font may set "fi" as one ligature glyph and the layout
    // may pad words with spaces, so compatibility forms are unfolded and runs of spaces become one.
    static QString PageText(const QString &pdf, int page)
    {
        const QString raw = Run(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l",
                                                              QString::number(page), "-layout", pdf, "-"})
                                .normalized(QString::NormalizationForm_KC);
        QStringList lines = raw.split(u'\n');
        static const QRegularExpression spaces(QStringLiteral("[ \\t\\x{00A0}]+"));
        for (QString &line : lines)
            line = line.replace(spaces, QStringLiteral(" ")).trimmed();
        return lines.join(u'\n').trimmed();
    }

    // A text as the page can carry it: characters no installed font has a glyph for (the Chinese and
    // Japanese ones where only European fonts are installed) print as nothing, and spaces are left out, as
    // the gap a missing glyph leaves reads as a space where there was none.
    static QString AsPrinted(const QString &text)
    {
        const QFontDatabase::WritingSystem han[] = {QFontDatabase::SimplifiedChinese,
                                                    QFontDatabase::Japanese};
        const bool hanFont = std::any_of(std::begin(han), std::end(han), [](QFontDatabase::WritingSystem w) {
            return !QFontDatabase::families(w).isEmpty();
        });
        QString printed;
        for (const QChar c : text) {
            if (!hanFont && c.script() == QChar::Script_Han)
                continue;
            printed += c;
        }
        printed.remove(u' ');
        return printed;
    }

    QAction *Item(const char *name) const { return window->findChild<QAction *>(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(PrintCommandsTest, CommandsMenusAndToolbarButtons)
{
    EXPECT_TRUE(window->UnknownActionNames().isEmpty())
        << window->UnknownActionNames().join(u' ').toStdString();
    EXPECT_EQ(Action("ac_File_Print")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(Action("ac_File_PrintPreview")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F2")));
    QMenu *file = window->Menu(QStringLiteral("mi_File"));
    for (const char *name : {"ac_File_Print", "ac_File_PrintPreview", "ac_File_PageSetup"})
        EXPECT_TRUE(file->actions().contains(Action(name))) << name;
    // The mnemonics of export and printing are taken by no other entry of the File menu.
    QStringList letters;
    for (const QAction *a : file->actions()) {
        const qsizetype at = a->text().indexOf(u'&');
        letters << (at >= 0 && at + 1 < a->text().size() ? a->text().mid(at + 1, 1).toLower() : QString());
    }
    for (const char *name :
         {"ac_File_Export", "ac_File_Print", "ac_File_PrintPreview", "ac_File_PageSetup"}) {
        const QString letter = letters.value(file->actions().indexOf(Action(name)));
        EXPECT_FALSE(letter.isEmpty()) << name;
        EXPECT_EQ(letters.count(letter), 1) << name << " " << letters.join(' ').toStdString();
    }

    const struct
    {
        const char *Action, *Button, *Prefix;
    } commands[] = {{"ac_File_Print", "bac_File_Print", "print"},
                    {"ac_File_PrintPreview", "bac_File_PrintPreview", "PP"}};
    for (const auto &c : commands) {
        QMenu *menu = Action(c.Action)->menu();
        ASSERT_NE(menu, nullptr) << c.Action;
        auto *button = window->findChild<QToolButton *>(QString::fromLatin1(c.Button));
        ASSERT_NE(button, nullptr) << c.Button;
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_EQ(button->defaultAction(), Action(c.Action));
        QStringList captions;
        for (const QAction *a : menu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(captions, (QStringList{"All Cards", "All Group", "Filtered Cards", "Selected Cards",
                                         "Selected Text", "-", "List Only"}));
        EXPECT_EQ(menu->actions().at(0)->objectName(),
                  QStringLiteral("mi_%1_AllCards").arg(QLatin1String(c.Prefix)));
    }
}

TEST_F(PrintCommandsTest, SubmenusFollowEachOtherAndTheSettings)
{
    const struct
    {
        const char *Click;
        bool Preview;            // the command the click starts
        int JoinType;            // stored afterwards
        bool ListOnly;           // stored afterwards
        const char *CheckedTwin; // checked in the other submenu afterwards
    } cases[] = {
        {"mi_PP_FilteredCards", true, jtFilteredCards, false, "mi_print_FilteredCards"},
        {"mi_print_SelectedCards", false, jtSelectedCards, false, "mi_PP_SelectedCards"},
        {"mi_PP_ListOnly", true, jtSelectedCards, true, "mi_print_ListOnly"},
        {"mi_print_AllGroup", false, jtAllGroup, true, "mi_PP_AllGroup"},
        {"mi_print_ListOnly", false, jtAllGroup, false, "mi_PP_AllGroup"},
    };
    for (const auto &c : cases) {
        int shown = 0;
        PromptHook::PushDialogAnswer([&shown, preview = c.Preview](QDialog &d) {
            ++shown;
            EXPECT_EQ(dynamic_cast<QPrintPreviewDialog *>(&d) != nullptr, preview);
            d.reject();
        });
        Item(c.Click)->trigger();
        EXPECT_EQ(shown, 1) << c.Click;
        EXPECT_EQ(Options().cb_PrintCards__ItemIndex, c.JoinType) << c.Click;
        EXPECT_EQ(Options().chb_PrintListOnly__Checked, c.ListOnly) << c.Click;
        EXPECT_TRUE(Item(c.CheckedTwin)->isChecked()) << c.Click;
        EXPECT_EQ(Item("mi_PP_ListOnly")->isChecked(), c.ListOnly);
        EXPECT_EQ(Item("mi_print_ListOnly")->isChecked(), c.ListOnly);
    }
    // The settings show in both submenus after they are applied.
    Options().cb_PrintCards__ItemIndex = jtSelectedText;
    Options().chb_PrintListOnly__Checked = true;
    window->SetToForm(true);
    for (const char *name :
         {"mi_PP_SelectedText", "mi_print_SelectedText", "mi_PP_ListOnly", "mi_print_ListOnly"})
        EXPECT_TRUE(Item(name)->isChecked()) << name;
    EXPECT_FALSE(Item("mi_PP_AllGroup")->isChecked());
}

TEST_F(PrintCommandsTest, ThreeCardsWithPageBreaksGiveThreePagesEachTitleAtTheTop)
{
    const QString pdf = PrintToPdf(QStringLiteral("cards.pdf"));
    ASSERT_EQ(Pages(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = PageText(pdf, page);
        EXPECT_TRUE(AsPrinted(text).startsWith(AsPrinted(QString::fromUtf8(kCards[page - 1].Title))))
            << page << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(kCards[page - 1].Paragraphs.first())) << page;
    }

    Options().chb_PrintListOnly__Checked = true;
    const QString titles = PrintToPdf(QStringLiteral("titles.pdf"));
    ASSERT_EQ(Pages(titles), 1);
    const QStringList lines = PageText(titles, 1).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 3) << PageText(titles, 1).toStdString();
    EXPECT_FALSE(PageText(titles, 1).contains(QStringLiteral("alpha one")));

    Options().chb_PrintListOnly__Checked = false;
    Options().chb_PageBreaks__checked = false;
    EXPECT_EQ(Pages(PrintToPdf(QStringLiteral("together.pdf"))), 1);
}

TEST_F(PrintCommandsTest, TheLeftMarginIsWhereTheSettingsPutIt)
{
    for (const int mm : {20, 35}) {
        Options().RVPrint__LeftMarginMM = mm;
        window->SetToForm(true);
        const QString pdf = PrintToPdf(QStringLiteral("margin%1.pdf").arg(mm));
        const QString boxes = Run(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        // The first word of the (left-aligned) body.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>alpha</word>")).match(boxes);
        ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), mm * 72 / 25.4, 2.0) << mm;
    }
}

TEST_F(PrintCommandsTest, TheHeadersDoubleRulesShowOnTheRenderedPage)
{
    const QString pdf = PrintToPdf(QStringLiteral("rules.pdf"));
    const QString prefix = dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"), {"-r", "100", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    if (qEnvironmentVariableIsSet("QOR_KEEP_PAGE"))
        page.save(qEnvironmentVariable("QOR_KEEP_PAGE"));
    ASSERT_FALSE(page.isNull());
    // Rows mostly covered by the rule colour, in runs: two rules above the title and two below.
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < page.height() / 3; ++y) {
        int ruled = 0;
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            ruled += c.red() > c.blue() + 60 && c.green() < 150;
        }
        const bool isRule = ruled > page.width() / 2;
        runs += isRule && !inRun;
        inRun = isRule;
    }
    EXPECT_EQ(runs, 4);
}

TEST_F(PrintCommandsTest, CancelPrintsNothingAndThePreviewShowsThePages)
{
    PromptHook::PushDialogAnswer([](QDialog &d) { d.reject(); });
    Trigger("ac_File_Print");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    int pages = -1;
    PromptHook::PushDialogAnswer([&pages](QDialog &d) {
        auto *preview = d.findChild<QPrintPreviewWidget *>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        pages = preview->pageCount();
        d.reject();
    });
    const tSnapshot before = Snapshot();
    Trigger("ac_File_PrintPreview");
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PrintCommandsTest, SelectedTextPrintsTheSelectionWithoutATitle)
{
    Options().cb_PrintCards__ItemIndex = jtSelectedText;
    window->GoToFirstCard();
    window->RV()->SetSelection(6, 9);
    const QString pdf = PrintToPdf(QStringLiteral("sel.pdf"));
    EXPECT_EQ(PageText(pdf, 1), QStringLiteral("one"));
}

TEST_F(PrintCommandsTest, PageSetupMarginsGoIntoTheSettingsAndThePrintout)
{
    PromptHook::PushDialogAnswer([](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("dlg_PageSetup"));
        auto *left = d.findChild<QSpinBox *>(QStringLiteral("se_LeftMargin"));
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->value(), 20);
        left->setValue(31);
        d.accept();
    });
    Trigger("ac_File_PageSetup");
    EXPECT_EQ(Options().RVPrint__LeftMarginMM, 31);
    EXPECT_EQ(Options().RVPrint__TopMarginMM, 20);
    // Cancel changes nothing.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        d.findChild<QSpinBox *>(QStringLiteral("se_LeftMargin"))->setValue(5);
        d.reject();
    });
    Trigger("ac_File_PageSetup");
    EXPECT_EQ(Options().RVPrint__LeftMarginMM, 31);
}

// A long printout shows its progress and stops at Cancel in the progress window: the PDF file begun is
// gone again, nothing is reported as an error, and the card file is as it was.
// A printout to a file holds the cards in the clear: from a protected file it is the owner's alone, also
// when it replaces an older printout others could read; from a plain file it keeps the usual mode.
TEST_F(PrintCommandsTest, PrintingAProtectedFileToAFileIsOwnerOnly)
{
    const mode_t oldMask = umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { umask(oldMask); });
    const auto modeOf = [](const QString &path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000u;
    };
    EXPECT_EQ(modeOf(PrintToPdf(QStringLiteral("plain.pdf"))), 0644u);
    window->ZipMaster().SetPassword(QStringLiteral("s3cret"));
    window->ZipMaster().SetAddEncrypt(true);
    EXPECT_EQ(modeOf(PrintToPdf(QStringLiteral("protected.pdf"))), 0600u);
    EXPECT_EQ(modeOf(PrintToPdf(QStringLiteral("plain.pdf"))), 0600u);
}

TEST_F(PrintCommandsTest, CancelInTheProgressWindowStopsThePrintoutAndLeavesTheFileAsItWas)
{
    // Enough cards that the pages take several of the window's updates (a few a second) on a fast machine
    // whatever fonts it has: a printout done within one update leaves nothing to click.
    for (int i = 0; i < 1500; ++i)
        AddCard(QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0')),
                {QStringLiteral("first line of card %1").arg(i), QStringLiteral("second line")});
    window->UpdateList();
    window->SetModified(false);
    const QString path = dir.filePath(QStringLiteral("cancelled.pdf"));
    AnswerPrintToPdf(path);
    const tSnapshot before = Snapshot();
    // The user clicks Cancel once the pages are being printed (the bar is past the layout's part).
    bool clicked = false;
    bool fileBegun = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Tf_progress *progress = f_progress();
        if (clicked || !progress || !progress->CancelButton()->isVisible() ||
            progress->Progress()->value() <= progress->Progress()->maximum() * 3 / 10)
            return;
        clicked = true;
        fileBegun = QFile::exists(path);
        QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
    });
    watch.start();
    auto *button = window->findChild<QToolButton *>(QStringLiteral("bac_File_Print"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    watch.stop();
    ASSERT_TRUE(clicked) << "no progress window with Cancel came up while printing";
    EXPECT_TRUE(fileBegun);
    EXPECT_FALSE(IsProgressShowing());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(PromptTexts(PromptHook::Kind::Error).isEmpty());
    EXPECT_TRUE(Snapshot() == before) << "printing changed the open file or the shown card";
    EXPECT_FALSE(window->Modified());
}
