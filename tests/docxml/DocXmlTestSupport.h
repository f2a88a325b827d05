#pragma once

#include "docxml/RichViewXML.h"

#include <QByteArray>
#include <QString>

namespace docxmltest {

// A component set up as the main window's: root "qorcardfile", UTF-8.
void SetUpAsMainWindow(TRichViewXML &x, TRVDocument &doc);

// Parses Xml (a whole file) and returns its root element's tree; the tree owns the element.
std::unique_ptr<TXMLTree> Parse(const QByteArray &xml);
TXMLTag *Root(TXMLTree &tree);

// Loads Xml into Doc with X, then writes Doc back as a whole file.
void LoadBytes(TRichViewXML &x, const QByteArray &xml);
QByteArray SaveBytes(TRichViewXML &x);

// A readable account of where two byte strings first differ, by line.
std::string FirstDifference(const QByteArray &expected, const QByteArray &actual);

// xmllint's verdict on Xml: empty when it accepts it, else its messages.
QString XmllintErrors(const QByteArray &xml);

// A document carrying a card body as Body (children of "qorcardfile" after the declaration).
QByteArray CardFile(const QByteArray &body);

} // namespace docxmltest
