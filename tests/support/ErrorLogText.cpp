#include "tests/support/ErrorLogText.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace kst::testdoc
{

std::string ReadErrorLog()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::ifstream in(std::string(temp) + "errorlog.err", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t CountOccurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string AppendedSince(const std::string& before, const std::string& after)
{
    // Lines are dropped whole: the kept end starts at a line.
    for (std::size_t cut = 0; cut < before.size(); cut = before.find('\n', cut) + 1)
    {
        const std::size_t kept = before.size() - cut;
        if (after.compare(0, kept, before, cut, kept) == 0)
            return after.substr(kept);
        if (before.find('\n', cut) == std::string::npos)
            break;
    }
    return after;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ErrorRecordTail(const std::string& message)
{
    return " | DNM | error   | " + message + "\r\n";
}

} // namespace kst::testdoc
