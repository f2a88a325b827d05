/*
 * Provides the Help menu commands and a generated keyboard-shortcut help page. Table registers the
 * actions, and Create registers KeysHelpPage as the generator for the help topic keys. That
 * generator walks the main window's menu bar and then all named actions, listing each action that
 * has shortcuts once. The other handlers open help topics, the home page, a sample card file, a
 * version check, and the About and Flash drive dialogs; the web handlers stop with an information
 * message when their URL is empty.
 */
#include "app/main/areas/HelpCommands.h"

#include "app/dialogs/Tf_flash.h"
#include "app/dialogs/tf_About.h"
#include "app/help/HelpViewer.h"
#include "app/help/VersionCheck.h"
#include "app/help/WebSite.h"
#include "app/main/base/MainWindowLink.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

std::span<const tActionDefFor<tHelpCommands>> tHelpCommands::Table()
{
    static const tActionDefFor<tHelpCommands> actions[] = {
        {"ac_Help_Contents", "Contents", "F1", "Help &Contents", &tHelpCommands::ac_Help_ContentsExecute},
        {"ac_Help_OpenSampleFile", "Open Sample File", "", "", &tHelpCommands::ac_Help_OpenSampleFileExecute},
        {"ac_Help_HomePage", "qorCardfile &Home Page", "", "", &tHelpCommands::ac_Help_HomePageExecute},
        {"ac_Help_CheckVersion", "Check for Updates...", "", "", &tHelpCommands::ac_Help_CheckVersionExecute},
        {"ac_Help_About", "&About qorCardfile", "", "About", &tHelpCommands::ac_Help_AboutExecute},
        {"ac_Tools_Flash", "&Flash drive", "", "USB Flash drive", &tHelpCommands::ac_Tools_FlashExecute},
    };
    return actions;
}

void tHelpCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tHelpCommands::Create()
{
    // The generator holds a QPointer, so once the area is destroyed, asking for the topic yields
    // an empty string instead of calling into a deleted object.
    SetGeneratedHelpTopic(QStringLiteral("keys"), [area = QPointer<tHelpCommands>(this)] {
        return area ? area->KeysHelpPage() : QString();
    });
}

namespace {

// Turns a menu caption into display text: mnemonic markers go, && becomes a literal &, and a
// trailing ellipsis is dropped; for example, &Dial... gives Dial.
QString PlainCaption(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption.trimmed();
}

// The actions of a menu and its submenus, in the order they stand. A command that opens a submenu is a
// command of its own too (Print runs at once from its key or button; its submenu chooses what to print).
void CollectMenuActions(const QMenu *menu, QList<QAction *> &out)
{
    // The contains check keeps an action reachable from two menus to one entry, and a submenu's
    // entries follow right after the action that opens it.
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !out.contains(action))
            out.append(action);
        if (action->menu())
            CollectMenuActions(action->menu(), out);
    }
}

} // namespace

QString tHelpCommands::KeysHelpPage() const
{
    QString html = QStringLiteral("<html><head><title>Keyboard Shortcuts</title></head><body>"
                                  "<h1>Keyboard Shortcuts</h1>"
                                  "<p>Every command that has a key, under the menu it stands in. Where a "
                                  "command has two keys, either works.</p>");
    // listed is shared by every section, so an action appears only under the first menu that holds
    // it, and Other commands gets only those found in no menu.
    QList<QAction *> listed;
    const auto section = [&html, &listed](const QString &title, const QList<QAction *> &actions) {
        QString rows;
        for (QAction *action : actions) {
            // Actions without any shortcut are left out, so a menu with none produces no heading
            // at all because rows stays empty.
            if (action->shortcuts().isEmpty() || listed.contains(action))
                continue;
            listed.append(action);
            QStringList keys;
            for (const QKeySequence &key : action->shortcuts())
                keys << key.toString(QKeySequence::PortableText).toHtmlEscaped();
            rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(PlainCaption(action->text()).toHtmlEscaped(), keys.join(QStringLiteral(", ")));
        }
        if (!rows.isEmpty())
            html += QStringLiteral("<h2>%1</h2><table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                                   "<tr><th>Command</th><th>Keys</th></tr>%2</table>")
                        .arg(title.toHtmlEscaped(), rows);
    };
    // Sections follow the menu bar from left to right; without a main window only Other commands
    // is produced.
    if (QMainWindow *window = Window().MainWindow()) {
        for (QAction *top : window->menuBar()->actions()) {
            QMenu *menu = top->menu();
            if (!menu)
                continue;
            // Asked for by name, a menu comes with its entries: the window puts them in when first needed.
            if (!menu->objectName().isEmpty())
                if (QMenu *filled = Window().Menu(menu->objectName()))
                    menu = filled;
            QList<QAction *> actions;
            CollectMenuActions(menu, actions);
            section(PlainCaption(top->text()) + QStringLiteral(" menu"), actions);
        }
    }
    QList<QAction *> others;
    // The action list's names cover every registered action, so this catches actions with keys
    // that no menu carries.
    for (const QString &name : Window().Actions().Names())
        others.append(Window().Actions().Find(name));
    section(QStringLiteral("Other commands"), others);
    html +=
        QStringLiteral("<p>Keys of the editor, the card list and the filter box that belong to no command "
                       "are described on the pages <a href=\"editing.html\">Editing cards</a> and "
                       "<a href=\"cards.html\">Cards and the card list</a>.</p>"
                       "<p><a href=\"index.html\">Contents</a></p></body></html>");
    return html;
}

void tHelpCommands::ShowContents()
{
    ShowHelpTopic(QStringLiteral("index"));
}

void tHelpCommands::ShowWhatIsNew()
{
    ShowHelpTopic(QStringLiteral("what_is_new"));
}

void tHelpCommands::ShowHomePage()
{
    const QUrl home = HomePageURL();
    // An empty URL is answered with NoWebSiteMessage instead of an attempt to open it.
    if (home.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    ShellOpenURL(home);
}

void tHelpCommands::ac_Help_OpenSampleFileExecute()
{
    QString folder = Options().e_DefaultLocation__Text;
    // The slash is added only when missing, so joining the file name never doubles or drops it.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString sample = folder + QStringLiteral("Sample.qor");
    // The program ships the sample in its data folder, which the user cannot write to: the first use puts
    // a copy of it into the default card folder, where it opens like any other card file.
    if (!QFileInfo::exists(sample)) {
        const QString shipped = ProgramDataFile(QStringLiteral("Sample.qor"));
        // When the folder can't be made or the copy fails, the shipped file itself is opened.
        // After a successful copy, the copy is given owner write permission so it can be changed
        // like any card file.
        if (!shipped.isEmpty() && !(QDir().mkpath(folder) && QFile::copy(shipped, sample)))
            sample = shipped;
        else if (!shipped.isEmpty())
            QFile::setPermissions(sample, QFile::permissions(sample) | QFileDevice::WriteOwner);
    }
    Window().OpenFile(sample);
}

void tHelpCommands::ac_Help_CheckVersionExecute()
{
    const QUrl versionFile = VersionFileURL();
    if (versionFile.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor however CheckForNewerVersion is left, including by an
    // exception.
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    CheckForNewerVersion(versionFile, DownloadPageURL());
}

void tHelpCommands::ac_Help_AboutExecute()
{
    // Both dialogs live on the stack and run modally through PromptHook::ExecDialog with the
    // window's dialog parent.
    tf_About f_About(Window().DialogParent());
    PromptHook::ExecDialog(f_About);
}

void tHelpCommands::ac_Tools_FlashExecute()
{
    Tf_flash f_flash(Window().DialogParent());
    PromptHook::ExecDialog(f_flash);
}
