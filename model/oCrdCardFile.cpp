#include "model/oCrdCardFile.h"

#include "model/ProcessEnd.h"
#include "model/xmltree/ElementPoolBatch.h"
#include "model/xmltree/RVXMLBase.h"

#include <QFile>

#include <new>
#include <vector>

tCardFile::tCardFile()
    : XMLTree(std::make_unique<TXMLTree>(QStringLiteral("UTF-8")))
{
    SetXMLTags();
    Cards = std::make_unique<TCards>(XMLCards, TCardsOwnership::Owning);
    Groups = std::make_unique<tCardGroups>(XMLGroups);
}

namespace {

struct tLeftContent
{
    std::unique_ptr<TCards> Cards;
    std::unique_ptr<tCardGroups> Groups;
    std::unique_ptr<TXMLTree> XMLTree;
};

// What card files left behind stays reachable from here, so that a leak checker does not count it as lost.
std::vector<tLeftContent> *gLeftContent = nullptr;

} // namespace

tCardFile::~tCardFile()
{
    if (ProcessEnding()) {
        try {
            if (!gLeftContent)
                gLeftContent = new std::vector<tLeftContent>;
            gLeftContent->push_back({std::move(Cards), std::move(Groups), std::move(XMLTree)});
            return;
        } catch (const std::bad_alloc &) {
            // Freed below after all.
        }
    }
    const tElementPoolBatch batch;
    Cards.reset();
    Groups.reset();
    XMLTree.reset();
}

void tCardFile::SetXMLTags()
{
    TXMLTree *tree = XMLTree.get();
    const int rootIndex = [tree] {
        for (int i = 0; i < tree->Items.Count(); ++i)
            if (tree->Items.Items(i)->Name.compare("qorcardfile", Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // Only the first top-level element is ever written: a root standing anywhere else would take
    // every card with it on the next save.
    if (rootIndex < 0) {
        XMLRoot = tree->Items.InsertTag(0, "qorcardfile", tree, tree);
        XMLRoot->Attr.AddAttr("version", QStringLiteral("4"));
    } else {
        if (rootIndex > 0)
            tree->Items.Move(rootIndex, 0);
        XMLRoot = tree->Items.Items(0);
    }
    XMLCards = XMLRoot->Items.FindTagOfName("cards");
    if (!XMLCards)
        XMLCards = XMLRoot->Items.AddTag("cards", XMLRoot, tree);
    XMLGroups = XMLRoot->Items.FindTagOfName("groups");
    if (!XMLGroups)
        XMLGroups = XMLRoot->Items.AddTag("groups", XMLRoot, tree);
    if (Cards)
        Cards->XMLtag = XMLCards;
    if (Groups)
        Groups->XMLtag = XMLGroups;
}

void tCardFile::TakeOver(std::unique_ptr<TXMLTree> tree)
{
    {
        const tElementPoolBatch batch;
        Cards->ClearCards();
        Groups->ClearGroups();
        XMLTree = std::move(tree);
    }
    SetXMLTags();
    Cards->LoadFromXMLtree();
    Groups->LoadFromXMLtree();
}

bool tCardFile::LoadFromFile(const QString &fName, QString *ErrorMessage,
                             const std::function<void()> &beforeReplace)
{
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ErrorMessage)
            *ErrorMessage = f.errorString();
        return false;
    }
    return LoadFromStream(f, ErrorMessage, beforeReplace);
}

bool tCardFile::LoadFromStream(QIODevice &aStream, QString *ErrorMessage,
                               const std::function<void()> &beforeReplace)
{
    const auto refuse = [ErrorMessage](const QString &why) {
        if (ErrorMessage)
            *ErrorMessage = why;
        return false;
    };
    std::unique_ptr<TXMLTree> tree;
    try {
        tree = std::make_unique<TXMLTree>(XMLTree->Encoding);
        if (!tree->LoadFromStream(aStream, ErrorMessage))
            return false;
    } catch (const std::bad_alloc &) {
        tree.reset();
        return refuse(QStringLiteral("there is not enough memory to read it"));
    }
    // The element scan keeps whatever it could read; a card file taken that way would lose every
    // card after the cut on the next save, and its backup would replace the last good copy.
    if (!tree->ParsedComplete())
        return refuse(
            tree->Items.IsEmpty()
                ? QStringLiteral("it holds no card file")
                : QStringLiteral("it is incomplete or damaged: it ends before its root element is closed"));
    if (beforeReplace)
        beforeReplace();
    TakeOver(std::move(tree));
    return true;
}

void tCardFile::LoadFromBytes(const QByteArray &Bytes)
{
    auto tree = std::make_unique<TXMLTree>(XMLTree->Encoding);
    tree->Parse(Bytes, 0);
    TakeOver(std::move(tree));
}

void tCardFile::PrepareSave()
{
    UpdateSubversion();
    // Card files are UTF-8 documents: a file read under another declared encoding is written back
    // as UTF-8, so its text is never forced through an 8-bit code page.
    if (!XMLTree->IsUTF8())
        XMLTree->Encoding = QStringLiteral("UTF-8");
}

bool tCardFile::SaveToFile(const QString &fName, QString *ErrorMessage)
{
    PrepareSave();
    return XMLTree->SaveToFile(fName, false, ErrorMessage);
}

bool tCardFile::SaveToStream(QIODevice &aStream, QString *ErrorMessage)
{
    PrepareSave();
    return XMLTree->SaveToStream(aStream, false, ErrorMessage);
}

QByteArray tCardFile::SaveToBytes()
{
    PrepareSave();
    return XMLTree->SaveToBytes(false);
}

void tCardFile::UpdateSubversion()
{
    TXMLAttr *sub = XMLRoot->Attr.FindMutableAttrOfName("subversion");
    if (sub && sub->Value == QLatin1String("01"))
        return;
    if (sub)
        sub->Value = QStringLiteral("01");
    else
        XMLRoot->Attr.AddAttr("subversion", QStringLiteral("01"));
    CleanUp();
}

void tCardFile::CleanUp()
{
    for (const TCards::Entry &e : Cards->List())
        e.Card->CleanUp();
    if (TXMLTag *old = XMLRoot->Items.FindTagOfName("default_group"))
        XMLRoot->Items.Remove(old);
}

void tCardFile::RemoveDeletedCardsFromGroups()
{
    for (int g = 0; g < Groups->Count(); ++g) {
        tCardGroup *group = Groups->GetGroup(g);
        for (int i = group->Count() - 1; i >= 0; --i)
            if (!Cards->GetCardbyUID(group->Member(i)))
                group->Delete(i);
    }
}

void tCardFile::DeleteCard(TCard *aCard)
{
    Cards->DeleteCard(aCard);
}

void tCardFile::DeleteGroup(tCardGroup *aGroup)
{
    Groups->DeleteGroup(aGroup);
}
