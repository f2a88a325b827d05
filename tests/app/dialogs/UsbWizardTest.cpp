// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/Tf_flash.h"
#include "app/dialogs/Tf_progress.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "app/oOptionsPaths.h"
#include "app/support/MainWindowFixture.h"
#include "platform/ini/IniFile.h"
#include "platform/system/PromptHook.h"
#include "platform/system/RemovableDrives.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Presses the wizard's Next button with a mouse click, so the page-change handlers run as they
// would for a user.
void ClickNext(Tf_flash &wizard)
{
    QTest::mouseClick(wizard.b_next(), Qt::LeftButton);
}

// A computer with one fixed disk and removable drives mounted on folders of the test: the sysfs
// tree and mount table the drive functions read are faked, and the program, its settings, the
// dictionaries and the card folder all live in the test's folder.
class UsbWizardTest : public qortest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The synchronisation rows below are in the C locale's order (capitals first).
        QLocale::setDefault(QLocale::c());
        // A fake sysfs root inside the test folder. sda is marked not removable (flag 0), while
        // sdb and sdc are removable (flag 1), each with one partition.
        fSys = Path("sys");
        Disk("devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0", "8:0", "sda1",
             "8:1");
        Disk("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "1",
             "8:16", "sdb1", "8:17");
        Disk("devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc", "1",
             "8:32", "sdc1", "8:33");
        // Only sdb1 (8:17) is mounted, on media/STICK. sdc1 stays unmounted until a test mounts
        // it.
        fStick = Path("media/STICK");
        ASSERT_TRUE(QDir().mkpath(fStick));
        ASSERT_TRUE(QDir().mkpath(Path("fixed")));
        Mounts({{"8:17", fStick}});

        // The program stands in the test's folder too, so that the wizard copies a program of the test's.
        tSettingsPlaces places = SettingsPlaces();
        places.ProgramFolder = Path("program");
        SetSettingsPlaces(places);
        Options().e_DefaultLocation__Text = Path("cards");
        fProgramName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        Write(Path("program/") + fProgramName, "the program");
        // The settings name another computer's card folder and a recent file. The first test
        // checks that the copy on the drive rewrites the first and drops the second.
        Write(GetSettingsFileName(false), "[General]\r\nchb_OpenLast__checked=1\r\n"
                                          "e_DefaultLocation__Text=/home/user/cards\r\n"
                                          "[MRU]\r\nFile1=/home/user/cards/private.qor\r\n");
        Write(Path("data/qorCardfile/dictionaries/en_US.aff"), "SET UTF-8\n");
        Write(Path("cards/a.qor"), "card file a");
        Write(Path("cards/b.qor"), "card file b");
        // The .txt and .qorx files sit beside the two .qor files, so the wizard has files it must
        // leave out.
        Write(Path("cards/notes.txt"), "not a card file");
        Write(Path("cards/plain.qorx"), "plain XML card file");
    }
    void TearDown() override
    {
        // Clears the fake drive source set by Mounts, so it does not outlive this test's folder.
        SetDriveInfoSource({});
        MainWindowFixture::TearDown();
    }

    void Write(const QString &path, const QByteArray &bytes)
    {
        // A failed ASSERT inside this helper only returns from the helper; the calling test keeps
        // running, with the failure recorded.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(qortest::WriteFileBytes(path, bytes));
    }
    void SetTime(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        // setFileTime works only on an open file, so the file is opened for reading and writing
        // without changing its bytes.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    void Disk(const QString &path, const char *removable, const QString &diskNumber, const QString &partition,
              const QString &partitionNumber)
    {
        // Builds a device folder holding a removable flag and one partition, then links
        // dev/block/<major:minor> back to that folder and to the partition, the way sysfs names
        // block devices by number. For example, 8:17 leads to .../block/sdb/sdb1.
        const QString disk = fSys + QLatin1Char('/') + path;
        Write(disk + QStringLiteral("/removable"), QByteArray(removable) + "\n");
        Write(disk + QLatin1Char('/') + partition + QStringLiteral("/partition"), "1\n");
        ASSERT_TRUE(QDir().mkpath(fSys + QStringLiteral("/dev/block")));
        // The links are relative ("../../"), going from sys/dev/block back up to the sys root, so
        // they resolve inside the test folder.
        ASSERT_TRUE(
            QFile::link(QStringLiteral("../../") + path, fSys + QStringLiteral("/dev/block/") + diskNumber));
        ASSERT_TRUE(QFile::link(QStringLiteral("../../") + path + QLatin1Char('/') + partition,
                                fSys + QStringLiteral("/dev/block/") + partitionNumber));
    }
    // The fixed disk holds "/" and the test's "fixed" folder; each pair mounts a device on a folder.
    void Mounts(const QList<QPair<QString, QString>> &removable)
    {
        // The lines use the /proc/self/mountinfo layout: mount id, parent id, major:minor, root,
        // mount point, options, "-", filesystem type, source, super options. Both fixed mounts are
        // on sda1 (8:1).
        QStringList lines = {QStringLiteral("22 1 8:1 / / rw - ext4 /dev/sda1 rw"),
                             QStringLiteral("23 22 8:1 / %1 rw - ext4 /dev/sda1 rw").arg(Path("fixed"))};
        // Each removable mount gets the next id from 60 upward, with the root mount (22) as its
        // parent.
        int id = 60;
        for (const auto &[device, folder] : removable)
            lines.append(
                QStringLiteral("%1 22 %2 / %3 rw,nosuid - vfat /dev/x rw").arg(id++).arg(device, folder));
        Write(Path("mountinfo"), lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        // Every call rewrites the whole table, so a later call replaces the earlier removable
        // mounts instead of adding to them.
        SetDriveInfoSource({fSys, Path("mountinfo")});
    }

    // Every file below a folder, relative to it, sorted.
    static QStringList FilesBelow(const QString &folder)
    {
        QStringList files;
        // Hidden files are included, so the comparison below would also catch a stray hidden file
        // written to the drive.
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files.append(QDir(folder).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    // The rows of the synchronisation list as "name dir checked".
    static QStringList Rows(const Tf_flash &wizard)
    {
        QStringList rows;
        for (int i = 0; i < wizard.lv_Synch()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = wizard.lv_Synch()->topLevelItem(i);
            // For example, "a.qor --> x" is a checked row copied to the drive. A row with no
            // direction and no check gives the name followed by a single space, such as "case.qor
            // ".
            rows.append(
                item->text(Tf_flash::colFile) + QLatin1Char(' ') + item->text(Tf_flash::colTo) +
                (item->checkState(Tf_flash::colFile) == Qt::Checked ? QStringLiteral(" x") : QString()));
        }
        return rows;
    }

    QString fSys;
    QString fStick;
    QString fProgramName;
};

} // namespace

TEST_F(UsbWizardTest, PutsProgramSettingsDictionariesAndCardsOnTheDrive)
{
    MakeWindow(false);
    // The window read the settings file, whose card folder is another computer's.
    Options().e_DefaultLocation__Text = Path("cards");
    bool seen = false;
    // The wizard runs as a dialog, so the whole walk through its pages happens inside this
    // callback, before Trigger returns.
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        auto *wizard = qobject_cast<Tf_flash *>(&d);
        ASSERT_NE(wizard, nullptr);
        seen = true;
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Copy to USB Flash Drive"));
        EXPECT_EQ(wizard->nb_wizard()->currentIndex(), Tf_flash::pgStart);
        EXPECT_FALSE(wizard->b_back()->isEnabled());
        EXPECT_EQ(wizard->lbl_Description()->text(), Tf_flash::PageDescription(Tf_flash::pgStart));
        // The copy is the program file alone; the first page says what the other computer needs.
        QStringList startTexts;
        for (const QLabel *label : wizard->nb_wizard()->currentWidget()->findChildren<QLabel *>())
            startTexts << label->text();
        EXPECT_TRUE(startTexts.join(QLatin1Char(' ')).contains(QStringLiteral("same system libraries")))
            << startTexts.join(QLatin1Char('|')).toStdString();

        wizard->b_next()->click();
        EXPECT_EQ(wizard->nb_wizard()->currentIndex(), Tf_flash::pgUSBfolder);
        EXPECT_TRUE(wizard->b_back()->isEnabled());
        EXPECT_EQ(wizard->e_USBfolder()->text(), fStick) << "the removable drive is chosen";
        // Changing the folder to a subfolder puts the copy under qor/, while AUTORUN.INF still
        // goes to the drive root.
        wizard->e_USBfolder()->setText(fStick + QStringLiteral("/qor"));

        wizard->b_next()->click();
        EXPECT_EQ(wizard->nb_wizard()->currentIndex(), Tf_flash::pgCompFolder);
        EXPECT_EQ(wizard->e_CompFolder()->text(), Path("cards"));
        EXPECT_EQ(wizard->lv_CompFiles()->topLevelItemCount(), 2) << "only .qor files are offered";

        wizard->b_next()->click();
        EXPECT_EQ(wizard->nb_wizard()->currentIndex(), Tf_flash::pgSynch);
        EXPECT_EQ(Rows(*wizard).join(QLatin1Char('|')), QStringLiteral("a.qor --> x|b.qor --> x"));
        // These clicks toggle the autorun and dictionary options from their defaults. The files
        // checked after the run show that both were written.
        wizard->chb_CreateAutorun()->click();
        wizard->chb_UpdateDict()->click();

        // The copy's progress window belongs to the wizard it started from, which would otherwise cover it
        // (and, over a main window that stays on top, so would that window).
        QPointer<QWidget> progressOwner;
        QTimer watch;
        // A zero-interval timer fires each time the copy processes events. It records the owner of
        // the first progress window it sees, and the guard keeps that first owner.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!progressOwner && f_progress())
                progressOwner = f_progress()->parentWidget();
        });
        watch.start(0);
        wizard->b_next()->click();
        watch.stop();
        EXPECT_EQ(progressOwner.data(), wizard) << "no progress window, or one owned by another window";
        EXPECT_EQ(wizard->nb_wizard()->currentIndex(), Tf_flash::pgFinish);
        EXPECT_EQ(wizard->b_next()->text(), QStringLiteral("Finish"));
        EXPECT_TRUE(wizard->b_next()->isEnabled());
        EXPECT_FALSE(wizard->b_cancel()->isEnabled());
        EXPECT_EQ(
            wizard->lbl_Description()->text(),
            QStringLiteral("File transfer finished.\nYou can run qorCardfile from your portable device."));
        const QString log = wizard->m_Console()->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("copy a.qor from %1/to %2/qor/").arg(Path("cards"), fStick)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("created %1/AUTORUN.INF").arg(fStick))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("could not"))) << log.toStdString();
        // Finish closes the wizard, which lets Trigger return.
        wizard->b_next()->click();
    });
    Trigger("ac_Tools_Flash");
    ASSERT_TRUE(seen);
    // No message box was shown during the whole run.
    EXPECT_TRUE(PromptHook::Shown().isEmpty()) << PromptHook::Shown().value(0).text.toStdString();

    QStringList expected = {QStringLiteral("AUTORUN.INF"),
                            QStringLiteral("qor/") + fProgramName,
                            QStringLiteral("qor/a.qor"),
                            QStringLiteral("qor/b.qor"),
                            QStringLiteral("qor/dictionaries/en_US.aff"),
                            QStringLiteral("qor/qorCardfile Settings.ini"),
                            QStringLiteral("qor/qorCardfile icon.ico")};
    // Sorted, so that it can be compared with FilesBelow, which also sorts.
    expected.sort();
    EXPECT_EQ(FilesBelow(fStick), expected) << "nothing else is written to the drive";
    EXPECT_EQ(qortest::ReadFileBytes(fStick + QStringLiteral("/qor/a.qor")), QByteArray("card file a"));
    EXPECT_EQ(qortest::ReadFileBytes(fStick + QStringLiteral("/qor/") + fProgramName),
              QByteArray("the program"));
    EXPECT_EQ(qortest::ReadFileBytes(fStick + QStringLiteral("/AUTORUN.INF")),
              "[autorun]\r\nOPEN=qor/" + fProgramName.toUtf8() + "\r\nICON=qor/qorCardfile icon.ico\r\n");
    EXPECT_FALSE(QImage(fStick + QStringLiteral("/qor/qorCardfile icon.ico")).isNull());

    tIniFile settings;
    ASSERT_TRUE(settings.Load(fStick + QStringLiteral("/qor/qorCardfile Settings.ini")));
    // The card folder in the copied settings points at the folder on the drive, the open-last
    // option is carried over, and the recent-file section is left out.
    EXPECT_EQ(
        settings.ReadString(QStringLiteral("General"), QStringLiteral("e_DefaultLocation__Text"), QString()),
        fStick + QStringLiteral("/qor"));
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("General"), QStringLiteral("chb_OpenLast__checked"), false));
    EXPECT_FALSE(settings.SectionExists(QStringLiteral("MRU"))) << "this computer's recent files stay here";
    // The computer's card folder is unchanged by the copy.
    EXPECT_EQ(FilesBelow(Path("cards")),
              QStringList({QStringLiteral("a.qor"), QStringLiteral("b.qor"), QStringLiteral("notes.txt"),
                           QStringLiteral("plain.qorx")}));
}

TEST_F(UsbWizardTest, TheActionDecidesDirectionAndCheckMarks)
{
    const QString usb = fStick + QStringLiteral("/qor");
    const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
    const QDateTime recent(QDate(2024, 6, 1), QTime(12, 0));
    // The card folder is emptied, so only the files created below take part in the comparison.
    QDir(Path("cards")).removeRecursively();
    const struct
    {
        const char *name;
        bool onComputer;
        bool onUSB;
        bool computerNewer;
    } files[] = {
        {"only_comp.qor", true, false, false},
        {"only_usb.qor", false, true, false},
        {"newer_comp.qor", true, true, true},
        {"newer_usb.qor", true, true, false},
    };
    for (const auto &f : files) {
        const QString name = QString::fromLatin1(f.name);
        if (f.onComputer) {
            Write(Path("cards/") + name, "computer " + QByteArray(f.name));
            // Each pair gets opposite times, so exactly one side is newer. For example,
            // newer_comp.qor is newer on the computer and older on the drive.
            SetTime(Path("cards/") + name, f.computerNewer ? recent : old);
        }
        if (f.onUSB) {
            Write(usb + QLatin1Char('/') + name, "usb " + QByteArray(f.name));
            SetTime(usb + QLatin1Char('/') + name, f.computerNewer ? old : recent);
        }
    }
    // Names that differ in case only are different files.
    Write(Path("cards/Case.qor"), "computer Case");
    // Case.qor exists only on the computer and case.qor only on the drive, so each is a one-sided
    // file, not a pair.
    Write(usb + QStringLiteral("/case.qor"), "usb case");

    // The wizard is built directly, without the dialog hook, and stepped to the synchronisation
    // page by clicking Next.
    Tf_flash wizard;
    ClickNext(wizard);
    wizard.e_USBfolder()->setText(usb);
    ClickNext(wizard);
    ClickNext(wizard);
    ASSERT_EQ(wizard.nb_wizard()->currentIndex(), Tf_flash::pgSynch);

    const struct
    {
        int action;
        bool olderOnly;
        const char *rows;
    } cases[] = {
        {Tf_flash::saSynchronize, false,
         "Case.qor --> x|case.qor <-- x|newer_comp.qor --> x|newer_usb.qor <-- x|only_comp.qor --> "
         "x|only_usb.qor <-- x"},
        {Tf_flash::saSynchronize, true,
         "Case.qor -->|case.qor <--|newer_comp.qor --> x|newer_usb.qor <-- x|only_comp.qor -->|only_usb.qor "
         "<--"},
        {Tf_flash::saCopyToUSB, false,
         "Case.qor --> x|case.qor |newer_comp.qor --> x|newer_usb.qor --> x|only_comp.qor --> "
         "x|only_usb.qor "},
        {Tf_flash::saCopyToUSB, true,
         "Case.qor -->|case.qor |newer_comp.qor --> x|newer_usb.qor -->|only_comp.qor -->|only_usb.qor "},
        {Tf_flash::saRestore, false,
         "Case.qor |case.qor <-- x|newer_comp.qor <-- x|newer_usb.qor <-- x|only_comp.qor |only_usb.qor <-- "
         "x"},
        {Tf_flash::saRestore, true,
         "Case.qor |case.qor <--|newer_comp.qor <--|newer_usb.qor <-- x|only_comp.qor |only_usb.qor <--"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        wizard.cb_Synch_Action()->setCurrentIndex(c.action);
        // The box is clicked only when its state differs from the case, because clicking toggles
        // it.
        if (wizard.chb_synch_MR()->isChecked() != c.olderOnly)
            wizard.chb_synch_MR()->click();
        EXPECT_EQ(Rows(wizard).join(QLatin1Char('|')), QString::fromLatin1(c.rows));
        // Updating the settings file is offered except when restoring.
        EXPECT_EQ(wizard.chb_UpdateINI()->isEnabled(), c.action != Tf_flash::saRestore);
    }

    // Restoring brings back the checked files and puts nothing else on the drive.
    wizard.cb_Synch_Action()->setCurrentIndex(Tf_flash::saRestore);
    // With the older-only box off, every file that is on the drive is checked for restoring.
    if (wizard.chb_synch_MR()->isChecked())
        wizard.chb_synch_MR()->click();
    wizard.chb_CreateAutorun()->click();
    const QStringList before = FilesBelow(fStick);
    ClickNext(wizard);
    ASSERT_EQ(wizard.nb_wizard()->currentIndex(), Tf_flash::pgFinish);
    EXPECT_TRUE(PromptHook::Shown().isEmpty()) << PromptHook::Shown().value(0).text.toStdString();
    // Restoring leaves the drive exactly as it was, even with the autorun option toggled.
    EXPECT_EQ(FilesBelow(fStick), before);
    EXPECT_EQ(qortest::ReadFileBytes(Path("cards/only_usb.qor")), QByteArray("usb only_usb.qor"));
    EXPECT_EQ(qortest::ReadFileBytes(Path("cards/newer_usb.qor")), QByteArray("usb newer_usb.qor"));
    EXPECT_EQ(qortest::ReadFileBytes(Path("cards/case.qor")), QByteArray("usb case"));
    // Both names exist side by side in the card folder, and the restore of case.qor leaves
    // Case.qor untouched.
    EXPECT_EQ(qortest::ReadFileBytes(Path("cards/Case.qor")), QByteArray("computer Case"));
    EXPECT_EQ(qortest::ReadFileBytes(Path("cards/only_comp.qor")), QByteArray("computer only_comp.qor"));
}

TEST_F(UsbWizardTest, OnlyARemovableDriveIsAccepted)
{
    Tf_flash wizard;
    ClickNext(wizard);
    // The three entries are a folder on the fixed disk, an empty entry, and a relative path to the
    // mounted stick.
    const char *refused[] = {"fixed/qor", "", "media/STICK"};
    for (const char *folder : refused) {
        SCOPED_TRACE(folder);
        // The hook is reset for each row, so each row expects exactly one message box, answered
        // with OK.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
        PromptHook::PushButton(QMessageBox::Ok);
        // The last row is relative: a path that only names the drive from wherever the program stands.
        const QString text = qstrcmp(folder, "media/STICK") == 0 ? QString::fromLatin1(folder)
                             : *folder                           ? Path(QString::fromLatin1(folder))
                                                                 : QString();
        wizard.e_USBfolder()->setText(text);
        ClickNext(wizard);
        // A refused folder keeps the wizard on the drive page.
        EXPECT_EQ(wizard.nb_wizard()->currentIndex(), Tf_flash::pgUSBfolder);
        ASSERT_EQ(PromptHook::Shown().size(), 1);
        EXPECT_EQ(PromptHook::Shown()[0].kind, PromptHook::Kind::Error);
    }
    // None of the refused folders had anything written to them.
    EXPECT_FALSE(QFileInfo::exists(Path("fixed/qor")));
    EXPECT_FALSE(QFileInfo::exists(Path("AUTORUN.INF")));
    EXPECT_FALSE(QFileInfo::exists(Path("fixed/AUTORUN.INF")));
}

TEST_F(UsbWizardTest, TheLastRemovableDriveIsPreselected)
{
    const QString second = Path("media/STICK2");
    ASSERT_TRUE(QDir().mkpath(second));
    const struct
    {
        QList<QPair<QString, QString>> mounts;
        QString chosen;
    } cases[] = {
        {{}, QString()},
        {{{QStringLiteral("8:17"), fStick}}, fStick},
        {{{QStringLiteral("8:33"), second}, {QStringLiteral("8:17"), fStick}}, second},
    };
    for (const auto &c : cases) {
        Mounts(c.mounts);
        // The folder the wizard preselects is the one FindRemovableDrive returns.
        EXPECT_EQ(Tf_flash::FindRemovableDrive(), c.chosen);
        Tf_flash wizard;
        ClickNext(wizard);
        EXPECT_EQ(wizard.e_USBfolder()->text(), c.chosen);
    }
}

TEST_F(UsbWizardTest, AutorunNamesTheProgramRelativeToTheDriveRoot)
{
    const struct
    {
        const char *root;
        const char *folder;
        // Paths are made relative to the drive root. A trailing slash on the root is ignored, and
        // a folder equal to the root gives bare file names.
        QByteArray text;
    } rows[] = {
        {"/media/STICK", "/media/STICK", "[autorun]\r\nOPEN=qorcardfile\r\nICON=qorCardfile icon.ico\r\n"},
        {"/media/STICK/", "/media/STICK/apps/qor/",
         "[autorun]\r\nOPEN=apps/qor/qorcardfile\r\nICON=apps/qor/qorCardfile icon.ico\r\n"},
        {"/media/stick", "/media/STICK/Kärtchen",
         "[autorun]\r\nOPEN=K\xe4rtchen/qorcardfile\r\nICON=K\xe4rtchen/qorCardfile icon.ico\r\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Tf_flash::AutorunText(QString::fromUtf8(row.root), QString::fromUtf8(row.folder),
                                        QStringLiteral("qorcardfile")),
                  row.text)
            << row.folder;
}

TEST_F(UsbWizardTest, RunningFromTheDriveCopiesNothingOntoItself)
{
    // The program already runs from the drive folder, with its settings and dictionaries beside it.
    const QString usb = fStick + QStringLiteral("/qor");
    tSettingsPlaces places = SettingsPlaces();
    places.ProgramFolder = usb;
    // Makes the program behave as if it runs from a removable drive, with its settings file in the
    // same drive folder.
    places.IsRunningFromRemovableDrive = [] { return true; };
    SetSettingsPlaces(places);
    Write(usb + QLatin1Char('/') + fProgramName, "the program");
    Write(GetSettingsFileName(false), "[General]\r\ne_DefaultLocation__Text=x\r\n[MRU]\r\nFile1=y\r\n");
    ASSERT_EQ(QFileInfo(GetSettingsFileName(false)).path(), usb);
    Write(usb + QStringLiteral("/dictionaries/en_US.dic"), "1\nword\n");
    // Kept so that the test can show the settings file was not rewritten, even with the settings
    // option toggled.
    const QByteArray settingsBefore = qortest::ReadFileBytes(GetSettingsFileName(false));

    Tf_flash wizard;
    ClickNext(wizard);
    wizard.e_USBfolder()->setText(usb);
    ClickNext(wizard);
    ClickNext(wizard);
    // These clicks toggle the settings and dictionary options from their defaults, so the run also
    // covers them.
    wizard.chb_UpdateINI()->click();
    wizard.chb_UpdateDict()->click();
    ClickNext(wizard);
    ASSERT_EQ(wizard.nb_wizard()->currentIndex(), Tf_flash::pgFinish);
    EXPECT_TRUE(PromptHook::Shown().isEmpty()) << PromptHook::Shown().value(0).text.toStdString();
    // The program, the settings and the dictionary on the drive keep their contents, while the
    // card file is still copied.
    EXPECT_EQ(qortest::ReadFileBytes(usb + QLatin1Char('/') + fProgramName), QByteArray("the program"));
    EXPECT_EQ(qortest::ReadFileBytes(GetSettingsFileName(false)), settingsBefore);
    EXPECT_EQ(qortest::ReadFileBytes(usb + QStringLiteral("/dictionaries/en_US.dic")),
              QByteArray("1\nword\n"));
    EXPECT_TRUE(QFileInfo::exists(usb + QStringLiteral("/a.qor")));
}
