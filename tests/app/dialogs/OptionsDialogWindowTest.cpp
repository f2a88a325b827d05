/*
 * Tests of what the options dialog does to the main window while it is open, and of the window's
 * Options command. Tf_Options reaches the window through a tOptionsWindowLink of callbacks set
 * with SetWindowLink, for toolbars, header look and the modem. It reports changes at once through
 * signals, which the tests watch with QSignalSpy. The OptionsDialogWindowTest cases build a real
 * main window with MakeWindow. They check that OK applies the settings and saves them while Cancel
 * does neither, that a view page can be chosen on opening, and that the help opened from the
 * dialog outlives it and takes keys.
 */
#include "app/dialogs/Tf_Options.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/help/HelpViewer.h"
#include "app/main/window/Tf_Main.h"
#include "app/support/ClickRow.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/OptionsDialogTestSupport.h"
#include "platform/ini/IniFile.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

// What the dialog does to the main window at once (toolbars, header style), and the Options command.

namespace {

// Builds a toolbar description whose items get the caption item + " caption" and an empty icon.
// Every item is visible except one named "ac_Hidden".
tOptionsToolbar Toolbar(const char *name, const char *caption, bool visible, QStringList items)
{
    tOptionsToolbar t{QString::fromLatin1(name), QString::fromLatin1(caption), visible, {}};
    for (const QString &item : items)
        t.Items.append(
            {item, item + QStringLiteral(" caption"), QIcon(), item != QLatin1String("ac_Hidden")});
    return t;
}

// Gives one string per row, the row's text plus "+" when checked or "-" when not, so a whole list
// compares in one EXPECT.
QStringList Rows(QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return rows;
}

// The Options commands of the main window.
using OptionsDialogWindowTest = qortest::MainWindowFixture;

} // namespace

TEST_F(OptionsDialogTest, ToolbarsPageListsTheWindowsToolbarsAndActsAtOnce)
{
    Tf_Options dialog;
    tOptionsWindowLink link;
    // Offers three toolbars. The rows checked below show only Standard and Dial, so tb_Menu is
    // left out of the list.
    link.Toolbars = [] {
        return QList<tOptionsToolbar>{Toolbar("tb_Menu", "Menu", true, {"ac_Menu"}),
                                      Toolbar("tb_Standard", "Standard", true, {"ac_New", "ac_Hidden"}),
                                      Toolbar("tb_Dial", "Dial", false, {"ac_Dial"})};
    };
    dialog.SetWindowLink(link);
    QSignalSpy toolbarShown(&dialog, &Tf_Options::ToolbarVisibilityChanged);
    QSignalSpy itemShown(&dialog, &Tf_Options::ToolbarItemVisibilityChanged);

    PromptHook::PushDialogAnswer([&](QDialog &d) {
        auto *toolbars = Control<QListWidget>(d, "lv_Toolbars");
        auto *buttons = Control<QListWidget>(d, "lv_Buttons");
        EXPECT_EQ(Rows(toolbars), QStringList({"Standard+", "Dial-"}));
        Control<QTabWidget>(d, "Notebook")->setCurrentIndex(Tf_Options::pgToolbars);
        // On the Toolbars page the first toolbar row is current and its buttons are listed, with
        // ac_Hidden unchecked.
        EXPECT_EQ(toolbars->currentRow(), 0);
        EXPECT_EQ(Rows(buttons), QStringList({"ac_New caption+", "ac_Hidden caption-"}));
        EXPECT_EQ(toolbarShown.count(), 0) << "choosing a row changes nothing";

        // Unchecking a row emits ToolbarVisibilityChanged with the toolbar name and false at once,
        // before OK.
        toolbars->item(0)->setCheckState(Qt::Unchecked);
        ASSERT_EQ(toolbarShown.count(), 1);
        EXPECT_EQ(toolbarShown.at(0).at(0).toString(), QStringLiteral("tb_Standard"));
        EXPECT_FALSE(toolbarShown.at(0).at(1).toBool());

        // Checking a button row emits ToolbarItemVisibilityChanged with the toolbar name, the item
        // name and true.
        buttons->item(1)->setCheckState(Qt::Checked);
        ASSERT_EQ(itemShown.count(), 1);
        EXPECT_EQ(itemShown.at(0).at(0).toString(), QStringLiteral("tb_Standard"));
        EXPECT_EQ(itemShown.at(0).at(1).toString(), QStringLiteral("ac_Hidden"));
        EXPECT_TRUE(itemShown.at(0).at(2).toBool());

        // Choosing row 1 refills the button list with the Dial toolbar's items.
        qortest::ClickRow(toolbars, 1);
        EXPECT_EQ(Rows(buttons), QStringList({"ac_Dial caption+"}));
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    EXPECT_EQ(PromptHook::ExecDialog(dialog), QDialog::Rejected);
    // Cancel emits nothing more: the changes already sent stay with the window.
    EXPECT_EQ(toolbarShown.count(), 1);
    EXPECT_EQ(itemShown.count(), 1);
}

TEST_F(OptionsDialogTest, HeaderPageShowsAndChangesTheHeaderStyle)
{
    Tf_Options dialog;
    tHeaderLook look;
    look.Font.Name = QStringLiteral("Header Face");
    look.Font.Size = 14;
    look.Font.Color = 0x0000FF;
    look.Font.CharSet = 204;
    look.Background = 0x00FFFF; // yellow
    look.Alignment = rvaCenter;
    tOptionsWindowLink link;
    link.HeaderLook = [&look] { return look; };
    dialog.SetWindowLink(link);
    QSignalSpy changed(&dialog, &Tf_Options::HeaderLookChanged);
    // The connection feeds each change back into look, so the HeaderLook callback returns the
    // updated style on later calls.
    QObject::connect(&dialog, &Tf_Options::HeaderLookChanged, &dialog,
                     [&look](const tHeaderLook &now) { look = now; });

    PromptHook::PushDialogAnswer([&](QDialog &d) {
        auto *options = static_cast<Tf_Options *>(&d);
        EXPECT_EQ(Control<QLabel>(d, "d_RV_header")->text(), QStringLiteral("Header Sample"));
        EXPECT_TRUE(Control<QToolButton>(d, "b_Header_Center")->isChecked());
        EXPECT_FALSE(Control<QToolButton>(d, "b_Header_Left")->isChecked());
        EXPECT_EQ(Control<Tf_OptionsColorBox>(d, "d_Color_Header")->currentText(), QStringLiteral("Yellow"));

        // Right alignment is applied at once and releases Center, since the three buttons act as
        // one choice.
        ClickOn(Control<QToolButton>(d, "b_Header_Right"));
        EXPECT_EQ(look.Alignment, rvaRight);
        EXPECT_FALSE(Control<QToolButton>(d, "b_Header_Center")->isChecked());

        PromptHook::PushText(QFont(QStringLiteral("Other Face"), 20).toString());
        ClickOn(Control<QPushButton>(d, "b_Font_Header"));
        EXPECT_EQ(look.Font.Name, QStringLiteral("Other Face"));
        EXPECT_EQ(look.Font.Size, 20);
        // CharSet and Color are not part of the font prompt's answer, so they keep their earlier
        // values.
        EXPECT_EQ(look.Font.CharSet, 204) << "what a font dialog cannot choose stays";
        EXPECT_EQ(look.Font.Color, 0x0000FF);
        EXPECT_EQ(options->CurrentHeaderLook(), look);
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    EXPECT_EQ(PromptHook::ExecDialog(dialog), QDialog::Rejected);
    // Two changes were emitted: the alignment and the font.
    EXPECT_EQ(changed.count(), 2);

    // Justified text: no alignment button is down.
    look.Alignment = rvaJustify;
    PromptHook::PushDialogAnswer([](QDialog &d) {
        for (const char *name : {"b_Header_Left", "b_Header_Center", "b_Header_Right"})
            EXPECT_FALSE(Control<QToolButton>(d, name)->isChecked()) << name;
    });
    PromptHook::ExecDialog(dialog);
}

TEST_F(OptionsDialogTest, ModemButtonsAskTheTelephony)
{
    Tf_Options dialog;
    QStringList configured;
    tOptionsWindowLink link;
    // The callback returns a new name only when the current one is "Default", so the second click
    // gets nullopt.
    link.SelectModem = [](const QString &current) -> std::optional<QString> {
        if (current == QLatin1String("Default"))
            return QStringLiteral("USB Modem");
        return std::nullopt;
    };
    link.ConfigureModem = [&configured](const QString &device) { configured << device; };
    dialog.SetWindowLink(link);
    // A default tOptions shows "Default" in the read-only modem field.
    dialog.SetToDialog(tOptions());
    auto *modem = Control<QLineEdit>(dialog, "e_Modem");
    EXPECT_TRUE(modem->isReadOnly());
    EXPECT_EQ(modem->text(), QStringLiteral("Default"));
    Control<QPushButton>(dialog, "b_SelectModem")->click();
    EXPECT_EQ(modem->text(), QStringLiteral("USB Modem"));
    Control<QPushButton>(dialog, "b_SelectModem")->click();
    EXPECT_EQ(modem->text(), QStringLiteral("USB Modem")) << "a cancelled selection changes nothing";
    // ConfigureModem is called with the device currently in the field.
    Control<QPushButton>(dialog, "b_ConfigureModem")->click();
    EXPECT_EQ(configured, QStringList({"USB Modem"}));
    EXPECT_EQ(dialog.GetFromDialog(tOptions()).e_Modem__Text, QStringLiteral("USB Modem"));
}

TEST_F(OptionsDialogTest, DictionaryListAndHelpLink)
{
    Tf_Options dialog;
    // Every name is listed, and only those in the second list start checked.
    dialog.SetDictionaryList({"de_DE", "en_US", "fr_FR"}, {"en_US"});
    auto *list = Control<QListWidget>(dialog, "lv_Dictionaries");
    EXPECT_EQ(Rows(list), QStringList({"de_DE-", "en_US+", "fr_FR-"}));
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Unchecked);
    // CheckedDictionaries follows the check states as they are at the moment it is called.
    EXPECT_EQ(dialog.CheckedDictionaries(), QStringList({"de_DE"}));

    QAction add(QStringLiteral("Add Dictionary"));
    QSignalSpy triggered(&add, &QAction::triggered);
    // b_AddDictionary triggers the action given here.
    dialog.SetAddDictionaryAction(&add);
    Control<QPushButton>(dialog, "b_AddDictionary")->click();
    EXPECT_EQ(triggered.count(), 1);

    QSignalSpy help(&dialog, &Tf_Options::HelpTopicRequested);
    // The label click emits HelpTopicRequested with the spelling topic.
    PromptHook::PushDialogAnswer([](QDialog &d) { ClickOn(Control<QLabel>(d, "lbl_MoreDictionaries")); });
    PromptHook::ExecDialog(dialog);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toString(), QStringLiteral("howto_SpellCheck"));
}

TEST_F(OptionsDialogWindowTest, OptionsCommandAppliesAndSavesOnOkOnly)
{
    MakeWindow(false);
    ASSERT_NE(window->OptionsDialog(), nullptr);
    QAction *command = Action("ac_Options");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&Options ..."));
    auto *tools = window->Menu(QStringLiteral("mi_Tools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(command));
    // The settings file path is taken before any dialog; the file must not exist until OK.
    const QString settingsFile = Options().sIniFile;

    PromptHook::PushDialogAnswer([](QDialog &d) {
        ClickOn(Control<QCheckBox>(d, "chb_MinimizeOnClosing"));
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    command->trigger();
    // Cancel leaves both the settings object and the window's behaviour unchanged.
    EXPECT_FALSE(Options().chb_MinimizeOnClosing__checked);
    EXPECT_FALSE(window->MinimizeOnClosing());
    EXPECT_FALSE(QFile::exists(settingsFile)) << "Cancel writes no settings";

    // The dialog is filled from the settings again: the cancelled edit is gone.
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto *box = Control<QCheckBox>(d, "chb_MinimizeOnClosing");
        EXPECT_FALSE(box->isChecked());
        ClickOn(box);
        ClickOn(Control<QPushButton>(d, "OKBtn"));
    });
    command->trigger();
    // OK applies the change to the settings object and to the window, and writes the file, where
    // the key is stored in [Window].
    EXPECT_TRUE(Options().chb_MinimizeOnClosing__checked);
    EXPECT_TRUE(window->MinimizeOnClosing());
    tIniFile ini;
    ASSERT_TRUE(ini.Load(settingsFile));
    EXPECT_EQ(ini.ReadString("Window", "chb_MinimizeOnClosing__checked", QString()), QStringLiteral("1"));
}

// The link under the dictionaries opens the help on spelling in the program itself, while the dialog stays
// open; the help window stays when the dialog closes.
TEST_F(OptionsDialogWindowTest, MoreDictionariesLinkOpensTheSpellingHelp)
{
    MakeWindow();
    // A help window left from before shows another page, hidden.
    if (Tf_Help *earlier = HelpWindow()) {
        earlier->ShowTopic(QStringLiteral("index"));
        earlier->hide();
    }
    bool dialogOpen = false;
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        Control<QTabWidget>(d, "Notebook")->setCurrentIndex(Tf_Options::pgAdvanced);
        ClickOn(Control<QLabel>(d, "lbl_MoreDictionaries"));
        // dialogOpen is taken right after the click, to prove the dialog was still visible while
        // the help opened.
        dialogOpen = d.isVisible();
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    Trigger("ac_Options");
    EXPECT_TRUE(dialogOpen);
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr) << "the link opened no help";
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("howto_SpellCheck"));
    // The topic's text is actually loaded into the help browser.
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Dictionaries")));
    help->close();
}

namespace {

// Counts the key presses that reach a widget of the help window.
class tKeysIntoHelp : public QObject
{
public:
    // The filter is installed on the whole application from the constructor, so it sees every
    // event.
    tKeysIntoHelp() { qApp->installEventFilter(this); }
    int Count() const { return fCount; }

protected:
    // Counts key presses whose receiver is a widget inside the help window. It returns false so
    // each key still reaches its widget.
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (event->type() == QEvent::KeyPress && widget && HelpWindow() && widget->window() == HelpWindow())
            ++fCount;
        return false;
    }

private:
    int fCount = 0;
};

} // namespace

// The help opened from the modal options dialog takes keys while the dialog is open (the dialog blocks every
// other window of the program), and stays open, taking keys, after the dialog is closed, the main window's
// again.
TEST_F(OptionsDialogWindowTest, HelpOpenedFromTheOptionsTakesKeysWhileTheyAreOpenAndAfter)
{
    MakeWindow();
    window->show();
    if (Tf_Help *earlier = HelpWindow())
        earlier->close();
    int keysInHelp = 0;
    tKeysIntoHelp counter;
    // Returns -1 when there is no help window with a native window. Otherwise it returns how many
    // key presses help widgets saw for one Down key.
    const auto pressInHelp = [&] {
        Tf_Help *help = HelpWindow();
        if (!help || !help->windowHandle())
            return -1;
        const int before = counter.Count();
        QTest::keyClick(help->windowHandle(), Qt::Key_Down);
        return counter.Count() - before;
    };
    bool dialogOpen = false;
    // The dialog runs its own modal loop. A timer firing every 20 ms finds it as the active modal
    // widget and acts from inside that loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Tf_Options *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        dialogOpen = true;
        Control<QTabWidget>(*dialog, "Notebook")->setCurrentIndex(Tf_Options::pgAdvanced);
        ClickOn(Control<QLabel>(*dialog, "lbl_MoreDictionaries"));
        keysInHelp = pressInHelp();
        // Escape closes the dialog, which ends its loop and lets Trigger return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();
    // Scripting is switched off only around Trigger, so the dialog executes for real, driven by
    // the timer.
    PromptHook::SetScripted(false);
    Trigger("ac_Options");
    PromptHook::SetScripted(true);
    ASSERT_TRUE(dialogOpen);
    EXPECT_GT(keysInHelp, 0) << "the dialog blocked the help it opened";
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible()) << "the help closed with the dialog";
    // Owned by the dialog it would be hidden and deleted with it, and stacked with a window that is gone.
    EXPECT_EQ(help->parentWidget(), window.get()) << "the help still belongs to the closed dialog";
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("howto_SpellCheck"));
    EXPECT_GT(pressInHelp(), 0) << "the help takes no keys after the dialog closed";
    help->close();
}

TEST_F(OptionsDialogWindowTest, ViewOptionsOpenOnTheChosenViewPage)
{
    MakeWindow(false);
    ASSERT_NE(window->OptionsDialog(), nullptr);
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto &options = static_cast<Tf_Options &>(d);
        EXPECT_EQ(options.ActivePage(), int(Tf_Options::pgView));
        EXPECT_EQ(options.ActiveViewPage(), QStringLiteral("Groups"));
        // The page is changed to Print inside the dialog, yet after it returns the active page is
        // View again.
        options.SetActivePage(Tf_Options::pgPrint);
    });
    window->ShowViewOptions(Tf_Options::vpGroups);
    // The requested page is made the active one again, for the next showing without a page.
    EXPECT_EQ(window->OptionsDialog()->ActivePage(), int(Tf_Options::pgView));
}

// The window's modem is dialed on its serial port as it is: Configure Modem is greyed and says why, also
// with hints off, instead of being a button that does nothing.
TEST_F(OptionsDialogWindowTest, ConfigureModemIsGreyedWithItsReason)
{
    // The settings file turns hints off, so the tooltip seen below must be the reason itself and
    // not a hint.
    ASSERT_TRUE(qortest::WriteFileBytes(IniFile(), "[Window]\r\nchb_ShowHints__checked=0\r\n"));
    MakeWindow(false);
    PromptHook::PushDialogAnswer([](QDialog &d) {
        auto *configure = Control<QPushButton>(d, "b_ConfigureModem");
        EXPECT_FALSE(configure->isEnabled());
        // The greyed button's tooltip gives the reason, ModemNotConfigurableHint, while Select
        // Modem stays enabled.
        EXPECT_EQ(configure->toolTip(), Tf_Options::ModemNotConfigurableHint());
        EXPECT_TRUE(Control<QPushButton>(d, "b_SelectModem")->isEnabled());
        ClickOn(Control<QPushButton>(d, "CancelBtn"));
    });
    Trigger("ac_Options");
}
