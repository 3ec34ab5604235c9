/*
 * Turns the resource references inside attribute values into absolute part names. The attribute's
 * name and the start of its value decide whether the whole value, chosen words of it or nothing at
 * all counts as a reference. Each reference found goes through one resolver, which joins its path
 * to the page's folder and then applies the dot segments. No state is kept between calls.
 */
#include "xps/sheet/ResourceReferences.h"

#include <cwctype>
#include <vector>

namespace base::xps::sheet
{
namespace
{

constexpr std::wstring_view kContextColor = L"ContextColor";
constexpr std::wstring_view kColorConvertedBitmap = L"{ColorConvertedBitmap";

// A scheme is letters, digits, '+', '-' and '.' after a first letter, ended by ':' before any '/', '?' or '#'.
bool HasScheme(std::wstring_view reference)
{
    if (reference.empty() || !std::iswalpha(reference.front()))
    {
        return false;
    }
    for (const wchar_t c : reference)
    {
        if (c == L':')
        {
            return true;
        }
        // A '/', '?' or '#' ends the search here, so "img/a:b.png" has no scheme: its '/' is met
        // before the ':'.
        if (!std::iswalnum(c) && c != L'+' && c != L'-' && c != L'.')
        {
            return false;
        }
    }
    return false;
}

// The path with its "." and ".." segments applied; ".." never climbs above the root.
std::wstring RemoveDotSegments(std::wstring_view path)
{
    std::vector<std::wstring_view> segments;
    // The path must begin with '/', which the resolver sees to by rooting the merged path; an
    // empty path would make substr throw.
    std::size_t start = 1;  // past the root's '/'
    for (;;)
    {
        const std::size_t end = path.find(L'/', start);
        const std::wstring_view segment =
            path.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        const bool last = end == std::wstring_view::npos;
        if (segment == L"..")
        {
            if (!segments.empty())
            {
                segments.pop_back();
            }
            // A final ".." or "." names a folder, so an empty segment is added to keep the closing
            // slash: "/a/b/.." gives "/a/".
            if (last)
            {
                segments.emplace_back();
            }
        }
        else if (segment == L".")
        {
            if (last)
            {
                segments.emplace_back();
            }
        }
        else
        {
            // Empty segments are kept as well, so a doubled or trailing slash in the path
            // survives.
            segments.push_back(segment);
        }
        if (last)
        {
            break;
        }
        start = end + 1;
    }
    std::wstring result;
    for (const std::wstring_view segment : segments)
    {
        result += L'/';
        result += segment;
    }
    return result.empty() ? std::wstring(L"/") : result;
}

// The four white space characters of XML; words are split at these and at no others.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The value with the whitespace-separated words from the first given one on resolved, up to count words; the
// blanks between words are kept as they were.
std::wstring ResolveWords(std::wstring_view value, std::size_t firstWord, std::size_t count,
                          std::wstring_view pagePartName)
{
    std::wstring result;
    std::size_t word = 0;
    std::size_t position = 0;
    while (position < value.size())
    {
        if (IsBlank(value[position]))
        {
            result += value[position++];
            continue;
        }
        std::size_t end = position;
        while (end < value.size() && !IsBlank(value[end]))
        {
            ++end;
        }
        std::wstring_view text = value.substr(position, end - position);
        // Words count from 0, so the leading keyword is word 0 and passes through unresolved. A
        // value with fewer words than asked for is not an error.
        if (word >= firstWord && word < firstWord + count)
        {
            // A closing brace of a markup extension may stick to its last word.
            const bool braced = text.ends_with(L'}');
            if (braced)
            {
                text.remove_suffix(1);
            }
            // With the brace still on, it would be taken as part of the path. A lone "}" leaves an
            // empty reference here, which comes back empty, and the brace is put back after it.
            result += ResolvePartReference(pagePartName, text);
            if (braced)
            {
                result += L'}';
            }
        }
        else
        {
            result += text;
        }
        ++word;
        position = end;
    }
    return result;
}

std::wstring_view TrimLeadingBlanks(std::wstring_view value)
{
    while (!value.empty() && IsBlank(value.front()))
    {
        value.remove_prefix(1);
    }
    return value;
}

}  // namespace

std::wstring ResolvePartReference(std::wstring_view pagePartName, std::wstring_view reference)
{
    // The test for an empty reference must stay first, since front() needs a character.
    if (reference.empty() || reference.front() == L'/' || reference.front() == L'#' || reference.front() == L'{' ||
        HasScheme(reference))
    {
        return std::wstring(reference);
    }
    // The suffix is split off before the dot segments are applied, so that a "/../" inside a query
    // or fragment does not alter the path.
    const std::size_t suffixStart = reference.find_first_of(L"?#");
    const std::wstring_view path = reference.substr(0, suffixStart);
    const std::wstring_view suffix =
        suffixStart == std::wstring_view::npos ? std::wstring_view() : reference.substr(suffixStart);

    std::wstring merged;
    if (pagePartName.empty() || pagePartName.front() != L'/')
    {
        merged = L'/';
    }
    // Everything after the last slash is the page's own file name and is dropped. "../a.ttf" on
    // "/Documents/1/Pages/1.fpage" merges to "/Documents/1/Pages/../a.ttf" and ends as
    // "/Documents/1/a.ttf". A page name without a slash adds nothing to the root.
    const std::size_t lastSlash = pagePartName.rfind(L'/');
    if (lastSlash != std::wstring_view::npos)
    {
        merged += pagePartName.substr(0, lastSlash + 1);
    }
    merged += path;
    std::wstring result = RemoveDotSegments(merged);
    result += suffix;
    return result;
}

std::wstring MakeReferencesAbsolute(std::wstring_view attributeName, std::wstring_view value,
                                    std::wstring_view pagePartName)
{
    if (attributeName == L"FontUri" || attributeName == L"Source")
    {
        return ResolvePartReference(pagePartName, value);
    }
    // Only the tests use the trimmed view; the rewriting gets the full value, so leading blanks
    // are kept in the result.
    const std::wstring_view trimmed = TrimLeadingBlanks(value);
    if (attributeName == L"ImageSource")
    {
        if (trimmed.starts_with(kColorConvertedBitmap))
        {
            // "{ColorConvertedBitmap image profile}": words 1 and 2.
            return ResolveWords(value, 1, 2, pagePartName);
        }
        return ResolvePartReference(pagePartName, value);
    }
    // The keyword must be followed by a blank or the end, so a longer word that merely starts with
    // it does not match; the size is compared first to keep the index in range. On
    // "/Documents/1/Pages/1.fpage", "ContextColor ../p.icc 1.0,0.5" becomes "ContextColor
    // /Documents/1/p.icc 1.0,0.5".
    if (trimmed.starts_with(kContextColor) &&
        (trimmed.size() == kContextColor.size() || IsBlank(trimmed[kContextColor.size()])))
    {
        // "ContextColor profile c1,c2,...": word 1.
        return ResolveWords(value, 1, 1, pagePartName);
    }
    return std::wstring(value);
}

}  // namespace base::xps::sheet
