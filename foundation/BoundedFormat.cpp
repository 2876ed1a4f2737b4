#include "foundation/BoundedFormat.h"

#include <cstdio>

namespace
{

void FormatBounded(char* buffer, std::size_t size, const char* format, va_list args)
{
    // vsnprintf terminates within size even when the text is cut.
    if (std::vsnprintf(buffer, size, format, args) < 0)
        buffer[0] = '\0';
}

} // namespace

void FormatTo50(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatBounded(buffer, 50, format, args);
    va_end(args);
}

void FormatTo80(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatBounded(buffer, 80, format, args);
    va_end(args);
}

void FormatTo255(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatBounded(buffer, 255, format, args);
    va_end(args);
}
