#include "app/support/MainWindowFixture.h"

#include "app/help/HelpViewer.h"
#include "app/main/list/CardListModel.h"
#include "app/main/list/CardListView.h"
#include "app/oOptions.h"
#include "model/oCrd.h"
#include "platform/system/CardFileLock.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTest>
#include <QWidget>

namespace qortest {

void MainWindowFixture::SetUp()
{
    // The window moves the current folder (to the default card folder, to an old file's folder), which
    // may be the home that goes at the end.
    fSavedCurrentFolder = QDir::currentPath();
    ProgramHomeFixture::SetUp();
    if (HasFatalFailure())
        return;
    // Tests write the settings file a start-up reads before any window has written it.
    QDir().mkpath(QFileInfo(IniFile()).path());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The copied cards and the dictionaries folder are the home's, never the user's, and tests running
    // side by side never share a clipboard file.
    QDir().mkpath(Path(QStringLiteral("tmp")));
    QDir().mkpath(Path(QStringLiteral("data")));
    fTempDir.emplace("TMPDIR", Path(QStringLiteral("tmp")));
    fDataHome.emplace("XDG_DATA_HOME", Path(QStringLiteral("data")));
    fNoRuntimeDir.emplace("XDG_RUNTIME_DIR");
    // Nor are the system's dictionaries the machine's: a first start would choose one of them.
    QDir().mkpath(Path(QStringLiteral("system-dictionaries")));
    fSystemDictionaries.emplace("DICPATH", Path(QStringLiteral("system-dictionaries")));
    // Copied cards outlive a window (closing asks about them): no test starts or ends with any.
    QFile::remove(Tf_Main::GetClipboardFileName());
    // The keys held are the application's, not a window's: a test that ended on a Ctrl+click would make
    // every selection of the next test a Ctrl+selection.
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        QWidget neutral;
        neutral.setAttribute(Qt::WA_DontShowOnScreen);
        neutral.show();
        QTest::mouseClick(&neutral, Qt::LeftButton);
    }
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

void MainWindowFixture::TearDown()
{
    CloseWindow();
    // The help window is the program's, not the main window's: a test that opened it leaves none for the
    // next.
    if (HelpWindow())
        HelpWindow()->close();
    ReleaseCardFileLock();
    QFile::remove(Tf_Main::GetClipboardFileName());
    ProgramHomeFixture::TearDown();
    QLocale::setDefault(QLocale::system());
    fSystemDictionaries.reset();
    fNoRuntimeDir.reset();
    fDataHome.reset();
    fTempDir.reset();
    QDir::setCurrent(fSavedCurrentFolder);
    QCoreApplication::processEvents();
}

Tf_Main &MainWindowFixture::MakeWindow(bool show, const tStartupArguments &arguments)
{
    window = std::make_unique<Tf_Main>(arguments);
    if (show)
        window->show();
    return *window;
}

void MainWindowFixture::CloseWindow()
{
    window.reset();
    QCoreApplication::processEvents();
}

Tf_Main &MainWindowFixture::MakeUnprotectedWindowWithBackups()
{
    Options().chb_Backup__checked = true;
    Options().e_BackupLocation__Text.clear();
    MakeWindow(false);
    window->ZipMaster().SetPassword(QString());
    window->ZipMaster().SetAddEncrypt(false);
    return *window;
}

void MainWindowFixture::PlainCardListOptions(bool showIcons)
{
    tOptions &o = Options();
    o.cb_SortCards__ItemIndex = 0;
    o.DefaultCardIcon = -1;
    o.ac_Card_ShowIcons__checked = showIcons;
}

void MainWindowFixture::ListAllCards()
{
    window->SetToForm(true);
    window->SetSelectedTab(QStringLiteral("all"), nullptr);
    window->UpdateList();
}

TCard *MainWindowFixture::Card(const char *title) const
{
    return window->CardFile().Cards->GetCardbyTitle(QString::fromUtf8(title));
}

QStringList MainWindowFixture::Rows() const
{
    QStringList rows;
    const tCardListModel *model = window->LVModel();
    for (int i = 0; i < model->rowCount(); ++i)
        rows.append(model->data(model->index(i), Qt::DisplayRole).toString());
    return rows;
}

void MainWindowFixture::SelectRows(const QList<int> &rows)
{
    QItemSelectionModel *selection = window->LV()->selectionModel();
    selection->clearSelection();
    for (const int row : rows)
        selection->select(window->LVModel()->index(row), QItemSelectionModel::Select);
    selection->setCurrentIndex(window->LVModel()->index(rows.first()), QItemSelectionModel::NoUpdate);
}

QAction *MainWindowFixture::Action(const char *name) const
{
    return window ? window->Action(QString::fromLatin1(name)) : nullptr;
}

void MainWindowFixture::Trigger(const char *name)
{
    QAction *action = Action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

} // namespace qortest
