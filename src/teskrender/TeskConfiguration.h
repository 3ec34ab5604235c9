#pragma once

#include <cstdint>

#include "rasterfilter/ITeskConfiguration.h"

namespace teskrender
{

class PrintTicketParams;

// The TESK stream settings of the last print ticket applied. Before the first Configure: TESK type 6, version 1,
// automatic tray, paper-size mismatch reported as an error.
class TeskConfiguration : public rasterfilter::ITeskConfiguration
{
public:
    virtual ~TeskConfiguration() = default;

    std::uint8_t GetPageAttribute93() const override { return 0; }
    ImageOffset& GetImageOffset(ImageOffset& offset) const override;
    std::uint8_t GetPageAttributeA1() const override { return 0; }
    std::uint32_t GetPaperSizeMismatchSetting() const override { return m_paperSizeMismatchSetting; }
    std::uint32_t GetTeskType() const override { return m_teskType; }
    std::uint32_t GetTeskVersion() const override { return m_teskVersion; }
    std::uint32_t GetTrayCode() const override { return m_trayCode; }

    // Takes, in this order, the TESK type, the TESK version, the tray code and the mismatch setting. An option
    // outside its table throws (std::runtime_error, logged; std::logic_error for the input bin), leaving that
    // field and the later ones as they were.
    virtual void Configure(const PrintTicketParams& params);

private:
    static constexpr std::uint32_t kDefaultTeskType = 6;
    static constexpr std::uint32_t kDefaultTeskVersion = 1;
    static constexpr std::uint32_t kAutomaticTray = 1;

    std::uint32_t m_teskType = kDefaultTeskType;
    std::uint32_t m_teskVersion = kDefaultTeskVersion;
    std::uint32_t m_trayCode = kAutomaticTray;
    std::uint32_t m_paperSizeMismatchSetting = 0;  // 0 error, 1 ignore
};

}  // namespace teskrender
