/*
 * Splits text into words for spell checking and picks out the ones the checker rejects.
 * SplitSpellWords goes chunk by chunk, where a chunk is text between blanks. A chunk that looks
 * like an address is skipped whole. In the other chunks it collects runs of word characters, which
 * may be joined by apostrophes or hyphens, and keeps only runs that hold a letter.
 * FindMisspelledWords passes each such word to the checker and keeps the rejected ones, with their
 * positions.
 */
#include "platform/richedit/SpellWords.h"

#include "platform/richedit/RVHunSpell.h"

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool IsJoiner(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-');
}

bool LooksLikeAddress(QStringView chunk)
{
    return chunk.contains(u"://") || chunk.contains(u'@') || chunk.startsWith(u"www.", Qt::CaseInsensitive);
}

} // namespace

QList<TSpellWord> SplitSpellWords(QStringView text)
{
    QList<TSpellWord> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype chunkEnd = i;
        while (chunkEnd < n && !text.at(chunkEnd).isSpace())
            ++chunkEnd;
        const QStringView chunk = text.mid(i, chunkEnd - i);
        if (!LooksLikeAddress(chunk)) {
            qsizetype j = i;
            while (j < chunkEnd) {
                if (!IsWordChar(text.at(j))) {
                    ++j;
                    continue;
                }
                const qsizetype start = j;
                bool hasLetter = false;
                while (j < chunkEnd) {
                    const QChar c = text.at(j);
                    if (IsWordChar(c)) {
                        hasLetter = hasLetter || c.isLetter();
                        ++j;
                    } else if (IsJoiner(c) && j + 1 < chunkEnd && IsWordChar(text.at(j + 1))) {
                        ++j;
                    } else {
                        break;
                    }
                }
                // A letterless run such as "123" or "4-5" is dropped, but j has already moved past
                // it.
                if (hasLetter)
                    words.append({start, j - start, text.mid(start, j - start).toString()});
            }
        }
        i = chunkEnd;
    }
    return words;
}

QList<TSpellWord> FindMisspelledWords(const TRVHunSpell &speller, QStringView text)
{
    QList<TSpellWord> result;
    for (const TSpellWord &word : SplitSpellWords(text)) {
        if (!speller.Spell(word.Word))
            result.append(word);
    }
    return result;
}
