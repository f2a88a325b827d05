#pragma once

#include <QDialog>

class QListWidget;

// A small dialog offering a list to choose one entry from (Paste Special's forms, the list styles of
// Bullets and Numbering). Takes the entries and returns the chosen row.
class Tf_Choice : public QDialog
{
    Q_OBJECT

public:
    Tf_Choice(const QString &caption, const QString &label, const QStringList &entries, int current,
              QWidget *parent = nullptr);
    QListWidget *lb_Items() const { return flb_Items; }
    int Chosen() const;

    // Runs the dialog; the chosen row, or -1 when cancelled.
    static int Choose(QWidget *parent, const QString &caption, const QString &label,
                      const QStringList &entries, int current = 0);

private:
    QListWidget *flb_Items;
};
