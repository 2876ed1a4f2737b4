#pragma once
// The program's report of a failed internal check.

// Formats "<file>(<line>): Assertion Failed: <message>" with a line feed,
// logs it as an error and throws a copy of the text as a CString, which
// propagates to whatever catches all exceptions. The last text is kept in
// one process-wide string.
[[noreturn]] void AssertionFailed(const char* file, int line, const char* message);
