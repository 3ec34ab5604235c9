#pragma once

#include <functional>
#include <ostream>

#include "pjl/PjlStream.h"
#include "rasterfilter/IPjlConfiguration.h"
#include "rasterfilter/RasterDecorator.h"

namespace teskrender::rasterfilter
{

// Wraps each document in a PJL job: the job header before the document start goes on, the footer after the
// document end has come back. Pages pass through unchanged. The next stage, the stream and the settings are
// borrowed from the chain.
class PjlRasterFilter : public RasterDecorator
{
public:
    using Clock = std::function<base::pjl::PjlDateTime()>;

    // The clock gives the date and time the header states; by default the system's local time.
    PjlRasterFilter(IRasterFilter* pNext, std::ostream* pOutput, const IPjlConfiguration* pConfiguration,
                    Clock clock = base::pjl::ReadLocalDateTime);

    // False when the next stage fails or the stream has failed by the end of the header.
    bool StartDocument() override;
    // The footer is written whatever the next stage answered; false when either failed.
    bool EndDocument() override;

    void WriteJobHeader();
    void WriteJobFooter();

private:
    std::ostream* m_pOutput;
    const IPjlConfiguration* m_pConfiguration;
    Clock m_clock;
};

}  // namespace teskrender::rasterfilter
