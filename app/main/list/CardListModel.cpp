/*
 * Serves the card list's rows by index while holding only a row count: data() looks up each row's
 * card through Card() on every call, so SetRowCount followed by RowsChanged is enough to redraw
 * the whole list. Titles go out shortened for display and unchanged for editing, and a typed title
 * is passed to TitleEdited instead of being applied here. Icons are drawn by CardIconImages on
 * first request and indexed by the card's icon number or the default. Dragged rows carry their
 * cards' UIDs, joined by newlines, as UTF-8.
 */
#include "app/main/list/CardListModel.h"

#include "app/main/base/ShownTitle.h"
#include "model/oCrdCard.h"
#include "model/oCrdCards.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

tCardListModel::tCardListModel(TCards *cards, QObject *parent)
    : QAbstractListModel(parent)
    , fCards(cards)
{}

int tCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fRowCount;
}

TCard *tCardListModel::Card(int Ind) const
{
    // The bound is the model's own row count, so a row beyond it never reaches GetCard; with no
    // fCards every row has no card.
    if (Ind < 0 || Ind >= fRowCount || !fCards)
        return nullptr;
    return fCards->GetCard(Ind);
}

QVariant tCardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TCard *card = Card(index.row());
    if (!card)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ShownTitle(card->Title());
    case Qt::EditRole:
        return card->Title();
    case Qt::DecorationRole: {
        if (!fShowIcons)
            return {};
        // IconID -1 means the card has none of its own, so the default is used; a default of -1
        // then fails the range check and no icon is drawn. Example: IconID -1 with default 7 draws
        // the star. IconCount() fills fIcons on first use, so the at() below reads a filled list.
        const int icon = card->IconID() == -1 ? fDefaultIcon : card->IconID();
        if (icon < 0 || icon >= IconCount())
            return {};
        return fIcons.at(icon);
    }
    case CardRole:
        // The pointer travels as an integer; a reader casts the quintptr back to TCard*.
        return QVariant::fromValue(reinterpret_cast<quintptr>(card));
    default:
        return {};
    }
}

bool tCardListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    TCard *card = Card(index.row());
    // With no TitleEdited handler the edit is refused, and the typed text is dropped.
    if (!card || !TitleEdited)
        return false;
    TitleEdited(card, value.toString());
    return true;
}

Qt::ItemFlags tCardListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a title may be edited right now is decided when editing starts (read-only mode).
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

QStringList tCardListModel::mimeTypes() const
{
    return {CardsMimeType};
}

QMimeData *tCardListModel::mimeData(const QModelIndexList &indexes) const
{
    QStringList uids;
    for (const QModelIndex &index : indexes) {
        // Rows with no card are skipped, so the data may hold fewer UIDs than there were indexes.
        if (const TCard *card = Card(index.row()))
            uids.append(card->UID());
    }
    auto *mime = new QMimeData;
    mime->setData(CardsMimeType, uids.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

void tCardListModel::SetRowCount(int count)
{
    // A negative count becomes 0. Going from 5 to 3 removes rows 3 and 4, and going from 3 to 5
    // inserts rows 3 and 4; lower rows are never touched.
    count = qMax(0, count);
    if (count < fRowCount) {
        beginRemoveRows({}, count, fRowCount - 1);
        fRowCount = count;
        endRemoveRows();
    } else if (count > fRowCount) {
        beginInsertRows({}, fRowCount, count - 1);
        fRowCount = count;
        endInsertRows();
    }
    // Runs even when the count is unchanged, because the same rows may now show other cards.
    RowsChanged();
}

void tCardListModel::RowsChanged()
{
    if (fRowCount > 0)
        emit dataChanged(index(0), index(fRowCount - 1));
}

const QList<QIcon> &tCardListModel::Icons() const
{
    // mutable lets the const getters fill the list on first use.
    if (fIcons.isEmpty())
        fIcons = CardIconImages();
    return fIcons;
}

void tCardListModel::SetShowIcons(bool value)
{
    if (fShowIcons == value)
        return;
    fShowIcons = value;
    RowsChanged();
}

void tCardListModel::SetDefaultIcon(int value)
{
    if (fDefaultIcon == value)
        return;
    fDefaultIcon = value;
    RowsChanged();
}

namespace {

constexpr int kIconSize = 16;

QPixmap BlankIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small index card with a coloured header strip.
QIcon CardShape(const QColor &colour)
{
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    // Half-pixel coordinates put the one-pixel pen on pixel centres, so the card's edges stay
    // sharp.
    p.drawRect(QRectF(1.5, 3.5, 13, 10));
    p.fillRect(QRectF(2, 4, 12, 3), colour);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(4, 9.5), QPointF(12, 9.5));
    p.drawLine(QPointF(4, 11.5), QPointF(10, 11.5));
    return QIcon(pixmap);
}

QIcon Symbol(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> CardIconImages()
{
    QList<QIcon> icons;
    // The seven coloured cards are icon numbers 0 to 6, and the symbols follow as 7 to 12 in the
    // order they are appended, so a stored icon number depends on this order.
    for (const QColor &c :
         {QColor(200, 40, 40), QColor(240, 150, 20), QColor(230, 210, 30), QColor(60, 160, 60),
          QColor(40, 110, 210), QColor(140, 70, 190), QColor(120, 120, 120)})
        icons.append(CardShape(c));
    // Star.
    icons.append(Symbol([](QPainter &p) {
        QPainterPath star;
        // Ten points alternate between the outer radius 7.2 and the inner radius 3.2, spaced 36
        // degrees apart and starting straight up at -90 degrees.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.2 : 7.2;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
            // The first point starts the path, and each later point adds a line to it.
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(255, 200, 30));
        p.drawPath(star);
    }));
    // Flag.
    icons.append(Symbol([](QPainter &p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawLine(QPointF(3.5, 2), QPointF(3.5, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(14, 5), QPointF(4, 9)}));
    }));
    // Tick.
    icons.append(Symbol([](QPainter &p) {
        p.setPen(QPen(QColor(30, 150, 50), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    }));
    // Exclamation mark in a circle.
    icons.append(Symbol([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 60, 30));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3.5, 2, 6.5));
        p.drawRect(QRectF(7, 11.5, 2, 2));
    }));
    // Telephone handset, for phone cards.
    icons.append(Symbol([](QPainter &p) {
        p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        QPainterPath handset;
        handset.moveTo(3, 5);
        handset.cubicTo(3, 12, 6, 14, 13, 13);
        p.drawPath(handset);
    }));
    // Envelope.
    icons.append(Symbol([](QPainter &p) {
        p.setPen(QPen(QColor(70, 70, 110), 1));
        p.setBrush(QColor(245, 245, 230));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
    }));
    return icons;
}
