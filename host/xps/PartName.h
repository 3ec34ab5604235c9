// Part names and references to them. A part name is absolute ("/Documents/1/Pages/1.fpage"); a reference in a
// package is absolute or relative to the part that holds it. Names are compared without regard to letter case
// and to percent-encoding, as the package format asks. A part name is never used as a file path.
#pragma once

#include <string>
#include <string_view>

namespace host::xps
{

// The part that a reference names, as an absolute name. A fragment ("#...") is dropped. Throws PackageError for a
// reference that is empty, too long, or leaves the package's root.
std::string ResolveReference(std::string_view sourceName, std::string_view reference);

// A new part's name: a relative name is rooted at "/". Throws PackageError as ResolveReference does.
std::string RootedName(std::string_view name);

// The form in which two names that denote the same part are equal.
std::string PartKey(std::string_view name);

// The folder of a part name, with its final "/" ("/Documents/1/Pages/" for "/Documents/1/Pages/1.fpage").
std::string_view FolderOf(std::string_view name);

// The relationships part of a part: "/a/_rels/b.rels" for "/a/b", "/_rels/.rels" for the package ("/").
std::string RelationshipsName(std::string_view name);

// The extension after the last dot of the last segment, without the dot; empty when there is none.
std::string_view ExtensionOf(std::string_view name);

// The value of a hexadecimal digit of either case, as percent-encoding and font names write them; -1 for another
// character.
int HexValue(char c);

// Names travel to the filters as wide text.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace host::xps
