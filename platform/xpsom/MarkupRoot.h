// The checks the object model makes of the markup it is given: that it parses, that its root is the element it
// must be, and the page's measures. The markup itself is kept as it was given.
#pragma once

#include <cstddef>
#include <vector>

#include <xpsobjectmodel.h>

namespace tesklayer::xpsom
{

struct FixedPageMeasures
{
    XPS_SIZE size{};
    XPS_RECT bleedBox{};
    XPS_RECT contentBox{};
};

// A well-formed FixedPage of XPS 1.0 or OpenXPS without a DTD, with a positive Width and Height and, where given,
// a BleedBox and a ContentBox of four numbers with a size of at least 0. The boxes default to 0, 0, Width, Height.
HRESULT ReadFixedPageMarkup(const std::vector<std::byte>& markup, FixedPageMeasures& measures);

// A well-formed ResourceDictionary of XPS 1.0 or OpenXPS without a DTD.
HRESULT CheckDictionaryMarkup(const std::vector<std::byte>& markup);

}  // namespace tesklayer::xpsom
