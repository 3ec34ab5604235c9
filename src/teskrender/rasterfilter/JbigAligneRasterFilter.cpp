/*
 * Widens the line the JBIG stage codes to a multiple of a fixed alignment; the base class asks for
 * that width once per page, when the page starts.
 */
#include "rasterfilter/JbigAligneRasterFilter.h"

#include <stdexcept>

#include "exception/Check.h"
#include "rasterfilter/CompressPageLimits.h"

namespace teskrender::rasterfilter
{

JbigAligneRasterFilter::JbigAligneRasterFilter(IRasterFilter* pNext, std::uint16_t alignementBytes)
    : JbigRasterFilter(pNext), m_alignementBytes(alignementBytes)
{
    base::exception::RequireArgument(alignementBytes, "alignementBytes is 0.");
}

std::uint64_t JbigAligneRasterFilter::GetEncodeWidth(std::uint32_t width) const
{
    return AlignUp(width, m_alignementBytes);
}

}  // namespace teskrender::rasterfilter
