/*
 * Maps the names that OpenXPS producers write onto their XPS 1.0 equivalents, so that callers
 * compare against one set. KindOfContentType passes its input through XpsContentType before
 * sorting it into a kind, while XpsRelationship works on its own by swapping the namespace prefix.
 * Content types match whatever their ASCII letter case; relationship types must match exactly.
 */
#include "xps/XpsNames.h"

#include <algorithm>

namespace host::xps
{
namespace
{

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // Only A to Z change, whatever the locale; bytes above 127 pass through untouched.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// OpenXPS content types, where a producer writes them in place of those of XPS 1.0.
constexpr std::pair<std::string_view, std::string_view> kOpenXpsTypes[] = {
    {"application/vnd.openxps-fixeddocumentsequence+xml", kSequenceType},
    {"application/vnd.openxps-fixeddocument+xml", kDocumentType},
    {"application/vnd.openxps-fixedpage+xml", kPageType},
    {"application/vnd.openxps-resourcedictionary+xml", kDictionaryType},
    {"application/vnd.openxps-printticket+xml", kPrintTicketType},
    {"application/vnd.openxps-documentstructure+xml", "application/vnd.ms-package.xps-documentstructure+xml"},
    {"application/vnd.openxps-storyfragments+xml", "application/vnd.ms-package.xps-storyfragments+xml"},
    {"application/vnd.openxps-discard-control+xml", "application/vnd.ms-package.xps-discard-control+xml"},
};

}  // namespace

std::string XpsRelationship(std::string_view type)
{
    for (const std::string_view flavour : {kXpsNamespace, kOpenXpsNamespace})
    {
        // Something must follow the slash, and the slash must follow the namespace directly. The
        // OpenXPS namespace with "/printticket" thus comes back as the XPS 1.0 namespace with
        // "/printticket", and a bare namespace gives "".
        if (type.size() > flavour.size() + 1 && type.starts_with(flavour) && type[flavour.size()] == '/')
        {
            return std::string(kXpsNamespace) + std::string(type.substr(flavour.size()));
        }
    }
    return "";
}

std::string XpsContentType(std::string_view type)
{
    const std::string lower = Lower(type);
    for (const auto& [open, xps] : kOpenXpsTypes)
    {
        if (lower == open)
        {
            return std::string(xps);
        }
    }
    // An unlisted type keeps the letter case it came with, which is why KindOfContentType lowers
    // the result again.
    return std::string(type);
}

// The whole string has to match, so a type with a parameter after it is Other. Thumbnail is never
// returned: a JPEG thumbnail counts as Image here, as its content type says no more.
ResourceKind KindOfContentType(std::string_view type)
{
    const std::string lower = Lower(XpsContentType(type));
    if (lower == kFontType || lower == kObfuscatedFontType || lower == "application/x-font-ttf" ||
        lower == "application/x-font-otf" || lower == "font/ttf" || lower == "font/otf")
    {
        return ResourceKind::Font;
    }
    if (lower == "image/jpeg" || lower == "image/png" || lower == "image/tiff" || lower == "image/vnd.ms-photo" ||
        lower == "image/jxr")
    {
        return ResourceKind::Image;
    }
    if (lower == kColorProfileType)
    {
        return ResourceKind::ColorProfile;
    }
    if (lower == kDictionaryType)
    {
        return ResourceKind::ResourceDictionary;
    }
    if (lower == kPrintTicketType)
    {
        return ResourceKind::PrintTicket;
    }
    return ResourceKind::Other;
}

}  // namespace host::xps
