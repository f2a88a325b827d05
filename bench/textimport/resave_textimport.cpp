#include "app/dialogs/Tf_Import_txt.h"
#include "bench/textimport/ResaveRun.h"
#include "cardlogic/import/ImportedCard.h"
#include "cardlogic/oCustomStyles.h"
#include "model/oCrdBase.h"
#include "model/oCrdCard.h"
#include "model/oCrdCardFile.h"
#include "platform/system/PromptHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>

#include <cstdio>

// resave_textimport OUTDIR FILE...: imports each delimited text file through the wizard left at the
// choices it guesses (OUTDIR/NAME.card), and again with the field names written before each value
// and the title field left out of the body (OUTDIR/NAME.names.card), and saves the cards. The clock
// is fixed and every card's identifier is replaced by its number, so two builds that make the same
// cards write the same bytes: compare their folders with cmp.
namespace {

void Click(QDialog &d, const char *name)
{
    d.findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
}

bool ImportAndSave(const QString &in, const QString &out, bool names)
{
    tCardFile file;
    file.SetXMLTags();
    PromptHook::PushDialogAnswer([names](QDialog &d) {
        Click(d, "b_next");
        if (d.findChild<QCheckBox *>(QStringLiteral("chb_FirstRow"))->isChecked())
            Click(d, "b_next");
        if (names) {
            Click(d, "chb_IncludeFieldNames");
            Click(d, "chb_IncludeTitleField");
        }
        Click(d, "b_next");
    });
    QString error;
    if (!LoadCardfile_TXT(file, in, nullptr, &error, CardEditorDefaultStyle(LayoutCustomStyles()))) {
        std::fprintf(stderr, "%s: not imported: %s\n", qPrintable(in), qPrintable(error));
        return false;
    }
    for (int i = 0; i < file.Cards->CardsCount(); ++i)
        file.Cards->GetCard(i)->SetUID(QStringLiteral("c%1").arg(i));
    if (!file.SaveToFile(out, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: resave_textimport OUTDIR FILE...\n");
        return 2;
    }
    return ResaveEach(args, [](const QString &in, const QString &base) {
        int failures = 0;
        for (const bool names : {false, true})
            if (!ImportAndSave(in, base + (names ? QStringLiteral(".names.card") : QStringLiteral(".card")),
                               names))
                ++failures;
        return failures;
    });
}
