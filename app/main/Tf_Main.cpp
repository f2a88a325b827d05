#include "app/main/Tf_Main.h"

#include <QApplication>

Tf_Main::Tf_Main(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("f_Main"));
    setWindowTitle(QApplication::applicationName());
    resize(900, 600);
}

Tf_Main::~Tf_Main() = default;
