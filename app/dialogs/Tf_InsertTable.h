#pragma once

#include <QDialog>

class QSpinBox;

// "Insert Table": the number of rows and columns.
class Tf_InsertTable : public QDialog
{
    Q_OBJECT

public:
    Tf_InsertTable(int rows, int columns, QWidget *parent = nullptr);
    int Rows() const;
    int Columns() const;

    // True and the chosen size after OK.
    static bool Choose(QWidget *parent, int &rows, int &columns);

private:
    QSpinBox *fse_Rows;
    QSpinBox *fse_Columns;
};
