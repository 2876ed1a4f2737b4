#pragma once
// Two small text operations of the bill of materials: cutting a text at a
// separator and finding a text in a string array.

#include "framework/Array.h"
#include "framework/String.h"

// Empties pieces, then cuts text at each separator, left to right. A piece
// before a separator is added when it is not empty, or always with
// bKeepEmpty; the rest after the last separator only when it is not empty.
// An empty separator cuts nothing: the whole text is the one piece.
void SplitString(const CString& text, CStringArray& pieces, const CString& separator,
                 bool bKeepEmpty);

// True when an element equals text exactly (case-sensitive).
[[nodiscard]] bool IsInStringArray(const CString& text, const CStringArray& array);
