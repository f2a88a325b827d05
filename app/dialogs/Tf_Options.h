#pragma once

#include "app/oOptions.h"
#include "platform/richview/RVParaInfo.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class Tf_Options;
class Tf_OptionsGeneral;
class Tf_OptionsOpenSave;
class Tf_OptionsView;
class Tf_OptionsToolbars;
class Tf_OptionsDial;
class Tf_OptionsPrint;
class Tf_OptionsAdvanced;
} // namespace Ui

class QAction;
class QButtonGroup;
class QLabel;
class QListWidgetItem;
class QTabBar;

// One button of a main-window toolbar as the Toolbars page lists it.
struct tOptionsToolbarItem
{
    QString Name;
    QString Caption;
    QIcon Icon;
    bool Visible = true;
};

// One toolbar of the main window with the items the user may show or hide (no separators, none of
// the items the window keeps to itself).
struct tOptionsToolbar
{
    QString Name;
    QString Caption;
    bool Visible = true;
    QList<tOptionsToolbarItem> Items;
};

// What the Header view page edits of the card header's style sheet: text style 0's font (name,
// character set, colour, size, style), the sheet's background and paragraph style 0's alignment.
struct tHeaderLook
{
    tOptionsFont Font;
    TColor Background = tOptions::clNone;
    TRVAlignment Alignment = rvaLeft;

    bool operator==(const tHeaderLook &) const = default;
};

// What the dialog asks of the main window. An unset member leaves the matching control inert.
struct tOptionsWindowLink
{
    // The toolbars in the window's order; "tb_Menu" is never listed even when given.
    std::function<QList<tOptionsToolbar>()> Toolbars;
    // The header style sheet as it is now.
    std::function<tHeaderLook()> HeaderLook;
    // The telephony device selection: the chosen device's name, nothing when cancelled.
    std::function<std::optional<QString>(const QString &current)> SelectModem;
    // The telephony device's own configuration dialog.
    std::function<void(const QString &device)> ConfigureModem;
};

// The options dialog, "qorCardfile Options". It shows and edits the settings as plain values:
// SetToDialog fills the controls from a tOptions, GetFromDialog returns a copy of one with the
// values of the controls; nothing reaches the settings object or the window on Cancel, except what
// acts at once by design: toolbar and button visibility and the header style (announced by the
// signals below) and what Load settings and Restore Defaults read into Options().
//
// The main window holds one instance (f_Options) for the whole run; it keeps its active page between
// showings and opens on the Dial page the first time.
class Tf_Options : public QDialog
{
    Q_OBJECT

public:
    enum tPage { pgGeneral, pgOpenSave, pgView, pgToolbars, pgDial, pgPrint, pgAdvanced };
    enum tViewPage { vpList, vpFilter, vpHeader, vpGroups, vpCard, vpStatusBar };

    explicit Tf_Options(QWidget *parent = nullptr);
    ~Tf_Options() override;

    // The transfer of every setting the dialog shows. Controls that carry no setting keep their
    // state; the start-up group list must be filled first (FillStartupGroups).
    void SetToDialog(const tOptions &options);
    tOptions GetFromDialog(tOptions options) const;

    // The page of the notebook (tPage).
    int ActivePage() const;
    void SetActivePage(int page);
    // Chooses a view sub-page (tViewPage) the way a click in the view list does.
    void SelectViewPage(int viewItem);
    QString ActiveViewPage() const;

    // The titles offered as start-up group.
    void FillStartupGroups(const QStringList &titles);
    // The date-format sample from the mask now in the box.
    void SetDTsample();
    // Where "now" comes from for the sample; unset means the clock.
    void SetClock(std::function<QDateTime()> now);

    // The dictionaries offered (checked: in use), and the checked ones after the dialog closed.
    void SetDictionaryList(const QStringList &names, const QStringList &inUse);
    QStringList CheckedDictionaries() const;
    // The "Add Dictionary" button runs this action of the main window.
    void SetAddDictionaryAction(QAction *action);
    // The card-icon images the list sample shows while "Icons" is checked.
    void SetSampleCardIcons(const QList<QIcon> &icons);

    void SetWindowLink(tOptionsWindowLink link);
    tHeaderLook CurrentHeaderLook() const { return fHeaderLook; }

    // The folder browser: the chosen folder, empty when cancelled.
    static QString BrowseForFolder(QWidget *parent, const QString &title);
    // Why Configure Modem is greyed: this program's modem has nothing to configure beyond this page.
    static QString ModemNotConfigurableHint();

signals:
    // A toolbar or a toolbar button was shown or hidden on the Toolbars page; the window follows at once.
    void ToolbarVisibilityChanged(const QString &toolbar, bool visible);
    void ToolbarItemVisibilityChanged(const QString &toolbar, const QString &item, bool visible);
    // The header style was changed on the Header view page; the window's header follows at once.
    void HeaderLookChanged(const tHeaderLook &look);
    // Load settings or Restore Defaults read a file into Options(): the state it holds for the window
    // (header and named styles, ignore sets, toolbar items, dictionaries, layout) applies now.
    void SettingsFileRead();
    // Save settings is about to write Options(): the window puts its own state into it first.
    void SettingsFileToBeWritten();
    // A help topic of the program's help is wanted ("howto_SpellCheck").
    void HelpTopicRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Creation and showing.
    void FormCreate();
    void FormShow();
    void ConnectHandlers();
    void ConnectViewHandlers();
    void CollectHints();
    void ShowHints(bool show);

    // General, Open and Save, Dial, Advanced.
    void chb_ShowHintsClick();
    void chb_AutoSaveClick();
    void chb_backupClick();
    void chb_AltDialClick();
    void b_DefaultLocationClick();
    void b_BackupLocationClick();
    void b_SelectModemClick();
    void b_ConfigureModemClick();
    // Configure Modem works only when the window gives it a configuration to show.
    void ShowModemConfigurable();
    void cb_DTformatChange();
    void lbl_MoreDictionariesClick();
    void NotebookChange(int index);

    // The settings files.
    void b_SaveClick();
    void b_OpenClick();
    void lbl_RestoreDefaultsClick();
    void lbl_RestoreDefaultsMouseEnter();
    void lbl_RestoreDefaultsMouseLeave();
    void TakeSettingsFile(const QString &fileName);

    // View page (Tf_OptionsViewPage.cpp).
    void InitViewPage();
    void ShowViewPage();
    void lb_ViewClick();
    void ApplyListSample();
    void ApplyFilterSample();
    void ApplyHeaderSample(int extraHeight);
    void b_Font_ListClick();
    void b_Color_ListClick();
    void chb_LV_IconsClick();
    void chb_LV_ColumnsClick();
    void chb_LV_GridlinesClick();
    void b_Font_FilterClick();
    void b_Color_FilterClick();
    void d_b_Filter__VisibleClick();
    void b_Font_HeaderClick();
    void d_Color_HeaderColorChange(TColor color);
    void b_Header_AlignClick(TRVAlignment alignment);
    void b_Font_GroupsClick();
    void rb_StartupGroup_Click();
    void ReadStartupGroupChoice();
    void ShowStartupGroupChoice();

    // Toolbars page (Tf_OptionsViewPage.cpp).
    void UpdateToolbarsList();
    void UpdateButtonsList(const QString &aToolbar);
    void lv_ToolbarsChange(QListWidgetItem *item);
    void lv_ToolbarsSelect(QListWidgetItem *item);
    void lv_ButtonsChange(QListWidgetItem *item);

    std::unique_ptr<Ui::Tf_Options> ui;
    std::unique_ptr<Ui::Tf_OptionsGeneral> fGeneral;
    std::unique_ptr<Ui::Tf_OptionsOpenSave> fOpenSave;
    std::unique_ptr<Ui::Tf_OptionsView> fView;
    std::unique_ptr<Ui::Tf_OptionsToolbars> fToolbars;
    std::unique_ptr<Ui::Tf_OptionsDial> fDial;
    std::unique_ptr<Ui::Tf_OptionsPrint> fPrint;
    std::unique_ptr<Ui::Tf_OptionsAdvanced> fAdvanced;
    QTabBar *d_ts_Groups = nullptr;
    QButtonGroup *fHeaderAlignment = nullptr;

    // The start-up group choice as a number: 0 all cards, 1 last used, 2 the named one.
    int gb_StartGroup_ItemIndex = 0;
    // The values the samples show; they keep what a QFont or QColor cannot (system colours, the
    // character set, a font's colour).
    tOptionsFont fListFont;
    tOptionsFont fFilterFont;
    tOptionsFont fGroupsFont;
    TColor fListColor = tOptions::clInfoBk;
    TColor fFilterColor = tOptions::clMaroon;
    bool fListGridLines = false;
    QList<QIcon> fSampleIcons;
    tHeaderLook fHeaderLook;

    tOptionsWindowLink fLink;
    std::function<QDateTime()> fNow;
    QHash<QWidget *, QString> fHints;
    QPointer<QAction> fAddDictionaryAction;
    bool fFillingLists = false;
    QString fButtonsToolbar;
};
