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
