#include "app/help/WebSite.h"
#include "app/main/areas/DialCommands.h"
#include "app/main/areas/oBookmark.h"
#include "app/main/window/Tf_Main.h"
#include "app/oOptions.h"
#include "cardlogic/URLScan.h"
#include "model/PhoneNumbers.h"
#include "model/oCrd.h"
#include "platform/richedit/TRichViewEdit.h"
#include "platform/system/CallProgressWindow.h"
#include "platform/system/PhoneDialer.h"
#include "platform/system/QORdialogs.h"

#include <QSignalBlocker>
#include <QUrl>

// Links of the card editor: what a click does, the hint over a link and turning addresses into links.
// Every kind is decided by HyperlinkKind, letter case ignored; targets go to the desktop as URLs,
// never through a shell, and file and unknown targets only after the user agreed.

namespace {

// A web target as the desktop takes it: "www.example.org" becomes an http address.
QUrl WebUrl(const QString &target)
{
    QUrl url(target, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + target, QUrl::StrictMode);
    return url;
}

} // namespace

QString Tf_Main::LinkHint(const QString &target) const
{
    const QString lead = RV()->isReadOnly() ? QStringLiteral("Click to ") : QStringLiteral("Ctrl+click to ");
    return lead + HyperlinkHintWord(HyperlinkKind(target)) + QLatin1Char('\n') + target;
}

namespace {

// The desktop may have no program for the address: the user is told, the click does not just vanish.
void OpenOrTell(const QUrl &url, const QString &target)
{
    if (!ShellOpenURL(url))
        ShowError(QStringLiteral("No program could be started to open \"%1\".").arg(target));
}

} // namespace

void Tf_Main::RVJump(const QString &target)
{
    switch (HyperlinkKind(target)) {
    case hkPhone:
        fDialCommands->Dial(HyperlinkArgument(target));
        return;
    case hkCard:
        Hyperlink_GoToCard(target);
        return;
    case hkWeb:
        OpenOrTell(WebUrl(target), target);
        return;
    case hkMail:
        OpenOrTell(QUrl(target, QUrl::StrictMode), target);
        return;
    case hkFile:
    case hkOther:
        // A file or an address of a kind we do not know may start a program: the user decides.
        if (AskConfirmation(QStringLiteral("Open \"%1\" ?").arg(target)))
            OpenOrTell(QUrl(target, QUrl::StrictMode), target);
        return;
    }
}

bool Tf_Main::Hyperlink_GoToCard(const QString &sHyperlink)
{
    if (HyperlinkKind(sHyperlink) != hkCard)
        return false;
    const QString title = HyperlinkArgument(sHyperlink);
    // The strip, the filter box and the list go together: the jump selects the "all" tab through the strip,
    // and a title not found brings the whole view back as it was.
    const std::unique_ptr<tBookmark> from = SetBookmark_sel();
    GoToAllGroups();
    if (!GoToCardByTitle(title)) {
        ShowInformation(QStringLiteral("card \"%1\" not found.").arg(title));
        GoToBookmark_sel(from.get());
    }
    return true;
}

bool Tf_Main::IsCardEmpty() const
{
    TCustomRVData items;
    RV()->ReadItems(items);
    return ::IsCardEmpty(items);
}

void Tf_Main::ScanURL(bool UnhideHypertext, bool ClearUndo)
{
    if (!CurrentCard() || RV()->isReadOnly() || IsCardEmpty())
        return;
    TRVDocument doc = RV()->Document();
    if (ScanCardURLs(doc, UnhideHypertext)) {
        // The editor's changed flag goes up, the file's stays: the card is stored when it is left.
        const QSignalBlocker block(RV());
        RV()->Style() = doc.Style();
        RV()->ReloadItems(doc.RVData);
        fEditor.NoteChangeSinceStore();
    }
    if (ClearUndo)
        RV()->ClearUndo();
    RV()->MoveCaretToStart();
}
