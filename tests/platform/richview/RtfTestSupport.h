#pragma once

#include "platform/richview/RVDocument.h"
#include "platform/richview/RVItem.h"

#include <QString>

#include <memory>

namespace rvtest {

// A Unicode text item in text style StyleNo and paragraph style ParaNo; it starts a paragraph
// when NewPara is set and continues the line otherwise.
std::unique_ptr<TCustomRVItemInfo> U(int styleNo, const QString &text, int paraNo, bool newPara = false);

// Style properties RTF has no words for; two styles equal outside these read back as one.
TRVFontInfoProperties RtfNotCarriedTextProperties();
TRVParaInfoProperties RtfNotCarriedParaProperties();

// The document's text as the plain-text writer gives it, for comparing readers.
QString PlainText(const TRVDocument &document);

} // namespace rvtest
