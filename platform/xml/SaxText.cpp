/*
 * Decodes UTF-8 into wide strings, a lead byte with its continuation bytes at a time. The Assign
 * functions clear the caller's string and then append, so one string can be reused from call to
 * call.
 */
#include "xml/SaxText.h"

#include <climits>
#include <cstring>

namespace tesklayer::xml
{
namespace
{

constexpr wchar_t kReplacementCharacter = 0xFFFD;

// The number of continuation bytes after a lead byte, or -1 for a byte that cannot start a character.
int ContinuationCount(unsigned char lead)
{
    if (lead < 0x80)
    {
        return 0;
    }
    // The masks compare only the top bits: 0xC3 & 0xE0 is 0xC0, so one byte follows. A stray
    // continuation byte, 0x80 to 0xBF, matches no case and ends at -1.
    if ((lead & 0xE0) == 0xC0)
    {
        return 1;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        return 2;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        return 3;
    }
    return -1;
}

std::size_t Length(const xmlChar* utf8)
{
    return utf8 ? std::strlen(reinterpret_cast<const char*>(utf8)) : 0;
}

}  // namespace

void AppendWide(const xmlChar* utf8, std::size_t length, std::wstring& wide)
{
    if (!utf8)
    {
        return;
    }
    std::size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = utf8[i];
        const int continuation = ContinuationCount(lead);
        if (continuation == 0)
        {
            wide.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // The last continuation byte lies at i + continuation, which must be below length: a
        // three-byte lead at index 4 of 6 would need index 6, so it is replaced.
        if (continuation < 0 || i + static_cast<std::size_t>(continuation) >= length)
        {
            wide.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // The lead byte keeps 6 - continuation bits for a multi-byte character.
        char32_t code = lead & (0x3F >> continuation);
        bool valid = true;
        for (int k = 1; k <= continuation; ++k)
        {
            const unsigned char next = utf8[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            wide.push_back(kReplacementCharacter);
            // Only the lead is skipped, so the byte that broke the sequence is read again as a
            // possible start: C3 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        i += static_cast<std::size_t>(continuation) + 1;
    }
}

void AssignWide(const xmlChar* utf8, std::size_t length, std::wstring& wide)
{
    wide.clear();
    AppendWide(utf8, length, wide);
}

void AssignWide(const xmlChar* utf8, std::wstring& wide)
{
    AssignWide(utf8, Length(utf8), wide);
}

void AssignQualifiedName(const xmlChar* prefix, const xmlChar* local, std::wstring& wide)
{
    wide.clear();
    if (prefix && *prefix)
    {
        AppendWide(prefix, Length(prefix), wide);
        wide.push_back(L':');
    }
    AppendWide(local, Length(local), wide);
}

int WideLength(const std::wstring& wide)
{
    // Lengths beyond int are capped, since a plain cast could turn negative.
    return wide.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(wide.size());
}

}  // namespace tesklayer::xml
