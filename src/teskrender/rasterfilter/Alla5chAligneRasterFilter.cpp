/*
 * Rounds the encoder's line width up to the alignment given at construction; the base stage then
 * zero-fills the extra pixels.
 */
#include "rasterfilter/Alla5chAligneRasterFilter.h"

#include <stdexcept>

#include "exception/Check.h"
#include "rasterfilter/CompressPageLimits.h"

namespace teskrender::rasterfilter
{

Alla5chAligneRasterFilter::Alla5chAligneRasterFilter(IRasterFilter* pNext, std::uint32_t dataSizeThreshold,
                                                     std::uint16_t alignementBytes)
    : Alla5chRasterFilter(pNext, dataSizeThreshold), m_alignementBytes(alignementBytes)
{
    // AlignUp divides by this value, so 0 must never reach GetEncodeWidth.
    base::exception::RequireArgument(alignementBytes, "alignementBytes is 0.");
}

std::uint64_t Alla5chAligneRasterFilter::GetEncodeWidth(std::uint32_t width) const
{
    // Width 100 with alignment 32 gives 131 / 32 * 32 = 128.
    return AlignUp(width, m_alignementBytes);
}

}  // namespace teskrender::rasterfilter
