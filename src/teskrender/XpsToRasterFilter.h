// The head of the raster chain in service mode: draws each FixedPage with the XPS rasterization service in bands
// of at most 32 MiB, paints the printer's white margin into them, and hands them to the next stage in place, lent
// for rewriting: the colour stage converts each band over its own pixels.
#pragma once

#include <cstdint>

#include <filterpipeline.h>
#include <wrl/client.h>
#include <xpsrassvc.h>

#include "FilterLiveness.h"
#include "PageSettings.h"
#include "rasterfilter/IRasterFilter.h"

namespace teskrender
{

class XpsToRasterFilter
{
public:
    // Bytes one band may take: 0x2000000, 32 MiB.
    static constexpr std::uint32_t kBandBudget = 0x2000000;

    // Takes the rasterization factory from the pipeline property "MS_IXpsRasterizationFactory"; std::runtime_error
    // "GetProperty failed." or "QueryInterface failed." when it cannot. The next stage belongs to the chain; the
    // stage keeps references of its own to the factory and to the liveness object.
    XpsToRasterFilter(rasterfilter::IRasterFilter* next, IPrintPipelinePropertyBag* propertyBag,
                      FilterLiveness& liveness);
    XpsToRasterFilter(const XpsToRasterFilter&) = delete;
    XpsToRasterFilter& operator=(const XpsToRasterFilter&) = delete;

    bool StartDocument();
    // Rasterises the page and writes all its bands; false as soon as the next stage refuses the page or a band.
    // The caller ends the page with EndPage.
    bool StartPageAndWriteRasterBlock(IFixedPage* page, const PrintTicketParams& params, std::uint32_t pageIndex,
                                      bool blankPage);
    bool StartPageAndWriteRasterBlock(IFixedPage* page, const PageSettings& settings, std::uint32_t pageIndex,
                                      bool blankPage);
    bool EndPage();
    bool EndDocument();

private:
    rasterfilter::IRasterFilter* m_next;  // owned by the chain
    Microsoft::WRL::ComPtr<IXpsRasterizationFactory> m_factory;
    Microsoft::WRL::ComPtr<FilterLiveness> m_liveness;
};

}  // namespace teskrender
