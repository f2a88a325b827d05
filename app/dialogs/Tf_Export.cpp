/*
 * Provides a Qt (non-native) save dialog with one name filter per export type and inserts an
 * options panel into the dialog's layout. The panel writes each change straight into Options(),
 * which the export later reads, so it needs no OK of its own. The selected filter's position in
 * Filters() gives the tType, and ChosenFileName adds that type's extension when the typed name
 * lacks one. Types() is the single table behind the filter text, the type order and the
 * extensions.
 */
#include "app/dialogs/Tf_Export.h"

#include "app/oOptions.h"
#include "cardlogic/CardJoin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Name and extensions of each type, in the order of Tdlg_Export::tType.
struct tTypeDef
{
    // The filter text is also the key ChosenType() looks up in selectedNameFilter(), so it must
    // stay unique among the entries.
    const char *Filter;
    // The first extension is the one appended to a bare name; the others are only accepted as they
    // are.
    QStringList Extensions;
};

// Built once, on first use, and shared by every dialog.
const std::vector<tTypeDef> &Types()
{
    static const std::vector<tTypeDef> types = {
        {"Rich Text Format (*.rtf)", {QStringLiteral("rtf")}},
        {"Plain Text (*.txt)", {QStringLiteral("txt")}},
        {"Web Page (*.html)", {QStringLiteral("html")}},
        {"xml file (*.xml)", {QStringLiteral("xml")}},
        {"Delimited Text (*.csv *.txt)", {QStringLiteral("csv"), QStringLiteral("txt")}},
        {"QOR Cardfile version 3 file (*.qor)", {QStringLiteral("qor")}},
    };
    return types;
}

} // namespace

// The file dialog is the parent, so the panel is deleted together with it.
Tf_Export::Tf_Export(QFileDialog *aDlg)
    : QWidget(aDlg)
    , FDlg(aDlg)
{
    setObjectName(QStringLiteral("f_Export"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    fgb = new QGroupBox(this);
    fgb->setObjectName(QStringLiteral("gb"));
    outer->addWidget(fgb);
    auto *row = new QHBoxLayout(fgb);
    auto *label = new QLabel(QStringLiteral("Export cards:"), fgb);
    fcb_ExportCards = new QComboBox(fgb);
    fcb_ExportCards->setObjectName(QStringLiteral("cb_ExportCards"));
    fcb_ExportCards->addItems({QStringLiteral("All Cards"), QStringLiteral("All Group"),
                               QStringLiteral("Filtered Cards"), QStringLiteral("Selected Cards"),
                               QStringLiteral("Selected Text")});
    label->setBuddy(fcb_ExportCards);
    fchb_ExportListOnly = new QCheckBox(QStringLiteral("List Only"), fgb);
    fchb_ExportListOnly->setObjectName(QStringLiteral("chb_ExportListOnly"));
    fchb_export_PageBreaks = new QCheckBox(QStringLiteral("Page &break after each card"), fgb);
    fchb_export_PageBreaks->setObjectName(QStringLiteral("chb_export_PageBreaks"));
    row->addWidget(label);
    row->addWidget(fcb_ExportCards);
    row->addSpacing(12);
    row->addWidget(fchb_ExportListOnly);
    row->addWidget(fchb_export_PageBreaks);
    row->addStretch(1);

    // Connected only after the items are added, so filling the combo writes nothing to the
    // settings.
    connect(fcb_ExportCards, &QComboBox::currentIndexChanged, this, &Tf_Export::cb_ExportCardsChange);
    connect(fchb_ExportListOnly, &QCheckBox::toggled, this, &Tf_Export::chb_ExportListOnlyClick);
    connect(fchb_export_PageBreaks, &QCheckBox::toggled, this, &Tf_Export::chb_export_PageBreaksClick);
}

Tf_Export *Tf_Export::CreateForDialog(QFileDialog *aDlg)
{
    auto *panel = new Tf_Export(aDlg);
    // The file dialog's own grid takes the panel as a last row across its width.
    if (auto *grid = qobject_cast<QGridLayout *>(aDlg->layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    else if (aDlg->layout())
        aDlg->layout()->addWidget(panel);
    // The window grows by the panel's preferred height, so the file dialog's own controls keep
    // their size.
    aDlg->resize(aDlg->width(), aDlg->height() + panel->sizeHint().height());
    // Reset runs after insertion and also writes the settings, so an earlier export's card
    // selection and List Only state do not carry over.
    panel->Reset();
    return panel;
}

void Tf_Export::Reset()
{
    // The card choice and List Only are forced back to their defaults in both the control and the
    // settings, while the page-break box takes its value from the settings.
    fcb_ExportCards->setCurrentIndex(jtAllCards);
    Options().cb_ExportCards__ItemIndex = jtAllCards;
    fchb_ExportListOnly->setChecked(false);
    Options().chb_ExportListOnly__Checked = false;
    fchb_export_PageBreaks->setChecked(Options().chb_export_PageBreaks__checked);
    // Needed explicitly, because unchecking an already unchecked List Only emits no toggled signal
    // that would re-enable the page-break box.
    fchb_export_PageBreaks->setEnabled(true);
}

void Tf_Export::cb_ExportCardsChange(int index)
{
    Options().cb_ExportCards__ItemIndex = index;
}

void Tf_Export::chb_ExportListOnlyClick(bool checked)
{
    Options().chb_ExportListOnly__Checked = checked;
    // While List Only is checked the page-break box is disabled, but its check and its stored
    // setting are left as they were.
    fchb_export_PageBreaks->setEnabled(!checked);
}

void Tf_Export::chb_export_PageBreaksClick(bool checked)
{
    Options().chb_export_PageBreaks__checked = checked;
}

Tdlg_Export::Tdlg_Export(QWidget *parent, const QString &folder)
    : QFileDialog(parent, QStringLiteral("Export"), folder)
{
    setObjectName(QStringLiteral("dlg_Export"));
    // Our own widgets can only join Qt's dialog; the overwrite question is asked by the caller.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // Turning ReadOnly off lets the user create and rename folders inside the dialog.
    setOption(QFileDialog::ReadOnly, false);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(Filters());
    setSizeGripEnabled(true);
    // Created last, after the filters are set, so the panel goes below the finished controls.
    FCustDlgForm = Tf_Export::CreateForDialog(this);
}

// Rebuilt from Types() on every call, so position i is always tType i.
QStringList Tdlg_Export::Filters()
{
    QStringList filters;
    for (const tTypeDef &type : Types())
        filters << QString::fromLatin1(type.Filter);
    return filters;
}

Tdlg_Export::tType Tdlg_Export::ChosenType() const
{
    // A selected filter that matches none of the list falls back to etRTF.
    const qsizetype index = Filters().indexOf(selectedNameFilter());
    return index < 0 ? etRTF : tType(index);
}

QString Tdlg_Export::WithTypeExtension(const QString &fName, tType type)
{
    // An empty name comes back empty instead of becoming just ".rtf".
    if (fName.isEmpty())
        return fName;
    const QStringList &extensions = Types().at(std::size_t(type)).Extensions;
    // The check ignores case: "cards.CSV" and "cards.txt" stay as they are for etDelimited,
    // "cards" becomes "cards.html" for etHTML, and "notes.txt" becomes "notes.txt.rtf" for etRTF.
    if (extensions.contains(QFileInfo(fName).suffix(), Qt::CaseInsensitive))
        return fName;
    return fName + QLatin1Char('.') + extensions.first();
}

QString Tdlg_Export::ChosenFileName() const
{
    const QStringList files = selectedFiles();
    // Only the first selected file is used; with none selected the result is an empty string.
    return files.isEmpty() ? QString() : WithTypeExtension(files.constFirst(), ChosenType());
}
