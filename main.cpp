#include "app/main/StartupArguments.h"
#include "app/main/Tf_Main.h"
#include "app/oOptionsPaths.h"
#include "platform/system/QORpaths.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    // The program-wide objects go before the main window, in this order: the card model's CurrentCardFile and
    // VisibleCards, the style-comparison ignore sets, then Options, which comes after the application's name
    // is set because its folders are named after it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));

    tSettingsPlaces places;
    places.IsRunningFromRemovableDrive = [] { return IsRunningFromRemovableDrive(); };
    SetSettingsPlaces(places);

    // Taken before the start-up makes the default card folder current.
    const tStartupArguments arguments =
        tStartupArguments::Parse(QApplication::arguments().mid(1), QDir::currentPath());

    const bool startMinimized = Tf_Main::ReadStartMinimizedSetting();
    Tf_Main f_Main(arguments);
    f_Main.ShowAtStart(startMinimized);
    return app.exec();
}
