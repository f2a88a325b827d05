#pragma once

#include <QMainWindow>

// The main window. Its commands live in one source file per command area (FileCommands.cpp,
// CardList.cpp, ...); the state they share is declared here once.
class Tf_Main : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tf_Main(QWidget *parent = nullptr);
    ~Tf_Main() override;
};
