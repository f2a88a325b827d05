#pragma once

#include "model/oCrdCards.h"
#include "model/oCrdGroup.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TXMLTag;
class TXMLTree;

// The card document: its XML tree, the root, "cards" and "groups" elements, the owning card list
// and the group list. Loading parses into a fresh tree and takes it over only when the bytes could
// be read, so a failed load leaves the open file as it was and no card or group ever refers to an
// element of a destroyed tree. Saving writes UTF-8 and replaces files atomically.
class tCardFile
{
public:
    tCardFile();
    tCardFile(const tCardFile &) = delete;
    tCardFile &operator=(const tCardFile &) = delete;
    // Destroys the cards, then the groups, then the tree.
    ~tCardFile();

    std::unique_ptr<TCards> Cards;
    std::unique_ptr<tCardGroups> Groups;
    std::unique_ptr<TXMLTree> XMLTree;
    TXMLTag *XMLRoot = nullptr;
    TXMLTag *XMLCards = nullptr;
    TXMLTag *XMLGroups = nullptr;

    // Finds or makes the root (always the first top-level element, so that it is the one written),
    // "cards" and "groups", and points the lists at them.
    void SetXMLTags();

    // Replace the content by the card file read from the file or stream (from its position to its
    // end). The current cards and groups are destroyed only once the bytes have been read whole and
    // hold a complete document: a file cut off before its root element closes, one holding no
    // element at all, or one too large for the memory is refused with a reason, and nothing changes.
    // beforeReplace runs just before the current content is destroyed.
    [[nodiscard]] bool LoadFromFile(const QString &fName, QString *ErrorMessage = nullptr,
                                    const std::function<void()> &beforeReplace = {});
    [[nodiscard]] bool LoadFromStream(QIODevice &aStream, QString *ErrorMessage = nullptr,
                                      const std::function<void()> &beforeReplace = {});
    void LoadFromBytes(const QByteArray &Bytes);

    [[nodiscard]] bool SaveToFile(const QString &fName, QString *ErrorMessage = nullptr);
    [[nodiscard]] bool SaveToStream(QIODevice &aStream, QString *ErrorMessage = nullptr);
    QByteArray SaveToBytes();

    void UpdateSubversion();
    void CleanUp();
    void RemoveDeletedCardsFromGroups();
    void DeleteCard(TCard *aCard);
    void DeleteGroup(tCardGroup *aGroup);

private:
    void TakeOver(std::unique_ptr<TXMLTree> tree);
    void PrepareSave();
};
