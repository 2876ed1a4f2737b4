/*
 * Cuts a text by repeated searches from a moving start, and looks a text up by a linear scan.
 */
#include "foundation/StringSplit.h"

void SplitString(const CString& text, CStringArray& pieces, const CString& separator,
                 bool bKeepEmpty)
{
    pieces.RemoveAll();
    int start = 0;
    // Without a separator to look for the search would never move on.
    if (!separator.IsEmpty())
    {
        for (int found = text.Find(separator.GetString(), start); found >= 0;
             found = text.Find(separator.GetString(), start))
        {
            const CString piece = text.Mid(start, found - start);
            if (bKeepEmpty || !piece.IsEmpty())
                pieces.Add(piece);
            // Steps over the whole separator, so matches never overlap. Cutting a;;b at ; moves
            // start to 2, then 3; the empty piece between is kept only with bKeepEmpty.
            start = found + separator.GetLength();
        }
    }
    // For a text that ends in a separator, start equals the length here and the rest is empty.
    const CString rest = text.Mid(start);
    if (!rest.IsEmpty())
        pieces.Add(rest);
}

bool IsInStringArray(const CString& text, const CStringArray& array)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
    {
        if (array[i] == text)
            return true;
    }
    return false;
}
