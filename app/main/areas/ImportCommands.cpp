#include "app/main/areas/ImportCommands.h"

#include "app/dialogs/Tdlg_Merge.h"
#include "app/dialogs/Tf_Import_txt.h"
#include "app/dialogs/Tf_progress.h"
#include "app/import/MSCardfile.h"
#include "app/import/OldFormatHost.h"
#include "app/main/base/CardFileReading.h"
#include "app/main/base/MainWindowLink.h"
#include "cardlogic/import/ImportedCard.h"
#include "model/CardFileContainer.h"
#include "model/OldCardConversion.h"
#include "model/oCrdCardFile.h"
#include "model/v3.h"
#include "model/v3_oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/PromptHook.h"
#include "platform/system/QORdialogs.h"
#include "platform/system/QORpaths.h"
#include "platform/zip/TZipMaster.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Letting pending messages run for every card would cost more than moving it, and more than a few times a
// second shows nothing more: the time is looked at every 256 cards.
class tProgressSteps
{
public:
    explicit tProgressSteps(int count)
        : fCount(count)
    {
        fSince.start();
    }
    void Step(int i)
    {
        if ((i % 256 == 0 && fSince.elapsed() >= 100) || i == fCount - 1) {
            SetProgress(i);
            fSince.restart();
        }
    }

private:
    int fCount;
    QElapsedTimer fSince;
};

} // namespace

tImportCommands::tImportCommands(tMainWindowLink &window, QObject *parent)
    : tCommandArea(window, parent)
{}

tImportCommands::~tImportCommands() = default;

std::span<const tActionDefFor<tImportCommands>> tImportCommands::Table()
{
    static const tActionDefFor<tImportCommands> actions[] = {
        {"ac_File_Import", "&Import...", "", "Import cards", &tImportCommands::ac_File_ImportExecute},
    };
    return actions;
}

void tImportCommands::CreateActions(tActionList &actions)
{
    actions.AddTable(Table(), this);
}

void tImportCommands::UpdateActions()
{
    // An import writes into the open file, which read-only mode keeps as it is.
    if (QAction *import = Window().Action(QStringLiteral("ac_File_Import")))
        import->setEnabled(!Window().IsReadOnly());
}

int tImportCommands::FileTypeByExtension(const QString &fName)
{
    const QString ext = QFileInfo(fName).suffix().toLower();
    if (ext == QLatin1String("qor") || ext == QLatin1String("qorx"))
        return itCardFile;
    if (ext == QLatin1String("xml"))
        return itXML;
    if (ext == QLatin1String("crd"))
        return itMSCardfile;
    if (ext == QLatin1String("txt") || ext == QLatin1String("csv"))
        return itText;
    return 0;
}

QStringList tImportCommands::ImportFilters()
{
    return {
        QStringLiteral("files for importing (*.qor; *.qorx; *.xml; *.crd; *.txt; *.csv)"),
        QStringLiteral("qor cardfile (*.qor; *.qorx)"),
        QStringLiteral("xml files (*.xml)"),
        QStringLiteral("MS cardfile (*.crd)"),
        QStringLiteral("text files (*.txt; *.csv)"),
    };
}

void tImportCommands::ac_File_ImportExecute()
{
    if (Window().IsReadOnly())
        return;
    QString fName;
    int type = itByExtension;
    // A scripted answer names the file, and the filter by its number in button (none: the first).
    if (const auto answer = PromptHook::Intercept({PromptHook::Kind::OpenFile, QStringLiteral("Import"),
                                                   ImportFilters().join(QStringLiteral(";;"))})) {
        if (!answer->accepted)
            return;
        fName = answer->text;
        type = answer->button > 0 ? answer->button : itByExtension;
    } else {
        QStringList filters;
        // Qt takes the patterns from the text between the parentheses, separated by blanks.
        for (QString filter : ImportFilters())
            filters << filter.replace(QStringLiteral("; "), QStringLiteral(" "));
        QFileDialog dialog(Window().DialogParent(), QStringLiteral("Import"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        fName = dialog.selectedFiles().constFirst();
        type = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (type < itByExtension)
            type = itByExtension;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Import(fName, type);
}

QString tImportCommands::Source(const QString &fName) const
{
    return fSourceName.isEmpty() ? QStringLiteral("file ") + fName : fSourceName;
}

QString tImportCommands::NotACardFile(const QString &fName) const
{
    if (!fSourceName.isEmpty())
        return QStringLiteral(
                   "%1 holds no qorCardfile cards: it is damaged or was written by another program.")
            .arg(fSourceName);
    return QStringLiteral("file ") + fName + QStringLiteral(" is not ") + QStringLiteral("qorCardfile") +
           QStringLiteral(" file");
}

namespace {

// True when the card time text Candidate stands for a later time than Existing. Only whole seconds
// count when WholeSeconds is set (the source comes from a format that stores seconds) or when either
// text carries no milliseconds (":000", as cards once read from such a format do): a fraction of a
// second that one side never had must not make the other look newer. Equal times are not later.
bool CardTimeIsLater(const QString &Candidate, const QString &Existing, bool WholeSeconds)
{
    // "yyyy.mm.dd hh:nn:ss:zzz": the texts order as the times they stand for, and the first 19
    // characters are the whole seconds.
    constexpr qsizetype kSeconds = 19;
    const auto noMilliseconds = [](const QString &t) {
        return t.size() > kSeconds && QStringView(t).sliced(kSeconds) == QLatin1String(":000");
    };
    if (WholeSeconds || noMilliseconds(Candidate) || noMilliseconds(Existing))
        return QStringView(Candidate).left(kSeconds) > QStringView(Existing).left(kSeconds);
    return Candidate > Existing;
}

} // namespace

bool tImportCommands::Import(const QString &fName, int FileType, const QString &sourceName)
{
    fSourceName = sourceName;
    if (const QString why = WhyNotARegularFile(fName); !why.isEmpty()) {
        ShowError(QStringLiteral("%1 cannot be imported: %2").arg(Source(fName), why));
        fSourceName.clear();
        return false;
    }
    if (!QFileInfo(fName).isFile()) {
        fSourceName.clear();
        return false;
    }
    tMainWindowLink &window = Window();
    // The card being edited goes into its element first, so that the list rebuilds below find
    // nothing left to store and a duplicate is compared with what the user sees.
    window.StoreCurrentCard();
    fHadCards = window.CardFile().Cards->Count() > 0;
    fChanged = false;
    fSourceSeconds = false;
    fSourceMadeNow = false;
    fMerge = std::make_unique<Tdlg_Merge>(window.DialogParent());
    QPointer<QWidget> editor = window.CardEditor();
    const bool editorUpdates = editor && editor->updatesEnabled();
    if (editor)
        editor->setUpdatesEnabled(false);
    // Runs after the source card file below is gone: the view of its cards goes before the cards it did
    // not give up.
    const auto finish = qScopeGuard([&] {
        fSourceName.clear();
        fMerge.reset();
        fTitles.Clear();
        fBySourceUID.reset();
        fGroupsByTitle.Clear();
        fReleased.clear();
        if (editor)
            editor->setUpdatesEnabled(editorUpdates);
    });

    if (FileType == itByExtension)
        FileType = FileTypeByExtension(fName);
    auto sourceFile = std::make_unique<tCardFile>();
    tCardFile &source = *sourceFile;
    // The list's rows made while the cards move read the cards: done with before any card can go.
    const auto orderDone = qScopeGuard([this] { fOrder.reset(); });
    bool merged = false;
    try {
        switch (FileType) {
        case itCardFile:
            LoadCardfile_QOR(source, fName);
            break;
        case itXML:
            LoadCardfile_XML(source, fName);
            break;
        case itMSCardfile:
            LoadCardfile_CRD(source, fName);
            fSourceMadeNow = true;
            break;
        case itText:
            LoadCardfile_TXT(source, fName);
            fSourceMadeNow = true;
            break;
        default:
            // Choosing a file of another kind must not look like an import that found nothing.
            ShowWarning(
                QStringLiteral("file %1 cannot be imported: only qorCardfile files (*.qor; *.qorx), xml "
                               "files (*.xml), MS cardfile files (*.crd) and text files (*.txt; *.csv) "
                               "can be imported")
                    .arg(fName));
            break;
        }
        if (source.Cards->Count() > 0) {
            StartListOrder(source);
            ImportCards(source);
        }
        if (source.Groups->Count() > 0)
            ImportGroups(source);
        merged = true;
    } catch (const std::bad_alloc &) {
        ShowError(QStringLiteral("%1 cannot be imported: not enough memory").arg(Source(fName)));
    } catch (const std::exception &e) {
        ShowError(
            QStringLiteral("%1 cannot be imported: %2").arg(Source(fName), QString::fromLocal8Bit(e.what())));
    }
    // The rows being made read the source's cards: where the import failed before taking them out, they go
    // with the source below.
    if (source.Cards->Count() > 0)
        fOrder.reset();
    // Gone before the tabs of its groups are made: with a million groups it holds a third of the import's
    // memory, which the tabs can then use again.
    sourceFile.reset();
    // No card was renamed (that takes a duplicate, which leaves no rows made apart), and the source's end
    // changed no card of the file, though it counts as a change of keys: the rows fit the cards as they
    // stand.
    if (fOrder && merged)
        fOrder->KeysUnchanged();
    window.ShowMergedCards(fHadCards, std::exchange(fOrder, nullptr));
    if (fChanged)
        window.SetModified(true);
    return fChanged;
}

void tImportCommands::LoadCardfile_QOR(tCardFile &aCardfile, const QString &fName)
{
    const int version = GetQORfileVersion(fName);
    switch (version) {
    case qorNotFound:
        ShowWarning(QStringLiteral("file ") + fName + QStringLiteral(" not found"));
        break;
    case qorUnknown:
        ShowWarning(NotACardFile(fName));
        break;
    case qorVersion1:
    case qorVersion2:
    case qorVersion3:
        fSourceSeconds = true;
        LoadCardfile_v1_3(aCardfile, fName);
        break;
    case qorVersion4:
        LoadCardfile_v4(aCardfile, fName);
        break;
    case qorVersion40:
        LoadCardfile_v40(aCardfile, fName);
        break;
    default:
        break;
    }
}

// The password asked here opens the source only: the open file keeps its own protection.
bool tImportCommands::LoadCardfile_v4(tCardFile &aCardfile, const QString &fName)
{
    const bool isProtected = IsCardFileProtected(fName);
    for (;;) {
        const tCardFileReading reading = ReadCardFileAskingPassword(
            Window().DialogParent(), fName, isProtected, aCardfile, QStringLiteral("Importing file"), {});
        if (reading.Ok)
            return true;
        if (reading.Refused) {
            // Trying again cannot make a refused entry readable.
            ShowError(QStringLiteral("%1 cannot be read: %2").arg(Source(fName), reading.Why));
            return false;
        }
        if (!AskRetry(reading.Message))
            return false;
    }
}

bool tImportCommands::LoadCardfile_v40(tCardFile &aCardfile, const QString &fName)
{
    QString error;
    bool ok;
    int repaired = 0;
    {
        const tTimedProgress progress(QStringLiteral("Importing file"));
        ok = ReadPlainCardFile(fName, aCardfile, &error, {}, &repaired);
    }
    if (!ok)
        ShowError(QStringLiteral("%1 cannot be read: %2").arg(Source(fName), error));
    else
        ReportRepairedText(fSourceName.isEmpty() ? fName : fSourceName, repaired);
    return ok;
}

void tImportCommands::LoadCardfile_XML(tCardFile &aCardfile, const QString &fName)
{
    // The reader takes any XML; what is not a plain card file must not turn into cards.
    if (GetQORfileVersion(fName) != qorVersion40) {
        ShowError(NotACardFile(fName));
        return;
    }
    LoadCardfile_v40(aCardfile, fName);
}

// The old-format reader works with a zip component of its own, so the password it asks for and
// the encryption it finds never reach the open file's protection.
bool tImportCommands::LoadCardfile_v1_3(tCardFile &aCardfile, const QString &fName)
{
    TZipMaster zip;
    TAppOldFormatPrompts prompts(Window().DialogParent());
    TAppOldFormatProgress progress;
    QString error;
    if (!InitOldFormat(&zip, GetPrivateTempDir(), &prompts, &progress, &error)) {
        ShowError(error);
        return false;
    }
    const auto done = qScopeGuard([] { DoneOldFormat(); });
    if (!OpenOldFile(fName, nullptr, false))
        return false;
    int emptyDates = 0;
    const auto addCard = [&aCardfile, this](const TOldCardValues &values, QString *why) {
        return AddOldFormatCard(aCardfile, values, Window().CustomStyles(), true, why);
    };
    if (!ConvertOldCards(*OldFormatCards(), CurrentHeapFileName(), addCard, &progress, &error, &emptyDates)) {
        aCardfile.Cards->ClearCards();
        ShowError(QStringLiteral("file %1 cannot be converted: %2").arg(fName, error));
        return false;
    }
    if (emptyDates > 0)
        ShowPlainMessage(OldDatesLeftEmptyMessage(emptyDates));
    return true;
}

void tImportCommands::LoadCardfile_CRD(tCardFile &aCardfile, const QString &fName)
{
    QString error;
    if (!::LoadCardfile_CRD(aCardfile, fName, &error, CardEditorDefaultStyle(Window().CustomStyles())))
        ShowError(error);
}

void tImportCommands::LoadCardfile_TXT(tCardFile &aCardfile, const QString &fName)
{
    QString error;
    // Cancelling the wizard is no error.
    if (!::LoadCardfile_TXT(aCardfile, fName, Window().DialogParent(), &error,
                            CardEditorDefaultStyle(Window().CustomStyles())) &&
        !error.isEmpty())
        ShowError(error);
}

void tImportCommands::ImportCards(tCardFile &source)
{
    tCardFile &target = Window().CardFile();
    tCardGroup *currentGroup = Window().CurrentGroup();
    const int count = source.Cards->Count();
    // Where no title stands twice among the file's cards and the source's, no card finds a duplicate, so no
    // question is asked and no card renamed: the index that would find them is left out.
    fIndexTitles = fAlwaysIndexTitles || tCardTitleIndex::AnyTitleTwice(*target.Cards, *source.Cards);
    // A duplicate may rename a card, whose title the rows being made read; nor would the list hold the
    // cards as they came.
    if (fIndexTitles) {
        fOrder.reset();
        IndexTitles(count);
    }
    // Growing the open file's lists card by card moved them a score of times for a million cards. Room is
    // made only for an import at least as large as the file, so that many small ones (pastes) into a large
    // file do not each move the whole list to make room for exactly what they bring.
    if (count >= target.Cards->Count())
        target.Cards->ReserveMore(std::size_t(count));
    ShowProgress(QStringLiteral("Processing Cards"), count - 1);
    const auto hide = qScopeGuard([] { HideProgress(); });
    tProgressSteps progress(count);
    // Each card still has the UID it had in the source, which its groups name; the view is one of the open
    // file's: a card moved there and then replaced by a later one of the same title leaves it; those left out
    // stay in fReleased.
    if (source.Groups->Count() > 0) {
        fBySourceUID = std::make_unique<TCards>(*target.Cards);
        for (const TCards::Entry &entry : source.Cards->List())
            fBySourceUID->AddCard(entry.Card);
    }
    if (!fIndexTitles && MoveAllCards(source)) {
        progress.Step(count - 1);
        return;
    }
    // The source was read for this import alone: its cards move into the open file with their elements
    // instead of being copied, which for a million imported lines took three times as long as reading
    // them, and as long again to free the source afterwards.
    fReleased = source.Cards->ReleaseCards();
    for (int i = 0; i < count; ++i) {
        progress.Step(i);
        TCards::tReleasedCard &released = fReleased[std::size_t(i)];
        TCard *card = released.Card.get();
        card->sTag.clear();
        bool doImport = true;
        const bool existed = ResolveDuplicateCard(card, doImport);
        if (!doImport)
            continue;
        TCard *copy = target.Cards->AdoptCard(released, fSourceMadeNow);
        // A card without an element of its own is copied, as every card once was.
        if (!copy)
            copy = target.Cards->ImportCard(card);
        if (!copy)
            continue;
        fChanged = true;
        if (fIndexTitles)
            fTitles.Add(copy);
        JoinImported(card, copy, currentGroup);
        if (existed)
            AddImportedCardToGroup(copy);
    }
}

void tImportCommands::StartListOrder(const tCardFile &source)
{
    // Into an empty file, the cards become the list as they stand: its rows are made on other processors
    // while the duplicates are looked for and the cards move, from the moment the source is read. The cards
    // move without being copied and live until the import ends, after the rows are done with.
    if (Window().CardFile().Cards->Count() > 0)
        return;
    std::vector<TCard *> cards;
    cards.reserve(source.Cards->List().size());
    for (const TCards::Entry &entry : source.Cards->List())
        cards.push_back(entry.Card);
    try {
        fOrder = std::make_shared<tCardOrderInMaking>(std::move(cards), Window().VisibleCards().SortBy());
    } catch (const std::system_error &) {
        // No thread to be had: the list sorts its rows itself.
    }
}

// Where no card can find a duplicate, the cards go into the open file as they stand: moved all in one step
// when the source holds them as it read them (TCards::AdoptAll), ending as the moves card by card below do.
// False where it does not: nothing moved.
bool tImportCommands::MoveAllCards(tCardFile &source)
{
    tCardFile &target = Window().CardFile();
    const std::size_t before = target.Cards->List().size();
    if (!target.Cards->AdoptAll(*source.Cards, fSourceMadeNow))
        return false;
    const std::span<const TCards::Entry> moved = std::span(target.Cards->List()).subspan(before);
    if (moved.empty())
        return true;
    fChanged = true;
    tCardGroup *currentGroup = Window().CurrentGroup();
    // Nothing to do a card in the common case (a file imported into an empty one, no groups): a million
    // cards are not walked for it.
    if (fHadCards || fBySourceUID || currentGroup)
        for (const TCards::Entry &entry : moved)
            JoinImported(entry.Card, entry.Card, currentGroup);
    return true;
}

void tImportCommands::JoinImported(TCard *sourceCard, TCard *card, tCardGroup *currentGroup)
{
    if (fHadCards)
        card->CardOptions |= tCardOption::NeedSelect;
    // Only the source's groups ask which card a source card became.
    if (fBySourceUID)
        sourceCard->sTag = card->UID();
    if (currentGroup)
        currentGroup->AddCard(card);
}

bool tImportCommands::ResolveDuplicateCard(TCard *aCard, bool &doImport)
{
    TCard *existing = fIndexTitles ? fTitles.First(aCard->TitleValue()) : nullptr;
    if (!existing) {
        doImport = true;
        return false;
    }
    fMerge->SetDuplicate(aCard->Title());
    // However the dialog is closed, the choices it shows then apply.
    if (!fMerge->DoTheSame())
        PromptHook::ExecDialog(*fMerge);
    bool doDelete = false;
    if (fMerge->Rename()) {
        doImport = true;
        aCard->SetTitle(fMerge->RenameTo());
    } else {
        switch (fMerge->Solution()) {
        case Tdlg_Merge::KeepMostRecent:
            doImport = CardTimeIsLater(aCard->ModifiedAt(), existing->ModifiedAt(), fSourceSeconds);
            doDelete = doImport;
            break;
        case Tdlg_Merge::Overwrite:
            doImport = true;
            doDelete = true;
            break;
        case Tdlg_Merge::Skip:
            doImport = false;
            break;
        case Tdlg_Merge::AddAsNew:
            doImport = true;
            break;
        }
    }
    if (doDelete) {
        // It leaves the list and the editor before it goes, and takes no edits with it.
        Window().ReleaseCard(existing);
        fTitles.Remove(existing);
        Window().CardFile().Cards->DeleteCard(existing);
        fChanged = true;
    }
    return true;
}

void tImportCommands::AddImportedCardToGroup(TCard *aCard)
{
    if (!fMerge->AddToGroup())
        return;
    const QString title = fMerge->GroupTitle();
    tCardGroup *group = GroupByTitle(title);
    if (!group) {
        group = Window().CreateNewGroup(title);
        fGroupsByTitle.Add(group);
    }
    group->AddCard(aCard);
    fChanged = true;
}

void tImportCommands::ImportGroups(tCardFile &source)
{
    tCardFile &target = Window().CardFile();
    const int count = source.Groups->Count();
    // As with the cards: room only for an import at least as large as the file's groups, so that many small
    // pastes into a file of many groups do not each move them all.
    if (count >= target.Groups->Count())
        target.Groups->Reserve(std::size_t(count));
    IndexGroupTitles(count);
    for (int i = 0; i < count; ++i) {
        const tCardGroup *from = source.Groups->GetGroup(i);
        // One look-up a group finds its title or makes room for it.
        tCardGroup *&place = fGroupsByTitle.Place(from->Title());
        if (!place) {
            place = target.Groups->AddGroup(std::make_unique<tCardGroup>(target.XMLGroups, from->Title()));
            fChanged = true;
        }
        tCardGroup *into = place;
        if (!fBySourceUID)
            continue;
        for (const QString &uid : from->Members()) {
            const TCard *member = fBySourceUID->GetCardbyUID(uid);
            if (!member || member->sTag.isEmpty())
                continue;
            if (const TCard *copy = target.Cards->GetCardbyUID(member->sTag)) {
                into->AddCard(copy);
                fChanged = true;
            }
        }
    }
    // The tabs of the new groups come with the list once the import is done (ShowMergedCards), all at once.
}

// The first group of each title in the open file, found by its title: a search through all groups for each
// card or group imported took time growing with the product of their numbers.
tCardGroup *tImportCommands::GroupByTitle(const QString &title)
{
    IndexGroupTitles(0);
    return fGroupsByTitle.Find(title);
}

void tImportCommands::IndexGroupTitles(int incoming)
{
    if (!fGroupsByTitle.IsEmpty())
        return;
    const tCardGroups &groups = *Window().CardFile().Groups;
    fGroupsByTitle.Reserve(std::size_t(groups.Count()) + std::size_t(incoming));
    for (int j = 0; j < groups.Count(); ++j)
        fGroupsByTitle.Add(groups.GetGroup(j));
}

void tImportCommands::IndexTitles(int incoming)
{
    fTitles.Clear();
    fTitles.Reserve(std::size_t(Window().CardFile().Cards->Count()) + std::size_t(incoming));
    for (const TCards::Entry &entry : Window().CardFile().Cards->List())
        fTitles.Add(entry.Card);
}
