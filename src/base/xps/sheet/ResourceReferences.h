// A page re-emitted on a sheet, a booklet side or a poster tile moves into a part with another name, where the
// relative references of its markup would name other parts or none. So every reference to a resource is made
// absolute against the name of the page it came from.
#pragma once

#include <string>
#include <string_view>

namespace base::xps::sheet
{

// The reference resolved against the part name of the page that holds it ("../Fonts/a.ttf" on
// "/Documents/1/Pages/1.fpage" gives "/Documents/1/Fonts/a.ttf"), with "." and ".." segments removed and any
// query or fragment kept. Absolute names, references with a scheme, bare fragments and markup extensions
// ("{StaticResource x}") are returned unchanged. A page name without its leading '/' is rooted at '/'.
std::wstring ResolvePartReference(std::wstring_view pagePartName, std::wstring_view reference);

// The attribute value with every resource reference it holds made absolute: the whole value of FontUri, Source
// (a remote resource dictionary) and ImageSource, both names of an ImageSource "{ColorConvertedBitmap image
// profile}", and the profile of a "ContextColor profile values" colour in any attribute. Other values are
// returned unchanged. The attribute name is its local name.
std::wstring MakeReferencesAbsolute(std::wstring_view attributeName, std::wstring_view value,
                                    std::wstring_view pagePartName);

}  // namespace base::xps::sheet
