#include "app/main/Tf_Main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorCardfile"));
    Tf_Main window;
    window.show();
    return app.exec();
}
