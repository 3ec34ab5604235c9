#pragma once

#include <filterpipeline.h>

namespace sheetcompose
{

// What the filter hands its pages to in booklet and poster mode.
class ILayoutDocument
{
public:
    // The page, or null for an empty cell.
    virtual void AddPage(IFixedPage* pPage) = 0;
    virtual ~ILayoutDocument() = default;
};

}  // namespace sheetcompose
