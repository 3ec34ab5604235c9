// Texts between libxml2's UTF-8 and the wide texts that the SAX events hand over.
#pragma once

#include <cstddef>
#include <string>

#include <libxml/xmlstring.h>

namespace tesklayer::xml
{

// Appends the length bytes of utf8 to wide, one wide character per character. The bytes come from libxml2,
// which hands over only well-formed UTF-8; a stray byte becomes U+FFFD all the same.
void AppendWide(const xmlChar* utf8, std::size_t length, std::wstring& wide);
// Replaces wide with the text.
void AssignWide(const xmlChar* utf8, std::size_t length, std::wstring& wide);
// The same for a null-terminated text; null gives the empty text.
void AssignWide(const xmlChar* utf8, std::wstring& wide);

// "prefix:local", or local alone for a null or empty prefix.
void AssignQualifiedName(const xmlChar* prefix, const xmlChar* local, std::wstring& wide);

// The length of a wide text as the events count it.
int WideLength(const std::wstring& wide);

}  // namespace tesklayer::xml
