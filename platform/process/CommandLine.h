// The words of a command line, by the platform's rules: what a program receives as its arguments.
#pragma once

#include <string>
#include <vector>

namespace tesklayer::detail
{

// The first word is the program: up to the closing quote when it begins with one, else up to the first blank or
// tab, taken as it stands. In the other words 2n backslashes before a quote give n backslashes and the quote
// opens or closes a quoted stretch, 2n + 1 give n backslashes and a literal quote, and backslashes before
// anything else are literal; inside a quoted stretch two quotes give one; blanks and tabs outside one separate.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

}  // namespace tesklayer::detail
