#include "qtngdata/qOldDb/legacy/QtngVar.h"

#include <cstdlib>
#include <cstring>
#include <string>

void CopyBoundedText(char* buffer, std::size_t size, const char* text) noexcept
{
    if (size == 0)
        return;
    const std::size_t length = text ? ::strnlen(text, size - 1) : 0;
    if (length != 0)
        std::memmove(buffer, text, length);
    buffer[length] = '\0';
}

bool ReadEnvironmentText(const char* name, char* buffer, std::size_t size)
{
    // Ask for the length first: the run-time reports a value that does not
    // fit as an error without copying any of it, and an over-long value must
    // still give its first characters rather than stop anything. Only the
    // length tells whether the variable is set; run-times differ in what the
    // query itself returns.
    std::size_t required = 0;
    (void)::getenv_s(&required, nullptr, 0, name);
    if (required == 0)
        return false;
    if (required <= size)
    {
        if (::getenv_s(&required, buffer, size, name) != 0)
        {
            CopyBoundedText(buffer, size, "");
            return false;
        }
        return true;
    }
    std::string whole(required, '\0');
    if (::getenv_s(&required, whole.data(), whole.size(), name) != 0)
        return false;
    CopyBoundedText(buffer, size, whole.c_str());
    return true;
}
