#pragma once

// The text import wizard: the user chooses the field delimiter and the text qualifier of a
// delimited text file, whether its first line holds field names, the fields that go into the
// cards and the field that titles them, and previews the cards. The wizard only answers what
// each line of the file makes (GetCard); LoadCardfile_TXT makes the cards.

#include "cardlogic/import/DelimitedImport.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class TRVStyle;
class tCardFile;

namespace Ui {
class Tf_Import_txt;
}

class Tf_Import_txt : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Import_txt(QWidget *parent = nullptr);
    ~Tf_Import_txt() override;

    // How much of a file the wizard shows: its first lines in m_Text, the cards of its first records
    // in the list of titles. A file of a million lines is read whole only when the cards are made.
    static constexpr int kPreviewLines = 200;
    static constexpr int kPreviewRecords = 200;

    // The text of the file, or of its beginning; m_Text shows its first lines without the exactly empty ones.
    void SetSourceText(const QString &Text);
    const QString &SourceText() const { return fText; }

    // Guesses the delimiter and the qualifier from the first line of a file of two lines or more.
    void SetDefaults();

    QChar GetDelimiter() const;
    std::optional<QChar> GetQuoteChar() const;
    int GetTitleFieldIndex() const;

    // What the record of these fields makes, the record at Index of the file: false for the line of
    // field names; else the title and the body, each body line followed by CR LF.
    bool GetCard(int Index, const QStringList &Fields, QString &sTitle, QString &sBody) const;

    // The choices GetCard follows, read from the controls once.
    using tCardRecipe = tDelimitedCardRecipe;
    tCardRecipe CardRecipe() const;

    int DelimiterIndex() const;
    void SetDelimiterIndex(int index);

private:
    // The first records under the current delimiter and qualifier, their fields split.
    const std::vector<QStringList> &PreviewRecords() const;
    void LoadFieldNames();
    void FillTitleList();
    void ShowSelectedCard();
    void ValidateTitleField();
    void GoToPage(int page);

    void b_nextClick();
    void b_backClick();
    void nb_importTxtChange();
    void rg_DelimiterClick();
    void e_DelimiterChange();
    void b_CheckAllClick();
    void b_UncheckAllClick();

    std::unique_ptr<Ui::Tf_Import_txt> ui;
    QList<QAbstractButton *> fDelimiterButtons;
    QString fText;
    // The first lines of fText that are not exactly empty.
    QStringList fPreviewLines;
    // The first records of fText under the delimiter and qualifier they were last made with.
    mutable std::vector<QStringList> fRecords;
    mutable QString fRecordsKey;
    bool fFilling = false;
};

// Reads the text file fName, runs the wizard over it (with Parent as owner) and, when the user
// finishes it, adds one card per record that makes one to aCardfile, bodies made as
// PlainTextBody makes them over a copy of Style, with the progress window "Importing file"
// showing and offering Cancel. A quoted value the file never closes ends at the end of the file,
// and a warning names the line it began on. False when the wizard or the import was cancelled (no
// message) or the file could not be read (a message in ErrorMessage); no card is made then.
bool LoadCardfile_TXT(tCardFile &aCardfile, const QString &fName, QWidget *Parent = nullptr,
                      QString *ErrorMessage = nullptr,
                      const std::shared_ptr<const TRVStyle> &Style = nullptr);
