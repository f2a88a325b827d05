/*
 * Builds the options dialog from seven page forms placed in one notebook and moves a tOptions
 * value into and out of their controls. SetToDialog writes each setting to its control, and
 * GetFromDialog reads the controls back over a copy of the options it is given; fonts and colours
 * are held in members, not in widgets. Handlers that enable dependent controls hang on toggled, so
 * values set in code act like clicks. Two labels act as links through eventFilter. Settings files
 * are saved, opened or restored through the global Options() object, with signals that let the
 * window take part, and modem buttons call back through a tOptionsWindowLink.
 */
#include "app/dialogs/Tf_Options.h"

#include "app/dialogs/Tf_OptionsChoosers.h"
#include "app/dialogs/Tf_OptionsColorBox.h"
#include "app/dialogs/Tf_OptionsDateFormat.h"
#include "app/oOptionsFont.h"
#include "app/oOptionsPaths.h"
#include "platform/system/QORdialogs.h"
#include "ui_Tf_Options.h"
#include "ui_Tf_OptionsAdvanced.h"
#include "ui_Tf_OptionsDial.h"
#include "ui_Tf_OptionsGeneral.h"
#include "ui_Tf_OptionsOpenSave.h"
#include "ui_Tf_OptionsPrint.h"
#include "ui_Tf_OptionsToolbars.h"
#include "ui_Tf_OptionsView.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QStyle>

namespace {

// A page of the notebook: a plain widget laid out by its form.
template <typename Form> QWidget *AddPage(QTabWidget *notebook, Form &form)
{
    // The page gets its tab caption from the window title its form sets. The dialog keeps each
    // form in a member so that its widgets can be reached later.
    auto *page = new QWidget(notebook);
    form.setupUi(page);
    notebook->addTab(page, page->windowTitle());
    return page;
}

// The look of a label used as a link: underlined and red while the mouse is over it, the highlight
// colour and no underline otherwise.
void SetLinkLook(QLabel *label, bool hot)
{
    QFont font = label->font();
    font.setUnderline(hot);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TColorToQColor(hot ? clRed : clHighlight));
    label->setPalette(palette);
}

bool IsLeftClick(QEvent *event)
{
    // A click counts on release of the left button; the cast holds because release events are
    // always mouse events.
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

Tf_Options::Tf_Options(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Options>())
    , fGeneral(std::make_unique<Ui::Tf_OptionsGeneral>())
    , fOpenSave(std::make_unique<Ui::Tf_OptionsOpenSave>())
    , fView(std::make_unique<Ui::Tf_OptionsView>())
    , fToolbars(std::make_unique<Ui::Tf_OptionsToolbars>())
    , fDial(std::make_unique<Ui::Tf_OptionsDial>())
    , fPrint(std::make_unique<Ui::Tf_OptionsPrint>())
    , fAdvanced(std::make_unique<Ui::Tf_OptionsAdvanced>())
{
    ui->setupUi(this);
    // The order of these calls gives each page its tab index, and pgDial and pgToolbars refer to
    // those indices.
    AddPage(ui->Notebook, *fGeneral);
    AddPage(ui->Notebook, *fOpenSave);
    AddPage(ui->Notebook, *fView);
    AddPage(ui->Notebook, *fToolbars);
    AddPage(ui->Notebook, *fDial);
    AddPage(ui->Notebook, *fPrint);
    AddPage(ui->Notebook, *fAdvanced);
    ui->b_Save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->b_Open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SetLinkLook(ui->lbl_RestoreDefaults, false);
    fAdvanced->lbl_MoreDictionaries->setText(QStringLiteral("<u>Where get more Dictionaries...</u>"));
    fAdvanced->lbl_MoreDictionaries->setTextFormat(Qt::RichText);
    // The filter turns hover and left clicks on both labels into their handlers; the labels still
    // receive the events.
    ui->lbl_RestoreDefaults->installEventFilter(this);
    fAdvanced->lbl_MoreDictionaries->installEventFilter(this);
    resize(444, 358);

    // FormCreate sets fNow, which SetDTsample needs, and prepares the view page before any handler
    // is connected.
    FormCreate();
    ConnectHandlers();
    ConnectViewHandlers();
    // Tooltips are collected once, so ShowHints can blank all of them and later restore each one
    // from fHints.
    CollectHints();
    // After the hints: the reason for the greyed button is shown also with hints off.
    ShowModemConfigurable();
    // Every dependent state follows the controls' initial values, as after SetToDialog.
    chb_AutoSaveClick();
    chb_backupClick();
    chb_AltDialClick();
    // Until the dialog has been closed on another page, it opens on this one.
    ui->Notebook->setCurrentIndex(pgDial);
}

Tf_Options::~Tf_Options() = default;

void Tf_Options::FormCreate()
{
    InitViewPage();
    // The system clock until SetClock replaces it.
    fNow = [] { return QDateTime::currentDateTime(); };
    // The sample shows the "dddddd" mask until a format is chosen and cb_DTformatChange runs.
    fAdvanced->lbl_DTsample->setText(FormatDateTimeMask(QStringLiteral("dddddd"), fNow()));
    gb_StartGroup_ItemIndex = 0;
    SetInformationIcon(fView->img_Header_Hint);
    SetInformationIcon(fView->img_Card_Hint);
}

void Tf_Options::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every showing, after the base handling, so the view page, the toolbar list and the
    // start-up group choice follow whatever changed since construction.
    FormShow();
}

void Tf_Options::FormShow()
{
    ShowViewPage();
    UpdateToolbarsList();
    ShowStartupGroupChoice();
}

void Tf_Options::ConnectHandlers()
{
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->b_Save, &QToolButton::clicked, this, &Tf_Options::b_SaveClick);
    connect(ui->b_Open, &QToolButton::clicked, this, &Tf_Options::b_OpenClick);
    connect(ui->Notebook, &QTabWidget::currentChanged, this, &Tf_Options::NotebookChange);

    // Handlers hang on toggled, so that a value set by SetToDialog has the effect of a click.
    connect(fGeneral->chb_ShowHints, &QCheckBox::toggled, this, &Tf_Options::chb_ShowHintsClick);
    connect(fOpenSave->chb_AutoSave, &QCheckBox::toggled, this, &Tf_Options::chb_AutoSaveClick);
    connect(fOpenSave->chb_backup, &QCheckBox::toggled, this, &Tf_Options::chb_backupClick);
    connect(fOpenSave->b_DefaultLocation, &QToolButton::clicked, this, &Tf_Options::b_DefaultLocationClick);
    connect(fOpenSave->b_BackupLocation, &QToolButton::clicked, this, &Tf_Options::b_BackupLocationClick);
    connect(fDial->chb_AltDial, &QCheckBox::toggled, this, &Tf_Options::chb_AltDialClick);
    // Both dial boxes run the same handler, but the handler reads only chb_AltDial.
    connect(fDial->chb_DialLetters, &QCheckBox::toggled, this, &Tf_Options::chb_AltDialClick);
    connect(fDial->b_SelectModem, &QPushButton::clicked, this, &Tf_Options::b_SelectModemClick);
    connect(fDial->b_ConfigureModem, &QPushButton::clicked, this, &Tf_Options::b_ConfigureModemClick);
    connect(fAdvanced->cb_DTformat, &QComboBox::currentTextChanged, this, &Tf_Options::cb_DTformatChange);
}

void Tf_Options::CollectHints()
{
    // Every descendant widget on all pages is visited; widgets without a tooltip are not recorded.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->toolTip().isEmpty())
            fHints.insert(w, w->toolTip());
    }
}

void Tf_Options::ShowHints(bool show)
{
    // An empty tooltip hides a hint, and the stored text brings it back.
    for (auto it = fHints.cbegin(); it != fHints.cend(); ++it)
        it.key()->setToolTip(show ? it.value() : QString());
}

void Tf_Options::SetToDialog(const tOptions &o)
{
    // General
    fGeneral->cb_SortCards->setCurrentIndex(o.cb_SortCards__ItemIndex);
    fGeneral->chb_FilterWholeWords->setChecked(o.chb_FilterWholeWords__checked);
    fGeneral->chb_FilterFromStart->setChecked(o.chb_FilterFromStart__checked);
    fGeneral->chb_SystemTray->setChecked(o.chb_SystemTray__checked);
    fGeneral->chb_MinimizeOnClosing->setChecked(o.chb_MinimizeOnClosing__checked);
    fGeneral->chb_StartMinimized->setChecked(o.chb_StartMinimized__checked);
    fGeneral->chb_stayOnTop->setChecked(o.chb_stayOnTop__checked);
    fGeneral->chb_ShowHints->setChecked(o.chb_ShowHints__checked);
    // setChecked emits no toggled when the box already has that value, so the hint state is
    // applied here directly.
    ShowHints(o.chb_ShowHints__checked);

    // Open and Save
    fOpenSave->e_DefaultLocation->setText(o.e_DefaultLocation__Text);
    fOpenSave->chb_OpenLast->setChecked(o.chb_OpenLast__checked);
    fOpenSave->e_MRU->setValue(o.e_MRU__value);
    fOpenSave->chb_AutoSave->setChecked(o.chb_AutoSave__checked);
    fOpenSave->e_Autosave->setValue(o.e_Autosave__value);
    fOpenSave->chb_backup->setChecked(o.chb_Backup__checked);
    fOpenSave->e_BackupLocation->setText(o.e_BackupLocation__Text);

    // View
    fView->d_pn_List__ShowCaption->setChecked(o.pn_List__ShowCaption);
    // The list font and colour are kept in members and shown only through the sample, so
    // ApplyListSample must follow them.
    fListFont = o.LV__Font;
    fListColor = o.LV__Color;
    fView->chb_LV_Icons->setChecked(o.ac_Card_ShowIcons__checked);
    fView->chb_LV_Columns->setChecked(o.chb_LV_Columns__checked);
    fView->chb_LV_Gridlines->setChecked(o.chb_LV_Gridlines__checked);
    ApplyListSample();
    fView->d_b_Filter__Visible->setChecked(o.b_Filter__Visible);
    fFilterFont = o.e_Filter__Font;
    fFilterColor = o.e_Filter__Color;
    ApplyFilterSample();
    fView->d_rv_Header__Visible->setChecked(o.RV_Header__Visible);
    fView->d_pn_Groups__Visible->setChecked(o.pn_Groups__Visible);
    fView->d_Groups_ShowNewTab->setChecked(o.ac_Groups_ShowNewTab__checked);
    fView->d_Groups_ShowUngroupedTab->setChecked(o.ac_Groups_ShowUngroupedTab__checked);
    fGroupsFont = o.ts_Groups__Font;
    // The groups font is shown on d_ts_Groups and kept in fGroupsFont for GetFromDialog.
    d_ts_Groups->setFont(ToQFont(fGroupsFont));
    fView->d_cb_Groups_Position->setCurrentIndex(o.d_cb_Groups_Position__ItemIndex);
    // The start-group index has no widget of its own here; it is stored and then shown by
    // ShowStartupGroupChoice, before the group name is set.
    gb_StartGroup_ItemIndex = o.d_gb_StartGroup_ItemIndex;
    ShowStartupGroupChoice();
    fView->cb_StartupGroup->setCurrentText(o.cb_StartupGroup__text);
    fView->d_RVRuler__Visible->setChecked(o.RVRuler__Visible);
    fView->cb_RulerUnits->setCurrentIndex(o.RulerUnits);
    fView->cb_CardBackground->SetSelected(o.cb_CardBackground__Selected);
    fView->d_StatusBar__Visible->setChecked(o.StatusBar__Visible);
    fView->d_StatusBar_Created__Visible->setChecked(o.StatusBar_Created__Visible);
    fView->d_StatusBar_Modified__Visible->setChecked(o.StatusBar_Modified__Visible);

    // Toolbars
    fToolbars->d_chb_LockToolbars->setChecked(o.ac_LockToolbars__checked);
    fToolbars->chb_AutoShowTablesToolbar->setChecked(o.chb_AutoShowTablesToolbar__checked);

    // Dial
    fDial->e_DialPrefix->setText(o.e_DialPrefix__text);
    // Setting either dial box runs chb_AltDialClick if the value changes, so the modem controls
    // are enabled to match.
    fDial->chb_DialLetters->setChecked(o.chb_DialLetters__checked);
    fDial->chb_AltDial->setChecked(o.chb_AltDial__checked);
    fDial->e_Modem->setText(o.e_Modem__Text);
    fDial->d_Modem__MaxAttempts->setValue(o.Modem__MaxAttempts);
    fDial->e_Autodial_min->setValue(o.e_Autodial_Min__Value);
    fDial->e_AutodialPrefix->setText(o.e_Autodial_Prefix__Text);
    fDial->chb_DetectPhNrFromTitle->setChecked(o.chb_DetectPhNrFromTitle__checked);
    fDial->chb_savephonenr->setChecked(o.chb_savephonenr__checked);

    // Print
    fPrint->cb_PrintCards->setCurrentIndex(o.cb_PrintCards__ItemIndex);
    fPrint->chb_PrintListOnly->setChecked(o.chb_PrintListOnly__Checked);
    fPrint->chb_PageBreaks->setChecked(o.chb_PageBreaks__checked);

    // Advanced
    fAdvanced->cb_DTformat->setCurrentText(o.cb_DTformat__text);
    fAdvanced->chb_LiveSpellChecking->setChecked(o.chb_LiveSpellChecking__checked);
}

// o is taken by value and only the settings the dialog shows are overwritten, so every other
// setting comes back as the caller passed it.
tOptions Tf_Options::GetFromDialog(tOptions o) const
{
    // General
    o.cb_SortCards__ItemIndex = fGeneral->cb_SortCards->currentIndex();
    o.chb_FilterWholeWords__checked = fGeneral->chb_FilterWholeWords->isChecked();
    o.chb_FilterFromStart__checked = fGeneral->chb_FilterFromStart->isChecked();
    o.chb_SystemTray__checked = fGeneral->chb_SystemTray->isChecked();
    o.chb_MinimizeOnClosing__checked = fGeneral->chb_MinimizeOnClosing->isChecked();
    o.chb_StartMinimized__checked = fGeneral->chb_StartMinimized->isChecked();
    o.chb_stayOnTop__checked = fGeneral->chb_stayOnTop->isChecked();
    o.chb_ShowHints__checked = fGeneral->chb_ShowHints->isChecked();

    // Open and Save
    o.e_DefaultLocation__Text = fOpenSave->e_DefaultLocation->text();
    o.chb_OpenLast__checked = fOpenSave->chb_OpenLast->isChecked();
    o.e_MRU__value = fOpenSave->e_MRU->value();
    o.chb_AutoSave__checked = fOpenSave->chb_AutoSave->isChecked();
    o.e_Autosave__value = fOpenSave->e_Autosave->value();
    o.chb_Backup__checked = fOpenSave->chb_backup->isChecked();
    o.e_BackupLocation__Text = fOpenSave->e_BackupLocation->text();

    // View
    o.pn_List__ShowCaption = fView->d_pn_List__ShowCaption->isChecked();
    o.LV__Font = fListFont;
    o.LV__Color = fListColor;
    o.ac_Card_ShowIcons__checked = fView->chb_LV_Icons->isChecked();
    o.chb_LV_Columns__checked = fView->chb_LV_Columns->isChecked();
    o.chb_LV_Gridlines__checked = fView->chb_LV_Gridlines->isChecked();
    o.b_Filter__Visible = fView->d_b_Filter__Visible->isChecked();
    o.e_Filter__Font = fFilterFont;
    o.e_Filter__Color = fFilterColor;
    o.RV_Header__Visible = fView->d_rv_Header__Visible->isChecked();
    o.pn_Groups__Visible = fView->d_pn_Groups__Visible->isChecked();
    o.ac_Groups_ShowNewTab__checked = fView->d_Groups_ShowNewTab->isChecked();
    o.ac_Groups_ShowUngroupedTab__checked = fView->d_Groups_ShowUngroupedTab->isChecked();
    o.ts_Groups__Font = fGroupsFont;
    o.d_cb_Groups_Position__ItemIndex = fView->d_cb_Groups_Position->currentIndex();
    // Read from the member, which SetToDialog and the start-group choice keep.
    o.d_gb_StartGroup_ItemIndex = gb_StartGroup_ItemIndex;
    o.cb_StartupGroup__text = fView->cb_StartupGroup->currentText();
    o.RVRuler__Visible = fView->d_RVRuler__Visible->isChecked();
    o.RulerUnits = fView->cb_RulerUnits->currentIndex();
    o.cb_CardBackground__Selected = fView->cb_CardBackground->Selected();
    o.StatusBar__Visible = fView->d_StatusBar__Visible->isChecked();
    o.StatusBar_Created__Visible = fView->d_StatusBar_Created__Visible->isChecked();
    o.StatusBar_Modified__Visible = fView->d_StatusBar_Modified__Visible->isChecked();

    // Toolbars
    o.ac_LockToolbars__checked = fToolbars->d_chb_LockToolbars->isChecked();
    o.chb_AutoShowTablesToolbar__checked = fToolbars->chb_AutoShowTablesToolbar->isChecked();

    // Dial
    o.e_DialPrefix__text = fDial->e_DialPrefix->text();
    o.chb_DialLetters__checked = fDial->chb_DialLetters->isChecked();
    o.chb_AltDial__checked = fDial->chb_AltDial->isChecked();
    o.e_Modem__Text = fDial->e_Modem->text();
    o.Modem__MaxAttempts = fDial->d_Modem__MaxAttempts->value();
    o.e_Autodial_Min__Value = fDial->e_Autodial_min->value();
    o.e_Autodial_Prefix__Text = fDial->e_AutodialPrefix->text();
    o.chb_DetectPhNrFromTitle__checked = fDial->chb_DetectPhNrFromTitle->isChecked();
    o.chb_savephonenr__checked = fDial->chb_savephonenr->isChecked();

    // Print
    o.cb_PrintCards__ItemIndex = fPrint->cb_PrintCards->currentIndex();
    o.chb_PrintListOnly__Checked = fPrint->chb_PrintListOnly->isChecked();
    o.chb_PageBreaks__checked = fPrint->chb_PageBreaks->isChecked();

    // Advanced
    o.cb_DTformat__text = fAdvanced->cb_DTformat->currentText();
    o.chb_LiveSpellChecking__checked = fAdvanced->chb_LiveSpellChecking->isChecked();
    return o;
}

int Tf_Options::ActivePage() const
{
    return ui->Notebook->currentIndex();
}

void Tf_Options::SetActivePage(int page)
{
    ui->Notebook->setCurrentIndex(page);
}

void Tf_Options::FillStartupGroups(const QStringList &titles)
{
    // Refilling must not lose a start-up group that is not among the titles (no file open yet).
    const QString text = fView->cb_StartupGroup->currentText();
    fView->cb_StartupGroup->clear();
    fView->cb_StartupGroup->addItems(titles);
    fView->cb_StartupGroup->setCurrentText(text);
}

void Tf_Options::SetClock(std::function<QDateTime()> now)
{
    // A null function falls back to the system clock, so fNow is never empty.
    fNow = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

void Tf_Options::SetDTsample()
{
    // The setting is turned into a mask first, and the sample then shows it applied to fNow.
    const QString mask = DateTimeMaskFromSetting(fAdvanced->cb_DTformat->currentText());
    fAdvanced->lbl_DTsample->setText(FormatDateTimeMask(mask, fNow()));
}

void Tf_Options::SetDictionaryList(const QStringList &names, const QStringList &inUse)
{
    fAdvanced->lv_Dictionaries->clear();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, fAdvanced->lv_Dictionaries);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A name in inUse that is not among names gets no entry, so it is missing from
        // CheckedDictionaries.
        item->setCheckState(inUse.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList Tf_Options::CheckedDictionaries() const
{
    QStringList names;
    for (int i = 0; i < fAdvanced->lv_Dictionaries->count(); ++i) {
        const QListWidgetItem *item = fAdvanced->lv_Dictionaries->item(i);
        if (item->checkState() == Qt::Checked)
            names << item->text();
    }
    return names;
}

void Tf_Options::SetAddDictionaryAction(QAction *action)
{
    if (fAddDictionaryAction)
        disconnect(fAdvanced->b_AddDictionary, nullptr, fAddDictionaryAction, nullptr);
    fAddDictionaryAction = action;
    if (!action)
        return;
    // Mnemonic markers are removed, so "&Add" shows as "Add".
    fAdvanced->b_AddDictionary->setText(action->text().remove(QLatin1Char('&')));
    fAdvanced->b_AddDictionary->setEnabled(action->isEnabled());
    connect(fAdvanced->b_AddDictionary, &QPushButton::clicked, action, &QAction::trigger);
    // From now on the button follows the action's enabled state.
    connect(action, &QAction::enabledChanged, fAdvanced->b_AddDictionary, &QWidget::setEnabled);
}

void Tf_Options::SetWindowLink(tOptionsWindowLink link)
{
    fLink = std::move(link);
    // Whether the modem can be configured depends on the link, so the button is updated whenever
    // the link changes.
    ShowModemConfigurable();
}

void Tf_Options::ShowModemConfigurable()
{
    // A modem on a serial port is dialed as it is set up; without a configuration to offer, the button is
    // greyed and says why rather than doing nothing.
    const bool configurable = bool(fLink.ConfigureModem);
    fDial->b_ConfigureModem->setEnabled(configurable);
    fDial->b_ConfigureModem->setToolTip(configurable ? QString() : ModemNotConfigurableHint());
}

QString Tf_Options::ModemNotConfigurableHint()
{
    return QStringLiteral("The modem needs no configuration here: choose its serial port with "
                          "\"Select Modem ...\" and the number of attempts below.");
}

void Tf_Options::chb_ShowHintsClick()
{
    ShowHints(fGeneral->chb_ShowHints->isChecked());
}

void Tf_Options::chb_AutoSaveClick()
{
    const bool on = fOpenSave->chb_AutoSave->isChecked();
    fOpenSave->e_Autosave->setEnabled(on);
    fOpenSave->lbl_AutoSave->setEnabled(on);
}

void Tf_Options::chb_backupClick()
{
    const bool on = fOpenSave->chb_backup->isChecked();
    fOpenSave->e_BackupLocation->setEnabled(on);
    fOpenSave->b_BackupLocation->setEnabled(on);
    fOpenSave->lbl_backup->setEnabled(on);
    fOpenSave->lbl_backup_note->setEnabled(on);
}

void Tf_Options::chb_AltDialClick()
{
    // The modem name and attempt count apply only when the alternative dialing is off.
    const bool modem = !fDial->chb_AltDial->isChecked();
    fDial->e_Modem->setEnabled(modem);
    fDial->d_Modem__MaxAttempts->setEnabled(modem);
    // The label takes the spin box's state rather than recomputing it.
    fDial->lbl_MaxAttempts->setEnabled(fDial->d_Modem__MaxAttempts->isEnabled());
}

QString Tf_Options::BrowseForFolder(QWidget *parent, const QString &title)
{
    return ChooseFolder(parent, title);
}

void Tf_Options::b_DefaultLocationClick()
{
    const QString folder = BrowseForFolder(this, QStringLiteral("Select default location of Cardfiles"));
    // An empty result means the user cancelled, and the current path is kept.
    if (!folder.isEmpty())
        fOpenSave->e_DefaultLocation->setText(folder);
}

void Tf_Options::b_BackupLocationClick()
{
    const QString folder = BrowseForFolder(this, QStringLiteral("Select location of backup files"));
    if (!folder.isEmpty())
        fOpenSave->e_BackupLocation->setText(folder);
}

void Tf_Options::b_SelectModemClick()
{
    // Without a link the button does nothing.
    if (!fLink.SelectModem)
        return;
    // An empty optional means no choice was made, and the current device is kept.
    if (const std::optional<QString> device = fLink.SelectModem(fDial->e_Modem->text()))
        fDial->e_Modem->setText(*device);
}

void Tf_Options::b_ConfigureModemClick()
{
    if (fLink.ConfigureModem)
        fLink.ConfigureModem(fDial->e_Modem->text());
}

void Tf_Options::cb_DTformatChange()
{
    SetDTsample();
}

void Tf_Options::lbl_MoreDictionariesClick()
{
    emit HelpTopicRequested(QStringLiteral("howto_SpellCheck"));
}

void Tf_Options::NotebookChange(int index)
{
    // Entering the toolbars tab always selects its first toolbar.
    if (index == pgToolbars && fToolbars->lv_Toolbars->count() > 0)
        fToolbars->lv_Toolbars->setCurrentRow(0);
}

void Tf_Options::b_SaveClick()
{
    const QString fileName = ChooseSettingsFile(this, tSettingsFileChoice::Save);
    if (fileName.isEmpty())
        return;
    // What is written is the settings object as it stands, not the edits pending in the dialog.
    emit SettingsFileToBeWritten();
    QString error;
    if (!Options().SaveToINI(fileName, &error))
        ShowError(error);
}

void Tf_Options::b_OpenClick()
{
    const QString fileName = ChooseSettingsFile(this, tSettingsFileChoice::Open);
    if (!fileName.isEmpty())
        TakeSettingsFile(fileName);
}

void Tf_Options::lbl_RestoreDefaultsClick()
{
    // Nothing changes unless the user confirms.
    if (!ConfirmWarning(QStringLiteral("All Settings settings will be changed to Default")))
        return;
    const QString fileName = GetDefaultSettingsFileName();
    // When no default settings file is found, the controls stay as they are and no message is
    // shown.
    if (!fileName.isEmpty() && QFile::exists(fileName))
        TakeSettingsFile(fileName);
}

void Tf_Options::TakeSettingsFile(const QString &fileName)
{
    QString error;
    // If reading fails, the error is shown and the controls keep their values.
    if (!Options().ReadFromINI(true, fileName, &error)) {
        ShowError(error);
        return;
    }
    // Emitted before the controls are refilled, so the window can apply the new settings first;
    // the dialog then shows what was read.
    emit SettingsFileRead();
    SetToDialog(Options());
}

void Tf_Options::lbl_RestoreDefaultsMouseEnter()
{
    SetLinkLook(ui->lbl_RestoreDefaults, true);
}

void Tf_Options::lbl_RestoreDefaultsMouseLeave()
{
    SetLinkLook(ui->lbl_RestoreDefaults, false);
}

bool Tf_Options::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lbl_RestoreDefaults) {
        // Enter and Leave switch the hover look; a left-button release acts as a click.
        if (event->type() == QEvent::Enter)
            lbl_RestoreDefaultsMouseEnter();
        else if (event->type() == QEvent::Leave)
            lbl_RestoreDefaultsMouseLeave();
        else if (IsLeftClick(event))
            lbl_RestoreDefaultsClick();
    } else if (watched == fAdvanced->lbl_MoreDictionaries && IsLeftClick(event)) {
        lbl_MoreDictionariesClick();
    }
    // No event is consumed: the base filter's answer is returned, so the labels get every event as
    // usual.
    return QDialog::eventFilter(watched, event);
}
