#include "platform/richview/RVTextReplace.h"

#include "platform/richview/RVData.h"
#include "platform/richview/RVItem.h"
#include "platform/richview/RVStyle.h"
#include "platform/richview/RVTypes.h"

#include <algorithm>

namespace {

// Characters the editor's selected text does not give back as they stand (paragraph and line
// separators, object marks, its own filler marks): a match holding one never equals the text searched
// for, so it is never replaced.
bool HoldsMarks(QStringView s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator ||
            u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1)
            return true;
    }
    return false;
}

int ReplaceInParagraph(TCustomRVData &data, int first, int last, const TRVReplaceRule &rule)
{
    QString paragraph;
    std::vector<qsizetype> starts;
    starts.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const TCustomRVItemInfo &item = data.Item(i);
        if (i > first && item.BR() && !item.SameAsPrev())
            paragraph += QChar(QChar::LineSeparator);
        starts.push_back(paragraph.size());
        if (item.IsText())
            paragraph += item.ItemText;
        else
            paragraph += QChar(QChar::ObjectReplacementCharacter);
    }
    const std::vector<qsizetype> matches = RVReplacedMatches(paragraph, rule);
    if (matches.empty())
        return 0;
    const qsizetype length = rule.Text.size();
    // From the back, so that each match's items still hold the text before it as it was; what a later
    // match changed lies after this one.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        const qsizetype at = *m;
        const size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        TCustomRVItemInfo &holder = data.Item(first + int(k));
        const qsizetype offset = at - starts[k];
        const qsizetype inHolder = std::min(length, holder.ItemText.size() - offset);
        holder.ItemText.replace(offset, inHolder, rule.Replacement);
        qsizetype rest = length - inHolder;
        for (size_t j = k + 1; rest > 0 && j < starts.size(); ++j) {
            TCustomRVItemInfo &next = data.Item(first + int(j));
            const qsizetype cut = std::min(rest, next.ItemText.size());
            next.ItemText.remove(0, cut);
            rest -= cut;
        }
    }
    return int(matches.size());
}

} // namespace

std::vector<qsizetype> RVReplacedMatches(QStringView paragraph, const TRVReplaceRule &rule)
{
    std::vector<qsizetype> starts;
    const QString &text = rule.Text;
    if (text.isEmpty() || paragraph.size() < text.size())
        return starts;
    QString haystack = paragraph.toString();
    haystack.replace(QChar::Nbsp, QLatin1Char(' '));
    const Qt::CaseSensitivity sensitivity = rule.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = text.size();
    // The character before a place in the text as it stands after the replacements so far: right after
    // a replacement it is the replacement's last one, or, for an empty replacement, whatever stood before
    // the replaced match.
    qsizetype replacedEnd = -1;
    bool beforeReplacedExists = false;
    QChar beforeReplaced;
    auto charBefore = [&](qsizetype at, QChar &c) {
        if (at == replacedEnd) {
            c = beforeReplaced;
            return beforeReplacedExists;
        }
        if (at == 0)
            return false;
        c = haystack[at - 1];
        return true;
    };
    qsizetype offset = 0;
    while (offset <= haystack.size()) {
        const qsizetype at = haystack.indexOf(text, offset, sensitivity);
        if (at < 0)
            break;
        const qsizetype end = at + length;
        if (rule.WholeWord) {
            QChar before;
            const bool touchesBefore = charBefore(at, before) && before.isLetterOrNumber();
            const bool touchesAfter = end != haystack.size() && haystack[end].isLetterOrNumber();
            if (touchesBefore || touchesAfter) {
                // The editor goes on one character past a match it passed over.
                offset = end + 1;
                continue;
            }
        }
        const QStringView found = paragraph.sliced(at, length);
        if (found == text && !HoldsMarks(found)) {
            if (!rule.Replacement.isEmpty()) {
                beforeReplaced = rule.Replacement.back();
                beforeReplacedExists = true;
            } else {
                QChar c;
                beforeReplacedExists = charBefore(at, c);
                beforeReplaced = c;
            }
            replacedEnd = end;
            starts.push_back(at);
        }
        offset = end;
    }
    return starts;
}

int RVReplaceText(TCustomRVData &data, const TRVStyle &style, const TRVReplaceRule &rule)
{
    if (rule.Text.isEmpty())
        return 0;
    int replaced = 0;
    int i = 0;
    while (i < data.ItemCount()) {
        TCustomRVItemInfo &item = data.Item(i);
        if (item.StyleNo() == rvsTable) {
            item.ForEachSubDocument(
                [&](TCustomRVData &cell) { replaced += RVReplaceText(cell, style, rule); });
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < data.ItemCount() && data.Item(last + 1).StyleNo() != rvsTable &&
               !data.IsParaStart(last + 1))
            ++last;
        const int n = ReplaceInParagraph(data, i, last, rule);
        if (n > 0) {
            replaced += n;
            last -= data.ConcateItems(i + 1, last, style);
        }
        i = last + 1;
    }
    return replaced;
}
