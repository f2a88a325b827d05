#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QTabWidget;

// "Apply Styles Options": which text and paragraph properties take part when styles are compared.
// The lists show the working sets (a checked item is compared); OK writes them back. "Restore
// Defaults" puts the factory set in force at once, whatever button closes the dialog afterwards.
class tf_StylesOptions : public QDialog
{
    Q_OBJECT

public:
    explicit tf_StylesOptions(QWidget *owner);

    // The check lists whose object names keep their first spelling, chlb_TextProprties and
    // chlb_ParaProprties.
    QListWidget *chlb_TextProperties() const { return fchlb_TextProperties; }
    QListWidget *chlb_ParaProperties() const { return fchlb_ParaProperties; }
    QLabel *lbl_TextToDefault() const { return flbl_TextToDefault; }
    QLabel *lbl_ParaToDefault() const { return flbl_ParaToDefault; }

    void PopulateTextPropertiesList();
    void PopulateParaPropertiesList();
    void UpdateSameTextProperties();
    void UpdateSameParaProperties();
    void b_OkClick();
    void lbl_TextToDefaultClick();
    void lbl_ParaToDefaultClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *fPages = nullptr;
    QListWidget *fchlb_TextProperties = nullptr;
    QListWidget *fchlb_ParaProperties = nullptr;
    QLabel *flbl_TextToDefault = nullptr;
    QLabel *flbl_ParaToDefault = nullptr;
};
