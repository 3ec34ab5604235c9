// A strict reader of the printer stream: PJL jobs, each wrapping one TESK document. It accepts only what the
// stages write and refuses anything else with PrinterStreamError naming the byte offset, so a test that reads a
// stream back has also checked its framing.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace teskrender::testing
{

class PrinterStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One TESK attribute: its id, its type byte and its values (one, or two for the pair types). For the length
// type 0xB1 the value is the length and lengthType the width byte that preceded it.
struct TeskAttribute
{
    std::uint8_t id = 0;
    std::uint8_t type = 0;
    std::vector<std::uint32_t> values;
    std::uint8_t lengthType = 0;
};

struct TeskPage
{
    std::vector<TeskAttribute> attributes;  // in stream order, 0x91 to 0xA4
    std::string data;                       // the raster bytes, as long as attribute 0xA4 says

    // The attribute's values; throws PrinterStreamError when the page lacks it.
    const std::vector<std::uint32_t>& Values(std::uint8_t id) const;
    std::uint32_t Value(std::uint8_t id) const { return Values(id).at(0); }
};

struct PrinterJob
{
    std::vector<std::string> headerLines;           // the PJL lines after the UEL, without CR LF, ENTER LANGUAGE last
    std::vector<TeskAttribute> documentAttributes;  // 0x81, 0x82, 0x83
    std::vector<TeskPage> pages;
    std::vector<std::string> footerLines;  // without CR LF: "@PJL EOJ"
};

// Reads a whole printer stream: one or more PJL jobs and nothing after the last.
std::vector<PrinterJob> ReadPrinterStream(std::string_view bytes);

// The value of a "@PJL SET JOBATTR="NAME=VALUE"" line of the header, or nothing when the job has none.
std::optional<std::string> FindJobAttribute(const PrinterJob& job, std::string_view name);

}  // namespace teskrender::testing
