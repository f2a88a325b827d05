/*
 * Tests the main window's layout: how ruler unit numbers map both ways, toolbar locking and the
 * docks' pop-up menu, the toolbar rows of a first start, the View menu switches, the ruler shown
 * only over a card, the header's drawn rules, status panel widths, the options dialog's OK and
 * Cancel, the shipped factory settings, minimised start, frame placement, dialog start folders,
 * the sample file and toolbar button customising. The fixture moves the program folder into the
 * test's folder and collects reported errors in fErrors. Start makes the window; Restart leaves
 * through File > Exit, so the settings file is written, resets the options in memory and starts
 * again, so every later check reads from that file. RunOptions queues an answer before opening the
 * modal options dialog, and that answer then clicks OK or Cancel itself.
 */
#include "app/main/window/WindowLayout.h"

#include "app/dialogs/Tf_Options.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "model/oCrd.h"
#include "platform/ini/IniFile.h"
#include "platform/richedit/TRVRuler.h"
#include "platform/richedit/TRichViewEdit.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <memory>

namespace {

// A main window over settings of the test's own, as the program starts with them; the program
// stands in the test's folder, and what the settings place reports is kept.
class WindowLayoutTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        tSettingsPlaces places = SettingsPlaces();
        // The program folder lies inside the test's folder, so files found beside the program
        // (default settings, sample) are only the ones a test copies there.
        places.ProgramFolder = Path(QStringLiteral("program"));
        // Errors are collected rather than shown, so a test can check that none were reported.
        places.ShowError = [this](const QString &message) { fErrors << message; };
        SetSettingsPlaces(places);
        // The folder is made up front so that tests can copy files into it.
        QDir().mkpath(Path(QStringLiteral("program")));
    }

    void Start()
    {
        MakeWindow();
        // Lets the window's queued show and layout work finish before the test looks at geometry.
        QCoreApplication::processEvents();
    }
    // Ends the program the way File > Exit does (the settings are written) and starts it again.
    void Restart()
    {
        Trigger("ac_File_Exit");
        CloseWindow();
        // The options in memory are reset to the built-in defaults, so after Start they can only
        // hold what was read back from the settings file.
        Options() = tOptions();
        Start();
    }

    // Runs the options dialog with what answer does to it, then OK or Cancel.
    void RunOptions(std::function<void(Tf_Options &)> answer, bool ok)
    {
        // The answer is queued before ShowOptions because the dialog runs modally; answer and ok
        // are captured by value since the hook runs later, and the dialog is cast to Tf_Options on
        // the assumption that the options dialog is the one that comes.
        PromptHook::PushDialogAnswer([answer, ok](QDialog &dialog) {
            auto &options = static_cast<Tf_Options &>(dialog);
            answer(options);
            options.findChild<QPushButton *>(QString::fromLatin1(ok ? "OKBtn" : "CancelBtn"))->click();
        });
        window->ShowOptions();
    }
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT works only in functions that return
    // void; a missing control is reported by its name.
    template <class T> static T *Control(QWidget &dialog, const char *name)
    {
        T *control = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static void SetCheck(QWidget &dialog, const char *name, bool checked)
    {
        QCheckBox *box = Control<QCheckBox>(dialog, name);
        // Clicks only when the state differs, so the box's click handlers run just as a user's
        // click would run them, and a box already set is left alone.
        if (box->isChecked() != checked)
            box->click();
    }
    QLabel *StatusPanel(int i) const
    {
        // Status panels are found by name, so index i means the label named StatusBar_Panel<i>.
        return window->statusBar()->findChild<QLabel *>(QStringLiteral("StatusBar_Panel%1").arg(i));
    }
    bool OnTop() const { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    QStringList fErrors;
};

} // namespace

TEST(WindowLayoutRuler, UnitsFromTheSettingsNumberAndBack)
{
    const struct
    {
        int Setting;
        TRulerUnits Units;
        int Back;
    } cases[] = {
        {0, ruInches, 0}, {1, ruCentimeters, 1}, {2, ruMillimeters, 2}, {3, ruPicas, 3},
        {4, ruPixels, 4}, {5, ruPoints, 5},      {6, ruCentimeters, 1}, {7, ruCentimeters, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tWindowLayout::RulerUnitsFromInt(c.Setting), c.Units) << c.Setting;
        EXPECT_EQ(tWindowLayout::RulerUnitsToInt(tWindowLayout::RulerUnitsFromInt(c.Setting)), c.Back)
            << c.Setting;
    }
}

TEST_F(WindowLayoutTest, RulerUnitsReachTheRulerAndComeBackIntoTheSettings)
{
    Start();
    // Setting 7 is out of range: the ruler shows centimetres and GetFromForm stores 1, not 7.
    for (const int setting : {0, 2, 5, 7}) {
        window->WindowLayout()->SetRulerUnits(setting);
        EXPECT_EQ(window->Ruler()->Units(), tWindowLayout::RulerUnitsFromInt(setting));
        window->GetFromForm();
        EXPECT_EQ(Options().RulerUnits, tWindowLayout::RulerUnitsToInt(window->Ruler()->Units()));
    }
}

TEST_F(WindowLayoutTest, LockingTheToolbarsTakesTheirHandlesAndGivesThemBack)
{
    Start();
    const QList<QToolBar *> toolbars = window->findChildren<QToolBar *>();
    ASSERT_FALSE(toolbars.isEmpty());
    QAction *lock = Action("ac_LockToolbars");
    // The lock is expected off at start, so the first trigger locks and the second unlocks.
    ASSERT_FALSE(lock->isChecked());
    lock->trigger();
    for (const QToolBar *toolbar : toolbars)
        EXPECT_FALSE(toolbar->isMovable()) << toolbar->objectName().toStdString();
    lock->trigger();
    for (const QToolBar *toolbar : toolbars)
        EXPECT_TRUE(toolbar->isMovable()) << toolbar->objectName().toStdString();

    // The docks' pop-up menu: lock, customise, and one switch per toolbar under "View".
    std::unique_ptr<QMenu> menu(window->createPopupMenu());
    ASSERT_EQ(menu->objectName(), QStringLiteral("pm_Toolbars"));
    const QList<QAction *> items = menu->actions();
    // At least four items are required before items[0] to items[3] are indexed.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], lock);
    EXPECT_EQ(items[1], Action("ac_CustomizeToolbars"));
    EXPECT_TRUE(items[2]->isSeparator());
    ASSERT_NE(items[3]->menu(), nullptr);
    EXPECT_EQ(items[3]->text(), QStringLiteral("View"));
    QStringList captions;
    for (const QAction *toggle : items[3]->menu()->actions())
        captions << toggle->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Standard")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Navigation")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Dial")));
    EXPECT_LT(captions.indexOf(QStringLiteral("Standard")), captions.indexOf(QStringLiteral("Navigation")));
}

// A first start sets the toolbars out in rows by purpose, each row's toolbars side by side and none of them
// squeezed behind an overflow mark: the window is as wide as the rows need, as far as the screen allows, and
// a row goes on in a further row only before a toolbar the window could not hold beside the others.
TEST_F(WindowLayoutTest, AFirstStartSetsTheToolbarsOutInRows)
{
    Start();
    const auto bar = [this](const char *name) {
        return window->findChild<QToolBar *>(QString::fromLatin1(name));
    };
    const struct
    {
        const char *Name;
        bool StartsRow;
    } cases[] = {
        {"tb_Standard", false}, {"tb_Edit", false},      {"tb_Navigation", false}, {"tb_Dial", false},
        {"tb_Text", true},      {"TB_Paragraph", false}, {"tb_Insert", false},     {"tb_Tables", true},
    };
    const QToolBar *previous = nullptr;
    for (const auto &c : cases) {
        QToolBar *toolbar = bar(c.Name);
        ASSERT_NE(toolbar, nullptr) << c.Name;
        EXPECT_EQ(window->toolBarArea(toolbar), Qt::TopToolBarArea) << c.Name;
        if (c.StartsRow) {
            EXPECT_TRUE(window->toolBarBreak(toolbar)) << c.Name;
        } else if (window->toolBarBreak(toolbar)) {
            ASSERT_NE(previous, nullptr) << c.Name;
            // A break before a toolbar is allowed only when it could not sit beside the previous
            // one; for example, a right edge at 900 plus a width of 200 passes 1000 in a window
            // 1000 wide.
            EXPECT_GT(previous->geometry().right() + toolbar->sizeHint().width(), window->width()) << c.Name;
        }
        previous = toolbar;
        // Qt's extension button is named qt_toolbar_ext_button; if it is absent or hidden, no
        // button of the toolbar is pushed behind it.
        const auto *overflow = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << c.Name << " is cut behind its overflow mark";
    }
    // No card is shown, yet the Tables toolbar holds its row, greyed, so that the first card moves nothing.
    EXPECT_TRUE(bar("tb_Tables")->isVisible());
    // The table commands are greyed while no card is shown, even though their toolbar stays in
    // view.
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("rvActionTableDeleteRows"))->isEnabled());
    // The Text row lies below the row that ends with Dial, and Insert shares the Text row or lies
    // below it.
    EXPECT_GT(bar("tb_Text")->y(), bar("tb_Dial")->y());
    EXPECT_GE(bar("tb_Insert")->y(), bar("tb_Text")->y());
}

TEST_F(WindowLayoutTest, TheViewMenuSwitchesThePartsOfTheWindow)
{
    Start();
    // The ruler belongs to a shown card.
    const QString sample = Path("sample.qorx");
    // The shipped sample is copied, so opening and changing it never touches the test data.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/cards/sample.qorx"), sample));
    window->OpenFile(sample);
    ASSERT_FALSE(window->RV()->isHidden());
    const struct
    {
        const char *Action;
        QWidget *Part;
    } cases[] = {
        {"ac_View_Ruler", window->Ruler()},
        {"ac_View_StatusBar", window->statusBar()},
        {"ac_View_Groups", window->pn_Groups()},
    };
    const QList<QAction *> viewItems = window->Menu(QStringLiteral("mi_View"))->actions();
    for (const auto &c : cases) {
        QAction *action = Action(c.Action);
        ASSERT_TRUE(viewItems.contains(action)) << c.Action;
        // aboutToShow is emitted so that the menu brings its checks up to date with the parts
        // before they are read.
        emit window->Menu(QStringLiteral("mi_View"))->aboutToShow();
        const bool shown = !c.Part->isHidden();
        EXPECT_EQ(action->isChecked(), shown) << c.Action;
        // Two triggers leave each part as it was found, so the next case starts from the same
        // window.
        action->trigger();
        EXPECT_EQ(c.Part->isHidden(), shown) << c.Action;
        action->trigger();
        EXPECT_EQ(c.Part->isHidden(), !shown) << c.Action;
    }
    QStringList captions;
    for (const QAction *item : viewItems) {
        if (!item->isSeparator())
            captions << item->text();
    }
    EXPECT_EQ(captions,
              QStringList({"Task Panel", "Groups", "Header", "Ruler", "Status Bar", "Toolbars ..."}));
}

// Over the empty card panel nothing of the ruler shows, though View > Ruler stays checked; it comes back with
// the next card shown, and the setting keeps the user's choice.
TEST_F(WindowLayoutTest, TheRulerShowsOnlyOverAShownCard)
{
    Start();
    QAction *ruler = Action("ac_View_Ruler");
    // aboutToShow brings the check up to date before it is read.
    emit window->Menu(QStringLiteral("mi_View"))->aboutToShow();
    ASSERT_TRUE(ruler->isChecked()) << "the ruler is on in the shipped settings";
    ASSERT_TRUE(window->RV()->isHidden()) << "a card is shown";
    EXPECT_FALSE(window->Ruler()->isVisible()) << "a ruler over the empty panel";

    const QString sample = Path("sample.qorx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/cards/sample.qorx"), sample));
    window->OpenFile(sample);
    ASSERT_FALSE(window->RV()->isHidden());
    EXPECT_TRUE(window->Ruler()->isVisible());
    ruler->trigger();
    EXPECT_FALSE(window->Ruler()->isVisible());
    ruler->trigger();
    EXPECT_TRUE(window->Ruler()->isVisible());

    // A new file hides the editor; the ruler hides with it, yet its menu item stays checked.
    Trigger("ac_File_New");
    ASSERT_TRUE(window->RV()->isHidden());
    EXPECT_FALSE(window->Ruler()->isVisible());
    emit window->Menu(QStringLiteral("mi_View"))->aboutToShow();
    EXPECT_TRUE(ruler->isChecked());
    // After a restart the setting still says visible, but with no card shown the ruler stays
    // hidden.
    Restart();
    EXPECT_TRUE(Options().RVRuler__Visible);
    EXPECT_FALSE(window->Ruler()->isVisible());
}

// The header style's double rules above and below the title show on screen, as print and export draw them:
// at the first start with the shipped settings, and after going to another card.
TEST_F(WindowLayoutTest, TheHeaderShowsItsDoubleRules)
{
    // The shipped settings are put beside the program, so the first start reads them as a new
    // install would.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QOR_SOURCE_DIR "/resources/settings/qorCardfile Default Settings.ini"),
                    Path(QStringLiteral("program/qorCardfile Default Settings.ini"))));
    Start();
    const QString sample = Path("sample.qorx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/cards/sample.qorx"), sample));
    window->OpenFile(sample);
    // Rows of the header drawn mostly in the rules' colour (the shipped style's, RGB 153, 51, 0).
    const auto ruleRows = [this] {
        QCoreApplication::processEvents();
        const QImage image = window->RV_Header()->grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            int ruled = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ruled += std::abs(c.red() - 153) + std::abs(c.green() - 51) + c.blue() < 60;
            }
            rows += ruled > image.width() / 2;
        }
        return rows;
    };
    ASSERT_TRUE(window->RV_Header()->isVisible());
    // Two double rules make four ruled rows.
    EXPECT_EQ(ruleRows(), 4) << "at the first start";
    Trigger("ac_Navigation_Next");
    EXPECT_EQ(ruleRows(), 4) << "after going to the next card";
}

// The count panels start at their set widths and grow to show their whole text: a larger font stands in
// for the count of a million cards, which a fixed width showed cut to a wrong number.
TEST_F(WindowLayoutTest, TheStatusPanelsShowTheirWholeCounts)
{
    Start();
    const QString sample = Path("sample.qorx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/cards/sample.qorx"), sample));
    window->OpenFile(sample);
    // Room for every panel at the larger font; on a narrow bar the panels keep to their set widths.
    window->resize(2400, window->height());
    // These are the set widths of panels 0, 1 and 2 in order, which each panel must keep at the
    // least.
    const int widths[] = {80, 90, 90};
    // The first pass keeps the bar's own font; the second sets 24 pixels, so the same counts need
    // more room.
    for (const int pixels : {0, 24}) {
        if (pixels > 0) {
            QFont font = window->statusBar()->font();
            font.setPixelSize(pixels);
            window->statusBar()->setFont(font);
        }
        // Moving to the next card refreshes the counts, so the panels are sized again in the
        // current font.
        Trigger("ac_Navigation_Next");
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            const QLabel *panel = StatusPanel(i);
            EXPECT_GE(panel->width(), widths[i]) << panel->text().toStdString();
            // The content width must hold the whole text's advance; anything narrower would cut
            // digits off.
            EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
                << panel->text().toStdString() << " in a font of " << pixels << " pixels";
        }
    }
}

TEST_F(WindowLayoutTest, CancelInTheOptionsAppliesAndWritesNothing)
{
    // A settings file with the ruler hidden is written before start, so Cancel can be seen to
    // leave the ruler hidden.
    ASSERT_TRUE(qortest::WriteFileBytes(Options().sIniFile, "[Window]\r\nRVRuler__Visible=0\r\n"));
    Start();
    // The bytes and the time of the last change are both kept, so even a rewrite with the same
    // content would show.
    const QByteArray before = qortest::ReadFileBytes(Options().sIniFile);
    const QDateTime modified = QFileInfo(Options().sIniFile).lastModified();
    ASSERT_TRUE(window->Ruler()->isHidden());

    RunOptions(
        [](Tf_Options &dialog) {
            SetCheck(dialog, "d_RVRuler__Visible", true);
            SetCheck(dialog, "chb_stayOnTop", true);
            SetCheck(dialog, "d_StatusBar__Visible", false);
        },
        false);
    EXPECT_TRUE(window->Ruler()->isHidden());
    EXPECT_FALSE(OnTop());
    EXPECT_FALSE(window->statusBar()->isHidden());
    EXPECT_EQ(qortest::ReadFileBytes(Options().sIniFile), before);
    EXPECT_EQ(QFileInfo(Options().sIniFile).lastModified(), modified);
}

TEST_F(WindowLayoutTest, WindowSettingsOfTheOptionsApplyAtOnceAndAfterARestart)
{
    Start();
    const QString sample = Path("sample.qorx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_TEST_DATA_DIR "/cards/sample.qorx"), sample));
    window->OpenFile(sample);
    ASSERT_TRUE(StatusPanel(4)->isVisibleTo(window.get()));
    // These changes are confirmed with OK, and are checked at once and again after a restart.
    RunOptions(
        [](Tf_Options &dialog) {
            SetCheck(dialog, "d_RVRuler__Visible", true);
            SetCheck(dialog, "d_StatusBar_Modified__Visible", false);
            SetCheck(dialog, "chb_stayOnTop", true);
            SetCheck(dialog, "chb_ShowHints", false);
            // Index 0 stands for inches, as the check after OK expects.
            Control<QComboBox>(dialog, "cb_RulerUnits")->setCurrentIndex(0);
        },
        true);
    const auto check = [this](const char *when) {
        // The ruler itself shows only over a card.
        EXPECT_TRUE(window->ViewPartVisible(tViewPart::Ruler)) << when;
        EXPECT_TRUE(OnTop()) << when;
        EXPECT_TRUE(Action("ac_Tools_StayOnTop")->isChecked()) << when;
        EXPECT_FALSE(window->WindowLayout()->HintsShown()) << when;
        EXPECT_EQ(window->Ruler()->Units(), ruInches) << when;
    };
    check("after OK");
    EXPECT_FALSE(window->Ruler()->isHidden());
    // Only panel 4 is switched off; panel 3 has to stay visible, so the switch reaches only its
    // own panel.
    EXPECT_FALSE(StatusPanel(4)->isVisibleTo(window.get()));
    EXPECT_TRUE(StatusPanel(3)->isVisibleTo(window.get()));
    // The settings file is read directly, which shows that OK wrote it to disk.
    tIniFile ini;
    ASSERT_TRUE(ini.Load(Options().sIniFile, nullptr));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Window"), QStringLiteral("chb_stayOnTop__checked"), false));

    Restart();
    check("after a restart");
    // A restart opens no file, so the sample is opened again before the parts of a shown card are
    // checked.
    window->OpenFile(sample);
    EXPECT_FALSE(window->Ruler()->isHidden());
    EXPECT_FALSE(StatusPanel(4)->isVisibleTo(window.get()));
    EXPECT_TRUE(StatusPanel(3)->isVisibleTo(window.get()));
}

TEST_F(WindowLayoutTest, OkInTheOptionsKeepsALockedCardLockedAndTheListWidth)
{
    Start();
    TCard *card = window->CardFile().Cards->AddNewCard(QStringLiteral("Locked"));
    // A locked card makes the editor read-only, which OK must not undo.
    card->SetLocked(true);
    window->UpdateList();
    window->GotoCard(card);
    ASSERT_TRUE(window->RV()->isReadOnly());
    // The list dock is set to a width that differs from the start width, so a reset by OK would
    // show.
    window->resizeDocks({window->ListPanel()}, {260}, Qt::Horizontal);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->ListPanel()->width(), 260);

    // OK is pressed with nothing changed; applying the options must keep the lock and the dock
    // width.
    RunOptions([](Tf_Options &) {}, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->RV()->isReadOnly());
    EXPECT_TRUE(Action("ac_File_Lock")->isChecked());
    EXPECT_EQ(window->ListPanel()->width(), 260);
}

// The shipped factory settings are the built-in defaults, so Restore Defaults gives a first start's settings.
TEST_F(WindowLayoutTest, TheShippedFactorySettingsAreTheBuiltInDefaults)
{
    const QString factory =
        QStringLiteral(QOR_SOURCE_DIR "/resources/settings/qorCardfile Default Settings.ini");
    const QString defaults = Path("defaults.ini");
    // The built-in defaults are saved as a settings file, so both sides are compared as stored
    // text.
    ASSERT_TRUE(tOptions().SaveToINI(defaults));
    tIniFile shipped;
    tIniFile built;
    ASSERT_TRUE(shipped.Load(factory, nullptr));
    ASSERT_TRUE(built.Load(defaults, nullptr));
    int compared = 0;
    const QStringList optionSections = built.Sections();
    for (const QString &section : shipped.Sections()) {
        // Sections found only in the shipped file are skipped.
        if (!optionSections.contains(section))
            continue; // the style sheets, compared by the style tests
        for (const QString &key : shipped.Keys(section)) {
            if (key == QLatin1String("e_DefaultLocation__Text"))
                continue; // empty: the default folder of whoever reads it
            // The two fallbacks differ, so a key missing on either side can never compare equal.
            EXPECT_EQ(shipped.ReadString(section, key, QStringLiteral("?")),
                      built.ReadString(section, key, QStringLiteral("!")))
                << section.toStdString() << "/" << key.toStdString();
            ++compared;
        }
    }
    // At least 70 keys must be compared, so the loop cannot pass by comparing nothing.
    EXPECT_GE(compared, 70);

    // Restore Defaults finds it beside the program and reads it.
    QFile::copy(factory, Path("program/qorCardfile Default Settings.ini"));
    // Values away from the defaults are set first, so reading the factory file has to change them
    // back.
    Options().e_MRU__value = 17;
    Options().chb_ShowHints__checked = false;
    EXPECT_EQ(GetDefaultSettingsFileName(), Path("program/qorCardfile Default Settings.ini"));
    ASSERT_TRUE(Options().ReadFromINI(true, GetDefaultSettingsFileName()));
    EXPECT_EQ(Options().e_MRU__value, 5);
    EXPECT_TRUE(Options().chb_ShowHints__checked);
    EXPECT_TRUE(fErrors.isEmpty());
}

TEST_F(WindowLayoutTest, StartingMinimisedWithoutATrayLeavesAMinimisedWindow)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a tray";
    // The window is made without showing it, so ShowAtStart decides how it first appears.
    MakeWindow(false);
    window->ShowAtStart(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(window->TrayIcon(), nullptr);
}

TEST_F(WindowLayoutTest, AFirstStartShowsTheWholeFrameOnTheScreen)
{
    Start();
    QCoreApplication::processEvents();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_GE(window->frameGeometry().top(), area.top());
    EXPECT_GE(window->frameGeometry().left(), area.left());
    // Moved only as far as the frame needs.
    EXPECT_EQ(window->frameGeometry().topLeft(), area.topLeft());
}

TEST_F(WindowLayoutTest, TheFileDialogsStartInAFolderThatExists)
{
    Start();
    const QString folder = Options().e_DefaultLocation__Text;
    // The default folder lies in the test's documents folder and does not exist yet, so
    // DialogStartFolder has to create it.
    ASSERT_TRUE(folder.startsWith(Path("documents")));
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(window->DialogStartFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A default folder that cannot be made gives way to the home folder.
    ASSERT_TRUE(qortest::WriteFileBytes(Path("blocker"), "a file, not a folder"));
    Options().e_DefaultLocation__Text = Path("blocker/cards");
    window->SetToForm(true);
    EXPECT_EQ(window->DialogStartFolder(), QDir::homePath());
}

TEST_F(WindowLayoutTest, OpenSampleFileOpensACopyOfTheShippedSample)
{
    // The sample is placed beside the program, where the command looks for it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOR_SOURCE_DIR "/resources/samples/Sample.qor"),
                            Path("program/Sample.qor")));
    Start();
    Action("ac_Help_OpenSampleFile")->trigger();
    // The copy is made in the default folder and opened there; the byte comparison shows that it
    // is an unchanged copy.
    const QString copy = Options().e_DefaultLocation__Text + QStringLiteral("/Sample.qor");
    EXPECT_EQ(window->CurrentFileName(), copy);
    EXPECT_NE(window->CardFile().Cards->GetCardbyTitle(QStringLiteral("Welcome")), nullptr);
    EXPECT_EQ(qortest::ReadFileBytes(copy), qortest::ReadFileBytes(Path("program/Sample.qor")));
}

TEST_F(WindowLayoutTest, TheOptionsDialogWorksOnTheWindowsToolbarsAndModem)
{
    Start();
    QToolBar *navigation = window->Toolbar(QStringLiteral("tb_Navigation"));
    ASSERT_NE(navigation, nullptr);
    QAction *next = Action("ac_Navigation_Next");
    ASSERT_TRUE(navigation->actions().contains(next));
    // Queues the text that the modem selection prompt will receive when the button is clicked.
    PromptHook::PushText(QStringLiteral("/dev/ttyTEST"));
    RunOptions(
        [](Tf_Options &dialog) {
            Control<QPushButton>(dialog, "b_SelectModem")->click();
            EXPECT_EQ(Control<QLineEdit>(dialog, "e_Modem")->text(), QStringLiteral("/dev/ttyTEST"));
            auto *toolbars = Control<QListWidget>(dialog, "lv_Toolbars");
            QStringList rows;
            for (int i = 0; i < toolbars->count(); ++i)
                rows << toolbars->item(i)->text();
            EXPECT_TRUE(rows.contains(QStringLiteral("Navigation"))) << rows.join(',').toStdString();
            // Selecting the Navigation row lists that toolbar's buttons in lv_Buttons.
            qortest::ClickRow(toolbars, int(rows.indexOf(QStringLiteral("Navigation"))));
            auto *buttons = Control<QListWidget>(dialog, "lv_Buttons");
            for (int i = 0; i < buttons->count(); ++i) {
                if (buttons->item(i)->text() == QLatin1String("Next"))
                    buttons->item(i)->setCheckState(Qt::Unchecked);
            }
        },
        false);
    // The toolbar lost its button at once, Cancel or not; the command itself stays in the menus.
    EXPECT_FALSE(navigation->actions().contains(next));
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(window->Menu(QStringLiteral("mi_Card"))->actions().contains(next));

    // After a restart the toolbar still lacks the button, so the change was saved even though the
    // dialog was cancelled.
    Restart();
    navigation = window->Toolbar(QStringLiteral("tb_Navigation"));
    EXPECT_FALSE(navigation->actions().contains(Action("ac_Navigation_Next")));
    window->WindowLayout()->SetToolbarItemVisible(QStringLiteral("tb_Navigation"),
                                                  QStringLiteral("ac_Navigation_Next"), true);
    const QList<QAction *> items = navigation->actions();
    // A button shown again goes back to its own place, right after Previous, and not to the end of
    // the toolbar.
    EXPECT_EQ(items.indexOf(Action("ac_Navigation_Next")),
              items.indexOf(Action("ac_Navigation_Previous")) + 1);
}
