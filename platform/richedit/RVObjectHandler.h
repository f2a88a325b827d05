#pragma once

#include "platform/richedit/RVItemStore.h"
#include "platform/richview/RVStyle.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

#include <memory>
#include <unordered_map>

// What the object handler needs of the editor that shows the objects.
struct TRVEditContext
{
    std::shared_ptr<TRVStyle> Style;
    TRVItemStore Store;
    double Zoom = 1.0;
};

// Sizes and draws the items the editor keeps as object characters: pictures, bullets and
// hotspots, lines, controls (shown as a labelled box, they cannot run here), labels and
// numbered sequences, notes, list markers and tabs. Numbers of list markers, sequences and notes
// are counted through the document in reading order.
class TRVObjectHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit TRVObjectHandler(const TRVEditContext &context, QObject *parent = nullptr);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // Forgets decoded pictures (after a load or a zoom change).
    void Reset();
    // The text a numbered item shows at that position (list marker, sequence, note).
    QString NumberText(QTextDocument *doc, int posInDocument);

private:
    const QImage &Picture(int key, const TCustomRVItemInfo &item);
    void Count(QTextDocument *doc);
    QFont FontOf(int textStyleNo) const;

    const TRVEditContext &fContext;
    std::unordered_map<int, QImage> fImages;
    QHash<int, QString> fNumbers;
    const QTextDocument *fCountedDoc = nullptr;
    int fCountedRevision = -1;
};
