#pragma once

// The delimited export: the user chooses the fields, the layout of the card text and four free
// separator strings, watches a live preview of the first cards, and on OK the whole export is
// written to the file. The file holds exactly the lines the preview shows for all cards, each
// ended by CR LF, in UTF-8. A single line card is one row: its fields, then its text as one last
// field (paragraphs and table rows as line breaks inside it, table cells apart by tabs), so every
// row has the fields the line of field names names; no separator follows a row's last value. A
// multi line card is its row of fields, then a line for each paragraph and table row.
//
// A value that holds a separator character, a double quote or a line break is enclosed in double
// quotes with its quotes doubled, so a reader of the delimited format sees one value; when the
// separators already put a double quote on both sides of it, only its quotes are doubled. With
// no separators around a value nothing is delimited and the value is written as it is.

#include <QDialog>
#include <QStringList>

#include <memory>

class QLineEdit;
class TCard;
class TCards;
class TRVDocument;

namespace Ui {
class Tf_Export_csv;
}

class Tf_Export_csv : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Export_csv(QWidget *parent = nullptr);
    ~Tf_Export_csv() override;

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &value) { fFileName = value; }
    // The cards to export, in their order; not owned, and must outlive the dialog's showing.
    const TCards *Cards() const { return fCards; }
    void SetCards(const TCards *value);

    // The lines of the export: of all cards, or of the preview's first cards.
    QStringList ExportCards(bool toFile) const;
    // Rebuilds the preview.
    void ExportSample();
    // Writes the export of all cards to FileName, replacing the file only once it is complete.
    bool ExportToFile(QString *ErrorMessage = nullptr) const;

    // Shows the dialog for fName and Cards; true when the user chose OK and the file was written.
    static bool Execute(QWidget *parent, const QString &fName, const TCards &Cards);

    // The value as one field between Before and After (see the class comment).
    static QString EncloseValue(const QString &value, const QString &before, const QString &after);
    // Values as one row: each between Before and After, but the last one closed only by the quotes After
    // begins with, so that the row holds no empty value behind its last.
    static QString JoinRow(const QStringList &values, const QString &before, const QString &after);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString RowEnd(const QString &after);
    void WriteFieldNamesLine(QStringList &lines) const;
    QStringList CardFields(const TCard &card) const;
    void WriteCardText(QStringList &lines, const TCard &card) const;
    // The card's body as plain text, one entry per paragraph or table row.
    QStringList CardTextLines(const TCard &card) const;

    void rg_typeClick();
    void chb_LineClick();
    void e_SampleCardsCountChange();
    void cb_QuickSettingsChange(int index);
    void OKBtnClick();

    std::unique_ptr<Ui::Tf_Export_csv> ui;
    QList<QLineEdit *> fSeparatorEdits;
    QString fFileName;
    const TCards *fCards = nullptr;
    // The hidden viewer the card bodies are read into, with a style sheet of its own.
    std::unique_ptr<TRVDocument> RV_sample;
};
