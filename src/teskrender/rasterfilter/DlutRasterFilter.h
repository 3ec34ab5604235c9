#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "DluttedRasterImage.h"
#include "RasDlutParameterBridge.h"
#include "RasterDecorator.h"
#include "imaging/CST/Cst.h"
#include "imaging/CST/ICstConfiguration.h"

namespace teskrender::rasterfilter
{

// The colour stage: turns every BGRA band into CMYK or K through the colour transform and passes the converted
// band on; the other calls are forwarded. The provider and the configuration belong to the filter's
// configurations and outlive the stage; they are read as they stand when a page starts.
//
// The transform is set up at the first band of each page (tables fetched through this stage's provider, which
// becomes the thread's provider before every band) and kept for the page's other bands, and the output buffer
// is kept from band to band: a page's bands cost no set-up and no allocation after its first, and the white lines
// of a page's bands are written once. A band's two halves are converted on two threads.
class DlutRasterFilter : public RasterDecorator
{
public:
    DlutRasterFilter(IRasterFilter* pNext, RasDlutParameterBridge* pDlutParameterBridge,
                     base::imaging::cst::ICstConfiguration* pCstConfiguration);

    // Forwards the converted description. Refuses anything but BGRA (NotSupportedException "the image type you
    // specified is not support in this filter.") and an output type other than CMYK and K.
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override;

    // Converts the band whole, then passes it on; answers the next stage's result. Refuses what StartPage
    // refuses, and a band whose bytes do not hold its lines.
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;

    // True for BGRA, false for the other image types; std::invalid_argument "invalid image type is
    // specified." (logged) for a code that is no image type.
    static bool IsSupportedImageType(std::uint32_t imageType);

private:
    base::imaging::cst::Cst& PrepareTransform();
    // Converts the band's lines [first, end) into the output buffer. Lines apart may be converted at once.
    void ConvertLines(base::imaging::cst::Cst& cst, const base::imaging::IRasterImage& image, std::uint32_t first,
                      std::uint32_t end);

    RasDlutParameterBridge* m_pDlutParameterBridge;
    base::imaging::cst::ICstConfiguration* m_pCstConfiguration;
    std::unique_ptr<base::imaging::cst::Cst> m_pCst;  // set up for the current page; null until its first band
    std::optional<DluttedRasterImage> m_output;       // its buffer is kept from band to band
    // For each line of the output buffer, whether it already holds the current transform's white line: a band's
    // white line where the band before had one too needs no conversion and no copy. Forgotten with the transform
    // and whenever the buffer's lines move. A byte a line, so that lines apart are marked at once.
    std::vector<std::uint8_t> m_whiteOutLines;
};

}  // namespace teskrender::rasterfilter
