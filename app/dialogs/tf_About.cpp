/*
 * Implements the about box: the constructor makes it a fixed-size dialog, styles the web and mail
 * labels as links and filters their events, and FormCreate fills in the version, date, icon and
 * mail state before centring the box on its screen. The event filter colours a link on hover and
 * turns a left-button release inside an enabled link into lbl_URLClick or lbl_MailToClick.
 */
#include "app/dialogs/tf_About.h"

#include "app/help/AppVersion.h"
#include "app/help/WebSite.h"
#include "platform/system/QORdialogs.h"
#include "ui_tf_About.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QUrlQuery>

tf_About::tf_About(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::tf_About>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // With the layout's fixed-size constraint, the box keeps the size its contents need and cannot
    // be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    for (QLabel *link : {ui->lbl_URL, ui->lbl_MailTo}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        // Each link starts in the palette's link colour, the same state a mouse leave restores.
        lbl_MouseLeave(link);
    }
    FormCreate();
}

tf_About::~tf_About() = default;

void tf_About::FormCreate()
{
    ui->lbl_Version->setText(QStringLiteral("Version ") + ProgramVersion());
    ui->lbl_VersionDate->setText(ProgramVersionDate());
    ui->Image1->setPixmap(QIcon(QStringLiteral(":/icons/qorcardfile.png")).pixmap(64, 64));
    // The mail link says where it mails to; with no address set it is greyed and says why.
    const QString address = SupportMailAddress();
    // A disabled label is ignored by eventFilter, so clicking it does nothing; its tooltip still
    // explains why.
    ui->lbl_MailTo->setEnabled(!address.isEmpty());
    ui->lbl_MailTo->setToolTip(address.isEmpty() ? NoMailAddressMessage() : address);
    adjustSize();
    // Centred on the screen rather than on the parent. It comes after adjustSize, so rect()
    // already has the final size.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QLabel *tf_About::lbl_Version() const
{
    return ui->lbl_Version;
}

QLabel *tf_About::lbl_VersionDate() const
{
    return ui->lbl_VersionDate;
}

QLabel *tf_About::lbl_URL() const
{
    return ui->lbl_URL;
}

QLabel *tf_About::lbl_MailTo() const
{
    return ui->lbl_MailTo;
}

QString tf_About::MailAdvice()
{
    return QStringLiteral("To help us answer quickly, please write in your message:\n"
                          "- the versions of qorCardfile and of your operating system,\n"
                          "- the steps you took,\n"
                          "- what happens then,\n"
                          "- the exact text of any error message.");
}

void tf_About::lbl_URLClick()
{
    const QUrl home = HomePageURL();
    // With no home page set, the user gets a message instead of an empty link.
    if (home.isEmpty()) {
        ShowInformation(NoWebSiteMessage());
        return;
    }
    ShellOpenURL(home);
}

void tf_About::lbl_MailToClick()
{
    // Advice for a mail that cannot be sent would only be in the way.
    const QString address = SupportMailAddress();
    if (address.isEmpty()) {
        ShowInformation(NoMailAddressMessage());
        return;
    }
    // The user can back out at the advice prompt, and then no mail is opened.
    if (!ConfirmInformation(MailAdvice()))
        return;
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address);
    QUrlQuery query;
    // The subject is the product name and version joined by a space, so the mail shows which build
    // it concerns.
    query.addQueryItem(QStringLiteral("subject"), ProgramProductName() + QLatin1Char(' ') + ProgramVersion());
    mail.setQuery(query);
    ShellOpenURL(mail);
}

void tf_About::lbl_MouseEnter(QLabel *label)
{
    // The disabled colours stay the style's, so that a link without a target looks greyed.
    QPalette palette = label->palette();
    // Only the active and inactive colours change.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, Qt::red);
    label->setPalette(palette);
}

void tf_About::lbl_MouseLeave(QLabel *label)
{
    QPalette palette = label->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, palette.color(group, QPalette::Link));
    label->setPalette(palette);
}

bool tf_About::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if ((label == ui->lbl_URL || label == ui->lbl_MailTo) && label->isEnabled()) {
        switch (event->type()) {
        case QEvent::Enter:
            lbl_MouseEnter(label);
            break;
        case QEvent::Leave:
            lbl_MouseLeave(label);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                if (label == ui->lbl_URL)
                    lbl_URLClick();
                else
                    lbl_MailToClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
