#pragma once

#include "platform/richview/RVTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class TCard;
class TGradientPanel;
class TRVRuler;
class TRVDocument;
class TRichViewEdit;
class tFillWhenShown;
class tMainWindowLink;
class tOptions;

// The main window's card editor: the card panel pn_Card with the header RV_Header, the ruler RVRuler, the
// editor RV and, while no card is shown, the label lbl_pn_Card with the picture img_Card; the "Text"
// toolbar's font boxes cb_Font and cb_FontSize; and the card the editor shows. A card's body moves from its
// element into the editor in LoadCardIntoEditor and back in UpdateCurrentCard; every load starts from a fresh
// document (its own style sheet and properties), so nothing of one card (background, margins, styles)
// reaches the next one. A body that cannot be read is shown read-only and never stored back.
//
// It makes and holds these and marks the file modified through the window's link; the window wires the
// editor's signals, keys and menus to its own commands, as links, pastes and shortcuts reach beyond it.
class tCardEditorPart
{
public:
    explicit tCardEditorPart(tMainWindowLink &window);
    ~tCardEditorPart();

    // The card panel as window's central widget, showing no card; the "Text" toolbar with its font boxes.
    // noCardClicked runs when the label "Click here to add a new card ..." is clicked.
    void Create(QMainWindow *window, std::function<void()> noCardClicked);

    TGradientPanel *Panel() const { return fCardPanel; }
    TRichViewEdit *RV() const { return fRV; }
    // The header, filled first with a document given while it was hidden.
    TRichViewEdit *RV_Header() const;
    // The header's document as it is to show; a new one is loaded once the header is shown or asked for
    // (the start-up sets it three times while the header is hidden, no card being shown).
    TRVDocument HeaderDocument() const;
    void SetHeaderDocument(TRVDocument document);
    TRVRuler *Ruler() const { return fRVRuler; }
    QComboBox *FontBox() const { return fFontBox; }
    QComboBox *FontSizeBox() const { return fFontSizeBox; }

    // The card in the editor; setting it forgets the shown card without storing its edits.
    TCard *CurrentCard() const { return fCurrentCard; }
    void SetCurrentCard(TCard *card) { fCurrentCard = card; }

    // The card's body shown, or the editor hidden behind the label without a card. While the list is held
    // back (listUpdating) the header keeps its title, as the rows it names are still changing.
    void LoadCardIntoEditor(TCard *aCard, bool listUpdating);
    // The edited body stored into the shown card, when the editor changed it.
    void UpdateCurrentCard();
    // The editor's document replaces the card element's body; a body that cannot be written is reported
    // and leaves the element as it was.
    void UpdateXML(TCard *aCard);
    void UpdateHeader(TCard *aCard); // the header shows the card's title
    void UpdateFontControls();       // the font boxes show the caret's font
    void ApplyFontSize(int Value);
    void FocusEditor(); // when it is shown and enabled

    // The editor reported a change: the file is marked when the editor holds something new. True when a key
    // that ends a word asked for the addresses to become links after it.
    bool RVChange();
    void SetNeedRescanURL() { fNeedRescanURL = true; }
    // The editor's document was changed by a command, not by typing: the next store carries it.
    void NoteChangeSinceStore() { fChangedSinceStore = true; }
    // The shown card takes a background colour of its own.
    void SetBackgroundToCurrentCard(TColor color);
    bool CurrentCardDamaged() const { return fCurrentCardDamaged; } // shown read-only, never stored

    // View > Header and View > Ruler: the header and the ruler show only above a shown card.
    void SetHeaderVisible(bool visible);
    bool RulerWanted() const { return fRulerWanted; }
    void SetRulerWanted(bool wanted);

    // The ruler's units, the editor's colour and the header's visibility from the options.
    void ApplySettings(const tOptions &o);

private:
    tMainWindowLink &fWindow;
    TGradientPanel *fCardPanel = nullptr; // pn_Card
    TRichViewEdit *fRV = nullptr;         // RV
    TRichViewEdit *fRV_Header = nullptr;  // RV_Header
    tFillWhenShown *fHeaderFill = nullptr;
    std::unique_ptr<TRVDocument> fPendingHeader;
    TRVRuler *fRVRuler = nullptr;      // RVRuler
    QLabel *fNoCardLabel = nullptr;    // lbl_pn_Card
    QLabel *fCardPicture = nullptr;    // img_Card
    QComboBox *fFontBox = nullptr;     // cb_Font
    QComboBox *fFontSizeBox = nullptr; // cb_FontSize
    TCard *fCurrentCard = nullptr;
    bool fRulerWanted = false; // View > Ruler; the ruler shows only above a shown card
    bool fNeedRescanURL = false;
    bool fUpdatingRVtoolbars = false;
    bool fCurrentCardDamaged = false;
    bool fChangedSinceStore = false;  // the file is marked when a store carries something new
    bool fBackgroundIsDefault = true; // the shown card has no background of its own
    QStringList fDamagedReported;     // UIDs of cards whose damaged body was already reported
};
