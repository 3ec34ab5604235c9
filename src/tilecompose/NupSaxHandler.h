// Re-emits one source page into its cell of an N-up sheet: the page becomes a Canvas turned, scaled and moved by
// the sheet's placement, followed, with borders on, by a Path around the cell, drawn over the page.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "NupPlacement.h"
#include "NupUtility.h"
#include "xps/sheet/PageCanvasSaxHandler.h"

namespace tilecompose
{

class NupSaxHandler final : public base::xps::sheet::PageCanvasSaxHandler
{
public:
    // The stream and the placement are borrowed from the sheet; the imageable rectangle is in markup units.
    NupSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, NupPlacement* pPlacement, std::int32_t pageIndex,
                  const Rect& imageable, bool border);

protected:
    void OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                  const std::wstring& attributeText) override;

private:
    NupPlacement* m_pPlacement;
    std::int32_t m_pageIndex;
    Rect m_imageable;
    bool m_border;
};

}  // namespace tilecompose
