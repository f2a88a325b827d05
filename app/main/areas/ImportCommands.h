#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"
#include "model/CardTitleIndex.h"
#include "model/GroupTitleIndex.h"
#include "model/oCrdCards.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

class TCard;
class tCardGroup;
class Tdlg_Merge;
class tCardFile;

// Import and merge: the cards and groups of another file join the open card file without closing
// it. Every source (a card file of any of the program's formats, plain card XML, a Microsoft
// Cardfile file, delimited text through the wizard) is first read whole into a card file of its
// own; its cards are then copied in one by one, a card whose title is already there going through
// the "Duplicated cards" dialog, and its groups are merged by title. The card clipboard's paste
// and the copy of a file that cannot be opened for writing come through here as well.
//
// Promises at the edges:
// - the open file's password and encryption are never changed by an import;
// - a card the import deletes (Overwrite, Keep most recent) leaves the list and the editor before
//   it goes, and nothing is ever stored into it;
// - the list is rebuilt and the editor's drawing resumed on every path, and the file is marked
//   modified exactly when a card or a group was added or a card deleted.
class tImportCommands : public tCommandArea
{
    Q_OBJECT

public:
    // Import types: by extension, the program's card files, plain card XML, Microsoft Cardfile,
    // delimited text. They are also the filter numbers of the import dialog.
    enum tImportType { itByExtension = 1, itCardFile = 2, itXML = 3, itMSCardfile = 4, itText = 5 };

    explicit tImportCommands(tMainWindowLink &window, QObject *parent = nullptr);
    ~tImportCommands() override;

    void CreateActions(tActionList &actions) override;
    void UpdateActions() override;

    // The type an extension stands for (letter case ignored); 0 for any other.
    static int FileTypeByExtension(const QString &fName);
    // The filters of the import dialog, in the order of the import types 1 to 5.
    static QStringList ImportFilters();

    // Adds the cards and groups of fName, read as FileType says, to the open card file. A missing
    // file, and a type outside 1 to 5, import nothing. True when the open file changed. SourceName names
    // the source in messages in place of the file, for a file the user never chose (the card clipboard).
    bool Import(const QString &fName, int FileType, const QString &sourceName = QString());

    // Every import looks for each card's duplicate in the index of titles, even where no title stands twice:
    // the way every import goes where one does, for tests to compare the two ways.
    void SetAlwaysIndexTitles(bool value) { fAlwaysIndexTitles = value; }
    // Whether the last import looked for duplicates in the index of titles.
    bool TitlesIndexed() const { return fIndexTitles; }

private:
    static std::span<const tActionDefFor<tImportCommands>> Table();
    void ac_File_ImportExecute();

    // Readers: each fills the import's own card file and reports its own errors.
    void LoadCardfile_QOR(tCardFile &aCardfile, const QString &fName);
    bool LoadCardfile_v4(tCardFile &aCardfile, const QString &fName);
    bool LoadCardfile_v40(tCardFile &aCardfile, const QString &fName);
    bool LoadCardfile_v1_3(tCardFile &aCardfile, const QString &fName);
    void LoadCardfile_XML(tCardFile &aCardfile, const QString &fName);
    void LoadCardfile_CRD(tCardFile &aCardfile, const QString &fName);
    void LoadCardfile_TXT(tCardFile &aCardfile, const QString &fName);
    // How messages name the source, and what they say of one that is no card file.
    QString Source(const QString &fName) const;
    QString NotACardFile(const QString &fName) const;

    // Merging steps.
    void StartListOrder(const tCardFile &source);
    void ImportCards(tCardFile &source);
    bool MoveAllCards(tCardFile &source);
    // An imported card, card, in the open file: marked to be selected, joined to the group shown, and named
    // in sourceCard (the source's card it came from, or card itself where it moved) for the source's groups.
    void JoinImported(TCard *sourceCard, TCard *card, tCardGroup *currentGroup);
    bool ResolveDuplicateCard(TCard *aCard, bool &doImport);
    void AddImportedCardToGroup(TCard *aCard);
    void ImportGroups(tCardFile &source);
    tCardGroup *GroupByTitle(const QString &title);
    // Makes the table below from the open file's groups, with room for incoming more, unless it is made.
    void IndexGroupTitles(int incoming);

    // The open file's cards by title, first in list order first, kept as cards come and go, so
    // that a large import does not look through the whole file for every card.
    void IndexTitles(int incoming);

    std::unique_ptr<Tdlg_Merge> fMerge; // lives for one import
    // The source's cards for one import, taken out of the source: those not imported stay here until the
    // source is gone, and the view finds each card by the UID it had in the source (for its groups).
    std::vector<TCards::tReleasedCard> fReleased;
    std::unique_ptr<TCards> fBySourceUID;
    tCardTitleIndex fTitles;
    // The open file's groups by title for one import, made at the first look-up (GroupByTitle).
    tGroupTitleIndex fGroupsByTitle;
    QString fSourceName; // for one import
    bool fHadCards = false;
    bool fChanged = false;
    // The source keeps card times to the second (the old formats), so times compare at whole seconds.
    bool fSourceSeconds = false;
    // The source's cards were made by this import (text, Microsoft Cardfile), each with a UID as new as the
    // one a copy would take.
    bool fSourceMadeNow = false;
    // Some title stands twice among the open file's cards and the source's, so cards may find duplicates:
    // they are looked for in fTitles. Otherwise no card finds one and fTitles stays empty.
    bool fIndexTitles = true;
    bool fAlwaysIndexTitles = false;
    // The open file's list rows, made while the cards of an import into an empty file move in.
    std::shared_ptr<tCardOrderInMaking> fOrder;
};
