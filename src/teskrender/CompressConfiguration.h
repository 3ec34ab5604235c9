#pragma once

#include <cstdint>

#include "rasterfilter/ICompressConfiguration.h"

namespace teskrender
{

class PrintTicketParams;

// The compression settings of the last print ticket applied. Before the first Configure: the line codec, no byte
// budget, no line alignment.
class CompressConfiguration : public base::imaging::ICompressConfiguration
{
public:
    static constexpr std::uint32_t kLineCodec = 1;
    static constexpr std::uint32_t kLineCodecWithMarkers = 2;
    static constexpr std::uint32_t kJbig = 5;

    std::uint32_t GetCompressType() const override { return m_compressType; }
    std::uint32_t GetThreshold() const override { return m_threshold; }
    std::uint16_t GetAlignementBytes() const override { return m_alignementBytes; }

    // JobCompress Type1, Type2 and Type3 give the line codec, the line codec with markers and JBIG; the
    // threshold and alignment come as the feature read them. Another option is a logged std::runtime_error that
    // changes nothing.
    virtual void Configure(const PrintTicketParams& params);

private:
    std::uint32_t m_compressType = kLineCodec;
    std::uint32_t m_threshold = 0;        // bytes; 0: no budget
    std::uint16_t m_alignementBytes = 0;  // 0: lines are not padded
};

}  // namespace teskrender
