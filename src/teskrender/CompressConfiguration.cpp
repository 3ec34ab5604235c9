#include "CompressConfiguration.h"

#include <stdexcept>

#include "PrintTicketParams.h"
#include "exception/Check.h"

namespace teskrender
{

namespace ps = base::xps::printschema;

void CompressConfiguration::Configure(const PrintTicketParams& params)
{
    const ps::CompressData& compress = params.GetCompress();
    switch (compress.GetOptionId())
    {
        case ps::CompressSchema::Type1:
            m_compressType = kLineCodec;
            break;
        case ps::CompressSchema::Type2:
            m_compressType = kLineCodecWithMarkers;
            break;
        case ps::CompressSchema::Type3:
            m_compressType = kJbig;
            break;
        default:
            base::exception::Fail<std::runtime_error>("Unexpected compress type was specified.");
    }
    m_threshold = compress.GetThreshold();
    m_alignementBytes = compress.GetAlignementBytes();
}

}  // namespace teskrender
