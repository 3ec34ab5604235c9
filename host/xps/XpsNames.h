// The names of the package format: namespaces, relationship types and content types of XPS 1.0, and the OpenXPS
// names that the filters are handed as their XPS 1.0 equivalents.
#pragma once

#include <string>
#include <string_view>

namespace host::xps
{

inline constexpr std::string_view kXpsNamespace = "http://schemas.microsoft.com/xps/2005/06";
inline constexpr std::string_view kOpenXpsNamespace = "http://schemas.openxps.org/oxps/v1.0";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// Relationship types, by the last segment that XPS 1.0 and OpenXPS share after their own namespace.
inline constexpr std::string_view kFixedRepresentation = "fixedrepresentation";
inline constexpr std::string_view kPrintTicketRelationship = "printticket";
inline constexpr std::string_view kRequiredResource = "required-resource";
inline constexpr std::string_view kRestrictedFont = "restricted-font";
inline constexpr std::string_view kThumbnailRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";

inline constexpr std::string_view kRelationshipsType = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr std::string_view kSequenceType = "application/vnd.ms-package.xps-fixeddocumentsequence+xml";
inline constexpr std::string_view kDocumentType = "application/vnd.ms-package.xps-fixeddocument+xml";
inline constexpr std::string_view kPageType = "application/vnd.ms-package.xps-fixedpage+xml";
inline constexpr std::string_view kDictionaryType = "application/vnd.ms-package.xps-resourcedictionary+xml";
inline constexpr std::string_view kPrintTicketType = "application/vnd.ms-printing.printticket+xml";
inline constexpr std::string_view kFontType = "application/vnd.ms-opentype";
inline constexpr std::string_view kObfuscatedFontType = "application/vnd.ms-package.obfuscated-opentype";
inline constexpr std::string_view kColorProfileType = "application/vnd.ms-color.iccprofile";

// The XPS 1.0 relationship type of a type of either flavour that ends in the given segment, or "" when the
// type is of neither flavour.
std::string XpsRelationship(std::string_view type);
inline bool IsRelationship(std::string_view type, std::string_view segment)
{
    return XpsRelationship(type) == std::string(kXpsNamespace) + "/" + std::string(segment);
}

// The XPS 1.0 content type of a content type, which is the type itself unless it is an OpenXPS one.
std::string XpsContentType(std::string_view type);

enum class ResourceKind
{
    Font,
    Image,
    ColorProfile,
    ResourceDictionary,
    PrintTicket,
    Thumbnail,
    Other,
};

// What a resource part is, from its content type, compared without regard to letter case.
ResourceKind KindOfContentType(std::string_view type);

}  // namespace host::xps
