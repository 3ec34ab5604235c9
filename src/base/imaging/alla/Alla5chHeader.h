#pragma once

#include <cstdint>
#include <ostream>

#include "io/IStreamWriter.h"

namespace base::imaging::alla
{

// The 48-byte header in front of each line-coded page: twelve little-endian 32-bit words, the last four being
// the byte sizes of the page's code streams (streams 0 to 3 for four-byte pixels; 0, 2, then 0 and 0 otherwise).
class Alla5chHeader : public base::io::IStreamWriter
{
public:
    static constexpr std::size_t kSize = 48;

    Alla5chHeader(bool fourBytePixel, std::uint32_t length0, std::uint32_t length1, std::uint32_t length2,
                  std::uint32_t length3);

    // Writes the 48 bytes with unformatted writes; failures stay in the stream's state.
    std::ostream& Write(std::ostream& stream) const override;

private:
    bool m_fourBytePixel;
    std::uint32_t m_lengths[4];
};

}  // namespace base::imaging::alla
