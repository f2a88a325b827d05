#include "app/main/StartupArguments.h"
#include "app/main/Tf_Main.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    // The program-wide objects come first, in this order: the card model's CurrentCardFile and VisibleCards,
    // the style-comparison ignore sets, then Options, which needs the application name for its folders and
    // so follows QApplication here; each is created by its own unit as it is first used.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));

    // Taken before the start-up makes the default card folder current.
    const tStartupArguments arguments =
        tStartupArguments::Parse(QApplication::arguments().mid(1), QDir::currentPath());

    Tf_Main f_Main(arguments);
    f_Main.ShowAtStart(Tf_Main::ReadStartMinimizedSetting());
    return app.exec();
}
