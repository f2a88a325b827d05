#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QList>

#include <functional>

class TCard;
class TCards;

// The rows of the card list. It holds no items, only the row count the last rebuild gave it: row i is
// entry i of the view list, looked up when the row is drawn. A row whose entry has gone (a card destroyed
// by its owner drops out of the owner's views) reads as an empty row until the next rebuild, never as a
// dangling card.
class tCardListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The card of a row, as a TCard pointer in a QVariant (quintptr).
    static constexpr int CardRole = Qt::UserRole + 1;
    // What rows dragged out of the list carry: the UIDs of their cards, one a line.
    static inline const QString CardsMimeType = QStringLiteral("application/x-qorcardfile-cards");

    explicit tCardListModel(TCards *cards, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    TCards *Cards() const { return fCards; }
    // The card of row Ind; nullptr outside the rows or when the row's entry has gone.
    TCard *Card(int Ind) const;

    // Rows are added or taken away at the end, then every row is drawn anew: the selection stays on the
    // same row indexes, which is what the list promises across a rebuild.
    void SetRowCount(int count);
    // Every row drawn anew (titles, icons or order changed, the row count did not).
    void RowsChanged();

    // The card images; a card's icon number indexes them. Drawn when first asked for: a list whose icons are
    // hidden, or whose cards show none, never needs them.
    const QList<QIcon> &Icons() const;
    int IconCount() const { return static_cast<int>(Icons().size()); }
    bool ShowIcons() const { return fShowIcons; }
    void SetShowIcons(bool value);
    // Icon number drawn for cards without one (-1: none).
    int DefaultIcon() const { return fDefaultIcon; }
    void SetDefaultIcon(int value);

    // A title typed into a row's in-place editor. The model itself never changes a card: the owner
    // renames it and rebuilds the list.
    std::function<void(TCard *card, const QString &title)> TitleEdited;

private:
    TCards *fCards;
    int fRowCount = 0;
    mutable QList<QIcon> fIcons;
    bool fShowIcons = false;
    int fDefaultIcon = -1;
};

// The built-in card images, drawn once: coloured cards, marks and symbols, all the same size.
QList<QIcon> CardIconImages();
