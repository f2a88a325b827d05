#include "app/main/Tf_Main.h"

#include "app/dialogs/Tf_progress.h"
#include "app/main/CardFinder.h"
#include "app/main/oBookmark.h"
#include "platform/richedit/RVHunSpell.h"
#include "platform/system/InstanceChannel.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QApplication>
#include <QIcon>

static void InitMainResources()
{
    // The icons live in this static library; naming its resource keeps the linker from dropping them.
    Q_INIT_RESOURCE(qorcardfile);
}

Tf_Main::Tf_Main(const tStartupArguments &arguments, QWidget *parent)
    : QMainWindow(parent)
    , fStartupArguments(arguments)
{
    InitMainResources();
    setObjectName(QStringLiteral("f_Main"));
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(QIcon(QStringLiteral(":/icons/qorcardfile.png")));
    setMinimumSize(400, 400);
    resize(774, 620);
    SetProgressOwner(this);
    CreateActions();
    CreateCardList();
    CreateCardEditor();
    CreateCardCommands();
    CreateFilterBox();
    CreateSearchDialogs();
    CreateMenus();
    CreateDialToolbar();
    CreateGroupTabs();
    CreateBookmarkMenus();
    CreateCardClipboard();
    CreateTrayIcon();
    CreateOptionsDialog();
    CreateSpelling();
    SetupFileCommands();
    FormCreate();
}

Tf_Main::~Tf_Main() = default;

void Tf_Main::CreateActions()
{
    for (const std::span<const tActionDef> table :
         {FileActions(), CardListActions(), CardActions(), HelpActions(), UsbActions(), ToolsActions(),
          GroupActions(), EditActions(), FilterActions(), SearchActions(), BookmarkActions(),
          ClipboardActions(), DialActions(), SpellActions()}) {
        for (const tActionDef &def : table) {
            QAction *action = fActions.Add(def, this);
            connect(action, &QAction::triggered, this, [this, handler = def.Handler] { (this->*handler)(); });
        }
    }
}

QAction *Tf_Main::Action(const QString &name) const
{
    return fActions.Find(name);
}

QStringList Tf_Main::ActionNames() const
{
    return fActions.Names();
}

void Tf_Main::SetStatus(tStatus status)
{
    fStatus = status;
}

void Tf_Main::SetMinimizeOnClosing(bool value)
{
    fMinimizeOnClosing = value;
}
