#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeView;
class QTreeWidget;

namespace Ui {
class Tf_flash;
}

// The wizard that puts the program and the user's card files on a removable drive, so that the
// program runs from there in portable mode, and later synchronises card files between the computer
// and the drive or restores them to the computer.
//
// Pages: start, the folder on the drive (it must lie on removable media), the card folder on the
// computer, the list of card files with what to do with each, and the log of the copying. The
// copying writes only into the chosen drive folder and, for the card files it restores, into the
// chosen computer folder; AUTORUN.INF goes to the root of the same removable drive. A file is never
// copied onto itself, and every copy that fails is named in the log and in an error message.
class Tf_flash : public QDialog
{
    Q_OBJECT

public:
    enum tPage { pgStart, pgUSBfolder, pgCompFolder, pgSynch, pgFinish };
    enum tSynchAction { saSynchronize, saCopyToUSB, saRestore };
    enum tSynchColumn { colFile, colComputer, colTo, colUSB };

    explicit Tf_flash(QWidget *parent = nullptr);
    ~Tf_flash() override;

    void b_nextClick();
    void b_backClick();
    void b_cancelClick();

    // The controls a user works with.
    QStackedWidget *nb_wizard() const;
    QLabel *lbl_Description() const;
    QPushButton *b_back() const;
    QPushButton *b_next() const;
    QPushButton *b_cancel() const;
    QLineEdit *e_USBfolder() const;
    QLineEdit *e_CompFolder() const;
    QTreeWidget *lv_USBfiles() const;
    QTreeWidget *lv_CompFiles() const;
    QTreeWidget *lv_Synch() const;
    QComboBox *cb_Synch_Action() const;
    QCheckBox *chb_synch_MR() const;
    QCheckBox *chb_UpdateINI() const;
    QCheckBox *chb_CreateAutorun() const;
    QCheckBox *chb_UpdateDict() const;
    QPlainTextEdit *m_Console() const;

    // The description shown beside each page.
    static QString PageDescription(int page);
    // The mount point chosen for the drive page: the last removable one in path order, empty when
    // there is none.
    static QString FindRemovableDrive();
    // The folder of the spelling dictionaries the program uses: "dictionaries" beside the program in
    // portable mode, else in the shared application-data folder.
    static QString DictionariesFolder();
    // The text of AUTORUN.INF for a program file in a folder of a drive (both with a trailing "/").
    static QByteArray AutorunText(const QString &driveRoot, const QString &folder,
                                  const QString &programName);

private:
    void FormCreate();
    void InitRemovableDrive();
    void nb_wizardChange();
    bool CanLeavePage(int page);
    void Populate_lv_Synch();
    void Update_lv_Synch();
    void AddSynchRow(const QString &name, const QDateTime &computer, const QString &direction,
                     const QDateTime &usb);
    void lv_USBfilesAddFolder(QTreeWidget *list, const QString &folder);
    void tv_CompFolderChange();
    void tv_USBfolderChange();
    void cb_Synch_ActionChange();
    void chb_synch_MRClick();
    void SelectFolder(QTreeView *tree, const QString &path);

    // The copying (Tf_flashCopy.cpp).
    void CopyFiles();
    bool CopyFileToFolder(const QString &name, const QString &sourceFolder, const QString &targetFolder);
    void CopyProgramFiles();
    void CopySettingsFile();
    void CopyDictionaries();
    void CopyCheckedFiles();
    void CreateAutorunFile();
    void Log(const QString &line);
    void Fail(const QString &what);
    void Step();
    QString USBFolder() const;
    QString CompFolder() const;

    std::unique_ptr<Ui::Tf_flash> ui;
    QFileSystemModel *fUSBModel = nullptr;
    QFileSystemModel *fCompModel = nullptr;
    QStringList fErrors;
    int fProgress = 0;
};
