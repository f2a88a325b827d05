#pragma once

// The export's save dialog and the options panel shown inside it. The panel ("Export cards:", "List
// Only", "Page break after each card") sits below the dialog's own controls and edits the export
// settings as the user changes it; each opening starts at "All Cards".
//
// The dialog asks nothing itself: the caller asks before overwriting, so every question goes through the
// program's prompts. The name it returns carries the extension of the chosen type.

#include <QFileDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;

class Tf_Export : public QWidget
{
    Q_OBJECT

public:
    // Creates the panel inside aDlg's window, below its controls, and grows the window by its height.
    static Tf_Export *CreateForDialog(QFileDialog *aDlg);

    QComboBox *cb_ExportCards() const { return fcb_ExportCards; }
    QCheckBox *chb_ExportListOnly() const { return fchb_ExportListOnly; }
    QCheckBox *chb_export_PageBreaks() const { return fchb_export_PageBreaks; }
    // Back to the state of a new opening: "All Cards", "List Only" unchecked, page breaks from the settings.
    void Reset();

private:
    explicit Tf_Export(QFileDialog *aDlg);
    void cb_ExportCardsChange(int index);
    void chb_ExportListOnlyClick(bool checked);
    void chb_export_PageBreaksClick(bool checked);

    QFileDialog *FDlg;
    QGroupBox *fgb = nullptr;
    QComboBox *fcb_ExportCards = nullptr;
    QCheckBox *fchb_ExportListOnly = nullptr;
    QCheckBox *fchb_export_PageBreaks = nullptr;
};

class Tdlg_Export : public QFileDialog
{
    Q_OBJECT

public:
    // The export types in the order of the filter list.
    enum tType { etRTF = 0, etText, etHTML, etXML, etDelimited, etQor3 };

    explicit Tdlg_Export(QWidget *parent, const QString &folder = QString());

    // The chosen type and the chosen file, whose extension follows the type.
    tType ChosenType() const;
    QString ChosenFileName() const;
    Tf_Export *Panel() const { return FCustDlgForm; }

    static QStringList Filters();
    // fName with the first extension of the type added, unless it already ends in one of the type's.
    static QString WithTypeExtension(const QString &fName, tType type);

private:
    // Made per command, so each opening starts from the panel's reset state; asking again after a
    // refused overwrite keeps what the user chose.
    Tf_Export *FCustDlgForm = nullptr;
};
