#pragma once

#include <cstdint>
#include <memory>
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
// becomes the thread's provider before every band) and kept for the page's other bands: a page's bands cost no
// set-up after its first. A band is cut into up to four pieces of lines, converted at once on as many threads;
// the threads only read the transform's state.
//
// A band whose producer lends its bytes for rewriting (IRasterImage::GetWritableData) is converted where it
// lies, and the next stage receives it over those bytes: the stage then holds no band of memory of its own. A
// read-only band is converted into the stage's own buffer, kept from band to band, so that a page's bands cost no
// allocation after its first and the white lines of a page's bands are written once.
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
    // Describes the converted band: over the band's own bytes when the producer lends them, else over the
    // stage's buffer.
    void DescribeOutput(const base::imaging::IRasterImage& image, std::uint32_t outImageType);
    // Converts the band's lines [first, end) into the output's bytes, outStride bytes apart. Lines apart may be
    // converted at once.
    void ConvertLines(const base::imaging::cst::Cst& cst, const base::imaging::IRasterImage& image,
                      std::uint32_t outStride, std::uint32_t first, std::uint32_t end);
    // Converts the whole band, in pieces on up to four threads; the first failure of any piece passes on once
    // all have ended.
    void ConvertBand(const base::imaging::cst::Cst& cst, const base::imaging::IRasterImage& image,
                     std::uint32_t outStride);

    RasDlutParameterBridge* m_pDlutParameterBridge;
    base::imaging::cst::ICstConfiguration* m_pCstConfiguration;
    std::unique_ptr<base::imaging::cst::Cst> m_pCst;  // set up for the current page; null until its first band
    DluttedRasterImage m_output;                      // its own buffer, when it has one, is kept from band to band
    // For each line of the stage's own buffer, whether it already holds the current transform's white line: a
    // band's white line where the band before had one too needs no conversion and no copy. Forgotten with the
    // transform, whenever the buffer's lines move, and while the output lies over lent bands. A byte a line, so
    // that lines apart are marked at once.
    std::vector<std::uint8_t> m_whiteOutLines;
};

}  // namespace teskrender::rasterfilter
