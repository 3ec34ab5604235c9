/*
 * Reads a GUID out of a part name into a 16-byte key, then XORs that key over the start of the
 * font. Applying the same key again restores the bytes.
 */
#include "xpsom/FontObfuscation.h"

namespace tesklayer::xpsom
{
namespace
{

// The mixed part of the font: the key twice over.
constexpr std::size_t kObfuscatedBytes = 32;
constexpr std::size_t kGuidDigits = 32;

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
    {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f')
    {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F')
    {
        return c - L'A' + 10;
    }
    return -1;
}

}  // namespace

bool ObfuscationKeyOf(std::wstring_view partName, ObfuscationKey& key)
{
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is taken.
    std::wstring_view file = partName.substr(partName.rfind(L'/') + 1);
    file = file.substr(0, file.find(L'.'));
    if (file.size() >= 2 && file.front() == L'{' && file.back() == L'}')
    {
        file = file.substr(1, file.size() - 2);
    }
    // The GUID's digits in the order they are written: 8-4-4-4-12.
    std::array<std::uint8_t, kGuidDigits / 2> digits{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
    {
        const wchar_t c = file[i];
        // Hyphens are optional but allowed only at these places; elsewhere one fails as a
        // non-digit.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (c == L'-' && hyphenPlace)
        {
            continue;
        }
        const int value = HexValue(c);
        // The count check stops a 33rd digit from writing past the array.
        if (value < 0 || count == kGuidDigits)
        {
            return false;
        }
        // The high digit comes first: 7 then C gives 0x07, then 0x7C.
        digits[count / 2] = std::uint8_t(digits[count / 2] << 4 | value);
        ++count;
    }
    if (count != kGuidDigits)
    {
        return false;
    }
    // The key is the GUID's bytes last to first.
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        // For a GUID that starts with 7C and ends with 6D, key[0] is 0x6D and key[15] is 0x7C.
        key[i] = digits[key.size() - 1 - i];
    }
    return true;
}

bool ApplyObfuscation(std::vector<std::byte>& font, const ObfuscationKey& key)
{
    if (font.size() < kObfuscatedBytes)
    {
        return false;
    }
    for (std::size_t i = 0; i < kObfuscatedBytes; ++i)
    {
        font[i] ^= std::byte(key[i % key.size()]);
    }
    return true;
}

}  // namespace tesklayer::xpsom
