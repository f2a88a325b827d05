/*
 * Checks the Help menu, the About box, the web-site and support-mail addresses read from the
 * settings file, and the help viewer. fOpened holds every URL the program asked to open, so links
 * are judged by what it recorded. PromptHook answers message boxes and dialogs that were pushed
 * before the action that shows them. Addresses exist only after SetHelpSettings writes them into
 * the "Help" section of the INI file named by Options().sIniFile. The About box reads them when it
 * is built, so a second box is made after they are written.
 */
#include "app/dialogs/tf_About.h"
#include "app/help/AppVersion.h"
#include "app/help/HelpViewer.h"
#include "app/help/WebSite.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/support/OpenRecordingFixture.h"
#include "platform/system/PromptHook.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class HelpAboutTest : public qortest::OpenRecordingFixture
{
protected:
    // The "Help" keys of the settings file, where the addresses come from.
    static void SetHelpSettings(const QString &site, const QString &mail = QString())
    {
        // The INI file's folder is created first, and each write replaces the whole file. An
        // omitted mail address is written as an empty value.
        QDir().mkpath(QFileInfo(Options().sIniFile).path());
        ASSERT_TRUE(qortest::WriteFileBytes(Options().sIniFile,
                                            "[Help]\r\nWebSite__URL=" + site.toUtf8() +
                                                "\r\nSupportMail__Address=" + mail.toUtf8() + "\r\n"));
    }
};

// Separators become "-" so that the order of commands and separators can be compared as one joined
// string.
QStringList ActionNamesOf(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

} // namespace

TEST_F(HelpAboutTest, TheHelpMenuListsItsCommandsInOrder)
{
    MakeWindow(false);
    const auto *menu = window->Menu(QStringLiteral("mi_Help"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Help"));
    EXPECT_EQ(
        ActionNamesOf(menu).join(QLatin1Char(' ')),
        QStringLiteral("ac_Help_Contents ac_Help_OpenSampleFile ac_Help_HomePage ac_Help_CheckVersion - "
                       "ac_Help_About"));
    // ac_Tools_Flash is not in the Help menu but is checked here as well. PortableText gives an
    // empty string for an action without a shortcut.
    const struct
    {
        const char *name;
        const char *caption;
        const char *shortcut;
    } rows[] = {
        {"ac_Help_Contents", "Contents", "F1"},
        {"ac_Help_OpenSampleFile", "Open Sample File", ""},
        {"ac_Help_HomePage", "qorCardfile &Home Page", ""},
        {"ac_Help_CheckVersion", "Check for Updates...", ""},
        {"ac_Help_About", "&About qorCardfile", ""},
        {"ac_Tools_Flash", "&Flash drive", ""},
    };
    for (const auto &row : rows) {
        QAction *action = window->Action(QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(row.shortcut));
    }
    EXPECT_EQ(window->Action(QStringLiteral("ac_Tools_Flash"))->toolTip(), QStringLiteral("USB Flash drive"));
}

TEST_F(HelpAboutTest, TheAboutBoxShowsTheProductVersionAndLibraries)
{
    // One version everywhere: the about box, the window caption and the update check use the same text.
    EXPECT_EQ(ProgramVersion(), QStringLiteral("4.1.08"));
    EXPECT_EQ(ProgramVersionDate(), QStringLiteral("(2011.11.19)"));

    MakeWindow(false);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - qorCardfile ") + ProgramVersion()))
        << window->windowTitle().toStdString();
    bool seen = false;
    // The answer runs while the About box is shown modally. Clicking OK closes it, and seen proves
    // the answer ran. An ASSERT in the lambda only leaves the lambda.
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        auto *about = qobject_cast<tf_About *>(&d);
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
        EXPECT_FALSE(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << "a dialog has no minimise and maximise buttons";
        EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(about->lbl_Version()->text(), QStringLiteral("Version ") + ProgramVersion());
        EXPECT_EQ(about->lbl_VersionDate()->text(), ProgramVersionDate());
        EXPECT_EQ(about->lbl_URL()->text(), QStringLiteral("visit QOR Cardfile Web Site"));
        EXPECT_EQ(about->lbl_MailTo()->text(), QStringLiteral("mail to author"));
        QStringList texts;
        for (const QLabel *label : about->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(QStringLiteral("qorCardfile")));
        const QString all = texts.join(QLatin1Char('\n'));
        for (const char *library : {"Qt", "libzip", "Hunspell"})
            EXPECT_TRUE(all.contains(QString::fromLatin1(library))) << library;
        auto *ok = about->findChild<QPushButton *>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        ok->click();
    });
    window->Action(QStringLiteral("ac_Help_About"))->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(HelpAboutTest, TheLinksOpenOnlyConfiguredAddresses)
{
    tf_About about;
    // Nothing set: the user is told, nothing is opened. The mail link is greyed and says why in its tooltip;
    // a click on it does nothing.
    EXPECT_FALSE(about.lbl_MailTo()->isEnabled());
    EXPECT_EQ(about.lbl_MailTo()->toolTip(), NoMailAddressMessage());
    EXPECT_TRUE(about.lbl_MailTo()->toolTip().contains(QStringLiteral("SupportMail__Address")));
    // Only one prompt is expected. The web-site click raises NoWebSiteMessage, answered by this
    // Ok. The disabled mail label raises nothing.
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(about.lbl_URL(), Qt::LeftButton);
    QTest::mouseClick(about.lbl_MailTo(), Qt::LeftButton);
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text, NoWebSiteMessage());
    EXPECT_TRUE(fOpened.isEmpty());

    // The About box opened again after the addresses are set.
    SetHelpSettings(QStringLiteral("https://cards.example.org/qor"), QStringLiteral("help@example.org"));
    tf_About withAddress;
    EXPECT_TRUE(withAddress.lbl_MailTo()->isEnabled());
    EXPECT_EQ(withAddress.lbl_MailTo()->toolTip(), QStringLiteral("help@example.org"));
    // The site opens at once, with a trailing slash added. Each mail click asks first: Cancel
    // opens nothing and Ok opens a mailto URL whose subject names the program and its version.
    QTest::mouseClick(withAddress.lbl_URL(), Qt::LeftButton);
    PromptHook::PushButton(QMessageBox::Cancel);
    QTest::mouseClick(withAddress.lbl_MailTo(), Qt::LeftButton);
    PromptHook::PushButton(QMessageBox::Ok);
    QTest::mouseClick(withAddress.lbl_MailTo(), Qt::LeftButton);
    ASSERT_EQ(fOpened.size(), 2);
    EXPECT_EQ(fOpened[0].toString(), QStringLiteral("https://cards.example.org/qor/"));
    EXPECT_EQ(fOpened[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(fOpened[1].path(), QStringLiteral("help@example.org"));
    EXPECT_EQ(QUrlQuery(fOpened[1]).queryItemValue(QStringLiteral("subject")),
              QStringLiteral("qorCardfile ") + ProgramVersion());

    // Addresses that are not one plain web site or one plain mail address are not used.
    const struct
    {
        const char *site;
        const char *mail;
    } unusable[] = {
        {"file:///etc/", "a@b.org?cc=other@c.org"},
        {"javascript:alert(1)", "a@b.org&bcc=x@y.org"},
        {"www.example.org", "a@@b.org"},
        {"http://", "a@b.org,c@d.org"},
    };
    // Each row is rejected. The sites fail for a file scheme, a javascript scheme, a missing
    // scheme and an empty host. The mails fail for a query, extra fields, a doubled "@" and a list
    // of addresses.
    for (const auto &row : unusable) {
        SetHelpSettings(QString::fromLatin1(row.site), QString::fromLatin1(row.mail));
        EXPECT_TRUE(HomePageURL().isEmpty()) << row.site;
        EXPECT_TRUE(VersionFileURL().isEmpty()) << row.site;
        EXPECT_TRUE(SupportMailAddress().isEmpty()) << row.mail;
    }
    // The query and fragment are dropped, and each page name is appended under the site's path.
    SetHelpSettings(QStringLiteral("http://example.org/a/b?x=1#f"));
    EXPECT_EQ(DownloadPageURL().toString(), QStringLiteral("http://example.org/a/b/download.htm"));
    EXPECT_EQ(VersionFileURL().toString(), QStringLiteral("http://example.org/a/b/qorCardfileVersion.txt"));
}

TEST_F(HelpAboutTest, TheHomePageCommandNeedsTheWebSiteSetting)
{
    MakeWindow(false);
    // Without a web-site setting the command only shows NoWebSiteMessage. Once the setting is
    // written, the next trigger opens it without being rebuilt.
    PromptHook::PushButton(QMessageBox::Ok);
    window->Action(QStringLiteral("ac_Help_HomePage"))->trigger();
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text, NoWebSiteMessage());
    EXPECT_TRUE(fOpened.isEmpty());
    SetHelpSettings(QStringLiteral("http://example.org"));
    window->Action(QStringLiteral("ac_Help_HomePage"))->trigger();
    ASSERT_EQ(fOpened.size(), 1);
    EXPECT_EQ(fOpened[0].toString(), QStringLiteral("http://example.org/"));
}

TEST_F(HelpAboutTest, HelpOpensAtTheContentsAndAtNamedTopics)
{
    const QStringList topics = HelpTopics();
    for (const char *topic : {"index", "overview", "what_is_new", "Editing_Styles", "usb_flash_drive"})
        EXPECT_TRUE(topics.contains(QString::fromLatin1(topic))) << topic;

    MakeWindow(false);
    window->Action(QStringLiteral("ac_Help_Contents"))->trigger();
    Tf_Help *help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Whole, in the middle of the screen.
    const QRect area = help->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(help->frameGeometry())) << "the help window opens on the screen";
    EXPECT_LE((help->frameGeometry().center() - area.center()).manhattanLength(), 40);
    EXPECT_EQ(help->CurrentTopic(), QStringLiteral("index"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(QStringLiteral("Contents")));

    const struct
    {
        const char *asked;
        const char *shown;
        const char *heading;
    } rows[] = {
        {"what_is_new", "what_is_new", "What is New"},
        {"Editing_Styles", "Editing_Styles", "Editing Styles"},
        {"no_such_topic", "index", "qorCardfile Help"},
        {"../../etc/passwd", "index", "qorCardfile Help"},
    };
    // The same window is reused for each topic. An unknown name and a name leading out of the help
    // both fall back to "index".
    for (const auto &row : rows) {
        EXPECT_EQ(ShowHelpTopic(QString::fromLatin1(row.asked)), help) << "one help window";
        EXPECT_EQ(help->CurrentTopic(), QString::fromLatin1(row.shown)) << row.asked;
        EXPECT_TRUE(help->Browser()->toPlainText().startsWith(QString::fromLatin1(row.heading))) << row.asked;
    }

    // Every link of every page leads to a page of the help.
    for (const QString &topic : topics) {
        help->ShowTopic(topic);
        const QString html = help->Browser()->document()->toHtml();
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        for (auto match = href.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            ASSERT_TRUE(target.endsWith(QLatin1String(".html"))) << target.toStdString();
            EXPECT_TRUE(topics.contains(target.chopped(5)))
                << topic.toStdString() << " -> " << target.toStdString();
        }
    }
}
