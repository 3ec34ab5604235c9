/*
 * Turns references into absolute part names and derives keys, folders and related names from them.
 * ResolveReference trims the text, roots it at the folder of its source and has Normalize resolve
 * the dots; RootedName does the same with the package root as source. Widen and Narrow convert
 * between UTF-8 and wide text, one wide character for one code point. No function keeps state.
 */
#include "xps/PartName.h"

#include <vector>

#include "xps/Limits.h"
#include "xps/PackageError.h"

namespace host::xps
{
namespace
{

std::string Shown(std::string_view name)
{
    return "\"" + std::string(name.substr(0, kMaxNameLength)) + "\"";
}

// Works as a stack of segments: "/a/b/../c//./d" pushes a and b, drops b, then pushes c and d,
// giving "/a/c/d". The reference serves only the messages.
std::string Normalize(std::string_view path, std::string_view reference)
{
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // At the last segment the missing slash is clamped to the size, so start becomes size + 1 and
    // ends the loop. A trailing slash gives one more segment, which is empty and skipped.
    while (start <= path.size())
    {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        start = slash + 1;
        if (segment.empty() || segment == ".")
        {
            continue;
        }
        if (segment == "..")
        {
            if (segments.empty())
            {
                throw PackageError("the reference " + Shown(reference) + " leaves the package");
            }
            segments.pop_back();
            continue;
        }
        // A view into path, which must stay alive until the name is joined below.
        segments.push_back(segment);
    }
    if (segments.empty())
    {
        throw PackageError("the reference " + Shown(reference) + " names no part");
    }
    std::string name;
    for (const std::string_view segment : segments)
    {
        name += '/';
        name += segment;
    }
    return name;
}

}  // namespace

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

std::string ResolveReference(std::string_view sourceName, std::string_view reference)
{
    if (reference.size() > kMaxNameLength)
    {
        throw PackageError("a reference is longer than " + std::to_string(kMaxNameLength) + " characters");
    }
    // Without a "#" find gives npos, and substr then keeps the whole text.
    std::string_view target = reference.substr(0, reference.find('#'));
    while (!target.empty() && (target.front() == ' ' || target.front() == '\t'))
    {
        target.remove_prefix(1);
    }
    while (!target.empty() && (target.back() == ' ' || target.back() == '\t'))
    {
        target.remove_suffix(1);
    }
    if (target.empty())
    {
        throw PackageError("an empty reference");
    }
    // Refused wherever it stands, so neither a scheme nor a drive letter gets into a name.
    if (target.find(':') != std::string_view::npos)
    {
        throw PackageError("the reference " + Shown(reference) + " points outside the package");
    }
    std::string path(target);
    // Has to precede the test for a leading slash and Normalize, so that "..\" is treated like
    // "../".
    for (char& c : path)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    if (path.front() != '/')
    {
        // From "/Documents/1/a.fdoc", "Pages/1.fpage" becomes "/Documents/1/Pages/1.fpage".
        path = std::string(FolderOf(sourceName)) + path;
    }
    std::string name = Normalize(path, reference);
    // Checked again, since the folder may have lengthened a reference that was within the limit.
    if (name.size() > kMaxNameLength)
    {
        throw PackageError("a part name is longer than " + std::to_string(kMaxNameLength) + " characters");
    }
    return name;
}

std::string RootedName(std::string_view name)
{
    return ResolveReference("/", name);
}

std::string PartKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        char c = name[i];
        // Decodes before changing case, so "%61", "a" and "A" all give "A". Each escape is decoded
        // once: "%2541" gives "%41". A cut-off or malformed escape stays as it is.
        if (c == '%' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 && HexValue(name[i + 2]) >= 0)
        {
            c = static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
            i += 2;
        }
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
        key += c;
    }
    return key;
}

std::string_view FolderOf(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    // The result is a view into name, valid only as long as its text; without a slash it is the
    // constant "/".
    return slash == std::string_view::npos ? std::string_view("/") : name.substr(0, slash + 1);
}

std::string RelationshipsName(std::string_view name)
{
    if (name == "/" || name.empty())
    {
        return "/_rels/.rels";
    }
    const std::string_view folder = FolderOf(name);
    // Expects an absolute name, because the folder's length is cut from its front.
    return std::string(folder) + "_rels/" + std::string(name.substr(folder.size())) + ".rels";
}

std::string_view ExtensionOf(std::string_view name)
{
    const std::string_view leaf = name.substr(FolderOf(name).size());
    // Only the last segment is searched, so a dot in a folder name does not count.
    const std::size_t dot = leaf.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : leaf.substr(dot + 1);
}

std::wstring Widen(std::string_view utf8)
{
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size())
        {
            wide += L'\xFFFD';  // not UTF-8: shown, never guessed at
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
        // C3 A9 that is 3, and the loop makes it 3 * 64 + 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        wide += valid ? static_cast<wchar_t>(code) : L'\xFFFD';
        // After a bad sequence only one byte is skipped, so that valid text right behind it is
        // still read.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return wide;
}

std::string Narrow(std::wstring_view wide)
{
    std::string utf8;
    utf8.reserve(wide.size());
    for (const wchar_t character : wide)
    {
        const auto code = static_cast<char32_t>(character);
        if (code < 0x80)
        {
            utf8 += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            // The reverse of Widen: 0xE9 splits into 3 and 0x29 and gives C3 A9.
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace host::xps
