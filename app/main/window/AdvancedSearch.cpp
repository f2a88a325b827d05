/*
 * Runs the main window's advanced search. tAdvancedSearch splits the search text into plain, "+"
 * required and "-" excluded terms, and adds to the results group each card that matches a plain
 * term. It then removes cards that match an excluded term, cards that lack a required term, and
 * cards outside the date ranges. Tf_Main builds the task page from named controls, finds them
 * again by object name, and reads them into tAdvancedSearchSettings. It reuses or makes the
 * results group and passes a callback that rebuilds the card list between passes. A group counts
 * as search results only while its description starts with `for "`.
 */
#include "app/main/window/AdvancedSearch.h"

#include "app/controls/mcTabs.h"
#include "app/main/base/ActionIcons.h"
#include "app/main/list/CardListModel.h"
#include "app/main/window/Tf_Main.h"
#include "docxml/RichViewXML.h"
#include "model/CardText.h"
#include "model/QORstrng.h"
#include "model/oCrd.h"
#include "platform/richview/RVTextWriter.h"
#include "platform/system/QORdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <utility>

tAdvancedSearch::tAdvancedSearch(tAdvancedSearchSettings settings)
    : fSettings(std::move(settings))
{}

// A card with no XML tag gives empty text. Otherwise the body is loaded into a local TRVDocument,
// so the card and the editor are never touched, and the plain text of that buffer is returned.
QString tAdvancedSearch::CardBodyText(const TCard *card)
{
    if (!card || !card->XMLtag())
        return {};
    TRVDocument buffer;
    TRichViewXML xml;
    xml.SetRichView(&buffer);
    try {
        xml.LoadFromXML(card->XMLtag());
    } catch (const ERichViewXMLError &) {
        // A body that cannot be read holds nothing to find; the card itself is left as it is.
        return {};
    }
    return RVGetText(buffer.RVData, buffer.Style(), 80);
}

// An empty term or an empty body never matches. The term is searched from position 0, and a
// non-null cursor means it was found.
bool tAdvancedSearch::SearchInCardText(const QString &body, const QString &term) const
{
    if (term.isEmpty() || body.isEmpty())
        return false;
    // The editor's own text search, so that whole words and letter case mean what they mean there.
    QTextDocument document;
    document.setPlainText(body);
    QTextDocument::FindFlags flags;
    if (fSettings.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (fSettings.WholeWords)
        flags |= QTextDocument::FindWholeWords;
    return !document.find(term, 0, flags).isNull();
}

// Without MatchCase, both strings are upper-cased with the current locale, so "Report" against
// "rep" compares "REPORT" with "REP" and matches. With WholeWords, a PosWholeWord result above 0
// counts as found.
bool tAdvancedSearch::TitleContains(const QString &title, const QString &term) const
{
    QString t = title;
    QString s = term;
    if (!fSettings.MatchCase) {
        t = QLocale().toUpper(t);
        s = QLocale().toUpper(s);
    }
    if (fSettings.WholeWords)
        return PosWholeWord(s, t) > 0;
    return t.contains(s);
}

// The title is tried first when IncludeTitles is on. Body is shared across all terms tried for one
// card, so each pass reads a card's body at most once.
bool tAdvancedSearch::FoundInCard(const TCard *card, std::optional<QString> &body, const QString &term) const
{
    if (fSettings.IncludeTitles && TitleContains(card->Title(), term))
        return true;
    // The body is read (the slow part) only once the term may be in it: the stored text rules most cards
    // out at once.
    if (!CardPlainTextMayContain(*card, term))
        return false;
    if (!body)
        body = CardBodyText(card);
    return SearchInCardText(*body, term);
}

void tAdvancedSearch::Run(const std::vector<TCard *> &cards, tCardGroup &group,
                          const std::function<std::vector<TCard *>()> &listedCards) const
{
    // Worked example: "apple +pear -plum +" gives positive {apple, pear}, required {pear} and
    // excluded {plum}. The lone "+" is dropped. A required term is also positive, so it can bring
    // a card in.
    const QStringList terms = SplitSearchTerms(fSettings.SearchFor);
    QStringList positive, excluded, required;
    for (const QString &term : terms) {
        // A lone sign names no word: it neither requires nor excludes anything.
        if (term == QLatin1String("+") || term == QLatin1String("-"))
            continue;
        if (term.startsWith(QLatin1Char('-'))) {
            excluded.append(term.mid(1));
            continue;
        }
        if (term.startsWith(QLatin1Char('+'))) {
            required.append(term.mid(1));
            positive.append(term.mid(1));
        } else {
            positive.append(term);
        }
    }

    // A card joins the group when any positive term is found in it. With no positive terms, every
    // card joins. A card the group already holds, for example from an earlier search kept without
    // clearing, is not added twice.
    for (TCard *card : cards) {
        bool add = positive.isEmpty();
        if (!add) {
            std::optional<QString> body;
            for (const QString &term : std::as_const(positive)) {
                if (FoundInCard(card, body, term)) {
                    add = true;
                    break;
                }
            }
        }
        if (add && !group.ContainsCard(card))
            group.AddCard(card);
    }
    // The later passes walk only the cards the callback reports. The list is fetched again after
    // each removal pass, so the next pass does not test cards already removed.
    std::vector<TCard *> listed = listedCards();

    if (!excluded.isEmpty()) {
        for (TCard *card : listed) {
            std::optional<QString> body;
            // One excluded term found is enough to remove the card.
            for (const QString &term : std::as_const(excluded)) {
                if (FoundInCard(card, body, term)) {
                    group.RemoveCard(card);
                    break;
                }
            }
        }
        listed = listedCards();
    }

    if (!required.isEmpty()) {
        for (TCard *card : listed) {
            std::optional<QString> body;
            // One required term missing is enough to remove the card.
            for (const QString &term : std::as_const(required)) {
                if (!FoundInCard(card, body, term)) {
                    group.RemoveCard(card);
                    break;
                }
            }
        }
        listed = listedCards();
    }

    // A date box that does not parse throws before its range removes any card. Cards removed by
    // the term passes stay removed.
    const auto readDate = [](const QString &text) {
        bool ok = false;
        const TDateTime value = CardStrToDateTime(text, &ok);
        if (!ok)
            throw EAdvancedSearchDateError(
                QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
        return value;
    };
    const auto applyRange = [&](const QString &fromText, const QString &toText, auto cardTime) {
        const TDateTime from = readDate(fromText);
        const TDateTime to = readDate(toText);
        for (TCard *card : listed) {
            const TDateTime t = CardStrToDateTime(cardTime(card));
            // Both ends are inclusive. A card stamped exactly at From or at To stays in the group.
            if (t < from || t > to)
                group.RemoveCard(card);
        }
    };
    if (fSettings.Created)
        applyRange(fSettings.CreatedFrom, fSettings.CreatedTo, [](const TCard *c) { return c->CreatedAt(); });
    if (fSettings.Modified)
        applyRange(fSettings.ModifiedFrom, fSettings.ModifiedTo,
                   [](const TCard *c) { return c->ModifiedAt(); });
    // Rebuilds the list once more, so that it shows the group after the date removals. The
    // returned cards are not needed.
    if (fSettings.Created || fSettings.Modified)
        listedCards();
}

// The advanced search page of the main window.

namespace {

// Finds a descendant of the page by object name and gives null when none matches. Callers
// dereference the result at once, so each name must match the one set in CreateAdvancedSearchPage.
template <class T> T *PageControl(const QWidget *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

// An edit with a button on its right, as the page's search and results boxes are.
// The box's right button shows a picture of what it does (searching, deleting), so that the two buttons of
// the page differ also with hints off; its name says the same to a screen reader.
QLineEdit *AddButtonEdit(QWidget *page, QGridLayout *grid, int row, const char *label, const char *editName,
                         const char *buttonName, const char *hint, const char *iconName, const char *caption,
                         const std::function<void()> &click)
{
    // Each call uses two grid rows: the label spans all three columns on Row, then the edit takes
    // columns 0 to 1 and the button takes column 2 on Row + 1.
    grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0, 1, 3);
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(editName));
    grid->addWidget(edit, row + 1, 0, 1, 2);
    auto *button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setToolTip(QString::fromLatin1(hint));
    // The picture alone, as small as the box's line: the narrow task panel has no room for more.
    button->setAccessibleName(QString::fromLatin1(caption));
    button->setIcon(ThemeIcon(iconName, button->accessibleName()));
    // The icon's side is the font's line height, so the button stays no taller than the edit
    // beside it.
    const int side = button->fontMetrics().height();
    button->setIconSize(QSize(side, side));
    // The page is the connection's context, so the click handler is dropped when the page is
    // destroyed.
    QObject::connect(button, &QToolButton::clicked, page, click);
    grid->addWidget(button, row + 1, 2);
    return edit;
}

QCheckBox *AddCheck(QWidget *page, QGridLayout *grid, int row, const char *name, const char *caption,
                    const char *hint, bool checked)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), page);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    box->setChecked(checked);
    grid->addWidget(box, row, 0, 1, 3);
    return box;
}

// Esc empties the box, Enter (in the search box) runs the search; both are consumed.
class tAdvSearchKeys : public QObject
{
public:
    // The filter is a child of its edit, so it is destroyed together with the edit.
    tAdvSearchKeys(QLineEdit *edit, std::function<void()> enter)
        : QObject(edit)
        , fEdit(edit)
        , fEnter(std::move(enter))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses on its own edit are handled. Every other event passes on untouched.
        if (watched != fEdit || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            fEdit->clear();
            return true;
        }
        // With no Enter handler, Enter is not consumed and reaches the edit as usual. The results
        // box is built this way.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && fEnter) {
            fEnter();
            return true;
        }
        return false;
    }

private:
    QLineEdit *fEdit;
    std::function<void()> fEnter;
};

// Compares titles without regard to case and returns the first match in group order, or null when
// no title matches.
tCardGroup *GroupTitled(const tCardGroups &groups, const QString &title)
{
    for (int i = 0; i < groups.Count(); ++i) {
        tCardGroup *group = groups.GetGroup(i);
        if (group->Title().compare(title, Qt::CaseInsensitive) == 0)
            return group;
    }
    return nullptr;
}

} // namespace

// Rows are laid out as follows: 0 to 1 hold the search box, 2 to 3 the results box, and 4 to 6 the
// three checks. Each date kind takes three rows (its check, then "from", then "to"), so Created
// uses 7 to 9 and Modified 10 to 12. Clear Results sits on 13, and the stretch on row 14 pushes
// everything up.
void Tf_Main::CreateAdvancedSearchPage()
{
    auto *page = new QWidget(this);
    fpg_AdvancedSearch = page;
    page->setObjectName(QStringLiteral("pg_tasks_AdvancedSearch"));
    page->setWindowTitle(QStringLiteral("Advanced Search"));
    page->setVisible(false);
    auto *grid = new QGridLayout(page);
    QLineEdit *searchFor =
        AddButtonEdit(page, grid, 0, "Search for:", "e_AdvSearchFor", "b_AdvSearchGo", "Do search",
                      "edit-find", "Search", [this] { b_AdvSearchGoClick(); });
    searchFor->setPlaceholderText(QStringLiteral("search"));
    // Enter in the search box runs the same handler as the search button.
    new tAdvSearchKeys(searchFor, [this] { b_AdvSearchGoClick(); });
    QLineEdit *results = AddButtonEdit(page, grid, 2, "Keep results in Group:", "e_AdvSearchResults",
                                       "b_AdvSearchClear", "Delete Search Results Group", "edit-delete",
                                       "Delete", [this] { b_AdvSearchClearClick(); });
    results->setText(QStringLiteral("Search Results"));
    new tAdvSearchKeys(results, nullptr);
    AddCheck(page, grid, 4, "chb_AdvSearch_IncludeTitles", "Include Titles", "Search in card Titles too",
             true);
    AddCheck(page, grid, 5, "chb_AdvSearch_MatchCase", "Match Case", "", false);
    AddCheck(page, grid, 6, "chb_AdvSearch_WholeWords", "Whole Words", "", false);
    int row = 7;
    for (const char *kind : {"Created", "Modified"}) {
        const QString k = QString::fromLatin1(kind);
        // Builds names such as "chb_AdvSearch_Created" and "e_AdvSearch_CreatedFrom", which
        // DoAdvancedSearch and PrepareDateControls look up verbatim. The temporary strings last
        // until AddCheck has copied them.
        QCheckBox *box =
            AddCheck(page, grid, row++, qPrintable(QStringLiteral("chb_AdvSearch_") + k),
                     qPrintable(k + QLatin1Char(':')),
                     qPrintable(QStringLiteral("Search in only cards %1 on:").arg(k.toLower())), false);
        QLineEdit *dates[2];
        const char *labels[2] = {"from:", "to:"};
        const char *suffixes[2] = {"From", "To"};
        for (int i = 0; i < 2; ++i) {
            grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), page), row, 0);
            dates[i] = new QLineEdit(page);
            dates[i]->setObjectName(QStringLiteral("e_AdvSearch_") + k + QString::fromLatin1(suffixes[i]));
            dates[i]->setToolTip(QStringLiteral("Date format yyyy.mm.dd"));
            dates[i]->setEnabled(false);
            grid->addWidget(dates[i], row++, 1, 1, 2);
        }
        // The lambda captures the array by value, which copies the two edit pointers, so it stays
        // valid after the loop ends. The edits start disabled, matching the unchecked box.
        connect(box, &QCheckBox::toggled, page, [dates](bool on) {
            dates[0]->setEnabled(on);
            dates[1]->setEnabled(on);
        });
    }
    AddCheck(page, grid, row++, "chb_AdvSearch_ClearResults", "Clear Results before search", "", true);
    grid->setRowStretch(row, 1);
    PrepareDateControls();
}

void Tf_Main::PrepareDateControls()
{
    // Today's date is written in the same yyyy.MM.dd form that the boxes' hint asks for.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    for (const char *kind : {"Created", "Modified"}) {
        const QString k = QString::fromLatin1(kind);
        PageControl<QLineEdit>(fpg_AdvancedSearch,
                               qPrintable(QStringLiteral("e_AdvSearch_") + k + QStringLiteral("From")))
            ->setText(QStringLiteral("1998.06.13"));
        PageControl<QLineEdit>(fpg_AdvancedSearch,
                               qPrintable(QStringLiteral("e_AdvSearch_") + k + QStringLiteral("To")))
            ->setText(today);
    }
}

void Tf_Main::ac_edit_AdvancedSearchExecute()
{
    GoToTask(fpg_AdvancedSearch);
    // A floating panel is a window of its own: taking the focus there would pull it over the card.
    const QWidget *panel = fpg_AdvancedSearch->parentWidget();
    // Walks up the parents to the dock that holds the page, if there is one.
    while (panel && !panel->inherits("QDockWidget"))
        panel = panel->parentWidget();
    if (!panel || !static_cast<const QDockWidget *>(panel)->isFloating())
        PageControl<QLineEdit>(fpg_AdvancedSearch, "e_AdvSearchFor")->setFocus();
}

void Tf_Main::b_AdvSearchGoClick()
{
    // Enter in the search box comes here too, however the button looks.
    if (IsReadOnly())
        return;
    // When checked, the old results group is deleted first, so the search starts from an empty
    // group instead of adding to the old results.
    if (PageControl<QCheckBox>(fpg_AdvancedSearch, "chb_AdvSearch_ClearResults")->isChecked())
        b_AdvSearchClearClick();
    DoAdvancedSearch();
}

void Tf_Main::b_AdvSearchClearClick()
{
    if (IsReadOnly())
        return;
    // Looks up the group named in the results box without regard to case.
    tCardGroup *group = GroupTitled(*fCardFile->Groups,
                                    PageControl<QLineEdit>(fpg_AdvancedSearch, "e_AdvSearchResults")->text());
    // Only a group the search made is the search's to delete: a group of the user's that happens to carry the
    // name keeps its cards.
    if (!group || !IsSearchResultsGroup(group))
        return;
    // The list and the strip must let go of the group before it is freed; then all cards are shown.
    SetSelectedTab(QStringLiteral("all"), nullptr);
    AdvSearchGroupDeleted(group);
    fCardFile->Groups->DeleteGroup(group);
    GoToAllGroups();
}

bool Tf_Main::IsSearchResultsGroup(const tCardGroup *group)
{
    // Only DoAdvancedSearch writes this prefix, when it fills a group's description.
    return group->Description().startsWith(QLatin1String("for \""));
}

void Tf_Main::DoAdvancedSearch()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard runs on every way out, including the early name errors and a reported date error:
    // it goes to the first card and restores the cursor.
    const auto cleanUp = qScopeGuard([this] {
        GoToFirstCard();
        QApplication::restoreOverrideCursor();
    });
    const QWidget *page = fpg_AdvancedSearch;
    const QString name = PageControl<QLineEdit>(page, "e_AdvSearchResults")->text().trimmed();
    // Refuses an empty name and any name that IsSpecialTab reports.
    if (name.isEmpty() || IsSpecialTab(name)) {
        ShowError(QStringLiteral("Please give the search results group a name that is not \"all\", "
                                 "\"ungrouped\" or \"new...\"."));
        return;
    }
    // An existing results group of that name is reused. A group of the user's with that name
    // refuses the search and keeps its cards.
    tCardGroup *group = GroupTitled(*fCardFile->Groups, name);
    if (group && !IsSearchResultsGroup(group)) {
        ShowError(QStringLiteral("There is already a group \"%1\". Please choose another name for the search "
                                 "results.")
                      .arg(group->Title()));
        return;
    }
    if (!group) {
        // A new group is a change to the file, so the file is marked modified even if the search
        // finds nothing.
        group = fCardFile->Groups->AddNewGroup(name);
        AdvSearchGroupAdded(group);
        SetModified(true);
    }
    tAdvancedSearchSettings s;
    s.SearchFor = PageControl<QLineEdit>(page, "e_AdvSearchFor")->text();
    s.IncludeTitles = PageControl<QCheckBox>(page, "chb_AdvSearch_IncludeTitles")->isChecked();
    s.MatchCase = PageControl<QCheckBox>(page, "chb_AdvSearch_MatchCase")->isChecked();
    s.WholeWords = PageControl<QCheckBox>(page, "chb_AdvSearch_WholeWords")->isChecked();
    s.Created = PageControl<QCheckBox>(page, "chb_AdvSearch_Created")->isChecked();
    s.CreatedFrom = PageControl<QLineEdit>(page, "e_AdvSearch_CreatedFrom")->text();
    s.CreatedTo = PageControl<QLineEdit>(page, "e_AdvSearch_CreatedTo")->text();
    s.Modified = PageControl<QCheckBox>(page, "chb_AdvSearch_Modified")->isChecked();
    s.ModifiedFrom = PageControl<QLineEdit>(page, "e_AdvSearch_ModifiedFrom")->text();
    s.ModifiedTo = PageControl<QLineEdit>(page, "e_AdvSearch_ModifiedTo")->text();
    // Marks the group as search results. For example, the search text apple -plum gives the
    // description `for "apple -plum"`.
    group->SetDescription(QStringLiteral("for \"") + s.SearchFor + QLatin1Char('"'));
    {
        // The strip shows the results tab, as the list does.
        const tGroupTabPart::tQuiet quiet(fGroupTabs);
        fGroupTabs.SelectGroupTab(group);
    }
    // The list is set to the results group before the search, so the callback's rows are that
    // group's members.
    SetSelectedTab(group->Title(), group);

    // Every card of the file, in file order, is offered to the positive pass.
    std::vector<TCard *> cards;
    for (const TCards::Entry &entry : fCardFile->Cards->List())
        cards.push_back(entry.Card);
    // Run calls this after each pass. It rebuilds the list from the group's current members, then
    // reads back each row's card.
    const auto listed = [this] {
        UpdateList();
        std::vector<TCard *> rows;
        for (int i = 0; i < LVModel()->rowCount(); ++i)
            rows.push_back(GetCardFromList(i));
        return rows;
    };
    try {
        tAdvancedSearch(s).Run(cards, *group, listed);
    } catch (const EAdvancedSearchDateError &e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// The results group gets its tab and its menu entries like any new group.
void Tf_Main::AdvSearchGroupAdded(tCardGroup *group)
{
    // The group gets its tab, the strip is redrawn, and the groups panel is sized again to fit it.
    AddGroupTab(group);
    fGroupTabs.Strip()->update();
    pn_GroupsResize();
}

// The tab holds the group itself: it goes before the group is freed.
void Tf_Main::AdvSearchGroupDeleted(tCardGroup *group)
{
    // Menu entries are removed by the group's title, and then the tab that holds the group.
    fGroupTabs.RemoveGroupFromMenus(group->Title());
    const tGroupTabPart::tQuiet quiet(fGroupTabs);
    fGroupTabs.RemoveGroupTab(group);
}
