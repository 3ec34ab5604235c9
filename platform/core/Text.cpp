/*
 * Converts between wide text and UTF-8 or Windows-1252 bytes, and prints formatted text into
 * bounded buffers. Both conversion calls build the whole result with Encode or Decode and then
 * measure or copy it, so a buffer that is too small receives nothing. One wchar_t is treated as
 * one whole character, not as half of a surrogate pair. The wide printing functions pass the
 * format through PlatformWideFormat, and _vscwprintf supplies the length by which
 * StringCchVPrintfW chooses between printing directly and cutting.
 */
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include <strsafe.h>

#include "Layer.h"

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252, the ANSI code page of this platform: 0x80 to 0x9F differ from Latin-1; five of them are unused.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// True for a Unicode scalar value: up to 0x10FFFF, without the surrogates 0xD800 to 0xDFFF. The
// UTF-8 encoder and decoder share this test.
bool IsScalar(char32_t c)
{
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// Picks the shortest form by range, then puts six bits in each continuation byte. 0x20AC takes
// three bytes: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, giving E2 82 AC. A value that is no scalar is
// written as the replacement character, so the output stays well-formed.
void AppendUtf8(std::string& out, char32_t c)
{
    if (!IsScalar(c))
    {
        c = kReplacement;
    }
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Returns the ANSI byte of a character, or -1 when the code page lacks it.
int ToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    {
        return static_cast<int>(c);
    }
    for (int i = 0; i < 32; ++i)
    {
        if (kCp1252High[i] != 0 && kCp1252High[i] == c)
        {
            return 0x80 + i;
        }
    }
    return -1;
}

char32_t FromCp1252(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
    {
        // Unused positions map to the control character of the same value, as the platform does.
        return kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : b;
    }
    return b;
}

// The UTF-8 path does not touch usedDefault, even when it substitutes the replacement character.
// On the ANSI path the flag is only ever raised, so the caller must clear it first.
std::string Encode(UINT codePage, std::wstring_view wide, const char* defaultChar, BOOL* usedDefault)
{
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide)
    {
        const auto c = static_cast<char32_t>(w);
        if (codePage == CP_UTF8)
        {
            AppendUtf8(out, c);
            continue;
        }
        const int b = ToCp1252(c);
        if (b < 0)
        {
            out += defaultChar ? *defaultChar : '?';
            if (usedDefault)
            {
                *usedDefault = TRUE;
            }
        }
        else
        {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::wstring Decode(UINT codePage, std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    if (codePage != CP_UTF8)
    {
        for (char b : bytes)
        {
            // The cast to unsigned char comes first because char may be signed: byte 0x80 has to
            // arrive as 128, not as a negative number.
            out += static_cast<wchar_t>(FromCp1252(static_cast<unsigned char>(b)));
        }
        return out;
    }
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte's top bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead. E2 82 AC has length 3 and starts with c = 2, which grows to 0x82 and
        // then to 0x20AC.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // A sequence cut off by the end of the input is invalid; this test also keeps the loop
        // below from reading past the end.
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 would decode to 0, below the two-byte minimum of 0x80, so it is refused.
        if (valid && (c < kMinimum[length] || !IsScalar(c)))
        {
            valid = false;
        }
        if (!valid)
        {
            out += static_cast<wchar_t>(kReplacement);
            // Skips one byte rather than the claimed length, so a valid character right after a
            // broken lead is still found. C0 80 therefore yields two replacement characters.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

bool IsKnownCodePage(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == CP_ACP;
}

// Rewrites a wide format so that the C library reads its strings the platform's way: %s and %c take wide
// arguments, %S, %hs and %hc narrow ones.
std::wstring PlatformWideFormat(const wchar_t* format)
{
    // As an example, "%-10s of %S" becomes "%-10ls of %s". Other length prefixes need no rule: for
    // %ld the l is copied as the conversion and the d as ordinary text on the next round.
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p)
    {
        out += *p;
        if (*p != L'%')
        {
            continue;
        }
        ++p;
        if (*p == L'%')
        {
            out += *p;
            continue;
        }
        // Flags, width, precision.
        while (*p && std::wcschr(L"-+ #0123456789.*", *p))
        {
            out += *p++;
        }
        if ((*p == L'h') && (p[1] == L's' || p[1] == L'c'))
        {
            out += p[1];  // narrow in glibc's wide functions
            ++p;
        }
        else if ((*p == L'l' || *p == L'w') && (p[1] == L's' || p[1] == L'c'))
        {
            out += L'l';
            out += p[1];
            ++p;
        }
        else if (*p == L's' || *p == L'c')
        {
            out += L'l';
            out += *p;
        }
        else if (*p == L'S' || *p == L'C')
        {
            out += static_cast<wchar_t>(*p == L'S' ? L's' : L'c');
        }
        else if (*p)
        {
            out += *p;
        }
        else
        {
            // The format ended inside a conversion. Leaving here matters, because the loop's own
            // ++p would step past the terminator.
            break;
        }
    }
    return out;
}

}  // namespace

namespace tesklayer::detail
{

std::string ToUtf8(std::wstring_view text)
{
    return Encode(CP_UTF8, text, nullptr, nullptr);
}
std::wstring FromUtf8(std::string_view text)
{
    return Decode(CP_UTF8, text);
}

}  // namespace tesklayer::detail

extern "C"
{
    int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                                   int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar)
    {
        if (!IsKnownCodePage(codePage) || !wide || multiByteSize < 0 || wideLength == 0 || wideLength < -1 ||
            (codePage == CP_UTF8 && (defaultChar || usedDefaultChar)))
        {
            SetLastError(!IsKnownCodePage(codePage) || flags ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (usedDefaultChar)
        {
            *usedDefaultChar = FALSE;
        }
        // With -1 the terminator is converted and counted too; an explicit length adds none. A
        // lone 0xE9 with -1 measures 3 bytes in UTF-8: two for the letter and one for the zero.
        const std::size_t length = wideLength == -1 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(wideLength);
        const std::string bytes = Encode(codePage, std::wstring_view(wide, length), defaultChar, usedDefaultChar);
        if (multiByteSize == 0)
        {
            return static_cast<int>(bytes.size());
        }
        if (!multiByte || bytes.size() > static_cast<std::size_t>(multiByteSize))
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        bytes.copy(multiByte, bytes.size());
        return static_cast<int>(bytes.size());
    }

    int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                                   int wideSize)
    {
        if (!IsKnownCodePage(codePage) || !multiByte || wideSize < 0 || multiByteLength == 0 || multiByteLength < -1)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The output is terminated only if the converted length covers a zero, which -1 ensures.
        const std::size_t length = multiByteLength == -1 ? std::char_traits<char>::length(multiByte) + 1
                                                         : static_cast<std::size_t>(multiByteLength);
        const std::wstring text = Decode(codePage, std::string_view(multiByte, length));
        if (wideSize == 0)
        {
            return static_cast<int>(text.size());
        }
        if (!wide || text.size() > static_cast<std::size_t>(wideSize))
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        text.copy(wide, text.size());
        return static_cast<int>(text.size());
    }

    HRESULT WINAPI StringCchVPrintfA(char* dest, SIZE_T cchDest, const char* format, va_list arguments)
    {
        if (!dest || cchDest == 0 || !format)
        {
            return STRSAFE_E_INVALID_PARAMETER;
        }
        // vsnprintf returns the full length even when it cuts: with cchDest 4, "hello" gives
        // needed 5, leaves "hel" and reports the short buffer.
        const int needed = std::vsnprintf(dest, cchDest, format, arguments);
        if (needed < 0)
        {
            dest[0] = '\0';
            return STRSAFE_E_INVALID_PARAMETER;
        }
        return static_cast<SIZE_T>(needed) < cchDest ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
    }

    HRESULT WINAPI StringCchVPrintfW(wchar_t* dest, SIZE_T cchDest, const wchar_t* format, va_list arguments)
    {
        if (!dest || cchDest == 0 || !format)
        {
            return STRSAFE_E_INVALID_PARAMETER;
        }
        const std::wstring platformFormat = PlatformWideFormat(format);
        va_list counting;
        va_copy(counting, arguments);
        // Takes the original format because _vscwprintf rewrites it itself; a second rewrite would
        // turn %S into %s and then %ls, reading a narrow argument as wide. The count runs on a
        // copy because arguments must still be unread for the printing below.
        const int needed = _vscwprintf(format, counting);
        va_end(counting);
        if (needed < 0)
        {
            dest[0] = L'\0';
            return STRSAFE_E_INVALID_PARAMETER;
        }
        if (static_cast<SIZE_T>(needed) < cchDest)
        {
            std::vswprintf(dest, cchDest, platformFormat.c_str(), arguments);
            return S_OK;
        }
        // vswprintf writes nothing useful when the text does not fit, so format whole and cut.
        std::vector<wchar_t> whole(static_cast<std::size_t>(needed) + 1);
        std::vswprintf(whole.data(), whole.size(), platformFormat.c_str(), arguments);
        // needed is at least cchDest here, so whole holds the cchDest - 1 characters copied. With
        // cchDest 1 nothing is copied and only the terminator is written.
        std::wmemcpy(dest, whole.data(), cchDest - 1);
        dest[cchDest - 1] = L'\0';
        return STRSAFE_E_INSUFFICIENT_BUFFER;
    }

    HRESULT WINAPI StringCchPrintfA(char* dest, SIZE_T cchDest, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const HRESULT hr = StringCchVPrintfA(dest, cchDest, format, arguments);
        va_end(arguments);
        return hr;
    }

    HRESULT WINAPI StringCchPrintfW(wchar_t* dest, SIZE_T cchDest, const wchar_t* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const HRESULT hr = StringCchVPrintfW(dest, cchDest, format, arguments);
        va_end(arguments);
        return hr;
    }

    int WINAPI _vscprintf(const char* format, va_list arguments)
    {
        if (!format)
        {
            return -1;
        }
        return std::vsnprintf(nullptr, 0, format, arguments);
    }

    int WINAPI _vscwprintf(const wchar_t* format, va_list arguments)
    {
        if (!format)
        {
            return -1;
        }
        // The wide C functions cannot count without a buffer; grow one until the text fits.
        const std::wstring platformFormat = PlatformWideFormat(format);
        std::vector<wchar_t> buffer(256);
        for (;;)
        {
            // A va_list can be walked only once, so every attempt takes its own copy.
            va_list attempt;
            va_copy(attempt, arguments);
            const int written = std::vswprintf(buffer.data(), buffer.size(), platformFormat.c_str(), attempt);
            va_end(attempt);
            if (written >= 0)
            {
                return written;
            }
            // A negative result may mean a short buffer or a bad format, and the two are not told
            // apart here. Sizes go 256, 1024, 4096 and so on; once 2^28 characters have been
            // tried, the call gives up.
            if (buffer.size() >= (std::size_t{1} << 28))
            {
                return -1;  // an invalid format (or an absurd text)
            }
            buffer.resize(buffer.size() * 4);
        }
    }

}  // extern "C"
