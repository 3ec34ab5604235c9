// Texts between the DOM's OLE strings and variants and libxml2's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include <libxml/tree.h>
#include <objbase.h>

namespace tesklayer::xml
{

// Each of these returns S_OK, E_POINTER or E_OUTOFMEMORY.
HRESULT HandOutText(std::string_view utf8, BSTR* out);
HRESULT HandOutText(const xmlChar* utf8, BSTR* out);
HRESULT HandOutVariantText(std::string_view utf8, VARIANT* out);

std::string ToUtf8(BSTR text);
std::string_view View(const xmlChar* text);
const xmlChar* XmlString(const std::string& text);

// The text of a VT_BSTR (or an integer) value; false for other types.
bool VariantText(const VARIANT& value, std::string& text);

// "prefix:local" split at its first colon; no colon gives an empty prefix.
void SplitQualifiedName(const std::string& name, std::string& prefix, std::string& local);

}  // namespace tesklayer::xml
