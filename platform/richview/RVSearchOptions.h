#pragma once

// How a text is looked for in a document: the editor's Find and the search across cards, which needs no
// editor of its own, share it.
struct TRVSearchOptions
{
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};
