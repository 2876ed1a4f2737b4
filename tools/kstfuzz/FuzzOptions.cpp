#include "tools/kstfuzz/FuzzOptions.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace kstfuzz
{

namespace
{

bool ParseNumber(const wchar_t* text, std::uint64_t& value)
{
    if (text == nullptr || *text == L'\0')
        return false;
    wchar_t* end = nullptr;
    value = std::wcstoull(text, &end, 10);
    return end != nullptr && *end == L'\0';
}

std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (; *text != L'\0'; ++text)
        narrow.push_back(static_cast<char>(*text));
    return narrow;
}

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

} // namespace

bool ParseFuzzOptions(int argc, wchar_t** argv, FuzzOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::wstring argument = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::uint64_t number = 0;
        auto numberValue = [&](std::uint64_t& out)
        {
            if (!ParseNumber(value, number))
                return false;
            out = number;
            ++i;
            return true;
        };
        bool ok = true;
        if (argument == L"--list")
            options.list = true;
        else if (argument == L"--target" && value != nullptr)
        {
            options.target = Narrow(value);
            ++i;
        }
        else if (argument == L"--runs")
            ok = numberValue(options.runs);
        else if (argument == L"--seed")
            ok = numberValue(options.seed);
        else if (argument == L"--first")
            ok = numberValue(options.first);
        else if (argument == L"--time-limit-ms")
        {
            std::uint64_t limit = 0;
            ok = numberValue(limit) && limit > 0 && limit <= 3600000;
            options.timeLimitMs = static_cast<unsigned>(limit);
        }
        else if (argument == L"--memory-limit-mb")
        {
            std::uint64_t limit = 0;
            ok = numberValue(limit) && limit > 0 && limit <= 65536;
            options.memoryLimitMb = static_cast<unsigned>(limit);
        }
        else if (argument == L"--save-dir" && value != nullptr)
        {
            options.saveDir = value;
            ++i;
        }
        else if (argument == L"--worker" && value != nullptr)
        {
            options.workerState = value;
            ++i;
        }
        else if (!argument.empty() && argument[0] == L'-')
            ok = false;
        else
            options.paths.push_back(argument);
        if (!ok)
        {
            std::fprintf(stderr, "kstfuzz: bad argument %ls\n", argument.c_str());
            return false;
        }
    }
    if (!options.list && options.paths.empty())
    {
        std::fputs("usage: kstfuzz [--target NAME] [--runs N] [--seed S] [--time-limit-ms T] "
                   "[--memory-limit-mb M] [--save-dir DIR] PATH...\n       kstfuzz --list\n",
                   stderr);
        return false;
    }
    return true;
}

std::wstring WorkerCommandLine(const FuzzOptions& options, const std::string& target,
                               const std::wstring& stateName, std::uint64_t first)
{
    wchar_t module[MAX_PATH] = {};
    (void)::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring line = Quoted(module);
    line += L" --worker " + Quoted(stateName);
    line += L" --target " + std::wstring(target.begin(), target.end());
    line += L" --runs " + std::to_wstring(options.runs);
    line += L" --first " + std::to_wstring(first);
    line += L" --seed " + std::to_wstring(options.seed);
    if (options.memoryLimitMb != 0)
        line += L" --memory-limit-mb " + std::to_wstring(options.memoryLimitMb);
    for (const std::wstring& path : options.paths)
        line += L" " + Quoted(path);
    return line;
}

std::size_t MemoryLimitBytes(const FuzzOptions& options, std::size_t size) noexcept
{
    if (options.memoryLimitMb != 0)
        return static_cast<std::size_t>(options.memoryLimitMb) << 20;
    return 4 * size + (std::size_t{64} << 20);
}

} // namespace kstfuzz
