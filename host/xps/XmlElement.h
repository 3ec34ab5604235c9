// The XML that the host reads itself (content types, relationships, document sequences and documents), parsed
// whole into a small tree. A DTD is refused and nothing is fetched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::xps
{

struct XmlElement
{
    std::string localName;
    std::string namespaceUri;
    std::vector<std::pair<std::string, std::string>> attributes;  // unqualified attributes: name, value
    std::vector<XmlElement> children;

    std::optional<std::string_view> Attribute(std::string_view name) const;
};

// Sets libxml2 up for the process. Its set-up is not safe against another thread using the library meanwhile,
// and the layer and the filters use it from their own threads: teskprint calls this first, before any thread.
void InitialiseXmlParser();

// UTF-8 or UTF-16, as the document declares. Throws PackageError naming the part for markup that is not
// well-formed, holds a DTD, or nests deeper than xps/Limits.h allows.
XmlElement ParseXml(const std::string& bytes, const std::string& partName);

}  // namespace host::xps
