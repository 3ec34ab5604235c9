#pragma once

#include <cstdint>
#include <utility>

namespace teskrender::rasterfilter
{

// What the TESK stage asks of the settings. The stage borrows the object and reads it whenever it writes, so a
// page carries the settings of the last ticket applied. Nobody deletes a settings object through this interface.
class ITeskConfiguration
{
public:
    using ImageOffset = std::pair<std::uint16_t, std::uint16_t>;

    virtual std::uint8_t GetPageAttribute93() const = 0;
    // Fills the caller's pair and returns it.
    virtual ImageOffset& GetImageOffset(ImageOffset& offset) const = 0;
    virtual std::uint8_t GetPageAttributeA1() const = 0;
    virtual std::uint32_t GetPaperSizeMismatchSetting() const = 0;  // 0 error, 1 ignore
    virtual std::uint32_t GetTeskType() const = 0;                  // 1 to 7, or 9
    virtual std::uint32_t GetTeskVersion() const = 0;               // 1 or 2
    virtual std::uint32_t GetTrayCode() const = 0;                  // 0 manual, 1 automatic, 2 to 6 trays 1 to 5

protected:
    ~ITeskConfiguration() = default;
};

}  // namespace teskrender::rasterfilter
