#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tests::jbf
{

// A bi-level image as libjbig gives it back: packed lines of ceil(width / 8) bytes, padding bits 0.
struct DecodedImage
{
    std::string error;  // empty when the whole entity decoded
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bits;
};

// Decodes a whole bi-level image entity (header and data) with libjbig, the second opinion.
DecodedImage DecodeJbig(const std::vector<std::uint8_t>& entity);

}  // namespace tests::jbf
