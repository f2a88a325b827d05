/*
 * Exports cards as delimited text and shows a live preview of the output. Each card becomes a row
 * of fields, with every value enclosed between the "before" and "after" separator texts and quoted
 * when those separators require it. The card text goes either into the row as one more field
 * (single line) or onto lines of its own enclosed by the card-text separators (multi line), and an
 * optional separator line can follow each card. ExportCards builds all of these lines: for the
 * preview it covers only the first few cards, and for the file it covers every card. Every control
 * change calls ExportSample, which rebuilds the preview. SetFileName and SetCards must be called
 * before the dialog is shown, as Execute does, and RV_sample is a scratch document reused for each
 * card's body.
 */
#include "app/dialogs/Tf_Export_csv.h"

#include "docxml/RichViewXML.h"
#include "model/oCrdCards.h"
#include "platform/io/WholeWrite.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTable.h"
#include "platform/richview/RVTextWriter.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "ui_Tf_Export_csv.h"

#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// Names the single line and multi line positions of the type choice.
enum { SingleLine = 0, MultiLine = 1 };

// Shows the busy cursor for the lifetime of the object and restores it on every exit from the
// scope, exceptions included.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

Tf_Export_csv::Tf_Export_csv(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tf_Export_csv>())
    , RV_sample(std::make_unique<TRVDocument>(false, std::make_shared<TRVStyle>()))
{
    ui->setupUi(this);
    // Keeps the dialog at a fixed size and removes the title bar's help button.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // Only whole numbers from 0 to 999999 can be typed; an empty field or 0 is then turned into 1
    // by e_SampleCardsCountChange.
    ui->e_SampleCardsCount->setValidator(new QIntValidator(0, 999999, ui->e_SampleCardsCount));
    // Starts with no preset selected. This runs before the combo's signal is connected, so the
    // separators from the form are left alone.
    ui->cb_QuickSettings->setCurrentIndex(-1);
    // These four edits are the only ones in which eventFilter turns Ctrl+Tab into a typed tab.
    fSeparatorEdits = {ui->e_bf, ui->e_af, ui->e_bc, ui->e_ac};

    // Only the first button is connected: its toggled signal fires on both checking and
    // unchecking, which covers a switch in either direction.
    connect(ui->rb_type0, &QRadioButton::toggled, this, &Tf_Export_csv::rg_typeClick);
    for (QCheckBox *b :
         {ui->chb_CreatedAt, ui->chb_ModifiedAt, ui->chb_PhoneNr, ui->chb_CardText, ui->chb_FirstLine})
        connect(b, &QCheckBox::toggled, this, &Tf_Export_csv::ExportSample);
    for (QLineEdit *e : fSeparatorEdits) {
        connect(e, &QLineEdit::textChanged, this, &Tf_Export_csv::ExportSample);
        e->installEventFilter(this);
    }
    connect(ui->chb_Line, &QCheckBox::toggled, this, &Tf_Export_csv::chb_LineClick);
    connect(ui->e_Line, &QLineEdit::textChanged, this, &Tf_Export_csv::ExportSample);
    connect(ui->e_SampleCardsCount, &QLineEdit::textChanged, this, &Tf_Export_csv::e_SampleCardsCountChange);
    connect(ui->cb_QuickSettings, &QComboBox::currentIndexChanged, this,
            &Tf_Export_csv::cb_QuickSettingsChange);
    connect(ui->OKBtn, &QPushButton::clicked, this, &Tf_Export_csv::OKBtnClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tf_Export_csv::~Tf_Export_csv() = default;

void Tf_Export_csv::SetCards(const TCards *value)
{
    fCards = value;
}

// The dialog writes the file itself when OK is pressed, so true means the export file was written
// successfully.
bool Tf_Export_csv::Execute(QWidget *parent, const QString &fName, const TCards &Cards)
{
    Tf_Export_csv dialog(parent);
    dialog.SetFileName(fName);
    dialog.SetCards(&Cards);
    return PromptHook::ExecDialog(dialog) == QDialog::Accepted;
}

// The preview is built at show time, when the file name and cards are already set, instead of in
// the constructor, where fCards is still null.
void Tf_Export_csv::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ExportSample();
}

bool Tf_Export_csv::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Tab would normally move focus away; accepting its shortcut override keeps it from
    // acting as a shortcut, and the key press that follows inserts a tab. Both events are consumed
    // so nothing else acts on them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && fSeparatorEdits.contains(edit) && key->key() == Qt::Key_Tab &&
            key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress)
                edit->insert(QStringLiteral("\t"));
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Encloses one value between the two separator texts. If before ends and after starts with a
// quote, inner quotes are doubled: "a"b" with before " and after ", gives "a""b",. If the
// separators hold nothing but quotes and spaces, the value goes in as it is. Otherwise the value
// is wrapped in quotes when it contains a separator character, a quote or a line break, so a,b
// with after , gives "a,b", while x gives x,.
QString Tf_Export_csv::EncloseValue(const QString &value, const QString &before, const QString &after)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QLatin1Char quote('"');
    QString v = value;
    const bool hasLineBreak = v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'));
    if (hasLineBreak)
        v.replace(lineBreak, QStringLiteral("\r\n"));
    if (before.endsWith(quote) && after.startsWith(quote))
        return before + v.replace(quote, QStringLiteral("\"\"")) + after;
    bool separated = false;
    bool needsQuotes = false;
    for (const QChar c : before + after) {
        if (c == quote || c == QLatin1Char(' '))
            continue;
        separated = true;
        needsQuotes = needsQuotes || v.contains(c);
    }
    if (!separated)
        return before + v + after;
    if (needsQuotes || hasLineBreak || v.contains(quote))
        v = quote + v.replace(quote, QStringLiteral("\"\"")) + quote;
    return before + v + after;
}

// Keeps only the leading quotes of after: "\"," gives "\"" and "," gives an empty string.
QString Tf_Export_csv::RowEnd(const QString &after)
{
    // The separator proper comes between values; what encloses a value (a quote) still closes the last.
    qsizetype keep = 0;
    while (keep < after.size() && after[keep] == QLatin1Char('"'))
        ++keep;
    return after.left(keep);
}

QString Tf_Export_csv::JoinRow(const QStringList &values, const QString &before, const QString &after)
{
    // Every value is quoted as the separators call for; the last one then loses what follows its quotes.
    const qsizetype cut = after.size() - RowEnd(after).size();
    QString row;
    for (qsizetype i = 0; i < values.size(); ++i)
        row += EncloseValue(values[i], before, after);
    if (!values.isEmpty())
        row.chop(cut);
    return row;
}

void Tf_Export_csv::WriteFieldNamesLine(QStringList &lines) const
{
    // The names follow the same order as CardFields, with "Card Text" last, so the header columns
    // line up with the card rows.
    QStringList names{QStringLiteral("Title")};
    if (ui->chb_CreatedAt->isChecked())
        names << QStringLiteral("Date Created");
    if (ui->chb_ModifiedAt->isChecked())
        names << QStringLiteral("Date Modified");
    if (ui->chb_PhoneNr->isChecked())
        names << QStringLiteral("Phone Nr.");
    if (ui->chb_CardText->isChecked())
        names << QStringLiteral("Card Text");
    lines << JoinRow(names, ui->e_bf->text(), ui->e_af->text());
}

QStringList Tf_Export_csv::CardFields(const TCard &card) const
{
    QStringList fields{card.Title()};
    if (ui->chb_CreatedAt->isChecked())
        fields << card.CreatedFormatted();
    if (ui->chb_ModifiedAt->isChecked())
        fields << card.ModifiedFormatted();
    if (ui->chb_PhoneNr->isChecked())
        fields << card.PhoneNr();
    return fields;
}

QStringList Tf_Export_csv::CardTextLines(const TCard &card) const
{
    // The scratch document is cleared before each card, so no text from the previous card is left
    // in it.
    TRVDocument &doc = *RV_sample;
    doc.Clear();
    if (card.XMLtag()) {
        TRichViewXML xml;
        xml.SetRichView(&doc);
        try {
            xml.LoadFromXML(card.XMLtag());
        } catch (const ERichViewXMLError &) {
            // A body that cannot be read gives no text; the card's fields still go out.
            doc.Clear();
        }
    }
    // A table row is one line with its cells apart by tabs, as a spreadsheet pastes it.
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        if (auto *table = dynamic_cast<TRVTableItemInfo *>(&doc.RVData.Item(i))) {
            table->TextColSeparator = QStringLiteral("\t");
            table->TextRowSeparator = QStringLiteral("\r\n");
        }
    }
    // The table separators just set are used here, so each table row comes out as one CR LF
    // separated line.
    QString text = RVGetText(doc.RVData, doc.Style(), 0);
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    // An empty document gives no lines at all, whereas splitting an empty string would give one
    // empty line.
    if (doc.RVData.ItemCount() == 0)
        return {};
    return text.split(QStringLiteral("\r\n"));
}

void Tf_Export_csv::WriteCardText(QStringList &lines, const TCard &card) const
{
    // Multi line card: every paragraph a line of its own and an empty line after them. (A single line card
    // carries its text as the last field of its row, see ExportCards.)
    const QString bc = ui->e_bc->text();
    const QString ac = ui->e_ac->text();
    for (const QString &line : CardTextLines(card))
        lines << EncloseValue(line, bc, ac);
    lines << QString();
}

QStringList Tf_Export_csv::ExportCards(bool toFile) const
{
    WaitCursor wait;
    QStringList lines;
    if (ui->chb_FirstLine->isChecked())
        WriteFieldNamesLine(lines);
    // A null card set counts as no cards, so the loop never reaches fCards.
    const int available = fCards ? fCards->CardsCount() : 0;
    // The preview covers the first N cards, where N is the typed count but at least 1 and at most
    // the number of cards: 10 of 50 shows 10, and an empty field shows 1; the file gets every
    // card.
    const int count =
        toFile ? available : std::min(available, std::max(1, ui->e_SampleCardsCount->text().toInt()));
    const bool singleLine = ui->rb_type0->isChecked();
    const bool withText = ui->chb_CardText->isChecked();
    for (int i = 0; i < count; ++i) {
        // A missing card is skipped without writing a row.
        const TCard *card = fCards->GetCard(i);
        if (!card)
            continue;
        QStringList fields = CardFields(*card);
        // A single line card is one row: its text, paragraphs kept as line breaks inside the value, is one
        // more field, so that every row has as many fields as the line of field names.
        if (withText && singleLine)
            fields << CardTextLines(*card).join(QLatin1Char('\n'));
        lines << JoinRow(fields, ui->e_bf->text(), ui->e_af->text());
        if (withText && !singleLine)
            WriteCardText(lines, *card);
        // The separator line is added only when card text is exported.
        if (withText && ui->chb_Line->isChecked())
            lines << ui->e_Line->text();
    }
    return lines;
}

void Tf_Export_csv::ExportSample()
{
    ui->m_Sample->setPlainText(ExportCards(false).join(QLatin1Char('\n')));
}

bool Tf_Export_csv::ExportToFile(QString *ErrorMessage) const
{
    QString text;
    for (const QString &line : ExportCards(true))
        text += line + QStringLiteral("\r\n");
    // UTF-8 without a byte-order mark: the code page would silently turn what it lacks into "?".
    // Written whole or not at all: a full disk is named with its reason, which a failed commit loses.
    QString why;
    // On failure ErrorMessage is set only when it is non-null, and the text it receives names both
    // the file and the reason.
    if (!SaveWhole(fFileName, text.toUtf8(), &why)) {
        if (ErrorMessage)
            *ErrorMessage = QStringLiteral("The file \"%1\" cannot be written: %2").arg(fFileName, why);
        return false;
    }
    return true;
}

void Tf_Export_csv::rg_typeClick()
{
    ExportSample();
}

void Tf_Export_csv::chb_LineClick()
{
    ui->e_Line->setEnabled(ui->chb_Line->isChecked());
    ExportSample();
}

void Tf_Export_csv::e_SampleCardsCountChange()
{
    // Resetting the text to "1" happens with the edit's signals blocked, so this handler does not
    // run again because of its own change.
    int count = ui->e_SampleCardsCount->text().toInt();
    if (count <= 0) {
        count = 1;
        const QSignalBlocker block(ui->e_SampleCardsCount);
        ui->e_SampleCardsCount->setText(QStringLiteral("1"));
    }
    ui->GroupBox_sample->setTitle(QStringLiteral("Preview Sample (first %1 cards)").arg(count));
    ExportSample();
}

void Tf_Export_csv::cb_QuickSettingsChange(int index)
{
    // -1 means no preset is selected and changes nothing.
    if (index < 0)
        return;
    // All signals are blocked while the preset is applied, so the preview is rebuilt once at the
    // end instead of after each change.
    const QSignalBlocker blockType(ui->rb_type0);
    ui->rb_type0->setChecked(true);
    {
        const QSignalBlocker block(ui->chb_FirstLine);
        ui->chb_FirstLine->setChecked(true);
    }
    for (QLineEdit *e : {ui->e_bf, ui->e_af}) {
        const QSignalBlocker block(e);
        // Preset 0 sets an empty before and a comma after; any other preset sets an empty before
        // and a tab after. The card-text separators are not changed.
        e->setText(index == 0 ? (e == ui->e_af ? QStringLiteral(",") : QString())
                              : (e == ui->e_af ? QStringLiteral("\t") : QString()));
    }
    ExportSample();
}

void Tf_Export_csv::OKBtnClick()
{
    QString message;
    // When writing fails the error is shown and the dialog stays open, so the user can change the
    // settings and try again.
    if (!ExportToFile(&message)) {
        ShowError(message);
        return;
    }
    accept();
}
