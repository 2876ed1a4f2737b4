/*
 * Gives ints and flags a text form and writes a CString to a stream.
 */
#include "foundation/TextForms.h"

#include "foundation/BoundedFormat.h"

CString IntToString(int value)
{
    char buffer[50];
    FormatTo50(buffer, "%d", value);
    return CString(buffer);
}

CString BoolToString(bool value)
{
    return CString(value ? "true" : "false");
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    // Writing by length sends embedded null characters too, and ignores the stream's width and
    // fill.
    return out.write(text.GetString(), text.GetLength());
}
