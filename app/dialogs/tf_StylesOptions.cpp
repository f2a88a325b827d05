/*
 * Implements a dialog with a Text tab and a Paragraph tab, each holding a checklist of style
 * attributes built from its property table. A checked item is an attribute that is compared, while
 * the shared sets (SameTextProperties, SameParaProperties) hold the unchecked ones, so Populate
 * and Unchecked invert between the two. OK writes both lists back to the sets. A Restore Defaults
 * link asks first, then replaces its set at once and rebuilds the list, so Cancel afterwards does
 * not undo it.
 */
#include "app/dialogs/tf_StylesOptions.h"

#include "app/uStylesProperties.h"
#include "platform/system/QORdialogs.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kHotLight = QStringLiteral("color: #0066cc;");
const QString kHotLightHover = QStringLiteral("color: red;");

QString Explanation(const QString &kind, const QString &selected)
{
    return QStringLiteral(
               "Only checked attributes will be used for %1 comparision, when apply style \"to all like "
               "selected\".\n\nIf these attributes are the same as in %2, it is considered, that style "
               "should be applied.")
        .arg(kind, selected);
}

QLabel *RestoreLink(QWidget *parent, const char *name, const QString &hint)
{
    auto *label = new QLabel(QStringLiteral("Restore Defaults"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(kHotLight);
    label->setToolTip(hint);
    return label;
}

template <typename Entry, typename Set>
void Populate(QListWidget *list, std::span<const Entry> table, const Set &set)
{
    list->clear();
    for (const Entry &entry : table) {
        auto *item = new QListWidgetItem(QString::fromLatin1(entry.Name), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Inverse mapping: a property in the set shows unchecked.
        item->setCheckState(set.Contains(entry.Property) ? Qt::Unchecked : Qt::Checked);
    }
}

template <typename Entry, typename Set> Set Unchecked(const QListWidget *list, std::span<const Entry> table)
{
    Set set;
    // Row i matches table[i] because Populate adds the rows in table order; the bound on both
    // counts keeps a shorter list or table from being indexed past its end.
    for (int i = 0; i < list->count() && i < int(table.size()); ++i) {
        if (list->item(i)->checkState() != Qt::Checked)
            set.Include(table[size_t(i)].Property);
    }
    return set;
}

} // namespace

tf_StylesOptions::tf_StylesOptions(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("f_StylesOptions"));
    setWindowTitle(QStringLiteral("Apply Styles Options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    fPages = new QTabWidget(this);
    fPages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(fPages);

    // Builds one tab and returns its list; link is an out-parameter, so the dialog keeps the
    // Restore label that eventFilter compares against.
    auto makePage = [this](const char *name, const QString &caption, const QString &heading,
                           const char *listName, const char *labelName, const QString &explanation,
                           QLabel *&link, const char *linkName, const QString &hint) {
        auto *page = new QWidget(fPages);
        page->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(page);
        auto *left = new QVBoxLayout;
        // An empty heading adds no label, which is how the Paragraph page goes without one.
        if (!heading.isEmpty())
            left->addWidget(new QLabel(heading, page));
        auto *list = new QListWidget(page);
        list->setObjectName(QString::fromLatin1(listName));
        left->addWidget(list);
        row->addLayout(left, 1);
        auto *right = new QVBoxLayout;
        auto *picture = new QLabel(page);
        picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        right->addWidget(picture);
        auto *text = new QLabel(explanation, page);
        text->setObjectName(QString::fromLatin1(labelName));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: navy;"));
        text->setMinimumWidth(200);
        right->addWidget(text);
        right->addStretch();
        link = RestoreLink(page, linkName, hint);
        // The dialog filters the link's events, and its eventFilter makes the label act as a
        // button.
        link->installEventFilter(this);
        right->addWidget(link);
        row->addLayout(right, 1);
        fPages->addTab(page, caption);
        return list;
    };
    fchlb_TextProperties = makePage(
        "pg_Text", QStringLiteral("Text"), QStringLiteral("Text attributes"), "chlb_TextProprties",
        "lbl_TextAttr", Explanation(QStringLiteral("text"), QStringLiteral("selected text")),
        flbl_TextToDefault, "lbl_TextToDefault", QStringLiteral("Change all Text style settings to Default"));
    fchlb_ParaProperties = makePage(
        "pg_Paragraph", QStringLiteral("Paragraph"), QString(), "chlb_ParaProprties", "lbl_ParaAttr",
        Explanation(QStringLiteral("paragraph"), QStringLiteral("selected paragraph")), flbl_ParaToDefault,
        "lbl_ParaToDefault", QStringLiteral("Change all Paragraph style settings to Default"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("b_Ok"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("b_Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The sets are updated before accept closes the dialog; Cancel only rejects and leaves
        // them as they were.
        b_OkClick();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Never smaller than 520 by 380, and fixed at that size.
    setFixedSize(sizeHint().expandedTo(QSize(520, 380)));

    PopulateTextPropertiesList();
    PopulateParaPropertiesList();
}

void tf_StylesOptions::PopulateTextPropertiesList()
{
    Populate(fchlb_TextProperties, TextPropertyTable(), SameTextProperties());
}

void tf_StylesOptions::PopulateParaPropertiesList()
{
    Populate(fchlb_ParaProperties, ParaPropertyTable(), SameParaProperties());
}

void tf_StylesOptions::UpdateSameTextProperties()
{
    SameTextProperties() =
        Unchecked<tTextPropertyEntry, TRVFontInfoProperties>(fchlb_TextProperties, TextPropertyTable());
}

void tf_StylesOptions::UpdateSameParaProperties()
{
    SameParaProperties() =
        Unchecked<tParaPropertyEntry, TRVParaInfoProperties>(fchlb_ParaProperties, ParaPropertyTable());
}

void tf_StylesOptions::b_OkClick()
{
    UpdateSameTextProperties();
    UpdateSameParaProperties();
}

void tf_StylesOptions::lbl_TextToDefaultClick()
{
    if (!ConfirmWarning(QStringLiteral("All Text style settings will be changed to Default")))
        return;
    SameTextProperties() = DefaultSameTextProperties();
    PopulateTextPropertiesList();
}

void tf_StylesOptions::lbl_ParaToDefaultClick()
{
    if (!ConfirmWarning(QStringLiteral("All Paragraph style settings will be changed to Default")))
        return;
    SameParaProperties() = DefaultSameParaProperties();
    PopulateParaPropertiesList();
}

bool tf_StylesOptions::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (label && (label == flbl_TextToDefault || label == flbl_ParaToDefault)) {
        switch (event->type()) {
        case QEvent::Enter:
            label->setStyleSheet(kHotLightHover);
            break;
        case QEvent::Leave:
            label->setStyleSheet(kHotLight);
            break;
        // Any mouse button counts, and the release position is not checked.
        case QEvent::MouseButtonRelease:
            if (label == flbl_TextToDefault)
                lbl_TextToDefaultClick();
            else
                lbl_ParaToDefaultClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
