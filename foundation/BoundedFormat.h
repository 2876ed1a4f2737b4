#pragma once
// printf-style formatting into fixed-size character buffers. Each variant
// writes at most its size in characters, the terminator included, so the
// caller's buffer must hold at least that many; the text is always
// terminated, and cut short when it does not fit.

#include <cstdarg>

void FormatTo50(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatTo80(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FormatTo255(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
