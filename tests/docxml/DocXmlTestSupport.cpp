#include "DocXmlTestSupport.h"

#include "support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace docxmltest {

void SetUpAsMainWindow(TRichViewXML &x, TRVDocument &doc)
{
    x.SetRootElement(QStringLiteral("qorcardfile"));
    x.SetEncoding(QStringLiteral("UTF-8"));
    x.SetRichView(&doc);
}

std::unique_ptr<TXMLTree> Parse(const QByteArray &xml)
{
    auto tree = std::make_unique<TXMLTree>(QStringLiteral("UTF-8"));
    tree->Parse(xml);
    return tree;
}

TXMLTag *Root(TXMLTree &tree)
{
    return tree.Items.IsEmpty() ? nullptr : tree.Items.Items(0);
}

void LoadBytes(TRichViewXML &x, const QByteArray &xml)
{
    QBuffer in;
    in.setData(xml);
    in.open(QIODevice::ReadOnly);
    x.LoadFromStream(in);
}

QByteArray SaveBytes(TRichViewXML &x)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    x.SaveToStream(out);
    return out.data();
}

std::string FirstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray el = i < e.size() ? e[i] : QByteArray("<missing>");
        const QByteArray al = i < a.size() ? a[i] : QByteArray("<missing>");
        if (el != al)
            return "line " + std::to_string(i + 1) + "\n expected: " + el.toStdString() +
                   "\n actual:   " + al.toStdString();
    }
    return "equal";
}

QString XmllintErrors(const QByteArray &xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    if (!qortest::WriteFileBytes(path, xml))
        return QStringLiteral("cannot write temporary file");
    QByteArray output;
    const int rc = qortest::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &output);
    return rc == 0 ? QString() : QString::fromUtf8(output) + QStringLiteral(" (exit %1)").arg(rc);
}

QByteArray CardFile(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<qorcardfile>\r\n" + body + "\r\n</qorcardfile>";
}

} // namespace docxmltest
