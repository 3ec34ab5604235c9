// The JBIG stage for a printer that wants every coded line a whole number of alignment units wide: lines are
// widened with zero samples to the next multiple of the alignment.
#pragma once

#include <cstdint>

#include "rasterfilter/JbigRasterFilter.h"

namespace teskrender::rasterfilter
{

class JbigAligneRasterFilter : public JbigRasterFilter
{
public:
    // alignementBytes is the alignment in pixels; 0 is refused (located std::invalid_argument
    // "alignementBytes is 0.").
    JbigAligneRasterFilter(IRasterFilter* pNext, std::uint16_t alignementBytes);

protected:
    // 0 gives the alignment; any other width the smallest multiple of the alignment not below it.
    std::uint64_t GetEncodeWidth(std::uint32_t width) const override;

private:
    std::uint16_t m_alignementBytes;
};

}  // namespace teskrender::rasterfilter
