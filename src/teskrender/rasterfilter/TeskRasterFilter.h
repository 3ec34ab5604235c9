#pragma once

#include <cstdint>
#include <ostream>

#include "rasterfilter/IRasterFilter.h"
#include "rasterfilter/ITeskConfiguration.h"

namespace teskrender::rasterfilter
{

// The last stage of the chain: frames each page's coded raster in TESK operators and attributes and writes them,
// with the raster bytes unchanged, to the printer stream. It has no next stage.
//
// The stream and the settings are borrowed from the chain. Every operation answers false when the stream has
// failed (what was written before stays written); bad input or a wrong call order throws.
class TeskRasterFilter : public IRasterFilter
{
public:
    TeskRasterFilter(std::ostream* pOutput, const ITeskConfiguration* pConfiguration);

    bool StartDocument() override;
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override;
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override;
    bool EndPage() override;
    bool EndDocument() override;

private:
    // Returns false, without throwing, for a tray code the printer has no value for.
    bool WritePageStart(const base::imaging::IRasterInformation& information,
                        const IPageConfiguration& pageConfiguration);

    void PutBytes(const void* pData, std::size_t size);
    void Put8(std::uint32_t value);
    void Put16(std::uint32_t value);
    void Put32(std::uint32_t value);
    void PutAttribute8(std::uint8_t id, std::uint32_t value);
    void PutAttribute16(std::uint8_t id, std::uint32_t value);
    void PutAttribute32(std::uint8_t id, std::uint32_t value);
    void PutAttributePair16(std::uint8_t id, std::uint8_t type, std::uint32_t first, std::uint32_t second);
    void PutAttributePair32(std::uint8_t id, std::uint32_t first, std::uint32_t second);
    void PutLength(std::uint8_t id, std::uint32_t length);

    std::ostream* m_pOutput;
    const ITeskConfiguration* m_pConfiguration;
    // Raster bytes the current page has announced and not yet received.
    std::uint64_t m_bytesOwed = 0;
};

}  // namespace teskrender::rasterfilter
