#include "app/dialogs/Tf_Password.h"

#include "platform/system/PromptHook.h"
#include "ui_Tf_Password.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPushButton>

namespace {

// Room for the buttons and the icon of a title bar, beside the title.
constexpr int kTitleBarButtonsWidth = 160;

} // namespace

Tf_Password::Tf_Password(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Password>())
{
    ui->setupUi(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tf_Password::~Tf_Password() = default;

QString Tf_Password::Password() const
{
    return ui->e_Password->text();
}

std::optional<QString> Tf_Password::Ask(QWidget *parent, const QString &fileName)
{
    Tf_Password dialog(parent);
    if (!fileName.isEmpty())
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + QFileInfo(fileName).fileName());
    // Wide enough for its title beside the window manager's buttons, so that the file's name can be read.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle());
    dialog.resize(qMax(dialog.width(), titleWidth + kTitleBarButtonsWidth), dialog.height());
    if (PromptHook::ExecDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Password();
}

void Tf_Password::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->e_Password->clear();
    ui->e_Password->setFocus();
}
