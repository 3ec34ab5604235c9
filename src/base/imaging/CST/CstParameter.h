#pragma once

#include <cstdint>

#include "imaging/CST/ICstConfiguration.h"

namespace base::imaging::cst
{

// The ids under which the colour engine asks for its parameters.
inline constexpr std::uint16_t kCstParameterColorMatching = 293;
inline constexpr std::uint16_t kCstParameterImageDlutIndex = 466;
inline constexpr std::uint16_t kCstParameterTextDlutIndex = 467;
inline constexpr std::uint16_t kCstParameterGraphicsDlutIndex = 468;

// Answers of kCstParameterColorMatching. An answer from 1 to 3 keeps the lookup tables on; any other switches
// them off for all planes.
inline constexpr std::int32_t kCstColorMatchingDevice = 2;  // lookup tables (ZqAcct)
inline constexpr std::int32_t kCstColorMatchingNone = 4;    // black extraction only
inline constexpr std::int32_t kCstColorMatchingUnknown = 0;

// The engine's one source of parameters: the configuration's answer for a parameter id, 0 for an id it does
// not know.
std::int32_t GetCstParameter(ICstConfiguration& configuration, std::uint16_t parameterId);

}  // namespace base::imaging::cst
