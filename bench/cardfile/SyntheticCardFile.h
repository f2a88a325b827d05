#pragma once

#include <QString>
#include <QStringList>

// The kinds of cards a synthetic file holds.
enum class tSyntheticShape {
    // A body of a few kilobytes each: meta, a style sheet, paragraphs of many words, a table and a link.
    Long,
    // 24 short lines each, in the named styles, the way a user's notes look: far more elements for the
    // same bytes.
    ShortLines,
};

// Writes a synthetic version-4 card file of the given number of cards: each card carries a body of
// the given shape, and ten groups share the cards. The file is written the way the program
// writes card files, so loading and saving it again gives the same bytes. Returns false when the
// file cannot be written.
bool WriteSyntheticCardFile(const QString &path, int cardCount, unsigned seed = 4,
                            tSyntheticShape shape = tSyntheticShape::Long);

// The shape a benchmark's command line names with --short (which it takes out of args), else Long.
tSyntheticShape TakeSyntheticShape(QStringList &args);
