#include "process/CommandLine.h"

namespace tesklayer::detail
{
namespace
{

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> words;
    const std::size_t length = commandLine.size();
    std::size_t at = 0;

    // The program's name knows no escapes: a path may end in a backslash.
    std::wstring program;
    if (at < length && commandLine[at] == L'"')
    {
        const std::size_t close = commandLine.find(L'"', at + 1);
        const std::size_t end = close == std::wstring::npos ? length : close;
        program = commandLine.substr(at + 1, end - at - 1);
        at = close == std::wstring::npos ? length : close + 1;
    }
    else
    {
        while (at < length && !IsBlank(commandLine[at]))
        {
            program.push_back(commandLine[at++]);
        }
    }
    words.push_back(program);

    for (;;)
    {
        while (at < length && IsBlank(commandLine[at]))
        {
            ++at;
        }
        if (at == length)
        {
            break;
        }
        std::wstring word;
        bool quoted = false;
        while (at < length && (quoted || !IsBlank(commandLine[at])))
        {
            const wchar_t c = commandLine[at];
            if (c == L'\\')
            {
                std::size_t backslashes = 0;
                while (at < length && commandLine[at] == L'\\')
                {
                    ++backslashes;
                    ++at;
                }
                if (at < length && commandLine[at] == L'"')
                {
                    word.append(backslashes / 2, L'\\');
                    if (backslashes % 2 == 1)
                    {
                        word.push_back(L'"');
                        ++at;
                    }
                }
                else
                {
                    word.append(backslashes, L'\\');
                }
            }
            else if (c == L'"')
            {
                if (quoted && at + 1 < length && commandLine[at + 1] == L'"')
                {
                    word.push_back(L'"');
                    at += 2;
                }
                else
                {
                    quoted = !quoted;
                    ++at;
                }
            }
            else
            {
                word.push_back(c);
                ++at;
            }
        }
        words.push_back(word);
    }
    return words;
}

}  // namespace tesklayer::detail
