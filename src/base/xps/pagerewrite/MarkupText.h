// The text forms of page markup: numbers as XPS writes them, and wide text as the UTF-8 of the output. Numbers
// are read and written the same in every locale: a page written on a machine with a decimal comma must still be
// read by every other.
#pragma once

#include <string>
#include <string_view>

namespace base::xps
{

// Leading blanks are skipped and the longest numeric prefix is taken ("12.5px" gives 12.5); 0 when there is none.
float ParseMarkupNumber(std::wstring_view text);

// Fixed notation with that many digits after the point ("%.2f": 816 gives "816.00"). A value that is not finite
// is a logged std::logic_error: no "nan" or "inf" ever reaches a page.
std::wstring FormatMarkupNumber(double value, int digits);

// The UTF-8 of the text, up to its first NUL.
std::string ToUtf8(std::wstring_view text);

}  // namespace base::xps
