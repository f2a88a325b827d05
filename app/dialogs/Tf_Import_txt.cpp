/*
 * Drives a three-page import wizard: delimiter and qualifier, the choice of fields and title
 * field, then a list of card titles with a preview of the selected card. Only the beginning of the
 * file is worked on here. SetSourceText keeps up to kPreviewLines non-empty lines for the text
 * box. PreviewRecords splits up to kPreviewRecords records and caches them under a key built from
 * delimiter and qualifier, so page changes reuse them. fFilling mutes ValidateTitleField and
 * ShowSelectedCard while lists are refilled. LoadCardfile_TXT reads the whole file, runs the
 * wizard on its first part, and then hands all bytes and the wizard's CardRecipe to
 * ImportDelimitedRecords under a cancellable progress window.
 */
#include "app/dialogs/Tf_Import_txt.h"

#include "app/dialogs/Tf_progress.h"
#include "cardlogic/import/DelimitedFileReader.h"
#include "cardlogic/import/DelimitedText.h"
#include "model/oCrdCardFile.h"
#include "platform/io/WholeRead.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "ui_Tf_Import_txt.h"

#include <QFile>
#include <QListWidgetItem>

namespace {

// Indices of the nb_importTxt pages. Next and Back skip pgFields when chb_FirstRow is unchecked.
enum { pgFirst = 0, pgFields = 1, pgLast = 2 };

// The qualifier combo text that GetQuoteChar turns into no quote character.
const QString NoQualifier = QStringLiteral("{none}");
// The wizard sees a file's first megabyte: its first lines and records unless they are longer.
constexpr qsizetype kPreviewBytes = 1 << 20;
// The preview of the file shows the beginning of each line: a line of a megabyte takes the text box
// seconds to lay out, and more than this is wider than any window.
constexpr qsizetype kPreviewLineChars = 1000;

} // namespace

Tf_Import_txt::Tf_Import_txt(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Import_txt>())
{
    ui->setupUi(this);
    // The list order is the index DelimiterIndex returns: 0 is ';', 1 is ',', 2 is tab, 3 is the
    // free text typed in e_Delimiter.
    fDelimiterButtons = {ui->rb_Delimiter0, ui->rb_Delimiter1, ui->rb_Delimiter2, ui->rb_Delimiter3};
    // Checked before the toggled handlers are connected, so e_Delimiter keeps the text and enabled
    // state the form gives it.
    ui->rb_Delimiter0->setChecked(true);
    ui->nb_importTxt->setCurrentIndex(pgFirst);
    // The title list is drawn in the tooltip colours.
    QPalette tip = ui->lb_titles->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    ui->lb_titles->setPalette(tip);

    for (QAbstractButton *b : fDelimiterButtons)
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            // A switch between buttons toggles one off and another on; acting only on the one
            // turned on runs the handler once per switch.
            if (on)
                rg_DelimiterClick();
        });
    connect(ui->e_Delimiter, &QLineEdit::textChanged, this, &Tf_Import_txt::e_DelimiterChange);
    connect(ui->b_next, &QPushButton::clicked, this, &Tf_Import_txt::b_nextClick);
    connect(ui->b_back, &QPushButton::clicked, this, &Tf_Import_txt::b_backClick);
    connect(ui->b_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->nb_importTxt, &QStackedWidget::currentChanged, this, &Tf_Import_txt::nb_importTxtChange);
    connect(ui->b_CheckAll, &QPushButton::clicked, this, &Tf_Import_txt::b_CheckAllClick);
    connect(ui->b_UncheckAll, &QPushButton::clicked, this, &Tf_Import_txt::b_UncheckAllClick);
    // Both signals lead to the rule that an unchecked title field falls back to field 0.
    connect(ui->cb_TitleField, &QComboBox::currentIndexChanged, this, &Tf_Import_txt::ValidateTitleField);
    connect(ui->chlb_fields, &QListWidget::itemChanged, this, &Tf_Import_txt::ValidateTitleField);
    connect(ui->lb_titles, &QListWidget::currentRowChanged, this, &Tf_Import_txt::ShowSelectedCard);
    // These options only change how the selected card is made, so the preview of that card is
    // rebuilt.
    for (QCheckBox *b : {ui->chb_IncludeFieldNames, ui->chb_IncludeTitleField, ui->chb_IgnoreEmptyLines})
        connect(b, &QCheckBox::clicked, this, &Tf_Import_txt::ShowSelectedCard);
}

Tf_Import_txt::~Tf_Import_txt() = default;

void Tf_Import_txt::SetSourceText(const QString &Text)
{
    // Clearing the cache key makes PreviewRecords split the new text even when the delimiter and
    // qualifier are unchanged.
    fText = Text;
    fRecords.clear();
    fRecordsKey.clear();
    // Only the first lines are looked for, however long the text.
    fPreviewLines.clear();
    const QStringView text(fText);
    qsizetype start = 0;
    // A line ends at CR, LF or CR LF, with CR LF taken as one break. "a\r\nb" gives "a" and "b",
    // while "a\n\nb" also gives just "a" and "b" because the empty line between is skipped.
    while (start < text.size() && fPreviewLines.size() < kPreviewLines) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        if (end > start)
            fPreviewLines << text.sliced(start, end - start).toString();
        start = end +
                (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n')
                     ? 2
                     : 1);
    }
    QStringList shown;
    for (const QString &line : std::as_const(fPreviewLines))
        shown << (line.size() > kPreviewLineChars ? line.left(kPreviewLineChars) : line);
    ui->m_Text->setPlainText(shown.join(QLatin1Char('\n')));
}

void Tf_Import_txt::SetDefaults()
{
    const QStringList &lines = fPreviewLines;
    // With fewer than two non-empty lines nothing is guessed and the controls keep their choices.
    if (lines.size() < 2)
        return;
    const QString &first = lines.first();
    // Only the first character of the first line is looked at: a double quote picks qualifier
    // entry 1, a single quote entry 2, anything else entry 0.
    if (first.startsWith(QLatin1Char('"')))
        ui->cb_TextQualifier->setCurrentIndex(1);
    else if (first.startsWith(QLatin1Char('\'')))
        ui->cb_TextQualifier->setCurrentIndex(2);
    else
        ui->cb_TextQualifier->setCurrentIndex(0);
    // Semicolon wins over comma and comma over tab, so a first line holding both ';' and ',' picks
    // ';'. A line with none of them also falls back to ';'.
    if (first.contains(QLatin1Char(';')))
        SetDelimiterIndex(0);
    else if (first.contains(QLatin1Char(',')))
        SetDelimiterIndex(1);
    else if (first.contains(QLatin1Char('\t')))
        SetDelimiterIndex(2);
    else
        SetDelimiterIndex(0);
}

QChar Tf_Import_txt::GetDelimiter() const
{
    const QString text = ui->e_Delimiter->text();
    // Empty text gives a null QChar; e_DelimiterChange refills an emptied box.
    return text.isEmpty() ? QChar() : text.front();
}

std::optional<QChar> Tf_Import_txt::GetQuoteChar() const
{
    const QString text = ui->cb_TextQualifier->currentText();
    // Only the first character of the combo text is used as the quote.
    if (text == NoQualifier || text.isEmpty())
        return std::nullopt;
    return text.front();
}

int Tf_Import_txt::GetTitleFieldIndex() const
{
    // Without a field-name row the title is always field 0, whatever cb_TitleField shows.
    return ui->chb_FirstRow->isChecked() ? ui->cb_TitleField->currentIndex() : 0;
}

const std::vector<QStringList> &Tf_Import_txt::PreviewRecords() const
{
    const std::optional<QChar> quote = GetQuoteChar();
    // The key joins delimiter and qualifier: ';' with a double quote gives ";\"", and ';' with no
    // qualifier gives ";". A change to either one rebuilds the records.
    const QString key = QString(GetDelimiter()) + (quote ? QString(*quote) : QString());
    if (key != fRecordsKey) {
        fRecords.clear();
        tDelimitedReader reader(fText, GetDelimiter(), quote);
        QStringList fields;
        // Stops at kPreviewRecords or at the end of the text. The field-name row, when there is
        // one, is record 0.
        while (fRecords.size() < std::size_t(kPreviewRecords) && reader.Next(fields))
            fRecords.push_back(fields);
        fRecordsKey = key;
    }
    return fRecords;
}

int Tf_Import_txt::DelimiterIndex() const
{
    for (int i = 0; i < fDelimiterButtons.size(); ++i)
        if (fDelimiterButtons[i]->isChecked())
            return i;
    // -1 when no delimiter button is checked.
    return -1;
}

void Tf_Import_txt::SetDelimiterIndex(int index)
{
    if (index < 0 || index >= fDelimiterButtons.size())
        return;
    // setChecked on a button that is already checked emits no toggled, so the handler is called
    // directly to write the fixed delimiter again.
    if (fDelimiterButtons[index]->isChecked())
        rg_DelimiterClick();
    else
        fDelimiterButtons[index]->setChecked(true);
}

void Tf_Import_txt::rg_DelimiterClick()
{
    const int index = DelimiterIndex();
    // Only the fourth button lets the user type. The fixed ones write their character into
    // e_Delimiter, which is what GetDelimiter reads.
    ui->e_Delimiter->setEnabled(index == 3);
    static const QString fixed[] = {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")};
    if (index >= 0 && index < 3)
        ui->e_Delimiter->setText(fixed[index]);
}

void Tf_Import_txt::e_DelimiterChange()
{
    if (!ui->e_Delimiter->text().isEmpty())
        return;
    // Refilling with ';' fires textChanged again, but the text is then not empty and the handler
    // returns at once.
    ShowPlainMessage(QStringLiteral("Delimiter should not be empty"));
    ui->e_Delimiter->setText(QStringLiteral(";"));
}

void Tf_Import_txt::GoToPage(int page)
{
    ui->nb_importTxt->setCurrentIndex(page);
    // currentChanged comes only when the page really changes, so the buttons are also refreshed
    // directly; running twice sets the same state.
    nb_importTxtChange();
}

void Tf_Import_txt::b_nextClick()
{
    const int page = ui->nb_importTxt->currentIndex();
    if (page == pgLast) {
        // Finish refreshes the titles from the current choices before accepting.
        FillTitleList();
        accept();
        return;
    }
    // From the first page the step is 2 without field names and 1 with them: page 0 goes to 2 when
    // unchecked and to 1 when checked.
    GoToPage(page + (page == pgFirst && !ui->chb_FirstRow->isChecked() ? 2 : 1));
    // The field list is rebuilt from the first record each time its page is entered, with every
    // entry checked again.
    if (ui->nb_importTxt->currentIndex() == pgFields)
        LoadFieldNames();
    else if (ui->nb_importTxt->currentIndex() == pgLast)
        FillTitleList();
}

void Tf_Import_txt::b_backClick()
{
    const int page = ui->nb_importTxt->currentIndex();
    if (page == pgFirst)
        return;
    // Mirrors Next: from the last page without field names, Back returns straight to page 0.
    GoToPage(page - (page == pgLast && !ui->chb_FirstRow->isChecked() ? 2 : 1));
}

void Tf_Import_txt::nb_importTxtChange()
{
    const int page = ui->nb_importTxt->currentIndex();
    ui->b_back->setEnabled(page != pgFirst);
    ui->b_next->setText(page == pgLast ? QStringLiteral("Finish") : QStringLiteral("Next"));
}

void Tf_Import_txt::LoadFieldNames()
{
    // Keeps the itemChanged and currentIndexChanged handlers from running for each entry as it is
    // added.
    fFilling = true;
    ui->chlb_fields->clear();
    ui->cb_TitleField->clear();
    const std::vector<QStringList> &records = PreviewRecords();
    if (!records.empty()) {
        // The first record is taken as the field names; this page is reached only when
        // chb_FirstRow is checked.
        const QStringList &names = records.front();
        // Each entry is made whole before it goes into the list: a change to an entry in the list costs
        // the list's signals, which for a line of many fields took most of the import.
        for (const QString &name : names) {
            auto *item = new QListWidgetItem(name);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            ui->chlb_fields->addItem(item);
        }
        ui->cb_TitleField->addItems(names);
        ui->cb_TitleField->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    fFilling = false;
}

void Tf_Import_txt::ValidateTitleField()
{
    if (fFilling)
        return;
    const int title = ui->cb_TitleField->currentIndex();
    // item() gives null for index -1 or past the end, and then nothing changes. Field 0 may stay
    // the title even when it is unchecked.
    const QListWidgetItem *item = ui->chlb_fields->item(title);
    if (item && item->checkState() != Qt::Checked && title != 0)
        ui->cb_TitleField->setCurrentIndex(0);
}

void Tf_Import_txt::b_CheckAllClick()
{
    // fFilling keeps ValidateTitleField from running once for every entry.
    fFilling = true;
    for (int i = 0; i < ui->chlb_fields->count(); ++i)
        ui->chlb_fields->item(i)->setCheckState(Qt::Checked);
    fFilling = false;
}

void Tf_Import_txt::b_UncheckAllClick()
{
    fFilling = true;
    for (int i = 0; i < ui->chlb_fields->count(); ++i)
        ui->chlb_fields->item(i)->setCheckState(Qt::Unchecked);
    fFilling = false;
}

void Tf_Import_txt::FillTitleList()
{
    const bool firstRow = ui->chb_FirstRow->isChecked();
    fFilling = true;
    ui->lb_titles->clear();
    ui->chb_IncludeFieldNames->setEnabled(firstRow);
    const std::vector<QStringList> &records = PreviewRecords();
    const int title = GetTitleFieldIndex();
    // With a field-name row, record 0 is left out, so list row r shows record r+1;
    // ShowSelectedCard adds the same offset back.
    for (std::size_t i = firstRow ? 1 : 0; i < records.size(); ++i) {
        const QStringList &fields = records[i];
        ui->lb_titles->addItem(DelimitedCardTitle(fields, title));
    }
    // Cleared before a row is selected so that the selection's signal can show the card.
    fFilling = false;
    if (ui->lb_titles->count() > 0)
        ui->lb_titles->setCurrentRow(0);
    // Shows the card even when selecting row 0 raised no change.
    ShowSelectedCard();
}

void Tf_Import_txt::ShowSelectedCard()
{
    if (fFilling)
        return;
    const int row = ui->lb_titles->currentRow();
    if (row < 0)
        return;
    // Row 0 is record 1 when the first record holds field names.
    const std::size_t index = std::size_t(row) + (ui->chb_FirstRow->isChecked() ? 1 : 0);
    const std::vector<QStringList> &records = PreviewRecords();
    QString title;
    QString body;
    // A record GetCard refuses leaves m_Card as it was. The body's CR LF line ends become LF for
    // the text box.
    if (index < records.size() && GetCard(int(index), records[index], title, body))
        ui->m_Card->setPlainText(QString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

bool Tf_Import_txt::GetCard(int Index, const QStringList &fields, QString &sTitle, QString &sBody) const
{
    // The recipe is read again from the controls for every call, so each preview follows the
    // current choices.
    return CardRecipe().MakeCard(Index, fields, sTitle, sBody);
}

Tf_Import_txt::tCardRecipe Tf_Import_txt::CardRecipe() const
{
    tCardRecipe recipe;
    recipe.FirstRow = ui->chb_FirstRow->isChecked();
    recipe.TitleField = GetTitleFieldIndex();
    // Field names can only be included when the first row holds them.
    recipe.WithNames = recipe.FirstRow && ui->chb_IncludeFieldNames->isChecked();
    recipe.IgnoreBlank = ui->chb_IgnoreEmptyLines->isChecked();
    recipe.IncludeTitle = ui->chb_IncludeTitleField->isChecked();
    // Checked and Names follow the field list entry by entry, and both are empty if the field page
    // was never filled.
    for (int i = 0; i < ui->chlb_fields->count(); ++i) {
        const QListWidgetItem *entry = ui->chlb_fields->item(i);
        recipe.Checked.push_back(entry->checkState() == Qt::Checked);
        recipe.Names.push_back(entry->text());
    }
    return recipe;
}

bool LoadCardfile_TXT(tCardFile &aCardfile, const QString &fName, QWidget *Parent, QString *ErrorMessage,
                      const std::shared_ptr<const TRVStyle> &Style)
{
    QFile f(fName);
    // An unreadable file ends the import before the wizard opens, with the reason in ErrorMessage.
    if (!f.open(QIODevice::ReadOnly)) {
        if (ErrorMessage)
            *ErrorMessage = QStringLiteral("Cannot read ") + fName + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // The bytes are copied, not mapped: a file cut short by another program while the wizard is open
    // would end a mapping's reader with a bus error. The text is decoded a piece at a time, since the whole
    // of it took twice the file's size in fresh memory, which costs more than reading it on some systems.
    const QByteArray bytes = ReadAllAhead(f);
    f.close();

    Tf_Import_txt wizard(Parent);
    // The wizard sees only the beginning, up to kPreviewBytes, while the import below works on all
    // of bytes.
    wizard.SetSourceText(tDelimitedFileReader::Beginning(bytes, kPreviewBytes));
    // Must follow SetSourceText, since the guess reads fPreviewLines.
    wizard.SetDefaults();
    if (PromptHook::ExecDialog(wizard) != QDialog::Accepted)
        return false;

    // The progress window is updated a thousand times at most: letting events run for each of a
    // million lines would cost more than reading them.
    constexpr int kSteps = 1000;
    ShowProgress(QStringLiteral("Importing file"), kSteps);
    AllowProgressCancel();
    // Hides the progress window on every way out of this function, including a cancel or an
    // exception from the import.
    struct HideOnExit
    {
        ~HideOnExit() { HideProgress(); }
    } hide;
    const tDelimitedImportOutcome outcome =
        ImportDelimitedRecords(aCardfile, bytes, wizard.GetDelimiter(), wizard.GetQuoteChar(),
                               wizard.CardRecipe(), Style, kSteps, [](int step) {
                                   SetProgress(step);
                                   return !ProgressCancelled();
                               });
    // A cancelled import reports false without a message, like a cancelled wizard.
    if (outcome.Cancelled)
        return false;
    // Hidden before the warning so the warning does not appear over the progress window;
    // HideOnExit calls HideProgress again on return.
    HideProgress();
    // 0 means every quoted value was closed.
    if (outcome.UnclosedLine > 0)
        ShowWarning(QStringLiteral("A quoted value that begins on line %1 is never closed; it takes the rest "
                                   "of the file.")
                        .arg(outcome.UnclosedLine));
    return true;
}
