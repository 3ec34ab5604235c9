// The parts of an object-model page, as the layer's object model hands them to the rasterization service: the
// page's markup first, then every resource it was made with (and those of its dictionaries), each name once.
#pragma once

#include <vector>

#include <xpsobjectmodel.h>

#include "render/PageDrawing.h"

namespace host::render
{

// Throws PagePackageError for a page that the layer's object model did not make, or whose parts cannot be read.
std::vector<PagePart> CollectPageParts(IXpsOMPage* page);

class PagePackageError : public std::runtime_error
{
public:
    PagePackageError(HRESULT hr, const std::string& message) : std::runtime_error(message), m_hr(hr) {}
    HRESULT Hresult() const { return m_hr; }

private:
    HRESULT m_hr;
};

}  // namespace host::render
