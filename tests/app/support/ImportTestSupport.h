#pragma once

// Reading back what the importers made: a card's body as its document, and its paragraphs; and the wizards'
// controls by name.

#include "docxml/RichViewXML.h"
#include "model/oCrdCard.h"
#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <QAbstractButton>
#include <QDialog>
#include <QStringList>

#include <gtest/gtest.h>

namespace importtest {

template <typename T> T *Child(QDialog &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void Click(QDialog &d, const char *name)
{
    Child<QAbstractButton>(d, name)->click();
}

inline TRVDocument CardBody(const TCard &card)
{
    TRVDocument doc;
    doc.Properties.Options |= rvoTagsArePChars;
    TRichViewXML xml;
    xml.SetRichView(&doc);
    xml.LoadFromXML(card.XMLtag());
    return doc;
}

// The paragraphs of a document's own items, texts of one paragraph joined.
inline QStringList Paragraphs(const TRVDocument &doc)
{
    QStringList paras;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        if (doc.RVData.IsParaStart(i) || paras.isEmpty())
            paras << QString();
        paras.last() += doc.RVData.GetItemText(i);
    }
    return paras;
}

// The link targets of the document's items, in order.
inline QStringList LinkTargets(const TRVDocument &doc)
{
    QStringList targets;
    for (int i = 0; i < doc.RVData.ItemCount(); ++i) {
        const TCustomRVItemInfo &item = doc.RVData.Item(i);
        if (item.IsText() && doc.Style().TextStyles[item.StyleNo()].Jump)
            targets << item.Tag.Text;
    }
    return targets;
}

} // namespace importtest
